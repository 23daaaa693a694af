#pragma once
// The user agreement ("用户协议"): the web site's agreement page in a web view over the whole screen.

#include <QPointer>

#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace account {

class UserProtocolViewController : public ui::ViewController {
    Q_OBJECT
public:
    ui::WebView* webView() const { return webView_; }

protected:
    void viewDidLoad() override;

private:
    QPointer<ui::WebView> webView_;
};

}  // namespace account
