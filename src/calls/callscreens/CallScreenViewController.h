#pragma once
// What the incoming- and outgoing-call screens share: the full-screen look (head image, party line, status line,
// bottom panel with the hang-up button and four toggle buttons), the reaction to sip::kCallStateChange, the talk
// timer, mute and speaker. Each screen supplies its own geometry and its reactions to waiting, connecting and the
// end of the call.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "calls/callscreens/CallProgress.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace calls {

class CallScreenViewController : public ui::ViewController {
    Q_OBJECT
public:
    ~CallScreenViewController() override;

    void setPhoneNum(const std::string& number);
    const std::string& phoneNum() const { return phoneNum_; }

    // Receives the call state as the notification carries it (sip::callStateText), on any thread; the text is read
    // into a sip::CallState here, once, and the screen follows its CallProgress on the main thread.
    void chageView(const std::string& stateText);
    // The talk timer, made on first use (stopped until the call connects).
    platform::Timer* timer();
    void timeChange();
    // Writes the call record of this screen.
    virtual void insertDB() = 0;
    // Ends the call after its disconnected state.
    virtual void callEndAct() = 0;
    // Dismisses the screen.
    void delayMethod();
    void muteClicked(ui::Button* button);
    void handsFree(ui::Button* button);

    // What the call record stores: store::kCallConnected when the last state before the end was confirmed,
    // store::kCallNotConnected after any other, empty before any.
    const std::string& state() const { return progress_.recordState(); }
    std::optional<std::chrono::system_clock::time_point> currentDate() const { return currentDate_; }
    const std::string& durationTime() const { return durationTime_; }
    int time() const { return time_; }

    ui::Label* callTime() const { return callTime_; }
    ui::ImageView* headImage() const { return headImage_; }
    ui::Label* partyLine() const { return partyLine_; }
    ui::ImageView* panel() const { return panel_; }
    ui::Button* hangUpButton() const { return hangUp_; }
    ui::Button* muteButton() const { return mute_; }
    ui::Button* recordButton() const { return record_; }
    ui::Button* speakerButton() const { return speaker_; }
    ui::Button* dialButton() const { return dial_; }

protected:
    // Where this screen puts its elements (points, already scaled).
    struct Look {
        std::string headImage;
        double headTop = 0;
        std::string partyText;
        // Top of the bottom panel, given the status line's frame.
        double panelTopBelowStatus = 0;  // used when panelHeight is 0
        double panelHeight = 0;
        // The hang-up button inside the panel: its x (nothing: centred) and its bottom margin.
        std::optional<double> hangUpX;
        double hangUpBottom = 0;
        double buttonsTop = 0;
        double titleInsetTop = 0;
    };
    virtual Look look() const = 0;
    virtual void hangUpTapped() = 0;
    virtual void recordTapped(ui::Button* /*button*/) {}

    // Reactions beyond what both screens do.
    virtual void callWaiting() {}
    virtual void callConnected() {}
    virtual void callDisconnected() = 0;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The HH:mm of currentDate, or nothing before a state set it.
    std::string startTimeText() const;

private:
    ui::Button* makePanelButton(const std::string& title, const std::string& imageBase, const ui::Rect& frame,
                                double titleInsetTop);
    void applyState(sip::CallState state);
    void startTalkTimer();

    std::string phoneNum_;
    CallProgress progress_;
    std::optional<std::chrono::system_clock::time_point> currentDate_;
    std::string durationTime_;
    int time_ = 0;
    std::unique_ptr<platform::Timer> timer_;
    bool timerStarted_ = false;

    ui::Label* callTime_ = nullptr;
    ui::ImageView* headImage_ = nullptr;
    ui::Label* partyLine_ = nullptr;
    ui::ImageView* panel_ = nullptr;
    ui::Button* hangUp_ = nullptr;
    ui::Button* mute_ = nullptr;
    ui::Button* record_ = nullptr;
    ui::Button* speaker_ = nullptr;
    ui::Button* dial_ = nullptr;

    // Lets a state change that hopped to the main thread find out whether the screen still exists.
    std::shared_ptr<CallScreenViewController*> alive_ = std::make_shared<CallScreenViewController*>(this);
    platform::ObserverToken observer_;
};

}  // namespace calls
