#pragma once
// One department of the company directory: its people and its sub-departments, in sections whose headers say
// which is which. A person opens the colleague page, a sub-department the next department page. The page shows
// the objects it was given for as long as it lives, whatever later downloads do with the directory.

#include <memory>
#include <string>
#include <vector>

#include "contacts/DepartMent.h"
#include "screens/BaseMainViewController.h"
#include "ui/TableView.h"

namespace contacts {

class DepartMentViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    // The page of `department`: its lists and its name as the title; `owner` keeps them alive.
    static DepartMentViewController* forDepartment(std::shared_ptr<const Directory> owner,
                                                   const DepartMent& department);

    // `userArray` holds places in the owner's people.
    void setLists(std::shared_ptr<const Directory> owner, std::vector<const DepartMent*> departArray,
                  std::vector<std::size_t> userArray);
    const std::vector<const DepartMent*>& departArray() const { return departArray_; }
    const std::vector<std::size_t>& userArray() const { return userArray_; }
    // The person of the people's row `row`.
    store::UserInfoModel person(std::size_t row) const;

    ui::TableView* tableView() { return (view(), tableView_); }

    // What the sections hold, in order.
    enum class Section { Leaders, Members, Departments };
    std::vector<Section> sections() const;
    static std::string headerText(Section section);

protected:
    void viewDidLoad() override;

private:
    int rowsIn(Section section) const;
    ui::TableViewCell* cellFor(ui::IndexPath path);
    void didSelect(ui::IndexPath path);

    std::shared_ptr<const Directory> owner_;
    std::vector<const DepartMent*> departArray_;
    std::vector<std::size_t> userArray_;
    ui::TableView* tableView_ = nullptr;
};

}  // namespace contacts
