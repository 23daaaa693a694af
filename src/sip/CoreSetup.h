#pragma once
// Making a liblinphone core the way this app and its SIP test peer need it: its files in a folder of ours, SIP over
// TCP on a chosen local address and port, RTP on the same address, no video, and a sound card that works on a
// machine without audio hardware. Call on the thread that will iterate the core.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

#include <linphone/core.h>

#include "sip/EngineThread.h"

struct belle_sip_main_loop;
struct belle_sip_source;

namespace sip {

struct CoreOptions {
    std::filesystem::path folder;  // the core's databases; created when missing
    std::string bindAddress;       // empty: every local address
    int tcpPort = -1;              // -1: any free port
    LinphoneCoreCbs* callbacks = nullptr;
    // Use our own sound card even when the machine has hardware (tests, the test peer).
    bool ownSoundCard = false;
    // Off: no SIP transport at all (tcpPort unused), for a core that is only made to be dropped.
    bool listen = true;
};

// The step that failed, for the caller's report.
enum class CoreFailure { None, Create, Init, Transport, Start };

// A started core, or null with `failure` set.
LinphoneCore* createCore(const CoreOptions& options, CoreFailure& failure);

// Makes a core without transports and drops it at once: what the engine's libraries set up the first time a core is
// made in the process (crypto self-tests, sound cards, grammars) is then done, and the next core starts in a few
// milliseconds. Call on the thread that will make the cores.
void warmUpEngine(const std::filesystem::path& folder);

// The TCP port the core listens on (0 when it could not bind).
int boundTcpPort(LinphoneCore* core);

struct AccountSettings {
    std::string identity, registrar, proxy;  // SIP URIs
    std::string user, password, realm;       // digest credentials
    int expires = 3600;
};

// Adds a registering account with its credentials and makes it the default; null (nothing added) when one of the
// URIs is not a SIP address. The caller owns the reference.
LinphoneAccount* addAccount(LinphoneCore* core, const AccountSettings& settings);

// Removes the account and every credential; unreferences it.
void removeAccount(LinphoneCore* core, LinphoneAccount* account);

// How long the core can go without an iterate, given that a CoreSleep wakes it for every message and timer of its
// own: a moment while a call runs (its media events and timeouts are only looked at on an iterate), and long while
// it idles, when the iterate has nothing of its own to do.
std::chrono::milliseconds iterateDelay(LinphoneCore* core);

// Sleeping on the core's own event loop: the sleep handles, as they come, the messages on the core's connections and
// the core's timers (registration refreshes, retransmissions, keep-alives), and ends early on wake(). Made, used and
// destroyed on the core's thread, before the core goes; wake() may come from any thread meanwhile. When the engine
// library does not let us reach its loop, it sleeps on a condition instead, a tick at most (`fallbackTick`).
class CoreSleep : public EngineThread::Sleeper {
public:
    explicit CoreSleep(LinphoneCore* core, std::chrono::milliseconds fallbackTick = std::chrono::milliseconds(20));
    ~CoreSleep() override;
    CoreSleep(const CoreSleep&) = delete;
    CoreSleep& operator=(const CoreSleep&) = delete;

    void sleep(std::chrono::milliseconds most) override;
    void wake() override;
    // Also ends each sleep when `fd` can be read (standard input, for a tool driven through it).
    void watch(int fd);
    // Whether sleeps wait on the core's loop (false: on the fallback condition).
    bool onCoreLoop() const { return loop_ != nullptr; }

private:
    belle_sip_main_loop* loop_ = nullptr;
    belle_sip_source* watched_ = nullptr;
    std::chrono::milliseconds fallbackTick_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool woken_ = false;
};

// Sends call audio to the machine's loudspeaker (a playback device whose name says so), or back to
// `defaultDevice`. False when the machine has no separate loudspeaker, or no default to go back to.
bool routeToSpeaker(LinphoneCore* core, bool speaker, const std::string& defaultDevice);

}  // namespace sip
