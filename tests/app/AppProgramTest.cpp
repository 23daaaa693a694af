// The app's program as a user starts it: the SIP engine's library stays out of the process on the first screen,
// comes in with the relogin of a saved account and registers with the switch; a program without the library runs on
// and says why it cannot call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QtGlobal>

#include "login/LoginRules.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "platform/UserDefaults.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kAccount = "13800000000";  // the seed's demo account

bool mapped(testsupport::ChildProcess& app, const std::string& library) {
    std::ifstream maps("/proc/" + std::to_string(app.pid()) + "/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty());
    return text.find(library) != std::string::npos;
}

// The program with `home` as its home and the stack's settings in its environment.
std::unique_ptr<testsupport::ChildProcess> startApp(const fs::path& program, const fs::path& home) {
    const QByteArray ownHome = qgetenv("KELANG_HOME");
    qputenv("KELANG_HOME", QByteArray::fromStdString(home.string()));
    testsupport::LocalStack::exportSettings();
    auto app = std::make_unique<testsupport::ChildProcess>(program.string(), std::vector<std::string>{});
    qputenv("KELANG_HOME", ownHome);
    return app;
}

class AppProgram : public ::testing::Test {
protected:
    static inline testsupport::LocalStack* stack = nullptr;

    static void SetUpTestSuite() {
        stack = new testsupport::LocalStack;
        ASSERT_TRUE(stack->startAccountServer());
        // This device logs in, so that the program's relogin at launch finds its session; the program shares the
        // home, and so the device.
        const login::RequestPairs pairs = login::loginPairs(kAccount, "kelang123");
        std::atomic<int> result = 0;
        NetManager::requestWithURLString(
            endpoints::url(endpoints::kLogin), pairs.keys, pairs.values,
            [&](std::optional<Json> reply) { result = reply ? 1 : -1; },
            [&](std::optional<std::string>) { result = -1; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return result != 0; }, 10s));
        ASSERT_EQ(result, 1);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("account", kAccount);
        defaults.setBool("loginState", true);
        defaults.synchronize();
    }

    static void TearDownTestSuite() {
        delete stack;
        stack = nullptr;
    }
};

// The engine is loaded and set up in the background once the first screen is up, so that a login finds it ready;
// without a login it registers nothing.
TEST_F(AppProgram, TheEngineWarmsUpAfterTheFirstScreenWithoutRegistering) {
    const fs::path home = testsupport::home() / "first-run";
    fs::create_directories(home);
    const int before = stack->switchProcess()->count("kelang: registered");
    auto app = startApp(KELANG_APP_PROGRAM, home);
    ASSERT_TRUE(app->waitFor("resCode", 1, 20s));  // the end of the launch
    EXPECT_TRUE(testsupport::waitUntil([&] { return mapped(*app, "liblinphone"); }, 20s));
    testsupport::spin(500ms);
    ASSERT_TRUE(app->running());
    EXPECT_EQ(stack->switchProcess()->count("kelang: registered"), before);
    EXPECT_EQ(app->count("sip: no calls"), 0);
}

TEST_F(AppProgram, ASavedAccountLoadsTheEngineAndRegisters) {
    const int before = stack->switchProcess()->count("kelang: registered");
    auto app = startApp(KELANG_APP_PROGRAM, testsupport::home());
    ASSERT_TRUE(stack->switchProcess()->waitFor("kelang: registered", before + 1, 30s));
    EXPECT_TRUE(mapped(*app, "libkelang_sipengine.so"));
    EXPECT_TRUE(mapped(*app, "liblinphone"));
    EXPECT_EQ(app->count("sip: no calls"), 0);
}

TEST_F(AppProgram, WithoutTheEngineLibraryTheAppRunsOnAndSaysWhy) {
    const fs::path folder = testsupport::home() / "program-alone";
    fs::create_directories(folder);
    const fs::path program = folder / "kelang";
    fs::copy_file(KELANG_APP_PROGRAM, program, fs::copy_options::overwrite_existing);
    const int before = stack->switchProcess()->count("kelang: registered");
    auto app = startApp(program, testsupport::home());
    // Copied alone, away from a build folder: it looks where an installed program's library would be, and only there.
    const fs::path library = folder.parent_path() / "lib" / "kelang" / "libkelang_sipengine.so";
    ASSERT_TRUE(app->waitFor("sip: no calls: the engine library " + library.string(), 1, 30s));
    testsupport::spin(500ms);
    EXPECT_TRUE(app->running());
    EXPECT_EQ(stack->switchProcess()->count("kelang: registered"), before);
}

}  // namespace
