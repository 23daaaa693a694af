#include "app/FirstPaint.h"

#include <QApplication>
#include <QEvent>

namespace app {
namespace {

// Sees the first paint event; the paint itself runs after the filter, so `done` is queued behind it.
class FirstPaintFilter : public QObject {
public:
    explicit FirstPaintFilter(std::function<void()> done) : done_(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && done_) {
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(done_, {}), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> done_;
};

}  // namespace

void afterFirstPaint(std::function<void()> done) {
    QCoreApplication::instance()->installEventFilter(new FirstPaintFilter(std::move(done)));
}

}  // namespace app
