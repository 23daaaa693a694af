// What the engine warmed up without a login costs; how long registerOnServer takes until the switch has accepted
// the account (with the engine started by it, and with the engine already running), how long a call from the app's
// engine to a SIP test peer takes until it is connected, and what an idle registered engine and the idle test peer
// cost in CPU, each beside its goal. Starts its own kamailio and peer on loopback through the tests' local stack.
// Where baresip is installed, the same figures of baresip through the same switch to the same peer are taken too,
// and each figure of both is printed side by side at the end.
//
//   build/benchmarks/sip_benchmark [cycles]
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Goal.h"
#include "Resident.h"
#include "ScratchHome.h"
#include "common/CString.h"
#include "platform/NotificationCenter.h"
#include "platform/Settings.h"
#include "sip/PJSipManager.h"
#include "support/ChildProcess.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIdleWindow = std::chrono::seconds(10);

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ownCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process so far (0 when /proc does not say).
double cpuSecondsOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto afterName = stat.rfind(')');  // the name may hold spaces
    if (afterName == std::string::npos) return 0;
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());  // utime, stime
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// CPU over the idle window, in percent of one core, of this process (whose main thread sleeps meanwhile) and of each
// process in `others`.
std::vector<double> idleCpuPercent(const std::vector<long>& others) {
    std::vector<double> before{ownCpuSeconds()};
    for (long pid : others) before.push_back(cpuSecondsOf(pid));
    std::this_thread::sleep_for(kIdleWindow);
    std::vector<double> after{ownCpuSeconds()};
    for (long pid : others) after.push_back(cpuSecondsOf(pid));
    std::vector<double> percent;
    for (size_t i = 0; i < before.size(); ++i)
        percent.push_back((after[i] - before[i]) / static_cast<double>(kIdleWindow.count()) * 100);
    return percent;
}

struct Summary {
    double median = 0, worst = 0;
};

