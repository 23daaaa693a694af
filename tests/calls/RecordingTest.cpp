// Recording files: names, the entry's property list, the AIFF format and the recorder's life cycle.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <fstream>

#include "AiffFacts.h"
#include "calls/recording/AiffConversion.h"
#include "calls/recording/CallRecorder.h"
#include "calls/recording/RecordingEntry.h"
#include "calls/recording/RecordingName.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The folder under the test home is emptied and recreated, so each test starts with no files.
fs::path freshFolder(const std::string& name) {
    const fs::path p = testsupport::home() / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Installs a fresh fake engine as the global call engine for each test and clears it afterwards.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<FakeCallEngine>();
        sip::setCallEngine(engine);
        folder = freshFolder("recorder");
    }
    void TearDown() override { sip::setCallEngine(nullptr); }

    // Records for `length` of the clock with the fake engine and waits for the recorder to finish the file: its
    // report then (told on its own thread); nothing when it never did.
    std::optional<bool> recordAndStop(calls::CallRecorder& recorder, std::chrono::milliseconds length) {
        // The report starts at -1 until the delegate answers. The shared pointer keeps it alive
        // even if the report comes after this method has returned.
        auto finished = std::make_shared<std::atomic<int>>(-1);
        recorder.setDelegate({[finished](bool ok) { *finished = ok; }, {}});
        if (!recorder.record()) return std::nullopt;
        clock.advance(length);
        // stop() returns how long the recording lasted by the manual clock, here exactly the
        // advance.
        EXPECT_EQ(recorder.stop(), length);
        if (!testsupport::waitUntil([&] { return *finished >= 0; })) return std::nullopt;
        return *finished == 1;
    }

    testsupport::ManualClock clock;
    std::shared_ptr<FakeCallEngine> engine;
    fs::path folder;
};

}  // namespace

TEST(RecordingName, SameMinuteNeverReusesTheNameOfEitherFile) {
    const fs::path audio = freshFolder("names-audio"), entries = freshFolder("names-entries");
    // With no file of that minute in either folder, the name is the minute plus ".aiff".
    EXPECT_EQ(calls::freeRecordingName("05-12 10:30", audio, entries), "05-12 10:30.aiff");
    std::ofstream(audio / "05-12 10:30.aiff") << "x";
    // A taken name gets " (2)", then " (3)" and so on.
    EXPECT_EQ(calls::freeRecordingName("05-12 10:30", audio, entries), "05-12 10:30 (2).aiff");
    // An entry without its audio (the recorder could not be made) holds the name as well.
    std::ofstream(entries / "05-12 10:30 (2).aiff") << "x";
    // A name held only by an entry file also counts, so the next free suffix is (3).
    EXPECT_EQ(calls::freeRecordingName("05-12 10:30", audio, entries), "05-12 10:30 (3).aiff");
    // Another minute is unaffected by the suffixes of this one.
    EXPECT_EQ(calls::freeRecordingName("05-12 10:31", audio, entries), "05-12 10:31.aiff");
}

TEST(RecordingEntry, IsAnXmlPlistArrayOfTheThreeTexts) {
    const fs::path path = freshFolder("entry") / "05-12 10:30.aiff";
    ASSERT_TRUE(calls::writeRecordingEntry(path, {"13800138000", "呼出", "5分3秒"}));
    std::ifstream in(path);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<?xml"), std::string::npos);
    EXPECT_NE(xml.find("<array>"), std::string::npos);
    EXPECT_NE(xml.find("<string>呼出</string>"), std::string::npos);
    EXPECT_EQ(calls::readRecordingEntry(path), (std::vector<std::string>{"13800138000", "呼出", "5分3秒"}));
    // Texts that look like markup stay texts.
    ASSERT_TRUE(calls::writeRecordingEntry(path, {"<a>&", "呼出", "0分1秒"}));
    // Markup characters are escaped on writing and read back unchanged.
    EXPECT_EQ(calls::readRecordingEntry(path)->at(0), "<a>&");
}

TEST_F(RecorderTest, CallAudioBecomesStereo44100Pcm32AiffOfTheSameLength) {
    // Each source rate is converted to the same output format.
    for (int rate : {8000, 16000, 48000}) {
        engine->toneRate = rate;
        engine->toneSeconds = 1.5;
        const fs::path file = folder / ("tone " + std::to_string(rate) + ".aiff");
        calls::CallRecorder recorder(file);
        ASSERT_EQ(recordAndStop(recorder, 1500ms), true) << rate;
        const AiffFacts facts = readAiff(file);
        EXPECT_EQ(facts.info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_32) << rate;
        EXPECT_EQ(facts.info.channels, 2) << rate;
        EXPECT_EQ(facts.info.samplerate, 44100) << rate;
        // The length is kept across resampling: 1.5 s at 44100 Hz is 66150 frames, whatever the
        // engine's rate.
        EXPECT_EQ(facts.info.frames, 1.5 * 44100) << rate;
        // The tone's 8000/32768 ≈ 0.244 peak must stay within 0.02.
        EXPECT_NEAR(facts.peak, 8000.0 / 32768, 0.02) << "the tone survives resampling at " << rate;
        // The engine writes a hidden WAV next to the target ("." + name + ".wav"), which must be
        // deleted after conversion.
        EXPECT_FALSE(fs::exists(folder / ("." + file.filename().string() + ".wav"))) << "the engine's WAV is removed";
        // Only the owner may read and write the finished file.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << "a call's audio is its owner's alone";
    }
}

