#include <QApplication>
#include <chrono>
#include <clocale>
#include <cstring>
#include <string>

#include "app/AppDelegate.h"
#include "app/FirstPaint.h"
#include "app/Gallery.h"
#include "platform/AudioPlayer.h"
#include "platform/PushClient.h"
#include "sip/ModuleEngine.h"
#include "ui/ContactsAccessPrompt.h"
#include "ui/Font.h"

namespace {

int usage() {
    std::fputs("usage: kelang [--gallery DIR]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(ui::Font::system(14).toQFont());
    QApplication::setApplicationName("kelang");
    QGuiApplication::setDesktopFileName("kelang");  // the menu entry's, for the desktop's name and icon of the window

    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == "--gallery") return gallery::render(args[2].toStdString());
    if (args.size() != 1) return usage();

    ui::installContactsAccessPrompt();
    // The SIP engine's library is loaded by the first login or relogin, after the first frame: a relogin answered
    // before it waits.
    sip::ModuleEngine engine(sip::ModuleEngine::shipped());
    engine.holdLoads(std::chrono::seconds(2));
    app::afterFirstPaint([&engine] { engine.releaseLoads(); });
    platform::AudioPlayer::setBackend(engine.playbackBackend());
    app::AppDelegate delegate(platform::PushClient::shared(), engine);
    QObject::connect(&app, &QApplication::aboutToQuit, [&delegate] {
        delegate.applicationWillTerminate();
        platform::PushClient::shared().stop();
    });
    delegate.didFinishLaunchingWithOptions(nlohmann::json::object());
    return app.exec();
}
