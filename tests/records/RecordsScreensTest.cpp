// The call-records tab, the call details and the text-message composer on a window, driven as a user would.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "calls/callscreens/CallOutViewController.h"
#include "calls/callscreens/CallRecord.h"
#include "common/Palette.h"
#include "platform/Messaging.h"
#include "platform/UserDefaults.h"
#include "records/AllCallsViewController.h"
#include "records/CallDetailsViewController.h"
#include "records/CallRecordsViewController.h"
#include "records/DetailsTableViewCell.h"
#include "records/NotCallsViewController.h"
#include "records/RecordsTableViewCell.h"
#include "screens/BaseNavigationController.h"
#include "store/Database.h"
#include "store/Records.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/MessageComposeViewController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
using records::RecordsTableViewCell;
using records::RemindTableViewCell;

namespace {

// Writes a call row straight into t_records with bound parameters: a nullopt state or carrier is
// stored as NULL, the duration is always "00:01:05" and stype is "call".
void insertCall(const std::string& name, const std::string& number, std::optional<std::string> state,
                const std::string& time = "09:00", std::optional<std::string> op = std::string("中国移动")) {
    store::inDatabase([&](store::Database& db) {
        db.executeUpdate(store::kCreateRecords);
        db.executeUpdate(
            "insert into t_records (name,number,startTime,callState,duration,operator,stype) values (?,?,?,?,?,?,?)",
            {name, number, time, state, "00:01:05", op, "call"});
    });
}

// Goes through store::insertRecord with stype "remind"; the last field is the code that a reminder
// row shows after its number.
void insertReminder(const std::string& name, const std::string& number, const std::string& code) {
    store::inDatabase([&](store::Database& db) {
        db.executeUpdate(store::kCreateRecords);
        store::insertRecord(db, {name, number, "16:05", "1", "35", "中国联通", "remind", code});
    });
}

// Names in the order readAllRecords returns them; the delete tests compare this with the order
// they were inserted in.
std::vector<std::string> storedNames() {
    std::vector<std::string> out;
    for (const auto& m : store::readAllRecords()) out.push_back(m.name);
    return out;
}

// A messaging that answers as it is told and notes what it was handed.
struct FakeMessaging : platform::Messaging {
    bool available = true;
    bool accepts = true;
    std::vector<platform::TextMessage> handed;
    bool canSendText() override { return available; }
    void send(const platform::TextMessage& message, std::function<void(bool)> done) override {
        handed.push_back(message);
        done(accepts);
    }
};

struct RecordsScreens : testsupport::ScreenFixture {
    ui::TabBarController* tabs = nullptr;
    screens::BaseNavigationController* nav = nullptr;
    records::CallRecordsViewController* screen = nullptr;
    // Notes every number the screens dial.
    std::shared_ptr<FakeCallEngine> engine = std::make_shared<FakeCallEngine>();
    std::shared_ptr<FakeMessaging> messaging = std::make_shared<FakeMessaging>();

