/*
 * Shows the account's picture and facts in a grouped table of two sections with three rows each,
 * taking every row's title and value from a static Fact table. Only the first row, the picture,
 * takes touches. Selecting it shows an action sheet, and once that sheet is presented a fresh
 * image picker is built and stored in imagePicker_; the sheet's buttons present that picker with
 * the chosen source. A picked image goes to avatar::save, where success reloads the table and
 * dismisses the picker and failure logs and shows "保存失败". This screen deletes the picker only
 * while it is not presented.
 */
#include "account/PersonalViewController.h"

#include <algorithm>

#include "common/Palette.h"
#include "net/UserData.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "screens/AvatarFile.h"
#include "screens/Layout.h"
#include "ui/ActionSheet.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Toast.h"

namespace account {

using layout::sx;
using layout::sy;

namespace {

constexpr double kInset = 15;
constexpr double kTitleWidth = 80;
constexpr double kTitleHeight = 20;
constexpr double kAccessoryWidth = 33;  // the disclosure indicator's room at the right of the picture's row

// A row's title, plus a function that reads the row's current value each time its cell is built.
struct Fact {
    const char* title;
    std::string (*value)();
};

std::string defaultsText(const char* key) {
    return platform::UserDefaults::standard().stringForKey(key);
}

const Fact& factAt(ui::IndexPath p) {
    // Indexed as [section][row]. The picture's row has an empty value.
    static const Fact facts[2][3] = {
        {{"头像", [] { return std::string(); }},
         {"绑定号码", [] { return defaultsText("account"); }},
         {"柯朗号", [] { return UserData::sharedInstance().extension(); }}},
        {{"企业名称", [] { return UserData::sharedInstance().enterprisename(); }},
         {"姓名", [] { return defaultsText("userName"); }},
         {"企业分机", [] { return defaultsText("sort"); }}},
    };
    // Clamping keeps any index inside the table: section 5, row 7 gives facts[1][2], "企业分机".
    return facts[std::clamp(p.section, 0, 1)][std::clamp(p.row, 0, 2)];
}

// Title and value labels share this gray, 14-point, right-aligned style; the title then changes
// its alignment.
ui::Label* rowLabel(const std::string& text, ui::View* parent) {
    auto* label = new ui::Label(text, parent);
    label->setTextColor(palette::gray);
    label->setFont(ui::Font::system(sx(14)));
    label->setTextAlignment(ui::TextAlignment::Right);
    return label;
}

}  // namespace

PersonalViewController::PersonalViewController() {
    edgesForExtendedLayout = ui::RectEdge::None;
}

PersonalViewController::~PersonalViewController() {
    // A picker that is being presented is left to its presentation; only one that is not on screen
    // is deleted here.
    if (imagePicker_ && !imagePicker_->presentingViewController()) delete imagePicker_;
}

void PersonalViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    tableView_ = new ui::TableView(ui::TableViewStyle::Grouped, view());
    tableView_->setObjectName("tableView");
    tableView_->setFrame(view()->bounds());
    tableView_->numberOfSections = [this] { return numberOfSectionsInTableView(); };
    tableView_->numberOfRowsInSection = [this](int section) { return numberOfRowsInSection(section); };
    tableView_->heightForHeaderInSection = [this](int section) { return heightForHeaderInSection(section); };
    tableView_->heightForFooterInSection = [](int) { return 0.0; };
    tableView_->heightForRowAtIndexPath = [this](ui::IndexPath p) { return heightForRowAtIndexPath(p); };
    tableView_->cellForRowAtIndexPath = [this](ui::TableView&, ui::IndexPath p) { return cellForRowAtIndexPath(p); };
    tableView_->didSelectRowAtIndexPath = [this](ui::TableView& t, ui::IndexPath p) { didSelectRowAtIndexPath(t, p); };
}

void PersonalViewController::viewWillAppear(bool) {
    tableView_->setFrame(view()->bounds());
    // Reloading rebuilds the cells, so every value is read again from the defaults and UserData.
    tableView_->reloadData();
}

void PersonalViewController::viewWillDisappear(bool) {
    // A picker on screen lives on with its presentation; one that was never shown goes with the screen's leaving.
    if (imagePicker_ && !imagePicker_->presentingViewController()) delete imagePicker_;
    // The pointer is cleared either way, so showPicker does nothing until a new selection builds
    // another picker.
    imagePicker_ = nullptr;
}

double PersonalViewController::heightForHeaderInSection(int) const {
    return sx(22);
}

double PersonalViewController::heightForRowAtIndexPath(ui::IndexPath p) const {
    return p.section == 0 && p.row == 0 ? sx(88) : sx(44);
}

