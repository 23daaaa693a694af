#pragma once
// The column of section titles down a table's right edge. A press on a title, and a drag over the titles, report
// the title under the finger each time it changes; the table turns it into a section and scrolls there.

#include <functional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class TableSectionIndex : public View {
    Q_OBJECT
public:
    static constexpr double kWidth = 15;

    explicit TableSectionIndex(QWidget* parent = nullptr);

    void setTitles(std::vector<std::string> titles);
    const std::vector<std::string>& titles() const { return titles_; }
    void setColor(Color color);
    Color color() const { return color_; }
    // Where the title at `index` is drawn, in the index's own coordinates.
    Rect rectForTitle(int index) const;
    // The title at height `y`, the nearest one above or below the column; -1 without titles.
    int titleAt(double y) const;

    std::function<void(int index)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double titleHeight() const;
    void touch(double y);

    std::vector<std::string> titles_;
    Color color_ = palette::systemBlue;
    int touched_ = -1;
};

}  // namespace ui
