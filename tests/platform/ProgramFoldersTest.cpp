#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ProgramFolders.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using platform::programFolders::findPrefix;

namespace {

// A tree of empty folders and files under a fresh folder; names ending in '/' are folders.
fs::path makeTree(const std::string& name, const std::vector<std::string>& entries) {
    const fs::path root = testsupport::home() / "program-folders" / name;
    fs::remove_all(root);
    for (const auto& entry : entries) {
        if (entry.ends_with('/')) {
            fs::create_directories(root / entry);
        } else {
            fs::create_directories((root / entry).parent_path());
            std::ofstream(root / entry) << "";
        }
    }
    return root;
}

}  // namespace

TEST(ProgramFolders, PrefixFoundFromTheProgramsOwnPlace) {
    const struct {
        const char* name;
        std::vector<std::string> tree;
        const char* program;
        const char* prefix;  // relative to the tree; nullptr: none
    } cases[] = {
        {"installed", {"usr/bin/", "usr/share/kelang/images/", "usr/lib/kelang/"}, "usr/bin", "usr"},
        {"build folder, the app",
         {"build/CMakeCache.txt", "build/src/app/", "build/share/kelang/"},
         "build/src/app",
         "build"},
        {"build folder, a test", {"build/CMakeCache.txt", "build/tests/ui/"}, "build/tests/ui", "build"},
        // A prefix installed inside a build folder is still an installed program with its own files.
        {"installed in a build folder",
         {"build/CMakeCache.txt", "build/share/kelang/", "build/stage/bin/", "build/stage/share/kelang/"},
         "build/stage/bin",
         "build/stage"},
        // A bin folder without its data beside it, and no build above: nothing of the program's own.
        {"incomplete install", {"opt/bin/", "opt/lib/kelang/"}, "opt/bin", nullptr},
        // A folder named like a build's cache is no build folder.
        {"cache is a folder", {"x/CMakeCache.txt/", "x/bin/"}, "x/bin", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = makeTree(c.name, c.tree);
        const fs::path found = findPrefix(root / c.program);
        if (c.prefix)
            EXPECT_EQ(found, root / c.prefix);
        else
            EXPECT_TRUE(found.empty()) << found;
    }
}

TEST(ProgramFolders, TheTestProgramFindsTheBuildsPicturesAndEngine) {
    // This program runs in the build folder: its data folder holds the pictures, and the first-use libraries are
    // that build's, never a path of the working folder or the system's search.
    platform::Settings::reload();
    const fs::path data = platform::programFolders::data();
    ASSERT_TRUE(data.is_absolute()) << data;
    EXPECT_TRUE(fs::is_regular_file(data / "images" / "logo.png")) << data;
    EXPECT_TRUE(fs::is_regular_file(data / "samples" / "handset-contacts.vcf")) << data;
    const fs::path library = platform::programFolders::firstUseLibrary("libkelang_sipengine.so");
    EXPECT_TRUE(library.is_absolute()) << library;
    EXPECT_EQ(library.parent_path().parent_path().parent_path(), data.parent_path().parent_path());

    platform::Settings::set(platform::Setting::ResourcesDir, "/elsewhere");
    EXPECT_EQ(platform::programFolders::data(), "/elsewhere");
    platform::Settings::reload();
}
