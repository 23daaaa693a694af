#include "calls/callscreens/CallScreenViewController.h"
#include "common/Palette.h"

#include <QTimer>

#include "calls/callscreens/CallTexts.h"
#include "platform/AudioSession.h"
#include "platform/Dispatch.h"
#include "screens/Layout.h"
#include "sip/CallEngine.h"

namespace calls {

using layout::sx;
using layout::sy;

namespace {

constexpr std::chrono::seconds kTalkTick(1);

}  // namespace

CallScreenViewController::~CallScreenViewController() {
    observer_.reset();
    alive_.reset();
}

void CallScreenViewController::setPhoneNum(const std::string& number) {
    phoneNum_ = number;
}

void CallScreenViewController::viewDidLoad() {
    ui::View* v = view();
    v->setBackgroundColor(palette::callBackground);
    const double width = v->frame().width;
    const double height = v->frame().height;
    const Look l = look();

    // Removing the observer waits for a running call of it, so `this` outlives every call.
    observer_ = platform::ObserverToken(sip::kCallStateChange,
                                        [this](const platform::Notification& n) { chageView(n.object); });

    headImage_ = new ui::ImageView(ui::Image::named(l.headImage), v);
    headImage_->setBackgroundColor(palette::gray);
    headImage_->setCornerRadius(sx(70));
    headImage_->setFrame(ui::Rect{(width - sx(140)) / 2, l.headTop, sx(140), sx(140)});

    partyLine_ = new ui::Label(l.partyText, v);
    partyLine_->setFont(ui::Font::system(sx(20)));
    partyLine_->setTextColor(palette::callParty);
    partyLine_->setTextAlignment(ui::TextAlignment::Center);
    partyLine_->setFrame(ui::Rect{(width - sx(200)) / 2, headImage_->frame().maxY(), sx(200), sy(44)});

    callTime_ = new ui::Label(v);
    callTime_->setFont(ui::Font::system(sx(15)));
    callTime_->setTextAlignment(ui::TextAlignment::Center);
    callTime_->setFrame(ui::Rect{(width - sx(200)) / 2, partyLine_->frame().maxY() - 10, sx(200), sy(44)});

    const double panelTop =
        l.panelHeight > 0 ? height - l.panelHeight : callTime_->frame().maxY() + l.panelTopBelowStatus;
    panel_ = new ui::ImageView(ui::Image::named("拨号详情底色@2x"), v);
    panel_->setFrame(ui::Rect{0, panelTop, width, height - panelTop});
    panel_->setUserInteractionEnabled(true);
    const double panelHeight = panel_->frame().height;

    hangUp_ = new ui::Button(panel_);
    hangUp_->setBackgroundImage(ui::Image::named("电话挂断@2x"));
    hangUp_->setFrame(
        ui::Rect{l.hangUpX.value_or((width - sx(137)) / 2), panelHeight - l.hangUpBottom - sy(53), sx(137), sy(53)});
    hangUp_->addTouchUpInside([this] { hangUpTapped(); });

    const double side = sx(60);
    mute_ = makePanelButton("静音", "静音", ui::Rect{sx(60), l.buttonsTop, side, side}, l.titleInsetTop);
    record_ =
        makePanelButton("录音", "录音", ui::Rect{width - sx(60) - side, l.buttonsTop, side, side}, l.titleInsetTop);
    speaker_ =
        makePanelButton("免提", "免提", ui::Rect{sx(60), mute_->frame().maxY() + sy(40), side, side}, l.titleInsetTop);
    dial_ =
        makePanelButton("拨号", "拨号键", ui::Rect{width - sx(60) - side, record_->frame().maxY() + sy(40), side, side},
                        l.titleInsetTop);
    mute_->addTouchUpInside([this] { muteClicked(mute_); });
    dial_->addTouchUpInside([this] { muteClicked(dial_); });
    speaker_->addTouchUpInside([this] { handsFree(speaker_); });
    record_->addTouchUpInside([this] { recordTapped(record_); });
}

ui::Button* CallScreenViewController::makePanelButton(const std::string& title, const std::string& imageBase,
                                                      const ui::Rect& frame, double titleInsetTop) {
    auto* button = new ui::Button(panel_);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleFont(ui::Font::system(sx(15)));
    button->setTitleEdgeInsets(ui::EdgeInsets{titleInsetTop, 0, 0, 0});
    button->setBackgroundImage(ui::Image::named(imageBase + "_unchecked@2x"));
    button->setBackgroundImage(ui::Image::named(imageBase + "_pressed@2x"), ui::ControlState::Selected);
    // The title sits below the image, outside the button's square, where a widget cannot draw: a caption at the
    // place the inset moves it to shows it instead.
    auto* caption = new ui::Label(title, panel_);
    caption->setFont(button->titleFont());
    caption->setTextColor(button->currentTitleColor());
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setUserInteractionEnabled(false);
    const double captionHeight = caption->font().lineHeight();
    const double captionCentre = frame.y + frame.height / 2 + titleInsetTop / 2;
    caption->setFrame(
        ui::Rect{frame.x - frame.width / 2, captionCentre - captionHeight / 2, frame.width * 2, captionHeight});
    return button;
}

void CallScreenViewController::chageView(const std::string& stateText) {
    // The notification carries the state's number as text: read once, here, where it enters.
    const sip::CallState state = sip::callStateNumbered(calls::callStateFromText(stateText));
    std::weak_ptr<CallScreenViewController*> weak = alive_;
    dispatch::main_async([weak, state] {
        if (auto screen = weak.lock()) (*screen)->applyState(state);
    });
}

void CallScreenViewController::applyState(sip::CallState state) {
    using Step = CallProgress::Step;
    switch (progress_.enter(state)) {
        case Step::Ignored: break;
        case Step::Waiting:
            currentDate_ = platform::clock().now();
            callTime_->setText("等待接通...");
            callWaiting();
            break;
        case Step::Connected:
            currentDate_ = platform::clock().now();
            startTalkTimer();
            callConnected();
            break;
        case Step::Ended:
            timer()->stop();
            durationTime_ = callTime_->text();
            callTime_->setText("通话结束...");
            callDisconnected();
            break;
        case Step::WeakSignal: callTime_->setText("信号太弱..."); break;
    }
}

platform::Timer* CallScreenViewController::timer() {
    if (!timer_) {
        time_ = 0;
        timer_ = std::make_unique<platform::Timer>(platform::Timer::Repeat::Every, [this] { timeChange(); });
    }
    return timer_.get();
}

void CallScreenViewController::startTalkTimer() {
    if (timerStarted_) return;
    timerStarted_ = true;
    timer()->start(kTalkTick);
    timeChange();
}

void CallScreenViewController::timeChange() {
    ++time_;
    callTime_->setText(calls::talkTimeText(time_));
}

void CallScreenViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    timer_.reset();
}

void CallScreenViewController::delayMethod() {
    dismissViewController(true);
}

void CallScreenViewController::muteClicked(ui::Button* button) {
    button->setSelected(!button->isSelected());
    if (button->isSelected())
        sip::callEngine()->mutethecall();
    else
        sip::callEngine()->unmutethecall();
}

void CallScreenViewController::handsFree(ui::Button* button) {
    button->setSelected(!button->isSelected());
    using platform::AudioSession;
    AudioSession::sharedInstance().setCategory(
        AudioSession::Category::PlayAndRecord,
        button->isSelected() ? AudioSession::DefaultToSpeaker : AudioSession::DuckOthers);
}

std::string CallScreenViewController::startTimeText() const {
    return currentDate_ ? calls::localTimeText(*currentDate_, "%H:%M") : std::string();
}

}  // namespace calls
