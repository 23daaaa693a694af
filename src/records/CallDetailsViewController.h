#pragma once
// The call details of one number: its history (read each time the screen is about to appear), the carrier of its
// newest record, and four actions: call it, send it a text message, put it into a new handset contact or add it to
// an existing one. While the screen shows, the navigation bar is transparent with gray items and title.

#include <string>
#include <vector>

#include "screens/BaseMainViewController.h"
#include "store/Records.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace records {

class CallDetailsViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    void setName(const std::string& name) { name_ = name; }
    void setNumber(const std::string& number) { number_ = number; }
    const std::string& name() const { return name_; }
    const std::string& number() const { return number_; }

    ui::Label* nameLable() { return (view(), nameLable_); }
    ui::Label* numberLable() { return (view(), numberLable_); }
    ui::Label* BelongingTo() { return (view(), belongingTo_); }
    ui::TableView* tableView() { return (view(), tableView_); }
    const std::vector<store::DetailsModel>& dataArr() const { return dataArr_; }

    void readSQL();
    void telephoneClicked();
    void message();
    void addNewContact();
    void addOldContact();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ui::Button* imageButton(const char* image, const ui::Rect& frame, const char* objectName);

    std::string name_, number_;
    ui::Label* nameLable_ = nullptr;
    ui::Label* numberLable_ = nullptr;
    ui::Label* belongingTo_ = nullptr;
    ui::TableView* tableView_ = nullptr;
    std::vector<store::DetailsModel> dataArr_;
};

}  // namespace records
