#include "calls/callscreens/CallInViewController.h"

#include <QPointer>

#include "calls/callscreens/CallRecord.h"
#include "platform/Dispatch.h"
#include "screens/Layout.h"
#include "sip/CallEngine.h"

namespace calls {

using layout::sx;
using layout::sy;

CallInViewController::CallInViewController(const std::string&, const std::string&, int callId) : call_Id_(callId) {}

CallScreenViewController::Look CallInViewController::look() const {
    Look l;
    l.headImage = "头像@2x";
    l.headTop = sy(70);
    l.partyText = phoneNum();
    l.panelHeight = sy(300);
    l.hangUpX = 20;
    l.hangUpBottom = sy(25);
    l.buttonsTop = 20;
    l.titleInsetTop = sy(85);
    return l;
}

void CallInViewController::viewDidLoad() {
    CallScreenViewController::viewDidLoad();
    const ui::Rect hangUp = hangUpButton()->frame();
    answer_ = new ui::Button(panel());
    answer_->setBackgroundImage(ui::Image::named("电话接听@2x"));
    answer_->setFrame(ui::Rect{panel()->frame().width - 20 - hangUp.width, hangUp.y, hangUp.width, hangUp.height});
    answer_->addTouchUpInside([this] { AnswerThePhone(); });
}

void CallInViewController::AnswerThePhone() {
    if (!answer_) return;  // answered already: the button is on its way out
    ui::Button* hangUp = hangUpButton();
    const ui::Rect from = hangUp->frame();
    QPointer<ui::Button> answer = answer_;
    ui::animate(
        0.5,
        [&] {
            hangUp->setFrame(ui::Rect{(panel()->frame().width - from.width) / 2, from.y, from.width, from.height});
        },
        [answer] {
            if (answer) answer->removeFromSuperview();
        });
    answer_ = nullptr;
    const int callId = call_Id_;
    dispatch::SerialQueue::create("answer")->async([callId] { sip::callEngine()->acceptWithCallId(callId); });
}

void CallInViewController::refusedCall() {
    sip::callEngine()->hangupCall();
    QPointer<CallInViewController> self = this;
    dispatch::after(1.0, [self] {
        if (self) self->delayMethod();
    });
}

void CallInViewController::callDisconnected() {
    insertDB();
    callEndAct();
}

void CallInViewController::insertDB() {
    calls::CallRecord record;
    record.name = "未知";
    record.number = phoneNum();
    record.startTime = startTimeText();
    record.callState = state();
    record.duration = durationTime();
    calls::insertCallRecord(record);
}

void CallInViewController::callEndAct() {
    sip::callEngine()->hangupCall();
    delayMethod();
}

}  // namespace calls
