// Real calls through kamailio on loopback between the app's SIP engine and the SIP test peer, followed by the
// call screens.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <regex>

#include "AiffFacts.h"
#include "calls/callscreens/CallInViewController.h"
#include "calls/callscreens/CallOutViewController.h"
#include "calls/callscreens/IncomingCallScreen.h"
#include "calls/callscreens/OutgoingCall.h"
#include "calls/recording/RecordingEntry.h"
#include "common/CString.h"
#include "platform/Application.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/BaseMainViewController.h"
#include "sip/PJSipManager.h"
#include "store/Database.h"
#include "support/ChildProcess.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A China Mobile number, so the carrier label has a value.
constexpr const char* kPeerUser = "13800138000";
// The app's own extension, registered on the switch beside the peer and also used as the callee
// when the app calls itself.
constexpr const char* kAppUser = "1001";

// The seconds of a recording entry's duration ("%i分%i秒").
long entrySeconds(const std::string& duration) {
    std::smatch m;
    // Returns -1 for text that is not minutes and seconds, so a frame-count comparison then fails
    // instead of passing; "2分5秒" gives 2*60+5 = 125.
    if (!std::regex_match(duration, m, std::regex("(\\d+)分(\\d+)秒"))) return -1;
    return std::stol(m[1]) * 60 + std::stol(m[2]);
}

class CallsOnLoopback : public ::testing::Test {
protected:
    // Runs once before the suite so that Settings reads the loopback bind address from the
    // environment before any test registers the engine.
    static void SetUpTestSuite() {
        ::setenv("KELANG_SIP_BIND_ADDRESS", "127.0.0.1", 1);
        platform::Settings::reload();
    }

    void SetUp() override {
        // The switch knows both accounts with their passwords; the peer then registers, rings when
        // called until told on its input to answer, and plays a tone the recording must later
        // contain.
        ASSERT_TRUE(stack.startSwitch({{kPeerUser, "peer-secret"}, {kAppUser, "app-secret"}}));
        peer = stack.startPeer(kPeerUser, "peer-secret", {"--answer", "ring", "--tone", "440"});
        // The peer's output must show registration before any call can be routed to it.
        ASSERT_GT(peer->count("registered"), 0);

        window.makeKeyAndVisible();
        // The window must be exposed before the root controller presents call screens on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        root = new screens::BaseMainViewController;
        window.setRootViewController(root);
        platform::application::setState(platform::application::State::Active);
        platform::UserDefaults::standard().setString("account", kAppUser);
        // The account chooses the database; removing its file lets each test count only its own
        // call records.
        fs::remove(store::databasePath());

        auto& sip = PJSipManager::shareManager();
        const std::string port = std::to_string(stack.switchPort());
        sip.setCode(text::cStringFromNSString(kAppUser));
        sip.setPassWord(text::cStringFromNSString("app-secret"));
        sip.setSipSever(text::cStringFromNSString(testsupport::LocalStack::kSwitchAddress));
        sip.setPort_(text::cStringFromNSString(port));
        // The port goes in twice, once as text and once as a number, through two setters.
        sip.setPort(stack.switchPort());
        sip.registerOnServer();
        // Nothing is dialled until the engine reports registration, allowing up to 10 s.
        ASSERT_TRUE(testsupport::waitUntil([&] { return sip.registered(); }, 10s)) << "the app registers";
        sip::setCallEngine(PJSipManager::shareManager());
        // From here the call screens use this engine, and its incoming calls come up on the
        // incoming call screen.
        calls::installIncomingCallScreen();
    }

    void TearDown() override {
        // Undoes SetUp in reverse: the engine is shut down, then its incoming presenter and the
        // global engine are cleared.
        PJSipManager::shareManager().destory();
        PJSipManager::shareManager().setIncomingCallPresenter({});
        sip::setCallEngine(nullptr);
    }

    static std::vector<store::Row> records() {
        std::vector<store::Row> rows;
        // Every call record in insertion order, read through the store's database access.
        store::inDatabase([&](store::Database& db) { rows = db.executeQuery("select * from t_records order by id"); });
        return rows;
    }

