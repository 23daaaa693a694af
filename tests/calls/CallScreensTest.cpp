// The incoming- and outgoing-call screens driven through sip::kCallStateChange as the SIP engine posts it (from its
// own thread), with a fake engine behind them and the real per-account database.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <thread>

#include "AiffFacts.h"
#include "calls/callscreens/CallInViewController.h"
#include "calls/callscreens/CallOutViewController.h"
#include "calls/callscreens/CallTexts.h"
#include "calls/callscreens/IncomingCallScreen.h"
#include "calls/callscreens/OutgoingCall.h"
#include "calls/recording/RecordingEntry.h"
#include "platform/AudioSession.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/BaseMainViewController.h"
#include "sip/CallState.h"
#include "store/Database.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Record = std::map<std::string, std::optional<std::string>>;

// Before each test, a 375×667 window is shown with a BaseMainViewController as root and animations
// are turned off. A FakeCallEngine is installed as the SIP engine, the account is set, the
// per-account database is deleted and every .aiff file in documents and caches is removed. Tests
// that loop call SetUp again at the top of each pass to get this clean state back.
class CallScreens : public ::testing::Test {
protected:
    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        root = new screens::BaseMainViewController;
        window.setRootViewController(root);
        ui::setAnimationsEnabled(false);
        engine = std::make_shared<FakeCallEngine>();
        // The fake engine counts hang-ups, mutes and recording stops for the checks below;
        // TearDown uninstalls it by setting nullptr.
        sip::setCallEngine(engine);
        platform::UserDefaults::standard().setString("account", "13512345678");
        fs::remove(store::databasePath());
        // Clearing both folders lets the recording tests count .aiff files from zero.
        for (const auto& folder : {platform::folders::documents(), platform::folders::caches()})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == ".aiff") fs::remove(entry.path());
    }
    void TearDown() override {
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
    }

    // As the engine does: posted on its own thread. The screen takes it up on the main thread.
    static void post(const std::string& state) {
        // Joining the thread means that post returns only after the notification has left the
        // engine-side thread. The screen's own handling still runs later on the main thread.
        std::thread([state] {
            platform::NotificationCenter::defaultCenter().post(sip::kCallStateChange, state);
        }).join();
    }
    // Settling the manual clock after the post lets the screen's main-thread handling run before
    // the caller checks the screen.
    void postAndSettle(const std::string& state) {
        post(state);
        clock.settle();
    }

    calls::CallOutViewController* presentOutgoing(const std::string& name = "张三",
                                                  const std::string& number = "13800138000") {
        auto* screen = new calls::CallOutViewController;
        screen->setName(name);
        screen->setPhoneNum(number);
        root->presentViewController(screen, false);
        return screen;
    }
    calls::CallInViewController* presentIncoming(int callId = 42, const std::string& number = "13912345678") {
        // Only the call id and the number passed afterwards are checked; the two strings given to
        // the constructor play no part in these tests.
        auto* screen = new calls::CallInViewController("ignored", "ignored", callId);
        screen->setPhoneNum(number);
        root->presentViewController(screen, false);
        return screen;
    }

    // Each row maps a column name to its value, and std::nullopt stands where the column holds no
    // value, as in the "code" column of every expected record.
    static std::vector<Record> records() {
        std::vector<Record> rows;
        store::inDatabase([&](store::Database& db) { rows = db.executeQuery("select * from t_records order by id"); });
        return rows;
    }
    static std::vector<fs::path> files(const fs::path& folder) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".aiff") out.push_back(e.path());
        return out;
    }
    // QPointer becomes null once the screen object is deleted, so this waits up to 3 s for the
    // screen to be destroyed rather than just hidden.
    static bool gone(const QPointer<ui::ViewController>& screen) {
        return testsupport::waitUntil([&] { return screen.isNull(); }, 3s);
    }

    testsupport::ManualClock clock;
    ui::Window window{ui::Size{375, 667}};
    ui::ViewController* root = nullptr;
    std::shared_ptr<FakeCallEngine> engine;
};

// Wraps a literal so it compares directly with the optional values in a Record.
std::optional<std::string> text(const char* s) {
    return std::string(s);
}

}  // namespace

