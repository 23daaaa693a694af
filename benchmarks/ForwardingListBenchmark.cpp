// The forwarding-number list with a "/getAppCallconfig" reply of 10,000 numbers: from the reply's arrival (its text)
// to the first rows drawn, the whole way from the request through a local HTTP server, and the worst scroll frame.
// Run:  build/benchmarks/forwardinglist_benchmark
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Goal.h"
#include "ScratchHome.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"
#include "screens/BaseNavigationController.h"
#include "settings/RemindViewController.h"
#include "settings/SettingsRules.h"
#include "support/CannedServer.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

constexpr int kNumbers = 10000;
constexpr int kRounds = 20;

std::string replyText() {
    Json code = Json::array();
    for (int i = 0; i < kNumbers; ++i)
        code.push_back({{"type", i % 3 ? 0 : 1}, {"num", std::to_string(13800000000LL + i)}});
    return Json{{"result", 200}, {"msg", "success"}, {"code", code}}.dump();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmarks::ScratchHome home;
    if (!home.ok()) return 1;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string text = replyText();
    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();

    // The reply's text to the first rows drawn: reading the reply, the list, the table's first cells and paint.
    platform::Reachability::forceStatus(false);  // the screen's own request goes nowhere
    std::vector<double> samples;
    account::RemindViewController* screen = nullptr;
    for (int round = 0; round < kRounds; ++round) {
        screen = new account::RemindViewController;
        window.setRootViewController(new screens::BaseNavigationController(screen));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        screen->showNumbers(account::forwardingNumbers(reply::read(text)));
        window.grab();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    benchmarks::printGoal({"reply of 10,000 numbers -> first rows drawn, median", median(samples), "ms", 100});
    benchmarks::printGoal({"reply of 10,000 numbers -> first rows drawn, worst",
                           *std::max_element(samples.begin(), samples.end()), "ms", 100});

    double worst = 0;
    for (int step = 0; step < 200; ++step) {
        QElapsedTimer timer;
        timer.start();
        screen->tableView()->setContentOffset(step * 37.0);
        window.grab();
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    benchmarks::printGoal({"forwarding list scroll, worst frame", worst, "ms", 16});

    // The whole way: the request through a local server until the rows are drawn (the network part is loopback).
    platform::Reachability::forceStatus(true);
    testsupport::CannedServer canned;
    canned.reply("/getAppCallconfig", text);
    platform::Settings::set(platform::Setting::AccountServer, canned.url());
    platform::UserDefaults::standard().setString("account", "13800000000");
    samples.clear();
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        screen = new account::RemindViewController;
        window.setRootViewController(new screens::BaseNavigationController(screen));
        while (screen->tableView()->rowCount() == 0 && timer.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        window.grab();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("request -> reply over loopback -> first rows drawn, median: %.1f ms\n", median(samples));
    window.setRootViewController(nullptr);
    return 0;
}
