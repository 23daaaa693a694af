// The contacts tab's company directory at a million people (a reply of about 60 MB, as a large enterprise's would
// be): the time from the reply's text to the directory the tab shows, the process's peak memory meanwhile (the text
// included), and the memory still held once a small directory replaced it. Both ways run in one program: the way the
// tab reads it (the people streamed from the text, packed), and beside it for comparison the way it was read before
// (the whole reply as one JSON value, one object per person).
//
//   build/benchmarks/directory_benchmark [people]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Goal.h"
#include "Resident.h"
#include "ScratchHome.h"
#include "contacts/DepartMent.h"
#include "platform/Log.h"
#include "protocol/Reply.h"
#include "store/UserInfoModel.h"

namespace {

constexpr double kGoalSeconds = 5;
constexpr double kGoalPeakMb = 300;

// `people` people over 2,000 departments: names, short numbers, mobiles, a few empty texts.
std::string generatedReply(int people) {
    std::string text = R"({"result":200,"department":{)";
    for (int d = 0; d < 2000; ++d)
        text += (d ? ",\"" : "\"") + std::to_string(d) + "\":[\"" + (d < 20 ? "0" : std::to_string(d - 20)) +
                "\",\"部门" + std::to_string(d) + "\"]";
    text += R"(},"userInfo":{)";
    for (int p = 0; p < people; ++p) {
        const std::string n = std::to_string(p), mobile = std::to_string(13000000000LL + p);
        text += (p ? ",\"" : "\"") + n + "\":[\"" + std::to_string(p % 2000) + "\",\"员工" + n + "\",\"1\",\"" + n +
                "\",\"" + mobile + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\",\"" + mobile + "\"]";
    }
    return text + "}}";
}

double megabytes(long kilobytes) {
    return static_cast<double>(kilobytes) / 1024;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How the directory was read before: the whole reply as a JSON value, each person an object of its own.
struct WholeDirectory {
    Json reply;
    std::vector<std::unique_ptr<store::UserInfoModel>> people;
};

void report(const char* way, int people, double seconds, long peakKb, long heldKb, long afterKb) {
    std::printf("%s: read in %.2f s, peak %.0f MB, held %.0f MB, after a small directory replaced it %.0f MB\n", way,
                seconds, megabytes(peakKb), megabytes(heldKb), megabytes(afterKb));
    const std::string figure = std::string(way) + ", " + std::to_string(people) + " people";
    benchmarks::printGoal({figure + ": reply to directory", seconds, "s", kGoalSeconds});
    benchmarks::printGoal({figure + ": peak memory", megabytes(peakKb), "MB", kGoalPeakMb});
}

}  // namespace

int main(int argc, char** argv) {
    benchmarks::ScratchHome home;
    const int people = argc > 1 ? std::atoi(argv[1]) : 1000000;
    platform::setLogSink([](const std::string&) {});  // the skipped entries' lines are not the figure
    const std::string text = generatedReply(people);
    ::malloc_trim(0);
    std::printf("%d people in 2,000 departments, a reply of %.1f MB; process before reading: %.0f MB\n", people,
                static_cast<double>(text.size()) / (1 << 20), megabytes(benchmarks::residentKilobytes()));
    const std::string small = R"({"result":200,"department":{"1":["0","销售部"]},"userInfo":{}})";

    {
        benchmarks::resetPeakResident();
        std::shared_ptr<const contacts::Directory> directory;
        const double seconds = secondsOf([&] { directory = *contacts::Directory::read(text); });
        const long peak = benchmarks::peakResidentKilobytes(), held = benchmarks::residentKilobytes();
        if (directory->people.size() != static_cast<size_t>(people)) std::printf("people missing!\n");
        directory = *contacts::Directory::read(small);
        report("streamed and packed (the tab now)", people, seconds, peak, held, benchmarks::residentKilobytes());
    }
    {
        benchmarks::resetPeakResident();
        auto whole = std::make_unique<WholeDirectory>();
        const double seconds = secondsOf([&] {
            whole->reply = *reply::read(text);
            for (const auto& [key, entry] : whole->reply["userInfo"].items())
                if (auto person = store::UserInfoModel::fromEntry(entry))
                    whole->people.push_back(std::make_unique<store::UserInfoModel>(std::move(*person)));
        });
        const long peak = benchmarks::peakResidentKilobytes(), held = benchmarks::residentKilobytes();
        whole = std::make_unique<WholeDirectory>();
        whole->reply = *reply::read(small);
        report("one JSON value, an object per person (before)", people, seconds, peak, held,
               benchmarks::residentKilobytes());
    }
    return 0;
}
