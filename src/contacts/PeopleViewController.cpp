/*
 * Shows a colleague from the company directory. `forPerson` copies the person's texts into the
 * page's fields, and `viewDidLoad` lays out an avatar, the name, and a grouped table with two
 * fixed sections. The first section holds the short number and the mobile number, with call and
 * message buttons; the second holds four detail rows. The buttons call `callCornetClicked`,
 * `telephoneClicked` and `message`, which pass the fields to the call and message screens. Every
 * cell is built anew each time the table asks for it.
 */
#include "contacts/PeopleViewController.h"

#include <algorithm>

#include "calls/callscreens/OutgoingCall.h"
#include "common/Palette.h"
#include "screens/Layout.h"
#include "screens/TextMessage.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace contacts {

using layout::sx;
using layout::sy;

namespace {
constexpr double kLeft = 15;
constexpr double kAvatarTop = 80;
constexpr double kAvatarSide = 40;       // times sx
constexpr double kHeaderHeight = 30;     // times sx
constexpr double kNumberRowHeight = 60;  // times sy
constexpr double kDetailRowHeight = 54;  // times sy
constexpr double kNumberTextInset = 8;   // the title from the row's top, the number from its bottom
constexpr double kDetailTitleWidth = 100;
constexpr double kDetailTitleHeight = 50;
constexpr double kButtonWidth = 35, kButtonHeight = 30;  // times sy

// These titles are in the same order as the values in `cellFor`: mail, fax, social, weibo.
const char* const kDetailTitles[] = {"Mail", "传真", "社交", "微博"};

ui::Label* grayLabel(const std::string& text, double fontSize, ui::View* parent) {
    auto* label = new ui::Label(text, parent);
    label->setTextColor(palette::lightGray);
    label->setFont(ui::Font::system(fontSize));
    return label;
}
}  // namespace

PeopleViewController* PeopleViewController::forPerson(const store::UserInfoModel& person) {
    auto* page = new PeopleViewController;
    page->name = person.name;
    page->cornet = person.cornet;
    page->phoneNumber = person.phoneNum;
    page->mail = person.mail;
    page->fax = person.fax;
    page->social = person.social;
    // The person's `web` text is shown as the weibo row.
    page->weibo = person.web;
    return page;
}

void PeopleViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    setTitle("个人详情");
    ui::View* root = view();
    const double width = screenSize().width;

    auto* avatar = new ui::ImageView(ui::Image::named("personal@2x"), root);
    avatar->setObjectName("avatar");
    avatar->setFrame(ui::Rect{kLeft, kAvatarTop, sx(kAvatarSide), sx(kAvatarSide)});

    auto* nameLabel = new ui::Label(name, root);
    nameLabel->setObjectName("nameLabel");
    nameLabel->setTextColor(palette::lightGray);
    nameLabel->setFont(ui::Font::boldSystem(sx(18)));
    const ui::Size nameSize = nameLabel->sizeThatFits({});
    const double nameX = avatar->frame().maxX() + kLeft;
    // The name is centred on the avatar's middle, and its width is cut to the room left before 15
    // from the right edge, never below zero.
    nameLabel->setFrame(ui::Rect{nameX, avatar->frame().midY() - nameSize.height / 2,
                                 std::min(nameSize.width, std::max(0.0, width - nameX - kLeft)), nameSize.height});

    tableView_ = new ui::TableView(ui::TableViewStyle::Grouped, root);
    tableView_->setObjectName("tableView");
    tableView_->setBackgroundColor(palette::colleagueTable);
    // The rows end at the screen's bottom edge, so that the last one can come wholly into sight.
    const double tableTop = avatar->frame().maxY() + 20;
    tableView_->setFrame(
        ui::Rect{0, tableTop, width, std::min(screenSize().height - 80, root->bounds().height - tableTop)});
    tableView_->setTableFooterView(new ui::View);
    tableView_->numberOfSections = [] { return 2; };
    // The number section has two rows and the detail section four; any other section has none.
    tableView_->numberOfRowsInSection = [](int section) { return section == 0 ? 2 : section == 1 ? 4 : 0; };
    tableView_->heightForHeaderInSection = [](int) { return sx(kHeaderHeight); };
    tableView_->heightForFooterInSection = [](int) { return 0.0; };
    tableView_->heightForRowAtIndexPath = [](ui::IndexPath path) {
        return sy(path.section == 0 ? kNumberRowHeight : kDetailRowHeight);
    };
    tableView_->viewForHeaderInSection = [](ui::TableView& table, int section) -> ui::View* {
        auto* header = new ui::View(ui::Rect{0, 0, table.frame().width, sx(kHeaderHeight)});
        // Section 0 is headed "电话"; every other section is headed "其它".
        auto* label = new ui::Label(section == 0 ? "电话" : "其它", header);
        label->setObjectName("headerText");
        label->setTextColor(palette::lightGray);
        label->setFont(ui::Font::boldSystem(sx(15)));
        const double height = label->font().lineHeight();
        label->setFrame(ui::Rect{kLeft, (sx(kHeaderHeight) - height) / 2, table.frame().width - 2 * kLeft, height});
        return header;
    };
    tableView_->cellForRowAtIndexPath = [this](ui::TableView&, ui::IndexPath path) { return cellFor(path); };
    // Rows show no selection; a tap only deselects.
    tableView_->didSelectRowAtIndexPath = [](ui::TableView& table, ui::IndexPath path) {
        table.deselectRowAtIndexPath(path, false);
    };
    tableView_->reloadData();
}

