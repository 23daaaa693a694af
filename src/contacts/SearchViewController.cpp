/*
 * Lists search results by name and opens the chosen one: a company person opens through
 * PeopleViewController::forPerson, a handset contact through the handsetDetails factory. The table
 * reads searchList through its callbacks, so changes after viewDidLoad appear once the table
 * reloads.
 */
#include "contacts/SearchViewController.h"

#include "common/Palette.h"
#include "contacts/PeopleViewController.h"
#include "screens/ContentFrame.h"
#include "screens/Layout.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace contacts {
namespace {
constexpr double kRowHeight = 44;  // times sy
constexpr char kCellIdentifier[] = "cell";

const std::string& nameOf(const SearchResult& result) {
    // The generic lambda reads `name` from whichever alternative the result holds, so every
    // alternative must have that member.
    return std::visit([](const auto& entry) -> const std::string& { return entry.name; }, result);
}
}  // namespace

void SearchViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    setTitle("搜索到");
    tableView_ = new ui::TableView(view());
    tableView_->setObjectName("tableView");
    tableView_->setFrame(screens::contentFrame(*this));
    tableView_->setTableFooterView(new ui::View);
    tableView_->rowHeight = layout::sy(kRowHeight);
    tableView_->numberOfRows = [this] { return static_cast<int>(searchList.size()); };
    // Accessory and colour are set on new cells only; reused cells keep them.
    tableView_->cellForRow = [this](ui::TableView& table, int row) {
        ui::TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
        if (!cell) {
            cell = new ui::TableViewCell(kCellIdentifier, ui::TableViewCellStyle::Default);
            cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
            cell->textLabel()->setTextColor(palette::gray);
        }
        cell->textLabel()->setText(nameOf(searchList.at(static_cast<size_t>(row))));
        return cell;
    };
    tableView_->didSelectRow = [this](ui::TableView&, int row) { didSelect(row); };
    tableView_->reloadData();
}

void SearchViewController::didSelect(int row) {
    tableView_->deselectRow(row, true);
    // The row is deselected even when it is out of range or there is no navigation controller; in
    // those cases nothing opens.
    if (row < 0 || row >= static_cast<int>(searchList.size()) || !navigationController()) return;
    const SearchResult& result = searchList[static_cast<size_t>(row)];
    ui::ViewController* next = nullptr;
    // A person opens the colleague page. Any other result is read as a handset entry and goes to
    // the factory; without the factory, `next` stays null and nothing is pushed.
    if (const auto* person = std::get_if<store::UserInfoModel>(&result))
        next = PeopleViewController::forPerson(*person);
    else if (handsetDetails)
        next = handsetDetails(std::get<HandsetEntry>(result));
    if (!next) return;
    next->hidesBottomBarWhenPushed = true;
    navigationController()->pushViewController(next, true);
}

}  // namespace contacts
