// The user agreement as a 300 KB page served on loopback: from pushing the screen to the page shown (its load ended,
// its text read and a frame of it drawn by the browser engine), and the longest the main thread went without turning
// its event loop meanwhile. The first page starts the browser engine, which later pages find running: its figures
// are apart.
//
//   build/benchmarks/webpage_benchmark [runs]
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Goal.h"
#include "ScratchHome.h"
#include "login/UserProtocolViewController.h"
#include "platform/Settings.h"
#include "screens/BaseNavigationController.h"
#include "support/MainThreadWatch.h"
#include "ui/WebEngineLoader.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

// An agreement of about `bytes`: numbered sections of paragraphs, as the site's own page is written.
std::string agreementPage(size_t bytes) {
    // The size check runs before each heading and each paragraph. The page therefore ends past
    // `bytes` by at most one of them, plus the closing tags.
    std::string html =
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>用户协议</title></head><body>"
        "<h2>柯朗云通信用户协议</h2>";
    const std::string paragraph =
        "<p>您以本人的手机号码注册账号，并通过短信验证码验证该号码。账号密码由您设置，长度为 6 至 12 位。"
        "请妥善保管您的密码，因密码泄露造成的损失由您自行承担。同一账号同一时间只能在一台设备上登录。</p>";
    // Sections are numbered from 1. Each gets a heading and up to five copies of the paragraph.
    for (int section = 1; html.size() < bytes; ++section) {
        html += "<h3>第" + std::to_string(section) + "条</h3>";
        for (int i = 0; i < 5 && html.size() < bytes; ++i) html += paragraph;
    }
    return html + "</body></html>";
}

// A blank first screen, so that the agreement is pushed onto a stack that already holds one
// screen.
class EmptyScreen : public ui::ViewController {};

}  // namespace

int main(int argc, char** argv) {
    benchmarks::ScratchHome home;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::webengine::setLibrary(KELANG_WEB_ENGINE_LIBRARY);
    // A non-numeric or zero argument gives atoi's 0, which max raises to 1 run. Without an
    // argument there are 10 runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    const std::string page = agreementPage(300 * 1024);
    httplib::Server site;
    site.Get("/App_agreement.html",
             [&page](const auto&, auto& res) { res.set_content(page, "text/html; charset=utf-8"); });
    // bind_to_any_port picks a free loopback port. listen_after_bind blocks, so it runs on its own
    // thread, and the WebSite setting points the app at this server.
    const int port = site.bind_to_any_port("127.0.0.1");
    std::thread serving([&site] { site.listen_after_bind(); });
    platform::Settings::set(platform::Setting::WebSite, "http://127.0.0.1:" + std::to_string(port));

    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();

    // The watch is stopped at once so that setup before the first push is not counted. Each run
    // restarts it just before the push.
    testsupport::MainThreadWatch turns;
    turns.stop();
    std::vector<double> loads, gaps;
    size_t shownChars = 0;
    for (int run = 0; run < runs; ++run) {
        // Each run gets a new navigation stack with an empty root. processEvents lets the root
        // swap settle before the clock starts.
        auto* nav = new screens::BaseNavigationController(new EmptyScreen);
        window.setRootViewController(nav);
        QApplication::processEvents();

        turns.restart();
        QElapsedTimer clock;
        clock.start();
        auto* screen = new account::UserProtocolViewController;
        nav->pushViewController(screen, false);
        ui::WebView* view = nullptr;
        for (;;) {
            // Waits up to 5 ms per turn for events. The loop ends only once the screen has a web
            // view and that view has stopped loading.
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            if (!view) view = screen->webView();
            if (view && !view->isLoading()) break;
        }
        // Nanoseconds divided by 1e6 gives milliseconds.
        loads.push_back(clock.nsecsElapsed() / 1e6);
        turns.stop();
        gaps.push_back(turns.longestTurnMs());
        shownChars = view->plainText().size();
        // Empty text means the page never showed, so the benchmark ends with status 1.
        if (shownChars == 0) {
            std::fprintf(stderr, "webpage_benchmark: the page was not shown\n");
            return 1;
        }
        std::printf("run %d: push to page shown %.1f ms, main thread without a turn %.1f ms\n", run + 1, loads.back(),
                    gaps.back());
    }

    // Run 1 stands apart because it starts the browser engine.
    const double firstLoad = loads.front(), firstGap = gaps.front();
    std::printf("agreement page: %zu bytes, %zu bytes of text shown, %d runs\n", page.size(), shownChars, runs);
    benchmarks::printGoal(
        {"300 KB agreement page, first (the engine starts), push to page shown", firstLoad, "ms", 300});
    benchmarks::printGoal(
        {"300 KB agreement page, first (the engine starts), main thread blocked", firstGap, "ms", 50});
    // Runs 2 to n are sorted. With 10 runs that is 9 values, and index 4, the fifth smallest, is
    // the median; back() is the worst.
    if (runs > 1) {
        std::vector<double> later(loads.begin() + 1, loads.end()), laterGaps(gaps.begin() + 1, gaps.end());
        std::sort(later.begin(), later.end());
        std::sort(laterGaps.begin(), laterGaps.end());
        std::printf("later pages: push to page shown median %.1f ms, main thread without a turn median %.1f ms\n",
                    later[later.size() / 2], laterGaps[laterGaps.size() / 2]);
        benchmarks::printGoal({"300 KB agreement page, later, push to page shown, worst", later.back(), "ms", 300});
        benchmarks::printGoal({"300 KB agreement page, later, main thread blocked, worst", laterGaps.back(), "ms", 50});
    }

    // Stopping the server makes listen_after_bind return, so the thread can be joined. A joinable
    // std::thread destroyed unjoined would call std::terminate.
    window.setRootViewController(nullptr);
    site.stop();
    serving.join();
    return 0;
}
