#include "app/Gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <QFile>
#include <QTextBrowser>

#include "account/AboutViewController.h"
#include "account/CommonViewController.h"
#include "account/MyRecordCell.h"
#include "account/MyRecordingViewController.h"
#include "account/RegisterViewController.h"
#include "account/SetPasswordViewController.h"
#include "account/UserProtocolViewController.h"
#include "account/VerifyViewController.h"
#include "app/BaseTabBarController.h"
#include "calls/callscreens/CallInViewController.h"
#include "calls/callscreens/CallOutViewController.h"
#include "calls/dialpad/CallViewController.h"
#include "calls/dialpad/NumberToContacts.h"
#include "calls/recording/RecordingEntry.h"
#include "common/Palette.h"
#include "login/LoginOrRegisterViewController.h"
#include "login/LoginViewController.h"
#include "platform/AudioPlayer.h"
#include "platform/ContactStore.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Messaging.h"
#include "platform/NotificationCenter.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "push/PushMessageHandler.h"
#include "push/ReminderRecord.h"
#include "records/CallDetailsViewController.h"
#include "records/CallRecordsViewController.h"
#include "screens/BaseNavigationController.h"
#include "screens/LaunchViewController.h"
#include "sip/CallEngine.h"
#include "sip/CallState.h"
#include "store/Database.h"
#include "ui/AlertView.h"
#include "ui/MessageComposeViewController.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Toast.h"
#include "ui/Window.h"

