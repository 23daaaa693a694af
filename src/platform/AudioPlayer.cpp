/*
 * Plays one file through the installed backend. The file is opened on a worker thread, and the
 * result is handed back to the main thread. play() numbers each attempt. streamOpened() and
 * streamFinished() act only when the event carries the latest number and playing_ is still set, so
 * events of a stopped or superseded stream are dropped. Callbacks hold only a weak reference to
 * the self_ token, so events that arrive after the player is destroyed do nothing.
 */
#include "platform/AudioPlayer.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/Dispatch.h"

namespace platform {
namespace {

std::mutex gBackendMutex;
AudioPlayer::Backend gBackend;

// Copies the backend under the lock, so it can be called without holding the lock.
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
    // Expiring the token first makes any main-thread event already queued find no player.
    self_.reset();
    stream_.reset();
}

void AudioPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (stream_) stream_->setVolume(volume_);
}

bool AudioPlayer::play() {
    dispatch::assert_main_thread("AudioPlayer::play");
    // A second play() while the file plays or opens does not restart it.
    if (playing_) return true;
    const Backend open = backend();
    if (!open) {
        error_ = "no audio output";
        return false;
    }
    // Looking at what the name is never blocks; opening a pipe or a device could, for good.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) {
        error_ = std::filesystem::exists(file_, ec) ? "not a regular file" : "no such file";
        return false;
    }
    // Each stream reports with its own number, so a late event of a stopped one is told apart and dropped.
    const std::uint64_t stream = ++streams_;
    const std::weak_ptr<AudioPlayer*> self = self_;
    auto report = [self, stream](std::optional<std::string> decodeError) {
        dispatch::main_async([self, stream, decodeError] {
            if (auto player = self.lock()) (*player)->streamFinished(stream, decodeError ? &*decodeError : nullptr);
        });
    };
    StreamEvents events;
    events.finished = [report] { report(std::nullopt); };
    events.decodeError = [report](const std::string& error) { report(error); };
    error_.clear();
    // Set before the open finishes, so isPlaying() covers the opening and stop() can cancel it.
    playing_ = true;
    dispatch::global_async([open, file = file_, events = std::move(events), volume = volume_, self, stream] {
        std::string error;
        std::shared_ptr<Stream> opened = open(file, events, &error);
        if (opened) {
            opened->setVolume(volume);
            if (!opened->start()) {
                opened.reset();
                error = "the output cannot be opened";
            }
        } else if (error.empty()) {
            error = "cannot be opened";
        }
        // The opened stream moves to the main thread. If the player is gone or the event is
        // dropped, the stream is destroyed there, which stops its output.
        dispatch::main_async([self, stream, opened = std::move(opened), error]() mutable {
            if (auto player = self.lock()) (*player)->streamOpened(stream, std::move(opened), error);
        });
    });
    return true;
}

void AudioPlayer::stop() {
    dispatch::assert_main_thread("AudioPlayer::stop");
    playing_ = false;
    stream_.reset();
}

void AudioPlayer::streamOpened(std::uint64_t stream, std::shared_ptr<Stream> opened, const std::string& error) {
    // Stopped, or ended, or played again while it opened: this stream is not wanted (it stops as it goes).
    if (!playing_ || stream != streams_) return;
    if (!opened) {
        playing_ = false;
        error_ = error;
        if (delegate_.decodeErrorDidOccur) delegate_.decodeErrorDidOccur(*this, error);
        return;
    }
    stream_ = std::move(opened);
    // Applies the volume again in case setVolume() ran while the file was opening, when there was
    // no stream to apply it to.
    stream_->setVolume(volume_);
}

void AudioPlayer::streamFinished(std::uint64_t stream, const std::string* decodeError) {
    // For example, play() gives stream 1, then stop() and play() give stream 2; a late finish of
    // stream 1 fails this test and is ignored.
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
