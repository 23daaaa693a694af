#pragma once
// Shows the incoming-call screen, from the key window's root screen, for each call that the engine reports while
// the app is active.

namespace calls {

void installIncomingCallScreen();

}  // namespace calls
