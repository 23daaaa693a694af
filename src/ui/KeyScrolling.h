#pragma once
// Scrolling with the keys of a desktop keyboard: Page Up and Page Down move the content by a page, Home and End to
// either end. A view that scrolls vertically takes these keys through KeyScrollable; the window gives them to the
// one in sight (see DesktopKeys).

namespace ui {

enum class ScrollKey { PageUp, PageDown, Home, End };

// Where `key` moves the content of a view `visible` points high whose content is `content` points high, from
// `offset` (the content's top edge above the view's top): a page is the visible height less one row of 44 points,
// which stays in sight across the move (half the visible height at least). Always within [0, content - visible].
double offsetAfterKey(ScrollKey key, double offset, double visible, double content);

// A view whose content the scroll keys move.
class KeyScrollable {
public:
    // Moves the content as `key` asks; false when there is nothing to scroll (the content fits the view).
    virtual bool scrollWithKey(ScrollKey key) = 0;

protected:
    ~KeyScrollable() = default;
};

}  // namespace ui
