// The SIP switch of the local stack (dev/start-kamailio, dev/kamailio/kamailio.cfg) on its own: how it is provisioned
// and what it logs. Registrations here are plain SIP over UDP, so that the test decides every header.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "common/TextFunctions.h"
#include "support/ChildProcess.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

using ::testing::HasSubstr;
using testsupport::ChildProcess;
using testsupport::LocalStack;

namespace {

// A SIP client of one UDP socket on 127.0.0.1 that registers with digest authentication.
class RawRegistrar {
public:
    explicit RawRegistrar(int switchPort) : switchPort_(switchPort), fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address = loopback("127.0.0.1", 0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        timeval timeout{3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawRegistrar() { ::close(fd_); }

    // REGISTER as `user`, answering the challenge; `contactParameters` and `headers` (whole lines) are added to the
    // request. The status line of the final reply.
    std::string registerAs(const std::string& user, const std::string& password, const std::string& contactParameters,
                           const std::string& headers) {
        const std::string callId = "raw-" + std::to_string(port_) + "-" + std::to_string(++requests_);
        const std::string challenge = send(user, callId, 1, contactParameters, headers);
        std::smatch realm, nonce;
        if (!std::regex_search(challenge, realm, std::regex("realm=\"([^\"]*)\"")) ||
            !std::regex_search(challenge, nonce, std::regex("nonce=\"([^\"]*)\"")))
            return firstLine(challenge);
        const std::string uri = requestUri();
        const std::string response =
            text::returnMD5String(text::returnMD5String(user + ":" + realm[1].str() + ":" + password) + ":" +
                                  nonce[1].str() + ":" + text::returnMD5String("REGISTER:" + uri));
        const std::string authorization = "Authorization: Digest username=\"" + user + "\", realm=\"" + realm[1].str() +
                                          "\", nonce=\"" + nonce[1].str() + "\", uri=\"" + uri + "\", response=\"" +
                                          response + "\", algorithm=MD5\r\n";
        return firstLine(send(user, callId, 2, contactParameters, headers + authorization));
    }

private:
    static sockaddr_in loopback(const char* host, int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, host, &address.sin_addr);
        return address;
    }
    static std::string firstLine(const std::string& message) { return message.substr(0, message.find("\r\n")); }
    std::string requestUri() const {
        return "sip:" + std::string(LocalStack::kSwitchAddress) + ":" + std::to_string(switchPort_);
    }

    std::string send(const std::string& user, const std::string& callId, int sequence,
                     const std::string& contactParameters, const std::string& headers) {
        const std::string aor = "<sip:" + user + "@" + LocalStack::kSwitchAddress + ">";
        const std::string request = "REGISTER " + requestUri() + " SIP/2.0\r\n" +
                                    "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(port_) + ";branch=z9hG4bK" + callId +
                                    "-" + std::to_string(sequence) + "\r\n" + "Max-Forwards: 70\r\n" + "From: " + aor +
                                    ";tag=" + callId + "\r\n" + "To: " + aor + "\r\n" + "Call-ID: " + callId + "\r\n" +
                                    "CSeq: " + std::to_string(sequence) + " REGISTER\r\n" + "Contact: <sip:" + user +
                                    "@127.0.0.1:" + std::to_string(port_) + ">" + contactParameters + "\r\n" + headers +
                                    "Content-Length: 0\r\n\r\n";
        const sockaddr_in to = loopback(LocalStack::kSwitchAddress, switchPort_);
        ::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        char reply[4096];
        const ssize_t n = ::recv(fd_, reply, sizeof reply, 0);
        return n > 0 ? std::string(reply, static_cast<size_t>(n)) : std::string();
    }

    int switchPort_;
    int fd_;
    int port_ = 0;
    int requests_ = 0;
};

}  // namespace

TEST(Switch, LogsTheLifetimeItGrantedHoweverTheClientAskedForIt) {
    LocalStack stack;
    ASSERT_TRUE(stack.startSwitch({{"2001", "pw"}}));
    ChildProcess& log = *stack.switchProcess();
    RawRegistrar client(stack.switchPort());
    struct Case {
        const char* name;
        std::string contactParameters, headers;
        const char* granted;
    };
    // The switch grants 10 s to 3600 s, and 3600 s to a client that names no lifetime.
    const std::vector<Case> cases{
        {"in the Contact", ";expires=120", "", "120"},
        {"in the Expires header", "", "Expires: 90\r\n", "90"},
        {"the Contact's before the header's", ";expires=45", "Expires: 90\r\n", "45"},
        {"not at all", "", "", "3600"},
        {"too long", ";expires=99999", "", "3600"},
        {"too short", ";expires=5", "", "10"},
        {"removal", ";expires=0", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = log.count("kelang: registered 2001 ");
        EXPECT_EQ(client.registerAs("2001", "pw", c.contactParameters, c.headers), "SIP/2.0 200 OK");
        ASSERT_TRUE(log.waitFor("kelang: registered 2001 ", before + 1));
        EXPECT_THAT(log.lines().back(), HasSubstr("kelang: registered 2001 expires=" + std::string(c.granted) + " "));
    }
}

// The command in dev/README.md that provisions the switch with the seed's SIP users, as written there: only its
// path to the build folder and, since the documented port may be taken on a test machine, its port differ.
TEST(Switch, DocumentedProvisioningCommandRegistersTheSeedsUsers) {
    std::ifstream readme(std::string(KELANG_SOURCE_DIR) + "/dev/README.md");
    std::string command;
    for (std::string line; std::getline(readme, line);)
        if (line.find("--print-sip-users") != std::string::npos &&
            line.find("| dev/start-kamailio") != std::string::npos)
            command = line.substr(line.find_first_not_of(' '));
    ASSERT_FALSE(command.empty()) << "no provisioning command in dev/README.md";

    const auto replace = [&command](const std::string& from, const std::string& to) {
        const size_t at = command.find(from);
        if (at == std::string::npos) return false;
        command.replace(at, from.size(), to);
        return true;
    };
    ASSERT_TRUE(replace("build/tools/account-server/kelang-account-server", KELANG_ACCOUNT_SERVER_BIN)) << command;
    const int port = LocalStack::freeSwitchPort();
    ASSERT_TRUE(replace("--port 5060", "--port " + std::to_string(port))) << command;
    // "server | switch" as "exec switch < <(server)": the same two commands, and the switch is the process we stop.
    const size_t pipe = command.find(" | ");
    command = "cd '" + std::string(KELANG_SOURCE_DIR) + "' && exec " + command.substr(pipe + 3) + " < <(" +
              command.substr(0, pipe) + ")";
    ChildProcess sipSwitch("bash", {"-c", command});
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !sipSwitch.running() || testsupport::waitForPort(LocalStack::kSwitchAddress, port, 100); },
        std::chrono::seconds(20)));
    std::string output;
    for (const auto& line : sipSwitch.lines()) output += line + "\n";
    ASSERT_TRUE(sipSwitch.running()) << output;

    // The seed's first user, with the password the account server hands out.
    RawRegistrar client(port);
    EXPECT_EQ(client.registerAs("1000", "sip-1000-0000", "", "Expires: 60\r\n"), "SIP/2.0 200 OK");
}
