#pragma once
// The contact picker: the handset contacts store as a list, under the title "通讯录" with a "取消" button.
// Choosing a contact reports it (the presenting screen dismisses the picker); "取消" dismisses the picker and then
// reports the cancel. The picker is its own navigation container. Like the handset's own picker it lists the
// contacts whether or not the app was given access to them: the person chooses what the app gets.

#include <functional>
#include <vector>

#include "platform/Contact.h"
#include "ui/NavigationController.h"

namespace platform {
class ContactStore;
}

namespace ui {

class TableView;

class ContactPickerViewController : public NavigationController {
    Q_OBJECT
public:
    explicit ContactPickerViewController(platform::ContactStore& store);

    std::function<void(ContactPickerViewController& picker, const platform::Contact& contact)> didSelectContact;
    std::function<void(ContactPickerViewController& picker)> didCancel;

    // The contacts listed, in the store's order (read when the picker's view loads).
    const std::vector<platform::Contact>& contacts() const { return contacts_; }
    // Chooses row `index` as a tap would.
    void select(int index);
    void cancel();
    // Escape goes back a screen inside the picker, else cancels.
    bool accessibilityPerformEscape() override;
    TableView* tableView() const { return table_; }

protected:
    void viewDidLoad() override;

private:
    platform::ContactStore& store_;
    std::vector<platform::Contact> contacts_;
    TableView* table_ = nullptr;
    bool finished_ = false;
};

}  // namespace ui