ui::TableViewCell* PeopleViewController::cellFor(ui::IndexPath path) {
    if (path.section == 0) {
        if (path.row == 0) {
            // Row 0 is the short number, with one call button 15 from the right. Any other row of
            // section 0 is the mobile number, with two buttons.
            ui::TableViewCell* cell = numberCell("短号", cornet);
            rowButton(cell, "personal contact details_icon_dials@2x", 15, "callCornetButton")->addTouchUpInside([this] {
                callCornetClicked();
            });
            return cell;
        }
        ui::TableViewCell* cell = numberCell("手机号", phoneNumber);
        // The insets 60 and 15 place the call and message buttons as on the handset contact card.
        rowButton(cell, "personal contact details_icon_dials@2x", 60, "telephoneButton")->addTouchUpInside([this] {
            telephoneClicked();
        });
        rowButton(cell, "personal contact details_icon_mail@2x", 15, "messageButton")->addTouchUpInside([this] {
            message();
        });
        return cell;
    }
    const std::string* values[] = {&mail, &fax, &social, &weibo};
    // Clamping keeps the index inside the four-entry arrays, so a row of 5 would show weibo.
    const auto row = static_cast<size_t>(std::clamp(path.row, 0, 3));
    return detailCell(kDetailTitles[row], *values[row]);
}

ui::TableViewCell* PeopleViewController::numberCell(const char* title, const std::string& value) {
    auto* cell = new ui::TableViewCell("");
    cell->setObjectName(title);
    ui::View* content = cell->contentView();
    const double height = sy(kNumberRowHeight), width = tableView_->frame().width;
    ui::Label* titleLabel = grayLabel(title, sx(16), content);
    titleLabel->setObjectName("title");
    const double line = titleLabel->font().lineHeight();
    // The title sits 8 below the row's top; the value below sits 8 above the row's bottom.
    titleLabel->setFrame(ui::Rect{kLeft, kNumberTextInset, width / 2, line});
    ui::Label* valueLabel = grayLabel(value, sx(16), content);
    valueLabel->setObjectName("value");
    // The number stops short of the buttons.
    valueLabel->setFrame(
        ui::Rect{kLeft, height - kNumberTextInset - line, width - kLeft - 60 - sy(kButtonWidth) - 8, line});
    return cell;
}

ui::TableViewCell* PeopleViewController::detailCell(const char* title, const std::string& value) {
    auto* cell = new ui::TableViewCell("");
    cell->setObjectName(title);
    ui::View* content = cell->contentView();
    const double height = sy(kDetailRowHeight), width = tableView_->frame().width;
    ui::Label* titleLabel = grayLabel(title, sx(18), content);
    titleLabel->setObjectName("title");
    // The 50-high title is centred in the row. With a scale of 1 and a row of 54, its top is 2.
    titleLabel->setFrame(ui::Rect{kLeft, (height - kDetailTitleHeight) / 2, kDetailTitleWidth, kDetailTitleHeight});
    // The person's value beside its title.
    ui::Label* valueLabel = grayLabel(value, sx(16), content);
    valueLabel->setObjectName("value");
    const double x = titleLabel->frame().maxX();
    valueLabel->setFrame(
        ui::Rect{x, (height - kDetailTitleHeight) / 2, std::max(0.0, width - x - kLeft), kDetailTitleHeight});
    return cell;
}

ui::Button* PeopleViewController::rowButton(ui::TableViewCell* cell, const char* image, double rightInset,
                                            const char* objectName) {
    auto* button = new ui::Button(cell->contentView());
    button->setObjectName(objectName);
    button->setImage(ui::Image::named(image));
    const double width = sy(kButtonWidth), height = sy(kButtonHeight);
    button->setFrame(
        ui::Rect{tableView_->frame().width - rightInset - width, (sy(kNumberRowHeight) - height) / 2, width, height});
    return button;
}

void PeopleViewController::callCornetClicked() {
    // The short number is dialled with the colleague's name.
    calls::startOutgoingCall(this, name, cornet);
}

void PeopleViewController::telephoneClicked() {
    calls::startOutgoingCall(this, name, phoneNumber);
}

void PeopleViewController::message() {
    screens::sendTextMessage(this, phoneNumber);
}

}  // namespace contacts
