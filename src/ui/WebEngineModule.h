#pragma once
// What the browser-engine library (libkelang_webengine.so: a page on QtWebEngine, with Chromium and the many
// libraries it brings) hands the web view that loads it, through its one entry point. The library is loaded when a
// web view first loads a page (ui/WebEngineLoader.h), so none of it is linked at launch and a user who never opens a
// page never pays for it. The page's renderer runs in a process of its own: a page that exhausts or crashes it
// costs that process, and the view hears of it. The library uses Qt only, none of the app's own code.

#include <functional>
#include <memory>

#include <QString>
#include <QUrl>

class QKeyEvent;
class QWidget;

namespace ui {

// What a page tells its view. Main thread.
struct WebPageEvents {
    // A load that load() started ended: `error` is empty when the page is shown, else why it is not (an HTTP status,
    // the network's error, the renderer's end).
    std::function<void(const QString& error)> finished;
    // The renderer drew a frame.
    std::function<void()> painted;
    // The user followed a link of the page's own site: its load has begun in place, and ends with `finished`.
    std::function<void(const QUrl& link)> followed;
    // The user followed a link to another site; the page stays as it is.
    std::function<void(const QUrl& link)> openElsewhere;
    // A key that is the app's, not the page's, pressed or let go of while the page has the keyboard: Escape.
    std::function<void(QKeyEvent& key)> appKey;
};

// A page in the browser engine, shown by a widget of its own inside the view that made it.
class WebPage {
public:
    virtual ~WebPage() = default;
    // The widget that shows the page (a child of the parent the page was made with); it takes the keyboard and the
    // wheel and scrolls the page itself.
    virtual QWidget* widget() = 0;
    // Loads `url` in place of what is shown; ends with `finished`.
    virtual void load(const QUrl& url) = 0;
    // Shows `html` as a page of `base` (for pages the app has at hand); ends with `finished`.
    virtual void setHtml(const QString& html, const QUrl& base) = 0;
    // Stops a load under way (without `finished`) and shows nothing until a later load ends well. A renderer still
    // at the page it stopped is ended: it may be stuck in it, and the next page must not wait for it.
    virtual void clear() = 0;
    // The process of the page's renderer; 0 while it has none.
    virtual qint64 rendererProcess() const = 0;
    // The shown page's text without markup, handed to `done` on the main thread.
    virtual void plainText(std::function<void(const QString&)> done) = 0;
    // Moves the shown page `points` down (up when negative).
    virtual void scrollBy(double points) = 0;
    // Lets go of the press the page has had, away from what it went down on and with no text left selected: the
    // press has become a drag that scrolls the page, so it neither clicks nor selects.
    virtual void cancelPress() = 0;
    // Moves the shown page to its top or its end.
    virtual void scrollToEdge(bool end) = 0;
    // How far the shown page is scrolled down, handed to `done` on the main thread.
    virtual void scrollTop(std::function<void(double)> done) = 0;
};

struct WebEngineModule {
    // A page inside `parent`, off the record: cookies and cache live in memory for the session only.
    std::unique_ptr<WebPage> (*create)(QWidget* parent, WebPageEvents events) = nullptr;
};

inline constexpr const char* kWebEngineLibraryFile = "libkelang_webengine.so";
inline constexpr const char* kWebEngineEntryPoint = "kelang_web_engine_module";
// Changes with WebEngineModule, WebPage or WebPageEvents, so that a library of another build is refused.
inline constexpr int kWebEngineModuleVersion = 2;

using WebEngineEntryPoint = const WebEngineModule* (*)(int version);

}  // namespace ui

// The library's entry point: the module, or null when the library was built for another version.
extern "C" const ui::WebEngineModule* kelang_web_engine_module(int version);
