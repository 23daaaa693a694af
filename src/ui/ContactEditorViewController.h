#pragma once
// The contact editor: the name and the labelled phone numbers of one contact, editable. "完成" saves the contact
// into the handset contacts store (as a new contact, or over the saved one with the same identifier) and reports
// it; "取消" discards the edits and reports nothing. The presenting screen answers the report (usually by
// dismissing the editor). Like the handset's own editor it saves whether or not the app was given access to the
// contacts. A save that fails keeps the editor open with a message, so nothing typed is lost.

#include <functional>
#include <optional>
#include <vector>

#include "platform/Contact.h"
#include "ui/ViewController.h"

namespace platform {
class ContactStore;
}

namespace ui {

class TextField;

class ContactEditorViewController : public ViewController {
    Q_OBJECT
public:
    using Completion = std::function<void(ContactEditorViewController& editor, std::optional<platform::Contact>)>;

    ContactEditorViewController(platform::Contact contact, platform::ContactStore& store);

    // Called after "完成" has saved (with the saved contact) and after "取消" (with nothing).
    Completion didComplete;

    void setRightBarButtonTitle(const std::string& title);
    void setLeftBarButtonTitle(const std::string& title);

    // The contact as the fields show it now.
    platform::Contact contact() const;
    // Presses the bar buttons as a tap would.
    void done();
    void cancel();
    // Escape cancels.
    bool accessibilityPerformEscape() override {
        cancel();
        return true;
    }

    // The text shown for a phone-number label.
    static std::string displayLabel(const std::string& label);

protected:
    void viewDidLoad() override;

private:
    platform::Contact contact_;
    platform::ContactStore& store_;
    TextField* familyName_ = nullptr;
    TextField* givenName_ = nullptr;
    std::vector<TextField*> numbers_;
    bool finished_ = false;
};

}  // namespace ui
