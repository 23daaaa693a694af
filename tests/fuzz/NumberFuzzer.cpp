// Number cleaning: any text gives a number without blanks, "-" or the "+86" prefix, and cleaning that again changes
// nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "common/TextFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string clean = text::RemoveSpecialCharacter(text);
    FUZZ_CHECK(clean.find_first_of(" -") == std::string::npos, "no blank or hyphen is left");
    FUZZ_CHECK(clean.find("+86") == std::string::npos, "no country prefix is left");
    FUZZ_CHECK(text::RemoveSpecialCharacter(clean) == clean, "a clean number stays as it is");
    return 0;
}
