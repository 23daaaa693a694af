/*
 * Tracks how far the table's rows are pulled below their rest line, moving the table down and
 * stretching the header over the gap. The table's drag callbacks feed pull and release; release
 * either springs the rows back or begins refreshing, and endRefreshing undoes that. pulled_ and
 * refreshing_ drive both placement and painting, and a looping animation turns the spinner while
 * refreshing.
 */
#include "ui/RefreshHeader.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "common/Palette.h"
#include "ui/Qt.h"
#include "ui/TableView.h"

namespace ui {
namespace {
constexpr double kSettleSeconds = 0.25;
constexpr int kSpinMilliseconds = 1000;
constexpr double kPullResistance = 0.5;  // the rows follow the finger at half its pace past their top
}  // namespace

RefreshHeader::RefreshHeader(TableView* table, std::function<void()> action)
    : View(table->parentWidget()), table_(table), action_(std::move(action)) {
    setObjectName("refreshHeader");
    setUserInteractionEnabled(false);
    restY_ = table_->frame().y;
    setFrame(Rect{table_->frame().x, restY_, table_->frame().width, 0});
    stackUnder(table_);
    show();
    // A negative drag offset (rows pulled down) becomes half its size as the pull: an offset of
    // −120 gives 60, past kHeight. A zero or positive offset gives 0.
    table_->didDrag = [this](double offset) { pull(offset < 0 ? -offset * kPullResistance : 0); };
    table_->didEndDragging = [this] { release(); };
}

void RefreshHeader::placeTable(double down, bool animated) {
    // The rest line is read again only when a pull starts from zero, so it is always the table's
    // place before this pull moved it.
    if (pulled_ == 0 && down > 0) restY_ = table_->frame().y;  // where the rows go back to
    pulled_ = down;
    const Rect t = table_->frame();
    const auto apply = [&] {
        table_->setFrame(Rect{t.x, restY_ + down, t.width, t.height});
        // The header runs from the rest line down to the table's new top, so it fills the gap
        // exactly.
        setFrame(Rect{t.x, restY_, t.width, down});
    };
    if (animated)
        animate(kSettleSeconds, apply);
    else
        apply();
    update();
}

void RefreshHeader::pull(double distance) {
    // While refreshing, drags are ignored and the rows stay kHeight down.
    if (refreshing_) return;
    placeTable(std::max(0.0, distance), false);
}

void RefreshHeader::release() {
    if (refreshing_) return;
    // A short pull springs back animated: a pull of 40 points is under 54 and does not refresh.
    if (pulled_ < kHeight) {
        placeTable(0, true);
        return;
    }
    beginRefreshing();
    // The action runs after refreshing_ is set, so an action that calls endRefreshing at once puts
    // the rows back.
    if (action_) action_();
}

void RefreshHeader::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    placeTable(kHeight, true);
    setSpinning(true);
}

void RefreshHeader::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    setSpinning(false);
    placeTable(0, true);
}

void RefreshHeader::setSpinning(bool spinning) {
    // Any running spinner is stopped and released first, so at most one runs.
    if (spinner_) {
        spinner_->stop();
        spinner_->deleteLater();
        spinner_ = nullptr;
    }
    if (!spinning) return;
    spinner_ = new QVariantAnimation(this);
    spinner_->setStartValue(0.0);
    spinner_->setEndValue(1.0);
    spinner_->setDuration(kSpinMilliseconds);
    // A loop count of −1 repeats the turn until setSpinning(false).
    spinner_->setLoopCount(-1);
    connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spin_ = v.toDouble();
        update();
    });
    spinner_->start();
}

void RefreshHeader::paintEvent(QPaintEvent*) {
    if (pulled_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre stays in the middle of the first kHeight points of the gap and moves down with
    // any pull past it: with pulled_ at 70, y = 27 + 16 = 43.
    const QPointF centre(width() / 2.0, std::min(pulled_, kHeight) / 2.0 + std::max(0.0, pulled_ - kHeight));
    QPen pen(toQColor(palette::gray), 2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    if (refreshing_) {
        // Twelve spokes fading round the circle, turning.
        for (int i = 0; i < 12; ++i) {
            const double angle = (i / 12.0 + spin_) * 2 * M_PI;
            QColor c = toQColor(palette::gray);
            // Opacity rises from 0.2 on spoke 0 to 1.0 on spoke 11.
            c.setAlphaF(0.2 + 0.8 * i / 11.0);
            pen.setColor(c);
            painter.setPen(pen);
            const QPointF dir(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + dir * 5, centre + dir * 10);
        }
        return;
    }
    // An arrow pointing down, up once letting go would refresh.
    const double flip = pulled_ >= kHeight ? -1 : 1;
    painter.drawLine(centre - QPointF(0, 9 * flip), centre + QPointF(0, 9 * flip));
    painter.drawLine(centre + QPointF(0, 9 * flip), centre + QPointF(-5, 4 * flip));
    painter.drawLine(centre + QPointF(0, 9 * flip), centre + QPointF(5, 4 * flip));
}

}  // namespace ui
