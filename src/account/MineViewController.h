#pragma once
// The "我" tab: the user's picture and name over three rows that open the recordings, the settings and the About
// page (the picture's row opens the personal data), and "退  出", which logs the user out after a confirmation:
// the login stack comes over the tab shell at once while the session's state is cleared on a global queue
// (store::SessionEnd). The table is read again each time the tab comes on screen.

#include <QPointer>

#include "screens/BaseMainViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace account {

class MineViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    MineViewController();

    int numberOfSectionsInTableView() const { return 3; }
    int numberOfRowsInSection(int section) const;
    double heightForHeaderInSection(int section) const;
    double heightForRowAtIndexPath(ui::IndexPath indexPath) const;
    ui::TableViewCell* cellForRowAtIndexPath(ui::IndexPath indexPath);
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);

    // "退  出": asks whether to log out.
    void exitToLoginView();
    // The answer: 0 ("确定") logs out, anything else does nothing.
    void actionSheetClickedButtonAtIndex(int buttonIndex);

    ui::TableView* myTableView() const { return myTableView_; }
    ui::ImageView* headView() const { return headView_; }
    ui::Label* nameLabel() const { return nameLabel_; }
    ui::Button* exitButton() const { return exitButton_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ui::TableViewCell* headCell();
    void push(ui::ViewController* screen, const char* title);

    QPointer<ui::TableView> myTableView_;
    QPointer<ui::ImageView> headView_;
    QPointer<ui::Label> nameLabel_;
    QPointer<ui::Button> exitButton_;
};

}  // namespace account
