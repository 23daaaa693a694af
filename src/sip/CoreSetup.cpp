#include "sip/CoreSetup.h"

#include <belle-sip/belle-sip.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include <mediastreamer2/mssndcard.h>

#include "sip/SoundCard.h"

// The engine's libraries export these without declaring them in their headers: a core's SIP layer and that layer's
// stack (whose event loop the core runs on every iterate), and the reference-counted start of SRTP.
extern "C" {
void* linphone_core_get_sal(LinphoneCore* core);
void* sal_get_stack_impl(void* sal);
int ms_srtp_init(void);
}

namespace sip {
namespace {

void prepareProcessOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Running as root must not make the audio thread real-time.
        ::setenv("MS_AUDIO_PRIO", "NORMAL", 0);
        // Engine logs come from several threads; one at a time, and only what needs a look.
        linphone_core_serialize_logs();
        // SRTP (and the crypto library under it, with its self-tests) is set up once for the process rather than at
        // every engine start and torn down at every stop.
        ms_srtp_init();
        linphone_logging_service_set_log_level(linphone_logging_service_get(), LinphoneLogLevelError);
    });
}

std::string dir(const std::filesystem::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

MSSndCard* ourCard(LinphoneCore* core) {
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core));
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(manager); it; it = it->next)
        if (soundcard::isOurs(static_cast<MSSndCard*>(it->data))) return static_cast<MSSndCard*>(it->data);
    return nullptr;
}

// Whether a device of the machine can both capture and play: a machine with audio hardware.
bool hasHardwareSound(LinphoneCore* core) {
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core));
    bool capture = false, playback = false;
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(manager); it; it = it->next) {
        auto* card = static_cast<MSSndCard*>(it->data);
        if (!soundcard::isMachineCard(card)) continue;
        capture = capture || (card->capabilities & MS_SND_CARD_CAP_CAPTURE);
        playback = playback || (card->capabilities & MS_SND_CARD_CAP_PLAYBACK);
    }
    return capture && playback;
}

bool namesLoudspeaker(const std::string& name) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower.find("speaker") != std::string::npos;
}

}  // namespace

bool routeToSpeaker(LinphoneCore* core, bool speaker, const std::string& defaultDevice) {
    if (!speaker) {
        if (defaultDevice.empty()) return false;
        linphone_core_set_playback_device(core, defaultDevice.c_str());
        return true;
    }
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core));
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(manager); it; it = it->next) {
        auto* card = static_cast<MSSndCard*>(it->data);
        if (soundcard::isOurs(card) || !(card->capabilities & MS_SND_CARD_CAP_PLAYBACK)) continue;
        if (!namesLoudspeaker(ms_snd_card_get_name(card))) continue;
        linphone_core_set_playback_device(core, ms_snd_card_get_string_id(card));
        return true;
    }
    return false;
}