TEST_F(CallScreens, OutgoingCallWaitsConnectsCountsAndEndsWithItsRecord) {
    auto* screen = presentOutgoing();
    QPointer<ui::ViewController> alive = screen;
    EXPECT_EQ(screen->callTime()->text(), "");
    EXPECT_EQ(screen->callOperator()->text(), "") << "empty until the early state";

    // State "3" is the first to fill in the operator and the identifier. The status becomes the
    // waiting text, and the record state stays "0" while the call is unanswered.
    postAndSettle("3");
    EXPECT_EQ(screen->callTime()->text(), "等待接通...");
    EXPECT_EQ(screen->callOperator()->text(), "中国移动");
    EXPECT_TRUE(screen->identifier());
    EXPECT_EQ(screen->state(), "0");

    // Confirmed starts the timer with an immediate tick, so the display reads 00:01 at once rather
    // than after one second.
    postAndSettle("5");
    EXPECT_EQ(screen->callTime()->text(), "00:01") << "the first tick comes at once";
    EXPECT_EQ(screen->state(), "1");
    // The second tick needs a full 1000 ms: the display still reads 00:01 at 999 ms and moves to
    // 00:02 only at the 1000th.
    clock.advance(999ms);
    EXPECT_EQ(screen->callTime()->text(), "00:01");
    clock.advance(1ms);
    ASSERT_EQ(screen->callTime()->text(), "00:02") << "a tick each second";
    const auto firstConfirmed = screen->currentDate();

    // Moving the clock by 5 ms makes the repeated confirmed state give a strictly later
    // currentDate. The check on time shows that the repeat does not reset the count.
    clock.advance(5ms);
    postAndSettle("5");  // the media callback reports the confirmed state again
    EXPECT_GT(screen->currentDate(), firstConfirmed);
    EXPECT_GE(screen->time(), 2) << "the timer is not restarted";

    // The end is posted twice, the first time without settling, as the engine's two callbacks do;
    // the screen must still write a single record.
    post("6");
    postAndSettle("6");  // both engine callbacks report the end
    const std::string talked = screen->durationTime();
    // The expected start time is formatted from the screen's own currentDate, which the repeated
    // confirmed state has already moved.
    const std::string startTime = calls::localTimeText(*screen->currentDate(), "%H:%M");
    EXPECT_EQ(talked, "00:02");
    EXPECT_EQ(screen->callTime()->text(), "通话结束...");
    EXPECT_FALSE(screen->timer()->isActive());
    EXPECT_GE(engine->hangups, 1);

    // After the end, the screen stays presented for 999 ms and is dismissed and deleted once the
    // clock reaches the full second.
    clock.advance(999ms);
    EXPECT_FALSE(alive.isNull()) << "stays for a second";
    EXPECT_EQ(root->presentedViewController(), screen);
    clock.advance(1ms);
    EXPECT_TRUE(gone(alive));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u) << "one record, however often the end is reported";
    // A connected outgoing call stores callState "1", the talk time as duration and the operator
    // shown on the screen. The "code" column is left empty.
    const Record expected{
        {"id", text("1")},        {"name", text("张三")}, {"number", text("13800138000")}, {"startTime", startTime},
        {"callState", text("1")}, {"duration", talked},   {"operator", text("中国移动")},  {"stype", text("call")},
        {"code", std::nullopt}};
    EXPECT_EQ(rows[0], expected);
}

TEST_F(CallScreens, OutgoingCallEndingBeforeItConnects) {
    // Each case ends the call before it is confirmed. When the call rang, the duration column
    // holds the last status text, not a time. A case where the call was refused before ringing
    // writes no record.
    const struct {
        std::vector<std::string> states;
        bool recorded;
        const char* duration;
    } cases[] = {
        {{"1", "6"}, false, nullptr},              // refused before ringing: no record
        {{"3", "6"}, true, "等待接通..."},         // rang, not answered
        {{"4", "abc", "6"}, true, "信号太弱..."},  // a state that is not a number
    };
    for (const auto& c : cases) {
        // The database is deleted for each case so that the row count covers this case's record
        // alone.
        fs::remove(store::databasePath());
        auto* screen = presentOutgoing("未知", "02088886666");
        QPointer<ui::ViewController> alive = screen;
        for (const auto& s : c.states) postAndSettle(s);
        const auto rows = records();
        ASSERT_EQ(rows.size(), c.recorded ? 1u : 0u) << c.states[0];
        if (c.recorded) {
            EXPECT_EQ(rows[0].at("callState"), text("0"));
            EXPECT_EQ(rows[0].at("duration"), text(c.duration));
            EXPECT_EQ(rows[0].at("operator"), text("中国移动"));
            EXPECT_NE(rows[0].at("startTime"), std::nullopt);
        }
        // One second after the end, each screen is dismissed, whether or not a record was written.
        clock.advanceSecond(1);
        EXPECT_TRUE(gone(alive)) << "dismissed either way";
    }
}

