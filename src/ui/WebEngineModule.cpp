// The browser-engine library: a page on QtWebEngine for the web view. Built into libkelang_webengine.so only.
#include "ui/WebEngineModule.h"

#include <signal.h>
#include <unistd.h>

#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

int defaultPort(const QUrl& url) {
    return url.port(url.scheme() == "https" ? 443 : 80);
}

bool sameSite(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(a) == defaultPort(b);
}

// Settings the engine reads once, at its start, unless the environment chose otherwise: Qt Quick's software
// renderer and no GPU process (pages are static; an X display without OpenGL would otherwise end the program, and
// frames come out the same on every run), and, for root, no sandbox, which Chromium refuses to start as root.
void setEngineDefaults() {
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The one profile of the process, off the record: cookies, cache and storage live in memory for the session.
QWebEngineProfile* sessionProfile() {
    static QWebEngineProfile* profile = [] {
        setEngineDefaults();
        auto* made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made->setSpellCheckEnabled(false);
        return made;
    }();
    return profile;
}

class EnginePage : public QWebEnginePage {
public:
    explicit EnginePage(QObject* parent) : QWebEnginePage(sessionProfile(), parent) {
        QWebEngineSettings* settings = this->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        // A page that fails shows nothing rather than the engine's own error page.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        setBackgroundColor(Qt::transparent);
    }

    // `followed` hears of each link of the page's own site followed in place; `elsewhere` of each link to another.
    void followLinks(std::function<void(const QUrl&)> followed, std::function<void(const QUrl&)> elsewhere) {
        followed_ = std::move(followed);
        elsewhere_ = std::move(elsewhere);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type != NavigationTypeLinkClicked || !isMainFrame) return true;
        if (!sameSite(url, this->url())) {
            if (elsewhere_) elsewhere_(url);
            return false;
        }
        if (followed_) followed_(url);
        return true;
    }

private:
    std::function<void(const QUrl&)> followed_;
    std::function<void(const QUrl&)> elsewhere_;
};

class Page : public ui::WebPage, public QObject {
public:
    Page(QWidget* parent, ui::WebPageEvents events) : events_(std::move(events)), view_(new QWebEngineView(parent)) {
        page_ = new EnginePage(view_);
        view_->setPage(page_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        page_->followLinks(
            [this](const QUrl& url) {
                expecting_ = true;
                started_ = false;
                events_.followed(url);
            },
            [this](const QUrl& url) { events_.openElsewhere(url); });
        QObject::connect(page_, &QWebEnginePage::loadingChanged, this,
                         [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
        QObject::connect(
            page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) { rendererEnded(status, code); });
        QObject::connect(page_, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            const QUrl url = request.requestedUrl();
            if (sameSite(url, page_->url())) {
                load(url);
                events_.followed(url);
            } else
                events_.openElsewhere(url);
        });
        view_->installEventFilter(this);
        watchRenderWidget();
        view_->show();
    }
    ~Page() override {
        if (renderWidget_) renderWidget_->removeEventFilter(this);
        if (!view_) return;  // went with its parent, and its page with it
        // The page's later signals reach nobody here.
        QObject::disconnect(page_, nullptr, this, nullptr);
        page_->followLinks({}, {});
        view_->removeEventFilter(this);
        delete view_.data();
    }

    QWidget* widget() override { return view_; }

    void load(const QUrl& url) override {
        start([this, url] { page_->load(url); });
    }

    void setHtml(const QString& html, const QUrl& base) override {
        start([this, html, base] { page_->setHtml(html, base); });
    }

    // The page is hidden rather than replaced: a navigation to an empty page could still be under way when the
    // next load starts, and take its place.
    void clear() override {
        const bool loading = expecting_;
        expecting_ = false;
        afterRenderer_ = {};
        page_->triggerAction(QWebEnginePage::Stop);
        view_->hide();
        if (const qint64 renderer = loading ? rendererProcess() : 0; renderer > 0) {
            endingRenderer_ = true;
            ::kill(static_cast<pid_t>(renderer), SIGKILL);
        }
    }

    qint64 rendererProcess() const override { return page_->renderProcessPid(); }

    void plainText(std::function<void(const QString&)> done) override {
        QPointer<QObject> alive(this);
        page_->toPlainText([alive, done = std::move(done)](const QString& text) {
            if (alive) done(text);
        });
    }

    // Scripts of the app run in a world of their own, where the page's scripts cannot change what they call.
    void scrollBy(double points) override { run(QString("window.scrollBy(0, %1)").arg(points)); }

    void scrollToEdge(bool end) override {
        run(end ? "window.scrollTo(0, document.documentElement.scrollHeight)" : "window.scrollTo(0, 0)");
    }

    void scrollTop(std::function<void(double)> done) override {
        QPointer<QObject> alive(this);
        page_->runJavaScript("window.scrollY", QWebEngineScript::ApplicationWorld,
                             [alive, done = std::move(done)](const QVariant& top) {
                                 if (alive) done(top.toDouble());
                             });
    }

    void cancelPress() override {
        if (!renderWidget_) return;
        // Let go far outside the page: nothing under the press is clicked.
        const QPointF away(-1e4, -1e4);
        QMouseEvent release(QEvent::MouseButtonRelease, away, renderWidget_->mapToGlobal(away), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(renderWidget_, &release);
        run("window.getSelection().removeAllRanges()");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::ChildAdded) watchRenderWidget();
        if (watched != renderWidget_) return false;
        if (event->type() == QEvent::Paint) events_.painted();
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && events_.appKey) {
            events_.appKey(*static_cast<QKeyEvent*>(event));
            return true;
        }
        return false;
    }

private:
    void run(const QString& script) { page_->runJavaScript(script, QWebEngineScript::ApplicationWorld); }

