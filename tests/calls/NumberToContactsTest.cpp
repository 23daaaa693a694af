/*
 * Checks the dial pad's add button, its action sheet, and the two paths it offers against the
 * shared contact store. One path creates a new contact; the other adds the typed number to an
 * existing contact. Every test runs twice, with the system version set to "10.0" and to "8.0",
 * since titles, phone-number labels and cancel logging differ between them. Each test starts from
 * an empty contacts file with access authorised. choose() types and picks an action; editors and
 * pickers appear asynchronously, so tests poll for them before acting.
 */
#include <filesystem>

#include "DialPadFixture.h"
#include "common/Palette.h"
#include "platform/ContactStore.h"
#include "platform/Settings.h"
#include "screens/BaseNavigationController.h"
#include "ui/ActionSheet.h"
#include "ui/ContactEditorViewController.h"
#include "ui/ContactPickerViewController.h"

using namespace std::chrono_literals;
using platform::Contact;
using platform::ContactStore;

namespace {

struct AddToContacts : DialPadFixture, ::testing::WithParamInterface<const char*> {
    ContactStore& contacts = ContactStore::shared();

    void SetUp() override {
        // The version is set before the base setup so the pad loads under it.
        platform::Settings::set(platform::Setting::SystemVersion, GetParam());
        std::filesystem::remove(contacts.file());
        contacts.setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
        DialPadFixture::SetUp();
    }
    void TearDown() override {
        DialPadFixture::TearDown();
        platform::Settings::reload();
    }
    // Only the "10.0" parameter counts as the newer system.
    bool newerSystem() const { return std::string(GetParam()) == "10.0"; }

    // enumerateContacts gives no value when the app lacks access; saved() then reports an empty
    // list.
    std::vector<Contact> saved() const { return contacts.enumerateContacts().value_or(std::vector<Contact>{}); }

    // Types the number and chooses `action` on the add button's sheet.
    void choose(const std::string& number, const std::string& action) {
        type(number);
        QTest::mouseClick(pad->addButton(), Qt::LeftButton, {}, QPoint(25, 25));
        auto* sheet = qobject_cast<ui::ActionSheet*>(pad->presentedViewController());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->choose(action));
    }
    ui::ContactEditorViewController* editorOnScreen() const {
        // The editor comes wrapped in a navigation controller, while the picker is presented on
        // its own.
        auto* nav = qobject_cast<screens::BaseNavigationController*>(pad->presentedViewController());
        return nav ? qobject_cast<ui::ContactEditorViewController*>(nav->topViewController()) : nullptr;
    }
    ui::ContactPickerViewController* pickerOnScreen() const {
        return qobject_cast<ui::ContactPickerViewController*>(pad->presentedViewController());
    }
    // EXPECT rather than ASSERT is used because the method returns a value. The contact has a home
    // and a work number, so appending a third shows its order.
    Contact savedWithTwoNumbers() {
        Contact c;
        c.familyName = "林";
        c.givenName = "芳";
        c.phoneNumbers = {{platform::kLabelHome, "01088889999"}, {platform::kLabelWork, "01066667777"}};
        EXPECT_TRUE(contacts.addContact(c));
        return c;
    }
};

}  // namespace

TEST_P(AddToContacts, SheetOffersNewExistingAndCancel) {
    type("139");
    QTest::mouseClick(pad->addButton(), Qt::LeftButton, {}, QPoint(25, 25));
    auto* sheet = qobject_cast<ui::ActionSheet*>(pad->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 3u);
    EXPECT_EQ(sheet->actions()[0].title, "新建联系人");
    EXPECT_EQ(sheet->actions()[1].title, "添加到现有联系人");
    EXPECT_EQ(sheet->actions()[2].title, "取消");
    EXPECT_EQ(sheet->actions()[2].style, ui::ActionStyle::Cancel);
    sheet->choose("取消");
    // The 50 ms advance lets the sheet's dismissal finish before the check.
    clock.advance(50ms);
    EXPECT_EQ(pad->presentedViewController(), nullptr);
    EXPECT_TRUE(saved().empty());
}

TEST_P(AddToContacts, NewContactHoldsTheOneNumberAsIPhoneAndIsSavedOnDone) {
    choose("13912345678", "新建联系人");
    ui::ContactEditorViewController* editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = editorOnScreen()) != nullptr; }));
    // The new-contact editor's title depends on the system version.
    EXPECT_EQ(editor->title(), newerSystem() ? "新建联系人" : "编辑联系人");
    EXPECT_EQ(editor->navigationItem().rightBarButtonItem->title, "完成");
    // The done item is drawn as a custom button in the bar's right view, so its title and colour
    // are read from that button.
    auto* done = qobject_cast<ui::Button*>(editor->navigationController()->navigationBar()->rightView());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->currentTitle(), "完成");
    EXPECT_EQ(done->currentTitleColor(), palette::white) << "styled like every bar of the app";
    // On both systems the one typed number is labelled iPhone.
    EXPECT_EQ(editor->contact().phoneNumbers,
              (std::vector<platform::LabeledPhoneNumber>{{platform::kLabelPhoneNumberiPhone, "13912345678"}}));
    editor->done();
    EXPECT_EQ(pad->presentedViewController(), nullptr) << "the editor is dismissed";
    const auto all = saved();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].phoneNumbers, editor->contact().phoneNumbers);
}