// Every state outside 3 to 6, and the text "abc", shows the weak-signal text and keeps the record
// state at "0". No early state arrives, so the identifier stays unset.
TEST_F(CallScreens, StateOutsideThreeToSixReadsAsWeakSignal) {
    auto* screen = presentOutgoing();
    for (const char* s : {"1", "2", "0", "abc", "7"}) {
        postAndSettle(s);
        EXPECT_EQ(screen->callTime()->text(), "信号太弱...") << s;
        EXPECT_EQ(screen->state(), "0") << s;
    }
    EXPECT_FALSE(screen->identifier());
}

TEST_F(CallScreens, IncomingCallAnsweredThenHungUpWritesAnUnknownRecord) {
    auto* screen = presentIncoming(42, "13912345678");
    QPointer<ui::ViewController> alive = screen;
    EXPECT_EQ(screen->partyLine()->text(), "13912345678");
    // The incoming screen starts with an empty status because the early state was handled before
    // the screen existed.
    EXPECT_EQ(screen->callTime()->text(), "") << "the early state came before the screen";

    QPointer<ui::Button> answer = screen->answerButton();
    // Tapping answer moves hang-up to the centre at once (x 187.5 for a 375 width). The answer
    // button itself is deleted later, which is why a QPointer is used to wait for it.
    answer->sendTouchUpInside();
    EXPECT_EQ(screen->hangUpButton()->frame().midX(), 375.0 / 2) << "the hang-up button moves to the centre";
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.isNull(); })) << "then the answer button goes";
    // Accepting is done off the main thread and finishes asynchronously, so the test waits for the
    // engine to see call 42.
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine->acceptedCallId == 42; }));
    EXPECT_FALSE(engine->acceptedOnMainThread);

    postAndSettle("5");
    EXPECT_EQ(screen->callTime()->text(), "00:01");
    screen->hangUpButton()->sendTouchUpInside();
    EXPECT_EQ(engine->hangups, 1);
    postAndSettle("6");
    // Unlike the outgoing screen, the incoming one is dismissed without the one-second delay; 700
    // ms of real time is enough for it to go.
    EXPECT_TRUE(testsupport::waitUntil([&] { return alive.isNull(); }, 700ms)) << "the end dismisses it at once";

    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    // The incoming record gets the name "未知" and no operator, while the number and talk time come
    // from the call.
    EXPECT_EQ(rows[0].at("name"), text("未知"));
    EXPECT_EQ(rows[0].at("number"), text("13912345678"));
    EXPECT_EQ(rows[0].at("callState"), text("1"));
    EXPECT_EQ(rows[0].at("duration"), text("00:01"));
    EXPECT_NE(rows[0].at("startTime"), std::nullopt);
    EXPECT_EQ(rows[0].at("operator"), std::nullopt);
    EXPECT_EQ(rows[0].at("stype"), text("call"));
}

// The caller hangs up before the call is answered, so only "6" is posted. The start time, state,
// duration and operator were never set and are stored with no value.
TEST_F(CallScreens, IncomingCallAbandonedByTheCallerStoresNullsForWhatItNeverSaw) {
    presentIncoming(7, "13912345678");
    postAndSettle("6");
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    const Record expected{{"id", text("1")},           {"name", text("未知")},      {"number", text("13912345678")},
                          {"startTime", std::nullopt}, {"callState", std::nullopt}, {"duration", std::nullopt},
                          {"operator", std::nullopt},  {"stype", text("call")},     {"code", std::nullopt}};
    EXPECT_EQ(rows[0], expected);
}

