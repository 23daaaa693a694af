// The "我" tab timed: a 24-megapixel picture from "选取" to the new picture on screen (and the longest the main
// thread was kept busy meanwhile), the tab's reload with its picture, and a logout over a 100,000-row phone book.
// Run by hand: build/benchmarks/me_benchmark

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "Goal.h"
#include "ScratchHome.h"
#include "account/MineViewController.h"
#include "account/PersonalViewController.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "screens/AvatarFile.h"
#include "screens/BaseNavigationController.h"
#include "store/Database.h"
#include "store/SessionEnd.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

using benchmarks::Goal;
using benchmarks::printGoal;

namespace {

// Runs the event loop until `done`; returns the time it took and the longest single turn of the loop (ms).
std::pair<double, double> runUntil(const std::function<bool()>& done) {
    QElapsedTimer total, turn;
    total.start();
    double longest = 0;
    // Stops after 20 s even if `done` never holds, so a stuck step returns about 20000 ms instead
    // of hanging. `done` is checked before every turn, so a condition that already holds returns
    // about 0.
    while (!done() && total.elapsed() < 20000) {
        turn.start();
        QApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    return {total.nsecsElapsed() / 1e6, longest};
}

std::string bigPicture() {
    // 6000 x 4000 is the 24 megapixels the goal names; the channels follow x, y and x+y modulo
    // 256, so no two neighbouring pixels are alike.
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    const auto path = platform::folders::documents() / "big.jpg";
    image.save(QString::fromStdString(path.string()), "JPEG", 90);
    return path.string();
}

void pickerTimings(ui::Window& window) {
    const std::string file = bigPicture();
    // The chooser answers at once with the generated file, so no dialog is shown and the timing
    // covers only the app's work.
    ui::ImagePickerController::setFileChooser(
        [file](QWidget*, const std::string&, const std::string&, auto answer) { answer(file); });
    auto* personal = new account::PersonalViewController;
    window.setRootViewController(new screens::BaseNavigationController(personal));
    // Waits for the current picture before taking its cache key; a different key later is what
    // marks the new picture as shown.
    runUntil([&] { return personal->headImage() && !personal->headImage()->image().isNull(); });
    const qint64 before = personal->headImage()->image().pixmap().cacheKey();

    auto* picker = new ui::ImagePickerController;
    picker->allowsEditing = true;
    picker->didFinishPickingImage = [personal](ui::ImagePickerController& p, const QImage& image) {
        personal->imagePickerControllerDidFinishPickingImage(p, image);
    };
    personal->presentViewController(picker, false);
    // The picker's finish handler forwards to the personal view's own handler, as the app's
    // delegate would; this first stretch runs until the chosen file has reached the edit step.
    const auto [toEditor, editorTurn] = runUntil([&] { return picker->isEditing(); });
    std::printf("file chosen to edit step (6000 x 4000 JPEG): %.0f ms, longest main-thread turn %.1f ms\n", toEditor,
                editorTurn);

    // The tap on the choose button ends editing; from here the loop waits until the head image's
    // pixmap is no longer the one keyed `before`.
    picker->chooseButton()->sendTouchUpInside();
    const auto [toShown, turn] =
        runUntil([&] { return personal->headImage() && personal->headImage()->image().pixmap().cacheKey() != before; });
    printGoal(Goal{"\"选取\" to the new picture on screen, 24 megapixels", toShown, "ms", 1000});
    printGoal(Goal{"longest main-thread turn meanwhile", std::max(turn, 0.0), "ms", 50});
    // Resets the chooser to empty so the later steps do not get the big file.
    ui::ImagePickerController::setFileChooser({});
}

void reloadTiming(ui::Window& window) {
    auto* tabs = new ui::TabBarController;
    auto* me = new account::MineViewController;
    tabs->setViewControllers({new screens::BaseNavigationController(me)});
    window.setRootViewController(tabs);
    // The first reload starts only once the tab's picture has been shown once.
    runUntil([&] { return me->headView() && !me->headView()->image().isNull(); });
    // Worst of 20 reloads; `touch` runs before each (outside the timing).
    auto worstReload = [&](const std::function<void()>& touch) {
        double worst = 0;
        for (int i = 0; i < 20; ++i) {
            // `touch` runs before the timer starts, so its file work is not part of the figure.
            touch();
            QElapsedTimer timer;
            timer.start();
            me->myTableView()->reloadData();
            runUntil([&] { return me->headView() && !me->headView()->image().isNull(); });
            worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        }
        return worst;
    };
    // A picture file written anew before each reload (another program, or the first appearance) is read again.
    const double changed = worstReload([] {
        // Reads the picture and writes the same bytes back atomically. The content is unchanged,
        // but the file is replaced by a new one.
        QFile file(QString::fromStdString(account::avatar::path().string()));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            platform::writeFileAtomically(account::avatar::path(), std::string_view(bytes.constData(), bytes.size()));
        }
    });
    std::printf("\"我\" tab reload with the picture file changed before each, worst of 20: %.1f ms\n", changed);
    // An empty `touch` times reloads over an unchanged file, which is the case the goal holds to.
    printGoal(Goal{"\"我\" tab reload to its picture shown, worst of 20", worstReload([] {}), "ms", 20});
}

void logoutTiming(ui::Window& window) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "13800000000");
    defaults.setBool("loginState", true);
    // The 100,000 inserts run inside one begin/commit, so they are committed once and not row by
    // row. Numbers run 13800000000 to 13800099999.
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
        db.executeUpdate("begin");
        for (int i = 0; i < 100000; ++i)
            db.executeUpdate(store::kInsertBook, {"联系人" + std::to_string(i), std::to_string(13800000000LL + i)});
        db.executeUpdate("commit");
    });
    auto* tabs = new ui::TabBarController;
    auto* me = new account::MineViewController;
    tabs->setViewControllers({new screens::BaseNavigationController(me)});
    window.setRootViewController(tabs);
    runUntil([&] { return me->headView() != nullptr; });

    QElapsedTimer timer;
    timer.start();
    me->actionSheetClickedButtonAtIndex(0);
    // Taken right after the call returns, so `shown` covers only what the logout does before
    // returning to the loop.
    const double shown = timer.nsecsElapsed() / 1e6;
    const bool presented = tabs->presentedViewController() != nullptr;
    // The wait runs on its own thread and is joined, so the main thread blocks; `cleaned` counts
    // from the logout call and includes `shown`.
    std::thread([] { store::waitForSessionEnd(); }).join();
    const double cleaned = timer.nsecsElapsed() / 1e6;
    std::printf("login screen %s\n", presented ? "presented" : "NOT presented");
    printGoal(Goal{"logout to the login screen", shown, "ms", 16});
    printGoal(Goal{"logout clean-up over a 100,000-row phone book", cleaned, "ms", 300});
}

}  // namespace

int main(int argc, char** argv) {
    benchmarks::ScratchHome home;
    if (!home.ok()) return 1;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Animations are off, so presenting a screen does not add animation time to any figure.
    ui::setAnimationsEnabled(false);
    ui::Window window(ui::Size{375, 667});
    window.makeKeyAndVisible();
    // Each step sets a new root view controller on the same window, so the steps run one after
    // another, with the logout last.
    pickerTimings(window);
    reloadTiming(window);
    logoutTiming(window);
    return 0;
}
