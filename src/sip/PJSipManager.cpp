#include "sip/PJSipManager.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/CString.h"
#include "common/TextFunctions.h"
#include "platform/Application.h"
#include "platform/AudioSession.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Settings.h"
#include "sip/AccountTexts.h"
#include "sip/CallState.h"
#include "sip/CarrierTable.h"
#include "sip/CoreSetup.h"
#include "sip/EngineThread.h"
#include "sip/FatalExit.h"
#include "sip/InviteState.h"
#include "sip/MissedCalls.h"
#include "sip/RemoteParty.h"

namespace {

constexpr auto kIteratePeriod = std::chrono::milliseconds(20);
// Without a core the thread has nothing to tick: it sleeps until a task comes.
constexpr auto kNoCoreSleep = std::chrono::hours(1);
constexpr int kForegroundExpiry = 60;
constexpr int kBackgroundExpiry = 700;
constexpr auto kUnregisterWait = std::chrono::milliseconds(800);

std::string textOf(const char* c) {
    return c ? std::string(c) : std::string();
}

// The engine's own reports join the app's diagnostic lines (one thread-safe sink, one format).
void routeEngineLogsOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        LinphoneLoggingServiceCbs* cbs = linphone_factory_create_logging_service_cbs(linphone_factory_get());
        linphone_logging_service_cbs_set_log_message_written(
            cbs, [](LinphoneLoggingService*, const char* domain, LinphoneLogLevel, const char* message) {
                platform::logf("%s: %s", domain ? domain : "sip", message ? message : "");
            });
        linphone_logging_service_add_callbacks(linphone_logging_service_get(), cbs);
        linphone_logging_service_cbs_unref(cbs);
    });
}

// Where the engine records a call when asked to; the file moves to the caller's path when the recording stops.
std::string recordFileFor(int callId) {
    return (platform::folders::caches() / "sip" / ("call-" + std::to_string(callId) + ".wav")).string();
}

struct CallEntry {
    int id = 0;
    LinphoneCall* call = nullptr;
    sip::InviteState invite;
    std::string recordFile;  // where the engine records this call when asked to
};

}  // namespace

struct PJSipManager::Impl {
    // Credentials: written before registerOnServer is queued, read on the engine thread.
    mutable std::mutex credentialsMutex;
    char* code = nullptr;
    char* passWord = nullptr;
    char* sipSever = nullptr;
    char* port_ = nullptr;
    std::atomic<int> port{0};
    std::string sport;

    std::atomic<bool> registe{false};
    std::atomic<bool> lost{false};
    std::atomic<bool> registered{false};
    mutable std::mutex operatorMutex;
    std::string callOperator;

    std::mutex presenterMutex;
    std::function<void(int, const std::string&)> presenter;

    // The engine thread exists from registerOnServer to destory; the pointer is only swapped under the lock, and
    // the lock is never held while the engine works.
    std::mutex engineMutex;
    std::shared_ptr<sip::EngineThread> engine;

    // Engine-thread state.
    LinphoneCore* core = nullptr;
    std::unique_ptr<sip::CoreSleep> sleep;  // how the engine thread waits while the core runs
    LinphoneCoreCbs* callbacks = nullptr;
    LinphoneAccount* account = nullptr;
    std::map<LinphoneCall*, CallEntry> calls;
    int nextCallId = 0;
    // The call being recorded (null once it is gone), the engine's file of it and where it goes at the stop.
    LinphoneCall* recordingCall = nullptr;
    std::string recordingFile;
    std::string recordingTarget;
    std::string defaultPlayback;  // engine thread: the output chosen at start, where the speaker switch returns

    void replace(char*& field, char* value) {
        std::lock_guard lock(credentialsMutex);
        if (field != value) text::freeCString(field);
        field = value;
    }

    std::shared_ptr<sip::EngineThread> currentEngine() {
        std::lock_guard lock(engineMutex);
        return engine;
    }

    // The running engine thread, or a new one; null (with `error` set) when no thread can be made.
    std::shared_ptr<sip::EngineThread> engineThread(int& error) {
        std::lock_guard lock(engineMutex);
        if (!engine) {
            try {
                engine = std::make_shared<sip::EngineThread>([this] {
                    if (!core) return std::chrono::duration_cast<std::chrono::milliseconds>(kNoCoreSleep);
                    linphone_core_iterate(core);
                    return sip::iterateDelay(core);
                });
            } catch (const std::system_error& e) {
                error = e.code().value();
            }
        }
        return engine;
    }

