/*
 * Builds the "我" tab as a grouped table with a fixed layout: section 0 holds the picture's row,
 * section 1 the recordings row, and section 2 the settings and About rows. The data for the lower
 * rows lives in static Row entries chosen by rowAt, and each entry carries a factory for the
 * screen it pushes. The table's callbacks forward to the member methods. The logout button is a
 * child of the table and is raised over the cells whenever the tab appears. "确定" on the logout
 * sheet presents the login stack first and then runs store::SessionEnd.
 */
#include "account/MineViewController.h"

#include "account/AboutViewController.h"
#include "account/PersonalViewController.h"
#include "common/Palette.h"
#include "login/LoginStacks.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "recordings/MyRecordingViewController.h"
#include "screens/AvatarFile.h"
#include "screens/Layout.h"
#include "settings/MySetViewController.h"
#include "sip/CallEngine.h"
#include "store/SessionEnd.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace account {

using layout::sx;
using layout::sy;

namespace {

constexpr const char* kLogoutQuestion = "退出后您将不能使用柯朗APP接听电话";

// The rows under the picture's: their icon, text, and the screen they open with its title.
struct Row {
    const char* icon;
    const char* text;
    const char* title;
    // Returns a new screen that the caller owns; push deletes it if no navigation controller takes
    // it.
    ui::ViewController* (*make)();
};

// Section 1 always maps to recordings. In any other section, row 0 is settings and any other row
// is About. Callers deal with section 0 before they get here.
const Row& rowAt(ui::IndexPath indexPath) {
    static const Row recordings{"record@2x", "我 的 录 音", "我的录音",
                                []() -> ui::ViewController* { return new MyRecordingViewController; }};
    static const Row settings{"set@2x", "设 置", "设置",
                              []() -> ui::ViewController* { return new MySetViewController; }};
    static const Row about{"about@2x", "关 于", "关于我们",
                           []() -> ui::ViewController* { return new AboutViewController; }};
    if (indexPath.section == 1) return recordings;
    return indexPath.row == 0 ? settings : about;
}

}  // namespace

MineViewController::MineViewController() {
    edgesForExtendedLayout = ui::RectEdge::None;
}

void MineViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    view()->setBackgroundColor(palette::lightGray);
    setTitle("我");

    // The table covers the view's bounds. viewWillAppear sets the frame again in case the bounds
    // have changed since loading.
    myTableView_ = new ui::TableView(ui::TableViewStyle::Grouped, view());
    myTableView_->setObjectName("myTableView");
    myTableView_->setFrame(view()->bounds());
    myTableView_->setBackgroundColor(palette::meBackground);
    myTableView_->numberOfSections = [this] { return numberOfSectionsInTableView(); };
    myTableView_->numberOfRowsInSection = [this](int section) { return numberOfRowsInSection(section); };
    myTableView_->heightForHeaderInSection = [this](int section) { return heightForHeaderInSection(section); };
    // There are no footers, so the scaled 22-point headers are the only gap between sections.
    myTableView_->heightForFooterInSection = [](int) { return 0.0; };
    myTableView_->heightForRowAtIndexPath = [this](ui::IndexPath p) { return heightForRowAtIndexPath(p); };
    myTableView_->cellForRowAtIndexPath = [this](ui::TableView&, ui::IndexPath p) { return cellForRowAtIndexPath(p); };
    myTableView_->didSelectRowAtIndexPath = [this](ui::TableView& t, ui::IndexPath p) {
        didSelectRowAtIndexPath(t, p);
    };

    // The button is a child of the table, so it scrolls with the rows. Its fixed position of
    // sy(350) is not derived from the rows' heights.
    exitButton_ = new ui::Button(myTableView_);
    exitButton_->setObjectName("exitButton");
    exitButton_->setTitle("退  出");
    exitButton_->setTitleColor(palette::white);
    exitButton_->setTitleFont(ui::Font::boldSystem(sx(18)));
    exitButton_->setCornerRadius(5);
    exitButton_->setBackgroundColor(palette::logoutButton);
    exitButton_->setFrame(ui::Rect{sx(20), sy(350), view()->frame().width - sx(40), sy(44)});
    exitButton_->addTouchUpInside([this] { exitToLoginView(); });
    // Raised so that cells the table adds later do not cover it. viewWillAppear raises it again
    // after each reload.
    exitButton_->raise();
}

void MineViewController::viewWillAppear(bool) {
    myTableView_->setFrame(view()->bounds());
    // Reloading runs cellForRowAtIndexPath again, so the picture and name are read afresh whenever
    // the tab comes back, for example after the personal screen has saved a new picture.
    myTableView_->reloadData();
    exitButton_->raise();
}

int MineViewController::numberOfRowsInSection(int section) const {
    // Sections 0 and 1 have one row each and section 2 has two, four rows in all.
    return section == 2 ? 2 : 1;
}