TEST_P(AddToContacts, ExistingContactGetsTheNumberLastAndIsUpdatedOnDone) {
    const Contact original = savedWithTwoNumbers();
    choose("13912345678", "添加到现有联系人");
    ui::ContactPickerViewController* picker = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (picker = pickerOnScreen()) != nullptr; }));
    // Index 0 is the only saved contact.
    picker->select(0);
    ui::ContactEditorViewController* editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = editorOnScreen()) != nullptr; }));
    EXPECT_EQ(pickerOnScreen(), nullptr) << "the picker has gone";
    EXPECT_EQ(editor->title(), "编辑联系人");
    EXPECT_EQ(editor->navigationItem().rightBarButtonItem->title, "完成");
    EXPECT_EQ(editor->navigationItem().leftBarButtonItem->title, "取消");

    using Numbers = std::vector<platform::LabeledPhoneNumber>;
    // On 10.0 the existing labels stay and the typed number is added as mobile. On 8.0 every
    // number, old and new, is labelled iPhone.
    const Numbers expected = newerSystem() ? Numbers{{platform::kLabelHome, "01088889999"},
                                                     {platform::kLabelWork, "01066667777"},
                                                     {platform::kLabelPhoneNumberMobile, "13912345678"}}
                                           : Numbers{{platform::kLabelPhoneNumberiPhone, "01088889999"},
                                                     {platform::kLabelPhoneNumberiPhone, "01066667777"},
                                                     {platform::kLabelPhoneNumberiPhone, "13912345678"}};
    EXPECT_EQ(editor->contact().phoneNumbers, expected);
    // Until done, the edits live only in the editor.
    EXPECT_EQ(saved()[0].phoneNumbers, original.phoneNumbers) << "nothing is written before done";

    editor->done();
    EXPECT_EQ(pad->presentedViewController(), nullptr);
    const auto all = saved();
    ASSERT_EQ(all.size(), 1u) << "the chosen contact itself gets the number";
    // The same identifier shows that the contact was updated rather than copied.
    EXPECT_EQ(all[0].identifier, original.identifier);
    EXPECT_EQ(all[0].phoneNumbers, expected);
}

TEST_P(AddToContacts, CancellingThePickerOrTheEditorChangesNothing) {
    const Contact original = savedWithTwoNumbers();
    testsupport::LogCapture log;
    choose("139", "添加到现有联系人");
    ui::ContactPickerViewController* picker = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (picker = pickerOnScreen()) != nullptr; }));
    picker->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return pad->presentedViewController() == nullptr; }));
    clock.advance(50ms);
    EXPECT_EQ(pad->presentedViewController(), nullptr) << "no editor follows";
    // Only the newer system logs the cancelled pick.
    EXPECT_EQ(log.contains("取消选择联系人"), newerSystem());

    // choose("") types nothing more, so the pad still holds "139".
    choose("", "新建联系人");
    ui::ContactEditorViewController* editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = editorOnScreen()) != nullptr; }));
    editor->cancel();
    EXPECT_EQ(pad->presentedViewController(), nullptr);
    const auto all = saved();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].phoneNumbers, original.phoneNumbers);
}

// The picker and the editor are the platform's own screens: they work whatever the person decided about the app's
// access to the contacts, and that decision still governs what the app itself reads.
TEST_P(AddToContacts, PickerAndEditorWorkWithoutTheAppsAccess) {
    using Status = ContactStore::AuthorizationStatus;
    // The number is typed once; each choose("") below reuses it.
    type("13912345678");
    for (Status status : {Status::NotDetermined, Status::Denied, Status::Restricted}) {
        // The store is reset for each status, and the original contact is saved under authorised
        // access before the status changes.
        std::filesystem::remove(contacts.file());
        contacts.setAuthorizationStatus(Status::Authorized);
        const Contact original = savedWithTwoNumbers();
        contacts.setAuthorizationStatus(status);
        ASSERT_FALSE(contacts.enumerateContacts()) << "the app itself reads nothing";

        choose("", "新建联系人");
        ui::ContactEditorViewController* editor = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = editorOnScreen()) != nullptr; }));
        editor->done();
        EXPECT_EQ(pad->presentedViewController(), nullptr) << "saved, and the editor is dismissed";

        choose("", "添加到现有联系人");
        ui::ContactPickerViewController* picker = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (picker = pickerOnScreen()) != nullptr; }));
        // The picker lists the original contact and the one the editor just saved.
        ASSERT_EQ(picker->contacts().size(), 2u) << "the saved contact and the new one";
        EXPECT_EQ(picker->contacts()[0].identifier, original.identifier);
        picker->select(0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = editorOnScreen()) != nullptr; }));
        editor->done();
        EXPECT_EQ(pad->presentedViewController(), nullptr);

        EXPECT_FALSE(contacts.enumerateContacts()) << "still nothing for the app";
        // Reading as the platform's own screen ignores the app's status.
        const auto all = contacts.enumerateContacts(ContactStore::Caller::PlatformScreen);
        ASSERT_TRUE(all);
        ASSERT_EQ(all->size(), 2u);
        // The first contact is the chosen one; its two numbers gained the typed one at the end.
        EXPECT_EQ((*all)[0].phoneNumbers.size(), 3u) << "the number added to the chosen contact";
        EXPECT_EQ((*all)[0].phoneNumbers.back().value, "13912345678");
        EXPECT_EQ((*all)[1].phoneNumbers,
                  (std::vector<platform::LabeledPhoneNumber>{{platform::kLabelPhoneNumberiPhone, "13912345678"}}));
    }
}

// The name generator gives readable suffixes, System10 and System8, in place of the raw version
// strings.
INSTANTIATE_TEST_SUITE_P(Systems, AddToContacts, ::testing::Values("10.0", "8.0"),
                         [](const auto& info) { return std::string(info.param) == "10.0" ? "System10" : "System8"; });