    // Runs `work` on the engine thread and waits; false when no engine runs.
    bool onEngine(const std::function<void()>& work) {
        auto thread = currentEngine();
        return thread && thread->sync([&] {
            if (core) work();
        });
    }

    // --- engine thread ---

    void startCore(sip::EngineThread& thread) {
        routeEngineLogsOnce();
        sip::CoreOptions options;
        options.folder = platform::folders::caches() / "sip";
        options.bindAddress = platform::Settings::value(platform::Setting::SipBindAddress);
        options.tcpPort = port > 0 ? port.load() : -1;
        callbacks = linphone_factory_create_core_cbs(linphone_factory_get());
        linphone_core_cbs_set_user_data(callbacks, this);
        linphone_core_cbs_set_call_state_changed(callbacks, &Impl::callStateChanged);
        linphone_core_cbs_set_account_registration_state_changed(callbacks, &Impl::registrationChanged);
        options.callbacks = callbacks;
        sip::CoreFailure failure;
        core = sip::createCore(options, failure);
        if (core) {
            const char* playback = linphone_core_get_playback_device(core);
            defaultPlayback = playback ? playback : "";
            sleep = std::make_unique<sip::CoreSleep>(core, kIteratePeriod);
            thread.setSleeper(sleep.get());
            return;
        }
        linphone_core_cbs_unref(callbacks);
        callbacks = nullptr;
        switch (failure) {
            case sip::CoreFailure::Create: sip::fatalExit("Error creating the SIP engine", -1); break;
            case sip::CoreFailure::Init: sip::fatalExit("Error initialising the SIP engine", -1); break;
            case sip::CoreFailure::Transport: sip::fatalExit("Error creating transport", -1); break;
            default: sip::fatalExit("Error starting the SIP engine", -1); break;
        }
    }

    void stopCore(sip::EngineThread& thread) {
        if (!core) return;
        // Nothing wakes the thread once it stops, and the core's loop goes with the core.
        thread.setSleeper(nullptr);
        sleep.reset();
        letGoOfAccount();
        // Stopping ends every call; their End states still reach the observers.
        linphone_core_stop(core);
        for (auto& [call, entry] : calls) linphone_call_unref(call);
        calls.clear();
        recordingCall = nullptr;
        if (callbacks) {
            linphone_core_remove_callbacks(core, callbacks);
            linphone_core_cbs_unref(callbacks);
            callbacks = nullptr;
        }
        linphone_core_unref(core);
        core = nullptr;
        registered = false;
    }

    // Unregisters before the engine stops, waiting for the switch's answer at most kUnregisterWait: the engine's own
    // stop would wait several seconds for a switch that is down, and the quit with it. The account is released
    // either way.
    void letGoOfAccount() {
        LinphoneAccount* leaving = std::exchange(account, nullptr);
        registered = false;
        if (!leaving) return;
        const bool wasRegistered = linphone_account_get_state(leaving) == LinphoneRegistrationOk;
        linphone_account_ref(leaving);
        sip::removeAccount(core, leaving);
        const auto deadline = std::chrono::steady_clock::now() + kUnregisterWait;
        while (wasRegistered && linphone_account_get_state(leaving) != LinphoneRegistrationCleared &&
               std::chrono::steady_clock::now() < deadline) {
            linphone_core_iterate(core);
            std::this_thread::sleep_for(kIteratePeriod);
        }
        const LinphoneRegistrationState state = linphone_account_get_state(leaving);
        linphone_account_unref(leaving);
        // Still waiting for the switch: without a network the engine gives the unregistration up instead of waiting
        // for it. A switch that answered keeps the network, so that stopping still ends the calls with it.
        if (state != LinphoneRegistrationCleared && state != LinphoneRegistrationNone)
            linphone_core_set_network_reachable(core, FALSE);
    }

    void removeAccount() {
        sip::removeAccount(core, std::exchange(account, nullptr));
        registered = false;
    }

    void replaceAccount(int expires) {
        removeAccount();
        addAccount(expires);
    }

