#pragma once
// "设置": three switches and two rows that open pages. "仅在WIFI下使用通话" is a preference kept on this device
// only; "呼叫转移" and "去电号码显示" are settings of the account on the account server, changed by signed requests
// and mirrored in the user defaults once the server accepted them. Each reload of the table draws every switch
// from what is stored, so a switch moved without an accepted change returns to its stored place when the request
// has ended, however it ended. Turning transfer on fetches the destination code and shows it in a window over the
// app: "设置" puts the code on the clipboard (the user sets the carrier's forwarding on the handset with it), "取消"
// turns transfer off again on the server, a tap beside the card closes the window with transfer on.

#include <QPointer>
#include <array>
#include <string>

#include "screens/BaseMainViewController.h"
#include "settings/PopView.h"
#include "ui/Label.h"
#include "ui/OverlayWindow.h"
#include "ui/Switch.h"

namespace ui {
class TableView;
class TableViewCell;
struct IndexPath;
}  // namespace ui

namespace account {

class MySetViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    MySetViewController();
    ~MySetViewController() override;

    // Value-changed action of the three switches (the switch's tag is its row).
    void numberDisplay(ui::Switch& sender);
    // Builds and shows the destination-code window for codeStr.
    void popView();
    // "取消", "设置" and a tap on the window.
    void resignWindowCancel();
    void resignWindowSure();
    void dismissWindow();

    ui::TableView* tableView() const { return tableView_; }
    ui::OverlayWindow* window() const { return window_; }
    PopView* card() const { return card_; }
    const std::string& codeStr() const { return codeStr_; }
    // The destination code the window shows (an accepted fetch sets it).
    void setCodeStr(const std::string& code) { codeStr_ = code; }
    const std::string& str() const { return str_; }
    ui::Label* promptLable() const { return promptLable_; }
    // The switch of row `row` of the first section.
    ui::Switch* switchAt(int row) const;

protected:
    void viewDidLoad() override;

private:
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath);
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath);
    void fetchTransferCode();
    void cancelTransfer(bool fromWindow);
    void setCallerNumberShown(bool shown);
    void reloadTable();

    ui::TableView* tableView_ = nullptr;
    QPointer<ui::OverlayWindow> window_;
    QPointer<PopView> card_;
    std::string codeStr_;
    std::string str_;
    QPointer<ui::Label> promptLable_;
    std::array<QPointer<ui::Switch>, 3> switches_;  // by row of the first section
};

}  // namespace account
