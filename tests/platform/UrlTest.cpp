// Opening URLs: the scheme a URL names, and the desktop's answer to whether something opens it, as xdg-mime gives it
// from a desktop set up by the test (one handler, for sms: links).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Messaging.h"
#include "platform/Url.h"
#include "support/TestSupport.h"

namespace {

TEST(Url, SchemeIsTheLowerCasedPartBeforeTheColon) {
    // The part before the first colon must start with a letter and hold only letters, digits, +, .
    // or -. Otherwise, as for 1tel, tel 1 or x/y, the result is empty. An empty part gives empty
    // too.
    const struct {
        const char* url;
        const char* scheme;
    } cases[] = {
        {"prefs:root=Phone", "prefs"},
        {"SMS:10086", "sms"},
        {"web+app.x-y:1", "web+app.x-y"},
        {"https://a.example/", "https"},
        {"no scheme", ""},
        {":empty", ""},
        {"1tel:123", ""},
        {"tel 1:23", ""},
        {"x/y:z", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::url::schemeOf(c.url), c.scheme) << c.url;
}

// A desktop of the test's own: its XDG folders, with a handler of sms: links and nothing else.
class Desktop : public ::testing::Test {
protected:
    // Points every XDG lookup at this folder and unsets XDG_CURRENT_DESKTOP, so xdg-mime sees only
    // the sms handler written here. Opener and messaging get nullptr installed so that no Recorder
    // from another test remains.
    void SetUp() override {
        const auto root = testsupport::home() / "desktop";
        std::filesystem::create_directories(root / "config");
        std::filesystem::create_directories(root / "data/applications");
        std::ofstream(root / "config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/sms=smshandler.desktop\n";
        std::ofstream(root / "data/applications/smshandler.desktop")
            << "[Desktop Entry]\nType=Application\nName=SMS\nExec=/bin/true %u\nMimeType=x-scheme-handler/sms;\n";
        set("XDG_CONFIG_HOME", (root / "config").string());
        set("XDG_DATA_HOME", (root / "data").string());
        set("XDG_CONFIG_DIRS", (root / "none").string());
        set("XDG_DATA_DIRS", (root / "none").string());
        set("XDG_CURRENT_DESKTOP", std::nullopt);
        platform::url::installOpener(nullptr);
        platform::Messaging::install(nullptr);
    }
    void TearDown() override {
        // Puts back each saved value and unsets the variables that were absent before.
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    // Records each variable's old value, or its absence, before changing it, so TearDown can undo
    // the change.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Desktop, OnlySchemesWithAHandlerCanBeOpened) {
    // prepare asks ahead for the sms and prefs answers. canOpenURL is polled because the answer
    // comes later.
    platform::url::prepare("sms");
    platform::url::prepare("prefs");
    EXPECT_TRUE(testsupport::waitUntil([] { return platform::url::canOpenURL("sms:10086"); }));
    // The 300 ms pause lets a late prefs answer land before the false is checked.
    testsupport::spin(std::chrono::milliseconds(300));
    EXPECT_FALSE(platform::url::canOpenURL("prefs:root=Phone")) << "the handset's settings page has no handler here";
    EXPECT_FALSE(platform::url::canOpenURL("no scheme at all"));
    EXPECT_FALSE(platform::url::openURL("prefs:root=Phone"));
    // Text messages ask the same opener.
    EXPECT_TRUE(platform::Messaging::shared().canSendText());
}

// The desktop answers slowly here (its xdg-mime takes half a second more): asking never waits, the answer is kept, and
// it follows the desktop when a handler goes away or comes back.
TEST_F(Desktop, TheAnswerIsKnownAheadKeptAndFollowsTheDesktop) {
    const auto root = testsupport::home() / "desktop";
    const auto bin = root / "bin";
    std::filesystem::create_directories(bin);
    const auto count = root / "queries";
    std::filesystem::remove(count);
    {
        // The script, put first on PATH, appends a line to queries on each run, sleeps 0.5 s, then
        // execs the system xdg-mime. Counting lines therefore counts desktop queries.
        std::ofstream script(bin / "xdg-mime");
        script << "#!/bin/sh\necho x >> '" << count.string() << "'\nsleep 0.5\nexec /usr/bin/xdg-mime \"$@\"\n";
    }
    // owner_all makes the script executable for the test's user.
    std::filesystem::permissions(bin / "xdg-mime", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    set("PATH", bin.string() + ":" + (path ? path : ""));
    // Counts newlines in the queries file; a missing file yields 0.
    const auto queries = [&] {
        std::ifstream in(count);
        return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    };

    QElapsedTimer tap;
    tap.start();
    // Five asks finish under 500 ms, while one desktop answer takes at least 0.5 s, so none of
    // them waits for the script.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(platform::url::canOpenURL("sms:10086")) << "not known yet";
    EXPECT_LT(tap.elapsed(), 500) << "asking never waits for the desktop";
    ASSERT_TRUE(
        testsupport::waitUntil([] { return platform::url::canOpenURL("sms:10086"); }, std::chrono::seconds(30)));
    tap.restart();
    // Once the answer is true, five more asks stay under 500 ms and the count stays at 1, so every
    // ask reuses one query.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(platform::url::canOpenURL("sms:10086"));
    EXPECT_LT(tap.elapsed(), 500);
    EXPECT_EQ(queries(), 1) << "the answer is kept";

    // The handler goes away: the desktop is asked again, and the old answer holds until the new one comes.
    std::filesystem::remove(root / "data/applications/smshandler.desktop");
    // The handler file is gone and the default is emptied. canOpenURL must turn false within 30 s
    // without the test calling prepare again.
    std::ofstream(root / "config/mimeapps.list") << "[Default Applications]\n";
    EXPECT_TRUE(
        testsupport::waitUntil([] { return !platform::url::canOpenURL("sms:10086"); }, std::chrono::seconds(30)));

    // It comes back.
    std::ofstream(root / "config/mimeapps.list") << "[Default Applications]\nx-scheme-handler/sms=smshandler.desktop\n";
    // Writes back the same handler entry SetUp created.
    std::ofstream(root / "data/applications/smshandler.desktop")
        << "[Desktop Entry]\nType=Application\nName=SMS\nExec=/bin/true %u\nMimeType=x-scheme-handler/sms;\n";
    EXPECT_TRUE(
        testsupport::waitUntil([] { return platform::url::canOpenURL("sms:10086"); }, std::chrono::seconds(30)));
    platform::url::installOpener(nullptr);
}

TEST_F(Desktop, AnInstalledOpenerTakesEveryURL) {
    // Recorder claims only prefs:root=Phone, records each URL it is asked to open, and accepts all
    // of them.
    struct Recorder : platform::url::Opener {
        bool canOpen(const std::string& url) override { return url == "prefs:root=Phone"; }
        bool open(const std::string& url) override {
            opened.push_back(url);
            return true;
        }
        std::vector<std::string> opened;
    };
    auto recorder = std::make_shared<Recorder>();
    platform::url::installOpener(recorder);
    EXPECT_TRUE(platform::url::canOpenURL("prefs:root=Phone"));
    // The desktop's sms handler no longer counts: the installed Recorder also answers for
    // messaging and refuses sms: URLs.
    EXPECT_FALSE(platform::Messaging::shared().canSendText());
    bool sent = false;
    // The callback receives open's result, true, and the test polls for it rather than assuming it
    // has already run.
    platform::Messaging::shared().send({{"10086"}, "你好"}, [&](bool accepted) { sent = accepted; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent; }));
    // The UTF-8 body is percent-encoded exactly as smsUri does in the messaging tests.
    EXPECT_EQ(recorder->opened, (std::vector<std::string>{"sms:10086?body=%E4%BD%A0%E5%A5%BD"}));
    platform::url::installOpener(nullptr);
}

}  // namespace
