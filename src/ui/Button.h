#pragma once
// A button with four states (normal, highlighted while pressed, selected, disabled), each with its own title,
// title colour, image and background image; a state without its own value shows the normal one. The image and the
// title sit side by side in the centre, moved by their edge insets.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

enum class ControlState { Normal = 0, Highlighted = 1, Selected = 2, Disabled = 3 };

class Button : public View {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    void setImage(const Image& image, ControlState state = ControlState::Normal);
    void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
    void setTitleFont(const Font& font);
    void setImageEdgeInsets(EdgeInsets insets);
    void setTitleEdgeInsets(EdgeInsets insets);

    // What the button shows in its current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    Image currentImage() const;
    Image currentBackgroundImage() const;
    const Font& titleFont() const { return font_; }

    // Turns what the button draws (not its frame or touch area) about its centre, in radians.
    void setRotation(double radians);
    double rotation() const { return rotation_; }

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    ControlState state() const;

    // Actions run in the order they were added.
    void addTouchUpInside(std::function<void()> action);
    void addTouchDown(std::function<void()> action);
    // Runs the touch-up-inside actions as a tap would.
    void sendTouchUpInside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    template <typename T>
    const T* lookup(const std::array<std::optional<T>, 4>& values) const;

    std::array<std::optional<std::string>, 4> titles_;
    std::array<std::optional<Color>, 4> titleColors_;
    std::array<std::optional<Image>, 4> images_;
    std::array<std::optional<Image>, 4> backgrounds_;
    Font font_ = Font::system(15);
    EdgeInsets imageInsets_, titleInsets_;
    bool selected_ = false, enabled_ = true, highlighted_ = false;
    double rotation_ = 0;
    std::vector<std::function<void()>> touchUpInside_, touchDown_;
};

}  // namespace ui
