#pragma once
// A page of the About screen: the web site's feature page when `identifier` is "identifier", else an empty white
// page under its title.

#include <string>

#include <QPointer>

#include "screens/BaseMainViewController.h"
#include "ui/WebView.h"

namespace account {

class CommonViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    void setIdentifier(const std::string& identifier) { identifier_ = identifier; }
    const std::string& identifier() const { return identifier_; }
    // The web view, or null on the empty page.
    ui::WebView* webView() const { return webView_; }

protected:
    void viewDidLoad() override;

private:
    std::string identifier_;
    QPointer<ui::WebView> webView_;
};

}  // namespace account
