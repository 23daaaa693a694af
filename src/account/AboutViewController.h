#pragma once
// "关于我们": the logo, the app's version, two rows that open further pages ("功能介绍", "系统通知") and the
// service's contact lines.

#include <QPointer>

#include "screens/BaseMainViewController.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace account {

class AboutViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    int numberOfRowsInSection() const { return 2; }
    double heightForRowAtIndexPath(int row) const;
    ui::TableViewCell* cellForRowAtIndexPath(int row);
    void didSelectRowAtIndexPath(ui::TableView& table, int row);

    ui::Label* versionLabel() const { return version_; }
    ui::TableView* tableView() const { return table_; }
    ui::Label* footerLabel() const { return footer_; }

    // The footer's three lines: the hotline, the web site, the rights holder.
    static std::string footerText();

protected:
    void viewDidLoad() override;

private:
    QPointer<ui::Label> version_;
    QPointer<ui::TableView> table_;
    QPointer<ui::Label> footer_;
};

}  // namespace account
