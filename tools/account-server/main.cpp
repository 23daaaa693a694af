// kelang-account-server: the reference account server. It speaks the app's signed-request protocol over HTTP and
// keeps its data in SQLite, seeded from a JSON file.
//
//   --listen ADDR:PORT        where to listen (default 127.0.0.1:8002); port 0 picks a free port. The first line on
//                             standard output is "listening ADDR:PORT" with the port in use.
//   --seed FILE               seed data for an empty database (default: the repository's dev/seed.json)
//   --db FILE                 database file (default: in memory)
//   --sip-switch ADDR:PORT    the SIP switch the login reply hands out (default 127.0.0.1:5060)
//   --signing-constant TEXT   the constant requests before login are signed with (default: $KELANG_SIGNING_CONSTANT,
//                             else the build's setting)
//   --session-lifetime SECS   how long a session lasts without a relogin (default one week)
//   --print-sip-users         print "extension password" of every seeded user and exit
//   --push-broker ADDR:PORT   the push broker (MQTT): a login on another device sends the account's alias the
//                             custom push message "offline" with the new device's imsi
//   --push-app-key KEY        the push application key naming the aliases' topics (default: the build's setting)
//   --push-user NAME          the broker user the server publishes as; its password is read from the environment
//                             variable KELANG_PUSH_PASSWORD (never from the command line, where others can read it)
//   --push-logins FILE        the broker's password file, which the server keeps: its own user and each logged-in
//                             number with the password the number's push client derives from its session token
//   --push-broker-pid FILE    the file with the broker's process id, told (SIGHUP) to read the password file again
//   --admin-listen PORT       an administration listener on 127.0.0.1 only (0 picks a free port; the line
//                             "admin 127.0.0.1:PORT" tells which): POST /push/ALIAS sends the request's body as the
//                             content of a custom push message to ALIAS ("transfer", reminders, anything to test with);
//                             GET /user/NUMBER answers the user's call transfer and caller number,
//                             {"transfer": true|false, "ani": TEXT|null}
//   --admin-token-file FILE   needed with --admin-listen: every request must carry "Authorization: Bearer TOKEN",
//                             TOKEN being the file's first line (401 otherwise)
//   --web-root DIR            serve the regular files inside DIR as the service's web site (GET only; the line
//                             "web ADDR:PORT" tells where)
//   --web-listen ADDR:PORT    where the web site listens (default 127.0.0.1:8003; port 0 picks a free port)
//
// Limits (each a number; the defaults in brackets):
//   --code-interval SECS          between two verification codes for one number [60]
//   --codes-per-number N          verification codes for one number in 24 hours [10]
//   --codes-per-address N         verification codes asked for from one client address in 24 hours [50]
//   --failures-before-lock N      wrong passwords in a row (logins, and password changes apart) before a lock [5]
//   --lock-time SECS              how long such a lock refuses even the right password [900]
//   --connections-per-address N   connections one client address may hold on each listener at once [32]
//   --head-time SECS              time a client has to send a whole request head [10]
//
// Verification codes are written to the log (standard output) in place of an SMS.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "AccountService.h"
#include "AccountStore.h"
#include "BrokerLogins.h"
#include "HttpServing.h"
#include "PushPublisher.h"
#include "WebRoot.h"
#include "protocol/PushLogin.h"

namespace {

// Requests are a few hundred bytes; anything near this is not one.
constexpr size_t kMaxBody = 64 * 1024;

struct Options {
    std::string host = "127.0.0.1";
    int port = 8002;
    std::string seed = KELANG_DEFAULT_SEED;
    std::string db = ":memory:";
    std::string sipAddress = "127.0.0.1";
    std::string sipPort = "5060";
    std::string signingConstant;
    double sessionLifetime = 7 * 24 * 3600;
    bool printSipUsers = false;
    std::optional<PushPublisherOptions> push;
    std::string pushAppKey = KELANG_DEFAULT_PUSH_APP_KEY;
    std::string pushUser;
    std::string pushLogins, pushBrokerPid;
    int adminPort = -1;  // none
    std::string adminTokenFile;
    std::string webRoot;  // empty: no web site
    std::string webHost = "127.0.0.1";
    int webPort = 8003;
    LimitSettings limits;
    ServingLimits serving;
};

std::mutex gOutput;

void logLine(const std::string& text) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::lock_guard lock(gOutput);
    std::printf("%f %s\n", static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9, text.c_str());
    std::fflush(stdout);
}

bool splitAddress(const std::string& text, std::string& host, std::string& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    return port.find_first_not_of("0123456789") == std::string::npos && port.size() <= 5;
}

