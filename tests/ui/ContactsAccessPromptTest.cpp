/*
 * Checks that after installContactsAccessPrompt, ContactStore::requestAccess raises an alert with
 * a deny and an allow button. The button pressed decides the callback's answer and the stored
 * authorization status. Each case gets its own directory, so no answer kept by an earlier case is
 * found. `answer` is atomic and starts at -1 so the test can see "undecided" until the person
 * presses.
 */
#include "ui/ContactsAccessPrompt.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/ContactStore.h"
#include "support/TestSupport.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

using platform::ContactStore;

TEST(ContactsAccessPrompt, ThePersonsAnswerDecidesAndIsKept) {
    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    ui::installContactsAccessPrompt();

    struct Case {
        int button;
        bool granted;
        ContactStore::AuthorizationStatus kept;
    };
    // Button 1 grants and is kept as Authorized; button 0 refuses and is kept as Denied.
    for (const Case& c : {Case{1, true, ContactStore::AuthorizationStatus::Authorized},
                          Case{0, false, ContactStore::AuthorizationStatus::Denied}}) {
        const auto dir = testsupport::home() / ("prompt-" + std::to_string(c.button));
        ContactStore store(dir / "contacts.vcf", dir / "access");
        std::atomic<int> answer{-1};
        store.requestAccess([&](bool granted) { answer = granted; });

        ASSERT_TRUE(testsupport::waitUntil([] { return ui::AlertView::visibleAlerts().size() == 1; }));
        ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"不允许", "好"}));
        EXPECT_EQ(answer, -1) << "nothing is decided before the person answers";
        alert->pressButton(c.button);

        ASSERT_TRUE(testsupport::waitUntil([&] { return answer >= 0; }));
        EXPECT_EQ(answer == 1, c.granted);
        EXPECT_EQ(store.authorizationStatus(), c.kept);
        EXPECT_TRUE(testsupport::waitUntil([] { return ui::AlertView::visibleAlerts().empty(); }));
    }
    // Removes the installed prompt so later tests get none.
    ContactStore::setAccessPrompt(nullptr);
}

}  // namespace
