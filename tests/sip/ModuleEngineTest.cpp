// The app's engine loader: nothing is loaded before a login hands over credentials, what was asked before reaches the
// loaded engine, and a library that cannot be used leaves a diagnostic line and no engine instead of a crash.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/CString.h"
#include "sip/ModuleEngine.h"
#include "support/TestSupport.h"

namespace {

std::string playOnce(sip::ModuleEngine& engine) {
    std::string error;
    const auto stream = engine.playbackBackend()("/tmp/one.wav", {}, &error);
    EXPECT_EQ(stream, nullptr);
    return error;
}

TEST(ModuleEngine, LoadsAtTheFirstCredentialsAndHandsOverWhatCameBefore) {
    sip::ModuleEngine engine(KELANG_FAKE_ENGINE_MODULE);
    std::vector<std::string> shown;
    engine.setIncomingCallPresenter(
        [&](int id, const std::string& number) { shown.push_back(std::to_string(id) + " " + number); });
    // What the launch, the lifecycle and a logout ask of an engine that never ran: no load, no engine's answers.
    EXPECT_FALSE(engine.registe());
    EXPECT_FALSE(engine.lost());
    EXPECT_TRUE(engine.deleteSip());
    engine.registerAccountWithState(1);
    engine.destory();
    engine.hangupCall();
    EXPECT_FALSE(engine.callOutWithNumber("1001"));
    EXPECT_FALSE(engine.startRecording("/tmp/x.wav"));
    EXPECT_EQ(engine.callOperator(), "");
    EXPECT_FALSE(engine.loaded());
    EXPECT_TRUE(shown.empty());

    engine.setCode(text::cStringFromNSString("8001"));
    ASSERT_TRUE(engine.loaded());
    EXPECT_EQ(shown, std::vector<std::string>{"7 1001"});  // the presenter reached the loaded engine
    engine.setPort(5060);
    engine.registerOnServer();
    EXPECT_TRUE(engine.registe());
    EXPECT_TRUE(engine.callOutWithNumber("1002"));
    EXPECT_EQ(engine.callOperator(), "setCode 8001; setPort 5060; registerOnServer; callOutWithNumber 1002");
    EXPECT_EQ(playOnce(engine), "fake playback of one.wav");
}

TEST(ModuleEngine, PlayingAFileLoadsTheLibraryForItsBackend) {
    sip::ModuleEngine engine(KELANG_FAKE_ENGINE_MODULE);
    EXPECT_EQ(playOnce(engine), "fake playback of one.wav");
    EXPECT_TRUE(engine.loaded());
}

TEST(ModuleEngine, AHeldLoadWaitsForTheReleaseOrTheLongestHold) {
    using namespace std::chrono_literals;
    sip::ModuleEngine engine(KELANG_FAKE_ENGINE_MODULE);
    engine.holdLoads(60s);
    std::thread relogin([&] { engine.setCode(text::cStringFromNSString("8001")); });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(engine.loaded());
    engine.releaseLoads();
    relogin.join();
    EXPECT_TRUE(engine.loaded());

    sip::ModuleEngine neverReleased(KELANG_FAKE_ENGINE_MODULE);
    neverReleased.holdLoads(100ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(neverReleased.load(), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

std::string libcPath() {
    Dl_info info{};
    return ::dladdr(reinterpret_cast<void*>(&std::strlen), &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(ModuleEngine, ALibraryThatCannotBeUsedLeavesNoEngineAndSaysWhy) {
    const struct {
        std::string library;
        std::string reason;
    } cases[] = {
        {"/nonexistent/libkelang_sipengine.so", "No such file"},
        {libcPath(), "kelang_sip_engine_module"},  // no entry point
        {KELANG_OLD_ENGINE_MODULE, "another version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        testsupport::LogCapture log;
        sip::ModuleEngine engine(c.library);
        engine.setCode(text::cStringFromNSString("8001"));
        engine.setPassWord(text::cStringFromNSString("secret"));
        engine.registerOnServer();
        EXPECT_FALSE(engine.loaded());
        EXPECT_FALSE(engine.registe());
        EXPECT_FALSE(engine.callOutWithNumber("1002"));
        EXPECT_EQ(playOnce(engine), "no audio output");
        EXPECT_EQ(engine.load(), nullptr);
        ASSERT_EQ(log.lines().size(), 1u) << "one line, however often the engine is needed";
        const std::string line = log.lines()[0];
        EXPECT_NE(line.find("sip: no calls: the engine library " + c.library), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

// The app warms the engine up once its first frame is painted: the load and the engine's own set-up run on a thread
// of their own, never while loads are held, and once however often it is asked.
TEST(ModuleEngine, AWarmUpLoadsInTheBackgroundOnceTheHoldIsReleased) {
    using namespace std::chrono_literals;
    sip::ModuleEngine engine(KELANG_FAKE_ENGINE_MODULE);
    engine.holdLoads(60s);
    engine.warmUp();  // returns at once, although the load waits
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(engine.loaded());
    engine.releaseLoads();
    engine.warmUp();
    const auto warmUps = [&] {
        const std::string notes = engine.callOperator();
        size_t n = 0;
        for (size_t at = notes.find("warmUp"); at != std::string::npos; at = notes.find("warmUp", at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return warmUps() > 0; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(warmUps(), 1u);
}

}  // namespace
