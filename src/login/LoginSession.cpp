#include "login/LoginSession.h"

#include <charconv>

#include "common/CString.h"
#include "net/UserData.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "protocol/PushLogin.h"
#include "sip/CallEngine.h"
#include "store/SessionEnd.h"
#include "ui/Window.h"

namespace login {
namespace {

std::function<ui::ViewController*()>& mainScreenFactory() {
    static std::function<ui::ViewController*()> make;
    return make;
}

constexpr const char* kSipKeys[] = {"extension", "password", "serverip", "serverport"};

// The port's leading decimal digits, as the handset reads a text as an integer (0 when there are none).
int portNumber(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    while (begin < text.data() + text.size() && *begin == ' ') ++begin;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

}  // namespace

bool startSession(const Json& reply) {
    UserData::sharedInstance().setModel(reply);
    // The push broker lets the client in with the account's number and a password derived from this session's
    // token (the account is stored before a login's session starts).
    if (reply.is_object() && reply.contains("token") && reply["token"].is_string())
        platform::PushClient::shared().setCredentials(platform::UserDefaults::standard().stringForKey("account"),
                                                      pushlogin::password(reply["token"].get<std::string>()));
    for (const char* key : kSipKeys) {
        if (!reply.is_object() || !reply.contains(key) || !reply[key].is_string()) {
            platform::log(std::string("登录回复缺少 ") + key + "，不启动语音");
            return false;
        }
    }
    const std::shared_ptr<sip::CallEngine> engine = sip::callEngine();
    const std::string port = reply["serverport"].get<std::string>();
    engine->setCode(text::cStringFromNSString(reply["extension"].get<std::string>()));
    engine->setPassWord(text::cStringFromNSString(reply["password"].get<std::string>()));
    engine->setSipSever(text::cStringFromNSString(reply["serverip"].get<std::string>()));
    engine->setPort_(text::cStringFromNSString(port));
    engine->setPort(portNumber(port));
    dispatch::SerialQueue::create("book")->async([engine] { engine->registerOnServer(); });
    return true;
}

void setMainScreenFactory(std::function<ui::ViewController*()> make) {
    dispatch::assert_main_thread("login::setMainScreenFactory");
    mainScreenFactory() = std::move(make);
}

void completeLogin(const std::string& number, const Json& reply) {
    // A logout just before clears the state this login is about to store and shuts the engine it is about to start.
    store::waitForSessionEnd();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", number);
    defaults.setBool("loginState", true);
    platform::PushClient::shared().setAlias(number);
    startSession(reply);
    dispatch::main_async([] {
        ui::Window* window = ui::Window::keyWindow();
        if (window && mainScreenFactory()) window->setRootViewController(mainScreenFactory()());
    });
    // On the disk for good once the engine is on its way: the engine and the screens read the values held here.
    defaults.synchronize();
}

}  // namespace login
