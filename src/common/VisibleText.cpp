#include "common/VisibleText.h"

#include "common/Utf16.h"

namespace text {

std::string_view visiblePart(std::string_view utf8, std::size_t units) {
    // A character is at least one byte: a text of no more bytes than that is whole without counting.
    if (utf8.size() <= units) return utf8;
    return utf8.substr(0, utf8Offset(utf8, units).value_or(utf8.size()));
}

}  // namespace text
