// How long registerOnServer takes until the switch has accepted the account, how long a call from the app's engine
// to a SIP test peer takes until it is connected, and what an idle registered engine costs in CPU (each beside its
// goal) and resident memory. Starts its own kamailio and peer on loopback through the tests' local stack.
//
//   build/benchmarks/sip_benchmark [cycles]
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
#include "support/LocalStack.h"
#include "support/TestSupport.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's CPU over `wall` of sleep on this thread, in percent of one core: the engine thread's idle cost.
double idleCpuPercent(std::chrono::seconds wall) {
    const double before = cpuSeconds();
    std::this_thread::sleep_for(wall);
    return (cpuSeconds() - before) / static_cast<double>(wall.count()) * 100;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Calls `number` `times` over; the milliseconds from the call request to the engine's "confirmed" state.
std::vector<double> callSetups(PJSipManager& sip, const std::string& number, int times) {
    std::atomic<int> state{0};
    std::atomic<std::chrono::steady_clock::rep> confirmedAt{0};
    const auto id = platform::NotificationCenter::defaultCenter().addObserver(
        "callStateChange", [&](const platform::Notification& n) {
            const int s = std::atoi(n.object.c_str());
            if (s == 5) confirmedAt = std::chrono::steady_clock::now().time_since_epoch().count();
            state = s;
        });
    std::vector<double> samples;
    for (int i = 0; i < times; ++i) {
        state = 0;
        const auto start = std::chrono::steady_clock::now();
        sip.callOutWithNumber(number);
        if (!testsupport::waitUntil([&] { return state == 5 || state == 6; }, std::chrono::seconds(10)) || state != 5) {
            std::fprintf(stderr, "sip_benchmark: call %d was not connected\n", i);
            break;
        }
        const auto connected = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(confirmedAt));
        samples.push_back(std::chrono::duration<double, std::milli>(connected - start).count());
        sip.hangupCall();
        testsupport::waitUntil([&] { return state == 6; }, std::chrono::seconds(5));
        testsupport::spin(std::chrono::milliseconds(200));
    }
    platform::NotificationCenter::defaultCenter().removeObserver(id);
    return samples;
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
    {
        testsupport::LocalStack stack;
        if (!stack.startSwitch({{"1001", "secret1"}, {"1002", "secret2"}})) {
            std::fprintf(stderr, "sip_benchmark: kamailio did not start\n");
            return 1;
        }
        auto& sip = PJSipManager::shareManager();
        sip.setCode(text::cStringFromNSString("1001"));
        sip.setPassWord(text::cStringFromNSString("secret1"));
        sip.setSipSever(text::cStringFromNSString(testsupport::LocalStack::kSwitchAddress));
        sip.setPort_(text::cStringFromNSString(std::to_string(stack.switchPort())));
        sip.setPort(stack.switchPort());

        const long before = benchmarks::residentKilobytes();
        double starting = 0;
        std::vector<double> samples;
        long idleRss = 0;
        for (int i = 0; i < cycles; ++i) {
            const auto start = std::chrono::steady_clock::now();
            sip.registerOnServer();
            // registerOnServer returns once the engine runs and the account is added.
            starting += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (!testsupport::waitUntil([&] { return sip.registered(); }, std::chrono::seconds(10))) {
                std::fprintf(stderr, "sip_benchmark: cycle %d did not register\n", i);
                status = 1;
                break;
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            samples.push_back(ms);
            if (i == 0 || i == cycles - 1) {
                testsupport::spin(std::chrono::seconds(2));
                idleRss = benchmarks::residentKilobytes();
                std::printf("cycle %d: idle registered engine RSS %.1f MB (process before the first engine %.1f MB)\n",
                            i + 1, idleRss / 1024.0, before / 1024.0);
            }
            sip.destory();
        }
        if (status == 0 && !samples.empty()) {
            std::sort(samples.begin(), samples.end());
            double total = 0;
            for (double ms : samples) total += ms;
            std::printf(
                "registerOnServer -> registered over %d cycles: mean %.1f ms (engine start %.1f ms of it), best %.1f "
                "ms, worst %.1f ms\n",
                cycles, total / cycles, starting / cycles, samples.front(), samples.back());
            benchmarks::printGoal(
                {"registerOnServer -> registered, loopback TCP, median", samples[samples.size() / 2], "ms", 15});
        }

        // Registered and idle, then calling a peer that answers at once.
        const auto peer = stack.startPeer("1002", "secret2", {});
        sip.registerOnServer();
        if (status == 0 && peer && peer->waitFor("registered") &&
            testsupport::waitUntil([&] { return sip.registered(); }, std::chrono::seconds(10))) {
            testsupport::spin(std::chrono::seconds(1));
            benchmarks::printGoal(
                {"idle registered engine, CPU", idleCpuPercent(std::chrono::seconds(5)), "% of a core", 0.5});
            const auto setups = callSetups(sip, "1002", 5);
            if (!setups.empty())
                benchmarks::printGoal(
                    {"call setup, app engine -> sip-peer, loopback TCP, median", median(setups), "ms", 15});
        } else {
            std::fprintf(stderr, "sip_benchmark: the peer or the engine did not register\n");
            status = 1;
        }
        sip.destory();
    }
    return status;
}
