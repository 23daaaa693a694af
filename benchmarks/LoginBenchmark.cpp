// The login click to the SIP account registered: the app's login screen with the app's call engine (the engine
// library loaded as the app loads it), the password typed a while after the first frame (a person reads the screen
// and types), then the click on "登  录", timed from the click's release to the engine's registered state, through
// the account server's reply on loopback, the engine's start and the switch's answer. Each launch is a new process, so
// the engine's first start in a process is part of every figure. Launches alternate between the start-up as it is (the
// engine warmed up in the background after the first frame) and one without the warm-up, where the click loads and sets
// up the engine.
//
//   build/benchmarks/login_benchmark [launches]
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Goal.h"
#include "Probe.h"
#include "ScratchHome.h"
#include "login/CustomTextField.h"
#include "login/LoginForm.h"
#include "login/LoginStacks.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "sip/CallEngine.h"
#include "sip/ModuleEngine.h"
#include "support/LocalStack.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Window.h"

extern char** environ;

namespace {

const std::string kAccount = "13800000000";  // the seed's demo account
const std::string kPassword = "kelang123";
constexpr auto kReadingTime = std::chrono::milliseconds(1500);
constexpr auto kLongest = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

template <typename T>
T* findShown(const std::function<bool(T*)>& wanted) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>())
            if (w->isVisible() && wanted(w)) return w;
    return nullptr;
}

// Types the password into the login screen and clicks "登  录"; reports on standard output the milliseconds from
// the click's release to the engine registered, then ends the process.
void typeAndClick(sip::ModuleEngine& engine) {
    auto* password = findShown<login::CustomTextField>(
        [](login::CustomTextField* f) { return f->tag() == login::LoginForm::kPasswordFieldTag; });
    auto* button = findShown<ui::Button>([](ui::Button* b) { return b->currentTitle() == "登  录"; });
    if (!password || !button) {
        std::fprintf(stderr, "login_benchmark: no login screen\n");
        std::_Exit(3);
    }
    QTest::keyClicks(password->editor(), QString::fromStdString(kPassword));
    const QPoint centre = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    std::thread([&engine, start = Clock::now()] {
        while (!engine.registered() && Clock::now() - start < kLongest)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%s %.2f\n", engine.registered() ? "registered" : "unregistered", ms);
        std::fflush(stdout);
        std::_Exit(0);
    }).detach();
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
}

// Runs `done` once, just after the first paint of a widget in `window` has ended (the window itself gets none
// where its screens cover it whole).
void afterFirstPaint(QWidget* window, std::function<void()> done) {
    struct Watch : QObject {
        QWidget* window = nullptr;
        std::function<void()> done;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && done && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window)
                QTimer::singleShot(0, std::exchange(done, {}));
            return false;
        }
    };
    auto* watch = new Watch;
    watch->setParent(window);
    watch->window = window;
    watch->done = std::move(done);
    QCoreApplication::instance()->installEventFilter(watch);
}

// The app's start-up as it is for a user who logged out: its call engine as main() makes it, the login stack as the
// root, and, unless told otherwise, the engine warmed up after the first frame as main() does.
int probe(int argc, char** argv, bool warmUp) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(ui::Font::system(14).toQFont());
    QApplication::setApplicationName("kelang");
    sip::ModuleEngine engine(KELANG_ENGINE_LIBRARY);
    sip::setCallEngine(engine);
    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    window.setRootViewController(login::makeLoginStack());
    afterFirstPaint(&window, [&engine, warmUp] {
        if (warmUp) engine.warmUp();
        QTimer::singleShot(kReadingTime, [&engine] { typeAndClick(engine); });
    });
    return app.exec();
}

// One launch: the milliseconds from the click to registered, or negative.
double launch(bool warmUp) {
    const std::optional<benchmarks::ProbeRun> run =
        benchmarks::runProbe("/proc/self/exe", {"--probe", warmUp ? "warm" : "cold"});
    if (!run) return -1;
    const std::string& text = run->output;
    // The app's diagnostic lines come first; the report is the last line.
    const size_t at = text.rfind("registered ");
    double ms = -1;
    if (at == std::string::npos || (at > 0 && text[at - 1] == 'n') ||
        std::sscanf(text.c_str() + at, "registered %lf", &ms) != 1) {
        // What the app said last, to see why.
        std::fprintf(stderr, "%s\n", text.substr(text.size() > 3000 ? text.size() - 3000 : 0).c_str());
        return -1;
    }
    return ms;
}

struct Summary {
    double median = 0, worst = 0;
};

Summary summarize(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? Summary{} : Summary{samples[samples.size() / 2], samples.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--probe") return probe(argc, argv, std::string(argv[2]) == "warm");
    const int launches = argc > 1 ? std::atoi(argv[1]) : 10;
    const benchmarks::ScratchHome home;
    if (!home.ok()) return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("MS_AUDIO_PRIO", "NORMAL", 1);
    QCoreApplication events(argc, argv);  // the local stack's programs report through the event loop
    // The engine listens on the switch's port, on its own address.
    platform::Settings::set(platform::Setting::SipBindAddress, "127.0.0.1");
    testsupport::LocalStack stack;
    if (!stack.startAccountServer()) {
        std::fprintf(stderr, "login_benchmark: the account server did not start\n");
        return 1;
    }
    testsupport::LocalStack::exportSettings();
    // The login screen with the number typed in, as after a logout.
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", kAccount);
    defaults.setBool("loginState", false);
    defaults.synchronize();

    std::vector<double> warm, cold;
    for (int i = 0; i < launches; ++i) {
        for (bool warmUp : {true, false}) {
            const double ms = launch(warmUp);
            if (ms < 0) {
                std::fprintf(stderr, "login_benchmark: launch %d (%s) did not register\n", i + 1,
                             warmUp ? "warmed up" : "without warm-up");
                return 1;
            }
            (warmUp ? warm : cold).push_back(ms);
            // The login left the account logged in: back to the login screen for the next launch.
            defaults.setBool("loginState", false);
            defaults.synchronize();
        }
    }
    const Summary w = summarize(warm), c = summarize(cold);
    std::printf(
        "login click -> registered over %d launches each: warmed up median %.1f ms, worst %.1f ms; without "
        "the warm-up median %.1f ms, worst %.1f ms\n",
        launches, w.median, w.worst, c.median, c.worst);
    benchmarks::printGoal(
        {"login click -> registered, engine warmed up after the first frame, median", w.median, "ms", 60});
    benchmarks::printGoal(
        {"login click -> registered, without the warm-up (the click loads the engine), median", c.median, "ms", 60});
    return 0;
}
