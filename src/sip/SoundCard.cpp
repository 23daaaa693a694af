/*
 * Provides a software sound card for the audio engine, registered with mediastreamer2. Its reader
 * filter makes microphone samples from a mono WAV file, a tone or silence, paced by the media
 * ticker. Its writer filter drains speaker samples, may write them to a WAV file, and adds their
 * energy to shared totals. configure stores a Config under gMutex, and each filter copies it when
 * it is created, so a change reaches only filters made after it. takePlaybackLevel reads and
 * clears the energy totals that every writer adds to.
 */
#include "sip/SoundCard.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/mssndcard.h>
#include <mediastreamer2/msticker.h>
#include <sndfile.h>

namespace sip::soundcard {

namespace {

// Used until the engine sets a rate, or until an opened file supplies its own.
constexpr int kDefaultRate = 16000;
constexpr double kToneAmplitude = 0.25;  // -12 dBFS

// Guards gConfig and the two level totals, which writer filters on the media thread update while
// takePlaybackLevel reads and clears them on another.
std::mutex gMutex;
Config gConfig;
double gSumSquares = 0;
long long gSamples = 0;

Config currentConfig() {
    std::lock_guard lock(gMutex);
    return gConfig;
}

// produced counts the samples emitted since startMs; phase carries the sine from one tick to the
// next, so the tone has no seams.
struct Reader {
    Config config;
    SNDFILE* file = nullptr;
    int rate = kDefaultRate;
    uint64_t startMs = 0;
    bool started = false;
    long long produced = 0;
    double phase = 0;
};

// If the file cannot be opened, or has more than one channel, file stays null and the reader falls
// back to the tone or silence. A file that opens sets the rate.
void readerInit(MSFilter* f) {
    auto* r = new Reader;
    r->config = currentConfig();
    if (!r->config.captureWav.empty()) {
        SF_INFO info{};
        r->file = sf_open(r->config.captureWav.c_str(), SFM_READ, &info);
        if (r->file) r->rate = info.samplerate;
        if (r->file && info.channels != 1) {
            sf_close(r->file);
            r->file = nullptr;
        }
    }
    f->data = r;
}

void readerUninit(MSFilter* f) {
    auto* r = static_cast<Reader*>(f->data);
    if (r->file) sf_close(r->file);
    delete r;
}

void readerProcess(MSFilter* f) {
    auto* r = static_cast<Reader*>(f->data);
    if (!r->started) {
        r->started = true;
        r->startMs = f->ticker->time;
    }
    // Due samples are derived from the total time since the first tick, not summed per tick, so
    // rounding never builds up; e.g. 30 ms at 16000 Hz gives 480 due, and with 320 already
    // produced, 160 are emitted.
    const long long due = static_cast<long long>((f->ticker->time - r->startMs) * r->rate / 1000);
    const long long count = due - r->produced;
    if (count <= 0) return;
    // Two bytes per 16-bit mono sample.
    mblk_t* m = allocb(static_cast<size_t>(count) * 2, 0);
    auto* samples = reinterpret_cast<int16_t*>(m->b_wptr);
    if (r->file) {
        long long got = 0;
        bool rewound = false;
        // At the end of the file a read returns 0, and the file is rewound so it loops; a
        // successful read re-arms the single rewind.
        while (got < count) {
            const sf_count_t n = sf_read_short(r->file, samples + got, count - got);
            if (n > 0) {
                got += n;
                rewound = false;
                continue;
            }
            // An empty or unreadable file must not spin: one rewind per gap, then silence.
            if (rewound || sf_seek(r->file, 0, SEEK_SET) < 0) break;
            rewound = true;
        }
        // Whatever the file could not supply this tick is filled with silence.
        for (long long i = got; i < count; ++i) samples[i] = 0;
    } else if (r->config.toneHz > 0) {
        // Radians per sample; e.g. 440 Hz at 16000 Hz gives about 0.173. fmod keeps phase within
        // one period, so sin keeps its precision in long calls.
        const double step = 2 * std::numbers::pi * r->config.toneHz / r->rate;
        for (long long i = 0; i < count; ++i) {
            samples[i] = static_cast<int16_t>(std::sin(r->phase) * kToneAmplitude * 32767);
            r->phase = std::fmod(r->phase + step, 2 * std::numbers::pi);
        }
    } else {
        for (long long i = 0; i < count; ++i) samples[i] = 0;
    }
    m->b_wptr += count * 2;
    r->produced = due;
    ms_queue_put(f->outputs[0], m);
}

int readerSetRate(MSFilter* f, void* arg) {
    auto* r = static_cast<Reader*>(f->data);
    // Returning -1 refuses the engine's rate, so the file's own rate stands.
    if (r->file) return -1;  // a file plays at its own rate; the engine resamples
    r->rate = *static_cast<int*>(arg);
    return 0;
}

int readerGetRate(MSFilter* f, void* arg) {
    *static_cast<int*>(arg) = static_cast<Reader*>(f->data)->rate;
    return 0;
}

// Only mono is accepted; any other channel count is refused with -1.
int setChannels(MSFilter*, void* arg) {
    return *static_cast<int*>(arg) == 1 ? 0 : -1;
}
int getChannels(MSFilter*, void* arg) {
    *static_cast<int*>(arg) = 1;
    return 0;
}

MSFilterMethod readerMethods[] = {
    {MS_FILTER_SET_SAMPLE_RATE, readerSetRate},
    {MS_FILTER_GET_SAMPLE_RATE, readerGetRate},
    {MS_FILTER_SET_NCHANNELS, setChannels},
    {MS_FILTER_GET_NCHANNELS, getChannels},
    {0, nullptr},
};

MSFilterDesc makeReaderDesc() {
    MSFilterDesc d{};
    d.id = MS_FILTER_PLUGIN_ID;
    d.name = "KelangLineRead";
    d.text = "Microphone from a file, a tone or silence";
    d.category = MS_FILTER_OTHER;
    d.noutputs = 1;
    d.init = readerInit;
    d.process = readerProcess;
    d.uninit = readerUninit;
    d.methods = readerMethods;
    return d;
}
MSFilterDesc readerDesc = makeReaderDesc();

struct Writer {
    Config config;
    SNDFILE* file = nullptr;
    int rate = kDefaultRate;
};

// The file is not opened here: the engine sets the rate through writerSetRate after init, and the
// WAV header opened in preprocess gets that rate.
void writerInit(MSFilter* f) {
    auto* w = new Writer;
    w->config = currentConfig();
    f->data = w;
}

void writerPreprocess(MSFilter* f) {
    auto* w = static_cast<Writer*>(f->data);
    // The w->file check keeps a second preprocess from reopening, and so truncating, a file that
    // is already being written.
    if (w->config.playbackWav.empty() || w->file) return;
    SF_INFO info{};
    info.samplerate = w->rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    w->file = sf_open(w->config.playbackWav.c_str(), SFM_WRITE, &info);
}

void writerUninit(MSFilter* f) {
    auto* w = static_cast<Writer*>(f->data);
    if (w->file) sf_close(w->file);
    delete w;
}

void writerProcess(MSFilter* f) {
    auto* w = static_cast<Writer*>(f->data);
    double sum = 0;
    long long n = 0;
    while (mblk_t* m = ms_queue_get(f->inputs[0])) {
        // Walks the continuation chain, so each fragment of a message is summed and written.
        for (mblk_t* part = m; part; part = part->b_cont) {
            const auto* samples = reinterpret_cast<const int16_t*>(part->b_rptr);
            const long long count = (part->b_wptr - part->b_rptr) / 2;
            for (long long i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
            n += count;
            if (w->file && count > 0) sf_write_short(w->file, samples, count);
        }
        freemsg(m);
    }
    // Ticks with no input skip the lock and leave the totals unchanged.
    if (n == 0) return;
    std::lock_guard lock(gMutex);
    gSumSquares += sum;
    gSamples += n;
}

int writerSetRate(MSFilter* f, void* arg) {
    static_cast<Writer*>(f->data)->rate = *static_cast<int*>(arg);
    return 0;
}

int writerGetRate(MSFilter* f, void* arg) {
    *static_cast<int*>(arg) = static_cast<Writer*>(f->data)->rate;
    return 0;
}

MSFilterMethod writerMethods[] = {
    {MS_FILTER_SET_SAMPLE_RATE, writerSetRate},
    {MS_FILTER_GET_SAMPLE_RATE, writerGetRate},
    {MS_FILTER_SET_NCHANNELS, setChannels},
    {MS_FILTER_GET_NCHANNELS, getChannels},
    {0, nullptr},
};

MSFilterDesc makeWriterDesc() {
    MSFilterDesc d{};
    d.id = MS_FILTER_PLUGIN_ID;
    d.name = "KelangLineWrite";
    d.text = "Speaker to a file or nowhere";
    d.category = MS_FILTER_OTHER;
    d.ninputs = 1;
    d.init = writerInit;
    d.preprocess = writerPreprocess;
    d.process = writerProcess;
    d.uninit = writerUninit;
    d.methods = writerMethods;
    return d;
}
MSFilterDesc writerDesc = makeWriterDesc();

MSFilter* createReader(MSSndCard* card) {
    return ms_factory_create_filter_from_desc(ms_snd_card_get_factory(card), &readerDesc);
}

MSFilter* createWriter(MSSndCard* card) {
    return ms_factory_create_filter_from_desc(ms_snd_card_get_factory(card), &writerDesc);
}

// Declared ahead because cardDesc refers to detect, and detect creates cards from cardDesc.
void detect(MSSndCardManager* manager);

MSSndCardDesc makeCardDesc() {
    MSSndCardDesc d{};
    d.driver_type = "Kelang";
    d.detect = detect;
    d.create_reader = createReader;
    d.create_writer = createWriter;
    return d;
}
MSSndCardDesc cardDesc = makeCardDesc();

// Adds one card named "Line", able to capture and play back, each time the manager runs detection.
void detect(MSSndCardManager* manager) {
    MSSndCard* card = ms_snd_card_new(&cardDesc);
    card->name = ms_strdup("Line");
    card->capabilities = MS_SND_CARD_CAP_CAPTURE | MS_SND_CARD_CAP_PLAYBACK;
    card->device_type = MS_SND_CARD_DEVICE_TYPE_GENERIC_USB;
    ms_snd_card_manager_add_card(manager, card);
}

}  // namespace

void configure(Config config) {
    std::lock_guard lock(gMutex);
    gConfig = std::move(config);
}

void registerWith(MSFactory* factory) {
    ms_snd_card_manager_register_desc(ms_factory_get_snd_card_manager(factory), &cardDesc);
}

// Cards are told apart by the address of their descriptor.
bool isOurs(const MSSndCard* card) {
    return card->desc == &cardDesc;
}

// E.g. ALSA "default" gives false, while ALSA "hw:0" or any non-ALSA card gives true.
bool isMachineCard(const MSSndCard* card) {
    if (isOurs(card)) return false;
    return std::string(ms_snd_card_get_driver_type(card)) != "ALSA" ||
           std::string(ms_snd_card_get_name(card)) != "default";
}

double takePlaybackLevel() {
    std::lock_guard lock(gMutex);
    // With no samples since the last call, the mean is 0 and the result is -120. A full-scale sine
    // has an RMS of about 0.707, giving about -3 dBFS; the 0.25 tone gives about -15.
    const double mean = gSamples ? gSumSquares / gSamples : 0;
    gSumSquares = 0;
    gSamples = 0;
    const double rms = std::sqrt(mean) / 32768.0;
    return rms > 1e-6 ? 20 * std::log10(rms) : -120;
}

}  // namespace sip::soundcard
