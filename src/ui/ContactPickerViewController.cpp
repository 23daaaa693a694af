/*
 * Builds a navigation container whose root screen lists the store's contacts in a table. The
 * constructor makes the root screen and its cancel button, and viewDidLoad reads the contacts once
 * and wires the table to them. select() and cancel() end the picker at most once through
 * finished_.
 */
#include "ui/ContactPickerViewController.h"
#include "common/Palette.h"

#include "platform/ContactStore.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace ui {

namespace {
constexpr const char* kCellIdentifier = "contact";

// The root screen of the picker: just a view that holds the list.
ViewController* makeListScreen() {
    auto* screen = new ViewController;
    screen->setTitle("通讯录");
    return screen;
}

// What a row shows: the name, else the first number.
std::string rowText(const platform::Contact& contact) {
    std::string name = contact.compositeName();
    if (name.empty() && !contact.phoneNumbers.empty()) name = contact.phoneNumbers.front().value;
    return name;
}
}  // namespace

ContactPickerViewController::ContactPickerViewController(platform::ContactStore& store)
    : NavigationController(makeListScreen()), store_(store) {
    topViewController()->navigationItem().leftBarButtonItem = BarButtonItem{"取消", {}, nullptr, [this] { cancel(); }};
}

void ContactPickerViewController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // A store that returns nothing gives an empty list.
    contacts_ = store_.enumerateContacts(platform::ContactStore::Caller::PlatformScreen)
                    .value_or(std::vector<platform::Contact>{});

    View* list = topViewController()->view();
    list->setBackgroundColor(palette::white);
    const Size s = screenSize();
    table_ = new TableView(list);
    table_->setFrame(Rect{0, NavigationBar::kHeight, s.width, s.height - NavigationBar::kHeight});
    table_->numberOfRows = [this] { return static_cast<int>(contacts_.size()); };
    table_->cellForRow = [this](TableView& table, int row) -> TableViewCell* {
        TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
        // Only a fresh cell gets a label; a reused one already has it, and findChild finds it
        // either way.
        if (!cell) {
            cell = new TableViewCell(kCellIdentifier);
            auto* label = new Label(cell->contentView());
            label->setFont(Font::system(17));
            label->setFrame(Rect{15, 0, table.frame().width - 30, 44});
        }
        cell->contentView()->findChild<Label*>()->setText(rowText(contacts_[static_cast<size_t>(row)]));
        return cell;
    };
    table_->didSelectRow = [this](TableView& table, int row) {
        table.deselectRow(row, true);
        select(row);
    };
    table_->reloadData();
}

void ContactPickerViewController::select(int index) {
    // Out-of-range rows and taps after the picker has finished are ignored, and the picker is not
    // dismissed here.
    if (finished_ || index < 0 || index >= static_cast<int>(contacts_.size())) return;
    finished_ = true;
    if (didSelectContact) didSelectContact(*this, contacts_[static_cast<size_t>(index)]);
}

void ContactPickerViewController::cancel() {
    if (finished_) return;
    finished_ = true;
    // The handler is copied and the picker watched, so the report runs after the dismissal only if
    // the picker still exists. It uses the handler as it was when cancel was called.
    QPointer<ContactPickerViewController> self(this);
    auto report = didCancel;
    dismissViewController(true, [self, report] {
        if (self && report) report(*self);
    });
}

bool ContactPickerViewController::accessibilityPerformEscape() {
    // Escape first goes back within the picker's own stack, and it is always reported as handled,
    // so screens below never see it.
    if (!NavigationController::accessibilityPerformEscape()) cancel();
    return true;
}

}  // namespace ui
