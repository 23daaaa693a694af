// The "我" tab and the personal data, driven offscreen: the user's picture on both and after a new one is picked,
// the rows and what they open, the facts and their titles, and the logout with what it clears and keeps.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "account/MineViewController.h"
#include "account/PersonalViewController.h"
#include "login/LoginViewController.h"
#include "net/UserData.h"
#include "platform/Folders.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "screens/AvatarFile.h"
#include "screens/BaseNavigationController.h"
#include "store/Database.h"
#include "store/Records.h"
#include "store/SessionEnd.h"
#include "support/FileSizeLimit.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Identity is judged by the pixmap's cache key against that of the named default image, not by
// comparing pixels.
bool isDefaultAvatar(ui::ImageView* view) {
    return view && !view->image().isNull() &&
           view->image().pixmap().cacheKey() == ui::Image::named("wo_avator@2x").pixmap().cacheKey();
}

// Only the centre pixel is sampled, with loose thresholds (red above 200, green and blue below 60)
// so JPEG loss still passes. The default picture is ruled out first.
bool isRed(ui::ImageView* view) {
    if (!view || view->image().isNull() || isDefaultAvatar(view)) return false;
    const QImage pixels = view->image().pixmap().toImage();
    const QRgb c = pixels.pixel(pixels.width() / 2, pixels.height() / 2);
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Writes a 300×200 solid red JPEG to the temp folder, overwriting any earlier one, and returns its
// path for the stubbed chooser.
std::string redPicture() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    const auto path = fs::temp_directory_path() / "red.jpg";
    image.save(QString::fromStdString(path.string()), "JPEG");
    return path.string();
}

bool messageShown(const std::string& text) {
    const auto shown = ui::visibleMessages();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

// True when sqlite_master lists an object of that name.
bool hasTable(const char* name) {
    bool found = false;
    store::inDatabase([&](store::Database& db) {
        found = !db.executeQuery(std::string("select name from sqlite_master where name = '") + name + "'").empty();
    });
    return found;
}

// Tab shell with a placeholder first tab and the "我" screen inside a navigation stack as the
// second, which SetUp selects.
struct MeTab : testsupport::ScreenFixture {
    ui::TabBarController* tabs = new ui::TabBarController;
    account::MineViewController* me = new account::MineViewController;
    std::shared_ptr<FakeCallEngine> engine = std::make_shared<FakeCallEngine>();
    std::string pictureFile;

    // The fakes are installed and the defaults and UserData are written before the tabs are shown,
    // so the screens find them when they load.
    void SetUp() override {
        ui::setAnimationsEnabled(false);
        sip::setCallEngine(engine);
        // The stubbed chooser answers at once with `pictureFile`, whatever title or filter it is
        // given, so pick() selects whichever file the test set last.
        ui::ImagePickerController::setFileChooser(
            [this](QWidget*, const std::string&, const std::string&, auto answer) { answer(pictureFile); });
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("account", "13800000000");
        defaults.setBool("loginState", true);
        defaults.setBool("book", true);
        defaults.setString("userName", "张三");
        defaults.setString("sort", "8001");
        // Extension 1000 and the enterprise name come back as the "柯朗号" and "企业名称" rows, and the
        // extension is checked again after logout.
        UserData::sharedInstance().setModel({{"extension", "1000"}, {"enterprisename", "柯朗科技"}});
        ScreenFixture::SetUp();
        tabs->setViewControllers({new ui::ViewController, new screens::BaseNavigationController(me)});
        showRoot(tabs);
        tabs->setSelectedIndex(1);
        settle();
    }
    void TearDown() override {
        // Lets any session end started by a logout finish before the picture folder is removed.
        store::waitForSessionEnd();
        std::error_code ec;
        // The error_code overload keeps an absent folder from throwing. Removing it makes each
        // test start from the default picture.
        fs::remove_all(account::avatar::path(), ec);
        ui::ImagePickerController::setFileChooser({});
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
    }

    ui::NavigationController* nav() { return me->navigationController(); }
    // Calls the table's selection handler directly, as a tap would.
    void select(ui::TableView* table, ui::IndexPath path) { table->didSelectRowAtIndexPath(*table, path); }

    account::PersonalViewController* openPersonal() {
        select(me->myTableView(), {0, 0});
        // The personal screen is the second controller on the stack.
        testsupport::waitUntil([&] { return nav()->viewControllers().size() == 2; });
        return dynamic_cast<account::PersonalViewController*>(nav()->topViewController());
    }

    // Picks `pictureFile` on the personal-data screen as the user would: the row, the sheet, the file, "选取".
    ui::ImagePickerController* pick(account::PersonalViewController* personal) {
        select(personal->tableView(), {0, 0});
        auto* sheet = dynamic_cast<ui::ActionSheet*>(personal->presentedViewController());
        // Returns null instead of asserting, because gtest's ASSERT_* macros only work in
        // functions returning void; callers assert on the result.
        if (!sheet || !testsupport::waitUntil([&] { return personal->imagePicker() != nullptr; })) return nullptr;
        sheet->choose("从相册中选择");
        // A QPointer, because a successful save removes the picker.
        QPointer<ui::ImagePickerController> picker = personal->imagePicker();
        // The file is read and the picture decoded on a worker thread, slow under the checker on busy cores.
        if (!testsupport::waitUntil([&] { return picker && picker->isEditing(); }, std::chrono::seconds(30)))
            return nullptr;
        // Presses "选取", which starts the save.
        picker->chooseButton()->sendTouchUpInside();
        return picker;
    }
};

}  // namespace

