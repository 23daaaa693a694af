// The SIP engine wrapper against a real switch (kamailio) and a real far end (tools/sip-peer) on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

#include "common/CString.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "sip/CallState.h"
#include "sip/FatalExit.h"
#include "sip/PJSipManager.h"
#include "sip/SoundCard.h"
#include "support/ChildProcess.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::LocalStack;
using testsupport::waitUntil;

namespace {

// Every sip::kCallStateChange posted while it lives, in order.
class StateRecorder {
public:
    // The notification's object is the state number as text, parsed with stoi. The mutex is there
    // because notifications may arrive on a thread other than the one reading states. token_ is
    // declared last, so it is destroyed first and the subscription ends before the vector and
    // mutex go.
    StateRecorder()
        : token_(sip::kCallStateChange, [this](const platform::Notification& n) {
              std::lock_guard lock(mutex_);
              states_.push_back(std::stoi(n.object));
          }) {}
    std::vector<int> states() const {
        std::lock_guard lock(mutex_);
        return states_;
    }
    // Copies the list under the lock and searches the copy, so the lock is never held during the
    // search.
    bool saw(int state) const {
        const auto s = states();
        return std::find(s.begin(), s.end(), state) != s.end();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        states_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> states_;
    platform::ObserverToken token_;
};

// A far end playing a 1 kHz tone, registered with the stack's switch.
std::unique_ptr<ChildProcess> startPeer(LocalStack& stack, const std::string& user, const std::string& password,
                                        std::vector<std::string> extra = {}) {
    // The 1 kHz tone is appended after the caller's extras for every peer. A peer that has printed
    // no "registered" line yet fails the test but is still returned.
    extra.insert(extra.end(), {"--tone", "1000"});
    auto peer = stack.startPeer(user, password, extra);
    EXPECT_GT(peer->count("registered"), 0) << "the peer did not register";
    return peer;
}

// The levels (dBFS) the peer reported after its first `skip` level lines.
std::vector<double> levels(ChildProcess& peer, size_t skip = 0) {
    // Reads every line the peer has printed so far and keeps the "level <dBFS>" ones, parsing what
    // follows the six-character prefix. A skip at or past the end gives an empty list.
    std::vector<double> out;
    for (const auto& line : peer.lines())
        if (line.rfind("level ", 0) == 0) out.push_back(std::stod(line.substr(6)));
    if (skip >= out.size()) return {};
    return {out.begin() + static_cast<long>(skip), out.end()};
}

// A second of a 440 Hz sine at half scale, 8 kHz mono: what our microphone plays in a call.
std::filesystem::path writeToneWav() {
    const auto path = testsupport::home() / "tone.wav";
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // 8000 samples at 8 kHz make one second, and an amplitude of 16000 out of 32767 is about half
    // scale.
    std::vector<short> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(16000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

size_t levelCount(ChildProcess& peer) {
    return levels(peer).size();
}

// Waits until the peer reports `n` levels in a row that pass `test`.
bool levelsInARow(ChildProcess& peer, size_t n, const std::function<bool(double)>& test) {
    // Counts the levels already reported at the call and then looks only at later ones, so
    // readings from before the change under test do not count. The run drops back to 0 at any
    // level that fails the test, so only n passing levels in a row succeed within 5 s.
    const size_t from = levelCount(peer);
    return waitUntil(
        [&] {
            const auto fresh = levels(peer, from);
            size_t run = 0;
            for (double l : fresh) run = test(l) ? run + 1 : 0;
            return run >= n;
        },
        5s);
}

class SipEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("MS_AUDIO_PRIO", "NORMAL", 1);
        platform::Settings::set(platform::Setting::SipBindAddress, "127.0.0.1");
        sip::soundcard::configure({"", 440, ""});  // our microphone plays a tone the peer can hear
        stack = new LocalStack;
        switchUp = stack->startSwitch({{"1001", "secret1"}, {"1002", "secret2"}, {"1003", "secret3"}});
    }
    static void TearDownTestSuite() {
        delete stack;
        stack = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(switchUp) << "kamailio did not start";
        platform::application::setState(platform::application::State::Active);
        useSwitch(stack->switchPort(), "1001", "secret1");
    }

    // Undoes what a test may have changed on the shared manager and platform state: the engine is
    // destroyed, the tone restored, the presenters and fatal handler cleared, the lost flag reset,
    // and the stored missed count removed.
    void TearDown() override {
        sip().destory();
        sip::soundcard::configure({"", 440, ""});
        sip().setIncomingCallPresenter({});
        sip().setLost(false);
        sip::setFatalHandler({});
        platform::application::setPresenter({});
        platform::UserDefaults::standard().removeObjectForKey("LostIcon");
    }

    // Every test uses this one shared instance, which is why TearDown must undo each test's
    // changes.
    static PJSipManager& sip() { return PJSipManager::shareManager(); }

    // The port goes in twice, as text through setPort_ and as a number through setPort.
    static void useSwitch(int port, const std::string& user, const std::string& password) {
        sip().setCode(text::cStringFromNSString(user));
        sip().setPassWord(text::cStringFromNSString(password));
        sip().setSipSever(text::cStringFromNSString(LocalStack::kSwitchAddress));
        sip().setPort_(text::cStringFromNSString(std::to_string(port)));
        sip().setPort(port);
    }

    // registerOnServer only starts the registration; registered() turns true once the switch has
    // accepted it, and is polled for up to 10 s.
    bool registerAndWait() {
        sip().registerOnServer();
        return waitUntil([] { return sip().registered(); }, 10s);
    }

    static inline LocalStack* stack = nullptr;
    static inline bool switchUp = false;
};

TEST_F(SipEngineTest, RegistersWithDigestAuthAndTheLifetimeOfTheAppState) {
    // The switch and its log are shared by the whole suite, so each wait looks for one more line
    // than was already counted. The trailing blank keeps "expires=60" from also matching a longer
    // number such as 600.
    ChildProcess& log = *stack->switchProcess();
    const int challenged = log.count("challenge REGISTER from 1001");
    const int foreground = log.count("registered 1001 expires=60 ");

    ASSERT_TRUE(registerAndWait());
    EXPECT_TRUE(sip().registe());
    EXPECT_TRUE(log.waitFor("challenge REGISTER from 1001", challenged + 1))
        << "the switch asked for digest credentials";
    EXPECT_TRUE(log.waitFor("registered 1001 expires=60 ", foreground + 1));

    // What the app does on entering the background, and on the way back.
    EXPECT_TRUE(sip().deleteSip());
    // deleteSip takes the registration down, registerAccountWithState(1) registers again with
    // expires=700, and state 0 goes back to 60.
    EXPECT_FALSE(sip().registe());
    sip().registerAccountWithState(1);
    EXPECT_TRUE(sip().registe());
    EXPECT_TRUE(log.waitFor("registered 1001 expires=700 "));
    sip().deleteSip();
    sip().registerAccountWithState(0);
    EXPECT_TRUE(log.waitFor("registered 1001 expires=60 ", foreground + 2));

    // A second login while the engine runs only adds the account again.
    sip().registerOnServer();
    EXPECT_TRUE(log.waitFor("registered 1001 expires=60 ", foreground + 3));

    // destory ends the engine, so registe and registered both turn false, and the next
    // registerOnServer starts a new engine.
    sip().destory();
    EXPECT_FALSE(sip().registe());
    EXPECT_FALSE(sip().registered());
    ASSERT_TRUE(registerAndWait()) << "a fresh engine after destory registers again";
    EXPECT_TRUE(sip().registe());
}

// A socket bound to every local address on `port`, or -1 when something else holds the port.
int holdPort(int type, int port) {
    // SOCK_CLOEXEC keeps the descriptor out of child processes such as the peer. A TCP socket also
    // has to listen to hold the port against another listener.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<uint16_t>(port));
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 || (type == SOCK_STREAM && ::listen(fd, 1))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The app warms the engine up before any login (a core made and dropped on the engine's thread, which then sleeps):
// the login finds that thread without an engine and starts one there. Neither that core nor the login's opens a SIP
// port other than the login's own, not even for a moment: the SIP engine's usual port is held here (or by
// whoever holds it already), so that any try to bind it is refused and shows in the engine's log.
TEST_F(SipEngineTest, ALoginAfterTheWarmUpStartsTheEngineAndRegistersAndNothingElseListens) {
    // Port 5060 is held for both TCP and UDP on every address. If something else already holds it,
    // -1 comes back but the port is blocked just the same.
    const int tcp = holdPort(SOCK_STREAM, 5060), udp = holdPort(SOCK_DGRAM, 5060);
    testsupport::LogCapture log;
    sip().warmUp();
    EXPECT_FALSE(sip().registe());
    ASSERT_TRUE(registerAndWait());  // the engine's thread ran the warm-up before the start
    EXPECT_TRUE(sip().registe());
    // Any log line naming bind() would mean something tried to open a port other than the login's.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("bind()"), std::string::npos) << line;
    for (int fd : {tcp, udp})
        if (fd >= 0) ::close(fd);
}

TEST_F(SipEngineTest, WrongPasswordOrUnknownLongUserNeverRegisters) {
    // The 60-digit user checks that a long name reaches the switch whole. registe() turns true as
    // soon as registration is asked for, while registered() must stay false; the one-second spin
    // gives the engine time to retry and fail.
    for (const std::string& user : {std::string("1001"), std::string(60, '9')}) {
        const int challenged = stack->switchProcess()->count("challenge REGISTER from " + user);
        useSwitch(stack->switchPort(), user, "wrong");
        sip().registerOnServer();
        EXPECT_TRUE(sip().registe());
        EXPECT_TRUE(stack->switchProcess()->waitFor("challenge REGISTER from " + user, challenged + 1)) << user;
        testsupport::spin(1s);
        EXPECT_FALSE(sip().registered()) << user;
        sip().destory();
    }
}

TEST_F(SipEngineTest, OutgoingCallIsHeardMutedAndRecorded) {
    auto peer = startPeer(*stack, "1002", "secret2", {"--answer", "ring"});
    // The microphone now loops the one-second 440 Hz file instead of the generated tone.
    sip::soundcard::configure({writeToneWav().string(), 0, ""});  // a looped file this time, not the tone
    ASSERT_TRUE(registerAndWait());
    StateRecorder recorder;

    const auto wav = testsupport::home() / "call.wav";
    {
        std::ofstream earlier(wav);
        // "an earlier recording" is 20 bytes, the size checked below.
        earlier << "an earlier recording";
    }
    EXPECT_FALSE(sip().startRecording(wav.string())) << "no call to record yet";
    EXPECT_EQ(std::filesystem::file_size(wav), 20u) << "a refused start leaves the file alone";

    EXPECT_TRUE(sip().callOutWithNumber("1002"));
    ASSERT_TRUE(peer->waitFor("incoming"));
    // Waits for state 3 before the peer answers, so the early state is seen while the call rings.
    ASSERT_TRUE(waitUntil([&] { return recorder.saw(3); }));
    peer->writeLine("answer");
    ASSERT_TRUE(waitUntil([&] { return recorder.states().size() >= 5; }));
    EXPECT_EQ(recorder.states(), (std::vector<int>{1, 3, 4, 5, 5})) << "calling, early, connecting, confirmed twice";

    // The gap between -40 and -60 means a level in between counts as neither audible nor silent
    // and breaks a run of either.
    const auto audible = [](double l) { return l > -40; };
    const auto silent = [](double l) { return l < -60; };
    EXPECT_TRUE(levelsInARow(*peer, 3, audible)) << "the peer hears our tone";

    ASSERT_TRUE(sip().startRecording(wav.string()));

    sip().mutethecall();
    EXPECT_TRUE(levelsInARow(*peer, 3, silent)) << "muted, the peer hears nothing";
    sip().unmutethecall();
    EXPECT_TRUE(levelsInARow(*peer, 3, audible)) << "unmuted, the peer hears us again";

    sip().stopRecording();
    ASSERT_TRUE(std::filesystem::exists(wav));
    // One second of 8 kHz 16-bit mono audio is 16000 bytes of samples.
    EXPECT_GT(std::filesystem::file_size(wav), 16000u) << "more than a second of audio";

    sip().hangupCall();
    EXPECT_TRUE(waitUntil([&] { return recorder.saw(6); }));
    EXPECT_TRUE(peer->waitFor("ended"));
}

TEST_F(SipEngineTest, IncomingCallRingsBeforeItIsAnswered) {
    std::mutex mutex;
    std::optional<std::pair<int, std::string>> presented;
    // The presenter must run on the main thread. The mutex guards presented, which the test thread
    // reads.
    sip().setIncomingCallPresenter([&](int id, const std::string& number) {
        EXPECT_TRUE(dispatch::is_main_thread());
        std::lock_guard lock(mutex);
        presented = {id, number};
    });
    ASSERT_TRUE(registerAndWait());
    auto peer = startPeer(*stack, "1002", "secret2");
    StateRecorder recorder;
    testsupport::LogCapture log;

    peer->writeLine("call 1001");
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return presented.has_value();
    }));
    EXPECT_EQ(presented->second, "1002");
    EXPECT_TRUE(log.contains("电话1002"));
    EXPECT_TRUE(peer->waitFor("ringing")) << "our 180 reached the caller";
    EXPECT_EQ(peer->count("connected"), 0) << "nothing answered yet";
    // The recorder was made before the call, so this list holds every state posted for it: only 3
    // while the call rings unanswered.
    EXPECT_EQ(recorder.states(), std::vector<int>{3}) << "early once the 180 is out";
    EXPECT_FALSE(sip().lost());