// Declining hangs up at once and dismisses the screen exactly one second later. No disconnected
// state is posted, so no record is written.
TEST_F(CallScreens, DecliningHangsUpAndDismissesAfterASecond) {
    QPointer<ui::ViewController> alive = presentIncoming();
    static_cast<calls::CallInViewController*>(alive.data())->hangUpButton()->sendTouchUpInside();
    EXPECT_EQ(engine->hangups, 1);
    clock.advance(999ms);
    EXPECT_FALSE(alive.isNull());
    clock.advance(1ms);
    EXPECT_TRUE(gone(alive));
    EXPECT_TRUE(records().empty()) << "the record comes with the disconnected state";
}

// The first pass uses the outgoing screen and the second the incoming one, with the same engine
// behind both.
TEST_F(CallScreens, MuteAndDialButtonsToggleOnTheirOwnAndSpeakerSwitchesTheRoute) {
    for (int incoming = 0; incoming < 2; ++incoming) {
        // The counters are reset because the same engine serves both passes.
        engine->mutes = 0;
        engine->unmutes = 0;
        calls::CallScreenViewController* screen =
            incoming ? static_cast<calls::CallScreenViewController*>(presentIncoming()) : presentOutgoing();
        // Selecting mute and selecting dial each call the engine's mute, giving 2. Turning mute
        // off calls unmute once, and dial stays selected on its own.
        screen->muteButton()->sendTouchUpInside();
        EXPECT_TRUE(screen->muteButton()->isSelected());
        screen->dialButton()->sendTouchUpInside();
        EXPECT_TRUE(screen->dialButton()->isSelected());
        EXPECT_EQ(engine->mutes, 2);
        screen->muteButton()->sendTouchUpInside();
        EXPECT_FALSE(screen->muteButton()->isSelected());
        EXPECT_TRUE(screen->dialButton()->isSelected());
        EXPECT_EQ(engine->unmutes, 1);

        auto& session = platform::AudioSession::sharedInstance();
        // The first speaker tap sets option value 8 and the Speaker route. The second tap sets
        // option value 2 and returns to the Default route.
        screen->speakerButton()->sendTouchUpInside();
        EXPECT_EQ(session.category(), platform::AudioSession::Category::PlayAndRecord);
        EXPECT_EQ(session.categoryOptions(), 8u);
        EXPECT_EQ(session.currentRoute(), platform::AudioSession::Route::Speaker);
        screen->speakerButton()->sendTouchUpInside();
        EXPECT_EQ(session.categoryOptions(), 2u);
        EXPECT_EQ(session.currentRoute(), platform::AudioSession::Route::Default);
        // Dismissing without animation leaves root free for the next pass to present on.
        screen->dismissViewController(false);
    }
}

TEST_F(CallScreens, ElementsFollowTheLayoutOfEachScreen) {
    auto* out = presentOutgoing();
    struct Case {
        ui::View* view;
        ui::Rect frame;
    };
    // The centred views follow (375 − width) / 2: 117.5 for the 140-wide head image and 87.5 for
    // the 200-wide labels. The panel ends at 338 + 329 = 667, the window's height.
    const Case outgoing[] = {
        {out->headImage(), {117.5, 90, 140, 140}},  {out->partyLine(), {87.5, 230, 200, 44}},
        {out->callTime(), {87.5, 264, 200, 44}},    {out->panel(), {0, 338, 375, 329}},
        {out->hangUpButton(), {119, 246, 137, 53}}, {out->muteButton(), {60, 20, 60, 60}},
        {out->recordButton(), {255, 20, 60, 60}},   {out->speakerButton(), {60, 120, 60, 60}},
        {out->dialButton(), {255, 120, 60, 60}},
    };
    for (const auto& c : outgoing) EXPECT_EQ(c.view->frame(), c.frame) << c.view->metaObject()->className();
    EXPECT_EQ(out->callOperator()->frame().y, 50);
    EXPECT_EQ(out->partyLine()->text(), "张三");
    // A radius of 70 is half the head image's 140-point side.
    EXPECT_EQ(out->headImage()->cornerRadius(), 70);
    out->dismissViewController(false);

    auto* in = presentIncoming();
    // The incoming panel also ends at 367 + 300 = 667. Hang-up at x 20 and answer at 218 + 137 =
    // 355 leave equal 20-point margins on both sides.
    const Case incoming[] = {
        {in->headImage(), {117.5, 70, 140, 140}}, {in->partyLine(), {87.5, 210, 200, 44}},
        {in->callTime(), {87.5, 244, 200, 44}},   {in->panel(), {0, 367, 375, 300}},
        {in->hangUpButton(), {20, 222, 137, 53}}, {in->answerButton(), {218, 222, 137, 53}},
        {in->muteButton(), {60, 20, 60, 60}},     {in->dialButton(), {255, 120, 60, 60}},
    };
    for (const auto& c : incoming) EXPECT_EQ(c.view->frame(), c.frame) << c.view->metaObject()->className();

    const std::pair<ui::Button*, const char*> titles[] = {{in->muteButton(), "静音"},
                                                          {in->recordButton(), "录音"},
                                                          {in->speakerButton(), "免提"},
                                                          {in->dialButton(), "拨号"}};
    // Each button must show its title in a 15-point font. Its background image must change when it
    // is selected, and it is unselected again so that later checks see the normal state.
    for (const auto& [button, title] : titles) {
        EXPECT_EQ(button->currentTitle(), title);
        EXPECT_EQ(button->titleFont().size, 15);
        const QImage normal = button->currentBackgroundImage().pixmap().toImage();
        button->setSelected(true);
        EXPECT_NE(button->currentBackgroundImage().pixmap().toImage(), normal) << title << " has a selected image";
        button->setSelected(false);
    }
    for (const auto& name : ui::Image::requestedNames()) EXPECT_FALSE(ui::Image::pathFor(name).empty()) << name;
}

