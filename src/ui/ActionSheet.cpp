/*
 * Holds the actions a caller adds, builds their rows when the view loads, and runs at most one
 * choice per sheet. A tap, choose and Escape all go through run, which sets chosen_ and calls the
 * handler only once the dismissal completes, so later taps are ignored. The rows are laid out from
 * the bottom of the screen upward: the cancel-style group first, then the other actions with the
 * header above them.
 */
#include "ui/ActionSheet.h"
#include "common/Palette.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr double kMargin = 10;
constexpr double kRowHeight = 57;
constexpr double kCancelGap = 8;
constexpr double kCorner = 13;
constexpr double kHeaderHeight = 44;
}  // namespace

ActionSheet::ActionSheet(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {}

void ActionSheet::addAction(std::string title, ActionStyle style, std::function<void()> handler) {
    actions_.push_back(Action{std::move(title), style, std::move(handler)});
}

Button* ActionSheet::buttonFor(const std::string& title) const {
    // buttons_ stays empty until viewDidLoad, so before loading no row is found; with repeated
    // titles the first match wins.
    for (size_t i = 0; i < actions_.size() && i < buttons_.size(); ++i)
        if (actions_[i].title == title) return buttons_[i];
    return nullptr;
}

bool ActionSheet::choose(const std::string& title) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].title == title) {
            run(i);
            return true;
        }
    }
    return false;
}

bool ActionSheet::accessibilityPerformEscape() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == ActionStyle::Cancel) {
            run(i);
            return true;
        }
    }
    // Without a cancel-style action the sheet still closes, but no handler runs.
    if (!chosen_) {
        chosen_ = true;
        dismissViewController(true);
    }
    return true;
}

void ActionSheet::run(size_t index) {
    if (chosen_) return;  // a second tap while the sheet leaves does nothing
    chosen_ = true;
    auto handler = actions_[index].handler;
    dismissViewController(true, [handler] {
        if (handler) handler();
    });
}

void ActionSheet::viewDidLoad() {
    const Size s = screenSize();
    view()->setBackgroundColor(palette::dimming);
    const double width = s.width - 2 * kMargin;

    std::vector<size_t> main, cancel;
    for (size_t i = 0; i < actions_.size(); ++i)
        (actions_[i].style == ActionStyle::Cancel ? cancel : main).push_back(i);
    const bool header = !title_.empty() || !message_.empty();

    // y is the bottom edge of the next group, and each group subtracts its own height. On an
    // 800-point screen with one cancel action, two others and a header, y goes from 790 to 733 for
    // the cancel group, to 725 for the gap, and then up by 2×57+44 = 158 to 567.
    double y = s.height - kMargin;
    buttons_.assign(actions_.size(), nullptr);
    auto makeGroup = [&](const std::vector<size_t>& indices, bool withHeader) {
        if (indices.empty() && !withHeader) return;
        const double height = kRowHeight * static_cast<double>(indices.size()) + (withHeader ? kHeaderHeight : 0);
        y -= height;
        auto* group = new View(Rect{kMargin, y, width, height}, view());
        group->setBackgroundColor(palette::sheetGroup);
        group->setCornerRadius(kCorner);
        double rowY = 0;
        if (withHeader) {
            auto* label = new Label(title_.empty() ? message_ : title_, group);
            label->setFont(Font::boldSystem(13));
            label->setTextColor(palette::sheetTitle);
            label->setTextAlignment(TextAlignment::Center);
            label->setFrame(Rect{0, 0, width, kHeaderHeight});
            rowY = kHeaderHeight;
        }
        for (size_t n = 0; n < indices.size(); ++n) {
            const size_t i = indices[n];
            // A hairline goes above every row except the first row of a group that has no header.
            if (rowY > 0) (new View(Rect{0, rowY, width, 0.5}, group))->setBackgroundColor(palette::sheetLine);
            auto* b = new Button(group);
            b->setFrame(Rect{0, rowY, width, kRowHeight});
            b->setTitle(actions_[i].title);
            b->setTitleColor(actions_[i].style == ActionStyle::Destructive ? palette::systemRed : palette::systemBlue);
            b->setTitleFont(actions_[i].style == ActionStyle::Cancel ? Font::boldSystem(20) : Font::system(20));
            b->addTouchUpInside([this, i] { run(i); });
            buttons_[i] = b;
            rowY += kRowHeight;
        }
    };
    makeGroup(cancel, false);
    if (!cancel.empty()) y -= kCancelGap;
    makeGroup(main, header);
}

}  // namespace ui
