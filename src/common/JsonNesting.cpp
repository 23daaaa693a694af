/*
 * Scans a JSON text once, counting the brackets and braces opened outside string literals, and
 * stops as soon as the count passes the limit.
 */
#include "common/JsonNesting.h"

namespace text {

bool jsonNestsDeeperThan(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : json) {
        if (inString) {
            // Inside a string, a backslash escapes the next character, so \" does not end it and
            // no bracket inside is counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace text