// Recording writes its audio to caches and a text entry of the same name to documents, and both
// are checked.
TEST_F(CallScreens, RecordingWritesAudioToCachesAndItsEntryToDocuments) {
    auto* screen = presentOutgoing("张三", "13800138000");
    auto& session = platform::AudioSession::sharedInstance();
    // The speaker is switched on first, to show that recording sets the category options to 0
    // whatever the speaker state.
    screen->speakerButton()->sendTouchUpInside();
    screen->recording()->sendTouchUpInside();
    EXPECT_EQ(session.category(), platform::AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.categoryOptions(), 0u) << "whatever the speaker button shows";
    EXPECT_TRUE(session.isActive());
    ASSERT_TRUE(screen->audioRecorder()->isRecording());
    EXPECT_EQ(screen->array(), (std::vector<std::string>{"13800138000", "呼出"}));
    const std::string name = screen->suffixPath();
    // The file name comes from the manual clock's time, so the expected name can be built from
    // clock.now().
    EXPECT_EQ(name, calls::localTimeText(clock.now(), "%m-%d %H:%M") + ".aiff");
    EXPECT_EQ(fs::path(screen->recordPath()), platform::folders::caches() / name);

    // The second press stops the recording and writes the entry. The clock has not moved, so the
    // entry reads "0分0秒".
    screen->recording()->sendTouchUpInside();
    const auto entry = calls::readRecordingEntry(platform::folders::documents() / name);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (std::vector<std::string>{"13800138000", "呼出", "0分0秒"}));

    // A second recording in the same minute keeps the first one's files.
    screen->recording()->sendTouchUpInside();
    EXPECT_NE(screen->suffixPath(), name);
    screen->recording()->sendTouchUpInside();
    // Two recordings leave two files in each folder, which shows that the second did not overwrite
    // the first.
    EXPECT_EQ(files(platform::folders::documents()).size(), 2u);
    EXPECT_EQ(files(platform::folders::caches()).size(), 2u);
}

