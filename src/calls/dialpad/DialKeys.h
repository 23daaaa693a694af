#pragma once
// The twelve keys of the dial pad in key order: the image each shows and the character a press appends.

#include <array>
#include <string>
#include <vector>

namespace calls {

inline constexpr int kDialKeyCount = 12;

// The key images in key order.
const std::vector<std::string>& dialKeyImageNames();

// What pressing the key at `index` appends to the typed number: "1" to "9" for indexes 0 to 8, then "*", "0" and
// "#"; nothing for an index outside the pad.
std::string characterForKey(int index);
// The key that appends `c`, or -1 when no key does.
int keyForCharacter(char c);

}  // namespace calls