    // Animations are off, so flips end after short clock advances; the account is the test's own
    // name, and removing the file at databasePath() means no rows carry over from other tests.
    void SetUp() override {
        ui::setAnimationsEnabled(false);
        sip::setCallEngine(engine);
        platform::Messaging::install(messaging);
        platform::UserDefaults::standard().setString("account",
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove(store::databasePath());
        ScreenFixture::SetUp();
    }
    void TearDown() override {
        // Closes any alert a test left open by pressing its first button, then removes the fakes.
        for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->pressButton(0);
        platform::Messaging::install(nullptr);
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
    }
    // The tab on screen, with what is stored now.
    void show() {
        screen = new records::CallRecordsViewController;
        nav = new screens::BaseNavigationController(screen);
        tabs = new ui::TabBarController;
        tabs->setViewControllers({nav});
        showRoot(tabs);
    }
    // The list on show: avc for segment 0, nvc for segment 1.
    records::RecordsListViewController* shown() const { return screen->currentViewController(); }
    template <typename Cell = RecordsTableViewCell>
    Cell* cell(int row) const {
        // dynamic_cast gives null when the row's cell is of another kind, such as a reminder row
        // asked for as a plain row.
        return dynamic_cast<Cell*>(shown()->tableView()->cellForRowAt(row));
    }
    // Taps the segment and waits for the flip to end.
    void tapSegment(int index) {
        // Index 1 must end on nvc and any other index on avc; advanceUntil drives the clock until
        // it does.
        screen->seg()->tapSegment(index);
        ASSERT_TRUE(advanceUntil([&] {
            return shown() ==
                   (index == 1 ? static_cast<records::RecordsListViewController*>(screen->nvc()) : screen->avc());
        }));
    }
    // An empty string means the bar has no button on that side.
    std::string rightButton() const {
        auto* b = qobject_cast<ui::Button*>(nav->navigationBar()->rightView());
        return b ? b->currentTitle() : "";
    }
    std::string leftButton() const {
        auto* b = qobject_cast<ui::Button*>(nav->navigationBar()->leftView());
        return b ? b->currentTitle() : "";
    }
    void deleteRow(int row) {
        ui::TableView* table = shown()->tableView();
        table->swipeToDelete(row);
        // The swipe must show a delete button titled "删除" before it is pressed.
        ASSERT_NE(table->cellForRowAt(row)->deleteConfirmationButton(), nullptr);
        EXPECT_EQ(table->cellForRowAt(row)->deleteConfirmationButton()->currentTitle(), "删除");
        table->cellForRowAt(row)->deleteConfirmationButton()->sendTouchUpInside();
    }
    records::CallDetailsViewController* openDetails(int row) {
        // The detail accessory is found by its object name and clicked like a mouse, then the
        // helper waits until the stack is two deep; it gives null if the top screen is not the
        // call details.
        auto* detail = shown()->tableView()->cellForRowAt(row)->findChild<QWidget*>("detailButton");
        EXPECT_NE(detail, nullptr);
        if (!detail) return nullptr;
        QTest::mouseClick(detail, Qt::LeftButton, {}, detail->rect().center());
        advanceUntil([&] { return nav->viewControllers().size() == 2; });
        return qobject_cast<records::CallDetailsViewController*>(nav->topViewController());
    }
};

}  // namespace

TEST_F(RecordsScreens, EachListShowsItsRowsInTheirStateColours) {
    insertCall("接通", "1001", "1");
    insertCall("未接", "1002", "0");
    insertCall("无状态", "1003", std::nullopt);
    insertReminder("提醒", "4008008000", "13800138000");
    insertCall("非数字", "1004", "abc");
    show();

    // The tab opens on segment 0.
    ASSERT_EQ(shown(), screen->avc());
    EXPECT_EQ(screen->seg()->titleForSegment(0), "全部通话");
    ASSERT_EQ(shown()->tableView()->rowCount(), 5);
    // Rows keep the order they were inserted in: row 0 has state "1", rows 1, 2 and 4 have "0",
    // NULL and "abc", and row 3 is the reminder.
    EXPECT_EQ(cell(0)->nameLable()->textColor(), palette::gray);
    EXPECT_EQ(cell(0)->numberLabel()->textColor(), palette::gray);
    // Every state but "1" is drawn in the missed-call colour.
    for (int row : {1, 2, 4}) {
        EXPECT_EQ(cell(row)->nameLable()->textColor(), palette::missedCall) << row;
        EXPECT_EQ(cell(row)->numberLabel()->textColor(), palette::missedCall) << row;
    }
    auto* remind = cell<RemindTableViewCell>(3);
    ASSERT_NE(remind, nullptr);
    EXPECT_EQ(remind->numberLabel()->text(), "4008008000转接至目的码:");
    EXPECT_EQ(remind->code()->text(), "13800138000");
    // The code starts exactly where the number label ends.
    EXPECT_EQ(remind->code()->frame().x, remind->numberLabel()->frame().maxX());
    EXPECT_EQ(remind->nameLable()->textColor(), palette::gray);
    EXPECT_EQ(shown()->tableView()->rectForRow(1).height, 54);
    EXPECT_EQ(shown()->tableView()->cellForRowAt(0)->accessoryType(), ui::AccessoryType::DetailButton);

    tapSegment(1);
    // NULL and "abc" are drawn as missed but are not listed as missed calls.
    ASSERT_EQ(shown()->tableView()->rowCount(), 1) << "only the \"0\" call is missed";
    EXPECT_EQ(cell(0)->nameLable()->text(), "未接");
    EXPECT_EQ(cell(0)->nameLable()->textColor(), palette::missedCall);
    // Reminders don't appear in the missed list.
    EXPECT_EQ(cell<RemindTableViewCell>(0), nullptr);
}

TEST_F(RecordsScreens, HugeNamesAreCutAndSqlInANameIsText) {
    const std::string huge(3000, 'W');
    // The name is bound as a parameter, so it is stored as plain text and the table survives.
    const std::string sql = "'); drop table t_records; --";
    insertCall(huge, std::string(500, '9'), "0");
    insertCall(sql, "1002", "1");
    show();
    ASSERT_EQ(shown()->tableView()->rowCount(), 2);
    const double contentWidth = cell(0)->contentView()->frame().width;
    // The huge name is cut before the time label, and the number stays inside the content width.
    EXPECT_LT(cell(0)->nameLable()->frame().maxX(), cell(0)->endTimeLabel()->frame().x);
    EXPECT_LE(cell(0)->numberLabel()->frame().maxX(), contentWidth);
    EXPECT_EQ(shown()->tableView()->rectForRow(0).height, 54);
    EXPECT_EQ(cell(1)->nameLable()->text(), sql);
    EXPECT_EQ(storedNames().size(), 2u);
}

TEST_F(RecordsScreens, ADeleteInEitherListRemovesExactlyThatRowForGood) {
    insertCall("a", "1", "0");
    insertCall("b", "2", "0");
    insertCall("c", "3", "1");
    insertCall("d", "4", "0");
    show();
    testsupport::LogCapture log;
    // Row 1 is "b"; only that row leaves both the store and the table.
    deleteRow(1);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(shown()->tableView()->rowCount(), 3);
    EXPECT_TRUE(log.contains("删除成功"));

    tapSegment(1);
    ASSERT_EQ(shown()->tableView()->rowCount(), 2);
    // The missed list holds "a" and "d" here, so row 1 is "d".
    deleteRow(1);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"a", "c"}));
    tapSegment(0);
    // Switching away and back reloads the list from the store.
    tapSegment(1);
    EXPECT_EQ(shown()->tableView()->rowCount(), 1) << "the deleted missed call does not come back";
}

