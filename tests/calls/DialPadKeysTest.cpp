// Dialling from the keyboard while the dial pad is in sight: keys for the pad's keys, Backspace for the delete key
// and its long press, Return and Enter for the call button, Ctrl+V for typing the clipboard's number.
#include <QApplication>
#include <QKeyEvent>

#include "DialPadFixture.h"
#include "calls/callscreens/CallOutViewController.h"
#include "platform/Pasteboard.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

using namespace std::chrono_literals;

namespace {

// Drives the pad through real key events instead of taps; every helper sends to the focused
// widget, so focus decides whether the pad sees the key.
struct DialPadKeys : DialPadFixture {
    // Where the keyboard sends a key: the widget with the focus, else the window.
    QWidget* keyTarget() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : &window;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(keyTarget(), k, modifiers);
        // The clock is settled after each click so the pad's reaction is in place before the next
        // check.
        clock.settle();
    }
    void keyDown(Qt::Key k, bool autoRepeat = false) {
        // Press and release go out as separate events, unlike keyClick, so a test can hold a key,
        // mark presses as auto-repeat and move the clock in between; nothing is settled here.
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(keyTarget(), &event);
    }
    void keyUp(Qt::Key k, bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyRelease, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(keyTarget(), &event);
    }
    calls::CallOutViewController* callScreen() {
        // Returns the call screen found among the shell's children that still has a presenter;
        // dismissed screens are skipped.
        for (auto* screen : shell->findChildren<calls::CallOutViewController*>())
            if (screen->presentingViewController()) return screen;
        return nullptr;
    }
};

}  // namespace

TEST_F(DialPadKeys, DigitsStarAndHashFromTheMainKeysAndTheKeypadPressTheirKeys) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
    } keys[] = {
        {Qt::Key_1, Qt::NoModifier, "1"},
        {Qt::Key_3, Qt::KeypadModifier, "3"},
        {Qt::Key_8, Qt::NoModifier, "8"},
        {Qt::Key_Asterisk, Qt::ShiftModifier, "*"},
        {Qt::Key_Asterisk, Qt::KeypadModifier, "*"},
        {Qt::Key_NumberSign, Qt::ShiftModifier, "#"},
        {Qt::Key_0, Qt::KeypadModifier, "0"},
        {Qt::Key_9, Qt::NoModifier, "9"},
    };
    // The expected number grows one key at a time and is checked after each press.
    std::string typed;
    for (const auto& k : keys) {
        key(k.key, k.modifiers);
        typed += k.typed;
        EXPECT_EQ(pad->typedNumber(), typed) << k.key;
    }
    EXPECT_EQ(pad->numLable()->text(), typed);
    EXPECT_TRUE(shown(pad->deleteButton()) && shown(pad->addButton()));

    // Keys that are no pad key, or come with Ctrl or Alt, type nothing.
    key(Qt::Key_A);
    key(Qt::Key_5, Qt::ControlModifier);
    key(Qt::Key_5, Qt::AltModifier);
    keyDown(Qt::Key_5, true);  // the keyboard repeating a held key: one press only
    EXPECT_EQ(pad->typedNumber(), typed);

    // The matching of a press: 138 typed from the keys shows the matches of 138.
    while (!pad->typedNumber().empty()) pad->deleteNum();
    // 138 matches 13800138000, 13812345678 and 13855556666 in the fixture's book, hence three.
    for (Qt::Key k : {Qt::Key_1, Qt::Key_3, Qt::Key_8}) key(k);
    ASSERT_TRUE(waitForMatches(3));
    // The banner shows the first match's number.
    EXPECT_EQ(pad->topView()->numberLable()->text(), pad->popView()->dataArray.front().numberStr);
}

TEST_F(DialPadKeys, BackspaceDeletesOneCharacterAndHeldEmptiesTheNumberLikeTheLongPress) {
    // 1385 leaves only 13855556666, one match; Backspace back to 138 brings the three again.
    for (Qt::Key k : {Qt::Key_1, Qt::Key_3, Qt::Key_8, Qt::Key_5}) key(k);
    ASSERT_TRUE(waitForMatches(1));
    key(Qt::Key_Backspace);
    EXPECT_EQ(pad->typedNumber(), "138");
    ASSERT_TRUE(waitForMatches(3));

    keyDown(Qt::Key_Backspace);
    // The hold is timed from the first press: 400 ms, then an auto-repeat release and press that
    // must not restart it, then 399 ms more makes 799 ms, still short, so the next 1 ms empties
    // the number.
    clock.advance(400ms);
    keyUp(Qt::Key_Backspace, true);  // the keyboard repeating the held key
    keyDown(Qt::Key_Backspace, true);
    clock.advance(399ms);
    EXPECT_EQ(pad->typedNumber(), "138") << "not before 0.8 s";
    clock.advance(1ms);
    EXPECT_EQ(pad->typedNumber(), "");
    EXPECT_EQ(pad->numLable()->text(), "");
    EXPECT_TRUE(hidden(pad->deleteButton()) && hidden(pad->addButton()));
    keyUp(Qt::Key_Backspace);
    testsupport::spin(100ms);
    EXPECT_EQ(pad->countLable()->text(), "3") << "the matches of the old number stay, as after the long press";
    EXPECT_TRUE(shown(pad->topView()));

    key(Qt::Key_Backspace);  // nothing left to delete
    EXPECT_EQ(pad->typedNumber(), "");
}

