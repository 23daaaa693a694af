// Both login screens driven offscreen: the guide, the form, the enabling rule, the refusal, the request and its
// failure, the head image and the links. The account server is a canned one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <fstream>
#include <map>

#include "login/LoginOrRegisterViewController.h"
#include "login/LoginSession.h"
#include "login/LoginViewController.h"
#include "login/RegisterViewController.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/PushClient.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Signing.h"
#include "screens/BaseNavigationController.h"
#include "screens/Layout.h"
#include "support/CannedServer.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using platform::Setting;
using platform::Settings;
using namespace std::chrono_literals;

namespace {

// The window's size in points; expected frames below are worked from it, e.g. a 100-wide control
// centred at x = (375 - 100) / 2 = 137.5.
constexpr double W = 375, H = 667;

// Stands for the app's tab shell, which a completed login makes the window's root.
class MainScreen : public ui::ViewController {};

// Whether the text is among the messages ui::visibleMessages reports at this moment; callers poll
// it with waitUntil.
bool messageShown(const std::string& text) {
    const auto shown = ui::visibleMessages();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

// Types as a user does: the field's editing-changed event runs for each change.
void type(ui::TextField* field, const std::string& text) {
    // The text goes in at the editor's caret, so a second call appends: "12345" then "6" leaves a
    // six-character password.
    field->editor()->insert(QString::fromStdString(text));
}

// Each test gets a fresh canned account server, fake call engine and a 375 by 667 window; the user
// defaults are the shared standard ones, so SetUp clears the keys a login reads and writes.
struct Screens : ::testing::Test {
    testsupport::CannedServer server;
    FakeCallEngine engine;
    ui::Window window{ui::Size{W, H}};
    platform::UserDefaults& defaults = platform::UserDefaults::standard();

    // The account server setting points at the canned server and reachability is forced online so
    // a login is sent; "account", "loginState" and "userName" are cleared so no earlier test's
    // login prefills a form or counts as logged in.
    void SetUp() override {
        Settings::set(Setting::AccountServer, server.url());
        platform::Reachability::forceStatus(true);
        for (const char* key : {"account", "loginState", "userName"}) defaults.removeObjectForKey(key);
        window.makeKeyAndVisible();
        login::setMainScreenFactory([] { return new MainScreen; });
        sip::setCallEngine(engine);
    }
    // Undoes the engine, the main-screen factory and the reachability override, all set through
    // static calls, so the next test starts without them.
    void TearDown() override {
        sip::setCallEngine(nullptr);
        login::setMainScreenFactory({});
        platform::Reachability::forceStatus(std::nullopt);
    }

    // Each call builds a new screen and makes a new navigation stack holding it the window's root,
    // replacing whatever was shown before.
    template <typename Screen>
    Screen* show() {
        auto* screen = new Screen;
        window.setRootViewController(new screens::BaseNavigationController(screen));
        return screen;
    }
    // Null when the root is no navigation controller, as after a completed login puts MainScreen
    // there.
    ui::NavigationController* stack() const {
        return dynamic_cast<ui::NavigationController*>(window.rootViewController());
    }
    // The first-run screen with its form built (as after the fade).
    login::LoginOrRegisterViewController* firstRunForm() {
        // removeObject builds the form at once, skipping the guide and its one-second fade that
        // later tests measure.
        auto* screen = show<login::LoginOrRegisterViewController>();
        screen->removeObject();
        return screen;
    }
};

}  // namespace

// Traced from the cases: the number needs eleven UTF-16 units and the password at least six; ten
// or twelve digits, or five password characters, leave the button off, and eleven Chinese
// characters count eleven. Both screens keep the rule.
TEST_F(Screens, TheLoginButtonFollowsTheLengthsOfBothFields) {
    struct Case {
        const char* number;
        const char* password;
        bool enabled;
    };
    const Case cases[] = {
        {"13800000000", "123456", true},
        {"1380000000", "123456", false},
        {"138000000000", "123456", false},
        {"13800000000", "12345", false},
        {"", "", false},
        {"号码号码号码号码号码号", "abcdef", true},
        {"😀😀😀😀😀1", "123456", true},  // five characters outside the basic plane are ten units
    };
    for (bool loginScreen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loginScreen ? "login screen " : "first run ") + c.number + " / " + c.password);
            const login::LoginForm* form =
                loginScreen ? show<login::LoginViewController>()->form() : firstRunForm()->form();
            // Cleared first so a number the screen types in for itself cannot run into the typed
            // one.
            form->userField()->setText("");
            type(form->userField(), c.number);
            type(form->passwordField(), c.password);
            EXPECT_EQ(form->loginButton()->isEnabled(), c.enabled);
        }
    }
}