    testsupport::LocalStack stack;
    std::unique_ptr<testsupport::ChildProcess> peer;
    ui::Window window{ui::Size{375, 667}};
    ui::ViewController* root = nullptr;
};

}  // namespace

TEST_F(CallsOnLoopback, OutgoingCallIsTimedRecordedAndEndsWhenThePeerHangsUp) {
    testsupport::LogCapture log;
    calls::startOutgoingCall(root, "测试", kPeerUser);
    auto* screen = qobject_cast<calls::CallOutViewController*>(root->presentedViewController());
    ASSERT_NE(screen, nullptr);
    // The QPointer turns null once the screen is deleted, which is how the tests detect that a
    // screen closed.
    QPointer<ui::ViewController> alive = screen;

    ASSERT_TRUE(peer->waitFor("incoming"));
    // While the peer rings, the timer label shows the waiting text and the carrier label already
    // has a value for this number.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->callTime()->text() == "等待接通..."; }));
    EXPECT_EQ(screen->callOperator()->text(), "中国移动");
    // Recording starts while the peer rings, before the call has any audio.
    screen->recording()->sendTouchUpInside();
    ASSERT_TRUE(screen->audioRecorder()->isRecording());
    // The recording's base name: the entry file lives under documents and the audio under caches
    // with this same name.
    const std::string name = screen->suffixPath();

    peer->writeLine("answer");
    const std::regex timer(R"(\d\d:\d\d)");
    // The first mm:ss text means the call connected and the talk timer started.
    ASSERT_TRUE(testsupport::waitUntil([&] { return std::regex_match(screen->callTime()->text(), timer); }));
    // The call runs for a few seconds of the talk timer.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->callTime()->text() == "00:03"; }, 5s));

    peer->writeLine("hangup");
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->callTime()->text() == "通话结束..."; }));
    // Timing starts when the end text appears and stops when the screen is gone.
    const auto ended = std::chrono::steady_clock::now();
    const std::string talked = screen->durationTime();
    EXPECT_TRUE(std::regex_match(talked, timer)) << talked;
    ASSERT_TRUE(testsupport::waitUntil([&] { return alive.isNull(); }, 5s));
    const auto shownAfterEnd = std::chrono::steady_clock::now() - ended;
    // The ended screen must stay about a second: at least 0.9 s and under 3 s, leaving slack for
    // timers.
    EXPECT_GE(shownAfterEnd, 900ms);
    EXPECT_LT(shownAfterEnd, 3000ms);

    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("name"), std::optional<std::string>("测试"));
    EXPECT_EQ(rows[0].at("number"), std::optional<std::string>(kPeerUser));
    // callState 1 marks a call that connected; the self-call test expects any other value when
    // none did.
    EXPECT_EQ(rows[0].at("callState"), std::optional<std::string>("1"));
    // The stored duration is the very text the screen showed when the call ended.
    EXPECT_EQ(rows[0].at("duration"), std::optional<std::string>(talked));
    EXPECT_EQ(rows[0].at("operator"), std::optional<std::string>("中国移动"));

    const auto entry = calls::readRecordingEntry(platform::folders::documents() / name);
    ASSERT_TRUE(entry);
    // The entry holds three strings: number, direction and duration.
    ASSERT_EQ(entry->size(), 3u);
    EXPECT_EQ((*entry)[0], kPeerUser);
    EXPECT_EQ((*entry)[1], "呼出");
    // Recording began while the peer rang, then about three seconds were talked; the range 2 to 5
    // leaves room for timing.
    EXPECT_TRUE(std::regex_match((*entry)[2], std::regex("0分[2-5]秒"))) << (*entry)[2];

    // The audio file is read only after the ending is logged, since it may still be written until
    // then.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.contains("录音结束"); }));
    EXPECT_TRUE(log.contains("录音结束1"));
    const AiffFacts aiff = readAiff(platform::folders::caches() / name);
    EXPECT_EQ(aiff.info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_32);
    EXPECT_EQ(aiff.info.channels, 2);
    EXPECT_EQ(aiff.info.samplerate, 44100);
    EXPECT_GT(aiff.info.frames, 44100) << "more than a second of the call";
    // Whole seconds of audio equal the entry's seconds; for example, 176400 frames / 44100 = 4
    // matches 0分4秒, and integer division drops any fraction.
    EXPECT_EQ(aiff.info.frames / 44100, entrySeconds((*entry)[2])) << "the entry tells the file's length";
    // An RMS above 0.005 shows the peer's tone reached the recorder and the file is more than
    // silence.
    EXPECT_GT(aiff.rms, 0.005) << "the peer's tone is in the recording";
}

