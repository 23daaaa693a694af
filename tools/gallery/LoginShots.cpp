// The screens before a login: the launch screen, the first-run guide and its form, the login screen, registration
// and recovery with their verification and new password, and the user agreement.

#include <filesystem>

#include "Gallery.h"
#include "Stage.h"
#include "login/LoginOrRegisterViewController.h"
#include "login/LoginViewController.h"
#include "login/RegisterViewController.h"
#include "login/SetPasswordViewController.h"
#include "login/UserProtocolViewController.h"
#include "login/VerifyViewController.h"
#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "screens/BaseNavigationController.h"
#include "screens/LaunchViewController.h"
#include "ui/Image.h"

namespace gallery {
namespace {

// The first-run guide as the root of its own navigation stack; each shot that names this function
// gets a new stack, so every guide shot starts from the first page.
ui::ViewController* firstRun() {
    return new screens::BaseNavigationController(new login::LoginOrRegisterViewController);
}

ui::ViewController* loginStack() {
    return new screens::BaseNavigationController(new login::LoginViewController);
}

// Sets the offset to one page width per page (with a frame 375 wide, page 2 gives an offset of
// 750), then calls the handler a finished scroll would call, so what the screen does at a scroll's
// end runs for the new page.
void guidePage(ui::ViewController* vc, int page) {
    auto* screen = rootOf<login::LoginOrRegisterViewController>(vc);
    screen->scrollView()->setContentOffset(ui::Point{page * screen->scrollView()->frame().width, 0});
    screen->scrollViewDidEndDecelerating();
}

// Types into the form as a user would, so the enabling rule runs.
void fill(const login::LoginForm* form, const std::string& number, const std::string& password) {
    form->userField()->setText(number);
    form->passwordField()->setText(password);
    // Editing-changed is raised only once, on the user field, after both fields hold text, so the
    // rule sees the number and the password together.
    form->userField()->onEditingChanged(form->userField());
}

// Returns the form so a caller can fill it; shots that only want the revealed form ignore the
// result.
const login::LoginForm* firstRunForm(ui::ViewController* vc) {
    auto* screen = rootOf<login::LoginOrRegisterViewController>(vc);
    // The form as it stands after its fade-in (the shots run without animations).
    screen->removeObject();
    return screen->form();
}

// The login stack with `screen` pushed over the login screen.
ui::ViewController* pushedOnLogin(ui::ViewController* screen) {
    auto* nav = new screens::BaseNavigationController(new login::LoginViewController);
    // Pushed without animation, so the pushed screen is already on top when the shot is taken.
    nav->pushViewController(screen, false);
    return nav;
}

// One screen class serves both registration and recovery; the shots below tell them apart only by
// the title.
account::RegisterViewController* registerScreen(const char* title) {
    auto* screen = new account::RegisterViewController;
    screen->setTitleStr(title);
    return screen;
}

// The verification screen after `ticks` ticks of its countdown.
std::function<ui::ViewController*()> verifyScreen(int ticks) {
    // Captures `ticks` by value, so each shot's factory builds its own screen and stack.
    return [ticks] {
        auto* screen = new account::VerifyViewController;
        screen->setIdentifier("注册");
        ui::ViewController* nav = pushedOnLogin(screen);
        // Loads the view before any tick, so the countdown runs against a screen that is already
        // built.
        screen->view();
        // Each call stands for one tick of the timer, so 23 or 61 ticks take no waiting.
        for (int i = 0; i < ticks; ++i) screen->handleTimer();
        return nav;
    };
}

}  // namespace

// Runs in this order, and the defaults and documents folder are shared by the whole run, so the
// stored number and the saved avatar stay for every later shot.
std::vector<Shot> loginShots() {
    return {
        {"launch", [] { return new screens::LaunchViewController; }, {}},
        {"first-run-guide-1", firstRun, {}},
        {"first-run-guide-2", firstRun, [](ui::ViewController* vc) { guidePage(vc, 1); }},
        {"first-run-guide-3", firstRun, [](ui::ViewController* vc) { guidePage(vc, 2); }},
        {"first-run-guide-4-enter", firstRun, [](ui::ViewController* vc) { guidePage(vc, 3); }},
        {"first-run-form", firstRun, [](ui::ViewController* vc) { firstRunForm(vc); }},
        {"first-run-form-enabled", firstRun,
         [](ui::ViewController* vc) { fill(firstRunForm(vc), "13800000000", "kelang123"); }},
        {"first-run-form-refused", firstRun,
         [](ui::ViewController* vc) {
             firstRunForm(vc);
             // Login is asked for with both fields empty, as nothing was typed into the form.
             rootOf<login::LoginOrRegisterViewController>(vc)->login();
         }},
        {"login-logo", loginStack, {}},
        {"login-stored-number",
         [] {
             // Written to the user defaults before the stack is built, so the number is already
             // stored when the login screen is made.
             platform::UserDefaults::standard().setString("account", "13800000000");
             return loginStack();
         },
         {}},
        {"login-enabled-password-shown", loginStack,
         [](ui::ViewController* vc) {
             auto* screen = rootOf<login::LoginViewController>(vc);
             fill(screen->form(), "13800000000", "kelang123");
             // A tap sent to the cipher toggle runs its own handler, so the typed password shows
             // in plain text.
             screen->form()->cipherToggle()->sendTouchUpInside();
         }},
        {"login-avatar",
         [] {
             // A saved avatar (kept for the shots after this one): JPEG data under the PNG name.
             const auto file = platform::folders::documents() / "headImage.png";
             // Written before the stack is built, at JPEG quality 50, from the image named "头像".
             ui::Image::named("头像").pixmap().save(QString::fromStdString(file.string()), "JPEG", 50);
             return loginStack();
         },
         {}},
        {"register", [] { return pushedOnLogin(registerScreen("注册")); }, {}},
        {"register-box-ticked", [] { return pushedOnLogin(registerScreen("注册")); },
         [](ui::ViewController* vc) {
             auto* screen = topOf<account::RegisterViewController>(vc);
             screen->telephonefield()->setText("13800000010");
             // The number is typed first and the box then ticked by a tap, so whatever the tick
             // does finds a number already in the field.
             screen->checkBox()->sendTouchUpInside();
         }},
        {"recover", [] { return pushedOnLogin(registerScreen("找回密码")); }, {}},
        {"verify-counting", verifyScreen(23), {}},
        {"verify-resend", verifyScreen(61), {}},
        {"set-password", [] { return pushedOnLogin(new account::SetPasswordViewController); },
         [](ui::ViewController* vc) { topOf<account::SetPasswordViewController>(vc)->setField()->setText("kelang"); }},
        {"agreement", onPageSite([] { return pushedOnLogin(new account::UserProtocolViewController); }),
         [](ui::ViewController* vc) { showPage(topOf<account::UserProtocolViewController>(vc)->webView()); }},
    };
}

}  // namespace gallery