TEST_F(MeTab, BothScreensShowTheDefaultPictureUntilOneIsPickedAndThenThePickedOne) {
    ASSERT_TRUE(testsupport::waitUntil([&] { return isDefaultAvatar(me->headView()); }));
    EXPECT_EQ(me->nameLabel()->text(), "张三");
    auto* personal = openPersonal();
    ASSERT_TRUE(personal);
    ASSERT_TRUE(testsupport::waitUntil([&] { return isDefaultAvatar(personal->headImage()); }));

    // No camera: "拍照" shows nothing.
    select(personal->tableView(), {0, 0});
    auto* sheet = dynamic_cast<ui::ActionSheet*>(personal->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(testsupport::waitUntil([&] { return personal->imagePicker() != nullptr; }));
    // With no camera, choosing "拍照" dismisses the sheet and presents nothing.
    sheet->choose("拍照");
    ASSERT_TRUE(settleWork());
    EXPECT_EQ(personal->presentedViewController(), nullptr);

    pictureFile = redPicture();
    QPointer<ui::ImagePickerController> picker = pick(personal);
    ASSERT_TRUE(picker);
    // A successful save closes the picker, so the QPointer reads null.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !picker; })) << "saved: the picker goes";
    EXPECT_TRUE(testsupport::waitUntil([&] { return isRed(personal->headImage()); }));

    // Going back to the tab, it must read the saved file again and show red.
    nav()->popViewController(false);
    EXPECT_TRUE(testsupport::waitUntil([&] { return isRed(me->headView()); })) << "the tab reads it again";
}

TEST_F(MeTab, AFailedSaveKeepsTheOldPictureSaysSoAndThePickerStays) {
    auto* personal = openPersonal();
    pictureFile = redPicture();
    ASSERT_TRUE(pick(personal));
    ASSERT_TRUE(testsupport::waitUntil([&] { return isRed(personal->headImage()); }));

    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pictureFile = (fs::temp_directory_path() / "blue.png").string();
    blue.save(QString::fromStdString(pictureFile));
    testsupport::LogCapture log;
    QPointer<ui::ImagePickerController> picker;
    {
        // Inside these braces testsupport::FileSizeLimit(64) is in force, so this save is meant to
        // fail; the limit ends before the old file is read back.
        testsupport::FileSizeLimit full(64);
        picker = pick(personal);
        ASSERT_TRUE(picker);
        ASSERT_TRUE(testsupport::waitUntil([&] { return messageShown(account::kAvatarNotSaved); }));
    }
    // The failure is both shown as a message and written to the log.
    EXPECT_TRUE(log.contains(account::kAvatarNotSaved));
    EXPECT_TRUE(picker && picker->isEditing()) << "the picker stays";
    EXPECT_TRUE(isRed(personal->headImage()));
    // The earlier red file still decodes, so the failed save left it intact.
    EXPECT_FALSE(ui::Image::decode(account::avatar::path()).isNull()) << "the old file is whole";
}

TEST_F(MeTab, RowsOpenTheirScreensWithTheirTitlesAndTheTabBarHidden) {
    struct Row {
        ui::IndexPath path;
        const char* title;
    };
    // Each row's index path paired with the title of the screen it opens.
    for (const Row& row :
         {Row{{0, 0}, "个人中心"}, Row{{1, 0}, "我的录音"}, Row{{2, 0}, "设置"}, Row{{2, 1}, "关于我们"}}) {
        select(me->myTableView(), row.path);
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->viewControllers().size() == 2; })) << row.title;
        EXPECT_EQ(nav()->topViewController()->title(), row.title);
        EXPECT_TRUE(tabs->isTabBarHidden()) << row.title;
        // Popping without animation returns to the tab, whose bar must show again.
        nav()->popViewController(false);
        EXPECT_FALSE(tabs->isTabBarHidden());
    }
    // Both the data source and the table on screen have three sections.
    EXPECT_EQ(me->numberOfSectionsInTableView(), 3);
    EXPECT_EQ(me->myTableView()->numberOfSectionsShown(), 3);
}

