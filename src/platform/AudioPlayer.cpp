#include "platform/AudioPlayer.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/Dispatch.h"

namespace platform {
namespace {

std::mutex gBackendMutex;
AudioPlayer::Backend gBackend;

AudioPlayer::Backend backend() {
    std::lock_guard lock(gBackendMutex);
    return gBackend;
}

}  // namespace

void AudioPlayer::setBackend(Backend backend) {
    std::lock_guard lock(gBackendMutex);
    gBackend = std::move(backend);
}

AudioPlayer::AudioPlayer(std::filesystem::path file)
    : file_(std::move(file)), self_(std::make_shared<AudioPlayer*>(this)) {}

AudioPlayer::~AudioPlayer() {
    self_.reset();
    stream_.reset();
}

void AudioPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (stream_) stream_->setVolume(volume_);
}

bool AudioPlayer::prepareToPlay() {
    dispatch::assert_main_thread("AudioPlayer::prepareToPlay");
    if (stream_) return true;
    const Backend open = backend();
    if (!open) {
        error_ = "no audio output";
        return false;
    }
    // Each stream reports with its own number, so a late event of a stopped one is told apart and dropped.
    const std::uint64_t stream = ++streams_;
    StreamEvents events;
    const std::weak_ptr<AudioPlayer*> self = self_;
    auto report = [self, stream](std::optional<std::string> decodeError) {
        dispatch::main_async([self, stream, decodeError] {
            if (auto player = self.lock()) (*player)->streamFinished(stream, decodeError ? &*decodeError : nullptr);
        });
    };
    events.finished = [report] { report(std::nullopt); };
    events.decodeError = [report](const std::string& error) { report(error); };
    error_.clear();
    stream_ = open(file_, std::move(events), &error_);
    if (!stream_) {
        if (error_.empty()) error_ = "cannot be opened";
        return false;
    }
    stream_->setVolume(volume_);
    return true;
}

bool AudioPlayer::play() {
    dispatch::assert_main_thread("AudioPlayer::play");
    if (playing_) return true;
    if (!prepareToPlay()) return false;
    if (!stream_->start()) {
        error_ = "the output cannot be opened";
        stream_.reset();
        return false;
    }
    playing_ = true;
    return true;
}

void AudioPlayer::stop() {
    dispatch::assert_main_thread("AudioPlayer::stop");
    playing_ = false;
    stream_.reset();
}

void AudioPlayer::streamFinished(std::uint64_t stream, const std::string* decodeError) {
    if (!playing_ || stream != streams_) return;
    playing_ = false;
    stream_.reset();
    if (decodeError) {
        error_ = *decodeError;
        if (delegate_.decodeErrorDidOccur) delegate_.decodeErrorDidOccur(*this, *decodeError);
    } else if (delegate_.didFinishPlaying) {
        delegate_.didFinishPlaying(*this, true);
    }
}

}  // namespace platform
