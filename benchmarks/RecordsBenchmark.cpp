// The call-records tab with 10,000 records: opening the all-calls list until its first paint, one scroll frame
// (cells only for the rows in sight), and reading one number's details.
// Run:  QT_QPA_PLATFORM=offscreen KELANG_HOME=$(mktemp -d) build/benchmarks/records_benchmarks
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "records/AllCallsViewController.h"
#include "store/Database.h"
#include "store/Records.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

// Names and numbers cycle through 300 values, so residues 0 to 99 occur 34 times each and residues
// 100 to 299 occur 33 times each.
constexpr int kRecords = 10000;

// The account is set before the database path is taken, and the old file is removed. Repeated runs
// then start from exactly the rows inserted here rather than adding to an earlier run's table.
void seed() {
    platform::UserDefaults::standard().setString("account", "records-benchmark");
    std::filesystem::remove(store::databasePath());
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateRecords);
        // One explicit transaction around all 10,000 inserts, instead of one per statement.
        db.executeUpdate("begin");
        // For row i, callState is "0" when i is a multiple of 3 and "1" otherwise. That gives
        // 3,334 rows with "0" (i = 0, 3, …, 9999) and 6,666 rows with "1".
        for (int i = 0; i < kRecords; ++i)
            db.executeUpdate(
                "insert into t_records (name,number,startTime,callState,duration,operator,stype) values "
                "(?,?,?,?,?,?,?)",
                {"联系人" + std::to_string(i % 300), std::to_string(13800000000LL + i % 300), "12:34",
                 i % 3 ? "1" : "0", "00:01:00", "中国移动", "call"});
        db.executeUpdate("commit");
    });
}

// A fresh controller is built in each iteration, so the timed span covers construction, showing
// the view, readSQL and the grab that draws it.
void OpenAllCallsToFirstPaint(benchmark::State& state) {
    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    for (auto _ : state) {
        auto* list = new records::AllCallsViewController;
        list->view()->setParent(&window);
        list->view()->show();
        list->readSQL();
        benchmark::DoNotOptimize(list->view()->grab());
        // Deleting the controller is kept out of the timing.
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenAllCallsToFirstPaint)->Unit(benchmark::kMillisecond);

// The list is loaded once before timing. The offset keeps growing across iterations, for example
// to 3,700 after 100 frames.
void ScrollFrame(benchmark::State& state) {
    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    records::AllCallsViewController list;
    list.view()->setParent(&window);
    list.view()->show();
    list.readSQL();
    double offset = 0;
    for (auto _ : state) {
        offset += 37;  // a finger's move: some rows leave, some come
        list.tableView()->setContentOffset(offset);
        benchmark::DoNotOptimize(list.view()->grab());
    }
}
BENCHMARK(ScrollFrame)->Unit(benchmark::kMillisecond);

void ReadAllRecords(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(store::readAllRecords());
}
BENCHMARK(ReadAllRecords)->Unit(benchmark::kMillisecond);

// Seed wrote this number for each i with i % 300 == 7 (7, 307, …, 9907), which is 34 rows.
void OneNumbersDetails(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(store::readHistory("13800000007"));
}
BENCHMARK(OneNumbersDetails)->Unit(benchmark::kMillisecond);

}  // namespace

// Seeding runs once, before benchmark::Initialize, so every benchmark reads the same 10,000-row
// table.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::Settings::reload();
    seed();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