TEST_F(Screens, AStoredNumberIsTypedInButEnablesNothingUntilThePasswordIsLongEnough) {
    // A stored account is put into the number field when the login screen opens.
    defaults.setString("account", "13800000000");
    const login::LoginForm* form = show<login::LoginViewController>()->form();
    EXPECT_EQ(form->userField()->text(), "13800000000");
    EXPECT_FALSE(form->loginButton()->isEnabled());
    type(form->passwordField(), "12345");
    EXPECT_FALSE(form->loginButton()->isEnabled());
    type(form->passwordField(), "6");
    EXPECT_TRUE(form->loginButton()->isEnabled());
}

// Four guide pages give a content width of 4 × 375 = 1500; the page dots sit centred with their
// bottom 30 points above the window's: y = 667 - 30 - 44 = 593.
TEST_F(Screens, TheLastGuidePageShowsAWigglingEnterButtonInPlaceOfTheDots) {
    testsupport::ManualClock clock;
    auto* screen = show<login::LoginOrRegisterViewController>();
    ui::ScrollView* scroll = screen->scrollView();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->contentSize().width, 4 * W);
    EXPECT_EQ(screen->pc()->frame(), (ui::Rect{(W - 100) / 2, H - 30 - 44, 100, 44}));

    // Starting from page 2 and dragging one width forward lands on the last page, index 3.
    scroll->setContentOffset(ui::Point{2 * W, 0});
    scroll->dragBy(W);
    clock.advance(250ms);  // the page settles
    ASSERT_TRUE(screen->enterButton() != nullptr);
    // A QPointer turns null once the button is deleted, which the check after leaving the page
    // relies on.
    QPointer<ui::Button> first = screen->enterButton();
    EXPECT_EQ(first->currentTitle(), "开启柯朗");
    // The button stands on the fourth page where the dots would be: x = 3 × 375 + 137.5 = 1262.5.
    EXPECT_EQ(first->frame(), (ui::Rect{3 * W + (W - 100) / 2, H - 30 - 44, 100, 44}));
    EXPECT_EQ(first->borderWidth(), 1);
    EXPECT_EQ(first->cornerRadius(), 6);
    EXPECT_EQ(screen->pc()->currentPage(), 3);
    EXPECT_EQ(screen->pc()->alpha(), 0);
    std::set<double> angles;
    // Twelve 20 ms steps cover 240 ms; more than three distinct angles shows movement, and every
    // angle stays within 0.0437 radians either way.
    for (int frame = 0; frame < 12; ++frame) {  // one swing and a bit
        clock.advance(20ms);
        angles.insert(first->rotation());
    }
    EXPECT_GT(angles.size(), 3u) << "the button wiggles";
    EXPECT_LE(*std::max_element(angles.begin(), angles.end()), 0.0437);
    EXPECT_GE(*std::min_element(angles.begin(), angles.end()), -0.0437);

    // Leaving the last page removes the button and shows the dots again; returning builds a new
    // button.
    scroll->dragBy(-W);
    clock.advance(250ms);
    ASSERT_EQ(screen->pc()->currentPage(), 2);
    EXPECT_EQ(screen->enterButton(), nullptr);
    EXPECT_EQ(screen->pc()->alpha(), 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return first.isNull(); })) << "the old button is gone";

    scroll->dragBy(W);
    clock.advance(250ms);
    ASSERT_TRUE(screen->enterButton() != nullptr);
}

TEST_F(Screens, PullingTheLastPageMoreThanThirtyPointsEntersTheForm) {
    testsupport::ManualClock clock;
    // A pull of 30 points is not enough and 31 is; 1300 ms covers the settling and the one-second
    // fade, after which the form replaces the scroll view.
    for (double pull : {30.0, 31.0}) {
        SCOPED_TRACE(pull);
        auto* screen = show<login::LoginOrRegisterViewController>();
        screen->scrollView()->setContentOffset(ui::Point{3 * W, 0});
        screen->scrollView()->dragBy(pull);
        clock.advance(1300ms);
        EXPECT_EQ(screen->form() != nullptr, pull > 30);
        EXPECT_EQ(screen->scrollView() == nullptr, pull > 30);
    }
}

