#include "calls/callscreens/CallOutViewController.h"
#include "common/Palette.h"

#include <QPointer>

#include "calls/callscreens/CallRecord.h"
#include "calls/callscreens/CallTexts.h"
#include "calls/recording/RecordingEntry.h"
#include "calls/recording/RecordingName.h"
#include "platform/AudioSession.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "screens/Layout.h"
#include "sip/CallEngine.h"

namespace calls {

using layout::sx;
using layout::sy;

namespace {

constexpr double kCarrierTop = 50;

}  // namespace

CallOutViewController::CallOutViewController() = default;

CallOutViewController::~CallOutViewController() = default;

void CallOutViewController::setName(const std::string& name) {
    name_ = name;
}

CallScreenViewController::Look CallOutViewController::look() const {
    Look l;
    l.headImage = "通话详情-头像@2x";
    l.headTop = kCarrierTop + sy(40);
    l.partyText = name_;
    l.panelTopBelowStatus = sy(30);
    l.hangUpBottom = sy(30);
    l.buttonsTop = sy(20);
    l.titleInsetTop = sy(90);
    return l;
}

void CallOutViewController::viewDidLoad() {
    CallScreenViewController::viewDidLoad();
    callOperator_ = new ui::Label(view());
    callOperator_->setFont(ui::Font::boldSystem(sx(18)));
    callOperator_->setTextColor(palette::callDarkGray);
    callOperator_->setTextAlignment(ui::TextAlignment::Center);
    callOperator_->setFrame(ui::Rect{0, kCarrierTop, view()->frame().width, callOperator_->font().lineHeight()});
}

void CallOutViewController::callWaiting() {
    identifier_ = true;
    callOperator_->setText(sip::callEngine()->callOperator());
}

void CallOutViewController::callConnected() {
    if (audioRecorder_) audioRecorder_->callConnected();
}

void CallOutViewController::callDisconnected() {
    if (identifier_) insertDB();
    callEndAct();
    stopRunningRecording();
}

void CallOutViewController::insertDB() {
    calls::CallRecord record;
    record.name = name_;
    record.number = phoneNum();
    record.startTime = startTimeText();
    record.callState = state();
    record.duration = durationTime();
    record.callOperator = callOperator_->text();
    calls::insertCallRecord(record);
}

void CallOutViewController::callEndAct() {
    sip::callEngine()->hangupCall();
    dismissAfterOneSecond();
}

void CallOutViewController::endCall() {
    stopRunningRecording();
    sip::callEngine()->hangupCall();
    dismissAfterOneSecond();
}

void CallOutViewController::dismissAfterOneSecond() {
    QPointer<CallOutViewController> self = this;
    dispatch::after(1.0, [self] {
        if (self) self->delayMethod();
    });
}

void CallOutViewController::recordingClicked(ui::Button* button) {
    button->setSelected(!button->isSelected());
    if (button->isSelected())
        startRecording();
    else
        finishRecording();
}

void CallOutViewController::startRecording() {
    date1_ = platform::clock().now();
    // Never the name of an earlier recording: its files would be overwritten.
    suffixPath_ = calls::freeRecordingName(calls::localTimeText(date1_, "%m-%d %H:%M"), platform::folders::caches(),
                                           platform::folders::documents());
    using platform::AudioSession;
    AudioSession::sharedInstance().setCategory(AudioSession::Category::PlayAndRecord);
    AudioSession::sharedInstance().setActive(true);
    recordPath_ = (platform::folders::caches() / suffixPath_).string();
    if (audioRecorder_) audioRecorder_->stop();
    audioRecorder_ = std::make_unique<calls::CallRecorder>(recordPath_);
    audioRecorder_->prepareToRecord();
    audioRecorder_->record();
    audioRecorder_->setDelegate(calls::CallRecorder::Delegate{
        [](bool successfully) { platform::logf("录音结束%d", successfully ? 1 : 0); },
        [](const std::string& error) { platform::logf("录音错误%s", error.c_str()); },
    });
    array_ = {phoneNum(), "呼出"};
}

void CallOutViewController::finishRecording() {
    // The entry tells the length of the audio file: the recorder's, when it recorded.
    const bool recorded = audioRecorder_ && audioRecorder_->isRecording();
    const auto length = recorded ? audioRecorder_->stop() : platform::clock().now() - date1_;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
    array_.push_back(calls::recordingDurationText(seconds.count()));
    if (!calls::writeRecordingEntry(platform::folders::documents() / suffixPath_, array_))
        platform::logf("录音记录无法写入 %s", suffixPath_.c_str());
}

void CallOutViewController::stopRunningRecording() {
    if (audioRecorder_ && audioRecorder_->isRecording()) finishRecording();
}

}  // namespace calls
