// Test main: a fresh temporary home for the app's folders, the offscreen platform, a Qt application on the main
// thread, and GoogleTest. Built twice: with KELANG_TEST_WIDGETS for tests of widgets and screens (a QApplication
// and the app's font), and without for tests of the core, which link no widget library (a QCoreApplication).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Settings.h"

#ifdef KELANG_TEST_WIDGETS
#include <QApplication>

#include "ui/Font.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelang-test-XXXXXX").string();
    const char* dir = ::mkdtemp(tmpl.data());
    if (!dir) return 2;
    ::setenv("KELANG_HOME", dir, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("MS_AUDIO_PRIO", "NORMAL", 1);
    platform::Settings::reload();

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
#ifdef KELANG_TEST_WIDGETS
    QApplication::setFont(ui::Font::system(14).toQFont());
#endif
    const int status = RUN_ALL_TESTS();

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