    // The engine draws into a child widget of the view that it makes and replaces itself (its focus proxy).
    void watchRenderWidget() {
        QWidget* current = view_->focusProxy();
        if (!current || current == renderWidget_) return;
        renderWidget_ = current;
        renderWidget_->installEventFilter(this);
    }

    // A load started while a renderer clear() ended is still going would go to it, and fail with it.
    void start(std::function<void()> load) {
        expecting_ = true;
        started_ = false;
        if (endingRenderer_)
            afterRenderer_ = std::move(load);
        else
            load();
    }

    void loadingChanged(const QWebEngineLoadingInfo& info) {
        if (!expecting_) return;
        // The end of a load given up before (stopped, or its renderer ended) may come after the next one was asked
        // for: an end counts once its own start has come.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            started_ = true;
            return;
        }
        if (!started_ || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return;
        watchRenderWidget();
        QString error;
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400)
            error = QString("HTTP %1").arg(info.errorCode());
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            error = info.errorString().isEmpty() ? QString("error %1").arg(info.errorCode()) : info.errorString();
        finish(error);
    }

    void rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int code) {
        // The end of a renderer that clear() ended was told when the load was given up; a load asked for meanwhile
        // starts now, in a new one.
        if (std::exchange(endingRenderer_, false)) {
            if (afterRenderer_) std::exchange(afterRenderer_, {})();
            return;
        }
        static const char* const kinds[] = {"normally", "abnormally", "crashed", "killed"};
        const int kind = static_cast<int>(status);
        finish(QString("renderer ended %1 (%2)").arg(kind >= 0 && kind < 4 ? kinds[kind] : "?").arg(code));
    }

    void finish(const QString& error) {
        if (!expecting_ && error.isEmpty()) return;
        expecting_ = false;
        if (error.isEmpty()) view_->show();
        events_.finished(error);
    }

    ui::WebPageEvents events_;
    QPointer<QWebEngineView> view_;
    EnginePage* page_ = nullptr;
    QPointer<QWidget> renderWidget_;
    bool expecting_ = false;
    bool started_ = false;
    bool endingRenderer_ = false;
    std::function<void()> afterRenderer_;
};

std::unique_ptr<ui::WebPage> createPage(QWidget* parent, ui::WebPageEvents events) {
    return std::make_unique<Page>(parent, std::move(events));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const ui::WebEngineModule* kelang_web_engine_module(int version) {
    if (version != ui::kWebEngineModuleVersion) return nullptr;
    static const ui::WebEngineModule module{&createPage};
    return &module;
}
