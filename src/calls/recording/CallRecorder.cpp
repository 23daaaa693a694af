#include "calls/recording/CallRecorder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include "calls/recording/AiffConversion.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "sip/CallEngine.h"

namespace calls {

// The AIFF being written and its descriptor, which stays ours so that it is closed exactly once.
struct CallRecorder::Output {
    int fd = -1;
    SNDFILE* file = nullptr;
    ~Output() {
        if (file) sf_close(file);
        if (fd >= 0) ::close(fd);
    }
};

CallRecorder::CallRecorder(std::filesystem::path file) : file_(std::move(file)) {
    wav_ = file_.parent_path() / ("." + file_.filename().string() + ".wav");
}

CallRecorder::~CallRecorder() {
    if (recording_) stop();
}

bool CallRecorder::prepareToRecord() {
    if (output_) return true;
    // O_EXCL: two recordings must never share (and so destroy) one file. A call's audio is its owner's alone.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        platform::logf("录音文件无法创建 %s", file_.c_str());
        return false;
    }
    SF_INFO info{};
    info.samplerate = kRecordingSampleRate;
    info.channels = kRecordingChannels;
    info.format = kRecordingFormat;
    auto output = std::make_shared<Output>();
    output->fd = fd;
    output->file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!output->file) {
        platform::logf("录音文件无法创建 %s", sf_strerror(nullptr));
        std::error_code ec;
        std::filesystem::remove(file_, ec);
        return false;
    }
    output_ = std::move(output);
    return true;
}

bool CallRecorder::record() {
    if (recording_) return true;
    if (!prepareToRecord()) return false;
    recording_ = true;
    started_ = platform::clock().now();
    startEngineRecording();
    return true;
}

bool CallRecorder::startEngineRecording() {
    engineRecording_ = sip::callEngine()->startRecording(wav_.string());
    if (!engineRecording_) platform::log("通话尚无声音，接通后开始录音");
    return engineRecording_;
}

void CallRecorder::callConnected() {
    // The engine takes a start before the call's audio runs without recording anything, and the confirmed state
    // comes again once the audio runs: asking again then costs nothing and catches the audio.
    if (!recording_) return;
    const bool wasRecording = engineRecording_;
    if (!startEngineRecording()) engineRecording_ = wasRecording;
}

std::chrono::milliseconds CallRecorder::stop() {
    if (!recording_) return std::chrono::milliseconds::zero();
    recording_ = false;
    if (engineRecording_) sip::callEngine()->stopRecording();
    engineRecording_ = false;
    const auto length =
        std::max(std::chrono::milliseconds::zero(),
                 std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().now() - started_));
    // 44.1 frames a millisecond: a file of n whole seconds for a recording of n whole seconds.
    const sf_count_t frames = static_cast<sf_count_t>(length.count()) * kRecordingSampleRate / 1000;

    auto output = std::move(output_);
    auto delegate = delegate_;
    dispatch::global_async([output, wav = wav_, frames, delegate] {
        // The engine's WAV exists only when the call's audio ran while recording; otherwise the file is silence.
        std::string error;
        bool ok = writeInRecordingFormat(wav, frames, output->file, &error);
        std::error_code ec;
        std::filesystem::remove(wav, ec);
        const bool closed = sf_close(output->file) == 0;
        output->file = nullptr;
        if (!closed && ok) {
            ok = false;
            error = "close failed";
        }
        // Told here rather than on the main thread: the app may be gone by now (a recording stopped as it quits).
        if (!ok && delegate.encodeErrorDidOccur) delegate.encodeErrorDidOccur(error);
        if (delegate.didFinishRecording) delegate.didFinishRecording(ok);
    });
    return length;
}

}  // namespace calls
