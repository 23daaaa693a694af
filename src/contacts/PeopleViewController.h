#pragma once
// The colleague page: a person's name, short number and mobile number with buttons that call either number or
// send a text message to the mobile number, and the person's other details.

#include <string>

#include "screens/BaseMainViewController.h"
#include "store/UserInfoModel.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

namespace contacts {

class PeopleViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    // The page of `person`, its texts set as every opener sets them.
    static PeopleViewController* forPerson(const store::UserInfoModel& person);

    std::string name, cornet, phoneNumber, mail, fax, social, weibo;

    ui::TableView* tableView() { return (view(), tableView_); }

    void callCornetClicked();
    void telephoneClicked();
    void message();

protected:
    void viewDidLoad() override;

private:
    ui::TableViewCell* cellFor(ui::IndexPath path);
    ui::TableViewCell* numberCell(const char* title, const std::string& value);
    ui::TableViewCell* detailCell(const char* title, const std::string& value);
    ui::Button* rowButton(ui::TableViewCell* cell, const char* image, double rightInset, const char* objectName);

    ui::TableView* tableView_ = nullptr;
};

}  // namespace contacts
