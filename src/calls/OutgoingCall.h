#pragma once
// Starting an outgoing call from a screen other than the dial pad: the outgoing-call screen is presented from
// `presenter` first (cross-dissolve, tab bar hidden), then the call is placed.

#include <string>

namespace ui {
class ViewController;
}

namespace calls {

void startOutgoingCall(ui::ViewController* presenter, const std::string& name, const std::string& number);

}  // namespace calls
