#pragma once
// Waiting for a screen to come to rest before it is shot: its queued work, timers, animations that end and the
// workers' tasks done, so that every rendering of a screen is the same picture.

#include <functional>

namespace gallery {

// Runs the main loop until `done` holds, at most `atMostMs`.
void waitUntil(const std::function<bool()>& done, int atMostMs);

// Runs the main loop until the screen is drawn and still, at most `atMostMs`.
void settle(int atMostMs = 1000);

// Animations that loop for ever are shown at their start, the same in every rendering.
void stillAnimations();

}  // namespace gallery
