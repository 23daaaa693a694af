#pragma once
// The pull-to-refresh header of a table. Pulling the rows down past their top (a vertical drag while the first row
// is in sight) moves the table down and shows the header in the gap, with an arrow that turns once the pull is far
// enough. Letting go there keeps the header in sight, spinning, and sends the action; endRefreshing puts the rows
// back. Let go earlier, the rows go back at once. The header lies in the table's superview, under the table.

#include <functional>

#include "ui/View.h"

class QVariantAnimation;

namespace ui {

class TableView;

class RefreshHeader : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 54;  // how far the rows stay down while refreshing, and the pull that starts it

    // Attaches the header to `table` (which must have a superview): a drag of the table that pulls its first row
    // down pulls the header.
    RefreshHeader(TableView* table, std::function<void()> action);

    bool isRefreshing() const { return refreshing_; }
    // Shows the header refreshing (the action is not sent: the owner that calls this is refreshing already).
    void beginRefreshing();
    // The rows go back to their place; the header hides.
    void endRefreshing();

    // The pull of a drag: the rows `distance` points below their place (0 or more), and the finger lifting, which
    // begins refreshing and sends the action when the pull reached kHeight.
    void pull(double distance);
    void release();
    double pulled() const { return pulled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeTable(double down, bool animated);
    void setSpinning(bool spinning);

    TableView* table_;
    std::function<void()> action_;
    double restY_ = 0;
    double pulled_ = 0;
    bool refreshing_ = false;
    double spin_ = 0;  // the spinner's turn, 0 to 1
    QVariantAnimation* spinner_ = nullptr;
};

}  // namespace ui