    void addAccount(int expires) {
        sip::AccountSettings settings;
        std::string portText, transport;
        {
            std::lock_guard lock(credentialsMutex);
            settings.user = textOf(code);
            settings.password = textOf(passWord);
            settings.realm = textOf(sipSever);
            portText = textOf(port_);
            transport = sport;
        }
        const sip::AccountTexts texts = sip::accountTexts(settings.user, settings.realm, portText, transport);
        settings.identity = texts.identity;
        settings.registrar = texts.registrar;
        settings.proxy = texts.proxy;
        settings.expires = expires;
        account = sip::addAccount(core, settings);
        if (!account) platform::log("PJSipManager: the account's addresses are not valid SIP addresses");
    }

    CallEntry& entryFor(LinphoneCall* call) {
        auto it = calls.find(call);
        if (it != calls.end()) return it->second;
        CallEntry& entry = calls[call];
        linphone_call_ref(call);
        entry.call = call;
        entry.id = nextCallId++;
        entry.recordFile = recordFileFor(entry.id);
        return entry;
    }

    CallEntry* entryWithId(int id) {
        for (auto& [call, entry] : calls)
            if (entry.id == id) return &entry;
        return nullptr;
    }

    void missedCallStep() {
        if (lost.exchange(false)) dispatch::main_async([] { sip::countMissedCall(); });
    }

    void report(sip::CallState state) {
        if (state == sip::CallState::Disconnected) missedCallStep();
        platform::NotificationCenter::defaultCenter().post(sip::kCallStateChange, sip::callStateText(state));
    }

    void incomingCall(CallEntry& entry) {
        linphone_call_notify_ringing(entry.call);
        entry.invite.ringingSent();
        report(entry.invite.current());

        char* remote = linphone_address_as_string(linphone_call_get_remote_address(entry.call));
        const std::string number = sip::callerNumberFromRemoteInfo(textOf(remote));
        bctbx_free(remote);
        platform::logf("电话%s", number.c_str());

        if (platform::application::state() != platform::application::State::Active) {
            platform::application::presentLocalNotification("");
            lost = true;
            return;
        }
        std::function<void(int, const std::string&)> show;
        {
            std::lock_guard lock(presenterMutex);
            show = presenter;
        }
        const int id = entry.id;
        dispatch::main_async([show, id, number] {
            if (show)
                show(id, number);
            else
                platform::logf("PJSipManager: incoming call %d from %s", id, number.c_str());
        });
    }

    void onCallState(LinphoneCall* call, LinphoneCallState state) {
        // The pace of the ticks follows the calls: the sleep under way ends, and the next tick asks anew.
        if (sleep) sleep->wake();
        CallEntry& entry = entryFor(call);
        const std::vector<sip::CallState> reports = entry.invite.onEngineState(state);
        if (state == LinphoneCallStateIncomingReceived) {
            incomingCall(entry);
        } else {
            for (sip::CallState s : reports) report(s);
        }
        if (state == LinphoneCallStateReleased) {
            if (recordingCall == call) recordingCall = nullptr;
            linphone_call_unref(call);
            calls.erase(call);
        }
    }