TEST_F(RecordsScreens, AFailedDeleteKeepsTheRow) {
    insertCall("a", "1", "0");
    insertCall("b", "2", "0");
    store::inDatabase([](store::Database& db) {
        // The trigger aborts every delete, so the database refuses it; each list must keep its
        // row.
        db.executeUpdate("create trigger keep before delete on t_records begin select raise(abort, 'kept'); end");
    });
    show();
    for (int index : {0, 1}) {
        tapSegment(index);
        deleteRow(0);
        EXPECT_EQ(shown()->tableView()->rowCount(), 2) << index;
        EXPECT_EQ(cell(0)->nameLable()->text(), "a");
    }
    EXPECT_EQ(storedNames().size(), 2u);
}

TEST_F(RecordsScreens, EditModeCancelAndClear) {
    insertCall("a", "1", "0");
    insertCall("b", "2", "1");
    show();
    EXPECT_EQ(rightButton(), "编辑");
    EXPECT_EQ(leftButton(), "");
    // startEdit puts both lists into editing and swaps the bar's buttons.
    screen->startEdit();
    EXPECT_TRUE(screen->avc()->edit);
    EXPECT_EQ(rightButton(), "完成");
    EXPECT_EQ(leftButton(), "清除");
    EXPECT_TRUE(screen->avc()->tableView()->isEditing());
    EXPECT_TRUE(screen->nvc()->tableView()->isEditing());
    EXPECT_NE(shown()->tableView()->cellForRowAt(0)->editingControl(), nullptr);

    // The left button opens the clear sheet; cancelling it keeps edit mode and every row.
    qobject_cast<ui::Button*>(nav->navigationBar()->leftView())->sendTouchUpInside();
    ASSERT_NE(screen->sheetView(), nullptr);
    EXPECT_NE(screen->sheetView()->buttonFor("清除所有最近通话"), nullptr);
    ASSERT_TRUE(screen->sheetView()->choose("取消"));
    settle();
    EXPECT_TRUE(screen->avc()->edit);
    EXPECT_EQ(rightButton(), "完成");
    EXPECT_EQ(storedNames().size(), 2u);
    EXPECT_EQ(shown()->tableView()->rowCount(), 2);

    testsupport::LogCapture log;
    // deleteAllRecords opens the same sheet; choosing to clear empties both lists and leaves edit
    // mode.
    screen->deleteAllRecords();
    ASSERT_TRUE(screen->sheetView()->choose("清除所有最近通话"));
    ASSERT_TRUE(advanceUntil([&] { return shown()->tableView()->rowCount() == 0; }));
    EXPECT_TRUE(log.contains("清除所有"));
    EXPECT_FALSE(screen->avc()->edit);
    EXPECT_EQ(rightButton(), "编辑");
    EXPECT_EQ(leftButton(), "");
    tapSegment(1);
    EXPECT_EQ(shown()->tableView()->rowCount(), 0);
    tapSegment(0);

    // The next call writes the table again and shows when the list next appears.
    ASSERT_TRUE(calls::insertCallRecord(calls::CallRecord{"新", "5", "10:00", "0", "00:00:00", std::nullopt}));
    tapSegment(1);
    EXPECT_EQ(shown()->tableView()->rowCount(), 1);
}