TEST_F(MeTab, CancellingTheLogoutChangesNothing) {
    // The exit button presents a sheet that offers "确定" and "取消".
    me->exitButton()->sendTouchUpInside();
    auto* sheet = dynamic_cast<ui::ActionSheet*>(me->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->buttonFor("确定") && sheet->buttonFor("取消"));
    sheet->choose("取消");
    ASSERT_TRUE(settleWork());
    // Waits for any session end before checking that nothing changed.
    store::waitForSessionEnd();
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("loginState"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userName"), "张三");
    // Cancelling reaches the call engine with no account call.
    EXPECT_TRUE(engine->accountCalls().empty());
}

TEST_F(MeTab, TheLogoutShowsTheLoginScreenAndClearsTheSessionButKeepsTheAccountRecordsAndPicture) {
    // One contact in the book table and one call in the records table, so the logout's effect on
    // each can be told apart.
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
        db.executeUpdate(store::kInsertBook, {"张三", "13800000000"});
        db.executeUpdate(store::kCreateRecords);
        db.executeUpdate("insert into t_records (name, stype) values ('x', 'call')");
    });
    platform::PushClient::shared().setAlias("13800000000");
    // A recording in the documents folder, which the logout must keep.
    const fs::path recording = platform::folders::documents() / "12-14 15:36.aiff";
    std::ofstream(recording) << "entry";
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    bool saved = false;
    // The save reports through its callback, so the test waits until it answers true.
    account::avatar::save(picture, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return saved; }));

    me->exitButton()->sendTouchUpInside();
    auto* sheet = dynamic_cast<ui::ActionSheet*>(me->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->choose("确定");
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto* stack = dynamic_cast<ui::NavigationController*>(tabs->presentedViewController());
        return stack && dynamic_cast<login::LoginViewController*>(stack->topViewController());
    })) << "over the tab shell";
    // The login stack is presented over the tab shell, and the shell stays the window's root.
    EXPECT_EQ(window.rootViewController(), tabs) << "which stays the root";
    store::waitForSessionEnd();

    auto& defaults = platform::UserDefaults::standard();
    // The defaults are reloaded before reading them.
    defaults.reload();
    EXPECT_FALSE(defaults.boolForKey("loginState"));
    EXPECT_FALSE(defaults.boolForKey("book"));
    EXPECT_TRUE(defaults.objectForKey("userName").is_null());
    // The account number and extension survive; the login state, book flag and name go.
    EXPECT_EQ(defaults.stringForKey("account"), "13800000000");
    EXPECT_EQ(defaults.stringForKey("sort"), "8001");
    EXPECT_EQ(platform::PushClient::shared().alias(), "");
    const auto calls = engine->accountCalls();
    // The call engine hears exactly one account call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "destory");
    // Only the contact table is dropped; the call records, the recording and the picture remain.
    EXPECT_FALSE(hasTable("t_book"));
    EXPECT_TRUE(hasTable("t_records"));
    EXPECT_TRUE(fs::exists(recording));
    EXPECT_FALSE(ui::Image::decode(account::avatar::path()).isNull());
    EXPECT_EQ(UserData::sharedInstance().extension(), "1000");
}

