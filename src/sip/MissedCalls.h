#pragma once
// The missed-call count kept in the user defaults under "LostIcon" and shown on the application badge.

#include <string>
#include <string_view>

namespace sip {

// The count after one more missed call, from the stored text: absent or empty counts as none, otherwise the text's
// leading integer (0 when it has none) plus one.
int missedCallCountAfter(std::string_view stored);

// Main thread: stores the new count as decimal text and sets the badge to it.
void countMissedCall();

}  // namespace sip