// Recording pressed while the peer rings, and the call hung up before the answer: the file is silence as long as
// the recording ran, and nothing is reported wrong.
TEST_F(CallsOnLoopback, RecordingOfACallHungUpBeforeTheAnswerIsSilenceOfItsLength) {
    testsupport::LogCapture log;
    calls::startOutgoingCall(root, "测试", kPeerUser);
    auto* screen = qobject_cast<calls::CallOutViewController*>(root->presentedViewController());
    ASSERT_NE(screen, nullptr);
    QPointer<ui::ViewController> alive = screen;
    ASSERT_TRUE(peer->waitFor("incoming"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->callTime()->text() == "等待接通..."; }));
    screen->recording()->sendTouchUpInside();
    ASSERT_TRUE(screen->audioRecorder()->isRecording());
    const std::string name = screen->suffixPath();
    // 2.5 s of recording while the peer rings; the entry should then read 2 or 3 seconds.
    testsupport::spin(2500ms);
    // The app hangs up before the peer ever answers.
    screen->hangUpButton()->sendTouchUpInside();
    ASSERT_TRUE(testsupport::waitUntil([&] { return alive.isNull(); }, 5s));

    const auto entry = calls::readRecordingEntry(platform::folders::documents() / name);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->size(), 3u);
    EXPECT_TRUE(std::regex_match((*entry)[2], std::regex("0分[23]秒"))) << (*entry)[2];
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.contains("录音结束"); }));
    EXPECT_TRUE(log.contains("录音结束1"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("录音错误"), std::string::npos) << line;
        // No line may name a .wav of this recording, because no such file exists for a call that
        // was never answered.
        EXPECT_EQ(line.find(name + ".wav"), std::string::npos) << "no word of a file that is not there: " << line;
    }
    const AiffFacts aiff = readAiff(platform::folders::caches() / name);
    EXPECT_EQ(aiff.info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_32);
    EXPECT_EQ(aiff.info.channels, 2);
    EXPECT_EQ(aiff.info.samplerate, 44100);
    EXPECT_EQ(aiff.info.frames / 44100, entrySeconds((*entry)[2])) << "the entry tells the file's length";
    // A peak of exactly zero: the file's length comes from the time recorded, and no call samples
    // are in it.
    EXPECT_EQ(aiff.peak, 0.0) << "no audio flowed";
}

TEST_F(CallsOnLoopback, IncomingCallIsAnsweredOnItsScreenAndRecordedAsUnknown) {
    // Sent on its input, this makes the peer call the app's extension; the incoming screen is then
    // presented from the root within 10 s.
    peer->writeLine(std::string("call ") + kAppUser);
    ASSERT_TRUE(testsupport::waitUntil([&] { return root->presentedViewController() != nullptr; }, 10s));
    auto* screen = qobject_cast<calls::CallInViewController*>(root->presentedViewController());
    ASSERT_NE(screen, nullptr);
    QPointer<ui::ViewController> alive = screen;
    EXPECT_EQ(screen->phoneNum(), kPeerUser);

    screen->answerButton()->sendTouchUpInside();
    ASSERT_TRUE(peer->waitFor("connected"));
    // Two seconds on the talk timer prove the call is up on the app side too.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->callTime()->text() == "00:02"; }));

    screen->hangUpButton()->sendTouchUpInside();
    // The peer's report of the end comes before the wait for the screen to close.
    ASSERT_TRUE(peer->waitFor("ended"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return alive.isNull(); }, 5s));

    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("name"), std::optional<std::string>("未知"));
    EXPECT_EQ(rows[0].at("number"), std::optional<std::string>(kPeerUser));
    EXPECT_EQ(rows[0].at("callState"), std::optional<std::string>("1"));
    EXPECT_NE(rows[0].at("duration"), std::nullopt);
    // An incoming call is stored under the unknown name, with no carrier and with stype call.
    EXPECT_EQ(rows[0].at("operator"), std::nullopt);
    EXPECT_EQ(rows[0].at("stype"), std::optional<std::string>("call"));
}