int usage(const std::string& problem) {
    std::cerr << "kelang-account-server: " << problem << "\n"
              << "usage: kelang-account-server [--listen ADDR:PORT] [--seed FILE] [--db FILE] "
                 "[--sip-switch ADDR:PORT] [--signing-constant TEXT] [--session-lifetime SECS] [--print-sip-users] "
                 "[--push-broker ADDR:PORT] [--push-app-key KEY] [--push-user NAME] [--push-logins FILE] "
                 "[--push-broker-pid FILE] [--admin-listen PORT --admin-token-file FILE] [--web-root DIR] "
                 "[--web-listen ADDR:PORT] [--code-interval SECS] [--codes-per-number N] [--codes-per-address N] "
                 "[--failures-before-lock N] [--lock-time SECS] [--connections-per-address N] [--head-time SECS]\n";
    return 2;
}

// A setting's value: a whole number or, for times, a decimal one; never negative.
template <typename T>
bool number(const std::string& text, T& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !(value >= 0) || value > 1e9) return false;
    if (std::is_integral_v<T> && value != static_cast<double>(static_cast<long long>(value))) return false;
    out = static_cast<T>(value);
    return true;
}

std::optional<Options> parse(int argc, char** argv, std::string& problem) {
    Options o;
    if (const char* env = std::getenv("KELANG_SIGNING_CONSTANT"); env && *env)
        o.signingConstant = env;
    else
        o.signingConstant = KELANG_DEFAULT_SIGNING_CONSTANT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--print-sip-users") {
            o.printSipUsers = true;
            continue;
        }
        if (i + 1 >= argc) {
            problem = arg + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        std::string host, port;
        if (arg == "--listen") {
            if (!splitAddress(value, host, port)) return problem = "bad address " + value, std::nullopt;
            o.host = host;
            o.port = std::atoi(port.c_str());
        } else if (arg == "--sip-switch") {
            if (!splitAddress(value, host, port)) return problem = "bad address " + value, std::nullopt;
            o.sipAddress = host;
            o.sipPort = port;
        } else if (arg == "--seed") {
            o.seed = value;
        } else if (arg == "--db") {
            o.db = value;
        } else if (arg == "--signing-constant") {
            o.signingConstant = value;
        } else if (arg == "--session-lifetime") {
            o.sessionLifetime = std::atof(value.c_str());
        } else if (arg == "--push-broker") {
            if (!splitAddress(value, host, port)) return problem = "bad address " + value, std::nullopt;
            o.push = PushPublisherOptions{host, std::atoi(port.c_str()), {}, {}, {}};
        } else if (arg == "--push-app-key") {
            o.pushAppKey = value;
        } else if (arg == "--push-user") {
            o.pushUser = value;
        } else if (arg == "--admin-listen") {
            if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
                return problem = "bad port " + value, std::nullopt;
            o.adminPort = std::atoi(value.c_str());
        } else if (arg == "--push-logins") {
            o.pushLogins = value;
        } else if (arg == "--push-broker-pid") {
            o.pushBrokerPid = value;
        } else if (arg == "--admin-token-file") {
            o.adminTokenFile = value;
        } else if (arg == "--code-interval") {
            if (!number(value, o.limits.codeInterval)) return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--codes-per-number") {
            if (!number(value, o.limits.codesPerNumberPerDay)) return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--codes-per-address") {
            if (!number(value, o.limits.codesPerAddressPerDay)) return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--failures-before-lock") {
            if (!number(value, o.limits.failuresBeforeLock) || o.limits.failuresBeforeLock < 1)
                return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--lock-time") {
            if (!number(value, o.limits.lockTime)) return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--connections-per-address") {
            if (!number(value, o.serving.connectionsPerAddress) || o.serving.connectionsPerAddress < 1)
                return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--head-time") {
            if (!number(value, o.serving.headSeconds) || o.serving.headSeconds <= 0)
                return problem = "bad number " + value, std::nullopt;
        } else if (arg == "--web-root") {
            o.webRoot = value;
        } else if (arg == "--web-listen") {
            if (!splitAddress(value, host, port)) return problem = "bad address " + value, std::nullopt;
            o.webHost = host;
            o.webPort = std::atoi(port.c_str());
        } else {
            problem = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (o.port < 0 || o.port > 65535 || o.adminPort > 65535 || o.webPort < 0 || o.webPort > 65535)
        return problem = "bad port", std::nullopt;
    if (o.adminPort >= 0 && o.adminTokenFile.empty())
        return problem = "--admin-listen needs --admin-token-file", std::nullopt;
    if (o.pushLogins.empty() != o.pushBrokerPid.empty())
        return problem = "--push-logins and --push-broker-pid go together", std::nullopt;
    if (!o.pushLogins.empty() && (!o.push || o.pushUser.empty()))
        return problem = "--push-logins needs --push-broker and --push-user", std::nullopt;
    if (o.push) {
        o.push->appKey = o.pushAppKey;
        o.push->user = o.pushUser;
        if (const char* password = std::getenv("KELANG_PUSH_PASSWORD")) o.push->password = password;
    }
    return o;
}

void seedIfEmpty(AccountStore& store, const std::string& path) {
    if (!store.isEmpty()) return;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read seed " + path);
    const auto seed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (seed.is_discarded()) throw std::runtime_error("seed " + path + " is not JSON");
    store.loadSeed(seed);
}

void reply(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// A text from a request as a log line may show it: in quotes, its line breaks and other control characters escaped.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The administration token: the first line of its file, which must say something.
std::optional<std::string> readToken(const std::string& path) {
    std::ifstream in(path);
    std::string token;
    if (!in || !std::getline(in, token)) return std::nullopt;
    while (!token.empty() && (token.back() == '\r' || token.back() == ' ')) token.pop_back();
    if (token.size() < 16) return std::nullopt;
    return token;
}

// Compares in a time that does not depend on where the texts differ.
bool sameSecret(const std::string& given, const std::string& expected) {
    unsigned char differ = given.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i)
        differ |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
    return differ == 0;
}

// The administration listener, on loopback only and for the holder of the token: what it can do (send any push
// message to any alias, read any user's call settings) is for the operator of this machine.
bool startAdmin(GuardedServer& admin, int port, const std::string& token, PushPublisher* push, AccountStore& store,
                std::mutex& storeMutex) {
    admin.set_payload_max_length(kMaxBody);
    admin.set_read_timeout(5);
    admin.set_write_timeout(5);
    admin.set_pre_routing_handler([token](const httplib::Request& req, httplib::Response& res) {
        if (sameSecret(req.get_header_value("Authorization"), "Bearer " + token))
            return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("WWW-Authenticate", "Bearer");
        reply(res, 401, {{"result", 401}, {"msg", "token needed"}});
        return httplib::Server::HandlerResponse::Handled;
    });
    admin.Post(R"(/push/([^/]+))", [push](const httplib::Request& req, httplib::Response& res) {
        const std::string alias = req.matches[1];
        if (!push) return reply(res, 503, {{"result", 503}, {"msg", "no push broker"}});
        if (PushPublisher::topicFor("", alias).empty()) return reply(res, 400, {{"result", 400}, {"msg", "bad alias"}});
        if (!push->publish(alias, req.body))
            return reply(res, 503, {{"result", 503}, {"msg", "push broker not connected"}});
        logLine("推送 " + quoted(alias) + " " + quoted(req.body.substr(0, 200)));
        reply(res, 200, {{"result", 200}});
    });
    admin.Get(R"(/user/([0-9]+))", [&store, &storeMutex](const httplib::Request& req, httplib::Response& res) {
        std::optional<CallSettings> settings;
        {
            std::lock_guard lock(storeMutex);
            settings = store.callSettings(req.matches[1]);
        }
        if (!settings) return reply(res, 404, {{"result", 404}, {"msg", "user not found"}});
        nlohmann::ordered_json out{{"transfer", settings->transfer}, {"ani", nullptr}};
        if (settings->ani) out["ani"] = *settings->ani;
        reply(res, 200, out);
    });
    const char* loopback = "127.0.0.1";
    const int bound = admin.bind(loopback, port);
    if (bound <= 0) {
        std::cerr << "kelang-account-server: cannot listen on " << loopback << ":" << port << "\n";
        return false;
    }
    std::lock_guard lock(gOutput);
    std::printf("admin %s:%d\n", loopback, bound);
    std::fflush(stdout);
    return true;
}

// Files larger than this are no page of the site.
constexpr std::uintmax_t kMaxWebFile = 16 * 1024 * 1024;

// The service's web site: the regular files inside the root, read-only.
bool startWeb(GuardedServer& web, const Options& o) {
    std::shared_ptr<WebRoot> root;
    try {
        root = std::make_shared<WebRoot>(o.webRoot);
    } catch (const std::exception& e) {
        std::cerr << "kelang-account-server: " << e.what() << "\n";
        return false;
    }
    web.Get(".*", [root](const httplib::Request& req, httplib::Response& res) {
        const auto file = root->fileFor(req.path);
        std::error_code error;
        if (!file || std::filesystem::file_size(*file, error) > kMaxWebFile || error) {
            res.status = 404;
            res.set_content("not found\n", "text/plain; charset=utf-8");
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(std::move(content), WebRoot::contentType(*file).c_str());
    });
    web.set_read_timeout(5);
    web.set_write_timeout(5);
    const int bound = web.bind(o.webHost, o.webPort);
    if (bound <= 0) {
        std::cerr << "kelang-account-server: cannot listen on " << o.webHost << ":" << o.webPort << "\n";
        return false;
    }
    std::lock_guard lock(gOutput);
    std::printf("web %s:%d\n", o.webHost.c_str(), bound);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string problem;
    const auto options = parse(argc, argv, problem);
    if (!options) return usage(problem);

    std::optional<std::string> adminToken;
    if (options->adminPort >= 0 && !(adminToken = readToken(options->adminTokenFile))) {
        std::cerr << "kelang-account-server: no token of 16 characters or more in " << options->adminTokenFile << "\n";
        return 1;
    }

    std::optional<AccountStore> store;
    try {
        store.emplace(options->db);
        seedIfEmpty(*store, options->seed);
    } catch (const std::exception& e) {
        std::cerr << "kelang-account-server: " << e.what() << "\n";
        return 1;
    }
    if (options->printSipUsers) {
        for (const auto& [extension, password] : store->sipUsers())
            std::printf("%s %s\n", extension.c_str(), password.c_str());
        return 0;
    }

    // SIGINT and SIGTERM stop the server from a thread of their own, so no handler runs in the middle of a request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ServiceOptions serviceOptions;
    serviceOptions.signingConstant = options->signingConstant;
    serviceOptions.sipAddress = options->sipAddress;
    serviceOptions.sipPort = options->sipPort;
    serviceOptions.sessionLifetime = options->sessionLifetime;
    serviceOptions.limits = options->limits;
    AccountService service(*store, serviceOptions, logLine);
    std::optional<PushPublisher> push;
    service.setOnSessionMoved([&push](const std::string& number, const std::string& from, const std::string& to) {
        logLine("会话 " + quoted(number) + " 从设备 " + quoted(from) + " 移到 " + quoted(to));
        if (!push) return;
        // Before the number's broker password changes (which cuts the old device off), the broker has the message.
        const std::string offline = nlohmann::json{{"event", "offline"}, {"imsi", to}}.dump();
        if (!push->publish(number, offline, std::chrono::seconds(2)))
            logLine("无法通知 " + quoted(number) + " 的旧设备");
    });
    std::optional<BrokerLogins> brokerLogins;
    if (!options->pushLogins.empty())
        brokerLogins.emplace(options->pushLogins, options->pushBrokerPid, options->pushUser,
                             options->push ? options->push->password : std::string());
    auto updateBrokerLogins = [&] {
        if (!brokerLogins) return;
        std::vector<std::pair<std::string, std::string>> logins;
        const double now = static_cast<double>(std::time(nullptr));
        for (const Session& s : store->activeSessions())
            if (s.expires > now) logins.emplace_back(s.number, pushlogin::password(s.token));
        if (!brokerLogins->update(logins)) logLine("推送服务器的登录无法更新");
    };
    service.setOnSessionsChanged(updateBrokerLogins);
    updateBrokerLogins();
    std::mutex serviceMutex;

    GuardedServer server(options->serving);
    server.set_payload_max_length(kMaxBody);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    server.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        if (!AccountService::knowsPath(req.path)) {
            reply(res, 404, {{"result", 404}, {"msg", "unknown path"}});
            return;
        }
        std::lock_guard lock(serviceMutex);
        reply(res, 200, service.handle(req.path, req.body, req.remote_addr));
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* msg = res.status == 413 ? "request too large" : res.status == 404 ? "unknown path" : "bad request";
        reply(res, res.status, {{"result", res.status}, {"msg", msg}});
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        reply(res, 500, {{"result", 500}, {"msg", "server error"}});
    });

    const int port = server.bind(options->host, options->port);
    if (port <= 0) {
        std::cerr << "kelang-account-server: cannot listen on " << options->host << ":" << options->port << "\n";
        return 1;
    }
    {
        std::lock_guard lock(gOutput);
        std::printf("listening %s:%d\n", options->host.c_str(), port);
        std::fflush(stdout);
    }

    // Made once "listening" is out, which stays the first line of the output.
    if (options->push) push.emplace(*options->push, logLine);

    GuardedServer admin(options->serving);
    GuardedServer web(options->serving);
    if (options->adminPort >= 0 &&
        !startAdmin(admin, options->adminPort, *adminToken, push ? &*push : nullptr, *store, serviceMutex))
        return 1;
    if (!options->webRoot.empty() && !startWeb(web, *options)) return 1;
    std::thread adminThread, webThread;
    if (options->adminPort >= 0) adminThread = std::thread([&admin] { admin.listen_after_bind(); });
    if (!options->webRoot.empty()) webThread = std::thread([&web] { web.listen_after_bind(); });

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
        admin.stop();
        web.stop();
    });
    const bool ok = server.listen_after_bind();
    if (stopper.joinable()) {
        if (!ok) kill(getpid(), SIGTERM);  // wakes the stopper when listening ended on its own
        stopper.join();
    }
    if (adminThread.joinable()) adminThread.join();
    if (webThread.joinable()) webThread.join();
    logLine("stopped");
    return ok ? 0 : 1;
}
