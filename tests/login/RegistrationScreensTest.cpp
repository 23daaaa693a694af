// The registration, recovery and About screens: driven offscreen against a canned server and a small web site, with
// the verification countdown on a clock the test advances.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include "account/AboutViewController.h"
#include "account/CommonViewController.h"
#include "login/RegisterViewController.h"
#include "login/SetPasswordViewController.h"
#include "login/UserProtocolViewController.h"
#include "login/VerifyViewController.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/BaseNavigationController.h"
#include "screens/NetPresenter.h"
#include "support/AccountServer.h"
#include "support/CannedServer.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"
#include "ui/WebView.h"
#include "ui/Window.h"

using platform::Setting;
using platform::Settings;
using namespace std::chrono_literals;

namespace {

// True when some visible message equals `text` as a whole, since `std::find` compares each message
// with `==`; a message that only contains `text` does not count.
bool messageShown(const std::string& text) {
    const auto shown = ui::visibleMessages();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

// Inserts the whole string into the field's editor in one step, as a paste would, so the editor's
// input checks judge it as one insertion; NumberFieldTakesDigitsOnly shows a mixed string being
// refused entirely.
void type(ui::TextField* field, const std::string& text) {
    field->editor()->insert(QString::fromStdString(text));
}

// Each test gets its own canned server, so replies set with `canned.reply` and bodies read with
// `canned.bodies` belong to that test alone. Tests that open several screens call `push` again
// each time, and `stack()` then refers to the newest stack.
struct RegistrationScreens : testsupport::ScreenFixture {
    testsupport::CannedServer canned;

    // The account server setting points at the canned server's URL before the base fixture opens
    // anything. Reachability is forced on so requests are attempted, and animations are turned
    // off. The network presenter is installed after the base SetUp.
    void SetUp() override {
        Settings::set(Setting::AccountServer, canned.url());
        platform::Reachability::forceStatus(true);
        ui::setAnimationsEnabled(false);
        ScreenFixture::SetUp();
        NetManager::setPresenter(screens::netPresenter());
    }
    // Puts back the three global changes of SetUp: no presenter, reachability no longer forced
    // (`std::nullopt`), animations on.
    void TearDown() override {
        NetManager::setPresenter({});
        platform::Reachability::forceStatus(std::nullopt);
        ui::setAnimationsEnabled(true);
    }
    // The login stack with `screen` pushed over its first screen.
    template <typename Screen>
    Screen* push(Screen* screen) {
        // Returns the caller's own pointer type, so a test can keep typed access to the screen it
        // pushed.
        return open<screens::BaseNavigationController>(screen);
    }
    // Moves the fixture's clock in whole seconds; tests that need sub-second steps call
    // `clock.advance` with a duration instead.
    void advance(int seconds) { clock.advanceSecond(seconds); }
};

// The code button's enabled state is the inverse of the check box's selection. It starts with the
// box unselected and the button enabled, and each touch flips both.
TEST_F(RegistrationScreens, CheckBoxTogglesTheCodeButton) {
    auto* screen = new account::RegisterViewController;
    screen->setTitleStr("注册");
    push(screen);
    EXPECT_TRUE(screen->getCodeButton()->isEnabled());
    screen->checkBox()->sendTouchUpInside();
    EXPECT_FALSE(screen->getCodeButton()->isEnabled());
    EXPECT_TRUE(screen->checkBox()->isSelected());
    screen->checkBox()->sendTouchUpInside();
    EXPECT_TRUE(screen->getCodeButton()->isEnabled());
}

// "138ab" is refused whole and leaves the field empty, rather than keeping the leading "138". An
// all-digit string of the same kind is accepted as typed.
TEST_F(RegistrationScreens, NumberFieldTakesDigitsOnly) {
    auto* screen = new account::RegisterViewController;
    push(screen);
    type(screen->telephonefield(), "138ab");
    EXPECT_EQ(screen->telephonefield()->text(), "") << "a paste with letters is refused";
    type(screen->telephonefield(), "1380000");
    EXPECT_EQ(screen->telephonefield()->text(), "1380000");
}

TEST_F(RegistrationScreens, CodeRequestStoresTheNumberAndOpensVerification) {
    canned.reply("/requestverify", R"({"result":200,"validid":"v1"})");
    platform::UserDefaults::standard().setString("account", "13900000000");
    auto* screen = new account::RegisterViewController;
    screen->setTitleStr("找回密码");
    push(screen);
    type(screen->telephonefield(), "13800000000");
    screen->getCodeButton()->sendTouchUpInside();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("account"), "13800000000");
    // The verification screen is pushed only once the reply arrives, so the test waits instead of
    // checking the stack right away.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return dynamic_cast<account::VerifyViewController*>(stack()->topViewController()) != nullptr; }));
    auto* verify = static_cast<account::VerifyViewController*>(stack()->topViewController());
    EXPECT_EQ(verify->validid(), "v1");
    EXPECT_EQ(verify->identifier(), "找回密码");
    ASSERT_EQ(canned.bodies("/requestverify").size(), 1u);
    EXPECT_NE(canned.bodies("/requestverify")[0].find("forget"), std::string::npos);
}

// Three replies lack a usable string validid: a result with no validid, text that is not JSON, and
// a validid given as a number. Each one still pushes the verification screen, with an empty
// validid.
TEST_F(RegistrationScreens, ReplyWithoutValididStillOpensVerification) {
    for (const char* reply : {R"({"result":200})", "not json", R"({"validid":7})"}) {
        canned.reply("/requestverify", reply);
        auto* screen = new account::RegisterViewController;
        screen->setTitleStr("注册");
        push(screen);
        screen->getCodeButton()->sendTouchUpInside();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return dynamic_cast<account::VerifyViewController*>(stack()->topViewController()) != nullptr;
        })) << reply;
        EXPECT_EQ(static_cast<account::VerifyViewController*>(stack()->topViewController())->validid(), "");
    }
}

