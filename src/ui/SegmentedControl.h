#pragma once
// A row of segments of which one is selected, drawn in the tint colour: the frame and the lines between segments,
// the selected segment filled with the titles of the others in the tint. The selected segment's title is cut out
// of its fill, so whatever lies behind the control shows through it. A tap on another segment selects it and sends
// the value-changed action; a tap on the selected one sends nothing.

#include <functional>
#include <string>
#include <vector>

#include "common/Palette.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace ui {

class SegmentedControl : public View {
    Q_OBJECT
public:
    explicit SegmentedControl(std::vector<std::string> items, QWidget* parent = nullptr);

    int numberOfSegments() const { return static_cast<int>(items_.size()); }
    const std::string& titleForSegment(int index) const { return items_.at(static_cast<size_t>(index)); }
    // -1 for none.
    void setSelectedSegmentIndex(int index);
    int selectedSegmentIndex() const { return selected_; }
    void setTintColor(Color color);
    Color tintColor() const { return tint_; }

    // The value-changed action, after a tap changed the selection.
    std::function<void()> onValueChanged;
    // Selects `index` as a tap on it would.
    void tapSegment(int index);
    Rect segmentFrame(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<std::string> items_;
    int selected_ = -1;
    Color tint_ = palette::systemBlue;
    Font font_ = Font::system(13);
};

}  // namespace ui
