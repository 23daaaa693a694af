/*
 * Runs the call-records tab. Both lists are child controllers, and the one whose view is on screen
 * is held in current_; this screen forwards its appearance calls to that list, so the list
 * re-reads its rows each time. Editing is one flag on the all-calls list, applied to both tables,
 * and clearing drops the table and then re-reads both lists.
 */
#include "records/CallRecordsViewController.h"

#include "common/Palette.h"
#include "platform/Log.h"
#include "records/AllCallsViewController.h"
#include "records/NotCallsViewController.h"
#include "screens/Layout.h"
#include "screens/TitleSegment.h"
#include "store/Records.h"
#include "ui/NavigationController.h"

namespace records {

using layout::sx;
using layout::sy;

namespace {
constexpr double kFlipSeconds = 0.7;
constexpr ui::Size kBarImageSize{100, 50};
}  // namespace

CallRecordsViewController::CallRecordsViewController() {
    edgesForExtendedLayout = ui::RectEdge::None;
}

void CallRecordsViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    setTitle("通话记录");
    view()->setBackgroundColor(palette::white);

    seg_ = screens::addTitleSegment(*this, {"全部通话", "未接来电"}, [this] { segmentAct(); });

    // Both lists are children from the start, but only the all-calls view enters the hierarchy
    // here; the other view comes in through a flip.
    avc_ = new AllCallsViewController;
    nvc_ = new NotCallsViewController;
    addChildViewController(avc_);
    addChildViewController(nvc_);
    view()->addSubview(avc_->view());
    avc_->view()->setFrame(view()->bounds());
    current_ = avc_;
    avc_->edit = false;
    showBarButtons(false);
}

void CallRecordsViewController::viewWillAppear(bool animated) {
    paintBar();
    // The list on screen is a child of this screen: it appears with it, and re-reads its rows.
    current_->view()->setFrame(view()->bounds());
    current_->beginAppearance(true, animated);
}

void CallRecordsViewController::viewDidAppear(bool) {
    current_->endAppearance();
}

void CallRecordsViewController::viewWillDisappear(bool animated) {
    current_->beginAppearance(false, animated);
}

void CallRecordsViewController::viewDidDisappear(bool) {
    current_->endAppearance();
}

void CallRecordsViewController::paintBar() {
    auto* nav = navigationController();
    if (!nav) return;
    ui::NavigationBar* bar = nav->navigationBar();
    // The bar is repainted on every appearance because the call details leave it transparent; the
    // image is a plain fill of the theme colour.
    bar->setBackgroundImage(ui::Image::filled(palette::navigationBar, kBarImageSize));
    bar->setTintColor(palette::white);
    bar->setBlackStyle(true);
}

void CallRecordsViewController::showBarButtons(bool editing) {
    navigationItem().rightBarButtonItem =
        ui::BarButtonItem{editing ? "完成" : "编辑", {}, nullptr, [this] { startEdit(); }};
    if (editing)
        navigationItem().leftBarButtonItem = ui::BarButtonItem{"清除", {}, nullptr, [this] { deleteAllRecords(); }};
    else
        navigationItem().leftBarButtonItem.reset();
    // The bar is refreshed only while this screen is on top of the navigation stack.
    if (auto* nav = navigationController(); nav && nav->topViewController() == this) nav->updateBar();
}

void CallRecordsViewController::setEditing(bool editing) {
    // Both tables switch without animation, so the list flipped to next is already in the same
    // mode.
    avc_->tableView()->setEditing(editing, false);
    nvc_->tableView()->setEditing(editing, false);
    showBarButtons(editing);
    avc_->edit = editing;
}

void CallRecordsViewController::startEdit() {
    setEditing(!avc_->edit);
}

void CallRecordsViewController::deleteAllRecords() {
    auto* sheet = new ui::ActionSheet;
    sheet->addAction("清除所有最近通话", ui::ActionStyle::Destructive, [this] { actionSheetClickedButtonAtIndex(0); });
    sheet->addAction("取消", ui::ActionStyle::Cancel, [this] { actionSheetClickedButtonAtIndex(1); });
    sheetView_ = sheet;
    presentViewController(sheet, true);
}

void CallRecordsViewController::actionSheetClickedButtonAtIndex(int index) {
    if (index != 0) return;
    setEditing(false);
    platform::log("清除所有");
    if (!store::dropRecords()) platform::log("清除失败");
    // Both lists show what is stored now: nothing after a drop, everything still there after a failed one.
    avc_->readSQL();
    nvc_->readSQL();
}

void CallRecordsViewController::segmentAct() {
    setEditing(false);
    showSelectedList();
}

void CallRecordsViewController::showSelectedList() {
    if (flipping_) return;  // the flip's end looks at the segment again
    RecordsListViewController* target =
        seg_->selectedSegmentIndex() == 1 ? static_cast<RecordsListViewController*>(nvc_) : avc_;
    if (target == current_) return;
    flipping_ = true;
    RecordsListViewController* from = current_;
    // Example: during a flip to the missed list the user selects index 0 again. That call returns
    // at flipping_, and when the flip ends the re-check sees index 0 and flips back to the
    // all-calls list.
    transitionFromViewController(from, target, kFlipSeconds, [this, target] {
        current_ = target;
        flipping_ = false;
        showSelectedList();
    });
}

}  // namespace records