ui::TableViewCell* PersonalViewController::cellForRowAtIndexPath(ui::IndexPath p) {
    auto* cell = new ui::TableViewCell("", ui::TableViewCellStyle::Default);
    const bool head = p.section == 0 && p.row == 0;
    const double height = heightForRowAtIndexPath(p);
    // The picture's row gives up kAccessoryWidth at the right for the disclosure indicator, so its
    // contents end before the arrow.
    const double width = screenSize().width - (head ? kAccessoryWidth : 0);
    const Fact& fact = factAt(p);

    auto* title = rowLabel(fact.title, cell->contentView());
    title->setObjectName("title");
    // Centred vertically: on a row 44 high, y = (44 − 20) / 2 = 12.
    title->setFrame(ui::Rect{kInset, (height - kTitleHeight) / 2, kTitleWidth, kTitleHeight});
    title->changeAlignmentRightandLeft();

    // The value keeps its right edge; a long one is cut short before it reaches the title.
    auto* value = rowLabel(fact.value(), cell->contentView());
    value->setObjectName("value");
    // The value may start no further left than 15 + 80 + 15 = 110. With width 375 and sx(15) at
    // 15, right is 360 and the room is 250: a value 300 wide is cut to 250 and starts at 110,
    // while one 60 wide starts at 300.
    const double right = width - sx(15), leftmost = kInset + kTitleWidth + kInset;
    // std::max with 0 stops the width from going negative on a screen too narrow for the title.
    const double valueWidth = std::min(value->sizeThatFits(ui::Size{}).width, std::max(0.0, right - leftmost));
    value->setFrame(ui::Rect{right - valueWidth, 10, valueWidth, height - 20});

    if (!head) {
        cell->setUserInteractionEnabled(false);
        return cell;
    }
    cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
    headImage_ = new ui::ImageView(cell->contentView());
    headImage_->setObjectName("headImage");
    headImage_->setCornerRadius(6);
    // The picture's row has an empty value, so its value label is zero wide and the picture fills
    // the right side up to the accessory's room.
    headImage_->setFrame(ui::Rect{width - sy(68), sy(10), sy(68), sy(68)});
    QPointer<ui::ImageView> image = headImage_;
    // The read finishes later. The QPointer skips an image view that was destroyed in the
    // meantime, and an empty picture falls back to the default image.
    avatar::read([image](const ui::Image& picture) {
        if (image) image->setImage(picture.isNull() ? ui::Image::named("wo_avator@2x") : picture);
    });
    return cell;
}

void PersonalViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath p) {
    // Every row is deselected, including those that otherwise do nothing.
    table.deselectRowAtIndexPath(p, true);
    if (p.section != 0 || p.row != 0) return;
    // The picker of an earlier choice goes; the new one comes once the sheet is on screen.
    if (imagePicker_ && !imagePicker_->presentingViewController()) delete imagePicker_;
    imagePicker_ = nullptr;
    auto* sheet = new ui::ActionSheet;
    sheet->setObjectName("avatarSheet");
    sheet->addAction("拍照", ui::ActionStyle::Default, [this] { showPicker(ui::ImagePickerSourceType::Camera); });
    sheet->addAction("从相册中选择", ui::ActionStyle::Default,
                     [this] { showPicker(ui::ImagePickerSourceType::PhotoLibrary); });
    sheet->addAction("取消", ui::ActionStyle::Cancel);
    QPointer<PersonalViewController> self = this;
    // The picker is built in the sheet's completion, so a button tapped before the sheet has
    // finished appearing finds imagePicker_ null and does nothing.
    presentViewController(sheet, true, [self] {
        if (!self) return;
        auto* picker = new ui::ImagePickerController;
        picker->setObjectName("imagePicker");
        picker->modalTransitionStyle = ui::ModalTransitionStyle::FlipHorizontal;
        picker->allowsEditing = true;
        // The guard keeps a picker that outlives this screen from calling into it.
        picker->didFinishPickingImage = [self](ui::ImagePickerController& p, const QImage& image) {
            if (self) self->imagePickerControllerDidFinishPickingImage(p, image);
        };
        self->imagePicker_ = picker;
    });
}

void PersonalViewController::showPicker(ui::ImagePickerSourceType source) {
    // No camera on this device: "拍照" does nothing.
    if (!imagePicker_ || !ui::ImagePickerController::isSourceTypeAvailable(source)) return;
    imagePicker_->sourceType = source;
    presentViewController(imagePicker_, true);
}

void PersonalViewController::imagePickerControllerDidFinishPickingImage(ui::ImagePickerController& picker,
                                                                        const QImage& image) {
    QPointer<PersonalViewController> self = this;
    QPointer<ui::ImagePickerController> shown = &picker;
    // Encoding and writing happen on a global queue; the callback comes back on the main queue.
    avatar::save(image, [self, shown](bool written) {
        if (!written) {
            platform::log(kAvatarNotSaved);
            ui::showMessage(kAvatarNotSaved);
            return;
        }
        // On success, the reload reads the saved file again for the picture, and the picker is
        // dismissed only if it still exists. On failure, the return above leaves the picker open.
        if (self && self->tableView_) self->tableView_->reloadData();
        if (shown) shown->dismissViewController(true);
    });
}

}  // namespace account