// Recording does not depend on the call: pressed while it rings, it runs until the call ends, answered or not,
// and the entry tells the length of the file, which holds silence where no audio flowed.
TEST_F(CallScreens, RecordingPressedWhileRingingLastsUntilTheCallEnds) {
    // SetUp is called again for each pass, so the answered pass starts with no files or records
    // left from the unanswered one.
    for (bool answered : {false, true}) {
        SetUp();
        testsupport::LogCapture log;
        auto* screen = presentOutgoing();
        postAndSettle("3");
        ASSERT_EQ(screen->callTime()->text(), "等待接通...");
        engine->canRecord = false;  // the call has no audio yet
        screen->recording()->sendTouchUpInside();
        ASSERT_TRUE(screen->audioRecorder()->isRecording());
        const std::string name = screen->suffixPath();
        // The call rings for 24 s. When answered, 5 s of tone follow, so the entry reads "0分29秒"
        // and the file holds 29 × 44100 = 1,278,900 frames. Otherwise it reads "0分24秒" with 24 ×
        // 44100 frames.
        clock.advanceSecond(24);
        if (answered) {
            engine->canRecord = true;
            engine->toneSeconds = 5;
            postAndSettle("5");
            clock.advanceSecond(5);
        }
        postAndSettle("6");
        const std::string expected = answered ? "0分29秒" : "0分24秒";
        const auto entry = calls::readRecordingEntry(platform::folders::documents() / name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(*entry, (std::vector<std::string>{"13800138000", "呼出", expected}));

        // The recorder logs its end asynchronously, so the test first waits for it and then
        // requires the "录音结束1" line and no "录音错误" line in either pass.
        ASSERT_TRUE(testsupport::waitUntil([&] { return log.contains("录音结束"); }));
        EXPECT_TRUE(log.contains("录音结束1")) << expected;
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("录音错误"), std::string::npos) << line;
        const AiffFacts aiff = readAiff(platform::folders::caches() / name);
        // The file must be 32-bit PCM AIFF, stereo, at 44.1 kHz.
        EXPECT_EQ(aiff.info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_32);
        EXPECT_EQ(aiff.info.channels, 2);
        EXPECT_EQ(aiff.info.samplerate, 44100);
        EXPECT_EQ(aiff.info.frames, (answered ? 29 : 24) * 44100) << "the entry's length";
        // A peak above 0.2 appears only in the answered pass, because the unanswered file holds
        // silence alone.
        EXPECT_EQ(aiff.peak > 0.2, answered) << "the call's audio, once answered";
        // Advancing one second lets the screen leave before the next pass presents a new one.
        clock.advanceSecond(1);  // the screen leaves
    }
}

// A running recording must be stopped exactly once, whether the user hangs up or the far end ends
// the call. The entry must have three fields, and the audio file in caches must grow past 40000
// bytes.
TEST_F(CallScreens, HangingUpOrTheFarEndEndingStopsARunningRecording) {
    for (bool farEnd : {false, true}) {
        SetUp();
        auto* screen = presentOutgoing();
        postAndSettle("3");
        postAndSettle("5");
        screen->recording()->sendTouchUpInside();
        const std::string name = screen->suffixPath();
        clock.advanceSecond(1);
        if (farEnd)
            postAndSettle("6");
        else
            screen->hangUpButton()->sendTouchUpInside();
        EXPECT_EQ(engine->recordingStops, 1);
        const auto entry = calls::readRecordingEntry(platform::folders::documents() / name);
        ASSERT_TRUE(entry) << (farEnd ? "far end" : "hang-up");
        EXPECT_EQ(entry->size(), 3u);
        EXPECT_TRUE(testsupport::waitUntil([&] { return fs::file_size(platform::folders::caches() / name) > 40000; }))
            << "the call's audio lands in the file";
        // A hang-up after the far end has ended must not stop the recording a second time, so the
        // count stays at 1.
        if (farEnd) screen->hangUpButton()->sendTouchUpInside();  // after the end: nothing more to stop
        EXPECT_EQ(engine->recordingStops, 1);
        clock.advanceSecond(1);  // the screen leaves
    }
}

TEST_F(CallScreens, CachesThatCannotBeWrittenRecordNothingAndWriteTheEntryOnlyOnTheSecondPress) {
    const fs::path caches = platform::folders::caches();
    // A file is put where the caches folder should be, so the recorder cannot start.
    fs::remove_all(caches);
    std::ofstream(caches) << "";  // a file where the folder should be
    auto* screen = presentOutgoing();
    screen->recording()->sendTouchUpInside();
    EXPECT_FALSE(screen->audioRecorder()->isRecording());
    const std::string name = screen->suffixPath();
    // With no recording running, the end of the call writes no entry; the entry appears only on
    // the next press of the button.
    postAndSettle("6");
    EXPECT_FALSE(fs::exists(platform::folders::documents() / name)) << "not at the end of the call";
    screen->recording()->sendTouchUpInside();
    EXPECT_TRUE(fs::exists(platform::folders::documents() / name)) << "only when the button is pressed again";
    // The blocking file is removed and caches() is called again before later tests walk that
    // folder in SetUp.
    fs::remove(caches);
    platform::folders::caches();
}

