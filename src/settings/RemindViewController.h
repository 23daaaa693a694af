#pragma once
// "来电提醒": the enterprise's 400 forwarding numbers, each marked as a landline or a mobile number, asked of the
// account server once each time the screen's view loads. An empty list says "暂无记录"; a failed request (or a reply
// that is not JSON, which says nothing about the numbers) leaves the screen empty. Rows offer no action.

#include <vector>

#include "screens/BaseMainViewController.h"
#include "settings/SettingsRules.h"

namespace ui {
class Label;
class TableView;
}  // namespace ui

namespace account {

class RemindViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    RemindViewController();
    ~RemindViewController() override;

    // Sends "/getAppCallconfig"; its reply fills the list.
    void requestData();
    // What an answered request does with the reply's numbers: the rows, or "暂无记录" for none.
    void showNumbers(std::vector<ForwardingNumber> numbers);

    ui::TableView* tableView() const { return tableView_; }
    const std::vector<ForwardingNumber>& dataArr() const { return dataArr_; }
    // "暂无记录", once an empty list has come.
    ui::Label* emptyLabel() const { return emptyLabel_; }

protected:
    void viewDidLoad() override;

private:
    ui::TableView* tableView_ = nullptr;
    std::vector<ForwardingNumber> dataArr_;
    ui::Label* emptyLabel_ = nullptr;
};

}  // namespace account
