#pragma once
// Handing a number called from the dial pad to the outgoing-call screen.

#include <string>

class CallOutViewController;
namespace ui {
class ViewController;
}

namespace calls {

// A new outgoing-call screen for `number`, showing `name`.
CallOutViewController* makeOutgoingCallScreen(const std::string& name, const std::string& number);

// Presents a new outgoing-call screen from the navigation container of `pad` (from `pad` itself when it has none),
// animated, with the default transition.
void presentOutgoingCallScreen(ui::ViewController* pad, const std::string& name, const std::string& number);

}  // namespace calls
