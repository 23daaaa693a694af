// The "我" tab and the screens it opens: about (with the features page), settings, call forwarding, the password
// change, the recordings and their playing, the personal page with its picture sheet and crop step.

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "Gallery.h"
#include "Settle.h"
#include "Stage.h"
#include "account/AboutViewController.h"
#include "account/CommonViewController.h"
#include "account/MineViewController.h"
#include "account/PersonalViewController.h"
#include "calls/recording/RecordingEntry.h"
#include "net/UserData.h"
#include "platform/AtomicFile.h"
#include "platform/AudioPlayer.h"
#include "platform/Folders.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "recordings/MyRecordCell.h"
#include "recordings/MyRecordingViewController.h"
#include "recordings/RecordingList.h"
#include "screens/AvatarFile.h"
#include "screens/BaseNavigationController.h"
#include "settings/ChangePasswordViewController.h"
#include "settings/MySetViewController.h"
#include "settings/PasswordView.h"
#include "settings/RemindViewController.h"
#include "settings/SettingsRules.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Toast.h"

namespace gallery {
namespace {

// A picture as a user might pick it: a face on a sky.
QImage samplePicture(int width, int height) {
    // RGB32 has no alpha, and the gradient fills every pixel, so nothing of the unset image shows
    // through.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The sky's gradient runs from top to bottom, blue above and near white below.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(120, 180, 230));
    sky.setColorAt(1, QColor(240, 240, 255));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(239, 140, 69));
    painter.setPen(Qt::NoPen);
    // The face's radius is a third of the shorter side: 133 for 400 x 400, 400 for 1600 x 1200.
    const int r = std::min(width, height) / 3;
    painter.drawEllipse(QPoint(width / 2, height / 2), r, r);
    painter.setBrush(QColor(60, 40, 30));
    // Eyes sit a third of the radius either side of the centre and a quarter above it, each with
    // an eighth of the radius: r = 133 gives eyes of radius 16, 44 to the side and 33 above.
    painter.drawEllipse(QPoint(width / 2 - r / 3, height / 2 - r / 4), r / 8, r / 8);
    painter.drawEllipse(QPoint(width / 2 + r / 3, height / 2 - r / 4), r / 8, r / 8);
    return image;
}

// A screen as the first of a navigation stack, with its title.
template <typename Screen>
std::function<ui::ViewController*()> titled(const char* title, std::function<void()> before = {}) {
    // `before` runs first, so what it stores is in place when the screen is constructed; the
    // factory runs anew for each shot.
    return [title, before] {
        if (before) before();
        auto* screen = new Screen;
        screen->setTitle(title);
        return new screens::BaseNavigationController(screen);
    };
}

ui::ViewController* features() {
    auto* page = new account::CommonViewController;
    page->setTitle("功能介绍");
    page->setIdentifier("identifier");
    return new screens::BaseNavigationController(page);
}

void storeCallerNumberShown(bool shown) {
    auto& defaults = platform::UserDefaults::standard();
    // The switch is keyed by the stored account number, so it applies to whatever account the
    // defaults hold when this runs.
    defaults.setBool(account::switchKey(account::kCallerNumberKey, defaults.stringForKey("account")), shown);
}

// The forwarding list as a reply fills it; its own request goes nowhere (no network for it).
std::function<ui::ViewController*()> forwardingList() {
    // showForwardingNumbers lifts this forced status again, so each forwarding shot takes both
    // steps.
    return titled<account::RemindViewController>("来电提醒", [] { platform::Reachability::forceStatus(false); });
}

void showForwardingNumbers(ui::ViewController* vc, std::vector<account::ForwardingNumber> numbers) {
    // The forced status is lifted before the list is filled, so no later shot is left with the
    // network forced off.
    platform::Reachability::forceStatus(std::nullopt);
    topOf<account::RemindViewController>(vc)->showNumbers(std::move(numbers));
}

// Recording entries as the outgoing-call screen writes them, newest first, and a player that plays silently.
ui::ViewController* recordings() {
    // The trailing call builds the stack at once, so this function fits Shot::make as it stands.
    return titled<account::MyRecordingViewController>("我的录音")();
}

// Starting always succeeds and volume is ignored, so a recording shows as playing with no sound
// made.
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
    // Each entry is dated a minute before the one ahead of it: one, two, three and four minutes
    // before now, so the first entry is the newest.
    auto age = std::filesystem::file_time_type::clock::now();
    for (const auto& e : entries) {
        const auto path = platform::folders::documents() / (std::string(e.name) + ".aiff");
        calls::writeRecordingEntry(path, e.texts);
        // An audio file of its own beside each (the silent backend plays any regular file).
        std::filesystem::create_directories(platform::folders::caches());
        // Opening and closing the stream leaves an empty file at the path recordingAudioFile gives
        // for the entry's name.
        std::ofstream(account::recordingAudioFile(platform::folders::caches(), e.name)).close();
        std::error_code ec;
        // A failed date change is ignored through `ec`, leaving the file's own time.
        std::filesystem::last_write_time(path, age -= std::chrono::minutes(1), ec);
    }
    // Installed for the rest of the run: every player made after this gets a silent stream,
    // whatever the path.
    platform::AudioPlayer::setBackend([](const std::filesystem::path&, platform::AudioPlayer::StreamEvents,
                                         std::string*) { return std::make_unique<SilentStream>(); });
    return recordings();
}

void playSecondRecording(ui::ViewController* vc) {
    auto* screen = rootOf<account::MyRecordingViewController>(vc);
    // Row 1 is the second row; the cast expects a recording cell there, and a tap on its button
    // starts playing through the silent backend.
    static_cast<account::MyRecordCell*>(screen->tableView()->cellForRowAt(1))->button()->sendTouchUpInside();
}

