/*
 * Runs the first-run screen in two phases. viewDidLoad builds a paged scroll view of four guide
 * pictures with a page control. The scroll callbacks then track the page and, on the last one, add
 * a wiggling enter button or react to a pull past the end. Both paths go through
 * enterLoginInterface, which fades the guide out; a second later removeObject deletes the guide
 * views and builds a LoginForm whose actions call back into this controller. form_ is only built
 * after scrollView_ and pc_ are deleted and nulled.
 */
#include "login/LoginOrRegisterViewController.h"

#include <QVariantAnimation>
#include <limits>
#include <string>
#include <utility>

#include "common/Palette.h"
#include "login/RegisterViewController.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace login {

namespace {

constexpr int kPages = 4;
constexpr int kScrollViewTag = 999;
constexpr double kFadeSeconds = 1.0;
constexpr double kPullToEnter = 30;
// The enter button's wiggle: -2.5°, +2.5°, +2.5° at equal key times, 0.2 s, for the button's life.
constexpr double kWiggle = 0.04363323129985824;
constexpr int kWiggleMilliseconds = 200;

// Loops forever (loop count -1) and is parented to the button, so Qt destroys the animation with
// it; each animated value becomes the button's rotation.
void wiggle(ui::Button* button) {
    auto* animation = new QVariantAnimation(button);
    animation->setDuration(kWiggleMilliseconds);
    animation->setKeyValueAt(0.0, -kWiggle);
    animation->setKeyValueAt(0.5, kWiggle);
    animation->setKeyValueAt(1.0, kWiggle);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, button,
                     [button](const QVariant& v) { button->setRotation(v.toDouble()); });
    animation->start();
}

}  // namespace

LoginOrRegisterViewController::LoginOrRegisterViewController() = default;
LoginOrRegisterViewController::~LoginOrRegisterViewController() = default;

void LoginOrRegisterViewController::viewDidLoad() {
    setTitle("返回");
    view()->setBackgroundColor(palette::accountBackground);
    // Touch watching starts before any field exists; the form's two fields are handed to lift_
    // later, in removeObject.
    lift_.watchTouches();
    guidePage();
}

void LoginOrRegisterViewController::viewWillAppear(bool) {
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
        nav->navigationBar()->setBlackStyle(true);
    }
}

namespace {

// A full-screen guide picture is decoded when its page first comes into sight, not before the first frame.
class GuidePage : public ui::ImageView {
public:
    explicit GuidePage(std::string imageName) : imageName_(std::move(imageName)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // std::exchange empties the name while taking it, so the picture is loaded on the first
        // paint only and later paints just draw.
        if (!imageName_.empty()) setImage(ui::Image::named(std::exchange(imageName_, {})));
        ui::ImageView::paintEvent(event);
    }

private:
    std::string imageName_;
};

}  // namespace

void LoginOrRegisterViewController::guidePage() {
    const ui::Size screen = screenSize();
    const double W = screen.width;
    scrollView_ = new ui::ScrollView;
    scrollView_->setFrame(view()->bounds());
    scrollView_->setBackgroundColor(colorWithHexString("#136fb6"));
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(true);
    scrollView_->setTag(kScrollViewTag);
    // The content is four screen widths across, e.g. 1500 for W = 375; page i sits at x = i·W, so
    // the last page starts at 1125.
    scrollView_->setContentSize(ui::Size{kPages * W, 0});
    scrollView_->onDidEndDecelerating = [this] { scrollViewDidEndDecelerating(); };
    scrollView_->onDidEndDragging = [this](bool decelerate) { scrollViewDidEndDragging(decelerate); };
    for (int i = 0; i < kPages; ++i) {
        auto* page = new GuidePage("750_1334 " + std::to_string(i + 1) + "@2x");
        page->setFrame(ui::Rect{i * W, 0, W, screen.height});
        scrollView_->addSubview(page);
    }
    view()->addSubview(scrollView_);

    pc_ = new ui::PageControl;
    pc_->setNumberOfPages(kPages);
    pc_->setCurrentPage(0);
    const ui::Size size{layout::sx(100), 44};
    // Centred horizontally and lifted sy(30) above the view's bottom edge; the enter button later
    // uses the same height band on the last page.
    pc_->setFrame(ui::Rect{(view()->bounds().width - size.width) / 2,
                           view()->bounds().maxY() - layout::sy(30) - size.height, size.width, size.height});
    view()->addSubview(pc_);
}

