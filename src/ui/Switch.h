#pragma once
// An on/off switch of the handset's fixed size (51 x 31 points): a rounded track, filled with the on-tint while on,
// and a white knob at the end of its state. A tap turns it and then sends the value-changed actions; setting the
// state from code sends nothing. Its tag tells the actions which switch it is.

#include <functional>
#include <vector>

#include "common/Palette.h"
#include "ui/View.h"

namespace ui {

class Switch : public View {
    Q_OBJECT
public:
    static constexpr Size kSize{51, 31};

    explicit Switch(QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    void setOnTintColor(Color color);
    Color onTintColor() const { return onTint_; }

    // Actions run in the order they were added, with the switch that changed.
    void addValueChanged(std::function<void(Switch&)> action);
    // Turns the switch as a tap would (the actions run).
    void toggle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool on_ = false;
    Color onTint_ = Color::rgb(76, 217, 100);
    std::vector<std::function<void(Switch&)>> valueChanged_;
};

}  // namespace ui
