#pragma once
// The SIP engine's unrecoverable failures end the process with status 1, after a diagnostic line with the failure's
// title. Tests replace the ending so they can see the title and live on.

#include <functional>
#include <string>

namespace sip {

using FatalHandler = std::function<void(const std::string& title, int status)>;

// Logs "PJSipManager: <title> (<status>)" and runs the handler; the default one ends the process with status 1.
void fatalExit(const std::string& title, int status);

// Replaces the handler; an empty function restores the default.
void setFatalHandler(FatalHandler handler);

}  // namespace sip
