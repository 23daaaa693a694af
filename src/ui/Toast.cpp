/*
 * Shows dark boxes on the key window for short messages and for a loading spinner. Each box is a
 * Hud view covering the whole window, added as a message-level overlay and faded in and out with
 * animate. Timed messages pass through a main-thread queue: showTimed drops empty and repeated
 * ones, and showNextMessage presents one at a time, scheduling its removal and the next message
 * after its seconds. Loading overlays share a Widget record with their queued tasks, so a remove
 * that runs before the show stops it from appearing. huds() finds the boxes by object name for
 * visibleMessages and isLoadingShown.
 */
#include "ui/Toast.h"
#include "common/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <deque>
#include <optional>

#include "common/VisibleText.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Qt.h"
#include "ui/Window.h"

namespace ui {
namespace {

constexpr double kMargin = 20;
constexpr double kFadeSeconds = 0.3;
// Each step turns the spinner 30 degrees, so a full turn takes 12 steps, or 960 ms.
constexpr std::chrono::milliseconds kSpinnerStep(80);

// The rounded dark box in the middle of the window; dimmed behind when `dim`.
class Hud : public View {
public:
    Hud(Window* window, std::string text, Image image, bool spinner, bool dim)
        : View(window), text_(std::move(text)), image_(std::move(image)), spinner_(spinner), dim_(dim) {
        setObjectName("hud");
        // Covers the whole window so the dim can shade all of it and the box can be centred in it.
        setFrame(Rect{0, 0, window->size().width, window->size().height});
        // An undimmed box lets clicks through to the window. A dimmed one takes them.
        if (!dim) setUserInteractionEnabled(false);
        if (spinner_) {
            spin_ = std::make_unique<platform::Timer>(platform::Timer::Repeat::Every, [this] {
                angle_ = (angle_ + 30) % 360;
                update();
            });
            spin_->start(kSpinnerStep);
        }
    }

