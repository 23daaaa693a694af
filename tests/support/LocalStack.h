#pragma once
// The local stack on loopback, on free ports, for integration tests: the push broker, the reference account
// server seeded with the demo enterprise, the SIP switch with the seed's SIP users, and SIP test peers. Each part
// starts only when asked; everything stops with the object. The app's settings are pointed at what runs.

#include <memory>
#include <string>
#include <vector>

#include "support/AccountServer.h"
#include "support/ChildProcess.h"

namespace testsupport {

// Who may publish to the aliases' topics: anyone (tests of the push client alone), or only the account server's
// broker user, as the local stack runs it (dev/mosquitto/acl).
enum class BrokerAccess { Open, ServerPublishes };

class LocalStack {
public:
    ~LocalStack();

    // Each returns false (with a diagnostic line) when the part did not come up.
    bool startBroker(BrokerAccess access = BrokerAccess::Open);
    // The broker on a given port (a restart keeps its port).
    bool startBrokerOn(int port, BrokerAccess access = BrokerAccess::Open);
    void stopBroker();
    bool startSwitch();
    // Needs the switch for the addresses it hands out (starts it when not running). With the broker running, the
    // server publishes to it and takes push messages to send on its administration port.
    bool startAccountServer();
    // A peer registered as the seed's SIP user `extension`, answering calls.
    bool startPeer(const std::string& extension);

    int brokerPort() const { return brokerPort_; }
    // The account server's administration port (0 without a broker).
    int adminPort() const { return adminPort_; }
    std::string switchAddress() const { return "127.0.0.2"; }
    int switchPort() const { return switchPort_; }
    ChildProcess* switchProcess() const { return switch_.get(); }

private:
    std::string folder();
    int brokerPort_ = 0, switchPort_ = 0, adminPort_ = 0;
    std::string publisherPassword_;
    std::string folder_;
    std::unique_ptr<ChildProcess> broker_, switch_;
    std::unique_ptr<AccountServer> accountServer_;
    std::vector<std::unique_ptr<ChildProcess>> peers_;
};

// Whether something accepts TCP connections at host:port within the time.
bool waitForPort(const std::string& host, int port, int milliseconds = 5000);

}  // namespace testsupport
