// Test main: a fresh temporary home for the app's folders, the offscreen platform, a QApplication on the main
// thread, and GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Settings.h"
#include "ui/Font.h"

int main(int argc, char** argv) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelang-test-XXXXXX").string();
    const char* dir = ::mkdtemp(tmpl.data());
    if (!dir) return 2;
    ::setenv("KELANG_HOME", dir, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("MS_AUDIO_PRIO", "NORMAL", 1);
    platform::Settings::reload();

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(ui::Font::system(14).toQFont());
    const int status = RUN_ALL_TESTS();

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
