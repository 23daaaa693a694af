#pragma once
// The outgoing-call screen: presented full screen by every screen that dials; follows the call through
// sip::kCallStateChange, shows the carrier and the talk timer, records the call on request, writes the call record
// and dismisses itself.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "calls/callscreens/CallScreenViewController.h"
#include "calls/recording/CallRecorder.h"

namespace calls {

class CallOutViewController : public CallScreenViewController {
    Q_OBJECT
public:
    CallOutViewController();
    ~CallOutViewController() override;

    // Set before the screen is presented.
    void setName(const std::string& name);
    const std::string& name() const { return name_; }

    void endCall();
    void recordingClicked(ui::Button* button);
    void insertDB() override;
    void callEndAct() override;

    bool identifier() const { return identifier_; }
    ui::Label* callOperator() const { return callOperator_; }
    ui::Button* recording() const { return recordButton(); }
    calls::CallRecorder* audioRecorder() const { return audioRecorder_.get(); }
    const std::vector<std::string>& array() const { return array_; }
    const std::string& suffixPath() const { return suffixPath_; }
    const std::string& recordPath() const { return recordPath_; }

protected:
    Look look() const override;
    void viewDidLoad() override;
    void hangUpTapped() override { endCall(); }
    void recordTapped(ui::Button* button) override { recordingClicked(button); }
    void callWaiting() override;
    void callConnected() override;
    void callDisconnected() override;

private:
    void startRecording();
    // Stops the recorder and writes the recording entry.
    void finishRecording();
    void stopRunningRecording();
    void dismissAfterOneSecond();

    std::string name_;
    bool identifier_ = false;
    ui::Label* callOperator_ = nullptr;
    std::unique_ptr<calls::CallRecorder> audioRecorder_;
    std::vector<std::string> array_;
    std::chrono::system_clock::time_point date1_{};
    std::string suffixPath_;
    std::string recordPath_;
};

}  // namespace calls
