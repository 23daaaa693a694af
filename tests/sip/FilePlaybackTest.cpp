// The audio player on the media stack, played through our own sound card, whose level meter hears it.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>

#include "platform/AudioPlayer.h"
#include "platform/Folders.h"
#include "sip/FilePlayback.h"
#include "sip/SoundCard.h"
#include "support/TestSupport.h"
#include "support/ToneFile.h"

namespace {

using namespace std::chrono_literals;
using platform::AudioPlayer;
namespace fs = std::filesystem;

// Every level check compares against this: a reading above it means the player was heard on our
// sound card, and a reading below it means nothing reached the card.
constexpr double kSilence = -60;  // dBFS; the tone is at about -9

// Before each test it installs the playback backend with our own sound card and gives the test an
// empty folder under the caches. TearDown clears AudioPlayer's backend so that no later test
// inherits one.
struct FilePlayback : ::testing::Test {
    fs::path folder = platform::folders::caches() / "playback";

    void SetUp() override {
        sip::playback::install({.ownSoundCard = true});
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The reading is thrown away so that the first level a test takes holds only sound played
        // after SetUp.
        sip::soundcard::takePlaybackLevel();
    }
    void TearDown() override { AudioPlayer::setBackend({}); }
};

// What the delegate saw: finished is the success flag of the end callback, and decodeError is the
// text of a decode failure, empty until one comes.
struct Outcome {
    bool finished = false;
    std::optional<std::string> decodeError;
};

// Both callbacks capture outcome by reference, so outcome must stay alive for as long as the
// player can still call back.
AudioPlayer::Delegate recordInto(Outcome& outcome) {
    return {[&outcome](AudioPlayer&, bool successfully) { outcome.finished = successfully; },
            [&outcome](AudioPlayer&, const std::string& error) { outcome.decodeError = error; }};
}

// Each case writes a tone in one layout, plays it at volume 0.8 and waits up to 5 s for the end
// callback. Every name ends in .aiff, so the WAV case shows that the content, not the name, picks
// the decoder. The first case's empty ToneFormat takes writeTone's defaults.
TEST_F(FilePlayback, PlaysEveryLayoutLibsndfileReadsToItsEndAndIsHeard) {
    const struct {
        const char* name;
        double seconds;
        testsupport::ToneFormat format;
    } cases[] = {
        {"recording format", 0.6, {}},
        {"mono", 0.6, {44100, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_32}},
        {"16-bit", 0.6, {44100, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16}},
        {"8 kHz mono 16-bit", 0.6, {8000, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16}},
        {"48 kHz", 0.6, {48000, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_24}},
        {"a WAV file under the name", 0.6, {16000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".aiff");
        ASSERT_TRUE(testsupport::writeTone(file, c.seconds, c.format));
        AudioPlayer player(file);
        Outcome outcome;
        player.setDelegate(recordInto(outcome));
        player.setVolume(0.8f);
        // Drops the level left over from the previous case, so the check below measures only this
        // file.
        sip::soundcard::takePlaybackLevel();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(player.play()) << player.error();
        EXPECT_TRUE(player.isPlaying());
        // Waits on the end callback rather than on isPlaying, because only that callback says the
        // file was played to its end.
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.finished; }, 5s));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GT(sip::soundcard::takePlaybackLevel(), kSilence);
        // Each tone lasts 0.6 s, so a play that ends in under 500 ms read the samples faster than
        // they sound.
        EXPECT_GE(took, 500ms) << "played in real time, not dumped";
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(outcome.decodeError);
    }
}

