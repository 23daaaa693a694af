/*
 * Plays one audio file per stream through a small media graph: a source filter reading the file
 * with libsndfile, a resampler when the card needs one, and a sound card writer, all driven by a
 * ticker owned by the stream. open() picks the card and settles the rate and channel count, and
 * start() attaches the ticker. From then on sourceProcess runs on the ticker's thread, producing
 * the frames due since its first call and reporting the end or a decode error through the stream's
 * events. The gain, set by setVolume while the ticker reads it, is the only state shared across
 * threads. Every stream uses one media factory, made on first use.
 */
#include "sip/FilePlayback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <bctoolbox/logging.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/mssndcard.h>
#include <mediastreamer2/msticker.h>
#include <sndfile.h>

#include "platform/AudioPlayer.h"
#include "sip/SoundCard.h"

namespace sip::playback {
namespace {

constexpr int kMaxFramesPerTickMs = 200;  // a late tick catches up by at most this much audio
constexpr int kTailMs = 100;              // silence after the end, so the card plays the last samples out

// The source filter: the file's frames, due by the ticker's clock, as 16-bit samples in the card's channel count.
struct FileSource {
    // Owned by the filter once open() stores it; sourceUninit closes it when the filter is
    // destroyed.
    SNDFILE* file = nullptr;
    int rate = 44100;
    int fileChannels = 1;
    // 1 or 2, as the card's writer reported it; the source folds the file's channels into this
    // count itself.
    int outChannels = 1;
    // Atomic because setVolume writes it from the caller's thread while sourceProcess reads it on
    // the ticker's thread.
    std::atomic<float> gain{1};
    platform::AudioPlayer::StreamEvents events;
    // Ticker time of the first process call; every due count is measured from it, so playback
    // starts at frame 0 whenever the ticker is attached.
    uint64_t startMs = 0;
    bool started = false;
    long long produced = 0;
    long long endFrame = -1;  // the frame after the last one read, once the file is done
    // Set once finished or a decode error has been sent, so the stream sends at most one of the
    // two.
    bool reported = false;
    std::vector<float> buffer;
};

void sourceInit(MSFilter* f) {
    f->data = new FileSource;
}

void sourceUninit(MSFilter* f) {
    auto* s = static_cast<FileSource*>(f->data);
    if (s->file) sf_close(s->file);
    delete s;
}

// Clamps to [-1, 1] before scaling, so values past full scale saturate instead of wrapping; -1
// gives -32767.
int16_t toSample(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

void sourceProcess(MSFilter* f) {
    auto* s = static_cast<FileSource*>(f->data);
    if (!s->started) {
        s->started = true;
        s->startMs = f->ticker->time;
    }
    // Frames owed since the start: at 48000 Hz, 250 ms after the first call gives 12000 frames.
    const long long due = static_cast<long long>((f->ticker->time - s->startMs) * s->rate / 1000);
    // A late tick is capped at kMaxFramesPerTickMs: at 44100 Hz, one second late still yields at
    // most 8820 frames, and the rest follows on later ticks.
    long long count = std::min<long long>(due - s->produced, s->rate * kMaxFramesPerTickMs / 1000);
    if (count <= 0) return;
    // Ends only after the tail of silence has gone out: at 44100 Hz that is 4410 frames past
    // endFrame. After that no block is produced at all.
    if (s->endFrame >= 0 && s->produced >= s->endFrame + s->rate * kTailMs / 1000) {
        if (!s->reported && s->events.finished) s->events.finished();
        s->reported = true;
        return;
    }
    s->buffer.resize(static_cast<size_t>(count * s->fileChannels));
    sf_count_t got = 0;
    // Once the end is known, the file is not read again, so got stays 0 and the whole block is the
    // silent tail.
    if (s->endFrame < 0) {
        got = sf_readf_float(s->file, s->buffer.data(), count);
        if (got < count) {
            // A short read marks the end at the last frame actually read; a read error also counts
            // as the end, and is reported instead of finished.
            s->endFrame = s->produced + got;
            if (sf_error(s->file) != SF_ERR_NO_ERROR) {
                if (s->events.decodeError) s->events.decodeError(sf_strerror(s->file));
                s->reported = true;
            }
        }
    }
    // Two bytes per 16-bit sample for each output channel of each frame.
    mblk_t* m = allocb(static_cast<size_t>(count * s->outChannels) * 2, 0);
    auto* out = reinterpret_cast<int16_t*>(m->b_wptr);
    const float gain = s->gain.load();
    for (long long i = 0; i < count; ++i) {
        const float* frame = s->buffer.data() + i * s->fileChannels;
        // Frames past what was read, in the block that hit the end or in the tail, are written as
        // silence.
        if (i >= got) {
            for (int c = 0; c < s->outChannels; ++c) *out++ = 0;
        } else if (s->outChannels == 1) {
            float sum = 0;
            for (int c = 0; c < s->fileChannels; ++c) sum += frame[c];
            *out++ = toSample(sum / s->fileChannels * gain);
        } else {
            // Stereo output takes file channel min(c, fileChannels - 1): a mono file feeds both
            // sides, and a file with more channels keeps its first two.
            for (int c = 0; c < s->outChannels; ++c) *out++ = toSample(frame[std::min(c, s->fileChannels - 1)] * gain);
        }
    }
    m->b_wptr = reinterpret_cast<uint8_t*>(out);
    s->produced += count;
    ms_queue_put(f->outputs[0], m);
}

// A plugin filter with no inputs and one output. It is made from this descriptor with
// ms_factory_create_filter_from_desc, so it needs no registration with the factory.
MSFilterDesc makeSourceDesc() {
    MSFilterDesc d{};
    d.id = MS_FILTER_PLUGIN_ID;
    d.name = "KelangFileRead";
    d.text = "An audio file read through libsndfile";
    d.category = MS_FILTER_OTHER;
    d.noutputs = 1;
    d.init = sourceInit;
    d.process = sourceProcess;
    d.uninit = sourceUninit;
    return d;
}
MSFilterDesc sourceDesc = makeSourceDesc();

// One media factory for every player: the cards are detected once.
MSFactory* factory() {
    // Made once, on the first call from any thread; the log level is lowered before the stack
    // starts so its set-up only logs errors.
    static MSFactory* made = [] {
        bctbx_set_log_level(nullptr, BCTBX_LOG_ERROR);
        MSFactory* f = ms_factory_new();
        ms_factory_init_voip(f);  // no plugins: the packaged one is a video display
        // Adds our own sound card beside the detected ones, so playbackCard can fall back to it.
        soundcard::registerWith(f);
        return f;
    }();
    return made;
}

MSSndCard* playbackCard(bool ownSoundCard) {
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(factory());
    MSSndCard* ours = nullptr;
    MSSndCard* machine = nullptr;
    // Keeps the last card of ours and the first machine card that can play; the list order decides
    // both.
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(manager); it; it = it->next) {
        auto* card = static_cast<MSSndCard*>(it->data);
        if (soundcard::isOurs(card))
            ours = card;
        else if (!machine && soundcard::isMachineCard(card) && (card->capabilities & MS_SND_CARD_CAP_PLAYBACK))
            machine = card;
    }
    // Null when our card is missing too; open() then fails with "no playback device".
    if (ownSoundCard || !machine) return ours;
    MSSndCard* preferred = ms_snd_card_manager_get_default_playback_card(manager);
    // The manager's default wins unless it is our own card, in which case the first machine card
    // found is used.
    return preferred && !soundcard::isOurs(preferred) ? preferred : machine;
}

// The value is passed in and out, so a method that leaves it untouched returns the given value,
// which then acts as the default.
int callInt(MSFilter* f, unsigned method, int value) {
    ms_filter_call_method(f, method, &value);
    return value;
}

class MediaStream : public platform::AudioPlayer::Stream {
public:
    // Undoes open() in reverse: the ticker is detached first so its thread stops running the
    // graph, then the links made in open() are removed and the filters and ticker destroyed. Any
    // part open() never made is null and skipped.
    ~MediaStream() override {
        if (running_) ms_ticker_detach(ticker_, source_);
        if (resampler_) {
            ms_filter_unlink(source_, 0, resampler_, 0);
            ms_filter_unlink(resampler_, 0, writer_, 0);
            ms_filter_destroy(resampler_);
        } else if (writer_) {
            ms_filter_unlink(source_, 0, writer_, 0);
        }
        if (writer_) ms_filter_destroy(writer_);
        if (source_) ms_filter_destroy(source_);
        if (ticker_) ms_ticker_destroy(ticker_);
    }