// Results 104, 118 and 121 all keep the register screen on top. Only 118 has a message of its own
// here. The typed number is stored and sent even when the reply refuses it, including the empty
// one.
TEST_F(RegistrationScreens, RefusedCodeRequestsLeaveTheFirstScreen) {
    struct Case {
        const char *number, *reply, *message;
    } cases[] = {
        {"", R"({"result":104})", nullptr},  // an empty number goes out as it is; the server refuses it
        {"13800000000", R"({"result":118})", "该号码已注册"},
        {"13800000010", R"({"result":121})", nullptr},
    };
    for (const Case& c : cases) {
        canned.reply("/requestverify", c.reply);
        platform::UserDefaults::standard().setString("account", "13900000000");
        auto* screen = new account::RegisterViewController;
        screen->setTitleStr("注册");
        push(screen);
        type(screen->telephonefield(), c.number);
        const size_t before = canned.bodies("/requestverify").size();
        screen->getCodeButton()->sendTouchUpInside();
        // Nothing on the screen changes on a refusal, so the wait is on the count of received
        // bodies. `before` keeps that count correct as the loop reuses the same endpoint.
        ASSERT_TRUE(testsupport::waitUntil([&] { return canned.bodies("/requestverify").size() == before + 1; }));
        // `rfind(prefix, 0) == 0` is a prefix test. The body must begin with the number as typed,
        // so the empty case begins "user=&appver=".
        EXPECT_EQ(canned.bodies("/requestverify").back().rfind("user=" + std::string(c.number) + "&appver=", 0), 0u);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("account"), c.number);
        if (c.message) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return messageShown(c.message); })) << c.reply;
        }
        // Lets pending work run out before the stack is checked, so a late push after the reply
        // would show up as a failure here.
        ASSERT_TRUE(settleWork());
        EXPECT_EQ(stack()->topViewController(), screen) << c.reply;
    }
}

// Trace: the count starts at 60 s, and after 59 s it reads "1 s". It holds there for a further 999
// ms and changes to the resend text exactly at 60 s. From then on, more time, a stray
// `handleTimer` call, and covering the screen with the password screen and uncovering it all leave
// the resend text in place.
TEST_F(RegistrationScreens, CountdownEndsInResendAndStaysThere) {
    auto* verify = new account::VerifyViewController;
    verify->setIdentifier("注册");
    push(verify);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "60 s");
    advance(59);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "1 s");
    clock.advance(999ms);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "1 s");
    clock.advance(1ms);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "重新获取");
    advance(5);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "重新获取");
    verify->handleTimer();
    EXPECT_EQ(verify->timeButton()->currentTitle(), "重新获取") << "a late tick shows no text for -1";

    stack()->pushViewController(new account::SetPasswordViewController, false);
    advance(3);
    stack()->popViewController(false);
    advance(3);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "重新获取") << "still after a return from the password screen";
}

// 60 − 23 = 37, so after 23 s the button reads "37 s". The value does not move while the password
// screen covers it.
TEST_F(RegistrationScreens, CountdownStandsStillWhileCovered) {
    auto* verify = new account::VerifyViewController;
    verify->setIdentifier("注册");
    push(verify);
    advance(23);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "37 s");

    // Covered for 20 s at 37, back at 36 at once, and a whole second to the next.
    stack()->pushViewController(new account::SetPasswordViewController, false);
    advance(20);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "37 s");
    stack()->popViewController(false);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "36 s");
    clock.advance(999ms);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "36 s");
    clock.advance(1ms);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "35 s");
}