void LoginOrRegisterViewController::scrollViewDidEndDecelerating() {
    if (!scrollView_ || !pc_) return;
    const double width = scrollView_->frame().width;
    // Whole-page index from the offset, e.g. 1125 / 375 = 3, the last page; a zero width gives
    // page 0 instead of dividing by zero.
    const int page = width > 0 ? static_cast<int>(scrollView_->contentOffset().x / width) : 0;
    pc_->setCurrentPage(page);
    // Off the last page the dots come back and any enter button is deleted, so returning to the
    // last page makes a fresh button with a fresh wiggle.
    if (page != kPages - 1) {
        pc_->setAlpha(1);
        if (enterButton_) {
            delete enterButton_.data();
            enterButton_ = nullptr;
        }
        return;
    }
    pc_->setAlpha(0);
    if (enterButton_) return;
    const double W = screenSize().width;
    const ui::Size size{layout::sx(100), layout::sy(44)};
    enterButton_ = new ui::Button;
    enterButton_->setTitle("开启柯朗");
    enterButton_->setCornerRadius(6);
    enterButton_->setBorder(1, palette::white);
    enterButton_->addTouchUpInside([this] { enterLoginInterface(); });
    // In scroll content coordinates on the last page: x = 3W + (W − w)/2, e.g. 1125 + 137.5 for W
    // = 375 and a button width w of 100.
    enterButton_->setFrame(ui::Rect{3 * W + (W - size.width) / 2,
                                    view()->bounds().maxY() - layout::sy(30) - size.height, size.width, size.height});
    scrollView_->addSubview(enterButton_);
    wiggle(enterButton_);
}

void LoginOrRegisterViewController::scrollViewDidEndDragging(bool) {
    if (!scrollView_) return;
    // A release more than kPullToEnter past the last page's start enters directly, e.g. an offset
    // above 1155 for W = 375.
    if (scrollView_->contentOffset().x > 3 * screenSize().width + kPullToEnter) enterLoginInterface();
}

void LoginOrRegisterViewController::enterLoginInterface() {
    // The button and a pull can both ask; the form is built once.
    if (entering_ || !scrollView_) return;
    // Set before the fade and never reset here, so taps or pulls during or after the fade do
    // nothing.
    entering_ = true;
    ui::animate(kFadeSeconds, [this] {
        scrollView_->setAlpha(0);
        if (pc_) pc_->setAlpha(0);
    });
    QPointer<LoginOrRegisterViewController> self(this);
    // Runs once the one-second fade is over; the QPointer skips the swap if the controller was
    // destroyed in the meantime.
    dispatch::after(kFadeSeconds, [self] {
        if (self) self->removeObject();
    });
}

void LoginOrRegisterViewController::removeObject() {
    if (form_) return;
    delete scrollView_.data();  // with the enter button inside it
    delete pc_.data();
    scrollView_ = nullptr;
    pc_ = nullptr;
    enterButton_ = nullptr;
    headView_ = new ui::ImageView(ui::Image::named("logo@2x"));
    headView_->setBackgroundColor(Color::clear());
    // The whole view goes transparent before the form is built, and the animation below fades it
    // back in over one second.
    view()->setAlpha(0);
    LoginForm::Actions actions{[this] { textChange(); }, [this](ui::Button* b) { changeCipher(b); },
                               [this] { login(); }, [this] { forgetButton(); }, [this] { registerButton(); }};
    form_ = std::make_unique<LoginForm>(LoginForm::Kind::FirstRun, view(), headView_, screenSize().width, actions);
    lift_.adopt(form_->userField());
    lift_.adopt(form_->passwordField());
    ui::animate(kFadeSeconds, [this] { view()->setAlpha(1); });
}

void LoginOrRegisterViewController::textChange() {
    if (form_) LoginForm::textChange(view(), form_->loginButton());
}

void LoginOrRegisterViewController::changeCipher(ui::Button* toggle) {
    if (form_) LoginForm::changeCipher(toggle, form_->passwordField());
}

void LoginOrRegisterViewController::login() {
    if (!form_) return;
    // No parameter logging on this screen; a failed or unreadable login stores "未知" as userName.
    LoginForm::login(view(), form_->userField()->text(), form_->passwordField()->text(), false,
                     [] { platform::UserDefaults::standard().setString("userName", "未知"); });
}

// Both links open the same registration screen; only the title passed here tells it which flow to
// run.
void LoginOrRegisterViewController::pushRegister(const char* titleStr) {
    auto* next = new account::RegisterViewController;
    next->setTitleStr(titleStr);
    if (auto* nav = navigationController()) nav->pushViewController(next, true);
}

void LoginOrRegisterViewController::forgetButton() {
    pushRegister("找回密码");
}

void LoginOrRegisterViewController::registerButton() {
    pushRegister("注册");
}

}  // namespace login