    sip().acceptWithCallId(presented->first);
    EXPECT_TRUE(peer->waitFor("connected"));
    EXPECT_TRUE(waitUntil([&] { return recorder.saw(5); }));

    peer->writeLine("hangup");
    EXPECT_TRUE(waitUntil([&] { return recorder.saw(6); }));
    // LostIcon holds the missed-call count as text; an answered call leaves it empty.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("LostIcon"), "") << "an answered call is not missed";
}

TEST_F(SipEngineTest, MissedCallsWhileInactiveCountOnTheBadge) {
    std::atomic<int> notifications{0};
    std::atomic<int> badge{-1};
    // The presenter takes three callbacks: a notification whose body must be empty, one left
    // unset, and the badge count.
    platform::application::setPresenter({[&](const std::string& body) {
                                             EXPECT_EQ(body, "");
                                             ++notifications;
                                         },
                                         {},
                                         [&](int n) { badge = n; }});
    std::atomic<bool> screenShown{false};
    sip().setIncomingCallPresenter([&](int, const std::string&) { screenShown = true; });
    // In the background an incoming call shows no screen. Each call the caller abandons bumps the
    // badge and LostIcon by one.
    platform::application::setState(platform::application::State::Background);
    ASSERT_TRUE(registerAndWait());
    auto peer = startPeer(*stack, "1002", "secret2");

    for (int missed = 1; missed <= 2; ++missed) {
        peer->writeLine("call 1001");
        // lost() is true while an unanswered call rings and turns false once it ends.
        ASSERT_TRUE(waitUntil([] { return sip().lost(); }));
        EXPECT_EQ(notifications, missed);
        peer->writeLine("hangup");
        ASSERT_TRUE(waitUntil([&] { return badge == missed; }));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("LostIcon"), std::to_string(missed));
        EXPECT_FALSE(sip().lost());
        // Waits for the missed-th "released" line, so the next round's call starts only after this
        // one is fully gone.
        ASSERT_TRUE(peer->waitFor("released", missed));
    }
    EXPECT_FALSE(screenShown) << "no incoming-call screen while the app is not active";
}

