/*
 * Tests the contact editor and contact picker screens against a real ContactStore whose files live
 * under testsupport::home(). The fixture makes an exposed window with a plain root view
 * controller. It opens a store named after the running test and marks it authorized. Each test
 * presents a screen from that root and drives it by setting fields, calling done or cancel, or
 * clicking a row. It then checks what the completion callbacks reported and what the store reads
 * back. Animations are turned off in SetUp, so presentations and dismissals take effect before the
 * next check.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>

#include "platform/ContactStore.h"
#include "support/TestSupport.h"
#include "ui/ContactEditorViewController.h"
#include "ui/ContactPickerViewController.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace ui;
using platform::Contact;
using platform::ContactStore;

namespace {

struct ContactScreens : ::testing::Test {
    Window window{Size{375, 667}};
    // Made with new and handed to the window only at the end of SetUp, once the window is exposed.
    ViewController* root = new ViewController;
    std::unique_ptr<ContactStore> store;

    void SetUp() override {
        setAnimationsEnabled(false);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Both files take the test's name, so each test starts with its own contacts and access
        // record. For example, PickerListsTheStoreAndReportsTheChoiceOrTheCancel gets
        // "PickerListsTheStoreAndReportsTheChoiceOrTheCancel.vcf" and "…-access".
        store = std::make_unique<ContactStore>(testsupport::home() / (name + ".vcf"),
                                               testsupport::home() / (name + "-access"));
        // Authorized up front, so these tests never depend on the access prompt that
        // ContactsAccessPromptTest covers.
        store->setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setRootViewController(root);
    }
    // A failed enumeration (nullopt) and an empty store both come back as an empty vector, so a
    // size check alone cannot tell them apart.
    std::vector<Contact> saved() const { return store->enumerateContacts().value_or(std::vector<Contact>{}); }
    // Builds a contact with no identifier; adding it to the store or saving it through the editor
    // is what gives it one.
    static Contact person(std::string family, std::string given, std::vector<platform::LabeledPhoneNumber> numbers) {
        Contact c;
        c.familyName = std::move(family);
        c.givenName = std::move(given);
        c.phoneNumbers = std::move(numbers);
        return c;
    }
    // The editor's fields: family name, given name, then one per number.
    static std::vector<TextField*> fieldsOf(ContactEditorViewController* editor) {
        // findChildren gives no layout order, so the fields are sorted by their top edge in window
        // coordinates. With one number this gives family name at 0, given name at 1 and the number
        // at 2.
        auto fields = editor->view()->findChildren<TextField*>();
        std::sort(fields.begin(), fields.end(), [](TextField* a, TextField* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return {fields.begin(), fields.end()};
    }
};

}  // namespace

TEST_F(ContactScreens, EditorSavesANewContactOnDoneWithWhatWasTyped) {
    // Empty names and one number: a contact that is not yet in the store.
    auto* editor = new ContactEditorViewController(person("", "", {{"iPhone", "13912345678"}}), *store);
    std::vector<std::optional<Contact>> reports;
    editor->didComplete = [&](ContactEditorViewController&, std::optional<Contact> c) { reports.push_back(c); };
    root->presentViewController(editor, false);
    auto fields = fieldsOf(editor);
    // Two name fields plus one per number, so one number gives three.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2]->text(), "13912345678");
    fields[0]->setText("陈");
    fields[1]->setText("明");
    editor->done();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0]);
    // person() left the identifier empty, so a non-empty one shows that the save assigned it.
    EXPECT_FALSE(reports[0]->identifier.empty());
    const auto contacts = saved();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].familyName, "陈");
    EXPECT_EQ(contacts[0].givenName, "明");
    EXPECT_EQ(contacts[0].phoneNumbers, (std::vector<platform::LabeledPhoneNumber>{{"iPhone", "13912345678"}}));
}

TEST_F(ContactScreens, EditorOverASavedContactReplacesItAndCancelDiscards) {
    Contact chosen = person("林", "芳", {{"home", "01088889999"}});
    // The check at the end compares against chosen.identifier, so addContact must fill it in on
    // the object passed.
    ASSERT_TRUE(store->addContact(chosen));
    // The copy carries the saved identifier, so saving it through the editor should update the
    // stored contact rather than add a second one.
    Contact copy = chosen;
    copy.phoneNumbers.push_back({"mobile", "13700001234"});

    auto* cancelled = new ContactEditorViewController(copy, *store);
    std::vector<std::optional<Contact>> reports;
    cancelled->didComplete = [&](ContactEditorViewController&, std::optional<Contact> c) { reports.push_back(c); };
    root->presentViewController(cancelled, false);
    // A typed change that cancel must throw away, which the family-name check below confirms.
    fieldsOf(cancelled)[0]->setText("改");
    cancelled->cancel();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0]) << "cancel reports no contact";
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved()[0].familyName, "林") << "and saves nothing";
    EXPECT_EQ(saved()[0].phoneNumbers, chosen.phoneNumbers);
    // Clears the root's presentation so the second editor can be presented from it.
    root->dismissViewController(false);

    auto* editor = new ContactEditorViewController(copy, *store);
    editor->didComplete = [&](ContactEditorViewController&, std::optional<Contact> c) { reports.push_back(c); };
    root->presentViewController(editor, false);
    editor->done();
    ASSERT_EQ(saved().size(), 1u) << "the chosen contact is updated, not doubled";
    EXPECT_EQ(saved()[0].identifier, chosen.identifier);
    EXPECT_EQ(saved()[0].phoneNumbers, copy.phoneNumbers);
}

TEST_F(ContactScreens, EditorStaysOpenWithAMessageWhenTheSaveFails) {
    const auto notAFolder = testsupport::home() / "not-a-folder";
    // Writes a plain file where the store needs a directory, so creating notAFolder/contacts.vcf
    // cannot succeed.
    std::ofstream(notAFolder) << "";
    ContactStore unwritable(notAFolder / "contacts.vcf", testsupport::home() / "unwritable-access");
    unwritable.setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
    auto* editor = new ContactEditorViewController(person("", "", {{"iPhone", "139"}}), unwritable);
    int reports = 0;
    editor->didComplete = [&](ContactEditorViewController&, std::optional<Contact>) { ++reports; };
    root->presentViewController(editor, false);
    editor->done();
    // A failed save reports nothing, neither a contact nor nullopt.
    EXPECT_EQ(reports, 0);
    // Waits for the message rather than reading it at once, since the toast may appear after done
    // returns.
    EXPECT_TRUE(testsupport::waitUntil([] { return !visibleMessages().empty(); }));
    EXPECT_EQ(visibleMessages().back(), "无法保存联系人");
    EXPECT_EQ(root->presentedViewController(), editor);
}

TEST_F(ContactScreens, PickerListsTheStoreAndReportsTheChoiceOrTheCancel) {
    Contact a = person("陈", "明", {{"mobile", "137"}});
    // A contact with no names, whose row should fall back to its phone number.
    Contact b = person("", "", {{"home", "010"}});
    ASSERT_TRUE(store->addContact(a));
    ASSERT_TRUE(store->addContact(b));

    auto* picker = new ContactPickerViewController(*store);
    std::vector<std::string> chosen;
    picker->didSelectContact = [&](ContactPickerViewController&, const Contact& c) { chosen.push_back(c.identifier); };
    root->presentViewController(picker, false);
    // The picker is a container; the title belongs to its top screen, not to the picker itself.
    EXPECT_EQ(picker->topViewController()->title(), "通讯录");
    ASSERT_EQ(picker->contacts().size(), 2u);
    TableView* table = picker->tableView();
    EXPECT_EQ(table->cellForRowAt(0)->contentView()->findChild<Label*>()->text(), "陈明");
    EXPECT_EQ(table->cellForRowAt(1)->contentView()->findChild<Label*>()->text(), "010") << "no name: the number";
    // (100, 20) lies inside the cell of row 1, the nameless contact b.
    QTest::mouseClick(table->cellForRowAt(1), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(chosen, std::vector<std::string>{b.identifier});
    // Choosing a contact only reports it; the test dismisses the picker itself on the next line.
    EXPECT_EQ(root->presentedViewController(), picker) << "the presenting screen dismisses it";
    root->dismissViewController(false);

    auto* second = new ContactPickerViewController(*store);
    bool cancelled = false;
    // The callback checks the root at the moment it runs, so it fails if cancel reports before the
    // picker is dismissed.
    second->didCancel = [&](ContactPickerViewController&) {
        cancelled = true;
        EXPECT_EQ(root->presentedViewController(), nullptr) << "reported once the picker has gone";
    };
    root->presentViewController(second, false);
    second->cancel();
    EXPECT_TRUE(testsupport::waitUntil([&] { return cancelled; }));
}