// Calling one's own extension: the switch offers the call back to the same engine, whose incoming screen comes over
// the outgoing one. Answering either connects the engine to itself (both screens count the talk time until one hangs
// up) or, when the engine cannot take the call while its own is still being placed, refuses it; either way both
// screens close with their records.
TEST_F(CallsOnLoopback, AnsweringACallToOnesOwnExtensionClosesBothScreensWithTheirRecords) {
    testsupport::LogCapture log;
    // The app dials its own extension, with the name text given as the callee's name.
    calls::startOutgoingCall(root, "我", kAppUser);
    auto* out = qobject_cast<calls::CallOutViewController*>(root->presentedViewController());
    ASSERT_NE(out, nullptr);
    QPointer<ui::ViewController> outAlive = out;
    calls::CallInViewController* in = nullptr;
    // The incoming screen comes over the outgoing one, so it is looked up on the outgoing screen,
    // not on the root.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return (in = qobject_cast<calls::CallInViewController*>(out->presentedViewController())) != nullptr; },
        10s));
    QPointer<ui::ViewController> inAlive = in;
    EXPECT_EQ(in->phoneNum(), kAppUser);
    ASSERT_TRUE(testsupport::waitUntil([&] { return out->callTime()->text() == "等待接通..."; }));

    in->answerButton()->sendTouchUpInside();
    const auto closed = [&] { return outAlive.isNull() && inAlive.isNull(); };
    // inAlive is tested before in is dereferenced, because in dangles once its screen is deleted.
    const auto talking = [&] { return inAlive && in->callTime()->text() == "00:02"; };
    // Either outcome ends the wait: both screens gone, or the incoming timer at 00:02.
    ASSERT_TRUE(testsupport::waitUntil([&] { return closed() || talking(); }, 10s))
        << "outgoing: " << (outAlive ? out->callTime()->text() : "closed")
        << ", incoming: " << (inAlive ? in->callTime()->text() : "closed");
    // If the screens did not close, the call connected.
    const bool answered = !closed();
    if (answered) {
        // When connected, the outgoing screen also shows an mm:ss timer, and hanging up the
        // incoming side must close both.
        EXPECT_TRUE(outAlive && out->callTime()->text().find(':') != std::string::npos) << "both ends talk";
        in->hangUpButton()->sendTouchUpInside();
    } else {
        // A refusal counts only when the log says so.
        EXPECT_TRUE(log.contains("the call is refused"));
    }
    // On failure, each screen's timer text, or closed, is printed to tell which side got stuck.
    ASSERT_TRUE(testsupport::waitUntil(closed, 10s)) << "outgoing: " << (outAlive ? out->callTime()->text() : "closed")
                                                     << ", incoming: " << (inAlive ? in->callTime()->text() : "closed");

    const auto rows = records();
    // One record per screen, whichever way the call ended.
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::optional<std::string>> names{rows[0].at("name"), rows[1].at("name")};
    // Sorted because which record is inserted first depends on which screen closes first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::optional<std::string>>{std::string("我"), std::string("未知")}));
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("number"), std::optional<std::string>(kAppUser));
        // With no connection, neither record may carry callState 1.
        if (!answered) EXPECT_NE(row.at("callState"), std::optional<std::string>("1")) << "never connected";
    }
}
