#include "calls/callscreens/OutgoingCall.h"

#include <QPointer>

#include "calls/callscreens/CallOutViewController.h"
#include "platform/Dispatch.h"
#include "sip/CallEngine.h"
#include "ui/Toast.h"

namespace calls {
namespace {

CallOutViewController* makeScreen(const std::string& name, const std::string& number) {
    auto* screen = new CallOutViewController;
    screen->setName(name);
    screen->setPhoneNum(number);
    screen->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    return screen;
}

constexpr double kUnsteadyNetworkSeconds = 3;

}  // namespace

bool placeCall(const std::string& number) {
    if (sip::callEngine()->callOutWithNumber(number)) return true;
    ui::showMessage("当前网络不稳定", kUnsteadyNetworkSeconds);
    return false;
}

void startOutgoingCall(ui::ViewController* presenter, const std::string& name, const std::string& number) {
    dispatch::assert_main_thread("startOutgoingCall");
    auto* screen = makeScreen(name, number);
    screen->hidesBottomBarWhenPushed = true;
    presenter->presentViewController(screen, true);
    placeCall(number);
}

void callThenPresent(ui::ViewController* presenter, const std::string& name, const std::string& number) {
    dispatch::assert_main_thread("callThenPresent");
    QPointer<ui::ViewController> target = presenter;
    dispatch::SerialQueue::create("callout")->async([target, name, number] {
        placeCall(number);
        dispatch::main_async([target, name, number] {
            if (target) target->presentViewController(makeScreen(name, number), true);
        });
    });
}

}  // namespace calls
