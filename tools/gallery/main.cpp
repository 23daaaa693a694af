// kelang-gallery DIR: renders every screen and state of the app to PNG files in DIR, headless (offscreen), with
// the fonts and texts of the app.

#include <QApplication>
#include <clocale>
#include <cstdio>

#include "Gallery.h"
#include "ui/Font.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(ui::Font::system(14).toQFont());
    QApplication::setApplicationName("kelang");
    QGuiApplication::setDesktopFileName("kelang");
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: kelang-gallery DIR\n", stderr);
        return 2;
    }
    return gallery::render(args[1].toStdString());
}