// Two call paths are tested. startOutgoingCall presents the screen first, so the engine's callback
// already finds it with the name, number, cross-dissolve style and hidden bottom bar set.
// callThenPresent places the call first.
TEST_F(CallScreens, OtherScreensPresentFirstAndTheDialPadCallsFirst) {
    bool presentedBeforeCall = false;
    engine->onCallOut = [&](const std::string&) {
        auto* screen = qobject_cast<calls::CallOutViewController*>(root->presentedViewController());
        presentedBeforeCall = screen && screen->name() == "李四" && screen->phoneNum() == "13800138000" &&
                              screen->modalTransitionStyle == ui::ModalTransitionStyle::CrossDissolve &&
                              screen->hidesBottomBarWhenPushed;
    };
    calls::startOutgoingCall(root, "李四", "13800138000");
    EXPECT_EQ(engine->dialled, std::vector<std::string>{"13800138000"});
    EXPECT_TRUE(presentedBeforeCall);
    root->presentedViewController()->dismissViewController(false);

    std::atomic<bool> placed{false};
    std::atomic<bool> calledOnMain{true};
    // For callThenPresent, the call must run off the main thread, and the screen must not appear
    // until the slow 100 ms attempt has returned.
    engine->onCallOut = [&](const std::string&) {
        calledOnMain = dispatch::is_main_thread();
        std::this_thread::sleep_for(100ms);  // a slow call attempt: the screen must wait for it
        placed = true;
    };
    calls::callThenPresent(root, "未知", "12345");
    ASSERT_TRUE(testsupport::waitUntil([&] { return root->presentedViewController() != nullptr; }));
    EXPECT_TRUE(placed) << "presented only once the call attempt returned";
    EXPECT_FALSE(calledOnMain);
    auto* screen = qobject_cast<calls::CallOutViewController*>(root->presentedViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "未知");
    EXPECT_EQ(screen->phoneNum(), "12345");
}

// Both paths must present the call screen whether or not the engine places the call. The
// unstable-network message appears once only when placing fails.
TEST_F(CallScreens, ACallTheEngineCannotPlaceIsToldToTheUserAndItsScreenStillComes) {
    const auto unsteadyMessages = [] {
        const auto shown = ui::visibleMessages();
        return std::count(shown.begin(), shown.end(), "当前网络不稳定");
    };
    const struct {
        const char* path;
        std::function<void()> call;
    } paths[] = {
        {"screen first", [&] { calls::startOutgoingCall(root, "李四", "13800138000"); }},
        {"call first", [&] { calls::callThenPresent(root, "李四", "13800138000"); }},
    };
    for (const bool placed : {true, false}) {
        for (const auto& p : paths) {
            SCOPED_TRACE(std::string(p.path) + (placed ? ", placed" : ", not placed"));
            engine->placesCalls = placed;
            // The same message is not queued twice while it shows: each case starts with none on show.
            clock.advanceSecond(4);
            ASSERT_EQ(unsteadyMessages(), 0);
            const auto before = unsteadyMessages();
            p.call();
            ASSERT_TRUE(testsupport::waitUntil([&] { return root->presentedViewController() != nullptr; }));
            if (placed) {
                // For a placed call, the pending work is settled first, so the unchanged count
                // shows that no message was queued at all.
                ASSERT_TRUE(clock.settleWork());
                EXPECT_EQ(unsteadyMessages(), before);
            } else {
                EXPECT_TRUE(testsupport::waitUntil([&] { return unsteadyMessages() == before + 1; }));
            }
            root->presentedViewController()->dismissViewController(false);
            clock.settle();
        }
    }
}

// Installing the incoming-call screen gives the engine a presenter. Calling it with id 9 and a
// number must present a CallInViewController that holds both.
TEST_F(CallScreens, IncomingCallOfTheEngineShowsTheIncomingScreen) {
    calls::installIncomingCallScreen();
    ASSERT_TRUE(engine->incomingPresenter);
    engine->incomingPresenter(9, "13700001111");
    auto* screen = qobject_cast<calls::CallInViewController*>(root->presentedViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->callId(), 9);
    EXPECT_EQ(screen->phoneNum(), "13700001111");
}
