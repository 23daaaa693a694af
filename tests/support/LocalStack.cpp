/*
 * Starts the local stack's parts as child processes under a folder of its own per stack, and
 * writes each part's address into the app's settings. The account server and the peers start the
 * switch when it is not running. The account server gets broker arguments only if the broker runs
 * at the moment it starts. A part counts as up when a TCP connection to it succeeds while its
 * process still runs, and the account server counts as up once its log shows its administration
 * port and its broker connection. The destructor stops the parts in the reverse order: peers,
 * account server, switch, broker.
 */
#include "support/LocalStack.h"

#include <QProcess>
#include <QTcpSocket>
#include <QUuid>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

namespace testsupport {
namespace {

using platform::Setting;
using platform::Settings;

// The broker user the account server publishes as (dev/mosquitto/acl).
constexpr const char* kPublisherUser = "account-server";

// KELANG_SOURCE_DIR comes from the build; the start scripts for broker and switch live under its
// dev folder.
const std::string kDev = std::string(KELANG_SOURCE_DIR) + "/dev/";

// "extension password" of every seeded SIP user, as the account server prints them.
LocalStack::SipUsers seedSipUsers() {
    QProcess p;
    p.start(KELANG_ACCOUNT_SERVER_BIN, {"--print-sip-users"});
    p.waitForFinished(10000);
    std::istringstream in(p.readAllStandardOutput().toStdString());
    LocalStack::SipUsers users;
    // Reads whitespace-separated pairs until one fails: an odd last word is dropped, and no output
    // (program missing or too slow) gives an empty list.
    for (std::string user, password; in >> user >> password;) users.emplace_back(user, password);
    return users;
}

bool accepts(const std::string& host, int port) {
    QTcpSocket socket;
    socket.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    // Each probe waits at most 100 ms, so waitUntil() can poll often within its timeout.
    return socket.waitForConnected(100);
}

// Waits until `process` accepts connections at host:port, or ends.
bool cameUp(ChildProcess& process, const std::string& host, int port, std::chrono::milliseconds timeout) {
    // A process that exits ends the wait at once: the lambda is true, then running() is false, so
    // this returns false without waiting out the timeout.
    return waitUntil([&] { return !process.running() || accepts(host, port); }, timeout) && process.running();
}

}  // namespace

bool waitForPort(const std::string& host, int port, int milliseconds) {
    return waitUntil([&] { return accepts(host, port); }, std::chrono::milliseconds(milliseconds));
}

LocalStack::LocalStack() {
    // A counter shared by every stack in the test program gives each its own folder (stack-1,
    // stack-2, ...), so the run folders of two stacks never meet.
    static std::atomic<int> stacks{0};
    folder_ = (home() / ("stack-" + std::to_string(++stacks))).string();
    std::filesystem::create_directories(folder_);
}

LocalStack::~LocalStack() {
    // The peers and the account server are pointed at the switch and the broker, so they stop
    // before them.
    peers_.clear();
    accountServer_.reset();
    switch_.reset();
    broker_.reset();
}

bool LocalStack::startBroker(BrokerAccess access) {
    // After a first start brokerPort_ is non-zero, so a start after stopBroker() reuses the port
    // and clients find the broker where it was.
    return startBrokerOn(brokerPort_ ? brokerPort_ : freePort(), access);
}

bool LocalStack::startBrokerOn(int port, BrokerAccess access) {
    brokerPort_ = port;
    std::vector<std::string> arguments{"--port", std::to_string(port), "--rundir", folder_ + "/mosquitto"};
    if (access == BrokerAccess::ServerPublishes) {
        // Made once per stack and kept, so a restarted broker accepts the same password.
        if (publisherPassword_.empty()) publisherPassword_ = QUuid::createUuid().toString(QUuid::Id128).toStdString();
        // The broker and the account server read it from their environment, which they inherit.
        qputenv("KELANG_PUSH_PASSWORD", QByteArray::fromStdString(publisherPassword_));
        arguments.push_back("--server-publishes");
    }
    broker_ = std::make_unique<ChildProcess>(kDev + "start-mosquitto", arguments);
    // The setting points at the port even when the broker then fails to come up.
    Settings::set(Setting::PushBroker, "127.0.0.1:" + std::to_string(brokerPort_));
    if (cameUp(*broker_, "127.0.0.1", brokerPort_, std::chrono::seconds(5))) return true;
    platform::log("测试: mosquitto 未启动");
    for (const auto& line : broker_->lines()) platform::log("mosquitto: " + line);
    return false;
}

void LocalStack::stopBroker() {
    broker_.reset();
}

int LocalStack::freeSwitchPort() {
    return freePort(kSwitchAddress);
}

bool LocalStack::startSwitch() {
    // A running switch is kept as it is, including one started with other users.
    if (switch_) return true;
    const SipUsers users = seedSipUsers();
    if (users.empty()) platform::log("测试: 没有 SIP 用户");
    return startSwitch(users);
}

bool LocalStack::startSwitch(const SipUsers& users, int port) {
    // Stops any running switch first, so this always starts anew with `users`.
    stopSwitch();
    const std::string usersFile = folder_ + "/sip-users";
    {
        // The scope closes the file, so all users are written before the switch reads them.
        std::ofstream out(usersFile);
        for (const auto& [user, password] : users) out << user << ' ' << password << '\n';
    }
    Settings::set(Setting::SipBindAddress, "127.0.0.1");
    // Other programs on this machine may take a free port between our look and the switch's bind: try another.
    for (int attempt = 0; attempt < (port ? 1 : 3); ++attempt) {
        switchPort_ = port ? port : freeSwitchPort();
        switch_ = std::make_unique<ChildProcess>(
            kDev + "start-kamailio",
            std::vector<std::string>{"--address", kSwitchAddress, "--port", std::to_string(switchPort_), "--users",
                                     usersFile, "--rundir", folder_ + "/kamailio-" + std::to_string(switchPort_)});
        if (cameUp(*switch_, kSwitchAddress, switchPort_, std::chrono::seconds(20))) return true;
        platform::log("测试: kamailio 未启动");
        for (const auto& line : switch_->lines()) platform::log("kamailio: " + line);
        // Stops the failed switch before the next try; after the last failure switch_ is null, so
        // a later startSwitch() tries again.
        switch_.reset();
    }
    return false;
}

void LocalStack::exportSettings() {
    // Each setting's name gets the KELANG_ prefix and is upper-cased; a name "abc" becomes
    // KELANG_ABC.
    for (Setting key : {Setting::AccountServer, Setting::PushBroker, Setting::SipBindAddress}) {
        std::string name = "KELANG_" + std::string(Settings::name(key));
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        qputenv(name.c_str(), QByteArray::fromStdString(Settings::value(key)));
    }
}

void LocalStack::stopSwitch() {
    switch_.reset();
}

bool LocalStack::startAccountServer() {
    // Starts the switch with the seed users unless one already runs.
    if (!startSwitch()) return false;
    AccountServer::Options options;
    options.extraArguments = {"--sip-switch", std::string(kSwitchAddress) + ":" + std::to_string(switchPort_)};
    // Broker arguments go only to a server started while the broker runs; a broker started later
    // is not given to this server.
    if (broker_) {
        options.extraArguments.insert(options.extraArguments.end(),
                                      {"--push-broker", "127.0.0.1:" + std::to_string(brokerPort_), "--push-app-key",
                                       Settings::value(Setting::PushAppKey), "--admin-listen", "0"});
        // publisherPassword_ is set once this stack has started a broker with ServerPublishes
        // access, and it stays set after that.
        if (!publisherPassword_.empty())
            options.extraArguments.insert(
                options.extraArguments.end(),
                {"--push-user", kPublisherUser, "--push-logins", folder_ + "/mosquitto/mosquitto.passwd",
                 "--push-broker-pid", folder_ + "/mosquitto/mosquitto.pid"});
    }
    accountServer_ = std::make_unique<AccountServer>(options);
    accountServer_->useForApp();
    // Port 0 means the account server did not come up.
    if (accountServer_->port() == 0) return false;
    if (!broker_) return true;
    // With a broker: its administration port, and its connection to the broker.
    const bool ready = waitUntil([this] {
        bool connected = false;
        for (const auto& line : accountServer_->logLines()) {
            if (const auto at = line.find("admin 127.0.0.1:"); at != std::string::npos)
                adminPort_ = std::stoi(line.substr(at + 16));
            connected = connected || line.find("push broker connected") != std::string::npos;
        }
        return adminPort_ != 0 && connected;
    });
    if (!ready) platform::log("测试: 账户服务器未连上推送服务器");
    return ready;
}

bool LocalStack::startPeer(const std::string& extension) {
    if (!startSwitch()) return false;
    std::string password;
    // An extension that is not among the seed users gets an empty password; if it occurs twice,
    // the last entry wins.
    for (const auto& [user, secret] : seedSipUsers())
        if (user == extension) password = secret;
    auto peer = startPeer(extension, password,
                          {"--answer", "auto", "--tone", "440", "--folder", folder_ + "/peer-" + extension});
    // The overload below has already waited for "registered". The peer is kept even when it failed
    // to register, so it still stops with the stack.
    const bool ok = peer->count("registered") > 0;
    peers_.push_back(std::move(peer));
    return ok;
}

std::unique_ptr<ChildProcess> LocalStack::startPeer(const std::string& user, const std::string& password,
                                                    const std::vector<std::string>& options) {
    // The switch port is read now, so the switch must be running before a peer is started.
    std::vector<std::string> arguments{"--user",     user,
                                       "--password", password,
                                       "--switch",   std::string(kSwitchAddress) + ":" + std::to_string(switchPort_),
                                       "--bind",     kPeerAddress};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto peer = std::make_unique<ChildProcess>(KELANG_SIP_PEER_BIN, arguments);
    // waitFor's default timeout is 10 s. A failure is only logged, and the peer is returned either
    // way.
    if (!peer->waitFor("registered")) platform::log("测试: SIP 测试端 " + user + " 未注册");
    return peer;
}

}  // namespace testsupport
