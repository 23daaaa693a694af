#include "ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include "net/HttpClient.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Url.h"
#include "ui/DragTracker.h"
#include "ui/Qt.h"

namespace ui {

namespace {

// A page's document: it shows what the view fetched and nothing else, so a resource is never read from disk or the
// network while the page is read or drawn.
class PageDocument : public QTextDocument {
public:
    std::map<QUrl, QImage> images;

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource) return {};
        const auto it = images.find(baseUrl().resolved(name));
        return it == images.end() ? QVariant() : QVariant(it->second);
    }
};

}  // namespace

struct WebView::Fetched {
    std::string url;
    // The page read into a document off the main thread (null when it cannot be shown), handed to the main thread.
    std::unique_ptr<QTextDocument> document;
};

namespace {

// Images a page may pull from its site; anything past this is left out.
constexpr int kMaxImages = 32;

bool sameSite(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

// The value of `charset=` in a Content-Type header, lower case; empty when there is none.
QByteArray headerCharset(const std::string& contentType) {
    const QString type = QString::fromStdString(contentType);
    const auto match =
        QRegularExpression(R"(charset\s*=\s*"?([^";\s]+))", QRegularExpression::CaseInsensitiveOption).match(type);
    return match.hasMatch() ? match.captured(1).toLower().toLatin1() : QByteArray();
}

bool isHtml(const std::string& contentType) {
    const QString type = QString::fromStdString(contentType).section(';', 0, 0).trimmed().toLower();
    return type == "text/html" || type == "application/xhtml+xml";
}

// The page's text by the charset its header names, else the one its markup declares, else UTF-8; nothing for a
// charset there is no decoder for or bytes that are not in it.
std::optional<QString> decode(const http::Page& page) {
    const QByteArray bytes = QByteArray::fromStdString(page.body);
    const QByteArray charset = headerCharset(page.contentType);
    std::optional<QStringDecoder> decoder;
    if (!charset.isEmpty())
        decoder.emplace(charset.constData());
    else
        decoder.emplace(QStringDecoder::decoderForHtml(bytes));
    if (!decoder->isValid()) return std::nullopt;
    QString text = (*decoder)(bytes);
    if (decoder->hasError()) return std::nullopt;
    return text;
}

// The images the markup names, as addresses on the page's own site.
std::vector<QUrl> sameSiteImages(const QString& html, const QUrl& page) {
    static const QRegularExpression img(R"(<img\b[^>]*?\bsrc\s*=\s*["']([^"']+)["'])",
                                        QRegularExpression::CaseInsensitiveOption);
    std::vector<QUrl> found;
    for (auto it = img.globalMatch(html); it.hasNext() && static_cast<int>(found.size()) < kMaxImages;) {
        const QUrl url = page.resolved(QUrl(it.next().captured(1)));
        if (sameSite(url, page) && std::find(found.begin(), found.end(), url) == found.end()) found.push_back(url);
    }
    return found;
}

// Runs off the main thread; the document it makes belongs to `mainThread` once it is returned.
WebView::Fetched fetch(const std::string& url, const QFont& font, QThread* mainThread) {
    WebView::Fetched result;
    result.url = url;
    const double timeout = platform::Settings::doubleValue(platform::Setting::RequestTimeout);
    const http::Page page = http::get(url, timeout, WebView::kMaxPageBytes);
    if (page.error || page.status != 200 || !isHtml(page.contentType)) {
        platform::log("网页无法显示 " + url + " " +
                      (page.error ? *page.error : "HTTP " + std::to_string(page.status) + " " + page.contentType));
        return result;
    }
    const auto html = decode(page);
    if (!html) {
        platform::log("网页字符集无法识别 " + url + " " + page.contentType);
        return result;
    }
    const QUrl base(QString::fromStdString(url));
    auto document = std::make_unique<PageDocument>();
    document->setBaseUrl(base);
    document->setDefaultFont(font);
    for (const QUrl& imageUrl : sameSiteImages(*html, base)) {
        const http::Page image = http::get(imageUrl.toString().toStdString(), timeout, WebView::kMaxPageBytes);
        if (image.error || image.status != 200) continue;
        QImage decoded = QImage::fromData(QByteArray::fromStdString(image.body));
        if (!decoded.isNull()) document->images.emplace(imageUrl, std::move(decoded));
    }
    // Reading the markup of a large page takes longer than the main thread may stand still; here it is off it.
    document->setHtml(*html);
    document->moveToThread(mainThread);
    result.document = std::move(document);
    return result;
}

}  // namespace

WebView::WebView(QWidget* parent) : View(parent), browser_(new QTextBrowser(this)) {
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setStyleSheet("QTextBrowser { background: transparent; }");
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { followLink(link); });
    browser_->show();
    followDrags();
}

void WebView::followDrags() {
    auto* tracker = new DragTracker(this, DragTracker::Axis::Vertical);
    auto start = std::make_shared<int>(0);
    tracker->onBegan = [this, start](QWidget*) { *start = browser_->verticalScrollBar()->value(); };
    tracker->onMoved = [this, start](double distance) {
        browser_->verticalScrollBar()->setValue(*start - static_cast<int>(std::lround(distance)));
    };
}

bool WebView::scrollWithKey(ScrollKey key) {
    QScrollBar* bar = browser_->verticalScrollBar();
    if (bar->maximum() <= bar->minimum()) return false;
    const double visible = bar->pageStep(), content = bar->maximum() + visible;
    bar->setValue(static_cast<int>(std::lround(offsetAfterKey(key, bar->value(), visible, content))));
    return true;
}

double WebView::scrollOffset() const {
    return browser_->verticalScrollBar()->value();
}

void WebView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    browser_->setGeometry(toPixelRect(bounds()));
}

void WebView::loadRequest(const std::string& url) {
    dispatch::assert_main_thread("WebView::loadRequest");
    ++loading_;
    QPointer<WebView> self(this);
    dispatch::global_async([self, url, font = browser_->font(), mainThread = thread()] {
        auto page = std::make_shared<Fetched>(fetch(url, font, mainThread));
        dispatch::main_async([self, page] {
            if (!self) return;
            --self->loading_;
            self->show(std::move(page->document), page->url);
        });
    });
}

void WebView::show(std::unique_ptr<QTextDocument> document, const std::string& url) {
    // The browser deletes a document of its own making when it takes another; one of ours goes here.
    const QPointer<QTextDocument> previous = browser_->document();
    if (!document) {
        shown_.clear();
        browser_->clear();
        return;
    }
    shown_ = url;
    document->setParent(browser_);
    browser_->setDocument(document.release());
    if (previous && previous->parent() == browser_) previous->deleteLater();
}

void WebView::followLink(const QUrl& link) {
    if (link.isRelative() && link.path().isEmpty() && link.query().isEmpty()) {
        if (!link.fragment().isEmpty()) browser_->scrollToAnchor(link.fragment());
        return;
    }
    const QUrl base(QString::fromStdString(shown_));
    const QUrl target = base.resolved(link);
    if (target.scheme() != "http" && target.scheme() != "https") return;
    if (sameSite(target, base)) {
        loadRequest(target.toString().toStdString());
    } else {
        platform::url::openURL(target.toEncoded().toStdString());
    }
}

std::string WebView::plainText() const {
    return browser_->toPlainText().toStdString();
}

}  // namespace ui