LinphoneCore* createCore(const CoreOptions& options, CoreFailure& failure) {
    prepareProcessOnce();
    failure = CoreFailure::None;
    std::error_code ec;
    const std::filesystem::path plugins = options.folder / "plugins";
    std::filesystem::create_directories(plugins, ec);
    if (ec) {
        failure = CoreFailure::Init;
        return nullptr;
    }

    LinphoneFactory* factory = linphone_factory_get();
    // Debian's one media plugin is a video display linked against another Qt: never load it.
    linphone_factory_set_msplugins_dir(factory, dir(plugins).c_str());
    linphone_factory_set_data_dir(factory, dir(options.folder).c_str());
    linphone_factory_set_config_dir(factory, dir(options.folder).c_str());
    linphone_factory_set_download_dir(factory, dir(options.folder).c_str());

    std::string rc;
    const auto section = [&](const char* name) { rc += std::string("[") + name + "]\n"; };
    const auto entry = [&](const char* key, const std::string& value) { rc += std::string(key) + "=" + value + "\n"; };
    section("sip");
    entry("bind_address", options.bindAddress);
    // The transports are read from here when the core is made and again when it starts, before the ones set below
    // apply: without them the library's defaults (UDP and TCP on 5060) are bound for a moment, by a core that
    // listens elsewhere or not at all. TCP only, on our port; -1 is any free port, 0 none.
    entry("sip_port", "0");
    entry("sip_tcp_port", std::to_string(options.listen ? options.tcpPort : 0));
    entry("sip_tls_port", "0");
    // A switch that was down is tried again after 10 s rather than the library's minute.
    entry("refresher_retry_after", "10000");
    section("rtp");
    entry("bind_address", options.bindAddress);
    // The engine keeps no files of its own: the app has its own call records, and the databases (opened, migrated
    // and written with a sync at every call) only slowed each start and each call down.
    section("storage");
    entry("uri", "null");
    entry("call_logs_db_uri", "null");
    entry("friends_db_uri", "null");
    entry("zrtp_secrets_file", "null");
    entry("zrtp_secrets_db_uri", "null");
    // No tones of the engine's own at the end of a call: the screens tell. Each tone left a ring stream with a
    // real-time ticker thread running, which the next call had to stop before it could ring or answer.
    section("sound");
    entry("tone_indications", "0");
    section("misc");
    entry("max_calls", "8");
    section("video");
    for (const char* key : {"capture", "display", "automatically_initiate", "automatically_accept"}) entry(key, "0");
    LinphoneConfig* config = linphone_factory_create_config_from_string(factory, rc.c_str());
    if (!config) {
        failure = CoreFailure::Init;
        return nullptr;
    }
    LinphoneCore* core = linphone_factory_create_core_with_config_3(factory, config, nullptr);
    linphone_config_unref(config);
    if (!core) {
        failure = CoreFailure::Create;
        return nullptr;
    }
    if (options.callbacks) linphone_core_add_callbacks(core, options.callbacks);
    linphone_core_enable_video_capture(core, FALSE);
    linphone_core_enable_video_display(core, FALSE);
    linphone_core_enable_ipv6(core, FALSE);
    // Any free port for RTP: several engines (tests, peers) may share one machine.
    linphone_core_set_audio_port(core, -1);
    // Incoming calls get their 180 from us, when we say so.
    linphone_core_enable_auto_send_ringing(core, FALSE);

    LinphoneTransports* transports = linphone_factory_create_transports(factory);
    linphone_transports_set_udp_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_tcp_port(transports, options.listen ? options.tcpPort : LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_dtls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    const LinphoneStatus transportStatus = linphone_core_set_transports(core, transports);
    linphone_transports_unref(transports);
    if (transportStatus != 0) {
        failure = CoreFailure::Transport;
        linphone_core_unref(core);
        return nullptr;
    }

    soundcard::registerWith(linphone_core_get_ms_factory(core));
    if (linphone_core_start(core) != 0) {
        failure = CoreFailure::Start;
        linphone_core_unref(core);
        return nullptr;
    }
    // The app rings with its own screen, and no tone files are installed.
    linphone_core_set_ring(core, nullptr);
    linphone_core_set_ringback(core, nullptr);
    if (options.ownSoundCard || !hasHardwareSound(core)) {
        if (MSSndCard* card = ourCard(core)) {
            const char* id = ms_snd_card_get_string_id(card);
            linphone_core_set_capture_device(core, id);
            linphone_core_set_playback_device(core, id);
            linphone_core_set_ringer_device(core, id);
            linphone_core_set_media_device(core, id);
        }
    }
    if (options.listen && boundTcpPort(core) == 0) {
        failure = CoreFailure::Transport;
        linphone_core_stop(core);
        linphone_core_unref(core);
        return nullptr;
    }
    return core;
}

void warmUpEngine(const std::filesystem::path& folder) {
    CoreOptions options;
    options.folder = folder;
    options.listen = false;
    CoreFailure failure = CoreFailure::None;
    LinphoneCore* core = createCore(options, failure);
    if (!core) return;  // the login's own start reports what fails
    linphone_core_stop(core);
    linphone_core_unref(core);
}

int boundTcpPort(LinphoneCore* core) {
    LinphoneTransports* used = linphone_core_get_transports_used(core);
    const int port = linphone_transports_get_tcp_port(used);
    linphone_transports_unref(used);
    return port;
}

LinphoneAccount* addAccount(LinphoneCore* core, const AccountSettings& settings) {
    LinphoneFactory* factory = linphone_factory_get();
    LinphoneAddress* identity = linphone_factory_create_address(factory, settings.identity.c_str());
    LinphoneAddress* registrar = linphone_factory_create_address(factory, settings.registrar.c_str());
    LinphoneAddress* proxy = linphone_factory_create_address(factory, settings.proxy.c_str());
    LinphoneAccount* account = nullptr;
    if (identity && registrar && proxy) {
        LinphoneAccountParams* params = linphone_core_create_account_params(core);
        linphone_account_params_set_identity_address(params, identity);
        linphone_account_params_set_server_address(params, registrar);
        bctbx_list_t* routes = bctbx_list_append(nullptr, proxy);
        linphone_account_params_set_routes_addresses(params, routes);
        bctbx_list_free(routes);
        linphone_account_params_set_expires(params, settings.expires);
        linphone_account_params_set_register_enabled(params, TRUE);
        LinphoneAuthInfo* auth =
            linphone_factory_create_auth_info(factory, settings.user.c_str(), nullptr, settings.password.c_str(),
                                              nullptr, settings.realm.c_str(), nullptr);
        linphone_core_add_auth_info(core, auth);
        linphone_auth_info_unref(auth);
        account = linphone_core_create_account(core, params);
        linphone_account_params_unref(params);
        linphone_core_add_account(core, account);
        linphone_core_set_default_account(core, account);
    }
    if (identity) linphone_address_unref(identity);
    if (registrar) linphone_address_unref(registrar);
    if (proxy) linphone_address_unref(proxy);
    return account;
}

void removeAccount(LinphoneCore* core, LinphoneAccount* account) {
    if (!account) return;
    linphone_core_remove_account(core, account);
    linphone_account_unref(account);
    linphone_core_clear_all_auth_info(core);
}

std::chrono::milliseconds iterateDelay(LinphoneCore* core) {
    constexpr std::chrono::milliseconds kInCall(20), kIdle(1000);
    return linphone_core_get_calls_nb(core) > 0 ? kInCall : kIdle;
}

namespace {

belle_sip_main_loop_t* eventLoopOf(LinphoneCore* core) {
    void* sal = linphone_core_get_sal(core);
    void* stack = sal ? sal_get_stack_impl(sal) : nullptr;
    // Checked rather than trusted: another build of the library may lay its SIP layer out differently.
    if (!stack || !BELLE_SIP_OBJECT_IS_INSTANCE_OF(stack, belle_sip_stack_t)) return nullptr;
    return belle_sip_stack_get_main_loop(static_cast<belle_sip_stack_t*>(stack));
}

void quitLoop(void* loop) {
    belle_sip_main_loop_quit(static_cast<belle_sip_main_loop_t*>(loop));
}

int quitLoopOnEvent(void* loop, unsigned int) {
    quitLoop(loop);
    return BELLE_SIP_CONTINUE;
}

}  // namespace

CoreSleep::CoreSleep(LinphoneCore* core, std::chrono::milliseconds fallbackTick)
    : loop_(eventLoopOf(core)), fallbackTick_(fallbackTick) {}

CoreSleep::~CoreSleep() {
    if (!watched_) return;
    belle_sip_main_loop_remove_source(loop_, watched_);
    belle_sip_object_unref(watched_);
}

void CoreSleep::sleep(std::chrono::milliseconds most) {
    if (loop_) {
        // Runs the loop until its own timer for `most` or a quit: a wake, or a watched descriptor.
        belle_sip_main_loop_sleep(
            loop_, static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(most.count(), 0, INT_MAX)));
        return;
    }
    std::unique_lock lock(mutex_);
    condition_.wait_for(lock, std::min(most, fallbackTick_), [this] { return woken_; });
    woken_ = false;
}

void CoreSleep::wake() {
    if (loop_) {
        // Queued on the loop from any thread; it interrupts the loop's poll, and if no sleep runs yet, the next one
        // ends at once.
        belle_sip_main_loop_do_later(loop_, quitLoop, loop_);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    condition_.notify_one();
}

void CoreSleep::watch(int fd) {
    if (!loop_ || watched_) return;
    watched_ = belle_sip_socket_source_new(quitLoopOnEvent, loop_, fd, BELLE_SIP_EVENT_READ, static_cast<unsigned>(-1));
    belle_sip_main_loop_add_source(loop_, watched_);
}

}  // namespace sip
