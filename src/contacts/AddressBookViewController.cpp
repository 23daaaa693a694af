/*
 * Builds the contacts tab on load and feeds the company page with downloaded directories.
 * viewDidLoad puts the search bar under the top bar, then a two-page paging scroll view: the
 * company table at offset 0 and the handset page one screen width to the right. It then starts the
 * first download. Each download, including each pull of the header, raises requestsUnderway_. Its
 * result either replaces directory_ or shows a failure message, and a second callback stops the
 * header once no download remains. The segmented control and the shown page follow each other.
 */
#include "contacts/AddressBookViewController.h"

#include <QPointer>

#include "common/Palette.h"
#include "contacts/CompanyTableView.h"
#include "contacts/DetailsViewController.h"
#include "contacts/DirectoryRequest.h"
#include "contacts/PersonalView.h"
#include "net/Delivery.h"
#include "net/UserData.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "screens/TitleSegment.h"
#include "ui/DragTracker.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/SegmentedControl.h"
#include "ui/Toast.h"

namespace contacts {

using layout::sx;
using layout::sy;

namespace {
constexpr int kScrollViewTag = 999;
constexpr double kBarTop = 64;
constexpr double kBarHeight = 44;         // times sy
constexpr double kPagesBottomInset = 49;  // the tab bar
constexpr double kSegmentSeconds = 0.5;
constexpr double kFailureSeconds = 1;

// userList returns this before any directory arrives, so callers get an empty list rather than a
// null.
const People kNobody;
}  // namespace

const People& AddressBookViewController::userList() const {
    return directory_ ? directory_->people : kNobody;
}

void AddressBookViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    // The back button of the screens pushed from here; the bar shows the segmented control instead.
    setTitle("返回");
    const double width = screenSize().width;

    // Segment index 0 is the company page at x 0 and index 1 the handset page at x width;
    // segmentAct and scrollViewDidEndDecelerating rely on this order.
    seg_ = screens::addTitleSegment(*this, {"企业", "个人"}, [this] { segmentAct(); });

    bar_ = new ui::SearchBar(view());
    bar_->setObjectName("bar");
    bar_->setPlaceholder("关键字");
    bar_->setBackgroundImage(ui::Image::filled(palette::searchBar, ui::Size{100, 50}));
    bar_->setBorder(0.5, palette::searchBar);
    bar_->setFrame(ui::Rect{0, kBarTop, width, sy(kBarHeight)});
    bar_->onSearchButtonClicked = [this](ui::SearchBar&) { searchBarSearchButtonClicked(); };
    bar_->onTextDidBeginEditing = [](ui::SearchBar&) { platform::log("开始输入搜索内容"); };
    bar_->show();

    scrollView_ = new ui::ScrollView(view());
    scrollView_->setObjectName("scrollView");
    scrollView_->setTag(kScrollViewTag);
    scrollView_->setBackgroundColor(palette::white);
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    // The scroll view fills the space from under the search bar to above the 49-point tab bar.
    const double top = kBarTop + sy(kBarHeight);
    scrollView_->setFrame(ui::Rect{0, top, width, view()->bounds().height - top - kPagesBottomInset});
    // The content is two screen widths wide, one per page.
    scrollView_->setContentSize(ui::Size{2 * width, 0});
    scrollView_->onDidEndDecelerating = [this] { scrollViewDidEndDecelerating(); };
    scrollView_->show();

    buildPersonalPage();
    buildCompanyPage();
    followDrags();
    // This must come after buildCompanyPage, because the download's completion stops
    // refreshHeader_.
    accessCompanyAddressBook();
}

void AddressBookViewController::buildPersonalPage() {
    // Each page is as tall as the scroll view shows, so that its last rows can come into sight.
    const double width = screenSize().width, height = scrollView_->frame().height;
    // The handset page sits one screen width to the right: the second page.
    personalView_ = new ui::View(ui::Rect{width, 0, width, height});
    personalView_->setObjectName("personalView");
    personalView_->setBackgroundColor(palette::white);
    scrollView_->addSubview(personalView_);
    auto* page = new PersonalView(personalView_);
    page->setFrame(personalView_->bounds());
    page->show();
    // Held weakly, so once the page is gone handsetContacts yields an empty list instead of
    // touching it.
    const QPointer<PersonalView> handset(page);
    handsetContacts = [handset] {
        std::vector<HandsetEntry> entries;
        if (handset)
            for (const PersonalModel& contact : handset->name()) entries.push_back({contact.name, contact.PhoneNumber});
        return entries;
    };
    // A contact found by the search opens its card without a title.
    handsetDetails = [](const HandsetEntry& contact) -> ui::ViewController* {
        auto* details = new DetailsViewController;
        details->setName(contact.name);
        details->setPhoneNumber(contact.phoneNumber);
        return details;
    };
    page->accessAddressBook();
}