    // On false, `error` holds the reason and the caller drops the stream; whatever was made so far
    // is freed by the destructor.
    bool open(const std::filesystem::path& file, platform::AudioPlayer::StreamEvents events, bool ownSoundCard,
              std::string* error) {
        // Opened without waiting (a pipe would wait for a writer for good), and read only when it is a regular file.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            *error = std::strerror(errno);
            return false;
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            *error = "not a regular file";
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        SF_INFO info{};
        // With SF_TRUE, sf_close also closes the descriptor, so every failure path from here on
        // closes sf rather than fd.
        SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
        if (!sf) {
            *error = sf_strerror(nullptr);
            return false;
        }
        // Rejects files with no channels or with rates outside 1000 to 384000 Hz.
        if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000) {
            sf_close(sf);
            *error = "unsupported audio format";
            return false;
        }
        MSSndCard* card = playbackCard(ownSoundCard);
        if (!card) {
            sf_close(sf);
            *error = "no playback device";
            return false;
        }
        source_ = ms_factory_create_filter_from_desc(factory(), &sourceDesc);
        writer_ = ms_snd_card_create_writer(card);
        if (!source_ || !writer_) {
            sf_close(sf);
            *error = "no playback device";
            return false;
        }
        auto* s = static_cast<FileSource*>(source_->data);
        s->file = sf;
        s->rate = info.samplerate;
        s->fileChannels = info.channels;
        s->events = std::move(events);
        // The card says what it takes; what it refuses the resampler and the source make up.
        ms_filter_call_method(writer_, MS_FILTER_SET_SAMPLE_RATE, &info.samplerate);
        // Whatever rate the card accepted; if it cannot report one, the file's rate is assumed.
        const int cardRate = callInt(writer_, MS_FILTER_GET_SAMPLE_RATE, info.samplerate);
        // At most stereo is asked for; the card may still answer with a different count.
        int channels = std::min(info.channels, 2);
        ms_filter_call_method(writer_, MS_FILTER_SET_NCHANNELS, &channels);
        s->outChannels = std::clamp(callInt(writer_, MS_FILTER_GET_NCHANNELS, channels), 1, 2);
        // The resampler only changes the rate: it gets outChannels on both sides because the
        // source already produced the card's channel count.
        if (cardRate != info.samplerate) {
            resampler_ = ms_factory_create_filter(factory(), MS_RESAMPLE_ID);
            if (!resampler_) {
                *error = "no resampler";
                return false;
            }
            int rate = info.samplerate, out = cardRate, n = s->outChannels;
            ms_filter_call_method(resampler_, MS_FILTER_SET_SAMPLE_RATE, &rate);
            ms_filter_call_method(resampler_, MS_FILTER_SET_OUTPUT_SAMPLE_RATE, &out);
            ms_filter_call_method(resampler_, MS_FILTER_SET_NCHANNELS, &n);
            ms_filter_call_method(resampler_, MS_FILTER_SET_OUTPUT_NCHANNELS, &n);
            ms_filter_link(source_, 0, resampler_, 0);
            ms_filter_link(resampler_, 0, writer_, 0);
        } else {
            ms_filter_link(source_, 0, writer_, 0);
        }
        MSTickerParams params{MS_TICKER_PRIO_NORMAL, "kelang player"};
        ticker_ = ms_ticker_new_with_params(&params);
        // The ticker is only made here; nothing plays until start() attaches it.
        return ticker_ != nullptr;
    }

