/*
 * Builds a new outgoing-call screen with the number and name, then presents it animated from the
 * pad's navigation container, or from the pad when it has none.
 */
#include "calls/callscreens/OutgoingCallScreen.h"

#include "calls/callscreens/CallOutViewController.h"
#include "ui/NavigationController.h"

namespace calls {

void presentOutgoingCallScreen(ui::ViewController* pad, const std::string& name, const std::string& number) {
    auto* screen = new CallOutViewController;
    screen->setPhoneNum(number);
    screen->setName(name);
    ui::ViewController* presenter = pad->navigationController();
    if (!presenter) presenter = pad;
    presenter->presentViewController(screen, true);
}

}  // namespace calls