TEST_F(SipEngineTest, DestroyWhileACallRingsEndsIt) {
    std::atomic<bool> presented{false};
    sip().setIncomingCallPresenter([&](int, const std::string&) { presented = true; });
    ASSERT_TRUE(registerAndWait());
    auto peer = startPeer(*stack, "1002", "secret2");
    StateRecorder recorder;
    peer->writeLine("call 1001");
    ASSERT_TRUE(waitUntil([&] { return presented.load(); }));

    // destory while the call rings posts 6 before it returns; the check below does not wait for
    // it.
    sip().destory();
    EXPECT_TRUE(recorder.saw(6));
    EXPECT_FALSE(sip().registe());
    EXPECT_TRUE(peer->waitFor("ended"));
    sip().mutethecall();  // a late tap after the engine is gone does nothing
    sip().hangupCall();
}

TEST_F(SipEngineTest, EmptyOrAbsurdNumbersFailWithoutHarm) {
    // No engine runs before the first registration, so nothing can be placed.
    EXPECT_FALSE(sip().callOutWithNumber("1002")) << "no engine runs: nothing is placed";
    ASSERT_TRUE(registerAndWait());
    StateRecorder recorder;
    // The numbers are empty, full of characters that mean something in a SIP address, and 300
    // digits long.
    for (const std::string& number : {std::string(), std::string("☃ <>\"@;:\\"), std::string(300, '9')}) {
        recorder.clear();
        const bool placed = sip().callOutWithNumber(number);
        // Either the engine refuses the target at once, or the switch turns the call away.
        EXPECT_TRUE(!placed || waitUntil([&] { return recorder.saw(6); }, 10s)) << number;
    }
    // No number with a carrier has been dialled yet, so the label is empty. Dialling 13800138000
    // sets 中国移动, and 0108888 leaves it as it was.
    EXPECT_EQ(sip().callOperator(), "");
    sip().callOutWithNumber("13800138000");
    EXPECT_EQ(sip().callOperator(), "中国移动");
    sip().hangupCall();
    sip().callOutWithNumber("0108888");
    EXPECT_EQ(sip().callOperator(), "中国移动") << "a number without carrier keeps the last label";
    sip().hangupCall();
}

