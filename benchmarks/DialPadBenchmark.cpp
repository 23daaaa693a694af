// Keystroke to applied and painted result on the dial pad over a phone book of 100,000 numbers: the key press, the
// search on the pad's queue (opening the database for each search), the hop back to the main thread, the list's
// reload and the window painted, with the list folded and unfolded. The pad has been shown and used once before,
// as a person's has. Each run types the first n-1 digits of a number in the book, waits for their result, then times
// the n-th key. Reported per prefix length: the median and the worst keystroke (milliseconds), and the matches found;
// below the table, the worst keystroke beside its goal.
//
//   build/benchmarks/dialpad_benchmark [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "Goal.h"
#include "ScratchHome.h"
#include "calls/dialpad/CallViewController.h"
#include "calls/dialpad/PhoneBookSearch.h"
#include "platform/UserDefaults.h"
#include "screens/BaseNavigationController.h"
#include "store/Database.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr int kRows = 100000;

// The worst keystroke allowed for a prefix of `length` digits, in milliseconds: 2 ms for any, and less where the
// search alone is quicker.
double worstKeystrokeGoal(size_t length) {
    switch (length) {
        case 1:
        case 2: return 2;
        case 3: return 1;
        default: return 0.5;
    }
}

std::vector<std::string>& bookNumbers() {
    static std::vector<std::string> numbers;
    return numbers;
}

// Mobile-like numbers: 13x, 15x and 18x followed by eight random digits.
void fillPhoneBook() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(0, 9);
    const char* heads[] = {"13", "15", "18"};
    store::inDatabase([&](store::Database& db) {
        db.executeUpdate(store::kDropBook);
        db.executeUpdate(store::kCreateBook);
        db.executeUpdate("BEGIN");
        while (static_cast<int>(bookNumbers().size()) < kRows) {
            std::string number = heads[random() % 3];
            for (int i = 0; i < 9; ++i) number += static_cast<char>('0' + digit(random));
            if (db.executeUpdate(store::kInsertBook, {"用户" + std::to_string(bookNumbers().size()), number}))
                bookNumbers().push_back(number);
        }
        db.executeUpdate("COMMIT");
    });
}

struct Pad {
    ui::Window window{ui::Size{375, 667}};
    calls::CallViewController* pad = new calls::CallViewController;
    Pad() {
        window.makeKeyAndVisible();
        window.setRootViewController(new screens::BaseNavigationController(pad));
    }
    void press(char c) { pad->dialNumber(pad->keyButton(c == '0' ? 10 : c - '1')); }
    // Runs the main loop until the pad applies a result.
    void awaitResult() {
        const calls::SearchModel sentinel{"", "\x01"};
        pad->popView()->dataArray = std::vector{sentinel};
        while (pad->popView()->dataArray.size() == 1 && pad->popView()->dataArray.front() == sentinel)
            QApplication::processEvents(QEventLoop::AllEvents);
    }
    // Paints what the result changed, as the window's next frame does.
    void paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
    void clear() {
        if (pad->typedNumber().empty()) return;
        while (!pad->typedNumber().empty()) pad->deleteNum();
        awaitResult();
    }
};

Pad& pad() {
    static Pad* p = new Pad;
    return *p;
}

// The timed part on its own, so that a profiler can be pointed at it (callgrind --toggle-collect).
[[gnu::noinline]] void timedKeystroke(Pad& p, char key) {
    p.press(key);
    p.awaitResult();
    p.paint();
}

void BM_KeystrokeToAppliedResult(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    const bool unfolded = state.range(1) != 0;
    if (pad().pad->selected() != unfolded) pad().pad->anClicked();
    std::mt19937 random(11);
    std::vector<double> samples;
    size_t matches = 0;
    for (auto _ : state) {
        const std::string& number = bookNumbers()[random() % bookNumbers().size()];
        Pad& p = pad();
        state.PauseTiming();
        p.clear();
        for (size_t i = 0; i + 1 < length; ++i) {
            p.press(number[i]);
            p.awaitResult();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        timedKeystroke(p, number[length - 1]);
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        samples.push_back(elapsed.count());
        matches = p.pad->popView()->dataArray.size();
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["worst_ms"] = samples.back();
    state.counters["matches"] = static_cast<double>(matches);
    benchmarks::keepGoal({"dial pad keystroke -> applied and painted result, " + std::to_string(length) +
                              (length == 1 ? " digit" : " digits") + (unfolded ? ", list unfolded" : "") + ", worst",
                          samples.back(), "ms", worstKeystrokeGoal(length)});
}
BENCHMARK(BM_KeystrokeToAppliedResult)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 11, 1), {0, 1}})
    ->ArgNames({"digits", "unfolded"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The search alone, on the calling thread: where the keystroke's time goes.
void BM_SearchOnly(benchmark::State& state) {
    const std::string prefix = bookNumbers().front().substr(0, static_cast<size_t>(state.range(0)));
    size_t matches = 0;
    for (auto _ : state) matches = calls::searchPhoneBook(prefix).size();
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_SearchOnly)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const benchmarks::ScratchHome home;
    if (!home.ok()) return 1;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "bench");
    defaults.setBool("book", true);
    fillPhoneBook();
    ui::setAnimationsEnabled(false);  // the list unfolds at once
    // The pad shown and one number typed, as before any keystroke a person makes.
    pad().press('1');
    pad().awaitResult();
    pad().clear();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchmarks::printKeptGoals();
    return 0;
}