double MineViewController::heightForHeaderInSection(int) const {
    return sx(22);
}

double MineViewController::heightForRowAtIndexPath(ui::IndexPath indexPath) const {
    return indexPath.section == 0 ? sx(88) : sx(44);
}

ui::TableViewCell* MineViewController::cellForRowAtIndexPath(ui::IndexPath indexPath) {
    if (indexPath.section == 0) return headCell();
    const Row& row = rowAt(indexPath);
    // A new cell is made on every call, with no reuse identifier, so each reload builds fresh
    // cells.
    auto* cell = new ui::TableViewCell("", ui::TableViewCellStyle::Default);
    cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
    cell->imageView()->setImage(ui::Image::named(row.icon));
    cell->textLabel()->setText(row.text);
    cell->textLabel()->setFont(ui::Font::system(sx(15)));
    cell->textLabel()->setTextColor(palette::darkGray);
    return cell;
}

// headView_ and nameLabel_ are replaced by the new views every time this row is built.
ui::TableViewCell* MineViewController::headCell() {
    auto* cell = new ui::TableViewCell("", ui::TableViewCellStyle::Default);
    cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
    const double height = heightForRowAtIndexPath({0, 0});

    headView_ = new ui::ImageView(cell->contentView());
    headView_->setObjectName("headView");
    headView_->setCornerRadius(6);
    headView_->setFrame(ui::Rect{10, sy(10), sy(68), sy(68)});
    QPointer<ui::ImageView> head = headView_;
    // The read finishes later. The QPointer lets the callback skip an image view that was
    // destroyed in the meantime, and an empty picture falls back to the default image.
    avatar::read([head](const ui::Image& picture) {
        if (head) head->setImage(picture.isNull() ? ui::Image::named("wo_avator@2x") : picture);
    });

    // Beside the picture, centred on the row's height; a long name is cut short before the row's arrow.
    nameLabel_ = new ui::Label(platform::UserDefaults::standard().stringForKey("userName"), cell->contentView());
    nameLabel_->setObjectName("nameLabel");
    nameLabel_->setTextColor(palette::darkGray);
    nameLabel_->setFont(ui::Font::system(sx(15)));
    // The name starts 15 points right of the picture, and 40 points are left free at the right for
    // the arrow. For example, with sy(68) at 68 the name starts at x = 93; on a screen 375 wide
    // the room is 375 − 93 − 40 = 242, so a name 300 wide is cut to 242.
    const double x = headView_->frame().maxX() + 15;
    const double room = screenSize().width - x - 40;
    const ui::Size fits = nameLabel_->sizeThatFits(ui::Size{});
    // Centred vertically: a label 18 tall on an 88-high row gets y = (88 − 18) / 2 = 35.
    nameLabel_->setFrame(ui::Rect{x, (height - fits.height) / 2, std::min(fits.width, room), fits.height});
    return cell;
}

void MineViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        // The push waits for the next turn of the main queue. The guard skips it if the tab has
        // been destroyed by then.
        QPointer<MineViewController> self = this;
        dispatch::main_async([self] {
            if (self) self->push(new PersonalViewController, "个人中心");
        });
    } else {
        const Row& row = rowAt(indexPath);
        if (ui::ViewController* next = row.make()) push(next, row.title);
    }
    // Deselection happens at once, before the deferred push of section 0.
    table.deselectRowAtIndexPath(indexPath, true);
}

// Takes ownership of the screen: it gets its title and hides the tab bar, and it is deleted when
// no navigation controller exists to take it, so it is never left dangling.
void MineViewController::push(ui::ViewController* screen, const char* title) {
    screen->setTitle(title);
    screen->hidesBottomBarWhenPushed = true;
    if (auto* nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void MineViewController::exitToLoginView() {
    // The sheet's two buttons send 0 and 1 to actionSheetClickedButtonAtIndex.
    auto* sheet = new ui::ActionSheet(kLogoutQuestion);
    sheet->setObjectName("logoutSheet");
    sheet->addAction("确定", ui::ActionStyle::Destructive, [this] { actionSheetClickedButtonAtIndex(0); });
    sheet->addAction("取消", ui::ActionStyle::Cancel, [this] { actionSheetClickedButtonAtIndex(1); });
    presentViewController(sheet, true);
}

void MineViewController::actionSheetClickedButtonAtIndex(int buttonIndex) {
    if (buttonIndex != 0) return;
    // The login screen comes first, over the tab shell, which stays the root until the next login replaces it.
    ui::ViewController* shell = tabBarController();
    // Outside a tab bar controller, this screen presents the login stack itself.
    if (!shell) shell = this;
    shell->presentViewController(login::makeLoginStack(), true);
    // SessionEnd runs only after the login stack is presented, and its callback tears down the
    // call engine.
    store::SessionEnd{true, true, [] { sip::callEngine()->destory(); }}.run();
}

}  // namespace account
