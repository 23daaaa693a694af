#pragma once
// Making a liblinphone core the way this app and its SIP test peer need it: its files in a folder of ours, SIP over
// TCP on a chosen local address and port, RTP on the same address, no video, and a sound card that works on a
// machine without audio hardware. Call on the thread that will iterate the core.

#include <chrono>
#include <filesystem>
#include <string>

#include <linphone/core.h>

namespace sip {

struct CoreOptions {
    std::filesystem::path folder;  // the core's databases; created when missing
    std::string bindAddress;       // empty: every local address
    int tcpPort = -1;              // -1: any free port
    LinphoneCoreCbs* callbacks = nullptr;
    // Use our own sound card even when the machine has hardware (tests, the test peer).
    bool ownSoundCard = false;
};

// The step that failed, for the caller's report.
enum class CoreFailure { None, Create, Init, Transport, Start };

// A started core, or null with `failure` set.
LinphoneCore* createCore(const CoreOptions& options, CoreFailure& failure);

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

// How long the core can wait for its next iterate: a moment while a call or a registration is under way, so each
// message of it is sent and read without waiting for a tick; longer while it idles, when all it has to do is keep
// its registration fresh and notice a call coming in.
std::chrono::milliseconds iterateDelay(LinphoneCore* core);

// Sends call audio to the machine's loudspeaker (a playback device whose name says so), or back to
// `defaultDevice`. False when the machine has no separate loudspeaker, or no default to go back to.
bool routeToSpeaker(LinphoneCore* core, bool speaker, const std::string& defaultDevice);

}  // namespace sip
