/*
 * Builds contact editors and a contact picker around a phone number and presents them from the
 * caller's screen. Each editor is wrapped in a BaseNavigationController and dismisses the
 * presenter's presented screen when it completes. On a selection the picker dismisses itself,
 * copies the contact with the number appended, and opens the copy in an editor. QPointer guards
 * make every callback do nothing once the presenting screen is gone. The system version decides
 * the titles, the number labels and whether the editor opens at once or one main-queue turn later.
 */
#include "screens/NumberToContacts.h"

#include <QPointer>
#include <cstdlib>

#include "platform/ContactStore.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "screens/BaseNavigationController.h"
#include "ui/ContactEditorViewController.h"
#include "ui/ContactPickerViewController.h"

namespace calls {

namespace {

constexpr const char* kNewContactTitle = "新建联系人";
constexpr const char* kEditContactTitle = "编辑联系人";
constexpr const char* kDoneTitle = "完成";
constexpr const char* kCancelTitle = "取消";

// Wraps the editor in a navigation container and presents it; saved or cancelled, the editor is then dismissed.
void presentEditor(ui::ViewController* presenter, ui::ContactEditorViewController* editor) {
    QPointer<ui::ViewController> owner(presenter);
    // The outcome is ignored, so every completion, whether saved or not, dismisses the editor.
    editor->didComplete = [owner](ui::ContactEditorViewController&, std::optional<platform::Contact>) {
        if (owner) owner->dismissViewController(true);
    };
    // The presenter shows the container, not the bare editor, so the editor gets a navigation bar
    // for its buttons.
    presenter->presentViewController(new screens::BaseNavigationController(editor), true);
}

ui::ContactEditorViewController* makeEditor(platform::Contact contact, const char* title) {
    auto* editor = new ui::ContactEditorViewController(std::move(contact), platform::ContactStore::shared());
    editor->setTitle(title);
    editor->setRightBarButtonTitle(kDoneTitle);
    return editor;
}

}  // namespace

bool usesContactsFramework() {
    // strtod reads the leading number, so "9.3.1" gives 9.3 and "10.0" gives 10; text that is not
    // a number reads as 0 and counts as earlier than 9.
    return std::strtod(platform::device::systemVersion().c_str(), nullptr) >= 9.0;
}

void addNumberAsNewContact(ui::ViewController* presenter, const std::string& number) {
    platform::Contact contact;
    contact.phoneNumbers.push_back({platform::kLabelPhoneNumberiPhone, number});
    // Before system 9 the new-contact editor carries the edit title as well.
    presentEditor(presenter,
                  makeEditor(std::move(contact), usesContactsFramework() ? kNewContactTitle : kEditContactTitle));
}

void addNumberToExistingContact(ui::ViewController* presenter, const std::string& number,
                                std::function<void()> pickerCancelled) {
    const bool contactsFramework = usesContactsFramework();
    auto* picker = new ui::ContactPickerViewController(platform::ContactStore::shared());
    QPointer<ui::ViewController> owner(presenter);

    picker->didSelectContact = [owner, number, contactsFramework](ui::ContactPickerViewController&,
                                                                  const platform::Contact& chosen) {
        // The number is captured by value, so it stays valid after the caller's string is gone.
        if (!owner) return;
        platform::Contact copy = chosen;
        if (contactsFramework) {
            // The chosen contact's numbers keep their labels; the new one is a mobile number.
            copy.phoneNumbers.push_back({platform::kLabelPhoneNumberMobile, number});
        } else {
            // Earlier systems relabel every existing number iPhone as well as the new one.
            for (auto& phone : copy.phoneNumbers) phone.label = platform::kLabelPhoneNumberiPhone;
            copy.phoneNumbers.push_back({platform::kLabelPhoneNumberiPhone, number});
        }
        // The copy keeps the chosen contact's identifier, so "完成" updates that contact instead of adding a
        // second one beside it.
        owner->dismissViewController(true, [owner, copy, contactsFramework] {
            if (!owner) return;
            auto* editor = makeEditor(copy, kEditContactTitle);
            // Only from system 9 on does the edit editor get a cancel button on the left.
            if (contactsFramework) editor->setLeftBarButtonTitle(kCancelTitle);
            if (contactsFramework) {
                presentEditor(owner, editor);
            } else {
                // Before system 9 presenting waits one more main-queue turn after the dismissal;
                // if the presenter is gone by then, the editor was never presented and is deleted
                // here, since nothing else holds it.
                dispatch::main_async([owner, editor] {
                    if (owner)
                        presentEditor(owner, editor);
                    else
                        delete editor;
                });
            }
        });
    };
    picker->didCancel = [contactsFramework, pickerCancelled](ui::ContactPickerViewController&) {
        // Before system 9 a cancel runs nothing, and an empty callback is skipped as well.
        if (contactsFramework && pickerCancelled) pickerCancelled();
    };
    // The picker is presented on its own, not inside a navigation container.
    presenter->presentViewController(picker, true);
}

}  // namespace calls
