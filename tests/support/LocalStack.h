#pragma once
// The local stack on loopback, on free ports, for integration tests and benchmarks: the push broker
// (dev/start-mosquitto), the SIP switch (dev/start-kamailio), the reference account server seeded with the demo
// enterprise, and SIP test peers (tools/sip-peer). Each part starts only when asked; everything stops with the object.
// The app's settings are pointed at what runs.
//
// The switch listens on 127.0.0.2 and the app's engine binds 127.0.0.1 on the same port number (it listens on the
// switch's port), so a switch port is one that is free on both addresses.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/AccountServer.h"
#include "support/ChildProcess.h"

namespace testsupport {

// Who may use the broker: anyone, anonymously (tests of the push client alone), or, as the local stack runs it
// (dev/mosquitto/acl), logged-in clients only: the account server's broker user publishes, each push client reads its
// own alias with the login the account server keeps for its number.
enum class BrokerAccess { Open, ServerPublishes };

class LocalStack {
public:
    static constexpr const char* kSwitchAddress = "127.0.0.2";
    static constexpr const char* kPeerAddress = "127.0.0.3";
    // "user password" pairs to provision the switch with.
    using SipUsers = std::vector<std::pair<std::string, std::string>>;

    LocalStack();
    ~LocalStack();
    LocalStack(const LocalStack&) = delete;
    LocalStack& operator=(const LocalStack&) = delete;

    // Each start returns false (with a diagnostic line) when the part did not come up.
    bool startBroker(BrokerAccess access = BrokerAccess::Open);
    // The broker on a given port (a restart keeps its port).
    bool startBrokerOn(int port, BrokerAccess access = BrokerAccess::Open);
    void stopBroker();

    // The switch with the seed's SIP users, as the account server hands them out.
    bool startSwitch();
    // The switch with `users` only, on `port` (0: a free one).
    bool startSwitch(const SipUsers& users, int port = 0);
    void stopSwitch();

    // Needs the switch for the addresses it hands out (starts it when not running). With the broker running, the
    // server publishes to it and takes push messages to send on its administration port.
    bool startAccountServer();

    // A peer registered as the seed's SIP user `extension`, answering calls with a tone; it lives with the stack.
    bool startPeer(const std::string& extension);
    // A peer registered as `user` with the running switch, for the caller to keep and end; `options` go after the
    // address options (e.g. {"--answer", "ring"}). Check `count("registered")` for whether it registered.
    std::unique_ptr<ChildProcess> startPeer(const std::string& user, const std::string& password,
                                            const std::vector<std::string>& options);

    int brokerPort() const { return brokerPort_; }
    // The account server's administration port (0 without a broker).
    int adminPort() const { return adminPort_; }
    int switchPort() const { return switchPort_; }
    // The running account server (its log: the verification codes), or null.
    AccountServer* accountServer() const { return accountServer_.get(); }
    // The running switch (its log lines), or null.
    ChildProcess* switchProcess() const { return switch_.get(); }

    // A port for the switch that nothing holds now on either address.
    static int freeSwitchPort();

    // Puts the settings that point at what runs into the environment (KELANG_<KEY>), for the app's program started
    // from here.
    static void exportSettings();

private:
    std::string folder_;
    int brokerPort_ = 0, switchPort_ = 0, adminPort_ = 0;
    std::string publisherPassword_;
    std::unique_ptr<ChildProcess> broker_, switch_;
    std::unique_ptr<AccountServer> accountServer_;
    std::vector<std::unique_ptr<ChildProcess>> peers_;
};

// Whether something accepts TCP connections at host:port within the time.
bool waitForPort(const std::string& host, int port, int milliseconds = 5000);

}  // namespace testsupport