TEST_F(SipEngineTest, SwitchKilledMidCallStillEndsTheCall) {
    // A switch of its own, so that stopping it leaves the suite's switch to the other tests.
    LocalStack own;
    ASSERT_TRUE(own.startSwitch({{"1001", "secret1"}, {"1003", "secret3"}}));
    useSwitch(own.switchPort(), "1001", "secret1");
    auto peer = startPeer(own, "1003", "secret3");
    ASSERT_TRUE(registerAndWait());
    StateRecorder recorder;
    sip().callOutWithNumber("1003");
    ASSERT_TRUE(waitUntil([&] { return recorder.saw(5); }));

    own.stopSwitch();
    sip().hangupCall();
    // With the switch gone, the hang-up can only end after the engine gives up waiting, hence the
    // 40 s allowance.
    EXPECT_TRUE(waitUntil([&] { return recorder.saw(6); }, 40s)) << "the screen gets its 6 and can close";
}

TEST_F(SipEngineTest, SwitchDownAtRegistrationKeepsRetrying) {
    // Nothing listens on this port yet, so the registration fails. A switch started later on the
    // same port must then get it within 25 s without another registerOnServer.
    const int port = LocalStack::freeSwitchPort();
    useSwitch(port, "1001", "secret1");
    sip().registerOnServer();
    EXPECT_TRUE(sip().registe());
    testsupport::spin(1500ms);
    EXPECT_FALSE(sip().registered());

    LocalStack late;
    ASSERT_TRUE(late.startSwitch({{"1001", "secret1"}}, port));
    EXPECT_TRUE(waitUntil([] { return sip().registered(); }, 25s)) << "the engine retries on its own";
}

