/*
 * Wraps the Qt clipboard in one process-wide instance. Both calls assert the main thread, then do
 * nothing, or return an empty text, unless the running application is a QGuiApplication.
 */
#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/Dispatch.h"

namespace platform {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::setString(const std::string& text) {
    dispatch::assert_main_thread("Pasteboard::setString");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string Pasteboard::string() const {
    dispatch::assert_main_thread("Pasteboard::string");
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace platform
