#include "app/Gallery.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTextBrowser>

#include "account/AboutViewController.h"
#include "account/CommonViewController.h"
#include "account/MineViewController.h"
#include "account/PersonalViewController.h"
#include "app/BaseTabBarController.h"
#include "calls/callscreens/CallInViewController.h"
#include "calls/callscreens/CallOutViewController.h"
#include "calls/dialpad/CallViewController.h"
#include "calls/recording/RecordingEntry.h"
#include "common/Palette.h"
#include "contacts/AddressBookViewController.h"
#include "contacts/DepartMentViewController.h"
#include "contacts/PeopleViewController.h"
#include "contacts/PersonalView.h"
#include "login/LoginOrRegisterViewController.h"
#include "login/LoginViewController.h"
#include "login/RegisterViewController.h"
#include "login/SetPasswordViewController.h"
#include "login/UserProtocolViewController.h"
#include "login/VerifyViewController.h"
#include "net/UserData.h"
#include "platform/AtomicFile.h"
#include "platform/AudioPlayer.h"
#include "platform/ContactStore.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Messaging.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgramFolders.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "push/PushMessageHandler.h"
#include "recordings/MyRecordCell.h"
#include "recordings/MyRecordingViewController.h"
#include "recordings/RecordingList.h"
#include "records/CallDetailsViewController.h"
#include "records/CallRecordsViewController.h"
#include "screens/AvatarFile.h"
#include "screens/BaseNavigationController.h"
#include "screens/LaunchViewController.h"
#include "screens/NumberToContacts.h"
#include "screens/WebPages.h"
#include "settings/ChangePasswordViewController.h"
#include "settings/MySetViewController.h"
#include "settings/PasswordView.h"
#include "settings/RemindViewController.h"
#include "settings/SettingsRules.h"
#include "sip/CallEngine.h"
#include "sip/CallState.h"
#include "store/Database.h"
#include "store/Records.h"
#include "ui/AlertView.h"
#include "ui/ImagePickerController.h"
#include "ui/MessageComposeViewController.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/SearchBar.h"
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

// Notes when the application last handled an event that may change what a screen shows: queued work, timers,
// input, layout. Painting changes nothing (a shot renders the screen itself), nor does a step of an animation that
// loops for ever (`stillAnimations` stops those at their start).
class EventWatch : public QObject {
public:
    EventWatch() {
        sinceLast_.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    qint64 quietFor() const { return sinceLast_.elapsed(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool drawing = type == QEvent::Paint || type == QEvent::UpdateRequest ||
                             (type == QEvent::Timer && object->inherits("QAnimationDriver"));
        if (!drawing) sinceLast_.restart();
        return false;
    }

private:
    QElapsedTimer sinceLast_;
};

// The animations of the screens now running: the ones that end (a slide, a fade, a scroll) and the ones that loop.
std::pair<std::vector<QAbstractAnimation*>, std::vector<QAbstractAnimation*>> runningAnimations() {
    std::vector<QAbstractAnimation*> ending, looping;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QAbstractAnimation* a : top->findChildren<QAbstractAnimation*>()) {
            if (a->state() != QAbstractAnimation::Running) continue;
            (a->loopCount() < 0 ? looping : ending).push_back(a);
        }
    }
    return {ending, looping};
}

// A screen is still once nothing has happened for this long, no animation that ends is running and no work is
// left on the worker threads (a picture decoded, a file read, a request answered).
constexpr int kQuietMs = 5;

// Every screen rendered within this many seconds.
constexpr int kGoalSeconds = 3;

// Runs the main loop until `done` holds, at most `atMostMs`.
void waitUntil(const std::function<bool()>& done, int atMostMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < atMostMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Nothing left to handle for now: wait a little instead of asking again at once, which would take a core
        // from the workers the screen may be waiting for.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Runs the main loop until the screen is drawn and still, at most `atMostMs`.
void settle(int atMostMs = 1000) {
    static const EventWatch* watch = new EventWatch;
    QElapsedTimer timer;
    timer.start();
    QApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        waitUntil(
            [] {
                return watch->quietFor() >= kQuietMs && dispatch::pending_worker_tasks() == 0 &&
                       runningAnimations().first.empty();
            },
            static_cast<int>(std::max<qint64>(0, atMostMs - timer.elapsed())));
        // A worker's last task may have left work for the main thread just before it ended.
        QApplication::processEvents(QEventLoop::AllEvents);
        if (watch->quietFor() >= kQuietMs || timer.elapsed() >= atMostMs) return;
    }
}