    // Calling it again while running does nothing; the first process call after attaching sets the
    // start time.
    bool start() override {
        if (running_) return true;
        running_ = ms_ticker_attach(ticker_, source_) == 0;
        return running_;
    }

    // Takes effect from the next block the source produces.
    void setVolume(float volume) override { static_cast<FileSource*>(source_->data)->gain = volume; }

private:
    MSFilter* source_ = nullptr;
    MSFilter* resampler_ = nullptr;
    MSFilter* writer_ = nullptr;
    MSTicker* ticker_ = nullptr;
    bool running_ = false;
};

}  // namespace

platform::AudioPlayer::Backend backend(Options options) {
    // Detecting the cards takes a while: done now rather than at the first tap. Not while the SIP engine starts:
    // the media stack's one-time set-up is not safe against the engine making its own factory at the same moment.
    factory();
    // Each call opens an independent stream with its own ticker; the options are copied into the
    // function.
    return [options](const std::filesystem::path& file, platform::AudioPlayer::StreamEvents events,
                     std::string* error) -> std::unique_ptr<platform::AudioPlayer::Stream> {
        auto stream = std::make_unique<MediaStream>();
        if (!stream->open(file, std::move(events), options.ownSoundCard, error)) return nullptr;
        return stream;
    };
}

void install(Options options) {
    platform::AudioPlayer::setBackend(backend(options));
}

}  // namespace sip::playback
