/*
 * Shows the handset contacts as a table that answers its own callbacks from one PersonalContacts
 * value: counts, titles, index and rows all read `contacts_`, so a reading becomes visible only
 * through setContacts. accessAddressBook settles access and reads the store on a global queue,
 * then posts the finished lists to the main queue. There setContacts replaces them, reloads the
 * table and tells the listener. Selecting a row pushes a details screen filled with that contact's
 * name and number.
 */
#include "contacts/PersonalView.h"

#include <QPointer>

#include "common/Palette.h"
#include "contacts/AddressBookAccess.h"
#include "contacts/DetailsViewController.h"
#include "platform/ContactStore.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace contacts {

using layout::sx;
using layout::sy;

namespace {
constexpr const char* kCellIdentifier = "identifier";
constexpr double kRowHeight = 50, kHeaderHeight = 20;  // times autoSizeScaleY
constexpr double kHeaderLabelLeft = 15;

// Reads the handset contacts on the calling (background) thread.
PersonalContacts readHandsetContacts(int systemMajorVersion) {
    // A store that cannot be read gives no contacts and no message.
    const auto all = platform::ContactStore::shared().enumerateContacts();
    return readPersonalContacts(all.value_or(std::vector<platform::Contact>{}), systemMajorVersion);
}

}  // namespace

PersonalView::PersonalView(QWidget* parent) : ui::TableView(ui::TableViewStyle::Plain, parent) {
    setObjectName("personalView");
    setTableFooterView(new ui::View);
    setSectionIndexColor(palette::theme);
    // Section counts and index titles both come from the same reading, in which
    // readPersonalContacts builds one section per title, so the two always agree.
    numberOfSections = [this] { return static_cast<int>(contacts_.array.size()); };
    numberOfRowsInSection = [this](int section) {
        return static_cast<int>(contacts_.array.at(static_cast<size_t>(section)).size());
    };
    heightForRowAtIndexPath = [](ui::IndexPath) { return sy(kRowHeight); };
    cellForRowAtIndexPath = [this](ui::TableView& table, ui::IndexPath path) { return cellFor(table, path); };
    didSelectRowAtIndexPath = [this](ui::TableView& table, ui::IndexPath path) { open(table, path); };
    heightForHeaderInSection = [](int) { return sy(kHeaderHeight); };
    titleForHeaderInSection = [this](int section) { return contacts_.sortSetArray.at(static_cast<size_t>(section)); };
    viewForHeaderInSection = [this](ui::TableView&, int section) { return headerFor(section); };
    sectionIndexTitlesForTableView = [this] { return contacts_.sortSetArray; };
    // A title leads to the section at its place among the titles.
    sectionForSectionIndexTitle = [](const std::string&, int index) { return index; };
}

void PersonalView::accessAddressBook() {
    // The page may be gone by the time the reading ends; the guarded pointer is null then, and the
    // main-queue step skips the update.
    const QPointer<PersonalView> page(this);
    dispatch::global_async([page] {
        const int version = platform::device::systemMajorVersion();
        queryTheUserPermissionsSuccess(
            platform::ContactStore::shared(), version,
            [page, version] {
                // With this default set, no reading happens and the page keeps its current lists,
                // which are empty if no reading has ended.
                if (platform::UserDefaults::standard().boolForKey("contact")) {
                    readSQLite();
                    return;
                }
                // The reading runs here on the global queue; moving out of the shared object on
                // the main queue hands the lists over without duplicating them.
                auto contacts = std::make_shared<PersonalContacts>(readHandsetContacts(version));
                dispatch::main_async([page, contacts] {
                    if (page) page->setContacts(std::move(*contacts));
                });
            },
            // Shown on the main queue.
            [](const std::string& message) { ui::AlertView::show("", message, {"确定"}); });
    });
}

void PersonalView::readSQLite() {
    platform::log("readSQLite: 不读取手机通讯录");
}

void PersonalView::setContacts(PersonalContacts contacts) {
    // The table callbacks read `contacts_` on the main thread, so it is only replaced there.
    dispatch::assert_main_thread("PersonalView::setContacts");
    contacts_ = std::move(contacts);
    reloadData();
    // Listeners are told after the reload, so the table already shows the lists they will read.
    if (onContactsChanged) onContactsChanged();
}

const PersonalModel& PersonalView::contactAt(ui::IndexPath indexPath) const {
    return contacts_.array.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row));
}

ui::TableViewCell* PersonalView::cellFor(ui::TableView& table, ui::IndexPath indexPath) const {
    // Font and colour are set only on a new cell; a reused cell keeps them and only its text
    // changes.
    auto* cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(kCellIdentifier, ui::TableViewCellStyle::Default);
        cell->textLabel()->setFont(ui::Font::system(sx(15)));
        cell->textLabel()->setTextColor(palette::darkGray);
    }
    cell->textLabel()->setText(contactAt(indexPath).name);
    return cell;
}

ui::View* PersonalView::headerFor(int section) const {
    const double height = sy(kHeaderHeight);
    // Each call makes a new header as wide as the page, with the label centred vertically: a
    // 20-point header and a 17-point line give a label y of 1.5.
    auto* header = new ui::View(ui::Rect{0, 0, static_cast<double>(width()), height});
    header->setBackgroundColor(palette::handsetSectionHeader);
    auto* label = new ui::Label(contacts_.sortSetArray.at(static_cast<size_t>(section)), header);
    label->setTextColor(palette::gray);
    label->setFont(ui::Font::boldSystem(sx(14)));
    const double lineHeight = label->font().lineHeight();
    label->setFrame(ui::Rect{kHeaderLabelLeft, (height - lineHeight) / 2, width() - 2 * kHeaderLabelLeft, lineHeight});
    return header;
}

void PersonalView::open(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const PersonalModel& model = contactAt(indexPath);
    auto* details = new DetailsViewController;
    details->hidesBottomBarWhenPushed = true;
    details->setTitle(model.name);
    details->setName(model.name);
    details->setPhoneNumber(model.PhoneNumber);
    ui::ViewController* screen = ui::ViewController::showing(this);
    ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
    // Without a navigation controller nothing takes the details screen, so it is deleted here.
    if (!nav) {
        delete details;
        return;
    }
    nav->pushViewController(details, true);
}

}  // namespace contacts