// Animations that loop for ever are shown at their start, the same in every rendering.
void stillAnimations() {
    for (QAbstractAnimation* a : runningAnimations().second) {
        a->pause();
        a->setCurrentTime(0);
    }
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
    // The form as it stands after its fade-in (the shots run without animations).
    screen->removeObject();
    return screen->form();
}

calls::CallViewController* dialPad(ui::ViewController* root) {
    auto* tabs = static_cast<ui::TabBarController*>(root);
    auto* nav = static_cast<ui::NavigationController*>(tabs->viewControllers().front());
    return static_cast<calls::CallViewController*>(nav->topViewController());
}

void seedData();

// A picture as a user might pick it: a face on a sky.
QImage samplePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(120, 180, 230));
    sky.setColorAt(1, QColor(240, 240, 255));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(239, 140, 69));
    painter.setPen(Qt::NoPen);
    const int r = std::min(width, height) / 3;
    painter.drawEllipse(QPoint(width / 2, height / 2), r, r);
    painter.setBrush(QColor(60, 40, 30));
    painter.drawEllipse(QPoint(width / 2 - r / 3, height / 2 - r / 4), r / 8, r / 8);
    painter.drawEllipse(QPoint(width / 2 + r / 3, height / 2 - r / 4), r / 8, r / 8);
    return image;
}

// The user's picture file, there or not, and the directory's facts about the user, there or not.
void meState(bool picture, bool directory) {
    std::error_code ec;
    std::filesystem::remove(account::avatar::path(), ec);
    if (picture) {
        const QByteArray bytes = account::avatar::encode(samplePicture(400, 400));
        platform::writeFileAtomically(account::avatar::path(), std::string_view(bytes.constData(), bytes.size()));
    }
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "13800000000");
    if (directory) {
        defaults.setString("userName", "张三");
        defaults.setString("sort", "8001");
    } else {
        defaults.removeObjectForKey("userName");
        defaults.removeObjectForKey("sort");
    }
    UserData::sharedInstance().setModel({{"extension", "1000"}, {"enterprisename", "柯朗科技"}});
}

std::function<ui::ViewController*()> meTab(bool picture) {
    return [picture] {
        meState(picture, true);
        return tabs();
    };
}

account::MineViewController* mineOf(ui::ViewController* vc) {
    auto* tabBar = static_cast<ui::TabBarController*>(vc);
    tabBar->setSelectedIndex(3);
    return static_cast<account::MineViewController*>(
        static_cast<ui::NavigationController*>(tabBar->selectedViewController())->viewControllers().front());
}

std::function<ui::ViewController*()> personal(bool picture, bool directory) {
    return [picture, directory] {
        meState(picture, directory);
        auto* screen = new account::PersonalViewController;
        screen->setTitle("个人中心");
        return new screens::BaseNavigationController(screen);
    };
}

void avatarSheet(ui::ViewController* vc) {
    auto* screen =
        static_cast<account::PersonalViewController*>(static_cast<ui::NavigationController*>(vc)->topViewController());
    screen->tableView()->didSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath{0, 0});
}

// The edit step over a picked 1600 x 1200 picture, its square moved right.
void cropStep(ui::ViewController* vc) {
    const auto file = platform::folders::caches() / "picked.jpg";
    samplePicture(1600, 1200).save(QString::fromStdString(file.string()), "JPEG");
    ui::ImagePickerController::setFileChooser(
        [file](QWidget*, const std::string&, const std::string&, auto answer) { answer(file.string()); });
    auto* picker = new ui::ImagePickerController;
    picker->allowsEditing = true;
    static_cast<ui::NavigationController*>(vc)->topViewController()->presentViewController(picker, false);
    waitUntil([&] { return picker->isEditing(); }, 1500);
    settle();
    picker->moveCrop(60, 0);
    ui::ImagePickerController::setFileChooser({});
}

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