namespace gallery {
namespace {

struct Shot {
    std::string name;
    std::function<ui::ViewController*()> make;
    std::function<void(ui::ViewController*)> prepare;  // brings the screen into the state shown
};

// Notes when the application last handled an event of any kind: paints, timers, animation steps, queued work.
class EventWatch : public QObject {
public:
    EventWatch() {
        sinceLast_.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    qint64 quietFor() const { return sinceLast_.elapsed(); }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        sinceLast_.restart();
        return false;
    }

private:
    QElapsedTimer sinceLast_;
};

// A screen is still once nothing has happened for this long: drawn, its animations over, its queued work done.
constexpr int kQuietMs = 40;

// Runs the main loop until `done` holds, at most `atMostMs`.
void waitUntil(const std::function<bool()>& done, int atMostMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < atMostMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the main loop until the screen is drawn and still, at most `atMostMs`.
void settle(int atMostMs = 1000) {
    static const EventWatch* watch = new EventWatch;
    QApplication::processEvents(QEventLoop::AllEvents);
    waitUntil([] { return watch->quietFor() >= kQuietMs; }, atMostMs);
}

ui::ViewController* tabs() {
    return new app::BaseTabBarController;
}

// A forwarded-call notice as the push client would deliver it.
void showNotice(ui::ViewController*) {
    const nlohmann::json message = {
        {"event", "transfer"}, {"accesstime", "20261214153648"}, {"ani", "13912345678"}, {"dnis", "13800138000"}};
    push::PushMessageHandler({}).didReceiveMessage({{"content", message.dump()}});
}

// The alert of an "offline" message from another device.
void showOfflineAlert(ui::ViewController*) {
    const nlohmann::json message = {{"event", "offline"}, {"imsi", "another device"}};
    push::PushMessageHandler(
        {{}, [](const std::string& text, const std::string& button) { ui::AlertView::show("", text, {button}); }})
        .didReceiveMessage({{"content", message.dump()}});
}

void selectTab(ui::ViewController* vc, int index) {
    static_cast<ui::TabBarController*>(vc)->setSelectedIndex(index);
}

// The call screens as a call would leave them: the carrier of a mobile number, and no real call behind them.
class GalleryCallEngine : public sip::NoCallEngine {
public:
    std::string callOperator() const override { return "中国移动"; }
};

// Presents a call screen over the tabs and reports the given call states to it.
std::function<void(ui::ViewController*)> callScreen(std::function<ui::ViewController*()> make,
                                                    std::vector<sip::CallState> states) {
    return [make, states](ui::ViewController* root) {
        sip::setCallEngine(std::make_shared<GalleryCallEngine>());
        root->presentViewController(make(), false);
        for (sip::CallState state : states)
            platform::NotificationCenter::defaultCenter().post(sip::kCallStateChange, sip::callStateText(state));
    };
}

calls::CallInViewController* incomingCall() {
    auto* screen = new calls::CallInViewController({}, {}, 1);
    screen->setPhoneNum("13800138000");
    return screen;
}

ui::ViewController* outgoingCall() {
    auto* screen = new calls::CallOutViewController;
    screen->setName("张三");
    screen->setPhoneNum("13800138000");
    return screen;
}

ui::ViewController* firstRun() {
    return new screens::BaseNavigationController(new login::LoginOrRegisterViewController);
}

ui::ViewController* loginStack() {
    return new screens::BaseNavigationController(new login::LoginViewController);
}

template <typename Screen>
Screen* rootOf(ui::ViewController* vc) {
    return static_cast<Screen*>(static_cast<ui::NavigationController*>(vc)->viewControllers().front());
}

void guidePage(ui::ViewController* vc, int page) {
    auto* screen = rootOf<login::LoginOrRegisterViewController>(vc);
    screen->scrollView()->setContentOffset(ui::Point{page * screen->scrollView()->frame().width, 0});
    screen->scrollViewDidEndDecelerating();
}

// Types into the form as a user would, so the enabling rule runs.
void fill(const login::LoginForm* form, const std::string& number, const std::string& password) {
    form->userField()->setText(number);
    form->passwordField()->setText(password);
    form->userField()->onEditingChanged(form->userField());
}

const login::LoginForm* firstRunForm(ui::ViewController* vc) {
    auto* screen = rootOf<login::LoginOrRegisterViewController>(vc);
    // The form as it stands after its fade-in.
    ui::setAnimationsEnabled(false);
    screen->removeObject();
    ui::setAnimationsEnabled(true);
    return screen->form();
}

calls::CallViewController* dialPad(ui::ViewController* root) {
    auto* tabs = static_cast<ui::TabBarController*>(root);
    auto* nav = static_cast<ui::NavigationController*>(tabs->viewControllers().front());
    return static_cast<calls::CallViewController*>(nav->topViewController());
}

void seedData();

// The login stack with `screen` pushed over the login screen.
template <typename Screen>
ui::ViewController* pushedOnLogin(Screen* screen) {
    auto* nav = new screens::BaseNavigationController(new login::LoginViewController);
    nav->pushViewController(screen, false);
    return nav;
}

template <typename Screen>
Screen* topOf(ui::ViewController* vc) {
    return static_cast<Screen*>(static_cast<ui::NavigationController*>(vc)->topViewController());
}

account::RegisterViewController* registerScreen(const char* title) {
    auto* screen = new account::RegisterViewController;
    screen->setTitleStr(title);
    return screen;
}

// The verification screen after `ticks` ticks of its countdown.
std::function<ui::ViewController*()> verifyScreen(int ticks) {
    return [ticks] {
        auto* screen = new account::VerifyViewController;
        screen->setIdentifier("注册");
        ui::ViewController* nav = pushedOnLogin(screen);
        screen->view();
        for (int i = 0; i < ticks; ++i) screen->handleTimer();
        return nav;
    };
}

// A web page as the web site serves it: the local stack's copy in dev/web when the site does not answer.
void showPage(ui::WebView* view, const char* file) {
    waitUntil([&] { return !view || !view->isLoading(); }, 1500);
    settle();
    if (!view || !view->plainText().empty()) return;
    QFile page(QString(KELANG_DEV_WEB_DIR) + "/" + file);
    if (page.open(QIODevice::ReadOnly)) view->browser()->setHtml(QString::fromUtf8(page.readAll()));
}

// Recording entries as the outgoing-call screen writes them, newest first, and a player that plays silently.
ui::ViewController* recordings() {
    auto* screen = new account::MyRecordingViewController;
    screen->setTitle("我的录音");
    return new screens::BaseNavigationController(screen);
}

class SilentStream : public platform::AudioPlayer::Stream {
public:
    bool start() override { return true; }
    void setVolume(float) override {}
};

ui::ViewController* seededRecordings() {
    const struct {
        const char* name;
        std::vector<std::string> texts;
    } entries[] = {
        {"05-12 10:30 (2)", {"13812345678", "呼出", "0分42秒"}},
        {"05-12 10:30", {"13800138000", "呼出", "1分5秒"}},
        {"05-11 18:02", {"13900001111", "呼出", "12分3秒"}},
        {"04-30 09:15", {"01088889999", "呼出", "3分27秒"}},
    };
    auto age = std::filesystem::file_time_type::clock::now();
    for (const auto& e : entries) {
        const auto path = platform::folders::documents() / (std::string(e.name) + ".aiff");
        calls::writeRecordingEntry(path, e.texts);
        std::error_code ec;
        std::filesystem::last_write_time(path, age -= std::chrono::minutes(1), ec);
    }
    platform::AudioPlayer::setBackend([](const std::filesystem::path&, platform::AudioPlayer::StreamEvents,
                                         std::string*) { return std::make_unique<SilentStream>(); });
    return recordings();
}

void playSecondRecording(ui::ViewController* vc) {
    auto* screen = rootOf<account::MyRecordingViewController>(vc);
    static_cast<account::MyRecordCell*>(screen->tableView()->cellForRowAt(1))->button()->sendTouchUpInside();
}

// Types a number on the dial pad and waits for its matches (in the gallery's phone book, whatever account the
// login shots stored).
void typeOnPad(ui::ViewController* root, const std::string& keys) {
    seedData();
    calls::CallViewController* pad = dialPad(root);
    for (char c : keys) pad->dialNumber(pad->keyButton(c == '0' ? 10 : c - '1'));
    settle();
}

// A phone book and a few handset contacts for the screens that show them, in the gallery's own home.
void seedData() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "gallery");
    defaults.setBool("book", true);
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
        const char* entries[][2] = {{"张三", "13800138000"},
                                    {"李四", "13812345678"},
                                    {"王五", "13855556666"},
                                    {"赵六", "13866667777"},
                                    {"前台", "13900001111"}};
        for (const auto& e : entries) db.executeUpdate(store::kInsertBook, {e[0], e[1]});
    });
    auto& contacts = platform::ContactStore::shared();
    contacts.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
    if (contacts.enumerateContacts().value_or(std::vector<platform::Contact>{}).empty()) {
        platform::Contact a{{}, "明", "陈", {{platform::kLabelPhoneNumberMobile, "13700001234"}}, {}, {}};
        platform::Contact b{{}, "芳", "林", {{platform::kLabelHome, "01088889999"}}, {}, {}};
        contacts.addContact(a);
        contacts.addContact(b);
    }
}

