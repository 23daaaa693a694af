// sip-peer: a SIP user agent for tests and the local stack. It registers as one user with the switch, then answers,
// rings, rejects or places calls, plays a tone or a WAV file as its microphone, records what it hears and reports
// the level. Events go to standard output, one per line; commands come from standard input; end of input ends it.
//
//   sip-peer --user 2001 --password pw --switch 127.0.0.2:5060 [--bind 127.0.0.3] [--answer auto|ring|reject]
//            [--call NUMBER] [--tone HZ | --play FILE.wav] [--record FILE.wav] [--folder DIR]
//
// Events:   registered | registration-failed | incoming FROM | ringing | connected | ended | released
//           level DBFS (every 200 ms during a call: the RMS of what it heard)
// Commands: call NUMBER | answer | hangup | quit
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "sip/AccountTexts.h"
#include "sip/CoreSetup.h"
#include "sip/SoundCard.h"

namespace {

struct Options {
    std::string user, password, switchAddress, switchPort = "5060", bind, answer = "auto", call, play, record;
    double toneHz = 0;
    std::filesystem::path folder;
};

struct Peer {
    Options options;
    LinphoneCore* core = nullptr;
    LinphoneAccount* account = nullptr;
    bool quit = false;
    bool inCall = false;
    sip::CoreSleep* sleep = nullptr;  // while the main loop runs
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "sip-peer: %s\nusage: sip-peer --user U --password P --switch ADDRESS:PORT [--bind ADDRESS]\n"
                 "       [--answer auto|ring|reject] [--call NUMBER] [--tone HZ | --play FILE.wav]\n"
                 "       [--record FILE.wav] [--folder DIR]\n",
                 problem);
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) usage(("missing value for " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--user")
            o.user = value;
        else if (arg == "--password")
            o.password = value;
        else if (arg == "--switch") {
            const auto colon = value.rfind(':');
            o.switchAddress = value.substr(0, colon);
            if (colon != std::string::npos) o.switchPort = value.substr(colon + 1);
        } else if (arg == "--bind")
            o.bind = value;
        else if (arg == "--answer")
            o.answer = value;
        else if (arg == "--call")
            o.call = value;
        else if (arg == "--tone")
            o.toneHz = std::atof(value.c_str());
        else if (arg == "--play")
            o.play = value;
        else if (arg == "--record")
            o.record = value;
        else if (arg == "--folder")
            o.folder = value;
        else
            usage(("unknown option " + arg).c_str());
    }
    if (o.user.empty() || o.switchAddress.empty()) usage("--user and --switch are required");
    if (o.answer != "auto" && o.answer != "ring" && o.answer != "reject") usage("--answer is auto, ring or reject");
    return o;
}

void placeCall(Peer& peer, const std::string& number) {
    const std::string target =
        sip::callTarget(number, peer.options.switchAddress, peer.options.switchPort) + ";transport=tcp";
    if (!linphone_core_invite(peer.core, target.c_str())) say("call-failed");
}

LinphoneCall* currentCall(Peer& peer) {
    const bctbx_list_t* calls = linphone_core_get_calls(peer.core);
    return calls ? static_cast<LinphoneCall*>(calls->data) : nullptr;
}

void command(Peer& peer, const std::string& line) {
    if (line.rfind("call ", 0) == 0) {
        placeCall(peer, line.substr(5));
    } else if (line == "answer") {
        if (LinphoneCall* call = currentCall(peer)) linphone_call_accept(call);
    } else if (line == "hangup") {
        linphone_core_terminate_all_calls(peer.core);
    } else if (line == "quit") {
        peer.quit = true;
    } else if (!line.empty()) {
        say("unknown-command " + line);
    }
}

Peer* gPeer = nullptr;
volatile std::sig_atomic_t gTerminated = 0;
// Written to wake the engine's sleep: by a signal, or when standard input brought something.
int gWakeWrite = -1;

void wakeMainLoop() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(gWakeWrite, &byte, 1);  // a full pipe is awake already
}

// Standard input, read on a thread of its own so that the engine can sleep until something comes.
struct Input {
    std::mutex mutex;
    std::string pending;
    bool ended = false;  // end of input: the test that drives us is gone
};

void readInput(const std::shared_ptr<Input>& shared) {
    Input& input = *shared;
    for (;;) {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        {
            std::lock_guard lock(input.mutex);
            if (n > 0)
                input.pending.append(buffer, static_cast<size_t>(n));
            else
                input.ended = true;
        }
        wakeMainLoop();
        if (n <= 0) return;
    }
}