TEST_F(FilePlayback, FilesItCannotDecodeAreRefusedAndShortOnesEnd) {
    const fs::path missing = folder / "missing.aiff";
    const fs::path pipe = folder / "pipe.aiff";
    const fs::path empty = folder / "empty.aiff";
    const fs::path text = folder / "text.aiff";
    // A FIFO with no writer; opening it for reading would block, which is why it must be refused
    // before any open.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(empty).close();
    std::ofstream(text) << "not audio at all, just some words to read";
    // What is no regular file is refused at once, unopened.
    for (const fs::path& file : {missing, pipe, folder}) {
        AudioPlayer player(file);
        EXPECT_FALSE(player.play()) << file;
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.error().empty());
    }
    // A file is opened on a worker thread; one that is no audio ends the playing as a decode error.
    for (const fs::path& file : {empty, text}) {
        AudioPlayer player(file);
        Outcome outcome;
        player.setDelegate(recordInto(outcome));
        // Here play() succeeds because the file is a regular one; the failure comes only later,
        // through the delegate's decode-error callback.
        EXPECT_TRUE(player.play()) << file;
        EXPECT_TRUE(testsupport::waitUntil([&] { return outcome.decodeError.has_value(); })) << file;
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.error().empty());
        EXPECT_FALSE(outcome.finished);
    }
    // The backend itself opens nothing but a regular file, and without waiting on a pipe.
    std::string error;
    // backend(...) returns the stream factory itself. Called straight on the pipe, it must give
    // nullptr and fill error, and it must return rather than hang, since no writer ever opens the
    // pipe.
    EXPECT_EQ(sip::playback::backend({.ownSoundCard = true})(pipe, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());

    // A header without samples, and a file cut short in its samples: both play what there is and end.
    const fs::path silent = folder / "no samples.aiff";
    const fs::path cut = folder / "cut.aiff";
    // Zero seconds writes a header with no sample frames.
    ASSERT_TRUE(testsupport::writeTone(silent, 0));
    ASSERT_TRUE(testsupport::writeTone(cut, 1.0));
    // Halving the size cuts into the samples while the header still describes a full second. The
    // wait below therefore accepts either an end or a decode error.
    fs::resize_file(cut, fs::file_size(cut) / 2);
    for (const fs::path& file : {silent, cut}) {
        AudioPlayer player(file);
        Outcome outcome;
        player.setDelegate(recordInto(outcome));
        ASSERT_TRUE(player.play()) << file;
        EXPECT_TRUE(testsupport::waitUntil([&] { return outcome.finished || outcome.decodeError; }, 5s)) << file;
        EXPECT_FALSE(player.isPlaying());
    }
}

// Two players on the same 10 s file play at once. stop ends only its own player and calls neither
// delegate, and a later play starts the file again.
TEST_F(FilePlayback, StopEndsTheSoundAtOnceAndTellsNoOneAndTwoPlayAtOnce) {
    const fs::path file = folder / "long.aiff";
    // Ten seconds outlasts the whole test, so any end callback could only come from a stop.
    ASSERT_TRUE(testsupport::writeTone(file, 10));
    AudioPlayer first(file), second(file);
    Outcome firstOutcome, secondOutcome;
    first.setDelegate(recordInto(firstOutcome));
    second.setDelegate(recordInto(secondOutcome));
    ASSERT_TRUE(first.play());
    ASSERT_TRUE(second.play());
    EXPECT_TRUE(first.isPlaying() && second.isPlaying());
    // Waits until sound is actually heard before stopping, so the silence measured later proves
    // that the stops took effect.
    ASSERT_TRUE(testsupport::waitUntil([] { return sip::soundcard::takePlaybackLevel() > kSilence; }));

    first.stop();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    second.stop();
    // Throws away what was gathered while the second player was still sounding; only the reading
    // after the 300 ms spin has to be silent.
    sip::soundcard::takePlaybackLevel();
    testsupport::spin(300ms);
    EXPECT_LT(sip::soundcard::takePlaybackLevel(), kSilence) << "nothing plays after stop";
    EXPECT_FALSE(firstOutcome.finished || secondOutcome.finished || firstOutcome.decodeError);

    // Played again, it starts over.
    ASSERT_TRUE(first.play());
    EXPECT_TRUE(testsupport::waitUntil([] { return sip::soundcard::takePlaybackLevel() > kSilence; }));
}

TEST_F(FilePlayback, WithoutABackendNothingPlays) {
    // An empty backend leaves nothing that can play: play fails and the player reports why in
    // error().
    AudioPlayer::setBackend({});
    const fs::path file = folder / "tone.aiff";
    ASSERT_TRUE(testsupport::writeTone(file, 0.2));
    AudioPlayer player(file);
    EXPECT_FALSE(player.play());
    EXPECT_FALSE(player.error().empty());
}

}  // namespace
