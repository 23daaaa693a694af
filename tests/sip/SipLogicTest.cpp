/*
 * Unit tests for the SIP helpers that need no network: carrier lookup by number, the caller number
 * in a remote address, the stored missed-call count, the account address texts, the mapping from
 * engine call states to the call screen's numbers, EngineThread's task-and-tick loop, and the
 * fatal exit. The table-driven tests run every case and tag each failure with its input. Results
 * written by the engine thread are read either after it is joined or through atomics polled
 * against two-second deadlines, so a broken thread fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sip/AccountTexts.h"
#include "sip/CarrierTable.h"
#include "sip/EngineThread.h"
#include "sip/FatalExit.h"
#include "sip/InviteState.h"
#include "sip/MissedCalls.h"
#include "sip/RemoteParty.h"

TEST(CarrierTable, ClassifiesTheNumberAsTyped) {
    struct Case {
        const char* number;
        const char* label;  // null: no carrier, the previous label stays
    };
    // Only an eleven-character string made of digits alone gets a carrier. Blanks and a leading
    // +86 are not stripped first, so callers must pass the number exactly as typed.
    const Case cases[] = {
        {"13800138000", "中国移动"},
        {"13400000000", "中国移动"},  // 134 is mobile up to 1348...
        {"13490000000", "中国电信"},  // ...and 1349 is telecom
        {"15000000000", "中国移动"},
        {"18800000000", "中国移动"},
        {"13300000000", "中国电信"},
        {"15300000000", "中国电信"},
        {"18000000000", "中国电信"},
        {"18900000000", "中国电信"},
        {"13000000000", "中国联通"},
        {"15600000000", "中国联通"},
        {"18500000000", "中国联通"},
        {"01088881234", nullptr},     // fixed line
        {"10086", nullptr},           // short number
        {"138 0013 8000", nullptr},   // blanks: classified before cleaning
        {"+8613800138000", nullptr},  // country prefix
        {"138001380001", nullptr},    // twelve digits
        {"14000000000", nullptr},     // outside the mobile pattern
        {"15400000000", nullptr},     // 154 is no mobile prefix
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The result is tested as a boolean, so "no carrier" is an empty value, never an empty
        // label.
        const auto carrier = sip::carrierOfNumber(c.number);
        if (c.label) {
            ASSERT_TRUE(carrier) << c.number;
            EXPECT_EQ(carrier->label, c.label) << c.number;
        } else {
            EXPECT_FALSE(carrier) << c.number;
        }
    }
    // Each carrier also carries an English name. It is dereferenced without a check because these
    // numbers already matched in the table above.
    EXPECT_EQ(sip::carrierOfNumber("13800138000")->englishName, "China Mobile");
    EXPECT_EQ(sip::carrierOfNumber("13300000000")->englishName, "China Telecom");
    EXPECT_EQ(sip::carrierOfNumber("13000000000")->englishName, "China Unicom");
}

TEST(RemoteParty, TakesTheUserPartBeforeTheAt) {
    struct Case {
        const char* remote;
        const char* number;
    };
    // The cases show the rule: take the text after the first colon and stop at the next colon or
    // "@", whichever comes first. In "\"a:b\" <sip:1002@host>", the first colon is inside the
    // display name and the next is the one after "sip", which gives b" <sip. With no colon the
    // result is empty; with no "@" or later colon it runs to the end, as "1002>" shows.
    const Case cases[] = {
        {"<sip:1002@127.0.0.2>", "1002"},
        {"\"Zhang\" <sip:13800138000@10.0.0.1:5060>", "13800138000"},
        {"sip:1002@127.0.0.2;transport=tcp", "1002"},
        {"\"a:b\" <sip:1002@host>", "b\" <sip"},  // a colon in the display name wins, as the screen always had it
        {"1002@host", ""},                        // no ":" before the "@"
        {"<sip:1002>", "1002>"},                  // no "@": the whole text
        {"sip:", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sip::callerNumberFromRemoteInfo(c.remote), c.number) << c.remote;
}

TEST(MissedCalls, CountsFromTheStoredText) {
    struct Case {
        const char* stored;
        int next;
    };
    // The text is read as a leading integer plus one: blanks are skipped, reading stops at the
    // first non-digit, and text with no digits counts as 0. So "7abc" gives 8, "-1" gives 0, and a
    // value past the int range ends at 2147483647.
    const Case cases[] = {
        {"", 1}, {"1", 2}, {"41", 42}, {"abc", 1}, {"7abc", 8}, {" 3", 4}, {"-1", 0}, {"99999999999999", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(sip::missedCallCountAfter(c.stored), c.next) << c.stored;
}

TEST(AccountTexts, FollowTheAccountFormsAndAreNeverCut) {
    // The identity is sip:user@host:port;transport=..., while the registrar and the proxy are the
    // same address without the user. callTarget below carries no transport parameter.
    const auto texts = sip::accountTexts("1001", "10.0.0.1", "5060", "tcp");
    EXPECT_EQ(texts.identity, "sip:1001@10.0.0.1:5060;transport=tcp");
    EXPECT_EQ(texts.registrar, "sip:10.0.0.1:5060;transport=tcp");
    EXPECT_EQ(texts.proxy, "sip:10.0.0.1:5060;transport=tcp");
    EXPECT_EQ(sip::callTarget("13800138000", "10.0.0.1", "5060"), "sip:13800138000@10.0.0.1:5060");

    // Longer than the 50 and 64 characters a fixed field would hold.
    const std::string host(80, 'h');
    const std::string user(40, 'u');
    // The user and host together are 120 characters, and the texts must keep all of them.
    const auto longTexts = sip::accountTexts(user, host, "15060", "tcp");
    EXPECT_EQ(longTexts.identity, "sip:" + user + "@" + host + ":15060;transport=tcp");
    EXPECT_EQ(longTexts.proxy, "sip:" + host + ":15060;transport=tcp");
}

TEST(InviteState, ReportsTheCallScreensNumbersInOrder) {
    struct Case {
        const char* name;
        std::vector<LinphoneCallState> engine;
        std::vector<int> reported;
    };
    using S = LinphoneCallState;
    // onEngineState can return no screen state or several for one engine state, and the result
    // depends on what came before, because InviteState keeps the call's history. Each row
    // therefore checks the whole sequence, not a state-by-state table: in "outgoing, refused",
    // four engine states give only 1 and 6.
    const Case cases[] = {
        {"outgoing, answered, hung up",
         {S::LinphoneCallStateOutgoingInit, S::LinphoneCallStateOutgoingProgress, S::LinphoneCallStateOutgoingRinging,
          S::LinphoneCallStateConnected, S::LinphoneCallStateStreamsRunning, S::LinphoneCallStateEnd,
          S::LinphoneCallStateReleased},
         {1, 3, 4, 5, 5, 6, 6}},
        {"outgoing, refused",
         {S::LinphoneCallStateOutgoingInit, S::LinphoneCallStateOutgoingProgress, S::LinphoneCallStateError,
          S::LinphoneCallStateReleased},
         {1, 6}},
        {"media change of a confirmed call",
         {S::LinphoneCallStateOutgoingInit, S::LinphoneCallStateConnected, S::LinphoneCallStateStreamsRunning,
          S::LinphoneCallStateUpdatedByRemote, S::LinphoneCallStateStreamsRunning},
         {1, 4, 5, 5, 5}},
        {"incoming abandoned while ringing",
         {S::LinphoneCallStateIncomingReceived, S::LinphoneCallStateEnd, S::LinphoneCallStateReleased},
         {2, 6}},
    };
    for (const Case& c : cases) {
        sip::InviteState invite;
        std::vector<int> reported;
        for (S s : c.engine)
            for (sip::CallState r : invite.onEngineState(s)) reported.push_back(static_cast<int>(r));
        EXPECT_EQ(reported, c.reported) << c.name;
    }

    // ringingSent is a second input besides engine states. It moves an incoming call to Early once
    // our 180 has gone out, and current() reads the state without feeding in a new event.
    sip::InviteState incoming;
    incoming.onEngineState(LinphoneCallStateIncomingReceived);
    incoming.ringingSent();
    EXPECT_EQ(incoming.current(), sip::CallState::Early) << "an incoming call is early once our 180 is out";
}

// post queues a task, while sync queues one and waits for it, and both return false once the
// thread takes nothing more. A sync made from the engine thread itself runs inline, because
// waiting there would wait on itself forever. stop runs what was already queued, then its
// finishing task.
TEST(EngineThread, RunsTasksInOrderBetweenTicksAndFinishesLast) {
    std::atomic<int> ticks{0};
    std::vector<std::string> order;  // touched only on the engine thread until it is joined
    // The tick runs between tasks and returns how long to wait before the next one; 5 ms keeps the
    // idle ticks coming quickly.
    auto thread = std::make_unique<sip::EngineThread>([&] {
        ++ticks;
        return std::chrono::milliseconds(5);
    });
    EXPECT_FALSE(thread->isCurrent());
    thread->post([&] { order.push_back("first"); });
    EXPECT_TRUE(thread->sync([&] {
        // Re-entry from the thread itself runs inline instead of waiting on itself.
        EXPECT_TRUE(thread->isCurrent());
        EXPECT_TRUE(thread->sync([&] { order.push_back("nested"); }));
        order.push_back("second");
    }));
    // A two-second deadline makes a thread that never ticks fail the check instead of hanging the
    // test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ticks < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(ticks, 3) << "the engine is iterated while idle";

    thread->post([&] { order.push_back("queued before the stop"); });
    thread->stop([&] { order.push_back("finish"); });
    EXPECT_FALSE(thread->post([] {})) << "a stopped thread takes nothing more";
    EXPECT_FALSE(thread->sync([] {}));
    // "queued before the stop" comes before "finish": stop drains the queue before it runs its
    // finishing task.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "nested", "second", "queued before the stop", "finish"}));
}

TEST(EngineThread, TicksAtThePaceTheTickAsksForAndRightAfterEachTask) {
    std::atomic<int> ticks{0};
    // The tick asks for an hour, so any second tick within this test can only be the one that
    // follows a task.
    sip::EngineThread thread([&] {
        ++ticks;
        return std::chrono::hours(1);
    });
    const auto waitForTicks = [&](int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (ticks < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ticks.load();
    };
    EXPECT_EQ(waitForTicks(1), 1) << "the first tick comes at once";
    // 50 ms is far less than the hour that was asked for, so the count must still be 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks, 1) << "an idle engine is left alone as long as it asked";
    thread.post([] {});
    EXPECT_EQ(waitForTicks(2), 2) << "a task is followed by a tick";
}

// Sleeps on its own condition, as an engine's event loop would (at most a few seconds, so that a wake that never
// comes fails the test instead of hanging it).
class CountingSleeper : public sip::EngineThread::Sleeper {
public:
    // Waits until woken or until the requested time, capped at 5 s, and counts each call so the
    // test can see that the thread slept here. woken_ is cleared after every wait, so one wake
    // ends one sleep. A wake that arrives before the sleep leaves woken_ set, and the next sleep
    // then returns at once, so the wake is not lost.
    void sleep(std::chrono::milliseconds most) override {
        ++sleeps;
        std::unique_lock lock(mutex_);
        condition_.wait_for(lock, std::min<std::chrono::milliseconds>(most, std::chrono::seconds(5)),
                            [this] { return woken_; });
        woken_ = false;
    }
    // The flag is set under the mutex before the notify, so a sleeper between its predicate check
    // and its wait cannot miss it.
    void wake() override {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        condition_.notify_one();
    }
    std::atomic<int> sleeps{0};

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool woken_ = false;
};

TEST(EngineThread, SleepsOnTheEnginesSleeperWhichEveryTaskAndTheStopWake) {
    CountingSleeper sleeper;
    std::atomic<int> ticks{0};
    auto thread = std::make_unique<sip::EngineThread>([&] {
        ++ticks;
        return std::chrono::hours(1);
    });
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    // setSleeper is posted so that it runs on the engine thread itself.
    thread->post([&] { thread->setSleeper(&sleeper); });
    ASSERT_TRUE(waitFor([&] { return sleeper.sleeps > 0; })) << "between ticks the thread sleeps on the sleeper";

    std::atomic<bool> ran{false};
    // A snapshot of the tick count, so that the next check proves a new tick came after the task.
    const int ticksBefore = ticks;
    thread->post([&] { ran = true; });
    EXPECT_TRUE(waitFor([&] { return ran && ticks > ticksBefore; })) << "a task ends the sleep and a tick follows";
    EXPECT_TRUE(waitFor([&] { return sleeper.sleeps > 1; })) << "then the thread sleeps again";

    const auto stopping = std::chrono::steady_clock::now();
    // Destroying the thread stops it. With an hour-long tick and sleeps capped at 5 s, finishing
    // under 2 s shows that the stop woke the sleeper.
    thread.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2)) << "the stop ends the sleep";
}

TEST(FatalExit, EndsTheProcessWithStatusOneUnlessReplaced) {
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. Status
    // 1 comes out even though the code passed is 70002.
    EXPECT_EXIT(sip::fatalExit("Error initialising the SIP engine", 70002), ::testing::ExitedWithCode(1), "");

    std::vector<std::string> titles;
    // Once a handler is set, fatalExit returns after calling it with the title. Setting an empty
    // handler afterwards keeps this one from reaching later tests.
    sip::setFatalHandler([&](const std::string& title, int) { titles.push_back(title); });
    sip::fatalExit("Error creating transport", 1);
    sip::setFatalHandler({});
    EXPECT_EQ(titles, std::vector<std::string>{"Error creating transport"});
}