Summary summarize(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

// Calls `number` `times` over; the milliseconds from the call request to the engine's "confirmed" state.
std::vector<double> callSetups(PJSipManager& sip, const std::string& number, int times) {
    std::atomic<int> state{0};
    std::atomic<Clock::rep> confirmedAt{0};
    const auto id = platform::NotificationCenter::defaultCenter().addObserver(
        "callStateChange", [&](const platform::Notification& n) {
            const int s = std::atoi(n.object.c_str());
            if (s == 5) confirmedAt = Clock::now().time_since_epoch().count();
            state = s;
        });
    std::vector<double> samples;
    for (int i = 0; i < times; ++i) {
        state = 0;
        const auto start = Clock::now();
        sip.callOutWithNumber(number);
        if (!testsupport::waitUntil([&] { return state == 5 || state == 6; }, std::chrono::seconds(10)) || state != 5) {
            std::fprintf(stderr, "sip_benchmark: call %d was not connected\n", i);
            break;
        }
        const auto connected = Clock::time_point(Clock::duration(confirmedAt));
        samples.push_back(std::chrono::duration<double, std::milli>(connected - start).count());
        sip.hangupCall();
        testsupport::waitUntil([&] { return state == 6; }, std::chrono::seconds(5));
        testsupport::spin(std::chrono::milliseconds(200));
    }
    platform::NotificationCenter::defaultCenter().removeObserver(id);
    return samples;
}

// Lines of `process` so far that contain every one of `texts`.
int countLines(testsupport::ChildProcess& process, const std::vector<std::string>& texts) {
    int n = 0;
    for (const auto& line : process.lines())
        if (std::all_of(texts.begin(), texts.end(),
                        [&](const std::string& t) { return line.find(t) != std::string::npos; }))
            ++n;
    return n;
}

// Milliseconds from `act` until one more line with all of `texts` appears; negative after 10 s without one.
double timeUntilLine(testsupport::ChildProcess& process, const std::vector<std::string>& texts,
                     const std::function<void()>& act) {
    const int before = countLines(process, texts);
    const auto start = Clock::now();
    act();
    if (!testsupport::waitUntil([&] { return countLines(process, texts) > before; }, std::chrono::seconds(10)))
        return -1;
    return msSince(start);
}

// One figure of both agents: the median over the runs that got there, and how many did.
struct Figure {
    Summary app, baresip;
    size_t appRuns = 0, baresipRuns = 0;
};

struct Figures {
    Figure start, reregister, call;
    double appIdle = -1, baresipIdle = -1;  // percent of a core; negative: not measured
    std::string baresipMissing;             // why baresip has no figures, if it has none
};

Figure& withApp(Figure& figure, const std::vector<double>& samples) {
    figure.app = summarize(samples);
    figure.appRuns = samples.size();
    return figure;
}

Figure& withBaresip(Figure& figure, const std::vector<double>& samples) {
    figure.baresip = summarize(samples);
    figure.baresipRuns = samples.size();
    return figure;
}

// "median 4.5 ms, worst 6.0 ms (10 runs)", or why there is none.
std::string describe(const Summary& s, size_t runs) {
    if (runs == 0) return "no figure";
    char text[96];
    std::snprintf(text, sizeof text, "median %.1f ms, worst %.1f ms (%zu runs)", s.median, s.worst, runs);
    return text;
}

// Each figure of the app's engine beside baresip's, one line each.
void printSideBySide(const Figures& f) {
    std::printf("\nside by side, kelang | baresip (%s):\n",
                f.baresipMissing.empty() ? "user 1003, same switch and peer" : f.baresipMissing.c_str());
    const auto line = [](const char* what, const Figure& figure) {
        std::printf("  %-48s %-46s | %s\n", what, describe(figure.app, figure.appRuns).c_str(),
                    describe(figure.baresip, figure.baresipRuns).c_str());
    };
    line("register, engine started by it (process start)", f.start);
    line("register, engine running (new account)", f.reregister);
    line("call setup -> sip-peer connected", f.call);
    const auto cpu = [](double percent) {
        char text[48];
        if (percent < 0) return std::string("no figure");
        std::snprintf(text, sizeof text, "%.3f %% of a core", percent);
        return std::string(text);
    };
    std::printf("  %-48s %-46s | %s\n", "idle registered, CPU", cpu(f.appIdle).c_str(), cpu(f.baresipIdle).c_str());
}

// The same registration, call and idle figures of baresip, as user 1003 through the same switch, calling the same
// peer. Its times include the pipes its commands and reports travel through. Its process start stands beside the
// app's engine start.
void measureBaresip(int switchPort, int cycles, Figures& figures) {
    const char* program = "/usr/bin/baresip";
    if (!std::filesystem::exists(program)) {
        figures.baresipMissing = "baresip not installed";
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelang-baresip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string account = "<sip:1003@" + std::string(testsupport::LocalStack::kSwitchAddress) + ":" +
                                std::to_string(switchPort) + ";transport=tcp>;auth_pass=secret3;regint=60";
    std::ofstream(folder / "accounts") << account << "\n";
    // Opus: the peer offers it, and the tone source runs at 48 kHz only.
    // Its local address is the one it listens on: left to look for one itself, baresip passes over loopback, and in
    // a network namespace with nothing else (where benchmarks may run) it registers nowhere.
    std::ofstream(folder / "config") << "poll_method epoll\n"
                                        "sip_listen 127.0.0.4:0\n"
                                        "net_interface 127.0.0.4\n"
                                        "audio_player aufile,/dev/null\n"
                                        "audio_source ausine,440\n"
                                        "audio_alert aufile,/dev/null\n"
                                        "module_path /usr/lib/baresip/modules\n"
                                        "module stdio.so\n"
                                        "module opus.so\n"
                                        "module ausine.so\n"
                                        "module aufile.so\n"
                                        "module_app account.so\n"
                                        "module_app menu.so\n";
    const std::vector<std::string> registered{"} 200 OK", "binding"};

    std::vector<double> starts, reregisters, setups;
    std::unique_ptr<testsupport::ChildProcess> baresip;
    for (int i = 0; i < cycles; ++i) {
        baresip.reset();
        const auto start = Clock::now();
        baresip = std::make_unique<testsupport::ChildProcess>(program, std::vector<std::string>{"-f", folder.string()});
        if (!testsupport::waitUntil([&] { return countLines(*baresip, registered) > 0; }, std::chrono::seconds(10))) {
            figures.baresipMissing = "baresip did not register";
            baresip.reset();
            break;
        }
        starts.push_back(msSince(start));
    }
    const std::string aor = account.substr(1, account.find('>') - 1);
    for (int i = 0; i < cycles && baresip; ++i) {
        baresip->writeLine("/uadel " + aor);
        testsupport::spin(std::chrono::milliseconds(300));
        const double ms = timeUntilLine(*baresip, registered, [&] { baresip->writeLine("/uanew " + account); });
        if (ms >= 0) reregisters.push_back(ms);
    }
    testsupport::spin(std::chrono::seconds(1));
    const double idle = baresip ? idleCpuPercent({baresip->pid()})[1] : 0;
    for (int i = 0; i < cycles && baresip; ++i) {
        const double ms = timeUntilLine(*baresip, {"Call established"}, [&] { baresip->writeLine("/dial 1002"); });
        if (ms < 0) break;
        setups.push_back(ms);
        timeUntilLine(*baresip, {"terminated"}, [&] { baresip->writeLine("/hangup"); });
        testsupport::spin(std::chrono::milliseconds(200));
    }
    withBaresip(figures.start, starts);
    withBaresip(figures.reregister, reregisters);
    withBaresip(figures.call, setups);
    if (baresip) figures.baresipIdle = idle;
    baresip.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 10;
    const benchmarks::ScratchHome home;
    if (!home.ok()) return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("MS_AUDIO_PRIO", "NORMAL", 1);
    QCoreApplication app(argc, argv);
    platform::Settings::reload();
    platform::Settings::set(platform::Setting::SipBindAddress, "127.0.0.1");

    int status = 0;
    Figures figures;
    {
        testsupport::LocalStack stack;
        if (!stack.startSwitch({{"1001", "secret1"}, {"1002", "secret2"}, {"1003", "secret3"}})) {
            std::fprintf(stderr, "sip_benchmark: kamailio did not start\n");
            return 1;
        }
        auto& sip = PJSipManager::shareManager();
        sip.setCode(text::cStringFromNSString("1001"));
        sip.setPassWord(text::cStringFromNSString("secret1"));
        sip.setSipSever(text::cStringFromNSString(testsupport::LocalStack::kSwitchAddress));
        sip.setPort_(text::cStringFromNSString(std::to_string(stack.switchPort())));
        sip.setPort(stack.switchPort());

        // What a user who never logs in pays: the engine warmed up as after the app's first frame, then idle.
        const long before = benchmarks::residentKilobytes();
        sip.warmUp();
        testsupport::spin(std::chrono::seconds(2));
        const double warmedIdle = idleCpuPercent({})[0];
        std::printf("warmed-up engine, no login: RSS %.1f MB (process before it %.1f MB)\n",
                    benchmarks::residentKilobytes() / 1024.0, before / 1024.0);
        benchmarks::printGoal({"warmed-up engine, no login, CPU", warmedIdle, "% of a core", 0.1});

        // registerOnServer starting the engine each time, the first on the warmed-up thread.
        std::vector<double> cold, starting;
        for (int i = 0; i < cycles; ++i) {
            const auto start = Clock::now();
            sip.registerOnServer();
            // registerOnServer returns once the engine runs and the account is added.
            starting.push_back(msSince(start));
            if (!testsupport::waitUntil([&] { return sip.registered(); }, std::chrono::seconds(10))) {
                std::fprintf(stderr, "sip_benchmark: cycle %d did not register\n", i);
                status = 1;
                break;
            }
            cold.push_back(msSince(start));
            if (i == 0 || i == cycles - 1) {
                testsupport::spin(std::chrono::seconds(2));
                std::printf("cycle %d: idle registered engine RSS %.1f MB (process before the first engine %.1f MB)\n",
                            i + 1, benchmarks::residentKilobytes() / 1024.0, before / 1024.0);
            }
            sip.destory();
        }
        if (status == 0 && !cold.empty()) {
            const Summary all = withApp(figures.start, cold).app, start = summarize(starting);
            std::printf(
                "registerOnServer starting the engine -> registered over %zu cycles: first %.1f ms, median %.1f "
                "ms, worst %.1f ms; engine start alone: first %.1f ms, median %.1f ms\n",
                cold.size(), cold.front(), all.median, all.worst, starting.front(), start.median);
            benchmarks::printGoal(
                {"registerOnServer -> registered, engine started by it, loopback TCP, median", all.median, "ms", 15});
        }

        // registerOnServer on a running engine: the account is replaced and registers anew.
        const auto peer = stack.startPeer("1002", "secret2", {});
        sip.registerOnServer();
        if (status == 0 && peer && peer->waitFor("registered") &&
            testsupport::waitUntil([&] { return sip.registered(); }, std::chrono::seconds(10))) {
            std::vector<double> warm;
            for (int i = 0; i < cycles; ++i) {
                testsupport::spin(std::chrono::milliseconds(100));
                const auto start = Clock::now();
                sip.registerOnServer();
                if (!testsupport::waitUntil([&] { return sip.registered(); }, std::chrono::seconds(10))) break;
                warm.push_back(msSince(start));
            }
            const Summary again = withApp(figures.reregister, warm).app;
            std::printf(
                "registerOnServer on a running engine -> registered over %zu cycles: median %.1f ms, worst "
                "%.1f ms\n",
                warm.size(), again.median, again.worst);
            benchmarks::printGoal(
                {"registerOnServer -> registered, engine running, loopback TCP, median", again.median, "ms", 15});

            testsupport::spin(std::chrono::seconds(1));
            const auto idle = idleCpuPercent({peer->pid()});
            figures.appIdle = idle[0];
            benchmarks::printGoal({"idle registered engine, CPU", idle[0], "% of a core", 0.5});
            benchmarks::printGoal({"idle registered sip-peer, CPU", idle[1], "% of a core", 0.5});

            const auto setups = callSetups(sip, "1002", cycles);
            if (!setups.empty()) {
                const Summary call = withApp(figures.call, setups).app;
                std::printf("call setup, app engine -> sip-peer over %zu calls: median %.1f ms, worst %.1f ms\n",
                            setups.size(), call.median, call.worst);
                benchmarks::printGoal(
                    {"call setup, app engine -> sip-peer, loopback TCP, median", call.median, "ms", 15});
            }
            measureBaresip(stack.switchPort(), cycles, figures);
        } else {
            std::fprintf(stderr, "sip_benchmark: the peer or the engine did not register\n");
            status = 1;
        }
        sip.destory();
    }
    printSideBySide(figures);
    return status;
}