TEST_F(RecorderTest, NeverOverwritesAnExistingFile) {
    const fs::path file = folder / "05-12 10:30.aiff";
    std::ofstream(file) << "earlier recording";
    calls::CallRecorder recorder(file);
    // An existing file makes record() fail and leaves its content untouched.
    EXPECT_FALSE(recorder.record());
    EXPECT_FALSE(recorder.isRecording());
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "earlier recording");
}

TEST_F(RecorderTest, FolderThatCannotHoldFilesMeansNotRecording) {
    std::ofstream(folder / "not-a-folder") << "";
    // The parent of this path is a regular file, so the recording cannot be created.
    calls::CallRecorder recorder(folder / "not-a-folder" / "05-12 10:30.aiff");
    EXPECT_FALSE(recorder.prepareToRecord());
    EXPECT_FALSE(recorder.record());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(engine->recordings.empty()) << "nothing asked of the engine";
}

// The recording lasts from the press to the stop, whatever the call did: silence while it rang, the call's audio
// once it was answered, and silence only when it never was (the engine then has no audio at all).
TEST_F(RecorderTest, FileLastsFromStartToStopWithSilenceWhereNoAudioFlowed) {
    struct Case {
        const char* what;
        std::chrono::milliseconds ringing;  // from the press to the answer
        std::chrono::milliseconds talking;  // from the answer to the stop; zero: never answered
    };
    const Case cases[] = {
        {"pressed while talking", 0ms, 1500ms},
        {"pressed while ringing, then answered", 3000ms, 1500ms},
        {"pressed while ringing, hung up before the answer", 24000ms, 0ms},
        {"stopped at once", 0ms, 0ms},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / (std::string(c.what) + ".aiff");
        calls::CallRecorder recorder(file);
        auto finished = std::make_shared<std::atomic<int>>(-1);
        auto error = std::make_shared<std::string>();
        recorder.setDelegate({[finished](bool ok) { *finished = ok; }, [error](const std::string& e) { *error = e; }});
        // The engine has audio at the press only when talking from the start; otherwise
        // startRecording fails and the recorder has to write silence.
        engine->canRecord = c.ringing == 0ms && c.talking > 0ms;  // no audio before the answer
        ASSERT_TRUE(recorder.record()) << c.what;
        clock.advance(c.ringing);
        if (c.talking > 0ms) {
            engine->canRecord = true;
            engine->toneSeconds = std::chrono::duration<double>(c.talking).count();
            // Reporting the answer lets the recorder ask the engine for audio again, now that it
            // can record.
            recorder.callConnected();
            clock.advance(c.talking);
        }
        // The length is counted from the press, so ringing time is part of it.
        EXPECT_EQ(recorder.stop(), c.ringing + c.talking) << c.what;
        ASSERT_TRUE(testsupport::waitUntil([&] { return *finished >= 0; })) << c.what;
        EXPECT_EQ(*finished, 1) << c.what << ": " << *error;

        SF_INFO info{};
        SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << c.what << ": " << sf_strerror(nullptr);
        EXPECT_EQ(info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_32) << c.what;
        EXPECT_EQ(info.channels, 2) << c.what;
        EXPECT_EQ(info.samplerate, 44100) << c.what;
        // At 44.1 frames per ms, 3000 + 1500 ms gives 198450 frames.
        EXPECT_EQ(info.frames, (c.ringing + c.talking).count() * 441 / 10) << c.what;
        std::vector<float> samples(static_cast<size_t>(info.frames * 2));
        sf_readf_float(f, samples.data(), info.frames);
        sf_close(f);
        // The ringing part has its own frame count; 3000 ms gives 132300 frames, all of which must
        // be exact zeros.
        const auto ringFrames = static_cast<size_t>(c.ringing.count() * 441 / 10);
        auto peak = [&](size_t from, size_t to) {
            float p = 0;
            for (size_t i = from * 2; i < to * 2; ++i) p = std::max(p, std::fabs(samples[i]));
            return p;
        };
        EXPECT_EQ(peak(0, ringFrames), 0.0f) << c.what << ": silence while it rang";
        if (c.talking > 0ms)
            EXPECT_GT(peak(ringFrames, static_cast<size_t>(info.frames)), 0.2f) << c.what << ": the call's audio after";
        EXPECT_FALSE(fs::exists(folder / ("." + file.filename().string() + ".wav"))) << c.what;
    }
}
