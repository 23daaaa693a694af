#pragma once
// The shared audio session: what the app wants from the machine's audio (play and record, or play back) and
// where call audio goes (the loudspeaker or the default output). Switching the output is the job of a route
// handler that whoever drives the audio devices installs (the SIP engine); without one, or on a machine without a
// separate loudspeaker, the session only keeps the choice, and currentRoute() tells it.

#include <functional>
#include <mutex>

namespace platform {

class AudioSession {
public:
    enum class Category { SoloAmbient, Playback, PlayAndRecord };
    // Option values as the handset numbers them.
    enum Option : unsigned { MixWithOthers = 1, DuckOthers = 2, DefaultToSpeaker = 8 };
    enum class Route { Default, Speaker };

    static AudioSession& sharedInstance();

    void setCategory(Category category, unsigned options = 0);
    Category category() const;
    unsigned categoryOptions() const;
    void setActive(bool active);
    bool isActive() const;

    // The output the session asks for now: the loudspeaker while playing and recording with DefaultToSpeaker.
    Route currentRoute() const;
    // Installs what switches the machine's output; it returns false when the machine has no such output. It is
    // called at once with the current route and again on every change.
    void setRouteHandler(std::function<bool(Route)> handler);
    // Whether the last route was applied to a device (false: only kept).
    bool routeApplied() const;

private:
    void applyRouteLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    Category category_ = Category::SoloAmbient;
    unsigned options_ = 0;
    bool active_ = false;
    Route applied_ = Route::Default;
    bool routeApplied_ = false;
    std::function<bool(Route)> handler_;
};

}  // namespace platform