// Editing shifts the rows' contents and a delete in edit mode lays the table out again: through it all each row's time
// stays whole at the right edge of its row.
TEST_F(RecordsScreens, TimesStayWholeThroughEditingAndDeleting) {
    for (const char* name : {"a", "b", "c"}) insertCall(name, "1", "1");
    show();
    const auto timesWhole = [&](const char* when) {
        for (int row = 0; row < shown()->tableView()->rowCount(); ++row) {
            ui::Label* time = cell(row)->endTimeLabel();
            const double content = time->parentWidget()->width();
            // The time is at least as wide as its fitted width rounded up, so no character is cut,
            // and it ends at its parent's right edge.
            EXPECT_GE(time->frame().width, std::ceil(time->sizeThatFits({}).width)) << when << " row " << row;
            EXPECT_EQ(time->frame().maxX(), content) << when << " row " << row;
        }
    };
    timesWhole("before editing");
    screen->startEdit();
    timesWhole("editing");
    ui::TableViewCell* first = shown()->tableView()->cellForRowAt(0);
    // In edit mode each cell has this hook; calling it does what a tap on the editing control does
    // and brings up the delete confirmation.
    ASSERT_TRUE(first->onEditingControlTapped);
    first->onEditingControlTapped();
    ASSERT_NE(first->deleteConfirmationButton(), nullptr);
    first->deleteConfirmationButton()->sendTouchUpInside();
    settle();
    ASSERT_EQ(shown()->tableView()->rowCount(), 2);
    timesWhole("after the delete");
    // The right button, "完成" in edit mode, ends editing.
    qobject_cast<ui::Button*>(nav->navigationBar()->rightView())->sendTouchUpInside();
    settle();
    ASSERT_FALSE(shown()->tableView()->isEditing());
    timesWhole("after editing");
}

