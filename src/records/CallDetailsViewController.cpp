/*
 * Builds the call-details screen for one number. It has a rounded panel holding the history table,
 * the avatar, the name and carrier labels, and buttons to call, send a text, or add the number to
 * a new or existing contact. viewWillAppear rereads the history each time the screen shows and
 * restyles the navigation bar. readSQL looks the history up by the number label's text.
 */
#include "records/CallDetailsViewController.h"

#include "calls/callscreens/OutgoingCall.h"
#include "common/Palette.h"
#include "platform/Log.h"
#include "records/DetailsTableViewCell.h"
#include "screens/Layout.h"
#include "screens/NumberToContacts.h"
#include "screens/TextMessage.h"
#include "store/Records.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace records {

using layout::sx;
using layout::sy;

namespace {
constexpr double kPanelTop = 120, kPanelHeight = 360;  // times autoSizeScaleY
constexpr double kPanelCornerRadius = 10;
constexpr double kAvatarSide = 100, kAvatarTop = 70;
constexpr double kActionSide = 44;
constexpr double kContactButtonHeight = 70;
constexpr double kRowHeight = 50;
}  // namespace

void CallDetailsViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    setTitle("通话详情");
    ui::View* root = view();
    root->setBackgroundColor(palette::callDetailsBackground);
    const double width = screenSize().width, height = screenSize().height;

    auto* panel = new ui::View(ui::Rect{0, sy(kPanelTop), width, sy(kPanelHeight)}, root);
    panel->setObjectName("panel");
    panel->setBackgroundColor(palette::callDetailsPanel);
    panel->setCornerRadius(kPanelCornerRadius, ui::TopLeft | ui::TopRight);

    auto* avatar = new ui::ImageView(ui::Image::named("通话详情-头像@2x"), root);
    const double avatarSide = sy(kAvatarSide);
    avatar->setFrame(ui::Rect{(width - avatarSide) / 2, sy(kAvatarTop), avatarSide, avatarSide});

    nameLable_ = new ui::Label(name_, root);
    nameLable_->setObjectName("nameLable");
    nameLable_->setTextColor(palette::white);
    nameLable_->setFont(ui::Font::system(sx(18)));
    const ui::Size nameSize = nameLable_->sizeThatFits({});
    // The name must not run under the two action buttons on its right. Each side leaves 5 + 2×44 +
    // 6 = 99 points, so a 375-wide screen caps the name at 177.
    const double nameWidth = std::min(nameSize.width, width - 2 * (5 + 2 * kActionSide + 6));
    nameLable_->setFrame(
        ui::Rect{(width - nameWidth) / 2, avatar->frame().maxY() + sy(20), nameWidth, nameSize.height});

    // The action buttons sit 10 points above the name's top; the call button is 50 from the right
    // edge and the message button 5.
    const double actionsTop = nameLable_->frame().y - 10;
    imageButton("calldetails_tell@2x", ui::Rect{width - 50 - kActionSide, actionsTop, kActionSide, kActionSide},
                "callButton")
        ->addTouchUpInside([this] { telephoneClicked(); });
    imageButton("calldetails_mail@2x", ui::Rect{width - 5 - kActionSide, actionsTop, kActionSide, kActionSide},
                "messageButton")
        ->addTouchUpInside([this] { message(); });

    numberLable_ = new ui::Label(number_, root);
    numberLable_->setObjectName("numberLable");
    numberLable_->setTextColor(palette::gray);
    numberLable_->setFont(ui::Font::boldSystem(sx(18)));
    const ui::Size numberSize = numberLable_->sizeThatFits({});
    // The number sits below the panel, its width capped at the screen width less 15 on each side.
    numberLable_->setFrame(
        ui::Rect{15, panel->frame().maxY() + sy(20), std::min(numberSize.width, width - 30), numberSize.height});

    belongingTo_ = new ui::Label(root);
    belongingTo_->setObjectName("BelongingTo");
    belongingTo_->setTextColor(palette::gray);
    belongingTo_->setFont(ui::Font::boldSystem(sx(17)));
    // The width stays 0 until readSQL gives the label a carrier; the height is one line of its
    // font.
    belongingTo_->setFrame(ui::Rect{15, numberLable_->frame().maxY() + sy(10), 0, belongingTo_->font().lineHeight()});

    tableView_ = new ui::TableView(panel);
    tableView_->setObjectName("historyTable");
    tableView_->setBackgroundColor(std::nullopt);
    // The table starts sy(120) into the panel and fills the rest of it.
    tableView_->setFrame(ui::Rect{0, sy(120), width, panel->frame().height - sy(120)});
    tableView_->setTableFooterView(new ui::View);
    tableView_->rowHeight = sy(kRowHeight);
    tableView_->numberOfRows = [this] { return static_cast<int>(dataArr_.size()); };
    tableView_->cellForRow = [this](ui::TableView& table, int row) -> ui::TableViewCell* {
        auto* cell = static_cast<DetailsTableViewCell*>(table.dequeueReusableCell(DetailsTableViewCell::kIdentifier));
        if (!cell) cell = new DetailsTableViewCell;
        cell->setModel(dataArr_.at(static_cast<size_t>(row)));
        return cell;
    };
    // No selection look.
    tableView_->didSelectRow = [](ui::TableView& table, int row) { table.deselectRow(row, false); };

    const double buttonHeight = sy(kContactButtonHeight);
    // The two contact buttons split the bottom edge into halves.
    imageButton("calldetails_con_new@2x", ui::Rect{0, height - buttonHeight, width / 2, buttonHeight},
                "newContactButton")
        ->addTouchUpInside([this] { addNewContact(); });
    imageButton("calldetails_con_add@2x", ui::Rect{width / 2, height - buttonHeight, width / 2, buttonHeight},
                "existingContactButton")
        ->addTouchUpInside([this] { addOldContact(); });
}