TEST_F(MeTab, PersonalDataShowsTheFactsOrEmptyTextsUnderTitlesSpreadOver80Points) {
    struct Case {
        const char* what;
        nlohmann::json userName, sort;
        std::string shownName, shownSort;
    };
    // A 300-character name, far wider than the cell, to check that the value still sits right of
    // its title.
    const std::string longName(300, 'W');
    // Strings, absent keys (shown as empty), JSON numbers (shown as their digits) and an overlong
    // name.
    const Case cases[] = {
        {"in the directory", "张三", "8001", "张三", "8001"},
        {"not in the directory", nullptr, nullptr, "", ""},
        {"numbers", 12345, 801, "12345", "801"},
        {"very long", longName, "8001", longName, "8001"},
    };
    for (const Case& c : cases) {
        auto& defaults = platform::UserDefaults::standard();
        // Null removes the key; any other value is stored as is, so the numbers stay JSON numbers.
        for (auto [key, value] : {std::pair{"userName", c.userName}, std::pair{"sort", c.sort}}) {
            if (value.is_null())
                defaults.removeObjectForKey(key);
            else
                defaults.setObject(key, value);
        }
        auto* personal = openPersonal();
        ASSERT_TRUE(personal) << c.what;
        auto* table = personal->tableView();
        auto label = [&](ui::IndexPath p, const char* name) {
            return table->cellAtIndexPath(p)->findChild<ui::Label*>(name);
        };
        // Expected title and value for each row; the picture row has no value text.
        const std::vector<std::pair<ui::IndexPath, std::pair<std::string, std::string>>> rows = {
            {{0, 0}, {"头像", ""}},          {{0, 1}, {"绑定号码", "13800000000"}},
            {{0, 2}, {"柯朗号", "1000"}},    {{1, 0}, {"企业名称", "柯朗科技"}},
            {{1, 1}, {"姓名", c.shownName}}, {{1, 2}, {"企业分机", c.shownSort}},
        };
        for (const auto& [path, texts] : rows) {
            ASSERT_TRUE(table->cellAtIndexPath(path)) << c.what;
            ui::Label* title = label(path, "title");
            ui::Label* value = label(path, "value");
            EXPECT_EQ(title->text(), texts.first);
            EXPECT_EQ(value->text(), texts.second) << c.what << " " << texts.first;
            // Each title sits at x 15 and is 80 points wide, and its fitted width within a point
            // of 80 shows the text is spread across the whole column.
            EXPECT_EQ(title->frame().x, 15);
            EXPECT_EQ(title->frame().width, 80);
            EXPECT_NEAR(title->sizeThatFits(ui::Size{}).width, 80, 1) << texts.first << ": spread to the edge";
            EXPECT_GE(value->frame().x, title->frame().maxX()) << c.what << ": the value stays right of its title";
            const bool head = path == ui::IndexPath{0, 0};
            // Only the picture row takes touches.
            EXPECT_EQ(table->cellAtIndexPath(path)->isUserInteractionEnabled(), head);
        }
        // Going back means the next case opens the screen afresh and reads the defaults it has
        // just written.
        nav()->popViewController(false);
    }
}
