// How long the phone-book imports take, and how much memory they need, at the sizes a large enterprise and a
// well-kept address book reach: a 100,000-person directory and a 5,000-contact vCard export. Below the table, the
// directory import's time and peak memory beside their goals.
//
//   build/benchmarks/phonebook_benchmark [--benchmark_filter=DirectoryImport]
//
// Each import's peak memory is its own: the process's peak is reset before it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "ContactExport.h"
#include "Goal.h"
#include "Resident.h"
#include "ScratchHome.h"

#include "platform/ContactStore.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"
#include "store/ContactImport.h"
#include "store/Database.h"
#include "store/DirectoryImport.h"

namespace {

std::string number(int i) {
    return std::to_string(13000000000LL + i);
}

Json directory(int people) {
    Json userInfo = Json::object();
    // Appended without the per-key search of an ordered object, which would make building it quadratic.
    auto& entries = userInfo.get_ref<Json::object_t&>();
    for (int i = 0; i < people; ++i) {
        // Every hundredth person repeats a number, as directories with shared phones do.
        const std::string mobile = number(i % 100 == 99 ? i - 1 : i);
        entries.emplace_back(std::to_string(i), Json::array({std::to_string(i % 50), "员工" + std::to_string(i), "1",
                                                             std::to_string(8000 + i), mobile, "025-66880000",
                                                             "a@b.example", "", "", "", "", "工程师", "0", mobile}));
    }
    return Json{{"result", 200}, {"userInfo", std::move(userInfo)}};
}

// The reply's text as the server sends it. Built once: the JSON value it is printed from is gone (and its memory
// given back) before anything is measured.
const std::string& directoryText(int people) {
    static std::map<int, std::string> texts;
    auto [it, added] = texts.try_emplace(people);
    if (added) {
        it->second = directory(people).dump();
        malloc_trim(0);
    }
    return it->second;
}

// From the reply's text, as the request's queue has it, to the filled phone book: reading the reply and the import.
// The peak is the process's highest resident memory during the import, the text included.
void BM_DirectoryImport(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    const std::string& text = directoryText(people);
    std::vector<double> samples;
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(store::databasePath());
        malloc_trim(0);
        benchmarks::resetPeakResident();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // As the request's queue does it: the reply read without its people, who are read from the text as stored.
        benchmark::DoNotOptimize(store::importDirectory(reply::read(text, store::kPeopleMember), text));
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        peak = std::max(peak, benchmarks::peakResidentKilobytes());
    }
    const double peakMegabytes = static_cast<double>(peak) / 1024.0;
    state.counters["peak_rss_MB"] = peakMegabytes;
    state.counters["reply_MB"] = static_cast<double>(text.size()) / 1e6;
    std::sort(samples.begin(), samples.end());
    const std::string figure = "directory import from the reply's text, " + std::to_string(people) + " people";
    benchmarks::keepGoal({figure + ", median", samples[samples.size() / 2], "ms", 300});
    benchmarks::keepGoal({figure + ", peak memory", peakMegabytes, "MB", 120});
}
BENCHMARK(BM_DirectoryImport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the reply alone: whole as a JSON value (as every other reply is read), and without its people.
void BM_DirectoryReplyRead(benchmark::State& state) {
    const std::string& text = directoryText(static_cast<int>(state.range(0)));
    const bool whole = state.range(1) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(whole ? reply::read(text) : reply::read(text, store::kPeopleMember));
    state.counters["reply_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_DirectoryReplyRead)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"people", "whole"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ContactImport(benchmark::State& state) {
    const auto file = benchmarks::exportFile(static_cast<int>(state.range(0)));
    platform::ContactStore contacts(file, file.string() + ".access");
    contacts.setAuthorizationStatus(platform::ContactStore::AuthorizationStatus::Authorized);
    benchmarks::resetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(store::databasePath());
        state.ResumeTiming();
        benchmark::DoNotOptimize(store::importPersonalContacts(contacts, 10));
    }
    state.counters["peak_rss_MB"] = static_cast<double>(benchmarks::peakResidentKilobytes()) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".access");
}
BENCHMARK(BM_ContactImport)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    const benchmarks::ScratchHome home;
    if (!home.ok()) return 2;
    platform::setLogSink([](const std::string&) {});  // the imports log whole replies; the terminal is not measured
    platform::UserDefaults::standard().setString("account", "13512345678");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchmarks::printKeptGoals();
    return 0;
}
