// The recordings list and playback, timed: view load to first rows with 2,000 entries beside a large account
// database, a scroll frame, and how soon a long recording is heard and how memory holds while it streams.
// Run by hand: build/benchmarks/recordings_benchmark

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/support/ToneFile.h"
#include "Resident.h"
#include "calls/recording/RecordingEntry.h"
#include "platform/AudioPlayer.h"
#include "platform/Folders.h"
#include "recordings/MyRecordingViewController.h"
#include "sip/FilePlayback.h"
#include "sip/SoundCard.h"
#include "ui/TableView.h"
#include "ui/Window.h"

int main(int argc, char** argv) {
    char home[] = "/tmp/kelang-recordings-bench-XXXXXX";
    if (!::mkdtemp(home)) return 1;
    ::setenv("KELANG_HOME", home, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const auto docs = platform::folders::documents();
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d-%02d %02d:%02d.aiff", 1 + i / 400 % 12, 1 + i / 60 % 28, i / 60 % 24,
                      i % 60);
        calls::writeRecordingEntry(docs / (std::string(i % 2 ? "sub/" : "") + name), {"13800138000", "呼出", "1分5秒"});
    }
    {  // a database file of a 100,000-row phone book's size beside the entries
        std::ofstream db(docs / "13800000000.db", std::ios::binary);
        db << std::string(12 << 20, '\0');
    }

    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    QElapsedTimer timer;
    timer.start();
    auto* screen = new account::MyRecordingViewController;
    window.setRootViewController(screen);
    QApplication::processEvents();
    std::printf("view load to first rows (2,000 entries): %lld ms, %d rows\n", timer.elapsed(),
                screen->tableView()->rowCount());

    double worst = 0;
    for (int step = 0; step < 100; ++step) {
        timer.restart();
        screen->tableView()->setContentOffset(step * 30.0);
        window.grab();  // the frame as drawn
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("scrolling: worst frame %.1f ms\n", worst);

    sip::playback::install({.ownSoundCard = true});
    const auto file = platform::folders::caches() / "long.aiff";
    testsupport::writeTone(file, 600);  // ten minutes, 212 MB
    const long before = benchmarks::residentKilobytes();
    platform::AudioPlayer player(file);
    sip::soundcard::takePlaybackLevel();
    timer.restart();
    player.play();
    while (sip::soundcard::takePlaybackLevel() < -60 && timer.elapsed() < 2000) QApplication::processEvents();
    std::printf("playback start to heard: %lld ms\n", timer.elapsed());
    timer.restart();
    while (timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("memory while streaming 10 min of audio for 5 s: %+ld kB\n", benchmarks::residentKilobytes() - before);
    player.stop();
    std::filesystem::remove_all(home);
    return 0;
}
