#include "ui/ActionSheet.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr double kMargin = 10;
constexpr double kRowHeight = 57;
constexpr double kCancelGap = 8;
constexpr double kCorner = 13;
constexpr double kHeaderHeight = 44;
constexpr Color kDim = Color::rgb(0, 0, 0, 0.4f);
constexpr Color kGroup = Color::rgb(255, 255, 255, 0.97f);
constexpr Color kLine = Color::rgb(219, 219, 224);
constexpr Color kTint = Color::rgb(0, 122, 255);
constexpr Color kDestructive = Color::rgb(255, 59, 48);
constexpr Color kGrey = Color::rgb(143, 142, 148);
}  // namespace

ActionSheet::ActionSheet(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {}

void ActionSheet::addAction(std::string title, ActionStyle style, std::function<void()> handler) {
    actions_.push_back(Action{std::move(title), style, std::move(handler)});
}

Button* ActionSheet::buttonFor(const std::string& title) const {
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
    view()->setBackgroundColor(kDim);
    const double width = s.width - 2 * kMargin;

    std::vector<size_t> main, cancel;
    for (size_t i = 0; i < actions_.size(); ++i)
        (actions_[i].style == ActionStyle::Cancel ? cancel : main).push_back(i);
    const bool header = !title_.empty() || !message_.empty();

    double y = s.height - kMargin;
    buttons_.assign(actions_.size(), nullptr);
    auto makeGroup = [&](const std::vector<size_t>& indices, bool withHeader) {
        if (indices.empty() && !withHeader) return;
        const double height = kRowHeight * static_cast<double>(indices.size()) + (withHeader ? kHeaderHeight : 0);
        y -= height;
        auto* group = new View(Rect{kMargin, y, width, height}, view());
        group->setBackgroundColor(kGroup);
        group->setCornerRadius(kCorner);
        double rowY = 0;
        if (withHeader) {
            auto* label = new Label(title_.empty() ? message_ : title_, group);
            label->setFont(Font::boldSystem(13));
            label->setTextColor(kGrey);
            label->setTextAlignment(TextAlignment::Center);
            label->setFrame(Rect{0, 0, width, kHeaderHeight});
            rowY = kHeaderHeight;
        }
        for (size_t n = 0; n < indices.size(); ++n) {
            const size_t i = indices[n];
            if (rowY > 0) (new View(Rect{0, rowY, width, 0.5}, group))->setBackgroundColor(kLine);
            auto* b = new Button(group);
            b->setFrame(Rect{0, rowY, width, kRowHeight});
            b->setTitle(actions_[i].title);
            b->setTitleColor(actions_[i].style == ActionStyle::Destructive ? kDestructive : kTint);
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
