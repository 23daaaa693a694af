#pragma once
// A tab shell on a window with the dial pad in front, a phone book of its own for each test, no animations, a clock
// the test moves and a call engine that places nothing and notes what it is asked to call.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <mutex>

#include "app/BaseTabBarController.h"
#include "calls/dialpad/CallViewController.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

struct DialPadFixture : ::testing::Test {
    testsupport::ManualClock clock;
    ui::Window window{ui::Size{375, 667}};
    app::BaseTabBarController* shell = nullptr;
    calls::CallViewController* pad = nullptr;
    std::shared_ptr<FakeCallEngine> engine = std::make_shared<FakeCallEngine>();

    // Every number the pad asked the engine to call, and whether the main thread asked.
    struct Call {
        std::string number;
        bool onMainThread;
    };
    std::vector<Call> calls() const {
        std::lock_guard lock(callsMutex_);
        return calls_;
    }

    // Rows of the phone book: name, number.
    virtual std::vector<std::pair<std::string, std::string>> phoneBook() const {
        return {{"张三", "13800138000"}, {"李四", "13812345678"}, {"王五", "13855556666"},
                {"前台", "13900001111"}, {"星号", "*8001"},       {"井号", "#12"}};
    }

    // Whether the phone book counts as filled (`book`) when the pad loads.
    virtual bool phoneBookFilled() const { return true; }

    void SetUp() override {
        ui::setAnimationsEnabled(false);
        engine->onCallOut = [this](const std::string& number) {
            std::lock_guard lock(callsMutex_);
            calls_.push_back(Call{number, dispatch::is_main_thread()});
        };
        sip::setCallEngine(engine);
        auto& defaults = platform::UserDefaults::standard();
        // Each test has a database of its own.
        defaults.setString("account", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        defaults.setBool("book", phoneBookFilled());
        const auto rows = phoneBook();
        store::inDatabase([&](store::Database& db) {
            db.executeUpdate(store::kDropBook);
            db.executeUpdate(store::kCreateBook);
            for (const auto& [name, number] : rows) db.executeUpdate(store::kInsertBook, {name, number});
        });
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        shell = new app::BaseTabBarController;
        window.setRootViewController(shell);
        auto* nav = static_cast<ui::NavigationController*>(shell->viewControllers().front());
        pad = static_cast<calls::CallViewController*>(nav->topViewController());
        clock.settle();
    }
    void TearDown() override { sip::setCallEngine(nullptr); }

    // Presses the keys for `digits` ("*" and "#" too) as taps on the pad.
    void type(const std::string& digits) {
        for (char c : digits) {
            const int index = c == '*' ? 9 : c == '0' ? 10 : c == '#' ? 11 : c - '1';
            ui::Button* key = pad->keyButton(index);
            QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
        }
    }
    // Waits until the screen shows `count` matches (or none when 0).
    bool waitForMatches(size_t count) {
        return testsupport::waitUntil([&] {
            return pad->popView()->dataArray.size() == count &&
                   (count == 0 ? pad->topView()->alpha() == 0 : pad->countLable()->text() == std::to_string(count));
        });
    }
    static bool shown(const ui::View* v) { return v->alpha() == 1 && !v->isHidden(); }
    static bool hidden(const ui::View* v) { return v->alpha() == 0; }

private:
    mutable std::mutex callsMutex_;
    std::vector<Call> calls_;
};
