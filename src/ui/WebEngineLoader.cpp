#include "ui/WebEngineLoader.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ProgramFolders.h"

// Qt's GUI library keeps the context its modules share; the engine asks for it when it starts.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace ui::webengine {
namespace {

struct Loader {
    std::filesystem::path library;
    bool started = false;
    bool settled = false;
    const WebEngineModule* module = nullptr;
    std::vector<std::function<void(const WebEngineModule*)>> waiting;
};

Loader& loader() {
    static Loader instance;
    return instance;
}

// The engine expects the shared OpenGL context that an app makes before its first window when it links the engine
// from the start; making one at launch would cost every first frame. The engine draws in software
// (WebEngineModule.cpp), so a context that is never created stands in for it.
void standInShareContext() {
    if (qt_gl_global_share_context()) return;
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
}

// Runs off the main thread: opening the engine's libraries takes longer than the main thread may stand still.
const WebEngineModule* open(const std::filesystem::path& library, std::string& why) {
    auto entry = reinterpret_cast<WebEngineEntryPoint>(
        platform::programFolders::firstUseEntryPoint(library, kWebEngineEntryPoint, why));
    if (!entry) return nullptr;
    const WebEngineModule* module = entry(kWebEngineModuleVersion);
    if (!module || !module->create) why = "it was built for another version of the app";
    return module && module->create ? module : nullptr;
}

}  // namespace

void setLibrary(std::filesystem::path library) {
    loader().library = std::move(library);
}

void whenLoaded(std::function<void(const WebEngineModule*)> ready) {
    dispatch::assert_main_thread("webengine::whenLoaded");
    Loader& state = loader();
    if (state.settled) return ready(state.module);
    state.waiting.push_back(std::move(ready));
    if (state.started) return;
    state.started = true;
    standInShareContext();
    const std::filesystem::path library =
        state.library.empty() ? platform::programFolders::firstUseLibrary(kWebEngineLibraryFile) : state.library;
    dispatch::global_async([library] {
        std::string why;
        const WebEngineModule* module = open(library, why);
        dispatch::main_async([library, module, why] {
            if (!module)
                platform::logf("web pages: none shown: the browser-engine library %s cannot be used: %s",
                               library.c_str(), why.c_str());
            Loader& done = loader();
            done.settled = true;
            done.module = module;
            for (auto& ready : std::exchange(done.waiting, {})) ready(module);
        });
    });
}

}  // namespace ui::webengine