// A few calls and a reminder in the records, the same for every records shot.
void seedRecords() {
    seedData();
    store::inDatabase([](store::Database& db) {
        db.executeUpdate("drop table if exists t_records");
        db.executeUpdate(store::kCreateRecords);
        const char* calls[][6] = {{"张三", "13800138000", "09:12", "1", "00:03:25", "中国移动"},
                                  {"未知", "13912345678", "10:40", "0", "00:00:00", ""},
                                  {"李四", "13812345678", "11:05", "1", "00:00:48", "中国移动"},
                                  {"张三", "13800138000", "14:22", "0", "00:00:00", "中国移动"},
                                  {"王五", "13855556666", "15:30", "", "", "中国移动"}};
        for (const auto& c : calls) {
            const store::SqlValue op = *c[5] ? store::SqlValue(c[5]) : std::nullopt;
            db.executeUpdate(
                "insert into t_records (name,number,startTime,callState,duration,operator,stype) values "
                "(?,?,?,?,?,?,?)",
                {c[0], c[1], c[2], c[3], c[4], op, "call"});
        }
        db.executeUpdate(push::kInsertReminder,
                         {"13700001234", "4008008000", "16:05", "1", "35", "中国联通", "remind", "13800138000"});
        db.executeUpdate(
            "insert into t_records (name,number,startTime,callState,duration,operator,stype) values (?,?,?,?,?,?,?)",
            {"张三", "13800138000", "17:48", "1", "00:12:09", "中国移动", "call"});
    });
}

records::CallRecordsViewController* recordsTab(ui::ViewController* root) {
    auto* tabs = static_cast<ui::TabBarController*>(root);
    tabs->setSelectedIndex(1);
    auto* nav = static_cast<ui::NavigationController*>(tabs->viewControllers().at(1));
    return static_cast<records::CallRecordsViewController*>(nav->viewControllers().front());
}

ui::ViewController* tabsWithRecords() {
    seedRecords();
    return tabs();
}

// The call details of the number with the longest history, pushed from the records tab.
records::CallDetailsViewController* callDetails(ui::ViewController* root) {
    auto* list = recordsTab(root);
    auto* details = new records::CallDetailsViewController;
    details->setName("张三");
    details->setNumber("13800138000");
    details->hidesBottomBarWhenPushed = true;
    list->navigationController()->pushViewController(details, false);
    return details;
}

