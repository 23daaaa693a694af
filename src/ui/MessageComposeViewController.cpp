/*
 * Builds a text-message composer as a navigation container around one private ComposeScreen. The
 * setters force that screen's view to load and then write into its label and text edit. send
 * passes the recipients and body to platform::Messaging and waits for its callback. finish reports
 * to the delegate at most once, and cancel and send do nothing while a send is in flight.
 */
#include "ui/MessageComposeViewController.h"

#include <QPlainTextEdit>
#include <QPointer>

#include "common/Palette.h"
#include "platform/Messaging.h"
#include "ui/Label.h"

namespace ui {
namespace {

constexpr double kMargin = 15;
constexpr double kFieldHeight = 44;
constexpr double kFontSize = 17;

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    // Example: {"a", "b"} gives "a, b"; an empty list gives an empty string.
    for (const auto& part : parts) out += (out.empty() ? "" : ", ") + part;
    return out;
}

// The composer's one screen: the recipients' line and the body below it.
class ComposeScreen : public ViewController {
public:
    Label* recipients = nullptr;
    QPlainTextEdit* body = nullptr;

protected:
    void viewDidLoad() override {
        const Size s = screenSize();
        view()->setBackgroundColor(palette::white);
        const double top = NavigationBar::kHeight;
        auto* to = new Label("收件人:", view());
        to->setObjectName("recipientsTitle");
        to->setFont(Font::system(kFontSize));
        to->setTextColor(palette::gray);
        // The title column is 70 points wide; the recipients fill the rest of the row after it.
        to->setFrame(Rect{kMargin, top, 70, kFieldHeight});
        recipients = new Label(view());
        recipients->setObjectName("recipients");
        recipients->setFont(Font::system(kFontSize));
        recipients->setFrame(Rect{kMargin + 70, top, s.width - 2 * kMargin - 70, kFieldHeight});
        // The separator starts at the left margin and runs to the screen's right edge.
        auto* line = new View(Rect{kMargin, top + kFieldHeight, s.width - kMargin, 1}, view());
        line->setBackgroundColor(palette::separator);
        body = new QPlainTextEdit(view());
        body->setObjectName("body");
        body->setFrameStyle(0);
        body->setFont(Font::system(kFontSize).toQFont());
        body->setPlaceholderText("短信");
        // The body starts 9 points below the separator's row and takes half the screen's height.
        body->setGeometry(static_cast<int>(kMargin), static_cast<int>(top + kFieldHeight + 9),
                          static_cast<int>(s.width - 2 * kMargin), static_cast<int>(s.height / 2));
        body->show();
    }
};

ComposeScreen* screenOf(const NavigationController& nav) {
    // The constructor makes a ComposeScreen the root, and pushes only add on top of it, so the
    // front of the stack is that screen.
    return static_cast<ComposeScreen*>(nav.viewControllers().front());
}

}  // namespace

MessageComposeViewController::MessageComposeViewController() : NavigationController(new ComposeScreen) {
    ViewController* screen = screenOf(*this);
    // The items are set before the view loads; the bar shows them when viewDidLoad first updates
    // it.
    screen->navigationItem().leftBarButtonItem = BarButtonItem{"取消", {}, nullptr, [this] { cancel(); }};
    screen->navigationItem().rightBarButtonItem = BarButtonItem{"发送", {}, nullptr, [this] { send(); }};
}

bool MessageComposeViewController::canSendText() {
    return platform::Messaging::shared().canSendText();
}

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
    recipients_ = std::move(recipients);
    ComposeScreen* screen = screenOf(*this);
    // Forces viewDidLoad, which creates the label, before it is written.
    screen->view();
    screen->recipients->setText(joined(recipients_));
}

void MessageComposeViewController::setBody(const std::string& body) {
    ComposeScreen* screen = screenOf(*this);
    screen->view();
    screen->body->setPlainText(QString::fromStdString(body));
}

std::string MessageComposeViewController::body() const {
    ComposeScreen* screen = screenOf(*this);
    // Before the view loads there is no text edit, so the body reads as empty.
    return screen->body ? screen->body->toPlainText().toStdString() : std::string();
}

void MessageComposeViewController::cancel() {
    // Cancel does nothing while a send is in flight, so the result becomes the send's outcome.
    if (sending_) return;
    finish(MessageComposeResult::Cancelled);
}

void MessageComposeViewController::send() {
    if (sending_ || finished_) return;
    sending_ = true;
    // The messaging callback may arrive after the composer is destroyed; the QPointer then turns
    // it into a no-op.
    QPointer<MessageComposeViewController> self = this;
    platform::Messaging::shared().send(platform::TextMessage{recipients_, body()}, [self](bool sent) {
        if (!self) return;
        self->sending_ = false;
        self->finish(sent ? MessageComposeResult::Sent : MessageComposeResult::Failed);
    });
}

void MessageComposeViewController::finish(MessageComposeResult result) {
    if (finished_) return;
    finished_ = true;
    // finished_ is set before the delegate runs, so a delegate that cancels again hears nothing
    // more.
    if (messageComposeDelegate) messageComposeDelegate(*this, result);
}

bool MessageComposeViewController::accessibilityPerformEscape() {
    // Always reports Escape as handled: a back step when there is one, otherwise a cancel.
    if (!NavigationController::accessibilityPerformEscape()) cancel();
    return true;
}

}  // namespace ui
