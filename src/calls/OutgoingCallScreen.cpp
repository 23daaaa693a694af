/*
 * Builds the outgoing-call screen with its name and number and presents it, animated, on behalf of
 * a dialing screen.
 */
#include "calls/OutgoingCallScreen.h"

#include "calls/CallOutViewController.h"
#include "ui/NavigationController.h"

namespace calls {

CallOutViewController* makeOutgoingCallScreen(const std::string& name, const std::string& number) {
    auto* screen = new CallOutViewController;
    screen->setPhoneNum(number);
    screen->setName(name);
    return screen;
}

void presentOutgoingCallScreen(ui::ViewController* pad, const std::string& name, const std::string& number) {
    // Presents from the pad's navigation controller when it has one, falling back to the pad
    // itself.
    ui::ViewController* presenter = pad->navigationController();
    if (!presenter) presenter = pad;
    presenter->presentViewController(makeOutgoingCallScreen(name, number), true);
}

}  // namespace calls