ui::Button* CallDetailsViewController::imageButton(const char* image, const ui::Rect& frame, const char* objectName) {
    auto* button = new ui::Button(view());
    button->setObjectName(objectName);
    button->setImage(ui::Image::named(image));
    button->setFrame(frame);
    return button;
}

void CallDetailsViewController::viewWillAppear(bool) {
    readSQL();
    if (auto* nav = navigationController()) {
        ui::NavigationBar* bar = nav->navigationBar();
        bar->setBackgroundImage(ui::Image());
        bar->setShadowImage(ui::Image());
        bar->setTintColor(palette::gray);
        bar->setTitleColor(palette::gray);
        bar->setBlackStyle(false);
    }
}

void CallDetailsViewController::readSQL() {
    view();
    // The history is keyed on the label's text, which was set from number_ when the view loaded.
    const store::History history = store::readHistory(numberLable_->text());
    dataArr_ = history.rows;
    for (const store::DetailsModel& model : dataArr_) platform::log(model.time);
    // A read without rows keeps the carrier shown before.
    if (history.newestOperator) {
        belongingTo_->setText(*history.newestOperator);
        const ui::Rect f = belongingTo_->frame();
        // The width fits the carrier text, at most the screen width less 30.
        belongingTo_->setFrame(
            ui::Rect{f.x, f.y, std::min(belongingTo_->sizeThatFits({}).width, screenSize().width - 30), f.height});
    }
    tableView_->reloadData();
}

void CallDetailsViewController::telephoneClicked() {
    // The call uses the name and number the screen was opened with.
    calls::startOutgoingCall(this, name_, number_);
}

void CallDetailsViewController::message() {
    screens::sendTextMessage(this, number_);
}

void CallDetailsViewController::addNewContact() {
    calls::addNumberAsNewContact(this, number_);
}

void CallDetailsViewController::addOldContact() {
    // A cancelled picker only closes.
    calls::addNumberToExistingContact(this, number_);
}

}  // namespace records
