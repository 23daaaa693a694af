/*
 * Makes the store's access question an alert whose second button grants access and whose first
 * refuses.
 */
#include "ui/ContactsAccessPrompt.h"

#include "platform/ContactStore.h"
#include "ui/AlertView.h"

namespace ui {

void installContactsAccessPrompt() {
    platform::ContactStore::setAccessPrompt([](std::function<void(bool granted)> answer) {
        AlertView::show("通讯录", "是否允许访问您的通讯录？", {"不允许", "好"},
                        [answer](int button) { answer(button == 1); });
    });
}

}  // namespace ui
