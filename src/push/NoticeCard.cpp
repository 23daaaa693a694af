/*
 * A white rounded card with a shadow that shows a notice: a greeting, a wrapping body label and a
 * close button that takes the card off its parent. textWithDic turns a notice's dictionary into
 * attributed text through noticeText. Layout runs once when built and again on each resize.
 * Painting fills a theme-coloured band across the top under the white greeting.
 */
#include "push/NoticeCard.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/Palette.h"
#include "push/NoticeText.h"
#include "screens/Layout.h"
#include "ui/Qt.h"

namespace push {

NoticeCard::NoticeCard(const ui::Rect& frame, QWidget* parent) : ui::View(frame, parent) {
    setBackgroundColor(palette::white);
    setCornerRadius(10);
    setShadow(ui::Shadow{palette::black, ui::Size{4, 4}, 0.8, 4});
    buildUI();
}

AttributedText NoticeCard::textWithDic(const nlohmann::json& dic) {
    return push::noticeText(dic);
}

void NoticeCard::buildUI() {
    codeLable = new ui::Label("尊敬的用户您好：");
    codeLable->setTextColor(palette::white);
    codeLable->setFont(ui::Font::system(layout::sx(18)));
    addSubview(codeLable);

    label = new ui::Label;
    label->setTextColor(palette::gray);
    label->setFont(ui::Font::system(layout::sx(17)));
    label->setNumberOfLines(0);
    addSubview(label);

    cancelButton = new ui::Button;
    cancelButton->setTitle("关闭");
    cancelButton->setTitleColor(palette::gray);
    cancelButton->addTouchUpInside([this] { disappear(); });
    addSubview(cancelButton);

    // The first layout; resizeEvent redoes it for each later size.
    layoutSubviews();
}

void NoticeCard::disappear() {
    removeFromSuperview();
}

ui::Rect NoticeCard::titleBandFrame() const {
    return ui::Rect{0, 0, frame().width, layout::sy(44)};
}

void NoticeCard::layoutSubviews() {
    const double inset = layout::sy(15);
    codeLable->sizeToFit();
    codeLable->setFrame(ui::Rect{inset, inset, codeLable->frame().width, codeLable->frame().height});

    // Sized to its text; a text wider than the card wraps inside it instead of running off its edge.
    const ui::Size text = label->sizeThatFits(ui::Size{std::max(0.0, frame().width - 2 * inset), 0});
    // Its top at sy(60) is below the title band, which is sy(44) high.
    label->setFrame(ui::Rect{inset, layout::sy(60), text.width, text.height});

    const double buttonWidth = layout::sy(60);
    // Flush with the right edge at the greeting's top inset: a card 300 wide with sy(60) at 60
    // puts it at x 240.
    cancelButton->setFrame(ui::Rect{frame().width - buttonWidth, inset, buttonWidth, layout::sy(20)});
}

void NoticeCard::resizeEvent(QResizeEvent* event) {
    ui::View::resizeEvent(event);
    layoutSubviews();
}

void NoticeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
    // Clipped to the rounded background so the band's top corners follow the card's radius.
    painter.setClipPath(backgroundPath());
    const QColor theme = ui::toQColor(palette::theme);
    painter.setPen(theme);
    painter.setBrush(theme);
    // Drawn under the child widgets, which paint over it, so the white greeting shows against the
    // band.
    painter.drawRect(ui::toQRectF(titleBandFrame()));
}

}  // namespace push
