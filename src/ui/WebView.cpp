#include "ui/WebView.h"

#include <limits>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Url.h"
#include "ui/DragTracker.h"
#include "ui/Qt.h"
#include "ui/WebEngineLoader.h"
#include "ui/WebEngineModule.h"

namespace ui {

namespace {

// After a load ends the engine draws the page once more; a page drawn whole before its load ended and not changed
// since may not be drawn again, so it counts as shown after this long (a busy machine may take most of it to draw).
constexpr int kFrameWaitMs = 1000;

}  // namespace

WebView::WebView(QWidget* parent) : View(parent), timeout_(new QTimer(this)), frameWait_(new QTimer(this)) {
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, this,
            [this] { fail("no answer within " + std::to_string(timeout_->interval() / 1000) + " s"); });
    frameWait_->setSingleShot(true);
    frameWait_->setInterval(kFrameWaitMs);
    connect(frameWait_, &QTimer::timeout, this, [this] { painted(); });
    followDrags();
}

WebView::~WebView() = default;

QWidget* WebView::pageWidget() const {
    return page_ ? page_->widget() : nullptr;
}

long long WebView::rendererProcess() const {
    return page_ ? page_->rendererProcess() : 0;
}

void WebView::scrollTop(std::function<void(double)> done) const {
    if (page_ && !shown_.empty()) page_->scrollTop(std::move(done));
}

bool WebView::scrollWithKey(ScrollKey key) {
    if (!page_ || shown_.empty()) return false;
    // A page as every list moves by it: from the top of endless content.
    const double page = offsetAfterKey(ScrollKey::PageDown, 0, height(), std::numeric_limits<double>::max());
    switch (key) {
        case ScrollKey::PageUp: page_->scrollBy(-page); break;
        case ScrollKey::PageDown: page_->scrollBy(page); break;
        case ScrollKey::Home: page_->scrollToEdge(false); break;
        case ScrollKey::End: page_->scrollToEdge(true); break;
    }
    return true;
}

// A vertical drag on the page scrolls it, as a finger does; a press that stays put clicks as before.
void WebView::followDrags() {
    auto* drags = new DragTracker(this, DragTracker::Axis::Vertical);
    drags->shouldBegin = [this](QWidget*) { return page_ && !shown_.empty(); };
    drags->onBegan = [this](QWidget*) {
        dragged_ = 0;
        page_->cancelPress();
    };
    const auto follow = [this](double distance) {
        if (!page_) return;
        page_->scrollBy(dragged_ - distance);  // the page follows the pointer: down the pointer, up the page
        dragged_ = distance;
    };
    drags->onMoved = follow;
    drags->onEnded = follow;
}

void WebView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    if (page_) page_->widget()->setGeometry(toPixelRect(bounds()));
}

void WebView::loadRequest(const std::string& url) {
    const QUrl target(QString::fromStdString(url));
    start(url, [target](WebPage& page) { page.load(target); });
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    const QString text = QString::fromStdString(html);
    const QUrl base(QString::fromStdString(baseUrl));
    start(baseUrl, [text, base](WebPage& page) { page.setHtml(text, base); });
}

void WebView::start(const std::string& url, std::function<void(WebPage&)> load) {
    dispatch::assert_main_thread("WebView::loadRequest");
    begin(url);
    timeout_->stop();
    QPointer<WebView> self(this);
    webengine::whenLoaded([self, generation = generation_, load = std::move(load)](const WebEngineModule* engine) {
        if (!self || generation != self->generation_) return;
        if (!engine) return self->fail("no browser engine");
        if (!self->page_) self->makePage(*engine);
        self->startTimeout();
        load(*self->page_);
    });
}

void WebView::begin(const std::string& url) {
    ++generation_;
    requested_ = url;
    shown_.clear();
    text_.clear();
    loading_ = true;
    framePending_ = textPending_ = false;
    frameWait_->stop();
}

void WebView::startTimeout() {
    const double seconds = platform::Settings::doubleValue(platform::Setting::RequestTimeout);
    timeout_->start(static_cast<int>(seconds * 1000));
}

void WebView::makePage(const WebEngineModule& engine) {
    WebPageEvents events;
    events.finished = [this](const QString& error) { finished(error); };
    events.painted = [this] { painted(); };
    events.followed = [this](const QUrl& link) {
        begin(link.toString().toStdString());
        startTimeout();
    };
    events.openElsewhere = [this](const QUrl& link) { followLink(link); };
    // Escape goes back a screen, as it does from every other view: the window's keys hear it.
    events.appKey = [this](QKeyEvent& key) {
        if (QWidget* top = window()) QCoreApplication::sendEvent(top, &key);
    };
    page_ = engine.create(this, std::move(events));
    QWidget* widget = page_->widget();
    widget->setGeometry(toPixelRect(bounds()));
    // Keys and the wheel reach the page, which scrolls itself.
    setFocusProxy(widget);
    setFocusPolicy(Qt::StrongFocus);
}

void WebView::finished(const QString& error) {
    if (!error.isEmpty()) return fail(error.toStdString());
    if (!loading_) return;
    timeout_->stop();
    shown_ = requested_;
    framePending_ = textPending_ = true;
    frameWait_->start();
    const int generation = generation_;
    page_->plainText([this, generation](const QString& text) {
        if (generation == generation_) textRead(text);
    });
}

void WebView::painted() {
    if (!framePending_) return;
    framePending_ = false;
    frameWait_->stop();
    loading_ = textPending_;
}

void WebView::textRead(const QString& text) {
    if (!textPending_) return;
    textPending_ = false;
    text_ = text.toStdString();
    loading_ = framePending_;
}

void WebView::fail(const std::string& why) {
    const std::string url = shown_.empty() ? requested_ : shown_;
    platform::log("网页无法显示 " + url + " " + why);
    ++generation_;
    timeout_->stop();
    frameWait_->stop();
    if (page_) page_->clear();
    shown_.clear();
    text_.clear();
    loading_ = framePending_ = textPending_ = false;
}

void WebView::followLink(const QUrl& link) {
    if (link.scheme() != "http" && link.scheme() != "https") return;
    platform::url::openURL(link.toEncoded().toStdString());
}

}  // namespace ui