// Messaging as a desktop with (or without) a handler of sms: links would offer it; nothing is sent.
class GalleryMessaging : public platform::Messaging {
public:
    explicit GalleryMessaging(bool available) : available_(available) {}
    bool canSendText() override { return available_; }
    void send(const platform::TextMessage&, std::function<void(bool)> done) override { done(false); }

private:
    bool available_;
};

void messageFromDetails(ui::ViewController* root, bool available) {
    platform::Messaging::install(std::make_shared<GalleryMessaging>(available));
    callDetails(root)->message();
    settle();
    platform::Messaging::install(nullptr);
}

std::vector<Shot> shots() {
    return {
        {"launch", [] { return new screens::LaunchViewController; }, {}},
        {"first-run-guide-1", firstRun, {}},
        {"first-run-guide-2", firstRun, [](ui::ViewController* vc) { guidePage(vc, 1); }},
        {"first-run-guide-3", firstRun, [](ui::ViewController* vc) { guidePage(vc, 2); }},
        {"first-run-guide-4-enter", firstRun, [](ui::ViewController* vc) { guidePage(vc, 3); }},
        {"first-run-form", firstRun, [](ui::ViewController* vc) { firstRunForm(vc); }},
        {"first-run-form-enabled", firstRun,
         [](ui::ViewController* vc) { fill(firstRunForm(vc), "13800000000", "kelang123"); }},
        {"first-run-form-refused", firstRun,
         [](ui::ViewController* vc) {
             firstRunForm(vc);
             rootOf<login::LoginOrRegisterViewController>(vc)->login();
         }},
        {"login-logo", loginStack, {}},
        {"login-stored-number",
         [] {
             platform::UserDefaults::standard().setString("account", "13800000000");
             return loginStack();
         },
         {}},
        {"login-enabled-password-shown", loginStack,
         [](ui::ViewController* vc) {
             auto* screen = rootOf<login::LoginViewController>(vc);
             fill(screen->form(), "13800000000", "kelang123");
             screen->form()->cipherToggle()->sendTouchUpInside();
         }},
        {"login-avatar",
         [] {
             // A saved avatar (kept for the shots after this one): JPEG data under the PNG name.
             const auto file = platform::folders::documents() / "headImage.png";
             ui::Image::named("头像").pixmap().save(QString::fromStdString(file.string()), "JPEG", 50);
             return loginStack();
         },
         {}},
        {"register", [] { return pushedOnLogin(registerScreen("注册")); }, {}},
        {"register-box-ticked", [] { return pushedOnLogin(registerScreen("注册")); },
         [](ui::ViewController* vc) {
             auto* screen = topOf<account::RegisterViewController>(vc);
             screen->telephonefield()->setText("13800000010");
             screen->checkBox()->sendTouchUpInside();
         }},
        {"recover", [] { return pushedOnLogin(registerScreen("找回密码")); }, {}},
        {"verify-counting", verifyScreen(23), {}},
        {"verify-resend", verifyScreen(61), {}},
        {"set-password", [] { return pushedOnLogin(new account::SetPasswordViewController); },
         [](ui::ViewController* vc) { topOf<account::SetPasswordViewController>(vc)->setField()->setText("kelang"); }},
        {"agreement", [] { return pushedOnLogin(new account::UserProtocolViewController); },
         [](ui::ViewController* vc) {
             showPage(topOf<account::UserProtocolViewController>(vc)->webView(), "App_agreement.html");
         }},
        {"about",
         [] {
             auto* about = new account::AboutViewController;
             about->setTitle("关于我们");
             return new screens::BaseNavigationController(about);
         },
         {}},
        {"about-features",
         [] {
             auto* page = new account::CommonViewController;
             page->setTitle("功能介绍");
             page->setIdentifier("identifier");
             return new screens::BaseNavigationController(page);
         },
         [](ui::ViewController* vc) { showPage(topOf<account::CommonViewController>(vc)->webView(), "iOS.html"); }},
        {"about-notices",
         [] {
             auto* page = new account::CommonViewController;
             page->setTitle("系统通知");
             return new screens::BaseNavigationController(page);
         },
         {}},
        {"tabs-dial", tabs, {}},
        {"tabs-records", tabs, [](ui::ViewController* vc) { selectTab(vc, 1); }},
        {"tabs-contacts", tabs, [](ui::ViewController* vc) { selectTab(vc, 2); }},
        {"tabs-me", tabs, [](ui::ViewController* vc) { selectTab(vc, 3); }},
        {"message", tabs, [](ui::ViewController*) { ui::showMessage("无法连接网络"); }},
        {"notice-card", tabs, showNotice},
        {"offline-alert", tabs, showOfflineAlert},
        {"loading", tabs, [](ui::ViewController*) { ui::LoadingOverlay::show(); }},
        {"dial-empty", tabs, {}},
        {"dial-match", tabs, [](ui::ViewController* vc) { typeOnPad(vc, "138"); }},
        {"dial-list", tabs,
         [](ui::ViewController* vc) {
             typeOnPad(vc, "138");
             dialPad(vc)->anClicked();
         }},
        {"dial-no-match", tabs, [](ui::ViewController* vc) { typeOnPad(vc, "1399"); }},
        {"dial-add-sheet", tabs,
         [](ui::ViewController* vc) {
             typeOnPad(vc, "1391234");
             dialPad(vc)->addNum();
         }},
        {"contact-new", tabs, [](ui::ViewController* vc) { calls::addNumberAsNewContact(dialPad(vc), "1391234"); }},
        {"contact-picker", tabs,
         [](ui::ViewController* vc) { calls::addNumberToExistingContact(dialPad(vc), "1391234"); }},
        {"call-in-waiting", tabs, callScreen(incomingCall, {})},
        {"call-in-connected", tabs,
         callScreen(
             [] {
                 auto* screen = incomingCall();
                 screen->view();
                 screen->AnswerThePhone();
                 return screen;
             },
             {sip::CallState::Confirmed})},
        {"call-out-waiting", tabs, callScreen(outgoingCall, {sip::CallState::Calling, sip::CallState::Early})},
        {"call-out-connected", tabs, callScreen(outgoingCall, {sip::CallState::Early, sip::CallState::Confirmed})},
        {"records-all", tabsWithRecords, [](ui::ViewController* vc) { recordsTab(vc); }},
        {"records-missed", tabsWithRecords,
         [](ui::ViewController* vc) {
             recordsTab(vc)->seg()->tapSegment(1);
             settle();  // the flip's end
         }},
        {"records-editing", tabsWithRecords, [](ui::ViewController* vc) { recordsTab(vc)->startEdit(); }},
        {"records-clear-sheet", tabsWithRecords,
         [](ui::ViewController* vc) {
             auto* tab = recordsTab(vc);
             tab->startEdit();
             tab->deleteAllRecords();
         }},
        {"call-details", tabsWithRecords, [](ui::ViewController* vc) { callDetails(vc); }},
        {"sms-composer", tabsWithRecords, [](ui::ViewController* vc) { messageFromDetails(vc, true); }},
        {"sms-unavailable", tabsWithRecords, [](ui::ViewController* vc) { messageFromDetails(vc, false); }},
        {"recordings-empty", recordings, {}},
        {"recordings", seededRecordings, {}},
        {"recordings-playing", seededRecordings, playSecondRecording},
        {"alert", tabs,
         [](ui::ViewController*) {
             ui::AlertView::show("", "您尚未加入任何企业，请联系公司管理员或拨打柯朗客服电话：400-800-8001", {"确定"});
         }},
        {"alert-two-buttons", tabs,
         [](ui::ViewController*) {
             ui::AlertView::show("提示", "您的账号已在别处登录，请注意账号安全", {"取消", "确定"});
         }},
    };
}

}  // namespace

int render(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The screens read and write the user defaults: render them in a home of their own, never the user's.
    std::string home = (std::filesystem::temp_directory_path() / "kelang-gallery-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    ::setenv("KELANG_HOME", home.c_str(), 1);
    platform::Settings::reload();
    platform::UserDefaults::standard().reload();
    seedData();
    int failures = 0;
    for (const Shot& shot : shots()) {
        ui::Window window(ui::Size{375, 667});
        window.resize(window.size().width, window.size().height);
        window.setBackgroundColor(palette::accountBackground);
        window.makeKeyAndVisible();
        // Each shot shows where its screen's animations end, without playing them.
        ui::setAnimationsEnabled(false);
        ui::ViewController* root = shot.make();
        window.setRootViewController(root);
        if (shot.prepare) shot.prepare(root);
        settle();
        const auto path = std::filesystem::path(folder) / (shot.name + ".png");
        if (!window.grab().save(QString::fromStdString(path.string()))) {
            platform::log("无法写入 " + path.string());
            ++failures;
        }
    }
    std::filesystem::remove_all(home, ec);
    return failures == 0 ? 0 : 1;
}

}  // namespace gallery
