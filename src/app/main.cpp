#include <QApplication>
#include <clocale>
#include <cstring>
#include <string>

#include "app/BaseTabBarController.h"
#include "app/Gallery.h"
#include "app/ViewController.h"
#include "calls/SipCallEngine.h"
#include "common/Palette.h"
#include "platform/Settings.h"
#include "ui/ContactsAccessPrompt.h"
#include "ui/Font.h"
#include "ui/Window.h"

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

    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == "--gallery") return gallery::render(args[2].toStdString());
    if (args.size() != 1) return usage();

    ui::installContactsAccessPrompt();
    calls::installSipCallEngine();
    using platform::Setting;
    using platform::Settings;
    ui::Window window(ui::Size{static_cast<double>(Settings::intValue(Setting::ScreenWidth)),
                               static_cast<double>(Settings::intValue(Setting::ScreenHeight))});
    window.setBackgroundColor(palette::accountBackground);
    window.makeKeyAndVisible();
    window.setRootViewController(new ViewController);
    window.setRootViewController(new BaseTabBarController);
    return app.exec();
}
