/*
 * The settings screen's table has two sections. Section 0 holds three switches and section 1 holds
 * two rows that push the reminder page and the password page. Each reload reads the stored switch
 * values for the logged-in account, so a switch only ever shows what the store holds. Changing the
 * Wi-Fi switch stores the value at once; changing either of the other two sends a request whose
 * end reloads the table. Turning transfer on fetches a code into codeStr_, and popView shows it on
 * a card in an overlay window; dismissWindow drops both window_ and card_.
 */
#include "settings/MySetViewController.h"

#include "common/Palette.h"
#include "net/Delivery.h"
#include "net/UserData.h"
#include "platform/Pasteboard.h"
#include "platform/Reachability.h"
#include "platform/Url.h"
#include "platform/UserDefaults.h"
#include "screens/ContentFrame.h"
#include "screens/Layout.h"
#include "settings/ChangePasswordViewController.h"
#include "settings/PopView.h"
#include "settings/RemindViewController.h"
#include "settings/SettingsRequests.h"
#include "settings/SettingsRules.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/OverlayWindow.h"
#include "ui/Switch.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Toast.h"

namespace account {
namespace {

using layout::sx;
using layout::sy;

// Row numbers of section 0. They are also the switches' tags and the indexes into kSwitchKeys,
// kSwitchTitles and switches_, so all of these must keep this order.
enum SwitchRow { kWifiOnlyRow = 0, kTransferRow = 1, kCallerNumberRow = 2 };
constexpr const char* kSwitchKeys[] = {kWifiOnlyKey, kTransferKey, kCallerNumberKey};
constexpr const char* kSwitchTitles[] = {"仅在WIFI下使用通话", "呼叫转移", "去电号码显示"};
// Titles of section 1, row 0 then row 1, in the same order didSelectRowAtIndexPath uses to pick
// the page.
constexpr const char* kPageTitles[] = {"400来电提醒", "修改密码"};
constexpr const char* kSettingsPage = "prefs:root=Phone";
constexpr const char* kSuccessImage = "设置成功@2x_03";

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

// Read fresh on every call, so stored switches are keyed by whoever is logged in at that moment.
std::string account() {
    return defaults().stringForKey("account");
}

}  // namespace

MySetViewController::MySetViewController() = default;

// window_ is created without a parent, so it is dismissed here and does not stay up after the
// screen is gone.
MySetViewController::~MySetViewController() {
    if (window_) window_->dismiss();
}

void MySetViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    tableView_ = new ui::TableView(ui::TableViewStyle::Grouped, view());
    tableView_->setFrame(screens::contentFrame(*this));
    tableView_->setBackgroundColor(palette::settingsBackground);
    tableView_->numberOfSections = [] { return 2; };
    // Three switch rows and two page rows; these counts must agree with SwitchRow and kPageTitles.
    tableView_->numberOfRowsInSection = [](int section) { return section == 0 ? 3 : 2; };
    tableView_->heightForRowAtIndexPath = [](ui::IndexPath path) {
        // The caller-number row is taller because its prompt label sits at sy(40), under the
        // title.
        return path.section == 0 && path.row == kCallerNumberRow ? sy(70) : sy(50);
    };
    tableView_->heightForHeaderInSection = [](int) { return sx(22); };
    tableView_->heightForFooterInSection = [](int) { return 0.0; };
    tableView_->cellForRowAtIndexPath = [this](ui::TableView& table, ui::IndexPath path) {
        return cellForRowAtIndexPath(table, path);
    };
    tableView_->didSelectRowAtIndexPath = [this](ui::TableView& table, ui::IndexPath path) {
        didSelectRowAtIndexPath(table, path);
    };
    tableView_->show();
    tableView_->reloadData();
}

ui::TableViewCell* MySetViewController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // One cell per row, kept by the table; each reload draws its switch and prompt from what is stored.
    const std::string identifier = "set." + std::to_string(path.section) + "." + std::to_string(path.row);
    // Each row has its own identifier, such as "set.0.2" for the caller-number row. A dequeued
    // cell therefore always already holds that row's own switch or prompt, never another row's.
    ui::TableViewCell* cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(identifier);
        auto* label = new ui::Label(path.section == 0 ? kSwitchTitles[path.row] : kPageTitles[path.row]);
        label->setFont(ui::Font::system(sx(15)));
        label->setTextColor(palette::darkGray);
        label->setFrame(ui::Rect{sx(15), sy(5), sx(170), sy(40)});
        cell->contentView()->addSubview(label);
        if (path.section == 0) {
            auto* toggle = new ui::Switch;
            toggle->setTag(path.row);
            toggle->setOnTintColor(palette::accent);
            toggle->addValueChanged([this](ui::Switch& sender) { numberDisplay(sender); });
            cell->setAccessoryView(toggle);
            // Kept by row, so each reload sets the switch without searching the cell; switchAt
            // reads the same slots.
            switches_[static_cast<size_t>(path.row)] = toggle;
            if (path.row == kCallerNumberRow) {
                promptLable_ = new ui::Label;
                promptLable_->setFont(ui::Font::system(sx(13)));
                promptLable_->setTextColor(palette::lightGray);
                promptLable_->setFrame(ui::Rect{sx(15), sy(40), sx(200), sy(20)});
                cell->contentView()->addSubview(promptLable_);
            }
        } else {
            cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
        }
    }
    if (path.section == 0) {
        // The switch follows the stored value, not its own state, so a switch moved without an
        // accepted change snaps back on reload.
        const bool on = storedSwitch(kSwitchKeys[path.row], account());
        if (ui::Switch* toggle = switches_[static_cast<size_t>(path.row)]) toggle->setOn(on);
        if (path.row == kCallerNumberRow) {
            // str_ keeps the last prompt text for str().
            str_ = callerNumberPrompt(on);
            promptLable_->setText(str_);
        }
    }
    return cell;
}

