// Launch to the first painted frame, and the resident memory then: the program starts itself again as the app
// would start (the same libraries, the same start-up on a first run: the guide), and the child reports the moment
// its first paint ended. Each launch is a new process, so its dynamic linking is part of the figure. Then the
// resident memory of the app's program registered on the tab shell: started with a saved account against the local
// stack, whose relogin loads the SIP engine. Another build's program may be given, to compare; or another build's
// first_frame_benchmark, whose launches then alternate with this one's, and whose build's program is measured
// registered beside this one's: a before and after in one run.
//
//   build/benchmarks/first_frame_benchmark [launches [program | other-build/benchmarks/first_frame_benchmark]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Goal.h"
#include "Probe.h"
#include "Resident.h"
#include "ScratchHome.h"
#include "app/AppDelegate.h"
#include "app/FirstPaint.h"
#include "login/LoginRules.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "platform/AudioPlayer.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "sip/ModuleEngine.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"
#include "ui/Font.h"

extern char** environ;

namespace {

const std::string kAccount = "13800000000";  // the seed's demo account
const std::string kPassword = "kelang123";

// The app's start-up as main() does it, until the first frame; then it reports on standard output
// "<steady clock ns> <RSS kB>".
int probe(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(ui::Font::system(14).toQFont());
    QApplication::setApplicationName("kelang");
    app::afterFirstPaint([] {
        std::printf("%lld %ld\n", benchmarks::monotonicNanoseconds(), benchmarks::residentKilobytes());
        std::fflush(stdout);
        std::_Exit(0);
    });
    sip::ModuleEngine engine(KELANG_ENGINE_LIBRARY);
    engine.holdLoads(std::chrono::seconds(2));
    app::afterFirstPaint([&engine] {
        engine.releaseLoads();
        engine.warmUp();
    });
    platform::AudioPlayer::setBackend(engine.playbackBackend());
    app::AppDelegate delegate(platform::PushClient::shared(), engine);
    delegate.didFinishLaunchingWithOptions(nlohmann::json::object());
    return app.exec();
}

struct Launch {
    double milliseconds;
    double residentMegabytes;
};

bool launch(const char* self, Launch& result) {
    const std::optional<benchmarks::ProbeRun> run = benchmarks::runProbe(self, {"--probe"});
    if (!run) return false;
    long long painted = 0;
    long rss = 0;
    // The app's diagnostic lines come first; the report is the last line.
    if (std::sscanf(benchmarks::lastLine(run->output).c_str(), "%lld %ld", &painted, &rss) != 2) return false;
    result = {static_cast<double>(painted - run->startedNanoseconds) / 1e6, static_cast<double>(rss) / 1024.0};
    return true;
}

// The app's program started with a saved account against the local stack: its resident memory (MB) once the engine
// has registered and the tab shell is drawn; negative when it did not get there.
double residentWhenRegistered(const char* program) {
    testsupport::LocalStack stack;
    if (!stack.startAccountServer()) return -1;
    // This device logs in, so that the app's relogin at launch finds its session.
    const login::RequestPairs pairs = login::loginPairs(kAccount, kPassword);
    std::atomic<int> result = 0;
    NetManager::requestWithURLString(
        endpoints::url(endpoints::kLogin), pairs.keys, pairs.values,
        [&](std::optional<Json> reply) { result = reply ? 1 : -1; }, [&](std::optional<std::string>) { result = -1; });
    if (!testsupport::waitUntil([&] { return result != 0; }, std::chrono::seconds(10)) || result != 1) return -1;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", kAccount);
    defaults.setBool("loginState", true);
    defaults.synchronize();
    testsupport::LocalStack::exportSettings();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    const bool registered = stack.switchProcess()->waitFor("kelang: registered", 1, std::chrono::seconds(30));
    testsupport::spin(std::chrono::seconds(1));  // the tab shell comes and is drawn
    const long rss = registered ? benchmarks::residentKilobytes(pid) : 0;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return rss > 0 ? static_cast<double>(rss) / 1024.0 : -1;
}

// The launches of one probe program: the median time to the first frame and memory then, beside their goals.
struct Figures {
    std::vector<double> times, memory;
    void print(const std::string& build) {
        std::sort(times.begin(), times.end());
        std::sort(memory.begin(), memory.end());
        std::printf("%slaunch -> first painted frame over %zu launches: best %.1f ms, worst %.1f ms\n", build.c_str(),
                    times.size(), times.front(), times.back());
        benchmarks::printGoal({build + "launch -> first painted frame, median", times[times.size() / 2], "ms", 80});
        benchmarks::printGoal(
            {build + "resident memory at the first screen, median", memory[memory.size() / 2], "MB", 45});
    }
};

bool isBenchmark(const std::string& program) {
    return std::filesystem::path(program).filename() == "first_frame_benchmark";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--probe") return probe(argc, argv);
    const int launches = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string given = argc > 2 ? argv[2] : "";
    // Another build's benchmark: its probe beside ours, and its build's program.
    const std::string other = isBenchmark(given) ? given : "";
    const std::string otherProgram =
        other.empty() ? "" : (std::filesystem::path(other).parent_path().parent_path() / "src/app/kelang").string();
    const benchmarks::ScratchHome home;  // a first run: no account, the guide
    if (!home.ok()) return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Figures ours, theirs;
    for (int i = 0; i < launches; ++i) {
        for (const std::string& self : {std::string("/proc/self/exe"), other}) {
            if (self.empty()) continue;
            Launch one{};
            if (!launch(self.c_str(), one)) {
                std::fprintf(stderr, "first_frame_benchmark: launch %d of %s reported no frame\n", i + 1, self.c_str());
                return 1;
            }
            Figures& figures = self == other ? theirs : ours;
            figures.times.push_back(one.milliseconds);
            figures.memory.push_back(one.residentMegabytes);
        }
    }
    const std::string before = other.empty() ? "" : "other build: ";
    const std::string after = other.empty() ? "" : "this build: ";
    if (!other.empty()) theirs.print(before);
    ours.print(after);

    QCoreApplication events(argc, argv);  // the local stack's programs report through the event loop
    const std::string program = !given.empty() && other.empty() ? given : KELANG_APP_PROGRAM;
    for (const auto& [build, path] : {std::pair{before, otherProgram}, std::pair{after, program}}) {
        if (path.empty()) continue;
        const double registered = residentWhenRegistered(path.c_str());
        if (registered < 0) {
            std::fprintf(stderr, "first_frame_benchmark: %s did not register with the local stack\n", path.c_str());
            return 1;
        }
        benchmarks::printGoal({build + "resident memory registered on the tab shell", registered, "MB", 85});
    }
    return 0;
}
