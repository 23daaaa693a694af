#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ui/Image.h"

namespace {

// Every image name written as a literal in the app's sources: Image::named("...").
std::set<std::string> namesInSources() {
    std::set<std::string> names;
    const std::regex literal(R"re(Image::named\(\s*"([^"]+)"\s*\))re");
    for (auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(KELANG_SOURCE_DIR) / "src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) names.insert((*it)[1]);
    }
    return names;
}

}  // namespace

TEST(Image, EveryNameTheSourcesAskForResolves) {
    const auto names = namesInSources();
    for (const auto& name : names) EXPECT_FALSE(ui::Image::pathFor(name).empty()) << "no image for \"" << name << "\"";
}

TEST(Image, NamesResolveWithOrWithoutScaleAndExtension) {
    for (const char* name : {"tab_icon_dial_unchecked@2x", "tab_icon_dial_unchecked", "tab_icon_dial_unchecked.png",
                             "tab_icon_dial_unchecked@2x.png", "设置成功@2x_03", "dial_#_default"}) {
        const ui::Image image = ui::Image::named(name);
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.size().width, 0) << name;
    }
    EXPECT_TRUE(ui::Image::named("no such image").isNull());
    EXPECT_EQ(ui::Image::named("tab_icon_dial_unchecked@2x").size().width,
              ui::Image::named("tab_icon_dial_unchecked@2x").pixmap().width() / 2.0)
        << "images are drawn at twice their point size";
}
