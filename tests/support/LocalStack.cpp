#include "support/LocalStack.h"

#include <QProcess>
#include <QTcpSocket>
#include <QUuid>
#include <unistd.h>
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

// "extension password" of every seeded SIP user, as the account server prints them.
std::string sipUsers() {
    QProcess p;
    p.start(KELANG_ACCOUNT_SERVER_BIN, {"--print-sip-users"});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().toStdString();
}

std::string sipPasswordOf(const std::string& extension) {
    std::istringstream in(sipUsers());
    std::string user, password;
    while (in >> user >> password)
        if (user == extension) return password;
    return {};
}

}  // namespace

bool waitForPort(const std::string& host, int port, int milliseconds) {
    return waitUntil(
        [&] {
            QTcpSocket socket;
            socket.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
            return socket.waitForConnected(100);
        },
        std::chrono::milliseconds(milliseconds));
}

LocalStack::~LocalStack() {
    peers_.clear();
    accountServer_.reset();
    switch_.reset();
    broker_.reset();
}

std::string LocalStack::folder() {
    if (folder_.empty()) {
        folder_ = (home() / "stack").string();
        std::filesystem::create_directories(folder_);
    }
    return folder_;
}

bool LocalStack::startBroker(BrokerAccess access) {
    return startBrokerOn(brokerPort_ ? brokerPort_ : freePort(), access);
}

bool LocalStack::startBrokerOn(int port, BrokerAccess access) {
    brokerPort_ = port;
    const std::string conf = folder() + "/mosquitto.conf";
    std::ofstream out(conf);
    out << "listener " << brokerPort_ << " 127.0.0.1\nallow_anonymous true\npersistence false\n";
    if (access == BrokerAccess::ServerPublishes) {
        if (publisherPassword_.empty()) publisherPassword_ = QUuid::createUuid().toString(QUuid::Id128).toStdString();
        const std::string passwords = folder() + "/mosquitto.passwd";
        // Written in the clear, then hashed in place by the broker's tool.
        std::ofstream(passwords) << kPublisherUser << ":" << publisherPassword_ << "\n";
        QProcess passwd;
        passwd.start("mosquitto_passwd", {"-U", QString::fromStdString(passwords)});
        if (!passwd.waitForFinished(10000) || passwd.exitCode() != 0) {
            platform::log("测试: mosquitto_passwd 失败");
            return false;
        }
        out << "password_file " << passwords << "\nacl_file " << KELANG_SOURCE_DIR << "/dev/mosquitto/acl\n";
        // Started as root, the broker reads these files only after changing to its own user, which cannot enter
        // the test's private folder: it keeps the user that started it.
        if (::geteuid() == 0) out << "user root\n";
    }
    out.close();
    broker_ = std::make_unique<ChildProcess>("mosquitto", std::vector<std::string>{"-c", conf});
    Settings::set(Setting::PushBroker, "127.0.0.1:" + std::to_string(brokerPort_));
    if (waitForPort("127.0.0.1", brokerPort_)) return true;
    platform::log("测试: mosquitto 未启动");
    return false;
}

void LocalStack::stopBroker() {
    broker_.reset();
}

bool LocalStack::startSwitch() {
    if (switch_) return true;
    const std::string users = folder() + "/sip-users";
    const std::string userLines = sipUsers();
    if (userLines.empty()) platform::log("测试: 没有 SIP 用户");
    std::ofstream(users) << userLines;
    Settings::set(Setting::SipBindAddress, "127.0.0.1");
    // Other programs on this machine may take the port between our look and the switch's bind: try another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        switchPort_ = freePort(switchAddress().c_str());
        switch_ = std::make_unique<ChildProcess>(
            std::string(KELANG_SOURCE_DIR) + "/dev/start-kamailio",
            std::vector<std::string>{"--address", switchAddress(), "--port", std::to_string(switchPort_), "--users",
                                     users, "--rundir", folder() + "/kamailio-" + std::to_string(switchPort_)});
        if (waitForPort(switchAddress(), switchPort_, 20000)) return true;
        platform::log("测试: kamailio 未启动");
        for (const auto& line : switch_->lines()) platform::log("kamailio: " + line);
        switch_.reset();
    }
    return false;
}

bool LocalStack::startAccountServer() {
    if (!startSwitch()) return false;
    AccountServer::Options options;
    options.extraArguments = {"--sip-switch", switchAddress() + ":" + std::to_string(switchPort_)};
    if (broker_) {
        options.extraArguments.insert(options.extraArguments.end(),
                                      {"--push-broker", "127.0.0.1:" + std::to_string(brokerPort_), "--push-app-key",
                                       Settings::value(Setting::PushAppKey), "--admin-listen", "0"});
        if (!publisherPassword_.empty())
            options.extraArguments.insert(options.extraArguments.end(), {"--push-user", kPublisherUser});
    }
    // The server reads the broker password from its environment, which it inherits.
    qputenv("KELANG_PUSH_PASSWORD", QByteArray::fromStdString(publisherPassword_));
    accountServer_ = std::make_unique<AccountServer>(options);
    accountServer_->useForApp();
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
    auto peer = std::make_unique<ChildProcess>(
        KELANG_SIP_PEER_BIN,
        std::vector<std::string>{"--user", extension, "--password", sipPasswordOf(extension), "--switch",
                                 switchAddress() + ":" + std::to_string(switchPort_), "--bind", "127.0.0.3", "--answer",
                                 "auto", "--tone", "440", "--folder", folder() + "/peer-" + extension});
    const bool ok = peer->waitFor("registered");
    peers_.push_back(std::move(peer));
    return ok;
}

}  // namespace testsupport