TEST_F(RecordsScreens, ASegmentChangeLeavesEditModeAndQuickChangesEndAgreeing) {
    insertCall("a", "1", "0");
    show();
    screen->startEdit();
    tapSegment(1);
    // Changing segments leaves edit mode and restores "编辑" with no left button.
    EXPECT_FALSE(screen->avc()->edit);
    EXPECT_EQ(rightButton(), "编辑");
    EXPECT_EQ(leftButton(), "");
    EXPECT_FALSE(shown()->tableView()->isEditing());

    // Two changes before the first flip ended, with and without animation.
    for (bool animated : {false, true}) {
        ui::setAnimationsEnabled(animated);
        screen->seg()->tapSegment(0);
        // With animations on, the first flip is 100 ms along when the next two taps come.
        if (animated) advance(100ms);
        screen->seg()->tapSegment(1);
        screen->seg()->tapSegment(0);
        ASSERT_TRUE(advanceUntil([&] { return shown() == screen->avc(); }, 5s));
        // Extra time lets any pending flip finish, so a late one can't swap the list back after
        // the check.
        advance(animated ? 1600ms : 20ms);
        EXPECT_EQ(shown(), screen->avc()) << animated;
        EXPECT_EQ(screen->seg()->selectedSegmentIndex(), 0);
        EXPECT_TRUE(screen->avc()->view()->isVisible());
        EXPECT_FALSE(screen->nvc()->view()->isVisible());
        screen->seg()->tapSegment(1);
        ASSERT_TRUE(advanceUntil([&] { return shown() == screen->nvc(); }, 5s));
        EXPECT_TRUE(screen->nvc()->view()->isVisible());
    }
}

TEST_F(RecordsScreens, CallDetailsShowTheNumbersHistoryAndCarrier) {
    // Number 138 gets 14 records: this one, the 12 from the loop and the newest; 139 gets one.
    insertCall("张三", "138", "1", "08:00", std::string("中国移动"));
    insertCall("李四", "139", "1", "08:30", std::string("中国电信"));
    for (int i = 0; i < 12; ++i)
        insertCall("张三", "138", i % 2 ? "1" : "0", "1" + std::to_string(i) + ":00", std::string("中国联通"));
    insertCall("张三", "138", "1", "23:59", std::nullopt);  // the newest is incoming: no carrier
    show();
    // The list screen's bar draws its hairline; the details screen turns it off.
    EXPECT_TRUE(nav->navigationBar()->drawsHairline());
    auto* details = openDetails(0);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(details->nameLable()->text(), "张三");
    EXPECT_EQ(details->numberLable()->text(), "138");
    // Empty because 138's newest record has no carrier.
    EXPECT_EQ(details->BelongingTo()->text(), "");
    // One row for each of 138's 14 records.
    ASSERT_EQ(details->tableView()->rowCount(), 14);

    ui::NavigationBar* bar = nav->navigationBar();
    // The details bar is transparent: a background image is set, but it is null.
    EXPECT_TRUE(bar->backgroundImage() && bar->backgroundImage()->isNull()) << "transparent";
    EXPECT_FALSE(bar->drawsHairline());
    EXPECT_EQ(bar->tintColor(), palette::gray);
    EXPECT_EQ(bar->titleColor(), palette::gray);
    EXPECT_EQ(bar->titleLabel()->text(), "通话详情");

    // Every row in its state's words and colour, also after scrolling.
    auto check = [&](int row) {
        auto* c = dynamic_cast<records::DetailsTableViewCell*>(details->tableView()->cellForRowAt(row));
        ASSERT_NE(c, nullptr) << row;
        // Connected or missed is decided by store::isConnected on that row's own record.
        const bool connected = store::isConnected(details->dataArr()[static_cast<size_t>(row)].state);
        EXPECT_EQ(c->callState()->text(), connected ? "呼出电话" : "未接电话") << row;
        EXPECT_EQ(c->callState()->textColor(), connected ? palette::white : palette::missedCall) << row;
        EXPECT_EQ(c->duration()->text(), connected ? "00:01:05" : "") << row;
    };
    for (int row = 0; row < 3; ++row) check(row);
    // Scrolls far past the end, so the last rows are laid out with cells and can be checked.
    details->tableView()->setContentOffset(1e9);
    for (int row = 11; row < 14; ++row) check(row);

    // Back: the themed bar again.
    nav->popViewController(false);
    settle();
    EXPECT_FALSE(tabs->isTabBarHidden());
    ASSERT_TRUE(bar->backgroundImage());
    EXPECT_FALSE(bar->backgroundImage()->isNull());
    // Samples one pixel of the themed background; the expected components and alpha are the
    // theme's colour.
    const QColor painted = bar->backgroundImage()->pixmap().toImage().pixelColor(10, 10);
    EXPECT_NEAR(painted.red(), 13, 1);
    EXPECT_NEAR(painted.green(), 49, 1);
    EXPECT_NEAR(painted.blue(), 95, 1);
    EXPECT_EQ(painted.alpha(), 217);
    EXPECT_EQ(bar->tintColor(), palette::white);
    EXPECT_TRUE(bar->isBlackStyle());

    // The number with a carrier: the newest record's.
    auto* other = openDetails(1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->BelongingTo()->text(), "中国电信");
}

