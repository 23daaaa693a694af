#include "Gallery.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <utility>

#include "Settle.h"
#include "Stage.h"
#include "common/Palette.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace gallery {
namespace {

// Every screen rendered within this many seconds.
constexpr int kGoalSeconds = 3;

// Each file's shots, in this order: the login's before the tabs', "我" last, as its shots store another account.
std::vector<Shot> allShots() {
    std::vector<Shot> all;
    for (auto shots : {loginShots, shellShots, dialShots, callShots, recordsShots, contactsShots, meShots})
        for (Shot& shot : shots()) all.push_back(std::move(shot));
    return all;
}

}  // namespace

int render(const std::string& folder) {
    QElapsedTimer elapsed;
    elapsed.start();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The screens read and write the user defaults: render them in a home of their own, never the user's.
    std::string home = (std::filesystem::temp_directory_path() / "kelang-gallery-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    ::setenv("KELANG_HOME", home.c_str(), 1);
    platform::Settings::reload();
    platform::UserDefaults::standard().reload();
    const PageServer site;
    seedData();
    // Each picture is written to its file on a thread of its own while the next screen is prepared.
    std::vector<std::pair<std::string, std::future<bool>>> writes;
    const std::vector<Shot> all = allShots();
    for (const Shot& shot : all) {
        ui::Window window(ui::Size{375, 667});
        window.resize(window.size().width, window.size().height);
        window.setBackgroundColor(palette::accountBackground);
        window.makeKeyAndVisible();
        // Each shot shows where its screen's animations end, without playing them.
        ui::setAnimationsEnabled(false);
        ui::ViewController* root = shot.make();
        window.setRootViewController(root);
        if (shot.prepare) shot.prepare(root);
        settle();
        stillAnimations();
        const auto path = std::filesystem::path(folder) / (shot.name + ".png");
        QImage picture = window.grab().toImage();
        writes.emplace_back(path.string(), std::async(std::launch::async, [picture = std::move(picture), path] {
                                return picture.save(QString::fromStdString(path.string()), "PNG");
                            }));
    }
    int failures = pagesNotShown();
    for (auto& [path, written] : writes) {
        if (written.get()) continue;
        platform::log("无法写入 " + path);
        ++failures;
    }
    std::filesystem::remove_all(home, ec);
    // The time it took beside the time it may take, in the form of the benchmarks' lines.
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    std::printf("gallery: %zu screens rendered: %.3g s (goal <= %d s: %s)\n", all.size(), seconds, kGoalSeconds,
                seconds <= kGoalSeconds ? "met" : "missed");
    return failures == 0 ? 0 : 1;
}

}  // namespace gallery
