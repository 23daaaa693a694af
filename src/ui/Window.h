#pragma once
// The app's window: the handset's screen, a fixed size in points. It shows its root screen and, over it, the
// screens presented by others and the overlays (transient messages, loading). The desktop's keys act on what it shows
// (DesktopKeys).

#include <QPointer>
#include <QWidget>

#include "common/Color.h"
#include "common/Palette.h"
#include "ui/ViewController.h"

namespace ui {

class DesktopKeys;

class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(Size size);
    ~Window() override;

    // The window that is shown and receives input (the last one made key).
    static Window* keyWindow();
    void makeKeyAndVisible();

    // Replaces the root screen; the old one and everything it presented go.
    void setRootViewController(ViewController* root);
    ViewController* rootViewController() const { return root_; }

    void setBackgroundColor(Color color);

    // Layers over the root: presented screens, then overlays (always on top). Overlays lie by level, and within a
    // level the newest on top: alerts, then what stands above alerts (a window of its own on the handset), then
    // messages and the loading overlay, which show over everything.
    enum class OverlayLevel { Alert = 0, AboveAlert = 1, Message = 2 };
    void addPresentedView(View* view);
    void addOverlay(QWidget* overlay, OverlayLevel level = OverlayLevel::Alert);

    // The top-most overlay that takes the touches (an alert, a window above the alerts, the loading overlay), or
    // null: while there is one, it takes the keys too and the screens below hear none.
    QWidget* modalOverlay() const;

    Size size() const { return size_; }

    // Marks the window as wanting the user's attention (the desktop highlights it) until it is activated; an active
    // window needs none.
    void requestAttention();
    bool wantsAttention() const { return wantsAttention_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Keys that nothing inside took.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void restackOverlays();

    Size size_;
    Color background_ = palette::white;
    QPointer<ViewController> root_;
    bool wantsAttention_ = false;
    DesktopKeys* keys_;
};

}  // namespace ui
