/*
 * When the view loads, it sets up a plain table backed by dataArr_ and requests the forwarding
 * numbers. The answer goes through showNumbers, which replaces dataArr_. A non-empty list reloads
 * the table. An empty one shows a centred label over the view instead; the label is created the
 * first time and reused afterwards.
 */
#include "settings/RemindViewController.h"

#include "common/Palette.h"
#include "net/Delivery.h"
#include "net/UserData.h"
#include "platform/UserDefaults.h"
#include "screens/ContentFrame.h"
#include "screens/Layout.h"
#include "settings/SettingsRequests.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"

namespace account {
namespace {

using layout::sx;
using layout::sy;

constexpr const char* kCellIdentifier = "remind";

}  // namespace

RemindViewController::RemindViewController() = default;

RemindViewController::~RemindViewController() = default;

void RemindViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    tableView_ = new ui::TableView(view());
    tableView_->setFrame(screens::contentFrame(*this));
    tableView_->setTableFooterView(new ui::View(ui::Rect{}));  // no lines below the last row
    // Rows come from dataArr_, so the table stays empty until showNumbers runs.
    tableView_->numberOfRows = [this] { return static_cast<int>(dataArr_.size()); };
    tableView_->heightForRow = [](int) { return sy(50); };
    tableView_->cellForRow = [this](ui::TableView& table, int row) -> ui::TableViewCell* {
        // Cells are kept for reuse: a list of thousands of numbers makes cells only for the rows in sight.
        ui::TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
        if (!cell) {
            cell = new ui::TableViewCell(kCellIdentifier, ui::TableViewCellStyle::Value1);
            cell->textLabel()->setText("400转接号码：");
            cell->textLabel()->setFont(ui::Font::system(sx(15)));
            cell->textLabel()->setTextColor(palette::darkGray);
            cell->detailTextLabel()->setFont(ui::Font::system(sx(15)));
        }
        // row is below dataArr_.size(), the count that numberOfRows reported.
        const ForwardingNumber& number = dataArr_[static_cast<size_t>(row)];
        // The image and the number are set on every use, because a reused cell may still carry
        // another row's image and number.
        cell->imageView()->setImage(ui::Image::named(number.landline ? "座机@2x" : "手机@2x"));
        cell->detailTextLabel()->setText(number.num);
        return cell;
    };
    // Rows offer no action and show no selection.
    tableView_->didSelectRow = [](ui::TableView& table, int row) { table.deselectRow(row, false); };
    tableView_->show();
    requestData();
}

void RemindViewController::requestData() {
    requestForwardingNumbers(
        platform::UserDefaults::standard().stringForKey("account"), UserData::sharedInstance().token(),
        net::whileAlive(this, [this](std::vector<ForwardingNumber> numbers) { showNumbers(std::move(numbers)); }));
}

void RemindViewController::showNumbers(std::vector<ForwardingNumber> numbers) {
    dataArr_ = std::move(numbers);
    if (!dataArr_.empty()) {
        tableView_->reloadData();
        return;
    }
    // Created once; later empty replies only recentre and show it again.
    if (!emptyLabel_) {
        emptyLabel_ = new ui::Label("暂无记录", view());
        emptyLabel_->setTextColor(palette::lightGray);
        emptyLabel_->setFont(ui::Font::boldSystem(sx(18)));
        emptyLabel_->sizeToFit();
    }
    const ui::Rect bounds = view()->bounds();
    // Centred on the view's bounds as they are when the reply arrives.
    emptyLabel_->setCenter(ui::Point{bounds.width / 2, bounds.height / 2});
    emptyLabel_->show();
    // Raised above the table view, which was added to the view earlier.
    emptyLabel_->raise();
}

}  // namespace account
