#pragma once
// The outgoing-call screen: presented full screen by every screen that dials; follows the call through
// "callStateChange", shows the talk timer, records the call on request, writes the call record and dismisses itself.

#include <string>

#include "ui/ViewController.h"

class CallOutViewController : public ui::ViewController {
    Q_OBJECT
public:
    CallOutViewController();
    ~CallOutViewController() override;

    // Set before the screen is presented.
    void setName(const std::string& name);
    void setPhoneNum(const std::string& number);
    const std::string& name() const { return name_; }
    const std::string& phoneNum() const { return phoneNum_; }

private:
    std::string name_;
    std::string phoneNum_;
};