TEST_F(Screens, TheGuideFadesForASecondBeforeTheFormIsBuiltAndFadesIn) {
    testsupport::ManualClock clock;
    auto* screen = show<login::LoginOrRegisterViewController>();
    screen->scrollView()->setContentOffset(ui::Point{3 * W, 0});
    screen->scrollViewDidEndDecelerating();
    ASSERT_TRUE(screen->enterButton());
    // The enter button starts the fade: the guide turns transparent at once and the form follows a
    // second later.
    screen->enterButton()->sendTouchUpInside();
    screen->scrollView()->dragBy(40);  // a second way in while the first runs builds nothing more
    EXPECT_EQ(screen->scrollView()->alpha(), 0);

    // The form is built exactly at the 1000 ms mark: 999 ms shows none, one millisecond more shows
    // it.
    clock.advance(999ms);
    EXPECT_EQ(screen->form(), nullptr) << "no form during the fade-out";
    EXPECT_TRUE(screen->scrollView());
    clock.advance(1ms);
    ASSERT_TRUE(screen->form() != nullptr);
    EXPECT_EQ(screen->scrollView(), nullptr);
    EXPECT_EQ(screen->pc(), nullptr);
    EXPECT_EQ(screen->view()->alpha(), 1);
    // Two CustomTextField children mean a single form, so the extra pull during the fade built
    // nothing.
    EXPECT_EQ(screen->view()->findChildren<login::CustomTextField*>().size(), 2) << "one form";
}

TEST_F(Screens, BothFormsSitWhereTheyShould) {
    const login::LoginForm* first = firstRunForm()->form();
    // First-run form traced: number field at 90 + 110 + 50 = 250, password at 250 + 44 + 5 = 299,
    // login button at 299 + 44 + 10 = 353, forget link at 353 + 44 = 397, register link at 397 +
    // 44 = 441.
    EXPECT_EQ(first->userField()->frame(), (ui::Rect{20, 90 + 110 + 50, W - 40, 44}));
    EXPECT_EQ(first->passwordField()->frame().y, 90 + 110 + 50 + 44 + 5);
    EXPECT_EQ(first->loginButton()->frame(), (ui::Rect{20, 299 + 44 + 10, W - 40, 44}));
    EXPECT_EQ(first->forgetLink()->frame().maxX(), W - 20);
    EXPECT_EQ(first->forgetLink()->frame().y, 353 + 44);
    EXPECT_EQ(first->registerLink()->frame(), (ui::Rect{20, 397 + 44, W - 40, 44}));
    EXPECT_EQ(first->registerLink()->currentTitle(), "注  册");
    EXPECT_EQ(first->loginButton()->currentTitle(), "登  录");
    EXPECT_EQ(first->userField()->placeholder(), "请输入您的手机号");
    EXPECT_EQ(first->passwordField()->placeholder(), "请输入您的密码");
    EXPECT_EQ(first->userField()->tag(), 666);
    EXPECT_EQ(first->passwordField()->tag(), 999);

    auto* screen = show<login::LoginViewController>();
    const login::LoginForm* login = screen->form();
    // Login screen: head at 120, 100 high; number field at 265; login button at 265 + 44 + 5 + 44
    // + 54 = 412; forget and register links share the row at 412 + 44 + 3 = 459.
    EXPECT_EQ(screen->headView()->frame(), (ui::Rect{(W - 100) / 2, 120, 100, 100}));
    EXPECT_EQ(login->userField()->frame(), (ui::Rect{20, 120 + 100 + 45, W - 40, 44}));
    EXPECT_EQ(login->loginButton()->frame().y, 265 + 44 + 5 + 44 + 54);
    EXPECT_EQ(login->forgetLink()->frame().y, 412 + 44 + 3);
    EXPECT_EQ(login->registerLink()->frame().y, login->forgetLink()->frame().y);
    EXPECT_EQ(login->registerLink()->frame().x, 20);
    EXPECT_EQ(login->registerLink()->currentTitle(), "立即注册");
    EXPECT_EQ(screen->title(), "登录");
}