// A screen of the settings as the first of a navigation stack, with its title.
template <typename Screen>
std::function<ui::ViewController*()> settingsScreen(const char* title, std::function<void()> before = {}) {
    return [title, before] {
        if (before) before();
        auto* screen = new Screen;
        screen->setTitle(title);
        return new screens::BaseNavigationController(screen);
    };
}

// The forwarding list as a reply fills it; its own request goes nowhere (no network for it).
std::function<ui::ViewController*()> forwardingList() {
    return settingsScreen<account::RemindViewController>("来电提醒",
                                                         [] { platform::Reachability::forceStatus(false); });
}

void showForwardingNumbers(ui::ViewController* vc, std::vector<account::ForwardingNumber> numbers) {
    platform::Reachability::forceStatus(std::nullopt);
    topOf<account::RemindViewController>(vc)->showNumbers(std::move(numbers));
}

void storeCallerNumberShown(bool shown) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(account::switchKey(account::kCallerNumberKey, defaults.stringForKey("account")), shown);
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

// A web page as the web site serves it: the local stack's copy when the site does not answer (in a build folder
// only; an installed program shows the page as the site left it). The page is shown once the engine has drawn it
// after its load ended; from then on every rendering is the same.
void showPage(ui::WebView* view, const char* file) {
    if (!view) return;
    // The first page starts the browser engine.
    constexpr int kPageMs = 10000;
    waitUntil([&] { return !view->isLoading(); }, kPageMs);
    if (view->plainText().empty()) {
        QFile page(QString::fromStdString((platform::programFolders::data() / "dev-web" / file).string()));
        if (!page.open(QIODevice::ReadOnly)) return;
        view->loadHTMLString(page.readAll().toStdString(), account::webPageUrl(std::string("/") + file));
        waitUntil([&] { return !view->isLoading(); }, kPageMs);
    }
    settle();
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
        // An audio file of its own beside each (the silent backend plays any regular file).
        std::filesystem::create_directories(platform::folders::caches());
        std::ofstream(account::recordingAudioFile(platform::folders::caches(), e.name)).close();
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
    store::dropRecords();
    store::inDatabase([](store::Database& db) {
        store::createRecords(db);
        const char* calls[][6] = {{"张三", "13800138000", "09:12", "1", "00:03:25", "中国移动"},
                                  {"未知", "13912345678", "10:40", "0", "00:00:00", ""},
                                  {"李四", "13812345678", "11:05", "1", "00:00:48", "中国移动"},
                                  {"张三", "13800138000", "14:22", "0", "00:00:00", "中国移动"},
                                  {"王五", "13855556666", "15:30", "", "", "中国移动"}};
        for (const auto& c : calls) {
            const store::SqlValue op = *c[5] ? store::SqlValue(c[5]) : std::nullopt;
            store::insertRecord(db, {c[0], c[1], c[2], c[3], c[4], op, "call", std::nullopt});
        }
        store::insertRecord(db, {"13700001234", "4008008000", "16:05", "1", "35", "中国联通", "remind", "13800138000"});
        store::insertRecord(db, {"张三", "13800138000", "17:48", "1", "00:12:09", "中国移动", "call", std::nullopt});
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

// A small company directory, as the demo server gives it.
std::shared_ptr<const contacts::Directory> galleryDirectory() {
    const auto person = [](const char* department, const char* name, const char* sex, const char* cornet,
                           const char* mobile) {
        return Json::array({department, name, sex, cornet, mobile, "", "demo@kelang.example", "025-66880000", "wx_demo",
                            "weibo.example/demo", "", "", "0", mobile});
    };
    const Json reply = {
        {"department",
         {{"101", {"0", "总经办"}},
          {"102", {"0", "销售部"}},
          {"10201", {"102", "华东区"}},
          {"10202", {"102", "华南区"}},
          {"103", {"0", "技术部"}},
          {"105", {"0", "市场部"}},
          {"10501", {"105", "北区"}},
          {"10502", {"105", "西区"}},
          {"106", {"0", "财务部"}}}},
        {"userInfo",
         {{"u1", person("101", "张伟", "1", "8001", "13800000001")},
          {"u2", person("101", "演示账号", "1", "8000", "13800000000")},
          {"u3", person("102", "王芳", "0", "8002", "13800000002")},
          {"u4", person("10201", "李娜", "0", "8003", "13800000003")},
          {"u5", person("10201", "刘洋", "1", "8004", "13800000004")},
          {"u6", person("10201", "张敏", "0", "8005", "13800000005")}}},
    };
    return contacts::Directory::read(reply.dump()).value_or(nullptr);
}

// The contacts tab showing the gallery's directory; no request leaves (no network), so no message shows.
contacts::AddressBookViewController* contactsTab(ui::ViewController* root) {
    platform::Reachability::forceStatus(false);
    auto* tabs = static_cast<ui::TabBarController*>(root);
    tabs->setSelectedIndex(2);
    auto* nav = static_cast<ui::NavigationController*>(tabs->viewControllers().at(2));
    auto* screen = static_cast<contacts::AddressBookViewController*>(nav->viewControllers().front());
    screen->replaceDirectory(galleryDirectory());
    settle(50);  // the first download ends (nothing was sent)
    platform::Reachability::forceStatus(std::nullopt);
    return screen;
}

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
    std::filesystem::copy_file(platform::programFolders::data() / "samples" / "handset-contacts.vcf", store.file(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    store.setAuthorizationStatus(access);
    return tabs();
}

contacts::PersonalView* handsetPage(ui::ViewController* root) {
    auto* tab = contactsTab(root);
    tab->seg()->tapSegment(1);
    settle(800);  // the reading, and the pages' half-second scroll
    return tab->personalView()->findChild<contacts::PersonalView*>();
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
        {"settings", settingsScreen<account::MySetViewController>("设置", [] { storeCallerNumberShown(false); }), {}},
        {"settings-transfer-window", settingsScreen<account::MySetViewController>("设置"),
         [](ui::ViewController* vc) {
             auto* screen = topOf<account::MySetViewController>(vc);
             screen->setCodeStr("02566880000");
             screen->popView();
         }},
        {"settings-caller-number-on",
         settingsScreen<account::MySetViewController>("设置", [] { storeCallerNumberShown(true); }),
         [](ui::ViewController*) {
             ui::showImageMessage("设置成功@2x_03", 2);
             storeCallerNumberShown(false);
         }},
        {"forwarding-list", forwardingList(),
         [](ui::ViewController* vc) {
             showForwardingNumbers(vc, {{true, "02566880001"}, {false, "13800000001"}, {true, "02566880002"}});
         }},
        {"forwarding-empty", forwardingList(), [](ui::ViewController* vc) { showForwardingNumbers(vc, {}); }},
        {"password", settingsScreen<account::ChangePasswordViewController>("修改密码"), {}},
        {"password-lifted", settingsScreen<account::ChangePasswordViewController>("修改密码"),
         [](ui::ViewController* vc) {
             auto* form = topOf<account::ChangePasswordViewController>(vc)->pwView();
             form->oldField()->setText("kelang123");
             form->newField()->setText("kelang456");
             QApplication::setActiveWindow(form->window());  // a field takes editing only in the active window
             form->confirmField()->becomeFirstResponder();
         }},
        {"tabs-dial", tabs, {}},
        {"tabs-records", tabs, [](ui::ViewController* vc) { selectTab(vc, 1); }},
        {"tabs-contacts", tabs, [](ui::ViewController* vc) { contactsTab(vc); }},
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
        {"contacts-company", tabs, [](ui::ViewController* vc) { contactsTab(vc); }},
        {"contacts-refreshing", tabs,
         [](ui::ViewController* vc) { contactsTab(vc)->refreshHeader()->beginRefreshing(); }},
        {"contacts-search-results", tabs,
         [](ui::ViewController* vc) {
             auto* screen = contactsTab(vc);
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
             auto* page = contacts::PeopleViewController::forPerson(screen->userList()[0]);
             page->hidesBottomBarWhenPushed = true;
             screen->navigationController()->pushViewController(page, false);
         }},
        {"call-details", tabsWithRecords, [](ui::ViewController* vc) { callDetails(vc); }},
        {"sms-composer", tabsWithRecords, [](ui::ViewController* vc) { messageFromDetails(vc, true); }},
        {"sms-unavailable", tabsWithRecords, [](ui::ViewController* vc) { messageFromDetails(vc, false); }},
        {"recordings-empty", recordings, {}},
        {"recordings", seededRecordings, {}},
        {"recordings-playing", seededRecordings, playSecondRecording},
        {"contacts-personal",
         [] { return tabsWithHandsetContacts(platform::ContactStore::AuthorizationStatus::Authorized); },
         [](ui::ViewController* vc) { handsetPage(vc); }},
        {"contact-card",
         [] { return tabsWithHandsetContacts(platform::ContactStore::AuthorizationStatus::Authorized); },
         [](ui::ViewController* vc) {
             contacts::PersonalView* page = handsetPage(vc);
             page->didSelectRowAtIndexPath(*page, ui::IndexPath{5, 0});  // 张三
         }},
        {"contacts-denied", [] { return tabsWithHandsetContacts(platform::ContactStore::AuthorizationStatus::Denied); },
         [](ui::ViewController* vc) { handsetPage(vc); }},
        {"alert", tabs,
         [](ui::ViewController*) {
             ui::AlertView::show("", "您尚未加入任何企业，请联系公司管理员或拨打柯朗客服电话：400-800-8001", {"确定"});
         }},
        {"alert-two-buttons", tabs,
         [](ui::ViewController*) {
             ui::AlertView::show("提示", "您的账号已在别处登录，请注意账号安全", {"取消", "确定"});
         }},
        // Last: they store another account number than the shots above read.
        {"me-default-picture", meTab(false), [](ui::ViewController* vc) { mineOf(vc); }},
        {"me-picked-picture", meTab(true), [](ui::ViewController* vc) { mineOf(vc); }},
        {"me-logout-sheet", meTab(true), [](ui::ViewController* vc) { mineOf(vc)->exitToLoginView(); }},
        {"personal", personal(true, true), {}},
        {"personal-no-directory", personal(false, false), {}},
        {"personal-picture-sheet", personal(true, true), avatarSheet},
        {"personal-crop-step", personal(true, true), cropStep},
    };
}

}  // namespace

int render(const std::string& folder) {
    QElapsedTimer elapsed;
    elapsed.start();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The screens read and write the user defaults: render them in a home of their own, never the user's.
    std::string home = (std::filesystem::temp_directory_path() / "kelang-gallery-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    ::setenv("KELANG_HOME", home.c_str(), 1);
    platform::Settings::reload();
    platform::UserDefaults::standard().reload();
    seedData();
    // Each picture is written to its file on a thread of its own while the next screen is prepared.
    std::vector<std::pair<std::string, std::future<bool>>> writes;
    const std::vector<Shot> all = shots();
    for (const Shot& shot : all) {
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
        stillAnimations();
        const auto path = std::filesystem::path(folder) / (shot.name + ".png");
        QImage picture = window.grab().toImage();
        writes.emplace_back(path.string(), std::async(std::launch::async, [picture = std::move(picture), path] {
                                return picture.save(QString::fromStdString(path.string()), "PNG");
                            }));
    }
    int failures = 0;
    for (auto& [path, written] : writes) {
        if (written.get()) continue;
        platform::log("无法写入 " + path);
        ++failures;
    }
    std::filesystem::remove_all(home, ec);
    // The time it took beside the time it may take, in the form of the benchmarks' lines.
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    std::printf("gallery: %zu screens rendered: %.3g s (goal <= %d s: %s)\n", all.size(), seconds, kGoalSeconds,
                seconds <= kGoalSeconds ? "met" : "missed");
    return failures == 0 ? 0 : 1;
}

}  // namespace gallery