TEST_F(DialPadKeys, ReturnAndEnterPressTheCallButton) {
    // 1001 is in no book entry, so the call screen names the callee as unknown.
    for (Qt::Key k : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_1}) key(k);
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        const size_t before = calls().size();
        // Enter is the keypad key, so it is sent with KeypadModifier, as a keyboard sends it.
        key(k, k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(testsupport::waitUntil([&] { return callScreen() != nullptr; })) << k;
        ASSERT_EQ(calls().size(), before + 1);
        EXPECT_EQ(calls().back().number, "1001");
        EXPECT_FALSE(calls().back().onMainThread) << "as the call button: off the main thread";
        EXPECT_EQ(callScreen()->phoneNum(), "1001");
        EXPECT_EQ(callScreen()->name(), "未知");

        // With the call screen presented, neither a digit nor Return may type or place a call; the
        // final count of two confirms no extra call.
        key(Qt::Key_5);
        key(Qt::Key_Return);
        EXPECT_EQ(pad->typedNumber(), "1001") << "the call screen covers the pad: its keys are not the pad's";
        // The screen is dismissed without animation and the clock settled, so the second key
        // starts from the bare pad.
        callScreen()->presentingViewController()->dismissViewController(false);
        clock.settle();
    }
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(DialPadKeys, CtrlVTypesTheDialCharactersOfTheClipboard) {
    const struct {
        const char* clipboard;
        const char* typed;
    } cases[] = {
        {"138-5555 6666", "13855556666"},
        {"+86 (139) 0000-1111 转*#", "8613900001111*#"},
        {"没有号码", ""},
        {"", ""},
    };
    // Only digits, * and # are kept, in order: "+86 (139) 0000-1111 转*#" gives 8613900001111*#,
    // and text with none of them types nothing and leaves the delete key hidden.
    for (const auto& c : cases) {
        while (!pad->typedNumber().empty()) pad->deleteNum();
        platform::Pasteboard::general().setString(c.clipboard);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(pad->typedNumber(), c.typed) << c.clipboard;
        EXPECT_EQ(pad->numLable()->text(), c.typed);
        EXPECT_EQ(shown(pad->deleteButton()), *c.typed != 0) << c.clipboard;
    }
    // A paste also starts a search: 13855556666 matches one entry.
    platform::Pasteboard::general().setString("138-5555 6666");
    while (!pad->typedNumber().empty()) pad->deleteNum();
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitForMatches(1));
    EXPECT_EQ(pad->topView()->nameLable()->text(), "王五");
}

TEST_F(DialPadKeys, KeysReachThePadOnlyWhileItIsInSightAndNoFieldHasTheKeyboard) {
    // Another tab in front.
    shell->setSelectedIndex(1);
    clock.settle();
    key(Qt::Key_1);
    key(Qt::Key_Return);
    EXPECT_EQ(pad->typedNumber(), "");
    shell->setSelectedIndex(0);
    clock.settle();

    // A sheet over the pad.
    key(Qt::Key_7);
    // addNum presents a sheet over the pad; keys then go to the sheet, so the typed 7 stays.
    pad->addNum();
    clock.settle();
    key(Qt::Key_1);
    key(Qt::Key_Backspace);
    EXPECT_EQ(pad->typedNumber(), "7");
    key(Qt::Key_Escape);  // the sheet cancelled
    EXPECT_TRUE(testsupport::waitUntil([&] { return pad->presentedViewController() == nullptr; }));

    // A field with the keyboard takes what is typed.
    auto* field = new ui::TextField(pad->view());
    field->setFrame(ui::Rect{0, 0, 200, 40});
    field->show();
    ASSERT_TRUE(field->becomeFirstResponder());
    key(Qt::Key_2);
    key(Qt::Key_Return);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pad->typedNumber(), "7");
    // Only the first character is checked, since the paste may have added more to the field.
    EXPECT_EQ(field->text().substr(0, 1), "2");
    EXPECT_TRUE(calls().empty());

    // Once the field gives up the keyboard, keys reach the pad again: 7, then 2.
    field->resignFirstResponder();
    key(Qt::Key_2);
    EXPECT_EQ(pad->typedNumber(), "72");
}