TEST_F(Screens, TheTextFieldPlacesItsPartsFromItsBounds) {
    login::CustomTextField field;
    // For 335 by 44 bounds the text starts 40 in; the 20-point left view is centred, (44 - 20) / 2
    // = 11; the right view ends 10 from the edge, 335 - 10 - 20 = 305, at (44 - 14) / 2 = 15.
    const ui::Rect b{0, 0, 335, 44};
    EXPECT_EQ(field.textRectForBounds(b), (ui::Rect{40, 0, 335, 44}));
    EXPECT_EQ(field.placeholderRectForBounds(b), field.textRectForBounds(b));
    EXPECT_EQ(field.leftViewRectForBounds(b), (ui::Rect{10, 11, 20, 20}));
    EXPECT_EQ(field.rightViewRectForBounds(b), (ui::Rect{305, 15, 20, 14}));
    // A caret given at y 10 comes back at y 12 and two points wide.
    const ui::Rect caret = field.caretRectForPosition(ui::Rect{50, 10, 1, 20});
    EXPECT_EQ(caret.y, 12);
    EXPECT_EQ(caret.width, 2);

    auto* screen = show<login::LoginViewController>();
    ui::TextField* password = screen->form()->passwordField();
    EXPECT_TRUE(password->isSecureTextEntry());
    // The toggle shows the password in plain text and marks itself selected.
    screen->form()->cipherToggle()->sendTouchUpInside();
    EXPECT_FALSE(password->isSecureTextEntry());
    EXPECT_TRUE(screen->form()->cipherToggle()->isSelected());
    EXPECT_LE(password->editor()->geometry().right(), 335) << "the editor stays inside the field";
}

TEST_F(Screens, BothFieldsEmptyIsRefusedWithoutARequest) {
    auto* screen = show<login::LoginViewController>();
    screen->login();
    EXPECT_TRUE(testsupport::waitUntil([] { return messageShown("请输入账号"); }));
    EXPECT_TRUE(server.bodies("/kdwlogin").empty());

    // A password alone, one character long, is enough for login() to send, though that length
    // leaves the button off.
    type(screen->form()->passwordField(), "x");
    screen->login();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.bodies("/kdwlogin").size() == 1; }))
        << "one field filled is enough to ask";
    // A request of the refused login would have had a head start on this one.
    const auto sent = signing::sentValues(server.bodies("/kdwlogin")[0], {"user", "pwd", "appver", "imsi", "ip"});
    // sentValues yields the named fields of the body in the order asked, or nothing if it cannot
    // read them; index 1 is "pwd".
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->at(1), "x") << "the one request is the second login's";
    // The canned reply logs in; let that end here rather than in the next test's window.
    EXPECT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<MainScreen*>(window.rootViewController()); }));
}

TEST_F(Screens, TheLoginRequestCarriesTheSixPairsAndLogsNoSecret) {
    testsupport::LogCapture log;
    // A result of "200" alone is a successful login with no SIP values.
    server.reply("/kdwlogin", R"({"result":"200"})");
    auto* screen = show<login::LoginViewController>();
    type(screen->form()->userField(), "13800000000");
    type(screen->form()->passwordField(), "pa&ss=w0rd");
    screen->form()->loginButton()->sendTouchUpInside();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.bodies("/kdwlogin").size() == 1; }));
    const std::string constant = Settings::value(Setting::SigningConstant);
    // The body is the six pairs signed in this order, with "ip" empty and the signing constant as
    // "token"; the "&" and "=" in the password come through unchanged.
    EXPECT_EQ(server.bodies("/kdwlogin")[0],
              signing::signedBody({"user", "pwd", "appver", "imsi", "ip", "token"},
                                  {"13800000000", "pa&ss=w0rd", platform::device::shortVersion(),
                                   platform::device::identifierForVendor(), "", constant}));
    bool logged = false;
    // At least one log line carries the parameter marker, yet no line holds the password or the
    // constant.
    for (const auto& line : log.lines()) {
        if (line.find("参数") != std::string::npos) logged = true;
        EXPECT_EQ(line.find("pa&ss=w0rd"), std::string::npos) << line;
        EXPECT_EQ(line.find(constant), std::string::npos) << line;
    }
    EXPECT_TRUE(logged);

    // The reply has no SIP values: the login still completes, without an engine.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<MainScreen*>(window.rootViewController()); }));
    // A completed login stores the number as "account", sets "loginState" and uses the number as
    // the push alias.
    EXPECT_EQ(defaults.stringForKey("account"), "13800000000");
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(platform::PushClient::shared().alias(), "13800000000");
    EXPECT_TRUE(engine.accountCalls().empty());
}

