// A label drawing an attributed text: its colour ranges, its line spacing, its kerning, and ranges that reach past the
// text.
#include <gtest/gtest.h>

#include "ui/Label.h"
#include "ui/Qt.h"

using namespace ui;

namespace {

const Color kOrange = Color::rgb(235, 105, 37);
const Color kGrey = Color::rgb(128, 128, 128);

// How many pixels of the label's drawing are close to `color`.
int pixelsNear(Label& label, Color color) {
    // Converted to RGB32 so that pixel() gives plain RGB values to compare.
    const QImage image = label.snapshot().convertToFormat(QImage::Format_RGB32);
    const QColor want = toQColor(color);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Each channel may differ by up to 11, so the anti-aliased glyph edges near the colour
            // are counted too.
            if (std::abs(c.red() - want.red()) < 12 && std::abs(c.green() - want.green()) < 12 &&
                std::abs(c.blue() - want.blue()) < 12)
                ++count;
        }
    return count;
}

}  // namespace

TEST(AttributedLabel, ColoursOnlyItsRangesAndSpacesItsLines) {
    Label label;
    label.setNumberOfLines(0);
    label.setTextColor(kGrey);
    // Ranges count characters, not bytes: the two CJK characters and the newline make 3, so {3,
    // 11} covers the 11 digits of the second line. The third field is the line spacing.
    label.setAttributedText(AttributedText{"呼叫\n13912345678", {{3, 11, kOrange}}, 0, {}});
    const Size tight = label.sizeThatFits(Size{});
    label.setAttributedText(AttributedText{"呼叫\n13912345678", {{3, 11, kOrange}}, 8, {}});
    const Size spaced = label.sizeThatFits(Size{});
    // Two lines have one gap between them, so a spacing of 8 adds about 8 to the height.
    EXPECT_NEAR(spaced.height - tight.height, 8, 1) << "two lines: one gap";
    EXPECT_EQ(spaced.width, tight.width);

    // Sizes the label to its text so that the snapshot holds just the drawing.
    label.sizeToFit();
    EXPECT_GT(pixelsNear(label, kOrange), 30);
    EXPECT_GT(pixelsNear(label, kGrey), 30);

    // Only the first line is coloured now: the second stays grey.
    label.setAttributedText(AttributedText{"13912345678\n13912345678", {{0, 11, kOrange}}, 8, {}});
    label.sizeToFit();
    const int orange = pixelsNear(label, kOrange), grey = pixelsNear(label, kGrey);
    EXPECT_GT(orange, 30);
    // Each colour holds one copy of the same 11 digits, so the two counts agree within a quarter.
    EXPECT_NEAR(orange, grey, orange / 4) << "the same digits, once in each colour";
}

TEST(AttributedLabel, RangesPastTheEndAreCutAndAPlainTextReplacesTheAttributedOne) {
    Label label;
    label.setNumberOfLines(0);
    // One character of text: the first range runs past the end and the second starts past it. Both
    // must be cut, and the part that falls inside the text stays orange.
    label.setAttributedText(AttributedText{"短", {{0, 50, kOrange}, {7, 3, kOrange}}, 8, {}});
    label.sizeToFit();
    EXPECT_GT(pixelsNear(label, kOrange), 5);

    label.setText("plain");
    // A plain text drops the attributed one entirely.
    EXPECT_FALSE(label.attributedText().has_value());
    EXPECT_EQ(label.text(), "plain");
}

namespace {

// Columns of the label's drawing that hold ink (dark pixels on the white background).
std::pair<int, int> inkColumns(Label& label) {
    const QImage image = label.snapshot().convertToFormat(QImage::Format_RGB32);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    // Both are -1 when nothing is drawn.
    return {first, last};
}

}  // namespace

TEST(AttributedLabel, SpreadingATitleRunsItFromTheLeftEdgeToTheRightEdge) {
    // Titles of 2, 3, 4 and 4 characters, spread across an 80-point frame.
    for (const char* title : {"姓名", "柯朗号", "绑定号码", "企业分机"}) {
        Label label;
        label.setBackgroundColor(palette::white);
        label.setTextColor(palette::black);
        label.setFont(Font::system(14));
        label.setTextAlignment(TextAlignment::Right);
        label.setFrame(Rect{0, 0, 80, 20});
        label.setText(title);
        label.changeAlignmentRightandLeft();
        ASSERT_TRUE(label.attributedText().has_value()) << title;
        EXPECT_EQ(label.text(), title);
        ASSERT_EQ(label.attributedText()->kerns.size(), 1u);
        EXPECT_EQ(label.attributedText()->kerns[0].location, 0u);
        // Each of these characters is 3 UTF-8 bytes, so size()/3 is the character count; e.g. a
        // 9-byte title has 3 characters and kerns 2, all but the last.
        EXPECT_EQ(label.attributedText()->kerns[0].length, std::string_view(title).size() / 3 - 1) << "not the last";
        EXPECT_NEAR(label.sizeThatFits(Size{}).width, 80, 1) << title;
        // The snapshot is drawn at twice the scale: the glyphs reach from the left edge to the right edge.
        const auto [first, last] = inkColumns(label);
        // The scale comes from the snapshot's width over the 80-point frame, turning pixel columns
        // back into points: the ink must start before 3 and end after 76.
        const double scale = label.snapshot().width() / 80.0;
        EXPECT_LT(first / scale, 3) << title;
        EXPECT_GT(last / scale, 76) << title;
    }
}

TEST(AttributedLabel, EmptyAndOneCharacterTextsStayAsTheyAre) {
    for (const char* text : {"", "头"}) {
        Label label(text);
        label.setFrame(Rect{0, 0, 80, 20});
        label.changeAlignmentRightandLeft();
        // With one character or none there is nothing to spread, so no attributed text is made.
        EXPECT_FALSE(label.attributedText().has_value()) << text;
        EXPECT_EQ(label.text(), text);
    }
}
