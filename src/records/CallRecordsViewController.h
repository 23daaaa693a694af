#pragma once
// The call-records tab: a segmented control in the bar switches between the lists "全部通话" and "未接来电" with a
// flip; "编辑" puts both lists into editing mode and offers "清除", which after a confirming sheet drops every
// record. The bar is painted in the theme each time the tab appears (the call details make it transparent).

#include <QPointer>

#include "screens/BaseMainViewController.h"
#include "ui/ActionSheet.h"
#include "ui/SegmentedControl.h"

namespace records {

class AllCallsViewController;
class NotCallsViewController;
class RecordsListViewController;

class CallRecordsViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    CallRecordsViewController();

    ui::SegmentedControl* seg() { return (view(), seg_); }
    AllCallsViewController* avc() { return (view(), avc_); }
    NotCallsViewController* nvc() { return (view(), nvc_); }
    RecordsListViewController* currentViewController() const { return current_; }
    ui::ActionSheet* sheetView() const { return sheetView_; }

    // The actions of the segmented control, the right bar button ("编辑"/"完成") and the left one ("清除").
    void segmentAct();
    void startEdit();
    void deleteAllRecords();
    // The clear sheet's answer: 0 clears, anything else keeps everything.
    void actionSheetClickedButtonAtIndex(int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void paintBar();
    void setEditing(bool editing);
    void showBarButtons(bool editing);
    // Flips to the list the segment selects when it is not the one shown; again after a flip if the segment
    // changed meanwhile.
    void showSelectedList();

    ui::SegmentedControl* seg_ = nullptr;
    AllCallsViewController* avc_ = nullptr;
    NotCallsViewController* nvc_ = nullptr;
    RecordsListViewController* current_ = nullptr;
    QPointer<ui::ActionSheet> sheetView_;
    bool flipping_ = false;
};

}  // namespace records
