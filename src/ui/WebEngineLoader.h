#pragma once
// Loads the browser-engine library (ui/WebEngineModule.h) the first time a web view needs it, off the main thread,
// and hands its module to every view waiting for it. Until then nothing of the engine is in the process, so the first
// frame and the memory of a user who never opens a page stay as they are. A library that is missing or cannot be
// loaded leaves every web view empty: one diagnostic line says why. Main thread.

#include <filesystem>
#include <functional>

#include "ui/WebEngineModule.h"

namespace ui::webengine {

// The library to load: by default libkelang_webengine.so in the running program's folder. Before the first load.
void setLibrary(std::filesystem::path library);

// Calls `ready` with the module once the library is loaded, or with null when it cannot be: at once when that was
// settled before, else on the main thread when the load ends.
void whenLoaded(std::function<void(const WebEngineModule*)> ready);

}  // namespace ui::webengine