// The tap at "20 s" restarts the count at 60 at once, without waiting for the reply, which is why
// "59 s" shows a second later. The validid changes from v1 to v2 only once the reply has arrived.
// The request carries "forget" because of the recovery identifier.
TEST_F(RegistrationScreens, ResendRestartsAtSixtyAndKeepsTheFlow) {
    canned.reply("/requestverify", R"({"result":200,"validid":"v2"})");
    auto* verify = new account::VerifyViewController;
    verify->setIdentifier("找回密码");
    verify->setValidid("v1");
    push(verify);
    advance(40);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "20 s");
    verify->timeButton()->sendTouchUpInside();
    EXPECT_EQ(verify->timeButton()->currentTitle(), "60 s");
    advance(1);
    EXPECT_EQ(verify->timeButton()->currentTitle(), "59 s");
    ASSERT_TRUE(testsupport::waitUntil([&] { return verify->validid() == "v2"; }));
    ASSERT_EQ(canned.bodies("/requestverify").size(), 1u);
    EXPECT_NE(canned.bodies("/requestverify")[0].find("forget"), std::string::npos);

    // A resend answered without an identifier keeps the one there is.
    canned.reply("/requestverify", R"({"result":200})");
    verify->timeButton()->sendTouchUpInside();
    // The wait on the body count, followed by `settleWork`, ensures the reply without a validid
    // has been handled before v2 is checked.
    ASSERT_TRUE(testsupport::waitUntil([&] { return canned.bodies("/requestverify").size() == 2; }));
    ASSERT_TRUE(settleWork());
    EXPECT_EQ(verify->validid(), "v2");
}

// An empty code, 5 characters and 7 characters each show the same message, and none of them
// reaches /verifyvalid. Only an exact length of 6 gets past this check.
TEST_F(RegistrationScreens, CodesOtherThanSixCharactersSendNothing) {
    auto* verify = new account::VerifyViewController;
    push(verify);
    for (const char* code : {"", "12345", "1234567"}) {
        verify->codeField()->setText(code);
        verify->confirmButton()->sendTouchUpInside();
        EXPECT_TRUE(testsupport::waitUntil([] { return messageShown("请输入正确验证码"); })) << code;
    }
    ASSERT_TRUE(settleWork());
    EXPECT_TRUE(canned.bodies("/verifyvalid").empty());
}

// A reply with a message but no "result" field counts as a failed verification: the failure text
// is shown and the screen stays on top.
TEST_F(RegistrationScreens, VerificationReplyWithoutResultFails) {
    canned.reply("/verifyvalid", R"({"msg":"validcode error"})");
    auto* verify = new account::VerifyViewController;
    push(verify);
    verify->codeField()->setText("123456");
    verify->confirmButton()->sendTouchUpInside();
    EXPECT_TRUE(testsupport::waitUntil([] { return messageShown("验证失败"); }));
    EXPECT_EQ(stack()->topViewController(), verify);
}

// The two flows reject the same five inputs before any request is sent: 5 and 13 characters,
// empty, mismatched, and three emoji. The three emoji get the length message even though they make
// 6 UTF-16 units and 12 UTF-8 bytes, both inside 6–12.
TEST_F(RegistrationScreens, MismatchedOrShortPasswordsSendNothing) {
    struct Case {
        const char *first, *second, *message;
    } cases[] = {
        {"12345", "12345", "请设置6-12位密码"},
        {"1234567890123", "1234567890123", "请设置6-12位密码"},
        {"", "", "请设置6-12位密码"},
        {"😀😀😀", "😀😀😀", "请设置6-12位密码"},
        {"kelang123", "kelang124", "两次输入的密码不一致"},
    };
    // The same screen object is reused for all five cases in each flow, so every case starts from
    // the previous case's screen state.
    for (const char* flow : {"注册", "找回密码"}) {
        auto* screen = new account::SetPasswordViewController;
        screen->setIdentifier(flow);
        push(screen);
        for (const Case& c : cases) {
            screen->setField()->setText(c.first);
            screen->reSetField()->setText(c.second);
            screen->sureButton()->sendTouchUpInside();
            EXPECT_TRUE(testsupport::waitUntil([&] { return messageShown(c.message); })) << flow << " " << c.first;
            advance(2);  // each message in its turn
        }
    }
    ASSERT_TRUE(settleWork());
    EXPECT_TRUE(canned.bodies("/userregister").empty());
    EXPECT_TRUE(canned.bodies("/kdwresetpwd").empty());
}

