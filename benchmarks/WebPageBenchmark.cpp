// The user agreement as a 300 KB page served on loopback: from pushing the screen to the page's text laid out in the
// view, and the longest the main thread went without turning its event loop meanwhile (a timer every 2 ms notes
// each gap).
//
//   build/benchmarks/webpage_benchmark [runs]
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Goal.h"
#include "ScratchHome.h"
#include "account/UserProtocolViewController.h"
#include "platform/Settings.h"
#include "screens/BaseNavigationController.h"
#include "ui/Window.h"

namespace {

// An agreement of about `bytes`: numbered sections of paragraphs, as the site's own page is written.
std::string agreementPage(size_t bytes) {
    std::string html =
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>用户协议</title></head><body>"
        "<h2>柯朗云通信用户协议</h2>";
    const std::string paragraph =
        "<p>您以本人的手机号码注册账号，并通过短信验证码验证该号码。账号密码由您设置，长度为 6 至 12 位。"
        "请妥善保管您的密码，因密码泄露造成的损失由您自行承担。同一账号同一时间只能在一台设备上登录。</p>";
    for (int section = 1; html.size() < bytes; ++section) {
        html += "<h3>第" + std::to_string(section) + "条</h3>";
        for (int i = 0; i < 5 && html.size() < bytes; ++i) html += paragraph;
    }
    return html + "</body></html>";
}

class EmptyScreen : public ui::ViewController {};

}  // namespace

int main(int argc, char** argv) {
    benchmarks::ScratchHome home;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    const std::string page = agreementPage(300 * 1024);
    httplib::Server site;
    site.Get("/App_agreement.html",
             [&page](const auto&, auto& res) { res.set_content(page, "text/html; charset=utf-8"); });
    const int port = site.bind_to_any_port("127.0.0.1");
    std::thread serving([&site] { site.listen_after_bind(); });
    platform::Settings::set(platform::Setting::WebSite, "http://127.0.0.1:" + std::to_string(port));

    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();

    // The longest stretch between two turns of the main thread's event loop while the timer runs.
    QElapsedTimer sinceTurn;
    double longestGapMs = 0;
    QTimer probe;
    probe.setInterval(2);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });

    std::vector<double> loads, gaps;
    size_t shownChars = 0;
    for (int run = 0; run < runs; ++run) {
        auto* nav = new screens::BaseNavigationController(new EmptyScreen);
        window.setRootViewController(nav);
        QApplication::processEvents();

        longestGapMs = 0;
        sinceTurn.start();
        probe.start();
        QElapsedTimer clock;
        clock.start();
        auto* screen = new account::UserProtocolViewController;
        nav->pushViewController(screen, false);
        // Laid out: the page's text is in the view and its layout reaches the end of the document.
        QTextBrowser* browser = nullptr;
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            if (!browser && screen->webView()) browser = screen->webView()->browser();
            if (!browser || browser->document()->isEmpty()) continue;
            // Read without asking for layout: asking would lay out the rest at once.
            const QTextLayout* last = browser->document()->lastBlock().layout();
            if (last && last->lineCount() > 0) break;
        }
        loads.push_back(clock.nsecsElapsed() / 1e6);
        probe.stop();
        gaps.push_back(longestGapMs);
        shownChars = browser->document()->characterCount();
        std::printf("run %d: push to laid-out text %.1f ms, main thread without a turn %.1f ms\n", run + 1,
                    loads.back(), gaps.back());
    }

    std::sort(loads.begin(), loads.end());
    std::sort(gaps.begin(), gaps.end());
    std::printf("agreement page: %zu bytes, %zu characters shown, %d runs\n", page.size(), shownChars, runs);
    std::printf("push to laid-out text: median %.1f ms, worst %.1f ms\n", loads[loads.size() / 2], loads.back());
    std::printf("main thread without a turn: median %.1f ms, worst %.1f ms\n", gaps[gaps.size() / 2], gaps.back());
    benchmarks::printGoal({"300 KB agreement page, push to laid-out text, worst", loads.back(), "ms", 300});
    benchmarks::printGoal({"300 KB agreement page, main thread blocked, worst", gaps.back(), "ms", 50});

    window.setRootViewController(nullptr);
    site.stop();
    serving.join();
    return 0;
}
