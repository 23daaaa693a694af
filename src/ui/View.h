#pragma once
// A rectangular view in the shape the screens describe: a frame in points inside its superview, a background
// colour, alpha, corner radius, border and shadow. A view with alpha 0 (or hidden) is not drawn and takes no
// touches. Views are Qt widgets: the superview owns its subviews.

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "common/Color.h"
#include "common/Palette.h"
#include "ui/Geometry.h"

class QPainter;
class QPainterPath;
class QVariantAnimation;

namespace ui {

struct Shadow {
    Color color = palette::black;
    Size offset{0, -3};
    double opacity = 0;
    double radius = 3;
};

// Corners of a view, to round some of them.
enum Corner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };

class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    explicit View(const Rect& frame, QWidget* parent = nullptr);
    ~View() override;

    void setFrame(const Rect& frame);
    Rect frame() const { return frame_; }
    Rect bounds() const { return Rect{0, 0, frame_.width, frame_.height}; }
    void setCenter(Point center);
    Point center() const { return Point{frame_.midX(), frame_.midY()}; }

    void addSubview(QWidget* view);
    void removeFromSuperview();
    View* superview() const;

    void setBackgroundColor(std::optional<Color> color);
    std::optional<Color> backgroundColor() const { return background_; }

    void setAlpha(double alpha);
    double alpha() const { return alpha_; }
    void setHidden(bool hidden);
    // Hidden, fully transparent, or inside such a view.
    bool isEffectivelyHidden() const;

    void setCornerRadius(double radius);
    // Rounds only the `corners` (a mask of Corner values) with `radius`; the others stay square.
    void setCornerRadius(double radius, unsigned corners);
    double cornerRadius() const { return cornerRadius_; }
    unsigned roundedCorners() const { return roundedCorners_; }
    void setBorder(double width, Color color);
    double borderWidth() const { return borderWidth_; }
    void setShadow(const Shadow& shadow);

    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return interactive_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    View* viewWithTag(int tag);

    // Ends editing in this view and every view inside it (the keyboard goes).
    void endEditing();

    // A touch beginning on this view itself (not on a subview that takes it).
    void setOnTouchesBegan(std::function<void()> handler) { onTouchesBegan_ = std::move(handler); }
    bool handlesTouches() const { return static_cast<bool>(onTouchesBegan_); }
    bool hasShadow() const { return shadow_.opacity > 0; }

    // A view that `drawer` (a table row) paints with drawContent in its own paint, instead of leaving it to a
    // widget painting of its own; changes to the view repaint the drawer. `alone`: nothing inside the view needs a
    // widget either, so the view is not shown as a widget at all (its alpha and frame stay what they are, and it
    // takes no touches). Null: a widget painting itself again.
    void setDrawnBy(View* drawer, bool alone);
    View* drawnBy() const { return drawer_.data(); }
    bool isDrawnAlone() const { return drawer_ && drawnAlone_; }
    // Shown (as QWidget::isHidden() says for a widget), also for a view drawn alone by another.
    bool isShown() const { return isDrawnAlone() ? shown_ : !isHidden(); }
    void setVisible(bool visible) override;
    // Paints the view's own look in its bounds (background, border; a label its text, an image view its image),
    // without its subviews: what its paint does.
    virtual void drawContent(QPainter& painter);
    // The alpha as drawn now (a fade under way included).
    double presentedAlpha() const { return presentedAlpha_; }

    // Snapshot of this view and its subviews.
    QImage snapshot();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Fills the background and draws the border, within the corner radius; subclasses draw their content after.
    void paintBackground(QPainter& painter);
    void paintFill(QPainter& painter);
    void paintBorder(QPainter& painter);
    QPainterPath backgroundPath() const;
    // Repaints the view, or the view that draws it.
    void setNeedsDisplay();
    // The view's paint covers every pixel of its bounds with opaque colour, so what lies beneath need not be painted.
    // A class whose paint starts with paintBackground and is never cut short says so with fillsBounds(); a plain view
    // does (a subclass painting in its own way does not, unless it says so).
    virtual bool paintsOpaque() const;
    // Its background alone covers its bounds: opaque, square, without a see-through border, and painted by the view.
    bool fillsBounds() const;
    // Tells the window's painting whether the view is opaque; after a change to what paintsOpaque() depends on.
    void updateOpaque();

private:
    friend class AnimationContext;
    bool onScreen() const;
    void applyGeometry(const Rect& r);
    void applyPresentationAlpha(double alpha);
    void updateVisibility();
    void updateEffect();

    Rect frame_{};
    Rect presentedFrame_{};
    std::optional<Color> background_;
    double alpha_ = 1.0;
    double presentedAlpha_ = 1.0;
    double cornerRadius_ = 0;
    unsigned roundedCorners_ = AllCorners;
    double borderWidth_ = 0;
    Color borderColor_ = palette::black;
    Shadow shadow_;
    bool interactive_ = true;
    int tag_ = 0;
    std::function<void()> onTouchesBegan_;
    QPointer<QVariantAnimation> frameAnimation_;
    QPointer<QVariantAnimation> alphaAnimation_;
    QPointer<View> drawer_;
    bool drawnAlone_ = false;
    bool shown_ = false;  // what show and hide asked for, while the view is drawn alone
};

// Animates the frame and alpha changes made inside `changes` over `seconds`, then calls `completion` on the main
// thread. The new values are the views' values at once; only what is drawn moves. With animations switched off
// (tests), changes apply at once and the completion still runs asynchronously.
void animate(double seconds, const std::function<void()>& changes, std::function<void()> completion = {});
void setAnimationsEnabled(bool enabled);
bool animationsEnabled();

}  // namespace ui