    const std::string& text() const { return text_; }
    bool isLoading() const { return spinner_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (dim_) {
            // Lighter at the centre, darker toward the edges, over a radius of 0.7 of the longer
            // side.
            QRadialGradient g(rect().center(), std::max(width(), height()) * 0.7);
            g.setColorAt(0, QColor(0, 0, 0, 20));
            g.setColorAt(1, QColor(0, 0, 0, 120));
            p.fillRect(rect(), g);
        }
        const QFont font = Font::boldSystem(16).toQFont();
        const QFontMetricsF metrics(font);
        const std::string_view visible = text::visiblePart(text_);
        const QString text = QString::fromUtf8(visible.data(), static_cast<qsizetype>(visible.size()));
        // Leaves a margin inside the box and one outside it on each side. Example: a window 400
        // wide wraps text at 320.
        const double maxText = width() - 4 * kMargin;
        // Empty text gives a null rectangle, so it adds no width or height to the box.
        const QRectF textBox = text.isEmpty() ? QRectF()
                                              : metrics.boundingRect(QRectF(0, 0, maxText, 1000),
                                                                     Qt::AlignCenter | Qt::TextWordWrap, text);
        const Size imageSize = image_.size();
        const double spinnerSide = spinner_ ? 37 : 0;
        const double topPart = spinner_ ? spinnerSide : imageSize.height;
        const double gap = topPart > 0 && !text.isEmpty() ? 8 : 0;
        // Example: a spinner with text 50 by 20 gives 90 wide and 37 + 8 + 20 + 40 = 105 high. The
        // next line then widens it to 105.
        double boxW = std::max({textBox.width(), imageSize.width, spinnerSide}) + 2 * kMargin;
        double boxH = topPart + gap + textBox.height() + 2 * kMargin;
        boxW = std::max(boxW, boxH);  // never narrower than tall
        const QRectF box((width() - boxW) / 2, (height() - boxH) / 2, boxW, boxH);
        QPainterPath path;
        path.addRoundedRect(box, 5, 5);
        p.fillPath(path, toQColor(palette::toastBox));

        double y = box.top() + kMargin;
        if (spinner_) {
            const QPointF c(box.center().x(), y + spinnerSide / 2);
            for (int i = 0; i < 12; ++i) {
                p.save();
                p.translate(c);
                p.rotate(angle_ + i * 30);
                // Tick alpha climbs from 40 to 238 with i, so the brightest tick leads the turn.
                QColor tick(255, 255, 255, 40 + i * 18);
                p.setPen(QPen(tick, 3, Qt::SolidLine, Qt::RoundCap));
                // Each tick runs from 2 points inside the outer radius in to half that radius.
                p.drawLine(QPointF(0, -spinnerSide / 2 + 2), QPointF(0, -spinnerSide / 4));
                p.restore();
            }
        } else if (!image_.isNull()) {
            p.drawPixmap(QRectF(box.center().x() - imageSize.width / 2, y, imageSize.width, imageSize.height),
                         image_.pixmap(), QRectF(image_.pixmap().rect()));
        }
        y += topPart + gap;
        if (!text.isEmpty()) {
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(box.left() + kMargin, y, box.width() - 2 * kMargin, textBox.height()),
                       Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }

private:
    std::string text_;
    Image image_;
    bool spinner_;
    bool dim_;
    int angle_ = 0;
    std::unique_ptr<platform::Timer> spin_;
};

Hud* present(std::string text, Image image, bool spinner, bool dim) {
    Window* window = Window::keyWindow();
    // With no key window nothing shows, and callers get null.
    if (!window) return nullptr;
    auto* hud = new Hud(window, std::move(text), std::move(image), spinner, dim);
    window->addOverlay(hud, Window::OverlayLevel::Message);
    // Starts transparent, then fades in over kFadeSeconds.
    hud->setAlpha(0);
    animate(kFadeSeconds, [hud] { hud->setAlpha(1); });
    return hud;
}

void removeHud(Hud* hud) {
    animate(
        kFadeSeconds, [hud] { hud->setAlpha(0); },
        [hud = QPointer<Hud>(hud)] {
            // The pointer is null if the box went another way before the fade ended.
            if (hud) hud->removeFromSuperview();
        });
}

// A transient message: a text, or the name of an image.
struct Message {
    std::string text;
    std::string imageName;
    double seconds = 1;
    // Seconds are ignored, so a repeat with another duration is still dropped.
    bool operator==(const Message& other) const { return text == other.text && imageName == other.imageName; }
};

// Messages show one at a time, each for its own time, in the order they came: one that comes while another shows
// waits its turn, so a message is never hidden under the next. One that repeats the message showing, or the last
// waiting, adds nothing. Main thread.
struct MessageQueue {
    std::deque<Message> waiting;
    std::optional<Message> shown;
    QPointer<Hud> hud;                      // the one showing
    platform::Clock::TimePoint showsUntil;  // when it should have gone
};

MessageQueue& messageQueue() {
    static MessageQueue queue;
    return queue;
}

void showNextMessage() {
    MessageQueue& queue = messageQueue();
    // Reset first so that, when no waiting message can be presented, the queue is left idle and
    // the next showTimed starts it.
    queue.shown.reset();
    queue.hud = nullptr;
    while (!queue.waiting.empty() && !queue.shown) {
        Message next = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        Hud* hud = present(next.text, next.imageName.empty() ? Image() : Image::named(next.imageName), false, false);
        // A message that finds no key window is dropped and the next is tried.
        if (!hud) continue;
        // The message stays its time, then fades out and leaves the window while the next one comes.
        dispatch::after(next.seconds, [hud = QPointer<Hud>(hud)] {
            if (hud) removeHud(hud);
            // The queue moves on only if this box is still the current one. A box already cleared
            // by showTimed does not advance it a second time.
            if (messageQueue().hud == hud) showNextMessage();
        });
        queue.hud = hud;
        queue.showsUntil =
            platform::clock().now() + std::chrono::milliseconds(static_cast<long long>(next.seconds * 1000));
        queue.shown = std::move(next);
    }
}

void showTimed(Message message) {
    if (message.text.empty() && message.imageName.empty()) return;  // an empty box tells nothing
    MessageQueue& queue = messageQueue();
    // A message whose window went, or whose time went by unseen (its timer gone with the clock that counted it),
    // holds up nothing.
    if (queue.shown && (!queue.hud || platform::clock().now() > queue.showsUntil + std::chrono::seconds(1))) {
        // Counts as stale one second past its deadline. Example: a 1-second message shown at 0 is
        // cleared by a call at 2.5 seconds.
        if (queue.hud) removeHud(queue.hud);
        queue.shown.reset();
        queue.hud = nullptr;
    }
    // Compared with the last waiting message, else with the one showing. So A then A adds one A,
    // but A, B, A adds all three.
    const Message* last = !queue.waiting.empty() ? &queue.waiting.back() : queue.shown ? &*queue.shown : nullptr;
    if (last && *last == message) return;
    queue.waiting.push_back(std::move(message));
    // While a message shows, its timer's callback picks up the rest.
    if (!queue.shown) showNextMessage();
}

}  // namespace

void showMessage(const std::string& text, double seconds) {
    // The text is copied into the task, so the caller's string need not outlive the call.
    dispatch::main_async([text, seconds] { showTimed(Message{text, {}, seconds}); });
}

void showImageMessage(const std::string& imageName, double seconds) {
    dispatch::main_async([imageName, seconds] { showTimed(Message{{}, imageName, seconds}); });
}

struct LoadingOverlay::Widget {
    // Shared by the overlay and its queued tasks, which may run after the overlay is gone.
    QPointer<Hud> hud;
    bool removed = false;
};

std::shared_ptr<LoadingOverlay> LoadingOverlay::show(const std::string& text) {
    std::shared_ptr<LoadingOverlay> overlay(new LoadingOverlay);
    overlay->widget_ = std::make_shared<Widget>();
    auto widget = overlay->widget_;
    dispatch::main_async([widget, text] {
        // Dimmed and with a spinner, so it takes the window's clicks.
        if (!widget->removed) widget->hud = present(text, Image(), true, true);
    });
    return overlay;
}

// Destroying the overlay leaves its box up; only remove takes it down.
LoadingOverlay::~LoadingOverlay() = default;

void LoadingOverlay::remove() {
    auto widget = widget_;
    dispatch::main_async([widget] {
        // The flag turns a second remove into nothing and stops a show still queued.
        if (widget->removed) return;
        widget->removed = true;
        // Null if no key window was found or the box already left.
        if (widget->hud) {
            // The loading overlay goes at once, so what comes next is not hidden behind it.
            widget->hud->removeFromSuperview();
        }
    });
}

std::vector<const Hud*> huds() {
    std::vector<const Hud*> out;
    if (Window* w = Window::keyWindow())
        for (auto* v : w->findChildren<View*>("hud", Qt::FindDirectChildrenOnly))
            if (auto* hud = dynamic_cast<const Hud*>(v); hud && hud->alpha() > 0) out.push_back(hud);
    return out;
}

std::vector<std::string> visibleMessages() {
    std::vector<std::string> out;
    for (const Hud* hud : huds())
        if (!hud->isLoading()) out.push_back(hud->text());
    return out;
}

bool isLoadingShown() {
    for (const Hud* hud : huds())
        if (hud->isLoading()) return true;
    return false;
}

}  // namespace ui