    static Impl* from(LinphoneCore* core) {
        return static_cast<Impl*>(linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
    }

    static void callStateChanged(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state, const char*) {
        from(core)->onCallState(call, state);
    }

    static void registrationChanged(LinphoneCore* core, LinphoneAccount* account, LinphoneRegistrationState state,
                                    const char* message) {
        Impl* self = from(core);
        if (account != self->account) return;
        self->registered = state == LinphoneRegistrationOk;
        if (state == LinphoneRegistrationFailed) platform::logf("PJSipManager: registration failed: %s", message);
    }
};

PJSipManager::PJSipManager() : impl_(std::make_unique<Impl>()) {
    // The speaker button's choice reaches the engine's playback device; without an engine it is only kept.
    platform::AudioSession::sharedInstance().setRouteHandler([impl = impl_.get()](platform::AudioSession::Route r) {
        bool applied = false;
        impl->onEngine([&] {
            applied =
                sip::routeToSpeaker(impl->core, r == platform::AudioSession::Route::Speaker, impl->defaultPlayback);
        });
        return applied;
    });
}

PJSipManager::~PJSipManager() {
    destory();
}

PJSipManager& PJSipManager::shareManager() {
    static PJSipManager* manager = new PJSipManager;  // lives to the end: callbacks may still reach it at exit
    return *manager;
}

void PJSipManager::setCode(char* code) {
    impl_->replace(impl_->code, code);
}
void PJSipManager::setPassWord(char* password) {
    impl_->replace(impl_->passWord, password);
}
void PJSipManager::setSipSever(char* address) {
    impl_->replace(impl_->sipSever, address);
}
void PJSipManager::setPort_(char* port) {
    impl_->replace(impl_->port_, port);
}
void PJSipManager::setPort(int port) {
    impl_->port = port;
}

void PJSipManager::warmUp() {
    static std::once_flag once;
    std::call_once(once, [this] {
        int error = 0;
        const auto thread = impl_->engineThread(error);
        if (!thread) {
            platform::logf("PJSipManager: no warm-up, the engine thread could not be made (%d)", error);
            return;
        }
        thread->post([impl = impl_.get()] {
            // A login that came first has done it already.
            if (impl->core) return;
            routeEngineLogsOnce();
            sip::warmUpEngine(platform::folders::caches() / "sip");
        });
    });
}

void PJSipManager::registerOnServer() {
    {
        std::lock_guard lock(impl_->credentialsMutex);
        impl_->sport = "tcp";
    }
    int threadError = 0;
    const std::shared_ptr<sip::EngineThread> thread = impl_->engineThread(threadError);
    if (!thread) {
        sip::fatalExit("Error creating the SIP engine", threadError);
        return;
    }
    // The thread may run without a core: warmed up, or left by a start that failed. The account is added in the
    // same turn of the thread, so that its registration goes out with the tick that follows.
    bool started = false;
    thread->sync([&] {
        if (!impl_->core) impl_->startCore(*thread);
        started = impl_->core != nullptr;
        if (started) impl_->replaceAccount(kForegroundExpiry);
    });
    if (!started) {
        // Only reached when the fatal exit did not end the process (tests).
        std::lock_guard lock(impl_->engineMutex);
        if (impl_->engine == thread) impl_->engine.reset();
        return;
    }
    impl_->registe = true;
}

void PJSipManager::registerAccountWithState(int state) {
    const int expires = state == 0 ? kForegroundExpiry : kBackgroundExpiry;
    const bool done = impl_->onEngine([&] { impl_->replaceAccount(expires); });
    if (!done) {
        platform::log("PJSipManager: no account added, the SIP engine is not running");
        return;
    }
    impl_->registe = true;
}

bool PJSipManager::deleteSip() {
    impl_->onEngine([&] { impl_->removeAccount(); });
    impl_->registe = false;
    return true;
}

void PJSipManager::destory() {
    std::shared_ptr<sip::EngineThread> thread;
    {
        std::lock_guard lock(impl_->engineMutex);
        thread = impl_->engine;
    }
    if (thread && thread->isCurrent()) {
        // An observer of a call state asked for it: the engine cannot end itself from inside.
        dispatch::global_async([this] { destory(); });
        return;
    }
    {
        std::lock_guard lock(impl_->engineMutex);
        thread = std::move(impl_->engine);
    }
    if (thread) thread->stop([impl = impl_.get(), engine = thread.get()] { impl->stopCore(*engine); });
    impl_->registe = false;
}

void PJSipManager::isMobileNumber(const std::string& number) {
    const auto carrier = sip::carrierOfNumber(number);
    if (!carrier) return;
    platform::log(carrier->englishName);
    std::lock_guard lock(impl_->operatorMutex);
    impl_->callOperator = carrier->label;
}

bool PJSipManager::callOutWithNumber(const std::string& number) {
    isMobileNumber(number);
    const std::string cleaned = text::RemoveSpecialCharacter(number);
    bool placed = false;
    const bool ran = impl_->onEngine([&] {
        std::string address, portText;
        {
            std::lock_guard lock(impl_->credentialsMutex);
            address = textOf(impl_->sipSever);
            portText = textOf(impl_->port_);
        }
        const std::string target = sip::callTarget(cleaned, address, portText);
        LinphoneAddress* to = linphone_factory_create_address(linphone_factory_get(), target.c_str());
        if (!to) {
            platform::logf("PJSipManager: not a SIP address: %s", target.c_str());
            return;
        }
        LinphoneCallParams* params = linphone_core_create_call_params(impl_->core, nullptr);
        // The record file must be known before the call starts; the call's first state gives it this id.
        linphone_call_params_set_record_file(params, recordFileFor(impl_->nextCallId).c_str());
        LinphoneCall* call = linphone_core_invite_address_with_params(impl_->core, to, params);
        linphone_call_params_unref(params);
        linphone_address_unref(to);
        placed = call != nullptr;
        if (!placed) platform::logf("PJSipManager: the call to %s could not be placed", target.c_str());
    });
    if (!ran) platform::log("PJSipManager: no call placed, the SIP engine is not running");
    return placed;
}

void PJSipManager::acceptWithCallId(int callId) {
    const bool ran = impl_->onEngine([&] {
        CallEntry* entry = impl_->entryWithId(callId);
        LinphoneCallParams* params = entry ? linphone_core_create_call_params(impl_->core, entry->call) : nullptr;
        if (!params) {
            platform::logf("PJSipManager: no call %d to answer", callId);
            return;
        }
        linphone_call_params_set_record_file(params, entry->recordFile.c_str());
        if (linphone_call_accept_with_params(entry->call, params) != 0) {
            // The engine takes no call while one of its own is still being placed (one's own extension calling
            // itself): the call is refused, so that it ends for both screens instead of ringing on unanswered.
            platform::logf("PJSipManager: answering call %d failed; the call is refused", callId);
            if (linphone_call_decline(entry->call, LinphoneReasonDeclined) != 0) linphone_call_terminate(entry->call);
        }
        linphone_call_params_unref(params);
    });
    if (!ran) platform::logf("PJSipManager: no call %d to answer, the SIP engine is not running", callId);
}

void PJSipManager::hangupCall() {
    impl_->onEngine([&] { linphone_core_terminate_all_calls(impl_->core); });
}

void PJSipManager::mutethecall() {
    if (!impl_->onEngine([&] { linphone_core_enable_mic(impl_->core, FALSE); }))
        platform::log("PJSipManager: Error mutethecall: the SIP engine is not running");
}

void PJSipManager::unmutethecall() {
    if (!impl_->onEngine([&] { linphone_core_enable_mic(impl_->core, TRUE); }))
        platform::log("PJSipManager: Error unmutethecall: the SIP engine is not running");
}

bool PJSipManager::registe() const {
    return impl_->registe;
}
bool PJSipManager::lost() const {
    return impl_->lost;
}
void PJSipManager::setLost(bool lost) {
    impl_->lost = lost;
}

std::string PJSipManager::callOperator() const {
    std::lock_guard lock(impl_->operatorMutex);
    return impl_->callOperator;
}

bool PJSipManager::registered() const {
    return impl_->registered;
}

void PJSipManager::setIncomingCallPresenter(std::function<void(int, const std::string&)> presenter) {
    std::lock_guard lock(impl_->presenterMutex);
    impl_->presenter = std::move(presenter);
}

bool PJSipManager::startRecording(const std::string& wavPath) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(wavPath, ec);
    {
        // The engine writes elsewhere and the file moves here at the stop; find out now whether it can, without
        // touching what is there.
        std::ofstream probe(wavPath, std::ios::binary | std::ios::app);
        if (!probe) return false;
    }
    bool started = false;
    impl_->onEngine([&] {
        LinphoneCall* call = linphone_core_get_current_call(impl_->core);
        const char* recordFile = call ? linphone_call_params_get_record_file(linphone_call_get_params(call)) : nullptr;
        if (!recordFile) return;
        const std::string file = recordFile;  // the engine's text does not outlive the next call into it
        if (impl_->recordingCall) linphone_call_stop_recording(impl_->recordingCall);
        linphone_call_start_recording(call);
        impl_->recordingCall = call;
        impl_->recordingFile = file;
        impl_->recordingTarget = wavPath;
        started = true;
    });
    // The probe leaves nothing behind: the file exists only once the engine's audio has moved there.
    if (!existed) std::filesystem::remove(wavPath, ec);
    return started;
}

void PJSipManager::stopRecording() {
    std::string from, to;
    impl_->onEngine([&] {
        if (impl_->recordingCall) linphone_call_stop_recording(impl_->recordingCall);
        impl_->recordingCall = nullptr;
        from = std::exchange(impl_->recordingFile, {});
        to = std::exchange(impl_->recordingTarget, {});
    });
    std::error_code ec;
    // No file: the call's audio never ran while recording (the call ended before it was answered).
    if (from.empty() || !std::filesystem::exists(from, ec)) return;
    std::filesystem::rename(from, to, ec);
    if (!ec) return;
    // Another file system: copy, and let the engine's file go only once the copy is there.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        platform::logf("PJSipManager: the recording could not be moved to %s; it stays in %s", to.c_str(),
                       from.c_str());
        return;
    }
    std::filesystem::remove(from, ec);
}
