// The call screens over the tabs, as the call states reported to them leave them: an incoming call waiting and
// answered, an outgoing call ringing and connected. No call is behind them.

#include <memory>

#include "Gallery.h"
#include "Stage.h"
#include "calls/callscreens/CallInViewController.h"
#include "calls/callscreens/CallOutViewController.h"
#include "platform/NotificationCenter.h"
#include "sip/CallState.h"
#include "support/doubles/FakeCallEngine.h"

namespace gallery {
namespace {

// The engine as a call would leave it: the carrier of a mobile number; it places, answers and records nothing.
std::shared_ptr<FakeCallEngine> callEngine() {
    auto engine = std::make_shared<FakeCallEngine>();
    engine->carrier = "中国移动";
    engine->placesCalls = false;
    engine->canRecord = false;
    return engine;
}

// Presents a call screen over the tabs and reports the given call states to it.
std::function<void(ui::ViewController*)> callScreen(std::function<ui::ViewController*()> make,
                                                    std::vector<sip::CallState> states) {
    return [make, states](ui::ViewController* root) {
        sip::setCallEngine(callEngine());
        root->presentViewController(make(), false);
        for (sip::CallState state : states)
            platform::NotificationCenter::defaultCenter().post(sip::kCallStateChange, sip::callStateText(state));
    };
}

calls::CallInViewController* incomingCall() {
    auto* screen = new calls::CallInViewController({}, {}, 1);
    screen->setPhoneNum("13800138000");
    return screen;
}

ui::ViewController* outgoingCall() {
    auto* screen = new calls::CallOutViewController;
    screen->setName("张三");
    screen->setPhoneNum("13800138000");
    return screen;
}

}  // namespace

std::vector<Shot> callShots() {
    return {
        {"call-in-waiting", tabs, callScreen(incomingCall, {})},
        {"call-in-connected", tabs,
         callScreen(
             [] {
                 auto* screen = incomingCall();
                 screen->view();
                 screen->AnswerThePhone();
                 return screen;
             },
             {sip::CallState::Confirmed})},
        {"call-out-waiting", tabs, callScreen(outgoingCall, {sip::CallState::Calling, sip::CallState::Early})},
        {"call-out-connected", tabs, callScreen(outgoingCall, {sip::CallState::Early, sip::CallState::Confirmed})},
    };
}

}  // namespace gallery
