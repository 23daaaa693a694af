/*
 * Loads the engine library at most once, on the first thread that needs it, and forwards each
 * CallEngine call either to the library's engine or to the none_ NoCallEngine. While holdLoads is
 * in effect, every load first waits on released_ until releaseLoads or the deadline; then
 * call_once runs the load, and threads arriving meanwhile block in call_once until it ends. The
 * credential setters and registerOnServer go through needed(), which loads; all other calls use
 * current(), which never loads. The presenter is kept under mutex_ so that it reaches the engine
 * whether it is set before or after the load.
 */
#include "sip/ModuleEngine.h"

#include <utility>

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/ProgramFolders.h"
#include "sip/EngineModule.h"

namespace sip {

ModuleEngine::ModuleEngine(std::filesystem::path library) : library_(std::move(library)) {}

ModuleEngine::~ModuleEngine() {
    // The warm-up thread calls load() and the engine's warmUp() on this object, so it must end
    // before the members go.
    if (warming_.joinable()) warming_.join();
}

std::filesystem::path ModuleEngine::shipped() {
    return platform::programFolders::firstUseLibrary(kEngineLibraryFile);
}

void ModuleEngine::holdLoads(std::chrono::milliseconds longest) {
    std::lock_guard lock(holdMutex_);
    holding_ = true;
    holdEnd_ = std::chrono::steady_clock::now() + longest;
}

void ModuleEngine::releaseLoads() {
    {
        std::lock_guard lock(holdMutex_);
        holding_ = false;
    }
    released_.notify_all();
}

CallEngine* ModuleEngine::load() {
    {
        std::unique_lock lock(holdMutex_);
        // Without a hold, holding_ is false and the predicate returns at once; with one, the wait
        // ends at holdEnd_ even if releaseLoads never comes.
        released_.wait_until(lock, holdEnd_, [this] { return !holding_; });
    }
    // A failed load also uses up the flag, so it is never retried and engine_ stays null for good.
    std::call_once(once_, [this] {
        const auto refuse = [this](const char* why) {
            platform::logf("sip: no calls: the engine library %s cannot be used: %s", library_.c_str(), why);
        };
        std::string why;
        auto entry = reinterpret_cast<EngineEntryPoint>(
            platform::programFolders::firstUseEntryPoint(library_, kEngineEntryPoint, why));
        if (!entry) return refuse(why.c_str());
        const EngineModule* module = entry(kEngineModuleVersion);
        if (!module || !module->engine) return refuse("it was built for another version of the app");
        // playback_ is written before engine_ becomes non-null, and only once, so readers that got
        // past call_once see it set.
        std::lock_guard lock(mutex_);
        playback_ = module->playback;
        // Under mutex_, a presenter set before this point is handed over here; one set later finds
        // engine_ non-null and is handed over by setIncomingCallPresenter.
        if (presenter_) module->engine->setIncomingCallPresenter(presenter_);
        engine_ = module->engine;
    });
    return engine_.load();
}

void ModuleEngine::warmUp() {
    // Loading takes a while (the library brings many others): not on the caller's thread, which draws the screens.
    std::call_once(warmOnce_, [this] {
        try {
            // If the thread cannot be made, the exception is caught, call_once still completes,
            // and no warm-up is tried again.
            warming_ = std::thread([this] {
                if (CallEngine* engine = load()) engine->warmUp();
            });
        } catch (const std::system_error& e) {
            platform::logf("sip: no warm-up of the engine: %s", e.what());
        }
    });
}

platform::AudioPlayer::Backend ModuleEngine::playbackBackend() {
    return [this](const std::filesystem::path& file, platform::AudioPlayer::StreamEvents events,
                  std::string* error) -> std::unique_ptr<platform::AudioPlayer::Stream> {
        // Plays through the library only: when the load failed or the module brought no playback,
        // the caller gets null and the reason in error.
        if (!load() || !playback_) {
            *error = "no audio output";
            return nullptr;
        }
        return playback_(file, std::move(events), error);
    };
}

CallEngine& ModuleEngine::current() {
    CallEngine* engine = engine_.load();
    return engine ? *engine : none_;
}

const CallEngine& ModuleEngine::current() const {
    const CallEngine* engine = engine_.load();
    return engine ? *engine : none_;
}

CallEngine& ModuleEngine::needed() {
    // Loads before choosing, so the credentials reach the library's engine rather than
    // NoCallEngine.
    load();
    return current();
}

void ModuleEngine::setCode(char* code) {
    needed().setCode(code);
}
void ModuleEngine::setPassWord(char* password) {
    needed().setPassWord(password);
}
void ModuleEngine::setSipSever(char* address) {
    needed().setSipSever(address);
}
void ModuleEngine::setPort_(char* port) {
    needed().setPort_(port);
}
void ModuleEngine::setPort(int port) {
    needed().setPort(port);
}
void ModuleEngine::registerOnServer() {
    needed().registerOnServer();
}

void ModuleEngine::registerAccountWithState(int state) {
    // Never loads: before the library is in, these calls answer as NoCallEngine.
    current().registerAccountWithState(state);
}
bool ModuleEngine::deleteSip() {
    return current().deleteSip();
}
void ModuleEngine::destory() {
    current().destory();
}
bool ModuleEngine::registe() const {
    return current().registe();
}
bool ModuleEngine::registered() const {
    return current().registered();
}
bool ModuleEngine::lost() const {
    return current().lost();
}
void ModuleEngine::setLost(bool lost) {
    current().setLost(lost);
}
bool ModuleEngine::callOutWithNumber(const std::string& number) {
    return current().callOutWithNumber(number);
}
void ModuleEngine::acceptWithCallId(int callId) {
    current().acceptWithCallId(callId);
}
void ModuleEngine::hangupCall() {
    current().hangupCall();
}
void ModuleEngine::mutethecall() {
    current().mutethecall();
}
void ModuleEngine::unmutethecall() {
    current().unmutethecall();
}
std::string ModuleEngine::callOperator() const {
    return current().callOperator();
}
bool ModuleEngine::startRecording(const std::string& wavPath) {
    return current().startRecording(wavPath);
}
void ModuleEngine::stopRecording() {
    current().stopRecording();
}

void ModuleEngine::setIncomingCallPresenter(std::function<void(int, const std::string&)> presenter) {
    std::lock_guard lock(mutex_);
    presenter_ = std::move(presenter);
    if (CallEngine* engine = engine_.load()) engine->setIncomingCallPresenter(presenter_);
}

}  // namespace sip