// The user's picture file, there or not, and the directory's facts about the user, there or not.
void meState(bool picture, bool directory) {
    std::error_code ec;
    // The picture file is removed first, so a picture written by an earlier shot never shows in a
    // shot that asks for none.
    std::filesystem::remove(account::avatar::path(), ec);
    if (picture) {
        // A 400 x 400 sample, encoded the way the avatar code stores it, then written atomically.
        const QByteArray bytes = account::avatar::encode(samplePicture(400, 400));
        platform::writeFileAtomically(account::avatar::path(), std::string_view(bytes.constData(), bytes.size()));
    }
    auto& defaults = platform::UserDefaults::standard();
    // Every shot that calls this stores this account number, replacing the one the earlier shots
    // read.
    defaults.setString("account", "13800000000");
    if (directory) {
        defaults.setString("userName", "张三");
        defaults.setString("sort", "8001");
    } else {
        // Both keys are removed, not emptied, so the screens find no directory facts at all.
        defaults.removeObjectForKey("userName");
        defaults.removeObjectForKey("sort");
    }
    // The user data model is replaced outright with an extension and a company name.
    UserData::sharedInstance().setModel({{"extension", "1000"}, {"enterprisename", "柯朗科技"}});
}

std::function<ui::ViewController*()> meTab(bool picture) {
    return [picture] {
        // State is stored before the tabs are built, with the directory facts always present.
        meState(picture, true);
        return tabs();
    };
}

account::MineViewController* mineOf(ui::ViewController* vc) {
    // Selects index 3, the fourth tab, before reading it; the cast expects the root that tabs()
    // builds.
    selectTab(vc, 3);
    return rootOf<account::MineViewController>(static_cast<ui::TabBarController*>(vc)->selectedViewController());
}

std::function<ui::ViewController*()> personal(bool picture, bool directory) {
    return titled<account::PersonalViewController>("个人中心", [picture, directory] { meState(picture, directory); });
}

void avatarSheet(ui::ViewController* vc) {
    auto* screen = topOf<account::PersonalViewController>(vc);
    // Row 0 of section 0 is selected through the table's own handler, as a tap on it would.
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
    topScreen(vc)->presentViewController(picker, false);
    // Waits at most 1500 ms for the picker to reach its edit step; if it never does, the steps
    // below still run.
    waitUntil([&] { return picker->isEditing(); }, 1500);
    settle();
    // Moves the crop square 60 to the right and none down.
    picker->moveCrop(60, 0);
    // The chooser is cleared, so no later picker answers with this file.
    ui::ImagePickerController::setFileChooser({});
}

}  // namespace

// Each factory sets the picture, defaults and user data it needs before its screen is made, so
// these shots do not rely on the state earlier shots left.
std::vector<Shot> meShots() {
    return {
        {"about", titled<account::AboutViewController>("关于我们"), {}},
        {"about-features", onPageSite(features),
         [](ui::ViewController* vc) { showPage(topOf<account::CommonViewController>(vc)->webView()); }},
        // The system notices show no page: the screen only notes that it was opened.
        {"about-notices", titled<account::CommonViewController>("系统通知"), {}},
        {"settings", titled<account::MySetViewController>("设置", [] { storeCallerNumberShown(false); }), {}},
        {"settings-transfer-window", titled<account::MySetViewController>("设置"),
         [](ui::ViewController* vc) {
             auto* screen = topOf<account::MySetViewController>(vc);
             // The number is set before popView runs, so the view it brings up has a number in
             // place.
             screen->setCodeStr("02566880000");
             screen->popView();
         }},
        {"settings-caller-number-on",
         titled<account::MySetViewController>("设置", [] { storeCallerNumberShown(true); }),
         [](ui::ViewController*) {
             ui::showImageMessage("设置成功@2x_03", 2);
             // The switch was stored on only while the screen was built; it is stored off again so
             // later shots find it off.
             storeCallerNumberShown(false);
         }},
        {"forwarding-list", forwardingList(),
         [](ui::ViewController* vc) {
             showForwardingNumbers(vc, {{true, "02566880001"}, {false, "13800000001"}, {true, "02566880002"}});
         }},
        {"forwarding-empty", forwardingList(), [](ui::ViewController* vc) { showForwardingNumbers(vc, {}); }},
        {"password", titled<account::ChangePasswordViewController>("修改密码"), {}},
        {"password-lifted", titled<account::ChangePasswordViewController>("修改密码"),
         [](ui::ViewController* vc) {
             auto* form = topOf<account::ChangePasswordViewController>(vc)->pwView();
             form->oldField()->setText("kelang123");
             form->newField()->setText("kelang456");
             QApplication::setActiveWindow(form->window());  // a field takes editing only in the active window
             // The confirmation field takes focus while the other two fields are already filled.
             form->confirmField()->becomeFirstResponder();
         }},
        {"recordings-empty", recordings, {}},
        {"recordings", seededRecordings, {}},
        {"recordings-playing", seededRecordings, playSecondRecording},
        // They store another account number than the shots before read.
        {"me-default-picture", meTab(false), [](ui::ViewController* vc) { mineOf(vc); }},
        {"me-picked-picture", meTab(true), [](ui::ViewController* vc) { mineOf(vc); }},
        {"me-logout-sheet", meTab(true), [](ui::ViewController* vc) { mineOf(vc)->exitToLoginView(); }},
        {"personal", personal(true, true), {}},
        {"personal-no-directory", personal(false, false), {}},
        {"personal-picture-sheet", personal(true, true), avatarSheet},
        {"personal-crop-step", personal(true, true), cropStep},
    };
}

}  // namespace gallery
