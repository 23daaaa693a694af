/*
 * Builds the editor's form and turns its bar buttons into a save or a cancel. viewDidLoad adds one
 * text field per name and per phone number, and contact() reads them back onto a copy of the
 * contact. done() writes that copy to the store and cancel() does not. Both report through
 * didComplete at most once, guarded by finished_.
 */
#include "ui/ContactEditorViewController.h"
#include "common/Palette.h"

#include <map>

#include "platform/ContactStore.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Toast.h"

namespace ui {

namespace {
constexpr double kRowHeight = 44;
constexpr double kLabelWidth = 80;
constexpr double kInset = 15;
}  // namespace

ContactEditorViewController::ContactEditorViewController(platform::Contact contact, platform::ContactStore& store)
    : contact_(std::move(contact)), store_(store) {
    // The bar items are set here, before any view loads, so the title setters can rely on them
    // being present.
    navigationItem().leftBarButtonItem = BarButtonItem{"取消", {}, nullptr, [this] { cancel(); }};
    navigationItem().rightBarButtonItem = BarButtonItem{"完成", {}, nullptr, [this] { done(); }};
}

void ContactEditorViewController::setRightBarButtonTitle(const std::string& title) {
    navigationItem().rightBarButtonItem->title = title;
    // Only a controller inside a navigation controller has a bar to refresh.
    if (auto* nav = navigationController()) nav->updateBar();
}

void ContactEditorViewController::setLeftBarButtonTitle(const std::string& title) {
    navigationItem().leftBarButtonItem->title = title;
    if (auto* nav = navigationController()) nav->updateBar();
}

std::string ContactEditorViewController::displayLabel(const std::string& label) {
    static const std::map<std::string, std::string> names{
        {platform::kLabelPhoneNumberiPhone, "iPhone"},
        {platform::kLabelPhoneNumberMobile, "手机"},
        {platform::kLabelPhoneNumberMain, "主要"},
        {platform::kLabelHome, "住宅"},
        {platform::kLabelWork, "工作"},
        {platform::kLabelPhoneNumberHomeFax, "住宅传真"},
        {platform::kLabelPhoneNumberWorkFax, "工作传真"},
        {platform::kLabelPhoneNumberPager, "传呼"},
        {platform::kLabelOther, "其他"},
    };
    auto it = names.find(label);
    // A label with no entry, a custom one included, is shown as stored.
    return it != names.end() ? it->second : label;
}

void ContactEditorViewController::viewDidLoad() {
    View* root = view();
    root->setBackgroundColor(palette::groupedBackground);
    const double width = screenSize().width;
    double y = NavigationBar::kHeight + 20;

    // Each call places one row at the running y, which is captured by reference, and then moves y
    // down by one row. On a 320-wide screen a row with a caption puts its field at 95, 210 wide; a
    // row without one puts it at 15, 290 wide.
    auto addRow = [&](const std::string& caption, const std::string& text, const std::string& placeholder) {
        auto* row = new View(Rect{0, y, width, kRowHeight}, root);
        row->setBackgroundColor(palette::white);
        (new View(Rect{kInset, kRowHeight - 1, width - kInset, 1}, row))->setBackgroundColor(palette::separator);
        double fieldX = kInset;
        if (!caption.empty()) {
            auto* label = new Label(caption, row);
            label->setFont(Font::system(15));
            label->setTextColor(palette::systemBlue);
            label->setFrame(Rect{kInset, 0, kLabelWidth, kRowHeight});
            fieldX += kLabelWidth;
        }
        auto* field = new TextField(row);
        field->setFrame(Rect{fieldX, 0, width - fieldX - kInset, kRowHeight});
        field->setPlaceholder(placeholder);
        field->setText(text);
        y += kRowHeight;
        return field;
    };
    familyName_ = addRow({}, contact_.familyName, "姓氏");
    givenName_ = addRow({}, contact_.givenName, "名字");
    // A 20-point gap separates the name group from the phone numbers.
    y += 20;
    for (const auto& phone : contact_.phoneNumbers)
        numbers_.push_back(addRow(displayLabel(phone.label), phone.value, "电话"));
}

platform::Contact ContactEditorViewController::contact() const {
    platform::Contact edited = contact_;
    // Before viewDidLoad no fields exist, so the contact comes back unedited. All fields are made
    // together, so one check covers them all.
    if (!familyName_) return edited;
    edited.familyName = familyName_->text();
    edited.givenName = givenName_->text();
    // Fields and numbers are paired by index.
    for (size_t i = 0; i < numbers_.size() && i < edited.phoneNumbers.size(); ++i)
        edited.phoneNumbers[i].value = numbers_[i]->text();
    return edited;
}

void ContactEditorViewController::done() {
    if (finished_) return;
    platform::Contact edited = contact();
    // An empty identifier marks a contact not yet in the store, so it is added; otherwise it
    // replaces the stored one.
    const bool saved = edited.identifier.empty()
                           ? store_.addContact(edited, platform::ContactStore::Caller::PlatformScreen)
                           : store_.updateContact(edited, platform::ContactStore::Caller::PlatformScreen);
    // finished_ stays false on failure, so the person can press again.
    if (!saved) {
        showMessage("无法保存联系人");
        return;
    }
    finished_ = true;
    contact_ = edited;
    if (didComplete) didComplete(*this, edited);
}

void ContactEditorViewController::cancel() {
    if (finished_) return;
    finished_ = true;
    if (didComplete) didComplete(*this, std::nullopt);
}

}  // namespace ui