TEST_F(Screens, ALoginHandsTheSipValuesToTheInstalledEngineAndRegistersOffTheMainThread) {
    // The reply's four SIP values reach the engine in the order checked below, the port twice
    // through two setters, and registration comes last.
    server.reply("/kdwlogin", R"({"result":"200","extension":"1000","password":"sip-pw","serverip":"127.0.0.2",)"
                              R"("serverport":"5060"})");
    auto* screen = show<login::LoginViewController>();
    type(screen->form()->userField(), "13800000000");
    type(screen->form()->passwordField(), "kelang123");
    screen->form()->loginButton()->sendTouchUpInside();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto calls = engine.accountCalls();
        return !calls.empty() && calls.back().what == "registerOnServer";
    }));
    std::vector<std::string> whats;
    for (const auto& call : engine.accountCalls()) whats.push_back(call.what);
    EXPECT_EQ(whats, (std::vector<std::string>{"setCode 1000", "setPassWord sip-pw", "setSipSever 127.0.0.2",
                                               "setPort_ 5060", "setPort 5060", "registerOnServer"}));
    // Registration ran on the queue the fake engine records as "book".
    EXPECT_EQ(engine.accountCalls().back().queue, "book");
    EXPECT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<MainScreen*>(window.rootViewController()); }));
}

TEST_F(Screens, AReplyThatIsNotJsonLeavesTheFormAsItWas) {
    // A reply that is no JSON; the stored "userName" becoming the unknown-name text is the sign
    // the reply was handled, since nothing on screen changes.
    server.reply("/kdwlogin", "<html>502</html>");
    auto* screen = firstRunForm();
    type(screen->form()->userField(), "13800000000");
    type(screen->form()->passwordField(), "kelang123");
    screen->login();
    ASSERT_TRUE(testsupport::waitUntil([&] { return defaults.stringForKey("userName") == "未知"; }));
    EXPECT_EQ(stack()->topViewController(), screen);
    EXPECT_EQ(screen->form()->userField()->text(), "13800000000");
    EXPECT_EQ(screen->form()->passwordField()->text(), "kelang123");
    EXPECT_FALSE(defaults.boolForKey("loginState"));
    EXPECT_TRUE(defaults.objectForKey("account").is_null());
}

TEST_F(Screens, TheLoginScreenShowsTheSavedAvatarFramedOrElseTheLogo) {
    auto* plain = show<login::LoginViewController>();
    // Without a saved avatar the head view still gets an image, with no border.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !plain->headView()->image().isNull(); }));
    EXPECT_EQ(plain->headView()->borderWidth(), 0);

    QImage avatar(60, 60, QImage::Format_RGB32);
    avatar.fill(Qt::red);
    const auto file = platform::folders::documents() / "headImage.png";
    // The file holds JPEG data despite its .png name, and the screen still shows it.
    ASSERT_TRUE(avatar.save(QString::fromStdString(file.string()), "JPEG", 50));  // JPEG data, as saved
    auto* framed = show<login::LoginViewController>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !framed->headView()->image().isNull(); }));
    EXPECT_EQ(framed->headView()->borderWidth(), 3);
    EXPECT_EQ(framed->headView()->cornerRadius(), 6);
    // A red centre pixel shows the avatar, not the logo, fills the head view.
    EXPECT_GT(framed->headView()->image().pixmap().toImage().pixelColor(30, 30).red(), 240);
    // Removed so later tests see the logo again.
    std::filesystem::remove(file);
}

