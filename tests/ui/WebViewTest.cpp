// The web view in the browser engine, against pages the test makes and serves on loopback: pages that fail, pages
// built to exhaust a browser, a renderer that dies, links to other sites, resources of other sites, and what the
// session leaves on disk.

#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Settings.h"
#include "platform/Url.h"
#include "support/MainThreadWatch.h"
#include "support/TestSupport.h"
#include "ui/WebView.h"
#include "ui/Window.h"

using platform::Setting;
using platform::Settings;
using namespace std::chrono_literals;

namespace {

// A web site on loopback whose pages each test chooses; `host` picks one of the loopback addresses, so that two
// sites are two hosts.
struct Site {
    httplib::Server http;
    std::thread thread;
    std::string host;
    int port = 0;
    explicit Site(std::string address = "127.0.0.1") : host(std::move(address)) {
        port = http.bind_to_any_port(host);
        thread = std::thread([this] { http.listen_after_bind(); });
    }
    ~Site() {
        http.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://" + host + ":" + std::to_string(port) + path; }
};

void serve(Site& site, const std::string& path, std::string html) {
    site.http.Get(
        path, [html = std::move(html)](const auto&, auto& res) { res.set_content(html, "text/html; charset=utf-8"); });
}

// Hands the URLs the app opens with the desktop to the test.
struct RecordingOpener : platform::url::Opener {
    std::vector<std::string> opened;
    bool canOpen(const std::string&) override { return true; }
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

struct WebViewTest : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    ui::View* root = nullptr;
    ui::WebView* view = nullptr;
    Site site;

    void SetUp() override {
        window.makeKeyAndVisible();
        root = new ui::View(ui::Rect{0, 0, 375, 667}, &window);
        root->show();
        view = new ui::WebView(root);
        view->setFrame(ui::Rect{0, 0, 375, 667});
        view->show();
        serve(site, "/good", "<p>协议正文</p>");
    }
    void TearDown() override {
        delete root;
        Settings::reload();
    }

