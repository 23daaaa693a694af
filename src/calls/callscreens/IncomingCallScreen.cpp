#include "calls/callscreens/IncomingCallScreen.h"

#include "calls/callscreens/CallInViewController.h"
#include "platform/Log.h"
#include "sip/CallEngine.h"
#include "ui/Window.h"

namespace calls {

void installIncomingCallScreen() {
    sip::callEngine()->setIncomingCallPresenter([](int callId, const std::string& number) {
        ui::Window* window = ui::Window::keyWindow();
        ui::ViewController* root = window ? window->rootViewController() : nullptr;
        if (!root) {
            platform::log("来电界面无处显示");
            return;
        }
        auto* screen = new CallInViewController({}, {}, callId);
        screen->setPhoneNum(number);
        root->presentViewController(screen, true);
    });
}

}  // namespace calls