// The server's own refusal of a new password is said on the screen, which stays.
TEST_F(RegistrationScreens, ARefusedPasswordIsSaid) {
    // Six emoji pass the local length check, so the request is sent. The shown text is the local
    // length message, not the reply's English "msg". Each endpoint receives exactly one body.
    canned.reply("/userregister", R"({"result":124,"msg":"password of 6 to 12 characters"})");
    canned.reply("/kdwresetpwd", R"({"result":124,"msg":"password of 6 to 12 characters"})");
    for (const char* flow : {"注册", "找回密码"}) {
        auto* screen = new account::SetPasswordViewController;
        screen->setIdentifier(flow);
        push(screen);
        screen->setField()->setText("😀😀😀😀😀😀");
        screen->reSetField()->setText("😀😀😀😀😀😀");
        screen->sureButton()->sendTouchUpInside();
        EXPECT_TRUE(testsupport::waitUntil([] { return messageShown("请设置6-12位密码"); })) << flow;
        EXPECT_EQ(stack()->topViewController(), screen) << flow;
        advance(2);
    }
    EXPECT_EQ(canned.bodies("/userregister").size(), 1u);
    EXPECT_EQ(canned.bodies("/kdwresetpwd").size(), 1u);
}

// loginState stays false both for a reply that carries a token and an extension but no "result",
// and for a reply that is not JSON. The wait on the body count plus `settleWork` ensures the reply
// was handled before the check.
TEST_F(RegistrationScreens, OnlyAnAcceptedRegistrationLogsIn) {
    platform::UserDefaults::standard().setBool("loginState", false);
    for (const char* reply : {R"({"token":"t","extension":"1000"})", "not json"}) {
        canned.reply("/userregister", reply);
        auto* screen = new account::SetPasswordViewController;
        screen->setIdentifier("注册");
        push(screen);
        screen->setField()->setText("kelang123");
        screen->reSetField()->setText("kelang123");
        const size_t before = canned.bodies("/userregister").size();
        screen->sureButton()->sendTouchUpInside();
        ASSERT_TRUE(testsupport::waitUntil([&] { return canned.bodies("/userregister").size() == before + 1; }));
        ASSERT_TRUE(settleWork());
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("loginState")) << reply;
    }
}

// The pages as the local stack's web site serves them (the reference server's web root, dev/web).
TEST_F(RegistrationScreens, AgreementAndFeaturePagesComeFromTheWebSite) {
    testsupport::AccountServer server(
        {.extraArguments = {"--web-root", KELANG_SOURCE_DIR "/dev/web", "--web-listen", "127.0.0.1:0"}});
    std::string web;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto& line : server.logLines())
            if (line.rfind("web ", 0) == 0) web = "http://" + line.substr(4);
        return !web.empty();
    }));
    // Points the screens at this web site. `Settings::reload()` at the end of the test re-reads
    // the settings after this change.
    Settings::set(Setting::WebSite, web);
    // Waits up to 10 s for `text` to appear anywhere in the view's plain text, since the pages
    // load over real HTTP.
    const auto shows = [](ui::WebView* view, const std::string& text) {
        return testsupport::waitUntil([&] { return view->plainText().find(text) != std::string::npos; }, 10s);
    };

    auto* agreement = push(new account::UserProtocolViewController);
    EXPECT_EQ(agreement->title(), "用户协议");
    EXPECT_TRUE(shows(agreement->webView(), "柯朗云通信用户协议"));

    auto* about = push(new account::AboutViewController);
    EXPECT_EQ(about->versionLabel()->text(), "V 1.0.0");
    EXPECT_FALSE(about->tableView()->scrollEnabled);
    EXPECT_EQ(about->tableView()->rowCount(), 2);
    // Row 0 pushes a CommonViewController titled 功能介绍 whose page comes from the web site. Row 1
    // pushes one titled 系统通知 that has no web view.
    about->didSelectRowAtIndexPath(*about->tableView(), 0);
    auto* features = dynamic_cast<account::CommonViewController*>(stack()->topViewController());
    ASSERT_TRUE(features);
    EXPECT_EQ(features->title(), "功能介绍");
    EXPECT_TRUE(shows(features->webView(), "拨号"));

    // Escape goes back from a page that has the keyboard, as from every screen.
    QWidget* page = features->webView()->pageWidget()->focusProxy();
    ASSERT_TRUE(page);
    QTest::keyClick(page, Qt::Key_Escape);
    advance(1);
    EXPECT_EQ(stack()->topViewController(), about);
    // The capture starts before row 1 is selected, so it catches the log line that names 系统通知.
    testsupport::LogCapture log;
    about->didSelectRowAtIndexPath(*about->tableView(), 1);
    auto* notices = dynamic_cast<account::CommonViewController*>(stack()->topViewController());
    ASSERT_TRUE(notices);
    // `view()` makes the screen load its view before its title and web view are checked.
    notices->view();
    EXPECT_EQ(notices->title(), "系统通知");
    EXPECT_EQ(notices->webView(), nullptr) << "an empty page";
    EXPECT_TRUE(log.contains("系统通知"));
    Settings::reload();
}

}  // namespace
