#pragma once
// An audio player for one file: volume, play, stop, and a delegate told on the main thread when the file has played
// to its end or could not be decoded. Decoding and output are the job of a backend that whoever drives the audio
// devices installs (the SIP engine's media stack); without one nothing can be played and play() fails. Only a
// regular file is played, and it is opened on a worker thread: a file that is slow to open (or that would never
// open) leaves the main thread free. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class AudioPlayer {
public:
    struct Delegate {
        std::function<void(AudioPlayer& player, bool successfully)> didFinishPlaying;
        std::function<void(AudioPlayer& player, const std::string& error)> decodeErrorDidOccur;
    };

    // One playing of a file, made by the backend. Destroying it stops the output at once.
    class Stream {
    public:
        virtual ~Stream() = default;
        // Starts the output; false when the output device cannot be opened.
        virtual bool start() = 0;
        // Linear gain, 0 to 1; it may change while playing.
        virtual void setVolume(float volume) = 0;
    };
    // What a stream reports, from any thread.
    struct StreamEvents {
        std::function<void()> finished;
        std::function<void(const std::string& error)> decodeError;
    };
    // Opens `file` for playing; null, with the reason in `error`, when it is missing, not a regular file or not audio
    // it can decode. Called on a worker thread; it must not block on what the file is (a pipe, a device).
    using Backend = std::function<std::unique_ptr<Stream>(const std::filesystem::path& file, StreamEvents events,
                                                          std::string* error)>;
    static void setBackend(Backend backend);

    explicit AudioPlayer(std::filesystem::path file);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Plays from the start: false at once, with the reason in error(), when there is no backend or the file is no
    // regular file; otherwise true, and the file is opened on a worker thread and plays when it is open. A file that
    // the backend cannot open or decode ends the playing through the delegate's decodeErrorDidOccur.
    bool play();
    // Stops without telling the delegate (a file still opening is let go when it is open); play() starts over.
    void stop();
    // From play() until the file ended, failed or was stopped, opening included.
    bool isPlaying() const { return playing_; }

    const std::filesystem::path& file() const { return file_; }
    const std::string& error() const { return error_; }

private:
    void streamOpened(std::uint64_t stream, std::shared_ptr<Stream> opened, const std::string& error);
    void streamFinished(std::uint64_t stream, const std::string* decodeError);

    std::filesystem::path file_;
    float volume_ = 1;
    bool playing_ = false;
    std::string error_;
    Delegate delegate_;
    std::shared_ptr<Stream> stream_;
    std::uint64_t streams_ = 0;  // streams opened so far; the last one is stream_
    // Events of a stream reach the player only while both live; the token dies with the player.
    std::shared_ptr<AudioPlayer*> self_;
};

}  // namespace platform
