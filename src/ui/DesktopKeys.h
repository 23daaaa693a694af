#pragma once
// The desktop's keyboard doing on the app's window what a finger does on the handset.
// - While an overlay that takes the touches covers the screens (an alert, a window above the alerts, the loading
//   overlay), the keys are that overlay's alone: it handles them in its keyPressEvent (an alert takes Escape and
//   Return) and nothing below hears them, a field being edited included.
// - Otherwise the keys that nothing took (a field being edited takes what it types) go to the screens in sight,
//   the deepest first (ViewController::pressesBegan and pressesEnded). When none takes it, Escape goes back one
//   screen (ViewController::accessibilityPerformEscape, asked in the same order), and Page Up, Page Down, Home and
//   End scroll the list or page in sight: the one under the pointer, else the largest.
// - While a field has the keyboard, the screens hear only Escape, Page Up and Page Down of what it leaves.

#include <vector>

#include <QObject>

class QKeyEvent;

namespace ui {

class ViewController;
class Window;

class DesktopKeys : public QObject {
    Q_OBJECT
public:
    // Lives as long as `window`.
    explicit DesktopKeys(Window* window);
    ~DesktopKeys() override;

    // A key press or release that reached the window: nothing inside took it.
    void keyReachedWindow(QKeyEvent* event);

    // The screens in sight, the deepest first, up to the screen presented over the rest (by whichever screen) or
    // the window's root.
    static std::vector<ViewController*> screensInSight(const Window& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed(QKeyEvent* event, const std::vector<ViewController*>& screens);

    Window* window_;
    bool forwarding_ = false;
};

}  // namespace ui
