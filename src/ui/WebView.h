#pragma once
// A view of a static web page: the page is fetched with a GET off the main thread and shown as rich text. No
// script runs; images come only from the page's own site; a link to another site opens in the desktop browser.
// A page that cannot be had (no answer, an HTTP error, not HTML, a charset nobody knows, too large) leaves the
// view empty. The page scrolls with the wheel, the scroll keys and vertical mouse drags, as a finger drags it.

#include <memory>
#include <string>

#include <QPointer>

#include "ui/KeyScrolling.h"
#include "ui/View.h"

class QTextBrowser;
class QTextDocument;
class QUrl;

namespace ui {

class WebView : public View, public KeyScrollable {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    // Fetches `url` and shows it; returns at once.
    void loadRequest(const std::string& url);
    // A fetch is under way.
    bool isLoading() const { return loading_ > 0; }
    // The address of the page shown (empty while nothing is).
    const std::string& url() const { return shown_; }
    // The text on show, without markup.
    std::string plainText() const;

    QTextBrowser* browser() const { return browser_; }

    bool scrollWithKey(ScrollKey key) override;
    // How far the page is scrolled down, in points.
    double scrollOffset() const;

    // Pages larger than this are not shown.
    static constexpr size_t kMaxPageBytes = 4u << 20;

    // A page as the fetch leaves it for the main thread.
    struct Fetched;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the document (null: an empty view).
    void show(std::unique_ptr<QTextDocument> document, const std::string& url);
    void followLink(const QUrl& link);
    void followDrags();

    QTextBrowser* browser_;
    std::string shown_;
    int loading_ = 0;
};

}  // namespace ui