// A switch address that takes TCP connections and never answers on them (a host that hangs): it listens on the
// switch's loopback address and accepts nothing.
class SilentSwitch {
public:
    // Listens with a backlog of 16 and never accepts. The kernel completes the connections on its
    // own, so the engine connects and then never hears a reply.
    SilentSwitch() : port_(LocalStack::freeSwitchPort()) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port_));
        ::inet_pton(AF_INET, LocalStack::kSwitchAddress, &sa.sin_addr);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const bool listening = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd_, 16) == 0;
        EXPECT_TRUE(listening) << "port " << port_;
    }
    ~SilentSwitch() { ::close(fd_); }
    SilentSwitch(const SilentSwitch&) = delete;
    SilentSwitch& operator=(const SilentSwitch&) = delete;
    int port() const { return port_; }

private:
    int port_;
    int fd_ = -1;
};

// Stops (SIGSTOP) or resumes every process of the switch started with `rundir` on its command line: a switch
// that hangs keeps its connections and answers nothing.
void signalSwitch(const std::string& rundir, int signal) {
    // Reads each /proc entry's cmdline, where arguments are separated by NUL bytes. Entries that
    // are not processes give an empty string and never match. The folder name of a match is the
    // pid passed to kill.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (command.rfind("kamailio", 0) == 0 && command.find(rundir) != std::string::npos)
            ::kill(std::stoi(entry.path().filename().string()), signal);
    }
}

