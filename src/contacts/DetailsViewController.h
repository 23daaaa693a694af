#pragma once
// The card of one handset contact: its mobile number on a white card, a button that calls the number and one that
// sends it a text message. The number is used as given, also when it is the placeholder "无电话号码".

#include <string>

#include "screens/BaseMainViewController.h"

namespace ui {
class Label;
}

namespace contacts {

class DetailsViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    // Set by the screen that pushes the card, before it is shown.
    void setName(const std::string& name) { name_ = name; }
    void setPhoneNumber(const std::string& phoneNumber) { phoneNumber_ = phoneNumber; }
    const std::string& name() const { return name_; }
    const std::string& phoneNumber() const { return phoneNumber_; }

    void telephoneClicked();
    void message();

protected:
    void viewDidLoad() override;

private:
    std::string name_, phoneNumber_;
};

}  // namespace contacts
