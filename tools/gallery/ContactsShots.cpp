// The contacts tab: the company directory, its refresh and search, departments and a colleague's page, and the
// handset contacts' page with a contact's card, with access given and refused.

#include <filesystem>

#include "Gallery.h"
#include "Settle.h"
#include "Stage.h"
#include "contacts/AddressBookViewController.h"
#include "contacts/DepartMentViewController.h"
#include "contacts/PeopleViewController.h"
#include "contacts/PersonalView.h"
#include "platform/ContactStore.h"
#include "platform/ProgramFolders.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/SearchBar.h"
#include "ui/SegmentedControl.h"

namespace gallery {
namespace {

// Walks the departments of the contacts tab's directory and, for each one whose key equals the
// given string, pushes that department's page without animation and with the bottom bar hidden; a
// key that matches nothing leaves the tab on the directory, and a key shared by several
// departments pushes one page per match.
void pushDepartment(ui::ViewController* root, const char* key) {
    auto* screen = contactsTab(root);
    for (const auto& department : screen->directory()->departments) {
        if (department->key != key) continue;
        auto* page = contacts::DepartMentViewController::forDepartment(screen->directory(), *department);
        page->hidesBottomBarWhenPushed = true;
        screen->navigationController()->pushViewController(page, false);
    }
}

// The contacts tab with the sample handset contacts under the given access, turned to its "个人" page.
ui::ViewController* tabsWithHandsetContacts(platform::ContactStore::AuthorizationStatus access) {
    auto& store = platform::ContactStore::shared();
    std::error_code ec;
    // Copies the sample vCard file over the store's file, replacing any file already there; a
    // failed copy is recorded in ec rather than thrown, so the shot goes on with whatever the
    // store already held.
    std::filesystem::copy_file(platform::programFolders::data() / "samples" / "handset-contacts.vcf", store.file(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    // The store is filled and its access set before tabs() is called, so the tab screens are built
    // only after the store is prepared.
    store.setAuthorizationStatus(access);
    return tabs();
}

contacts::PersonalView* handsetPage(ui::ViewController* root) {
    auto* tab = contactsTab(root);
    // Segment indices count from zero, so 1 selects the second segment, the "个人" page.
    tab->seg()->tapSegment(1);
    settle(800);  // the reading, and the pages' half-second scroll
    // Yields the first PersonalView found under the tab's personal view, or null if none has been
    // built yet.
    return tab->personalView()->findChild<contacts::PersonalView*>();
}

// Returns a factory instead of a ready screen, so the store is refilled and given its access each
// time a shot builds its root.
std::function<ui::ViewController*()> handsetContacts(platform::ContactStore::AuthorizationStatus access) {
    return [access] { return tabsWithHandsetContacts(access); };
}

}  // namespace

std::vector<Shot> contactsShots() {
    using Access = platform::ContactStore::AuthorizationStatus;
    // Each entry pairs a shot name with a function that builds the root screen and one that then
    // acts on that root.
    return {
        {"contacts-company", tabs, [](ui::ViewController* vc) { contactsTab(vc); }},
        {"contacts-refreshing", tabs,
         [](ui::ViewController* vc) { contactsTab(vc)->refreshHeader()->beginRefreshing(); }},
        {"contacts-search-results", tabs,
         [](ui::ViewController* vc) {
             auto* screen = contactsTab(vc);
             // Typing the text alone does not search; the next call runs the search as a press of
             // the search button would.
             screen->bar()->setText("张");
             screen->searchBarSearchButtonClicked();
         }},
        {"department-leaders", tabs, [](ui::ViewController* vc) { pushDepartment(vc, "102"); }},
        {"department-members", tabs, [](ui::ViewController* vc) { pushDepartment(vc, "10201"); }},
        {"department-sub-departments", tabs, [](ui::ViewController* vc) { pushDepartment(vc, "105"); }},
        {"department-empty", tabs, [](ui::ViewController* vc) { pushDepartment(vc, "106"); }},
        {"colleague", tabs,
         [](ui::ViewController* vc) {
             auto* screen = contactsTab(vc);
             // Takes the first colleague in the tab's user list, so the list must not be empty.
             auto* page = contacts::PeopleViewController::forPerson(screen->userList()[0]);
             page->hidesBottomBarWhenPushed = true;
             screen->navigationController()->pushViewController(page, false);
         }},
        {"contacts-personal", handsetContacts(Access::Authorized), [](ui::ViewController* vc) { handsetPage(vc); }},
        {"contact-card", handsetContacts(Access::Authorized),
         [](ui::ViewController* vc) {
             contacts::PersonalView* page = handsetPage(vc);
             // Calls the page's row-selection handler directly rather than simulating a tap.
             page->didSelectRowAtIndexPath(*page, ui::IndexPath{5, 0});  // 张三
         }},
        {"contacts-denied", handsetContacts(Access::Denied), [](ui::ViewController* vc) { handsetPage(vc); }},
    };
}

}  // namespace gallery
