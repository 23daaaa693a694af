// The widget half of the test helpers (TestSupport.h): only test programs with widgets link it.
#include <QTest>
#include <QWidget>

#include "support/TestSupport.h"

namespace testsupport {

void tapAt(QWidget* window, QPoint point) {
    QWidget* target = window->childAt(point);
    if (!target) target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}

}  // namespace testsupport
