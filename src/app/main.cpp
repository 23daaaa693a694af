#include <QApplication>
#include <chrono>
#include <clocale>
#include <cstring>
#include <string>

#include "app/AppDelegate.h"
#include "app/FirstPaint.h"
#include "platform/AudioPlayer.h"
#include "platform/PushClient.h"
#include "sip/ModuleEngine.h"
#include "ui/ContactsAccessPrompt.h"
#include "ui/Font.h"

namespace {

int usage() {
    std::fputs("usage: kelang\n", stderr);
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
    if (args.size() != 1) return usage();

    ui::installContactsAccessPrompt();
    // The SIP engine's library is loaded after the first frame, never before: a relogin answered sooner waits. Then
    // it warms up in the background while the user reads the guide or types, so that the login (or the relogin)
    // finds the engine set up.
    sip::ModuleEngine engine(sip::ModuleEngine::shipped());
    engine.holdLoads(std::chrono::seconds(2));
    app::afterFirstPaint([&engine] {
        engine.releaseLoads();
        engine.warmUp();
    });
    platform::AudioPlayer::setBackend(engine.playbackBackend());
    app::AppDelegate delegate(platform::PushClient::shared(), engine);
    QObject::connect(&app, &QApplication::aboutToQuit, [&delegate] {
        delegate.applicationWillTerminate();
        platform::PushClient::shared().stop();
    });
    delegate.didFinishLaunchingWithOptions(nlohmann::json::object());
    return app.exec();
}
