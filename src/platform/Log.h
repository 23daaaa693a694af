#pragma once
// The diagnostic log: one line per call, "%f %s\n" (seconds since 1970, then the text), on standard output.
// Every thread writes through the same sink, so lines never interleave.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

void log(std::string_view text);

// printf-style convenience; the formatted text goes through log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink (tests capture lines with it); an empty function restores standard output.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace platform
