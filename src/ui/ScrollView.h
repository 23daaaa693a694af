#pragma once
// A view that shows a larger content area through its bounds. The content is dragged with a finger (the mouse);
// with paging the content settles on whole pages after a drag; with bouncing it can be pulled past its edges and
// springs back. Dragging and settling are reported to the owner, which decides what a page change means.

#include <functional>

#include "ui/View.h"

class QVariantAnimation;

namespace ui {

class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);

    // The view that holds the content; subviews go here.
    View* contentView() const { return content_; }
    void addSubview(QWidget* view);

    void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }
    void setContentOffset(Point offset, bool animated = false);
    // Moves the content to `offset` in an animation of `seconds` (at once with animations off); not a deceleration,
    // so onDidEndDecelerating is not called.
    void animateContentOffset(Point offset, double seconds);
    Point contentOffset() const { return offset_; }

    void setPagingEnabled(bool enabled) { paging_ = enabled; }
    bool isPagingEnabled() const { return paging_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool bounces() const { return bounces_; }

    // The finger lets go; `decelerate` tells whether the content still moves (paging towards a page).
    std::function<void(bool decelerate)> onDidEndDragging;
    // The content came to rest after a drag.
    std::function<void()> onDidEndDecelerating;

    // A drag of the content by `dx` points to the left (negative: to the right) ending with the finger lifted,
    // exactly as a mouse drag of that length does it.
    void dragBy(double dx);
    // The same drag in steps, for a drag that someone else tracks (one that began on a subview): the finger is
    // down, has moved `dx` points to the left of where it went down, and lifts.
    void beginDragging();
    void dragTo(double dx);
    void endDragging();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double maxOffsetX() const;
    // Where a drag to `x` puts the content: past the edges only with bouncing, and then with half the pull.
    double draggedOffsetX(double x) const;
    void endDrag();
    void applyOffset();
    void startAnimation(Point offset, int milliseconds, bool reportEnd);

    View* content_;
    Size contentSize_{};
    Point offset_{};
    bool paging_ = false, bounces_ = true;
    bool dragging_ = false;
    double dragStartX_ = 0, dragStartOffset_ = 0;
    QVariantAnimation* settle_ = nullptr;
};

}  // namespace ui
