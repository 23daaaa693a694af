#pragma once
// The incoming-call screen: made and presented for a call that arrives while the app is active. It answers or
// declines that call, follows it through sip::kCallStateChange, writes the call record and dismisses itself.

#include <string>

#include "calls/callscreens/CallScreenViewController.h"

namespace calls {

class CallInViewController : public CallScreenViewController {
    Q_OBJECT
public:
    // The name and code are not kept; the call id is the engine's id of the call this screen answers.
    CallInViewController(const std::string& name, const std::string& code, int callId);

    void AnswerThePhone();
    void refusedCall();
    void insertDB() override;
    void callEndAct() override;

    int callId() const { return call_Id_; }
    ui::Button* answerButton() const { return answer_; }

protected:
    Look look() const override;
    void viewDidLoad() override;
    void hangUpTapped() override { refusedCall(); }
    void callDisconnected() override;

private:
    int call_Id_;
    ui::Button* answer_ = nullptr;
};

}  // namespace calls
