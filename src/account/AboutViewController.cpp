/*
 * Builds the About screen: a centered logo, the version label under it, a two-row table that does
 * not scroll, and a footer of service lines read from settings. viewDidLoad places each piece
 * relative to the frame of the one above it, so its steps must keep their order. The table gets
 * its rows, heights, cells and selection through callbacks into this controller. Selecting a row
 * pushes a page titled after that row.
 */
#include "account/AboutViewController.h"

#include <QPainter>

#include "account/CommonViewController.h"
#include "common/Palette.h"
#include "platform/Device.h"
#include "platform/Settings.h"
#include "screens/Layout.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Qt.h"

namespace account {
namespace {

using layout::sx;
using layout::sy;

// Indexed by row, both for the cell text and for the title of the pushed page.
constexpr const char* kRowTitles[] = {"功能介绍", "系统通知"};

// The chevron at a row's right end that says the row opens a page.
class DisclosureIndicator : public ui::View {
public:
    // Taps pass through to the cell underneath, so touching the chevron still selects the row.
    DisclosureIndicator() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::toQColor(palette::separator), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double w = frame().width, h = frame().height;
        // In the 8×13 frame the cell gives it, the points are (1,1), (7,6.5) and (1,12). The
        // 1-pixel inset keeps the round-capped 2-pixel pen inside the frame.
        painter.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(w - 1, h / 2), QPointF(1, h - 1)}));
    }
};

}  // namespace

std::string AboutViewController::footerText() {
    using platform::Setting;
    using platform::Settings;
    // Three lines joined by "\n": hotline, website, rights holder.
    return "售后服务热线：" + Settings::value(Setting::Hotline) + "\n官方网站：" + Settings::value(Setting::WebSite) +
           "\n" + Settings::value(Setting::RightsHolder);
}

void AboutViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    const double width = screenSize().width;

    auto* logo = new ui::ImageView(ui::Image::named("logo@2x"));
    logo->setBackgroundColor(Color::clear());
    // Both sides use sx, so the logo stays square. It is centered by x = (width − side) / 2.
    logo->setFrame(ui::Rect{(width - sx(105)) / 2, sy(115), sx(105), sx(105)});
    view()->addSubview(logo);

    version_ = new ui::Label("V " + platform::device::shortVersion());
    version_->setFont(ui::Font::boldSystem(sx(20)));
    version_->setTextColor(palette::accent);
    version_->setTextAlignment(ui::TextAlignment::Center);
    // Sits right under the logo's bottom edge, and the table goes sy(20) below this label.
    version_->setFrame(ui::Rect{(width - sx(150)) / 2, logo->frame().maxY(), sx(150), sy(44)});
    view()->addSubview(version_);

    table_ = new ui::TableView;
    table_->scrollEnabled = false;
    table_->numberOfRows = [this] { return numberOfRowsInSection(); };
    table_->heightForRow = [this](int row) { return heightForRowAtIndexPath(row); };
    table_->cellForRow = [this](ui::TableView&, int row) { return cellForRowAtIndexPath(row); };
    table_->didSelectRow = [this](ui::TableView& table, int row) { didSelectRowAtIndexPath(table, row); };
    table_->setFrame(ui::Rect{0, version_->frame().maxY() + sy(20), width, sx(88)});
    view()->addSubview(table_);
    // Runs after every callback is set, so the table queries rows and cells through them.
    table_->reloadData();

    footer_ = new ui::Label;
    footer_->setNumberOfLines(0);
    footer_->setFont(ui::Font::system(sx(14)));
    footer_->setTextColor(palette::darkGray);
    footer_->setAttributedText(AttributedText{footerText(), {}, 8, {}});
    const double height = sx(88);
    // y puts the footer's bottom edge sy(40) above the bottom of the view.
    footer_->setFrame(ui::Rect{sx(40), view()->frame().height - sy(40) - height, width, height});
    view()->addSubview(footer_);
}

double AboutViewController::heightForRowAtIndexPath(int) const {
    return sy(44);
}

ui::TableViewCell* AboutViewController::cellForRowAtIndexPath(int row) {
    // A new cell for each row, as there are only two.
    auto* cell = new ui::TableViewCell("");
    const double width = screenSize().width, height = heightForRowAtIndexPath(row);
    auto* text = new ui::Label(kRowTitles[row]);
    text->setFont(ui::Font::system(sx(15)));
    text->setTextColor(palette::darkGray);
    // Width − 48 leaves the right end free for the chevron.
    text->setFrame(ui::Rect{15, 0, width - 48, height});
    cell->contentView()->addSubview(text);
    auto* indicator = new DisclosureIndicator;
    // The chevron is 8 wide, with its right edge 15 in from the cell edge, and vertically
    // centered. In a 44-high row its y is (44 − 13) / 2 = 15.5.
    indicator->setFrame(ui::Rect{width - 15 - 8, (height - 13) / 2, 8, 13});
    cell->contentView()->addSubview(indicator);
    return cell;
}

void AboutViewController::didSelectRowAtIndexPath(ui::TableView& table, int row) {
    auto* page = new CommonViewController;
    page->setTitle(kRowTitles[row]);
    // Only the first row's page gets the identifier "identifier".
    if (row == 0) page->setIdentifier("identifier");
    // The page is pushed only when the screen is inside a navigation controller. The row is
    // deselected in either case.
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
    table.deselectRow(row, true);
}

}  // namespace account