ui::Switch* MySetViewController::switchAt(int row) const {
    // Rows outside 0..2, for example -1 or 3, give nullptr instead of reading past the three
    // slots.
    if (row < 0 || row >= static_cast<int>(switches_.size())) return nullptr;
    return switches_[static_cast<size_t>(row)];
}

void MySetViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Only section 1 opens pages; section 0 rows act through their switches.
    if (path.section != 1) return;
    ui::ViewController* page = nullptr;
    if (path.row == 0) {
        page = new RemindViewController;
        page->setTitle("来电提醒");
    } else {
        page = new ChangePasswordViewController;
        page->setTitle("修改密码");
    }
    // Without a navigation controller nothing would own the page, so it is deleted.
    if (auto* nav = navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}

void MySetViewController::reloadTable() {
    if (tableView_) tableView_->reloadData();
}

void MySetViewController::numberDisplay(ui::Switch& sender) {
    // When offline nothing is sent or stored, and the reload puts the moved switch back to its
    // stored place.
    if (!platform::Reachability::isReachable()) {
        ui::showMessage("无法连接网络", 2);
        reloadTable();
        return;
    }
    const bool on = sender.isOn();
    switch (sender.tag()) {
        // The Wi-Fi switch is stored on this device only: there is no request and no reload.
        case kWifiOnlyRow: storeSwitch(kWifiOnlyKey, account(), on); break;
        case kTransferRow:
            // Turning it off goes through cancelTransfer(false), so a successful cancel closes no
            // window.
            if (on)
                fetchTransferCode();
            else
                cancelTransfer(false);
            break;
        case kCallerNumberRow: setCallerNumberShown(on); break;
        default: break;
    }
}

void MySetViewController::fetchTransferCode() {
    const UserData& user = UserData::sharedInstance();
    account::fetchTransferCode(
        account(), user.enterpriseid(), user.token(),
        // No code is said even when the screen has gone; only the card needs it.
        [self = QPointer<MySetViewController>(this)](std::optional<std::string> code) {
            if (!code) {
                ui::showMessage("暂无可用转接码", 3);
            } else if (self) {
                // The code must be stored before popView, because the card reads codeStr_.
                self->codeStr_ = *code;
                self->popView();
            }
        },
        net::whileAlive(this, [this] { reloadTable(); }));
}

void MySetViewController::cancelTransfer(bool fromWindow) {
    const UserData& user = UserData::sharedInstance();
    account::cancelTransfer(account(), user.enterpriseid(), user.token(),
                            net::whileAlive(this,
                                            [this, fromWindow] {
                                                // From "取消", the window closes only after the server
                                                // accepts the cancel. On refusal it stays open, and
                                                // the reload still shows transfer on.
                                                if (fromWindow) dismissWindow();
                                            }),
                            net::whileAlive(this, [this] { reloadTable(); }));
}

void MySetViewController::setCallerNumberShown(bool shown) {
    const UserData& user = UserData::sharedInstance();
    account::setCallerNumberShown(
        account(), shown, user.enterpriseid(), user.token(),
        [shown] {
            // The success image appears only when the display is turned on. Turning it off
            // succeeds silently, and the reload shows the new state.
            if (shown) ui::showImageMessage(kSuccessImage, 2);
        },
        net::whileAlive(this, [this] { reloadTable(); }));
}

void MySetViewController::popView() {
    // Any earlier window is closed first, so two cards never stack.
    if (window_) window_->dismiss();
    window_ = new ui::OverlayWindow;
    window_->setBackgroundColor(palette::black.withAlpha(0.5f));
    window_->setOnTap([this] { dismissWindow(); });
    card_ = new PopView;
    const ui::Rect screen{0, 0, screenSize().width, screenSize().height};
    // The card keeps an sy(20) margin on each side; for example, a 375-wide view with an sy(40) of
    // 40 gives a 335-wide card.
    const double width = view()->frame().width - sy(40), height = sy(260);
    card_->setFrame(ui::Rect{0, 0, width, height});
    // The frame is first set at the standard height because extraHeight measures the code at the
    // card's present width.
    card_->setCode(codeStr_);
    // A long code takes more lines, and the card grows by them.
    const double tall = height + card_->extraHeight();
    // Centred with its grown height; for example, a screen 667 high and a card 280 high give y =
    // 193.5.
    card_->setFrame(ui::Rect{(screen.width - width) / 2, (screen.height - tall) / 2, width, tall});
    // Laid out again because setCode laid it out at the standard height, and the buttons are
    // placed from the card's bottom.
    card_->layoutCard();
    card_->cancelButton()->addTouchUpInside([this] { resignWindowCancel(); });
    card_->sureButton()->addTouchUpInside([this] { resignWindowSure(); });
    window_->addSubview(card_);
    window_->makeKeyAndVisible();
}

void MySetViewController::resignWindowCancel() {
    cancelTransfer(true);
}

void MySetViewController::resignWindowSure() {
    platform::Pasteboard::general().setString(codeStr_);
    // The code goes to the clipboard first; the settings page opens only if the platform can open
    // it, and the window closes either way.
    if (platform::url::canOpenURL(kSettingsPage)) platform::url::openURL(kSettingsPage);
    dismissWindow();
}

void MySetViewController::dismissWindow() {
    if (window_) window_->dismiss();
    // Both are cleared so that window() and card() report none after closing.
    window_ = nullptr;
    card_ = nullptr;
}

}  // namespace account
