/*
 * Builds the card's labels and buttons once, then layoutCard places them for the present frame.
 * The header and the note are centred; the code sits at a fixed left margin below the header; the
 * notice and the fee follow in turn; the buttons are pinned to the bottom. extraHeight measures
 * the code at the card's width so the owner can grow the card before laying it out. paintEvent
 * paints the theme band behind the white title.
 */
#include "settings/PopView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/Palette.h"
#include "screens/Layout.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Qt.h"

namespace account {
namespace {

using layout::sx;
using layout::sy;

ui::Label* makeLabel(const std::string& text, Color color, double fontSize, ui::View* parent) {
    auto* label = new ui::Label(text, parent);
    label->setTextColor(color);
    label->setFont(ui::Font::system(fontSize));
    return label;
}

ui::Button* makeButton(const std::string& title, ui::View* parent) {
    auto* button = new ui::Button(parent);
    button->setTitle(title);
    button->setTitleColor(palette::gray);
    button->setCornerRadius(6);
    button->setBorder(0.5, palette::lightGray);
    return button;
}

}  // namespace

std::string destinationCodeText(const std::string& code) {
    // For example, "12345" gives "目的码：12345（已粘贴）".
    return "目的码：" + code + "（已粘贴）";
}

PopView::PopView() {
    setObjectName("popView");
    setBackgroundColor(palette::white);
    setCornerRadius(10);
    buildUI();
}

void PopView::buildUI() {
    // White text, readable only on the theme band that paintEvent draws.
    codeLable_ = makeLabel("设置呼叫转移", palette::white, sx(20), this);
    code_ = makeLabel(destinationCodeText(""), palette::gray, sx(17), this);
    // A long code wraps, so that "（已粘贴）" stays in sight.
    code_->setNumberOfLines(0);
    code_->setWrapsAnywhere(true);
    note_ = makeLabel("开启后，所有呼入电话将转接到柯朗APP", palette::gray, sx(17), this);
    noticeTitle_ = makeLabel("温馨提示", palette::accent, sx(15), this);
    fee_ = makeLabel("开启后，运营商将收取呼叫转移费用,  是\n否去设置？", palette::gray, sx(17), this);
    fee_->setNumberOfLines(0);
    fee_->setTextAlignment(ui::TextAlignment::Center);
    cancelButton_ = makeButton("取消", this);
    sureButton_ = makeButton("设置", this);
}

void PopView::setCode(const std::string& code) {
    code_->setText(destinationCodeText(code));
    // Laid out again because the text's length changes the code's height, and everything below it
    // follows.
    layoutCard();
}

void PopView::layoutCard() {
    const double width = frame().width, height = frame().height;
    // A label sized to its text, never wider than the card allows (a long code ends in "...").
    const double widest = width - 2 * sy(15);
    const auto fit = [widest](ui::Label* label) {
        // The 1000 height is only a measuring bound, so the measured height follows the wrapped
        // lines.
        const ui::Size size = label->sizeThatFits(ui::Size{widest, 1000});
        return ui::Size{std::min(size.width, widest), size.height};
    };
    ui::Size s = fit(codeLable_);
    codeLable_->setFrame(ui::Rect{(width - s.width) / 2, sy(15), s.width, s.height});
    s = fit(code_);
    // The height is capped at kMostCodeLines lines; a line height of 20, for example, caps it at
    // 80.
    code_->setFrame(ui::Rect{sy(15), sy(70), s.width, std::min(s.height, lineHeight() * kMostCodeLines)});
    s = fit(note_);
    note_->setFrame(ui::Rect{(width - s.width) / 2, code_->frame().maxY() + sy(10), s.width, s.height});
    s = fit(noticeTitle_);
    noticeTitle_->setFrame(ui::Rect{note_->frame().x, note_->frame().maxY() + sy(10), s.width, s.height});
    s = fit(fee_);
    // The fee gets a fixed sy(50) for its two lines, whatever its measured height.
    fee_->setFrame(ui::Rect{(width - s.width) / 2, noticeTitle_->frame().maxY() + sy(5), s.width, sy(50)});
    // Measured from the bottom (an sy(10) margin plus the sy(35) button), so a taller card moves
    // the buttons down.
    const double buttonY = height - sy(10) - sy(35);
    cancelButton_->setFrame(ui::Rect{sy(40), buttonY, sy(80), sy(35)});
    sureButton_->setFrame(ui::Rect{width - sy(40) - sy(80), buttonY, sy(80), sy(35)});
}

double PopView::lineHeight() const {
    return code_->font().lineHeight();
}

double PopView::extraHeight() const {
    const ui::Size s = code_->sizeThatFits(ui::Size{frame().width - 2 * sy(15), 1000});
    // For example, with a line height of 20 and a code measuring 50, clamp(50, 20, 80) - 20 = 30.
    // One line gives 0, and the most is 60.
    return std::clamp(s.height, lineHeight(), lineHeight() * kMostCodeLines) - lineHeight();
}

void PopView::paintEvent(QPaintEvent* event) {
    ui::View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(backgroundPath());  // the band keeps the card's rounded corners
    const QColor theme = ui::toQColor(palette::theme);
    painter.setPen(QPen(theme, 1));
    painter.setBrush(theme);
    // The band is sy(50) high and full width, covering the title placed at sy(15).
    painter.drawRect(QRectF(0, 0, frame().width, sy(50)));
}

}  // namespace account
