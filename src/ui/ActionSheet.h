#pragma once
// An action sheet: a screen presented over the current one that offers a few actions as rows at the bottom, the
// cancel-style action apart below the others. Choosing an action dismisses the sheet and then runs its handler.

#include <functional>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class Button;

enum class ActionStyle { Default, Cancel, Destructive };

class ActionSheet : public ViewController {
    Q_OBJECT
public:
    struct Action {
        std::string title;
        ActionStyle style = ActionStyle::Default;
        std::function<void()> handler;
    };

    explicit ActionSheet(std::string title = {}, std::string message = {});

    void addAction(std::string title, ActionStyle style, std::function<void()> handler = {});
    const std::vector<Action>& actions() const { return actions_; }
    // Chooses the action titled `title` as a tap on its row would; false when there is none.
    bool choose(const std::string& title);
    // The row of the action titled `title` (null when there is none or the sheet is not loaded).
    Button* buttonFor(const std::string& title) const;
    // Escape chooses the cancel-style action; a sheet without one just goes.
    bool accessibilityPerformEscape() override;

protected:
    void viewDidLoad() override;

private:
    void run(size_t index);

    std::string title_, message_;
    std::vector<Action> actions_;
    std::vector<Button*> buttons_;
    bool chosen_ = false;
};

}  // namespace ui