void onCallState(LinphoneCore*, LinphoneCall* call, LinphoneCallState state, const char*) {
    Peer& peer = *gPeer;
    // Calls change the pace of the loop (level reports, quicker iterates): the sleep under way ends.
    if (peer.sleep) peer.sleep->wake();
    switch (state) {
        case LinphoneCallStateIncomingReceived: {
            char* from = linphone_address_as_string(linphone_call_get_remote_address(call));
            say(std::string("incoming ") + (from ? from : ""));
            bctbx_free(from);
            if (peer.options.answer == "auto")
                linphone_call_accept(call);
            else if (peer.options.answer == "ring")
                linphone_call_notify_ringing(call);
            else
                linphone_call_decline(call, LinphoneReasonDeclined);
            break;
        }
        case LinphoneCallStateOutgoingRinging: say("ringing"); break;
        case LinphoneCallStateConnected: say("connected"); break;
        case LinphoneCallStateStreamsRunning:
            peer.inCall = true;
            sip::soundcard::takePlaybackLevel();
            break;
        case LinphoneCallStateEnd:
        case LinphoneCallStateError:
            peer.inCall = false;
            say("ended");
            break;
        case LinphoneCallStateReleased: say("released"); break;
        default: break;
    }
}

void onRegistration(LinphoneCore*, LinphoneAccount* account, LinphoneRegistrationState state, const char*) {
    if (account != gPeer->account) return;
    if (state == LinphoneRegistrationOk) {
        say("registered");
        if (!gPeer->options.call.empty()) placeCall(*gPeer, std::exchange(gPeer->options.call, {}));
    } else if (state == LinphoneRegistrationFailed) {
        say("registration-failed");
    }
}

// Runs the commands that came in full lines; end of input quits.
void takeCommands(Peer& peer, Input& input) {
    std::string lines;
    {
        std::lock_guard lock(input.mutex);
        const size_t end = input.pending.rfind('\n');
        if (end != std::string::npos) {
            lines = input.pending.substr(0, end + 1);
            input.pending.erase(0, end + 1);
        }
        if (input.ended) peer.quit = true;
    }
    for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
        command(peer, lines.substr(start, end - start));
}

void drain(int fd) {
    char buffer[64];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    Peer peer;
    peer.options = parse(argc, argv);
    // A stop by signal still hangs up, unregisters and removes the peer's temporary folder.
    int wakePipe[2];
    if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) usage("no pipe");
    gWakeWrite = wakePipe[1];
    std::signal(SIGTERM, [](int) {
        gTerminated = 1;
        wakeMainLoop();
    });
    std::signal(SIGINT, [](int) {
        gTerminated = 1;
        wakeMainLoop();
    });
    gPeer = &peer;
    const bool ownFolder = peer.options.folder.empty();
    if (ownFolder) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sip-peer-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) usage("no temporary folder");
        peer.options.folder = tmpl;
    }

    sip::soundcard::configure({peer.options.play, peer.options.toneHz, peer.options.record});
    LinphoneCoreCbs* callbacks = linphone_factory_create_core_cbs(linphone_factory_get());
    linphone_core_cbs_set_call_state_changed(callbacks, onCallState);
    linphone_core_cbs_set_account_registration_state_changed(callbacks, onRegistration);
    sip::CoreOptions coreOptions;
    coreOptions.folder = peer.options.folder;
    coreOptions.bindAddress = peer.options.bind;
    coreOptions.callbacks = callbacks;
    coreOptions.ownSoundCard = true;
    sip::CoreFailure failure;
    peer.core = sip::createCore(coreOptions, failure);
    if (!peer.core) {
        std::fprintf(stderr, "sip-peer: the SIP engine did not start (step %d)\n", static_cast<int>(failure));
        return 1;
    }

    const sip::AccountTexts texts =
        sip::accountTexts(peer.options.user, peer.options.switchAddress, peer.options.switchPort, "tcp");
    peer.account = sip::addAccount(peer.core, {texts.identity, texts.registrar, texts.proxy, peer.options.user,
                                               peer.options.password, peer.options.switchAddress, 3600});
    if (!peer.account) usage("the user or switch address does not make a SIP address");

    // The reader is still blocked in a read when we return; it shares the input so that it never outlives it.
    const auto input = std::make_shared<Input>();
    std::thread(readInput, input).detach();
    {
        // Sleeps until the engine has a message or a timer, a command comes, or the next level report is due.
        sip::CoreSleep sleep(peer.core);
        sleep.watch(wakePipe[0]);
        peer.sleep = &sleep;
        auto nextLevel = std::chrono::steady_clock::now();
        while (!peer.quit && !gTerminated) {
            drain(wakePipe[0]);
            takeCommands(peer, *input);
            linphone_core_iterate(peer.core);
            auto now = std::chrono::steady_clock::now();
            if (now >= nextLevel) {
                nextLevel = now + std::chrono::milliseconds(200);
                if (peer.inCall) {
                    char line[64];
                    std::snprintf(line, sizeof line, "level %.1f", sip::soundcard::takePlaybackLevel());
                    say(line);
                }
            }
            if (peer.quit || gTerminated) break;
            auto wait = sip::iterateDelay(peer.core);
            if (peer.inCall) wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(nextLevel - now));
            sleep.sleep(wait);
        }
        peer.sleep = nullptr;
    }

    linphone_core_terminate_all_calls(peer.core);
    sip::removeAccount(peer.core, peer.account);
    linphone_core_stop(peer.core);
    linphone_core_unref(peer.core);
    linphone_core_cbs_unref(callbacks);
    if (ownFolder) {
        std::error_code ec;
        std::filesystem::remove_all(peer.options.folder, ec);
    }
    return 0;
}