void AddressBookViewController::buildCompanyPage() {
    const double width = screenSize().width, height = scrollView_->frame().height;
    companyTableView_ = new CompanyTableView;
    companyTableView_->setObjectName("companyTableView");
    // The company table is the first page, at x 0.
    companyTableView_->setFrame(ui::Rect{0, 0, width, height});
    companyTableView_->setTableFooterView(new ui::View);
    companyTableView_->setSectionIndexColor(palette::theme);
    scrollView_->addSubview(companyTableView_);
    // Each pull starts another download through refresh.
    refreshHeader_ = new ui::RefreshHeader(companyTableView_, [this] { refresh(); });
    companyTableView_->reloadData();
}

// A horizontal drag anywhere on the pages turns them (the tables' rows take presses for themselves, so the scroll
// view would not see drags that begin on a row).
void AddressBookViewController::followDrags() {
    auto* pages = new ui::DragTracker(scrollView_, ui::DragTracker::Axis::Horizontal);
    pages->onBegan = [this](QWidget*) { scrollView_->beginDragging(); };
    pages->onMoved = [this](double distance) { scrollView_->dragTo(-distance); };
    // The final distance is applied before endDragging, so paging settles from where the finger
    // left off.
    pages->onEnded = [this](double distance) {
        scrollView_->dragTo(-distance);
        scrollView_->endDragging();
    };
}

void AddressBookViewController::accessCompanyAddressBook() {
    const std::string account = platform::UserDefaults::standard().stringForKey("account");
    // This is counted before the request, so each completion's decrement pairs with it. Two pulls
    // give 2: the first end leaves 1 and the header spins, the second reaches 0 and stops it.
    ++requestsUnderway_;
    requestDirectory(account, UserData::sharedInstance().token(),
                     net::whileAlive(this,
                                     [this](std::optional<std::shared_ptr<const Directory>> directory) {
                                         // An empty result means the download or its reading
                                         // failed; the old directory stays on screen.
                                         if (directory)
                                             replaceDirectory(*directory);
                                         else
                                             directoryFailed();
                                     }),
                     net::whileAlive(this, [this] {
                         // However the request ended, behind what it put on the main queue: the header stops, unless a
                         // later pull is still underway.
                         if (--requestsUnderway_ == 0) refreshHeader_->endRefreshing();
                     }));
}

void AddressBookViewController::replaceDirectory(std::shared_ptr<const Directory> directory) {
    directory_ = std::move(directory);
    // The table gets the same shared directory, then reloads so its rows come from the new one.
    companyTableView_->setDirectory(directory_);
    companyTableView_->reloadData();
}

void AddressBookViewController::directoryFailed() {
    ui::showMessage("刷新失败", kFailureSeconds);
}

void AddressBookViewController::refresh() {
    accessCompanyAddressBook();
}

void AddressBookViewController::segmentAct() {
    // At index 1 and a width of 375, this animates to offset 375 over half a second.
    scrollView_->animateContentOffset(ui::Point{screenSize().width * seg_->selectedSegmentIndex(), 0}, kSegmentSeconds);
}

void AddressBookViewController::scrollViewDidEndDecelerating() {
    const double width = screenSize().width;
    // The guard avoids dividing by zero. An offset of 375 over a width of 375 selects index 1;
    // truncation picks the page whose left edge is at or before the offset.
    if (width > 0) seg_->setSelectedSegmentIndex(static_cast<int>(scrollView_->contentOffset().x / width));
}

void AddressBookViewController::searchBarSearchButtonClicked() {
    auto* results = new SearchViewController;
    // Without handsetContacts the search covers company people only.
    results->searchList =
        searchByName(userList(), handsetContacts ? handsetContacts() : std::vector<HandsetEntry>{}, bar_->text());
    results->handsetDetails = handsetDetails;
    // With no navigation controller nothing takes the results screen, so it is deleted here.
    if (auto* nav = navigationController())
        nav->pushViewController(results, true);
    else
        delete results;
}

}  // namespace contacts
