#pragma once
// The moment the app's first frame is on screen: what must not compete with drawing it waits for it.

#include <functional>

namespace app {

// Runs `done` once on the main thread, after the first paint of any of the app's widgets has ended. Main thread.
void afterFirstPaint(std::function<void()> done);

}  // namespace app
