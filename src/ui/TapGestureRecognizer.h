#pragma once
// A single tap: a touch that lifts on the view without having moved far. The recogniser takes the touch, so views
// under this one do not see it.

#include <QPointF>

#include "ui/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

protected:
    bool touchBegan(QMouseEvent* event) override;
    bool touchMoved(QMouseEvent* event) override;
    bool touchEnded(QMouseEvent* event) override;

private:
    QPointF start_;
    bool tracking_ = false;
};

}  // namespace ui
