#pragma once
// The settings of the build: a typed key table. Each key has a default from CMake (cmake/Settings.cmake); a
// settings file (the JSON object in $KELANG_SETTINGS, else settings.json in the Config folder) and then the
// environment (KELANG_<KEY>, e.g. KELANG_ACCOUNT_SERVER) override it. Secret keys are never printed.

#include <string>
#include <string_view>

namespace platform {

enum class Setting {
    AccountServer,    // scheme, host and port of the account server
    WebSite,          // address of the service's web site
    PushBroker,       // host:port of the push broker
    PushAppKey,       // push client application key, 24 lower-case hex digits
    SigningConstant,  // secret shared with the account server
    Hotline,
    CustomerService,
    RightsHolder,
    DemoAccount1,
    DemoAccount2,
    ScreenWidth,  // window size in points
    ScreenHeight,
    SystemVersion,   // handset system version the app behaves as ("10.0")
    SipBindAddress,  // local address of the SIP engine; empty = any
    RequestTimeout,  // seconds
    ResourcesDir,    // folder holding images/ and samples/; empty: found from the program's place
    Count
};

class Settings {
public:
    static std::string value(Setting key);
    static int intValue(Setting key);
    static double doubleValue(Setting key);

    // The name used in the settings file; the environment variable is KELANG_ + the name in upper case.
    static std::string_view name(Setting key);
    static bool isSecret(Setting key);

    // Replaces a value for the rest of the process (tests, command-line options).
    static void set(Setting key, std::string value);
    // Forgets every override made with set() and reads the file and environment again.
    static void reload();

    // "name=value" lines of every setting, secrets masked; for diagnostics.
    static std::string describe();
};

}  // namespace platform
