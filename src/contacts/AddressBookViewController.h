#pragma once
// The contacts tab: two pages side by side in a paging scroll view, switched by the segmented control in the
// navigation bar: "企业", the company directory downloaded from the account server, and "个人", the handset contacts
// (a page the handset contacts install into `personalView`). The search bar above the pages searches both by name.
//
// The directory is downloaded when the screen loads and at each pull of the company page's header; the reply is
// read into a new directory off the main thread and replaces the old one in one step on it. A failed or unreadable
// reply keeps the old directory and says "刷新失败".

#include <functional>
#include <memory>
#include <vector>

#include "contacts/DepartMent.h"
#include "contacts/SearchViewController.h"
#include "screens/BaseMainViewController.h"

namespace ui {
class DragTracker;
class RefreshHeader;
class ScrollView;
class SearchBar;
class SegmentedControl;
}  // namespace ui

namespace contacts {

class CompanyTableView;

class AddressBookViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    ui::SegmentedControl* seg() { return (view(), seg_); }
    ui::SearchBar* bar() { return (view(), bar_); }
    ui::ScrollView* scrollView() { return (view(), scrollView_); }
    CompanyTableView* companyTableView() { return (view(), companyTableView_); }
    ui::RefreshHeader* refreshHeader() { return (view(), refreshHeader_); }
    // The handset page's place: the second page of the scroll view.
    ui::View* personalView() { return (view(), personalView_); }

    // Every person of the last directory, in reply order (empty before the first reply).
    const People& userList() const;
    const std::shared_ptr<const Directory>& directory() const { return directory_; }

    // The handset page's part of the search: its contacts in reading order, and the screen a found one opens.
    // Until the handset page sets them, the search finds company people only.
    std::function<std::vector<HandsetEntry>()> handsetContacts;
    HandsetDetailsFactory handsetDetails;

    // Shows `directory` in place of the one shown (what a successful download does on the main thread).
    void replaceDirectory(std::shared_ptr<const Directory> directory);

    void accessCompanyAddressBook();
    void refresh();
    void segmentAct();
    void scrollViewDidEndDecelerating();
    void searchBarSearchButtonClicked();

protected:
    void viewDidLoad() override;

private:
    void buildPersonalPage();
    void buildCompanyPage();
    void followDrags();
    void directoryFailed();

    ui::SegmentedControl* seg_ = nullptr;
    ui::SearchBar* bar_ = nullptr;
    ui::ScrollView* scrollView_ = nullptr;
    CompanyTableView* companyTableView_ = nullptr;
    ui::RefreshHeader* refreshHeader_ = nullptr;
    ui::View* personalView_ = nullptr;
    std::shared_ptr<const Directory> directory_;
    int requestsUnderway_ = 0;  // the header spins until the last of them has ended
};

}  // namespace contacts
