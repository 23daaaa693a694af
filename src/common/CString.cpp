/*
 * Makes and releases the C texts the engine keeps, with one static empty text shared by every
 * empty input.
 */
#include "common/CString.h"

#include <cstdlib>
#include <cstring>

namespace text {
namespace {
char kEmpty[1] = {'\0'};
}

char* cStringFromNSString(std::optional<std::string_view> text) {
    if (!text) return nullptr;
    if (text->empty()) return kEmpty;
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    // A failed allocation also gives null.
    if (!copy) return nullptr;
    std::memcpy(copy, text->data(), text->size());
    copy[text->size()] = '\0';
    return copy;
}

void freeCString(char* text) {
    if (text && text != kEmpty) std::free(text);
}

}  // namespace text
