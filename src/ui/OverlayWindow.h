#pragma once
// What the handset shows as a window of its own above the app's alerts (a card over a dimmed screen): here a view
// covering the key window, standing above its alerts and below its messages, so the transient messages and the
// loading overlay of requests made from it still show over it. A tap on the window itself (not on a control in
// it) runs the tap action, and so does Escape. The app's window stays the key window.

#include <functional>

#include "ui/View.h"

namespace ui {

class OverlayWindow : public View {
    Q_OBJECT
public:
    OverlayWindow();

    // Covers the key window (false without one).
    bool makeKeyAndVisible();
    // Hides the window and lets it go.
    void dismiss();

    void setOnTap(std::function<void()> action) { onTap_ = std::move(action); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onTap_;
};

}  // namespace ui
