#pragma once
// A view of a web page, shown by the browser engine (ui/WebEngineModule.h), which the view loads the first time a
// page is asked for. The page's renderer runs in a process of its own, so a page that is too large, too deep or
// crashes it costs that process, never the window. A link to another site opens in the desktop's browser. A page
// that cannot be had (no answer in time, an HTTP error, no engine) or whose renderer ends leaves the view empty, and
// the next page loads as usual. Cookies and cache live for the session only, in memory. The page scrolls with a
// drag, as under a finger, with the wheel and with the scroll keys.

#include <functional>
#include <memory>
#include <string>

#include "ui/KeyScrolling.h"
#include "ui/View.h"

class QTimer;
class QUrl;

namespace ui {

class WebPage;
struct WebEngineModule;

class WebView : public View, public KeyScrollable {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Loads `url` and shows it; returns at once.
    void loadRequest(const std::string& url);
    // Shows `html` as the page at `baseUrl` would be shown.
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    // A page is on its way: from the request until the page is shown (its text read and a frame of it drawn) or
    // given up.
    bool isLoading() const { return loading_; }
    // The address of the page shown (empty while nothing is).
    const std::string& url() const { return shown_; }
    // The text on show, without markup.
    const std::string& plainText() const { return text_; }
    // The engine's widget that shows the page; null until the engine is in place.
    QWidget* pageWidget() const;
    // The process of the page's renderer; 0 while there is none.
    long long rendererProcess() const;
    // How far the shown page is scrolled down, handed to `done` on the main thread (not at all without a page).
    void scrollTop(std::function<void(double)> done) const;

    bool scrollWithKey(ScrollKey key) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Starts a load once the engine is in place; `load` hands the page what to show.
    void start(const std::string& url, std::function<void(WebPage&)> load);
    // From here the page at `url` is on its way.
    void begin(const std::string& url);
    // A page with no answer within the request timeout (a setting) is given up.
    void startTimeout();
    void makePage(const WebEngineModule& engine);
    void finished(const QString& error);
    void painted();
    void textRead(const QString& text);
    void fail(const std::string& why);
    void followLink(const QUrl& link);
    void followDrags();

    std::unique_ptr<WebPage> page_;
    QTimer* timeout_;
    QTimer* frameWait_;
    std::string requested_;
    std::string shown_;
    std::string text_;
    double dragged_ = 0;  // how far the drag under way has moved the page
    int generation_ = 0;  // of the request under way; a later request makes an earlier one's news stale
    bool loading_ = false;
    bool framePending_ = false;
    bool textPending_ = false;
};

}  // namespace ui