    // Loads `path` of the site and waits until it is shown or given up.
    bool load(const std::string& url, std::chrono::milliseconds within = 60s) {
        view->loadRequest(url);
        return testsupport::waitUntil([&] { return !view->isLoading(); }, within);
    }
    // The engine's first start takes the main thread for a while, once; the tests of what a page costs start after.
    void startEngine() {
        ASSERT_TRUE(load(site.url("/good")));
        ASSERT_EQ(view->plainText(), "协议正文");
    }
    void expectNextPageLoads(const std::string& after) {
        ASSERT_TRUE(load(site.url("/good"))) << after;
        EXPECT_EQ(view->plainText(), "协议正文") << "after " << after;
        EXPECT_EQ(view->url(), site.url("/good"));
    }
};

TEST_F(WebViewTest, PagesThatCannotBeShownLeaveTheViewEmptyAndTheNextLoads) {
    site.http.Get("/404", [](const auto&, auto& res) {
        res.status = 404;
        res.set_content("<p>没有</p>", "text/html");
    });
    site.http.Get("/500", [](const auto&, auto& res) {
        res.status = 500;
        res.set_content("<p>错误</p>", "text/html");
    });
    site.http.Get("/slow", [](const auto&, auto& res) {
        std::this_thread::sleep_for(3s);
        res.set_content("<p>late</p>", "text/html");
    });
    const std::string nobody = "http://127.0.0.1:1/page";  // nothing listens on port 1
    startEngine();
    for (const std::string& url : {site.url("/404"), site.url("/500"), site.url("/slow"), nobody}) {
        testsupport::LogCapture log;
        // The slow page outlasts a short timeout; the others fail on their own, and a busy machine may take a while
        // to load the good page after them.
        Settings::set(Setting::RequestTimeout, url == site.url("/slow") ? "1" : "30");
        ASSERT_TRUE(load(url, 40s)) << url;
        EXPECT_EQ(view->plainText(), "") << url;
        EXPECT_EQ(view->url(), "") << url;
        EXPECT_TRUE(log.contains("网页无法显示 " + url)) << url;
        Settings::set(Setting::RequestTimeout, "30");
        expectNextPageLoads(url);
    }
}

// Pages that froze, exhausted or crashed a window that laid them out itself.
TEST_F(WebViewTest, HostilePagesNeverHoldTheMainThread) {
    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "<table><tr><td>";
    nested += "深";
    for (int i = 0; i < 10000; ++i) nested += "</td></tr></table>";
    std::string rows = "<table>";
    for (int i = 0; i < 100000; ++i) rows += "<tr><td>" + std::to_string(i) + "</td><td>张伟</td></tr>";
    rows += "</table>";
    QByteArray png;
    {
        QImage huge(5600, 5600, QImage::Format_RGB32);
        huge.fill(Qt::darkCyan);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
    }
    site.http.Get(R"(/huge/(\d+)\.png)",
                  [&png](const auto&, auto& res) { res.set_content(png.toStdString(), "image/png"); });
    std::string images;
    for (int i = 0; i < 40; ++i) images += "<img src=\"/huge/" + std::to_string(i) + ".png\">";
    const struct {
        const char* path;
        std::string html;
    } pages[] = {
        {"/nested-tables", nested},
        {"/long-word", "<p>" + std::string(4u << 20, 'w') + "</p>"},
        {"/many-rows", rows},
        {"/huge-images", images},
    };
    for (const auto& page : pages) serve(site, page.path, page.html);
    startEngine();

    testsupport::MainThreadWatch turns;
    for (const auto& page : pages) {
        Settings::set(Setting::RequestTimeout, "10");
        turns.restart();
        ASSERT_TRUE(load(site.url(page.path))) << page.path;
        // Shown, or given up when the page took its renderer down or outlasted the timeout: either way the window
        // went on.
        EXPECT_LT(turns.longestTurnMs(), 500) << page.path;
        Settings::set(Setting::RequestTimeout, "30");
        expectNextPageLoads(page.path);
    }
}

// The renderer's process ends under a page that is shown (killed here, as the system would when it runs out of
// memory): the view goes empty and says why, and the next page loads in a new renderer.
TEST_F(WebViewTest, ARendererThatDiesLeavesTheViewEmptyAndTheNextPageLoads) {
    startEngine();
    const long long renderer = view->rendererProcess();
    ASSERT_GT(renderer, 0);
    testsupport::LogCapture log;
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->plainText().empty(); }, 10s));
    EXPECT_EQ(view->url(), "");
    EXPECT_TRUE(log.contains("网页无法显示 " + site.url("/good")));
    expectNextPageLoads("a killed renderer");
}

TEST_F(WebViewTest, LinksToOtherSitesGoToTheDesktopBrowserAndLinksOfTheSiteStay) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Under the checker a tap on the engine's page reaches it only some of the time when other tests share the cores.
    GTEST_SKIP() << "taps on the browser engine's page are timed in the plain build";
