#pragma once
// The banner over the dial pad that shows the first phone-book match of the typed number, with a button that calls
// it.

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace calls {

class TopView : public ui::View {
    Q_OBJECT
public:
    explicit TopView(const ui::Rect& frame, QWidget* parent = nullptr);

    // Shows a match; the call button follows the number's end.
    void showMatch(const std::string& name, const std::string& number);

    ui::Label* nameLable() const { return nameLable_; }
    ui::Label* numberLable() const { return numberLable_; }
    ui::Button* callButton() const { return callButton_; }

    // Calls the number shown and presents the outgoing-call screen with the name shown.
    void callPhone();
    // The screen that shows this banner.
    ui::ViewController* viewController() const;

private:
    void setUI();
    void placeCallButton();

    ui::Label* nameLable_ = nullptr;
    ui::Label* numberLable_ = nullptr;
    ui::Button* callButton_ = nullptr;
};

}  // namespace calls
