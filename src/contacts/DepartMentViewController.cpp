/*
 * Builds one department page from the lists of a `DepartMent`, plus the shared directory that owns
 * what they point to. `sections()` derives the layout from which lists are non-empty, and every
 * table callback derives it again, so rows and headers always follow the current lists. `cellFor`
 * reads names and sexes straight from the owner's packed people. `didSelect` unpacks a person only
 * when that row is tapped, or opens the next department page with the same owner. `setLists` may
 * come before or after the view loads.
 */
#include "contacts/DepartMentViewController.h"

#include "common/IntegerText.h"
#include "common/Palette.h"
#include "contacts/DirectoryCell.h"
#include "contacts/PeopleViewController.h"
#include "screens/ContentFrame.h"
#include "screens/Layout.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace contacts {

using layout::sx;
using layout::sy;

namespace {
constexpr double kRowHeight = 50;     // times sy
constexpr double kHeaderHeight = 23;  // times sy
constexpr double kHeaderTextLeft = 15;

// A person's icon by `sex` read as an integer: 0 (or no number at all) is one icon, anything else the other.
const char* personIcon(std::string_view sex) {
    // For example, sex "1" gives `icon_head_0@2x`, while "0" or "" gives `icon_head_1@2x`.
    return text::leadingInt(sex) != 0 ? "icon_head_0@2x" : "icon_head_1@2x";
}
}  // namespace

DepartMentViewController* DepartMentViewController::forDepartment(std::shared_ptr<const Directory> owner,
                                                                  const DepartMent& department) {
    auto* page = new DepartMentViewController;
    // The lists are copied into the page, while `owner` keeps the departments they point to alive.
    page->setLists(std::move(owner), department.departArray, department.userArray);
    page->setTitle(department.departName);
    return page;
}

void DepartMentViewController::setLists(std::shared_ptr<const Directory> owner,
                                        std::vector<const DepartMent*> departArray,
                                        std::vector<std::size_t> userArray) {
    owner_ = std::move(owner);
    departArray_ = std::move(departArray);
    userArray_ = std::move(userArray);
    // Before the view loads there is no table yet; the reload in `viewDidLoad` then shows these
    // lists.
    if (tableView_) tableView_->reloadData();
}

store::UserInfoModel DepartMentViewController::person(std::size_t row) const {
    // `owner_` must be set. `at()` throws for a row beyond the people, and the whole person is
    // unpacked.
    return owner_->people[userArray_.at(row)];
}

std::vector<DepartMentViewController::Section> DepartMentViewController::sections() const {
    const bool people = !userArray_.empty(), departments = !departArray_.empty();
    // For example, 3 people and 2 sub-departments give section 0 with header "领导" and 3 rows, then
    // section 1 with header "部门" and 2 rows. With people alone, the header reads "成员" instead.
    if (people && departments) return {Section::Leaders, Section::Departments};
    if (people) return {Section::Members};
    // With both lists empty, this is one section with zero rows.
    return {Section::Departments};  // also with neither: the header alone
}

std::string DepartMentViewController::headerText(Section section) {
    switch (section) {
        case Section::Leaders: return "领导";
        case Section::Members: return "成员";
        case Section::Departments: return "部门";
    }
    // Reached only for a value outside the enum, which gives an empty header.
    return {};
}

int DepartMentViewController::rowsIn(Section section) const {
    // Leaders and Members both count the people.
    return static_cast<int>(section == Section::Departments ? departArray_.size() : userArray_.size());
}

void DepartMentViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    tableView_ = new ui::TableView(view());
    tableView_->setObjectName("tableView");
    tableView_->setFrame(screens::contentFrame(*this));
    tableView_->setTableFooterView(new ui::View);
    tableView_->numberOfSections = [this] { return static_cast<int>(sections().size()); };
    tableView_->numberOfRowsInSection = [this](int section) {
        const auto all = sections();
        // A section index outside the current layout has no rows.
        return section >= 0 && section < static_cast<int>(all.size()) ? rowsIn(all[static_cast<size_t>(section)]) : 0;
    };
    tableView_->heightForHeaderInSection = [](int) { return sy(kHeaderHeight); };
    tableView_->heightForFooterInSection = [](int) { return 0.0; };
    tableView_->heightForRowAtIndexPath = [](ui::IndexPath) { return sy(kRowHeight); };
    tableView_->viewForHeaderInSection = [this](ui::TableView& table, int section) -> ui::View* {
        const auto all = sections();
        if (section < 0 || section >= static_cast<int>(all.size())) return nullptr;
        auto* header = new ui::View(ui::Rect{0, 0, table.frame().width, sy(kHeaderHeight)});
        header->setBackgroundColor(palette::departmentHeader);
        auto* label = new ui::Label(headerText(all[static_cast<size_t>(section)]), header);
        label->setObjectName("headerText");
        label->setTextColor(palette::gray);
        label->setFont(ui::Font::boldSystem(sx(13)));
        const double height = label->font().lineHeight();
        // The label is centred vertically in the header and inset 15 on both sides.
        label->setFrame(ui::Rect{kHeaderTextLeft, (sy(kHeaderHeight) - height) / 2,
                                 table.frame().width - 2 * kHeaderTextLeft, height});
        return header;
    };
    tableView_->cellForRowAtIndexPath = [this](ui::TableView&, ui::IndexPath path) { return cellFor(path); };
    tableView_->didSelectRowAtIndexPath = [this](ui::TableView&, ui::IndexPath path) { didSelect(path); };
    tableView_->reloadData();
}

ui::TableViewCell* DepartMentViewController::cellFor(ui::IndexPath path) {
    // `at()` throws for a section outside the layout; unlike `didSelect`, this does not check the
    // path.
    const Section section = sections().at(static_cast<size_t>(path.section));
    const auto row = static_cast<size_t>(path.row);
    // The icon is 1.2 times the size used on the company page.
    const DirectoryRowLook look{sy(kRowHeight), {1.2 * sy(20), 1.2 * sy(15)}, sy(10), sx(16),
                                sy(20),         tableView_->frame().width};
    if (section == Section::Departments) return directoryCell("icon_head_2@2x", departArray_.at(row)->departName, look);
    const std::size_t place = userArray_.at(row);
    // The sex and the name are read as views into the packed block, without unpacking the person.
    return directoryCell(personIcon(owner_->people.sex(place)), owner_->people.name(place), look);
}

void DepartMentViewController::didSelect(ui::IndexPath path) {
    // The row is deselected before any check, so an ignored tap leaves no highlight.
    tableView_->deselectRowAtIndexPath(path, true);
    const auto all = sections();
    if (path.section < 0 || path.section >= static_cast<int>(all.size())) return;
    const Section section = all[static_cast<size_t>(path.section)];
    // Rows past the section's list, and pages without a navigation stack, do nothing.
    if (path.row < 0 || path.row >= rowsIn(section) || !navigationController()) return;
    const auto row = static_cast<size_t>(path.row);
    ui::ViewController* next = nullptr;
    if (section == Section::Departments)
        next = forDepartment(owner_, *departArray_[row]);
    else
        next = PeopleViewController::forPerson(person(row));
    next->hidesBottomBarWhenPushed = true;
    navigationController()->pushViewController(next, true);
}

}  // namespace contacts
