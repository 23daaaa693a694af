#pragma once
// The text-message composer: a navigation container whose screen shows the recipients and an editable body, with
// "取消" and "发送" in its bar. "发送" hands the message to the platform's messaging; the delegate hears how the
// composer finished (cancelled, sent, failed) and dismisses it. The caller sets the screen's title.

#include <functional>
#include <string>
#include <vector>

#include "ui/NavigationController.h"

class QPlainTextEdit;

namespace ui {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewController : public NavigationController {
    Q_OBJECT
public:
    MessageComposeViewController();

    // Whether the platform can send a text message at all.
    static bool canSendText();

    void setRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setBody(const std::string& body);
    std::string body() const;

    // Told once how the composer finished.
    std::function<void(MessageComposeViewController& composer, MessageComposeResult result)> messageComposeDelegate;

    // What the bar's buttons do.
    void cancel();
    void send();
    // Escape goes back a screen inside the composer, else cancels.
    bool accessibilityPerformEscape() override;

private:
    void finish(MessageComposeResult result);

    std::vector<std::string> recipients_;
    std::string body_;
    bool sending_ = false, finished_ = false;
};

}  // namespace ui