TEST_F(RecordsScreens, CallButtonPresentsTheCallScreenAndCalls) {
    // A number with a comma and "#" is dialled exactly as stored.
    insertCall("张三", "138,#1", "1");
    show();
    auto* details = openDetails(0);
    ASSERT_NE(details, nullptr);
    details->view()->findChild<ui::Button*>("callButton")->sendTouchUpInside();
    // Dialling happens after the call screen comes up, so the test waits for it.
    ASSERT_TRUE(advanceUntil([&] { return !engine->dialled.empty(); }));
    EXPECT_EQ(engine->dialled, (std::vector<std::string>{"138,#1"})) << "numbers go to calls unchecked";
    EXPECT_NE(qobject_cast<calls::CallOutViewController*>(details->presentedViewController()), nullptr);
}

TEST_F(RecordsScreens, TheComposersThreeResultsAndNoHandler) {
    // A number with URL-like characters goes into the recipients unchanged.
    insertCall("张三", "138?body=x&y", "1");
    show();
    auto* details = openDetails(0);
    ASSERT_NE(details, nullptr);
    // Taps the message button and waits for the composer to be presented; it gives null if none
    // comes.
    auto composer = [&] {
        details->view()->findChild<ui::Button*>("messageButton")->sendTouchUpInside();
        advanceUntil(
            [&] { return qobject_cast<ui::MessageComposeViewController*>(details->presentedViewController()); });
        return qobject_cast<ui::MessageComposeViewController*>(details->presentedViewController());
    };
    auto alertTexts = [] {
        std::vector<std::string> out;
        for (ui::AlertView* a : ui::AlertView::visibleAlerts()) out.push_back(a->title() + "/" + a->message());
        return out;
    };
    auto closeAlerts = [&] {
        for (ui::AlertView* a : ui::AlertView::visibleAlerts()) a->pressButton(0);
        settle();
    };

    auto* c = composer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->topViewController()->title(), "测试短信");
    EXPECT_EQ(c->recipients(), (std::vector<std::string>{"138?body=x&y"}));
    EXPECT_EQ(c->body(), "");
    {
        testsupport::LogCapture log;
        // Cancelling dismisses the composer and logs it, with no alert.
        c->cancel();
        settle();
        EXPECT_EQ(details->presentedViewController(), nullptr);
        EXPECT_TRUE(log.contains("取消发送"));
        EXPECT_TRUE(alertTexts().empty());
    }

    c = composer();
    // A body with a line break, "&" and "#" reaches the messaging unchanged.
    c->setBody("你好\n& #");
    // The fake answers at once with accepts, so sending dismisses the composer and shows the
    // success alert with a single button.
    c->send();
    ASSERT_TRUE(advanceUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示信息/发送成功"}));
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->buttonTitles(), (std::vector<std::string>{"确定"}));
    ASSERT_EQ(messaging->handed.size(), 1u);
    EXPECT_EQ(messaging->handed[0].body, "你好\n& #");
    EXPECT_EQ(details->presentedViewController(), nullptr);
    closeAlerts();

    // With accepts false the same path shows the failure alert instead.
    messaging->accepts = false;
    composer()->send();
    ASSERT_TRUE(advanceUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示信息/发送失败"}));
    closeAlerts();

    // With no text sending available, message() shows an alert and presents no composer.
    messaging->available = false;
    details->message();
    ASSERT_TRUE(advanceUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示信息/设备没有短信功能"}));
    settle();
    EXPECT_EQ(details->presentedViewController(), nullptr);
}
