#pragma once
// The call engine of the running app: the SIP wrapper (PJSipManager).

namespace calls {

// Installs the SIP wrapper as the call engine and its incoming-call hook as the incoming-call screen.
void installSipCallEngine();

}  // namespace calls
