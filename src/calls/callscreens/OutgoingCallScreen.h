#pragma once
// Handing a number called from the dial pad's banner or list to the outgoing-call screen.

#include <string>

namespace ui {
class ViewController;
}

namespace calls {

// Presents a new outgoing-call screen for `number`, showing `name`, from the navigation container of `pad` (from
// `pad` itself when it has none), animated, with the default transition.
void presentOutgoingCallScreen(ui::ViewController* pad, const std::string& name, const std::string& number);

}  // namespace calls
