#pragma once
// Starting an outgoing call. Every screen but the dial pad presents the outgoing-call screen first (cross-dissolve,
// tab bar hidden) and then places the call, so the screen sees every state of the call. The dial pad places the
// call first, off the main thread, and presents the screen afterwards.

#include <string>

namespace ui {
class ViewController;
}

namespace calls {

// Places a call to `number` with the installed engine; when the engine cannot place it, tells the user that the
// network is unsteady ("当前网络不稳定", 3 s). Returns whether the call was placed. Any thread.
bool placeCall(const std::string& number);

void startOutgoingCall(ui::ViewController* presenter, const std::string& name, const std::string& number);

// The dial pad's order: the call is placed on a background serial queue; when that returns, the outgoing-call
// screen is presented from `presenter` on the main queue (cross-dissolve). A presenter gone by then presents
// nothing.
void callThenPresent(ui::ViewController* presenter, const std::string& name, const std::string& number);

}  // namespace calls
