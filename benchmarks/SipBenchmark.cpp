// How long registerOnServer takes until the switch has accepted the account (beside its goal), and the resident
// memory of an idle registered engine. Starts its own kamailio on loopback through the tests' local stack.
//
//   build/benchmarks/sip_benchmark [cycles]
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Goal.h"
#include "ScratchHome.h"
#include "common/CString.h"
#include "platform/Settings.h"
#include "sip/PJSipManager.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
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
        if (!stack.startSwitch({{"1001", "secret1"}})) {
            std::fprintf(stderr, "sip_benchmark: kamailio did not start\n");
            return 1;
        }
        auto& sip = PJSipManager::shareManager();
        sip.setCode(text::cStringFromNSString("1001"));
        sip.setPassWord(text::cStringFromNSString("secret1"));
        sip.setSipSever(text::cStringFromNSString(testsupport::LocalStack::kSwitchAddress));
        sip.setPort_(text::cStringFromNSString(std::to_string(stack.switchPort())));
        sip.setPort(stack.switchPort());

        const long before = residentKilobytes();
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
                idleRss = residentKilobytes();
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
    }
    return status;
}
