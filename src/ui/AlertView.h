#pragma once
// An alert over the key window: an optional title, a message and one or more buttons. Pressing a button closes the
// alert and then calls its handler with the button's index (0 = first). Two buttons stand side by side; more are
// stacked. On the keyboard, Escape presses the first button (the cancel of two) and Return or Enter the last (the
// one in bold); while an alert shows, it takes every key.

#include <functional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class AlertView : public View {
    Q_OBJECT
public:
    using Handler = std::function<void(int buttonIndex)>;

    AlertView(std::string title, std::string message, std::vector<std::string> buttons, Handler handler = {});

    // Shows a new alert over the key window (from any thread; it is made on the main thread).
    static void show(std::string title, std::string message, std::vector<std::string> buttons, Handler handler = {});
    // Puts this alert over the key window; main thread.
    void showOnKeyWindow();

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    // The box that holds the texts and buttons, in the alert's coordinates.
    Rect boxFrame() const;

    // What a tap on button `index` does.
    void pressButton(int index);

    // The alerts now over the key window, oldest first.
    static std::vector<AlertView*> visibleAlerts();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutBox(Size window);

    std::string title_, message_;
    std::vector<std::string> buttonTitles_;
    Handler handler_;
    View* box_ = nullptr;
    bool dismissed_ = false;
};

}  // namespace ui