#endif
    auto opener = std::make_shared<RecordingOpener>();
    platform::url::installOpener(opener);
    Site other("127.0.0.2");
    // Each page is one link over the whole view, so a tap anywhere follows it.
    const std::string style = "<style>a{display:block;width:100%;height:600px}</style>";
    serve(site, "/links", style + "<a href=\"" + other.url("/elsewhere") + "\">外部</a>");
    serve(site, "/own", style + "<a href=\"/good\">本站</a>");
    // A tap that comes before the renderer takes input is lost, as on the handset; on a busy machine that can be
    // seconds after the page is shown, so the tap is made again until it has done something.
    // The engine replaces the widget it draws into when it starts a renderer, so each tap looks for it again.
    const auto tapPageUntil = [&](const std::function<bool()>& done) {
        for (int tap = 0; tap < 10; ++tap) {
            QWidget* page = view->pageWidget();
            if (!page) return false;
            QWidget* target = page->focusProxy() ? page->focusProxy() : page;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 100));
            if (testsupport::waitUntil(done, 3s)) return true;
        }
        return false;
    };
    // Other tests may share the cores: a page has its ordinary time to come.
    Settings::set(Setting::RequestTimeout, "30");

    ASSERT_TRUE(load(site.url("/links")));
    ASSERT_TRUE(tapPageUntil([&] { return !opener->opened.empty(); }));
    EXPECT_EQ(opener->opened.front(), other.url("/elsewhere"));
    EXPECT_EQ(view->plainText(), "外部") << "the page stays";

    ASSERT_TRUE(load(site.url("/own")));
    const size_t opened = opener->opened.size();
    EXPECT_TRUE(tapPageUntil([&] { return view->plainText() == "协议正文"; })) << "shown in place";
    EXPECT_EQ(opener->opened.size(), opened);
    platform::url::installOpener(nullptr);
}

// A drag moves the page as a finger would, and the scroll keys move it by a page or to either end.
TEST_F(WebViewTest, ThePageScrollsWithDragsAndTheScrollKeys) {
    serve(site, "/long", "<body style=\"margin:0\"><div style=\"height:5000px\">长页</div></body>");
    ASSERT_TRUE(load(site.url("/long")));
    const auto scrolledTo = [&](double expected) {
        double top = -1;
        return testsupport::waitUntil(
            [&] {
                top = -1;
                view->scrollTop([&top](double at) { top = at; });
                testsupport::waitUntil([&] { return top >= 0; }, 5s);
                return top == expected;
            },
            10s);
    };
    const auto drag = [&](QPoint from, QPoint by) {
        QWidget* target = view->pageWidget()->focusProxy() ? view->pageWidget()->focusProxy() : view->pageWidget();
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(target, from + by * step / 4);
        QTest::mouseRelease(target, Qt::LeftButton, {}, from + by);
    };

    drag(QPoint(180, 500), QPoint(0, -300));
    EXPECT_TRUE(scrolledTo(300));
    drag(QPoint(180, 200), QPoint(0, 120));
    EXPECT_TRUE(scrolledTo(180));

    const struct {
        ui::ScrollKey key;
        double top;
    } keys[] = {
        {ui::ScrollKey::End, 5000 - 667},
        {ui::ScrollKey::Home, 0},
        {ui::ScrollKey::PageDown, 667 - 44},
        {ui::ScrollKey::PageUp, 0},
    };
    for (const auto& k : keys) {
        EXPECT_TRUE(view->scrollWithKey(k.key));
        EXPECT_TRUE(scrolledTo(k.top)) << "to " << k.top;
    }
}

// Cookies work for the session and nothing of it is written to disk: not under the home, nor the XDG folders.
TEST_F(WebViewTest, TheSessionKeepsCookiesAndCacheInMemoryOnly) {
    const auto folder = testsupport::home() / "desktop-home";
    std::filesystem::create_directories(folder);
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        ::setenv(variable, folder.c_str(), 1);
    std::string cookieSeen;
    site.http.Get("/set", [](const auto&, auto& res) {
        res.set_header("Set-Cookie", "session=abc; Max-Age=31536000; Path=/");
        res.set_header("Cache-Control", "public, max-age=31536000");
        res.set_content("<p>设置</p>", "text/html");
    });
    site.http.Get("/echo", [&cookieSeen](const auto& req, auto& res) {
        cookieSeen = req.get_header_value("Cookie");
        res.set_content("<p>回显</p>", "text/html");
    });
    ASSERT_TRUE(load(site.url("/set")));
    ASSERT_TRUE(load(site.url("/echo")));
    EXPECT_EQ(cookieSeen, "session=abc");
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) written.push_back(entry.path().string());
    EXPECT_EQ(written, std::vector<std::string>{});
}

}  // namespace