// Closing the window stops the engine: saying goodbye to the switch must not hold up the quit, whether the switch
// answers, has gone away since the registration, hangs since the registration, was never there, or takes the
// connection and never answers.
TEST_F(SipEngineTest, StoppingTheEngineTakesAboutASecondAtMost) {
    // In Up no branch below runs, so the suite's switch set in SetUp is used. Every other state
    // builds its own stack or listener for the round.
    enum class Switch { Up, GoneAfterRegistering, HangsAfterRegistering, NeverThere, NeverAnswers };
    for (const Switch state : {Switch::Up, Switch::GoneAfterRegistering, Switch::HangsAfterRegistering,
                               Switch::NeverThere, Switch::NeverAnswers}) {
        SCOPED_TRACE(static_cast<int>(state));
        LocalStack own;
        std::optional<SilentSwitch> silent;
        if (state == Switch::GoneAfterRegistering || state == Switch::HangsAfterRegistering) {
            ASSERT_TRUE(own.startSwitch({{"1001", "secret1"}}));
            useSwitch(own.switchPort(), "1001", "secret1");
        } else if (state == Switch::NeverThere) {
            useSwitch(LocalStack::freeSwitchPort(), "1001", "secret1");
        } else if (state == Switch::NeverAnswers) {
            silent.emplace();
            useSwitch(silent->port(), "1001", "secret1");
        }
        if (state == Switch::NeverThere || state == Switch::NeverAnswers) {
            sip().registerOnServer();
            testsupport::spin(500ms);
        } else {
            ASSERT_TRUE(registerAndWait());
        }
        if (state == Switch::GoneAfterRegistering) own.stopSwitch();
        // The folder name follows LocalSwitch's kamailio-<port> run folder, which appears on the
        // switch's command line.
        const std::string rundir = "kamailio-" + std::to_string(own.switchPort());
        if (state == Switch::HangsAfterRegistering) signalSwitch(rundir, SIGSTOP);

        const auto start = std::chrono::steady_clock::now();
        sip().destory();
        const auto took = std::chrono::steady_clock::now() - start;
        // The time is also printed for every state, so the cost of each kind of switch can be seen
        // when the test passes.
        EXPECT_LT(took, 1800ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        std::printf("stopping the engine, switch %d: %lld ms\n", static_cast<int>(state),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        // Resumes the stopped switch so it can be shut down when own goes out of scope.
        if (state == Switch::HangsAfterRegistering) signalSwitch(rundir, SIGCONT);
        EXPECT_FALSE(sip().registered());
        // Points the manager back at the suite's switch for the next round and the next test.
        useSwitch(stack->switchPort(), "1001", "secret1");
    }
}

TEST_F(SipEngineTest, TransportFailureTakesTheFatalExit) {
    const int port = LocalStack::freeSwitchPort();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ::listen(fd, 1);

    std::vector<std::string> titles;
    // The handler records the title instead of ending the process. titles is checked right after
    // registerOnServer, so the failure has to be reported within that call, and only once.
    sip::setFatalHandler([&](const std::string& title, int) { titles.push_back(title); });
    useSwitch(port, "1001", "secret1");
    sip().registerOnServer();
    ::close(fd);
    EXPECT_EQ(titles, std::vector<std::string>{"Error creating transport"});
    EXPECT_FALSE(sip().registe());
}

}  // namespace