TEST_F(Screens, TheLinksOpenRegistrationWithTheirTitles) {
    testsupport::LogCapture log;
    // Each link on each screen pushes the registration screen with its own title; the log has to
    // hold both link markers.
    struct Case {
        bool loginScreen, forget;
        const char* title;
    };
    for (const Case& c : {Case{false, true, "找回密码"}, Case{false, false, "注册"}, Case{true, true, "找回密码"},
                          Case{true, false, "注册"}}) {
        const login::LoginForm* form =
            c.loginScreen ? show<login::LoginViewController>()->form() : firstRunForm()->form();
        (c.forget ? form->forgetLink() : form->registerLink())->sendTouchUpInside();
        auto* next = dynamic_cast<account::RegisterViewController*>(stack()->topViewController());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->titleStr(), c.title);
    }
    EXPECT_TRUE(log.contains("去找回"));
    EXPECT_TRUE(log.contains("去注册"));
}

// The forms on a desktop: a mouse, a keyboard with Tab and Return, and a window that loses and regains the focus.
namespace {

// Desktop drives the same screens with real input events, so the window is activated first and
// keys go where Qt would send them.
struct Desktop : Screens {
    void SetUp() override {
        Screens::SetUp();
        activate(window);
    }
    static void activate(QWidget& w) {
        w.activateWindow();
        // Waits until the window is reported active; input before that could go elsewhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Keys go where the desktop sends them: to the widget with the focus, or else to the window.
    QWidget* keyTarget() { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(keyTarget(), key, modifiers); }
    void typeKeys(const char* text) { QTest::keyClicks(keyTarget(), QString::fromUtf8(text)); }
    // A real tap at the centre of the field's editor, mapped into window coordinates, as a user's
    // click lands.
    void click(ui::TextField* field) {
        QWidget* editor = field->editor();
        testsupport::tapAt(&window, editor->mapTo(&window, editor->rect().center()));
    }
    // Where the screen's view rests once the lift has moved it.
    static bool settlesAt(ui::ViewController* screen, int y) {
        return testsupport::waitUntil([&] { return screen->view()->geometry().y() == y; }, std::chrono::seconds(2));
    }
    // The screen of each kind with its form, and the screen's view.
    struct Shown {
        ui::ViewController* screen;
        const login::LoginForm* form;
    };
    // Either kind of screen with its form, so a test can loop over both.
    Shown showForm(bool loginScreen) {
        if (loginScreen) {
            auto* screen = show<login::LoginViewController>();
            return {screen, screen->form()};
        }
        auto* screen = firstRunForm();
        return {screen, screen->form()};
    }
};

}  // namespace

TEST_F(Desktop, OneClickOrTabMovesEditingAndReturnInThePasswordLogsIn) {
    // A reply that is no JSON leaves the screen on its form after a login, so the second round
    // starts from the same state and requests can be counted.
    server.reply("/kdwlogin", "<html>502</html>");
    for (bool loginScreen : {false, true}) {
        SCOPED_TRACE(loginScreen ? "login screen" : "first run");
        const auto [screen, form] = showForm(loginScreen);
        ui::TextField* number = form->userField();
        ui::TextField* password = form->passwordField();
        // Where the view rests while a field is edited, taken from the number field's position,
        // the vertical scale and the window height.
        const int lifted = static_cast<int>(layout::keyboardLiftOriginY(number->frame().y, layout::scaleY(), H));
        const size_t requests = server.bodies("/kdwlogin").size();

        // With both fields short the button is off, so Return in the password field only ends
        // editing.
        click(password);
        press(Qt::Key_Return);
        EXPECT_FALSE(password->isEditing()) << "Return ends editing";
        EXPECT_TRUE(settlesAt(screen, 0));
        EXPECT_EQ(server.bodies("/kdwlogin").size(), requests) << "the login button was off";

        click(number);
        ASSERT_TRUE(number->isEditing());
        typeKeys("13800000000");
        // The clear button shows only in the field being edited, as the check after Tab confirms.
        EXPECT_TRUE(number->editor()->isClearButtonEnabled()) << "the clear button while editing";
        EXPECT_TRUE(settlesAt(screen, lifted));

        press(Qt::Key_Tab);
        EXPECT_TRUE(password->isEditing()) << "Tab moves on to the password";
        EXPECT_FALSE(number->isEditing());
        EXPECT_FALSE(number->editor()->isClearButtonEnabled()) << "no clear button while another field is edited";
        typeKeys("secret1");
        EXPECT_EQ(password->text(), "secret1");
        EXPECT_EQ(number->text(), "13800000000");
        EXPECT_TRUE(settlesAt(screen, lifted)) << "raised again for the password";

        // Shift+Tab and then a click are the two other ways of moving between fields; the typed
        // "2" lands at the password's end.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(number->isEditing()) << "Shift+Tab goes back";
        click(password);
        EXPECT_TRUE(password->isEditing()) << "one click moves editing";
        typeKeys("2");
        EXPECT_EQ(password->text(), "secret12");

        ASSERT_TRUE(form->loginButton()->isEnabled());
        // Eleven digits and an eight-character password enable the button, so Return sends exactly
        // one request beyond those counted before.
        press(Qt::Key_Return);
        EXPECT_FALSE(password->isEditing());
        EXPECT_TRUE(testsupport::waitUntil([&] { return server.bodies("/kdwlogin").size() == requests + 1; }))
            << "Return in the password field presses the login button";
        EXPECT_TRUE(settlesAt(screen, 0));
    }
}

// For each screen and each field edited, or none, another window takes the focus and gives it
// back; the editing state, the view's height and where typed keys land must stay as before.
TEST_F(Desktop, TheWindowRegainingTheFocusNeitherBeginsNorEndsEditing) {
    enum class Edited { None, Number, Password };
    for (bool loginScreen : {false, true}) {
        for (Edited edited : {Edited::None, Edited::Number, Edited::Password}) {
            SCOPED_TRACE(std::string(loginScreen ? "login screen, " : "first run, ") +
                         (edited == Edited::None     ? "nothing"
                          : edited == Edited::Number ? "number"
                                                     : "password") +
                         " edited");
            const auto [screen, form] = showForm(loginScreen);
            ui::TextField* number = form->userField();
            ui::TextField* password = form->passwordField();
            // Null when nothing is edited; the view then rests at 0 and a typed "7" reaches
            // neither field.
            ui::TextField* field = edited == Edited::Number ? number : edited == Edited::Password ? password : nullptr;
            if (field) click(field);
            const int restsAt =
                field ? static_cast<int>(layout::keyboardLiftOriginY(field->frame().y, layout::scaleY(), H)) : 0;
            ASSERT_TRUE(settlesAt(screen, restsAt));

            // A second top-level window to take activation away from the test window.
            QWidget other;
            other.show();
            activate(other);
            activate(window);
            testsupport::spin(std::chrono::milliseconds(400));  // longer than the lift's animation
            EXPECT_EQ(number->isEditing(), field == number);
            EXPECT_EQ(password->isEditing(), field == password);
            EXPECT_EQ(screen->view()->geometry().y(), restsAt);
            const std::string numberBefore = number->text();
            typeKeys("7");
            EXPECT_EQ(number->text(), numberBefore + (field == number ? "7" : ""));
            EXPECT_EQ(password->text(), field == password ? "7" : "");
        }
    }
}

// The caret is found in a rendering of the focused, empty password editor on white.
TEST_F(Desktop, TheCaretIsLightGreyAndTwoPointsWide) {
    const login::LoginForm* form = firstRunForm()->form();
    ui::TextField* password = form->passwordField();
    click(password);
    ASSERT_TRUE(password->isEditing());
    QImage image(password->editor()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);  // the field's own background
    password->editor()->render(&image);
    // The caret's columns: light grey from top to bottom (the grey placeholder's edges hold a stray such pixel).
    const int lineHeight = static_cast<int>(std::lround(password->font().lineHeight()));
    std::vector<int> caretColumns;
    bool dark = false;
    for (int x = 0; x < image.width(); ++x) {
        int grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(170, 170, 170)) ++grey;
            // Any pixel darker than lightness 60 would mean a dark caret was drawn.
            if (c.lightness() < 60) dark = true;
        }
        if (grey >= lineHeight / 2) {
            caretColumns.push_back(x);
            EXPECT_NEAR(grey, lineHeight - 2, 1) << "column " << x;
        }
    }
    EXPECT_FALSE(dark) << "no black caret";
    // Exactly two adjacent columns give the two-point width.
    ASSERT_EQ(caretColumns.size(), 2u);
    EXPECT_EQ(caretColumns[0] + 1, caretColumns[1]);

    typeKeys("abc");
    image.fill(Qt::white);
    password->editor()->render(&image);
    // After typing, the caret's old column at mid-height no longer shows the caret's grey.
    EXPECT_NE(image.pixelColor(caretColumns[0], image.height() / 2), QColor(170, 170, 170)) << "the caret moved on";
}
