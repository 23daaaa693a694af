// Test main: a fresh temporary home for the app's folders, the offscreen platform, an event loop on the main thread
// (a QApplication where the tests show widgets, built with KELANG_TEST_WIDGETS, with the browser engine's library of
// this build), and GoogleTest.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Settings.h"

#ifdef KELANG_TEST_WIDGETS
#include <QApplication>

#include "ui/Font.h"
#include "ui/WebEngineLoader.h"
using EventLoop = QApplication;
#else
#include <QCoreApplication>
using EventLoop = QCoreApplication;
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
    EventLoop app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
#ifdef KELANG_TEST_WIDGETS
    QApplication::setFont(ui::Font::system(14).toQFont());
    // Web pages show in the browser engine built beside the app's program.
    ui::webengine::setLibrary(KELANG_WEB_ENGINE_LIBRARY);
#endif
    const int status = RUN_ALL_TESTS();

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
