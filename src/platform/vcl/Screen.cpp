#include "platform/vcl/Screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace vcl {

namespace {
int g_cursor = crDefault;
} // namespace

int ScreenCursor() {
    return g_cursor;
}

void SetScreenCursor(int cursor) {
    if (cursor == g_cursor) return;
    const bool wasBusy = g_cursor != crDefault;
    g_cursor = cursor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor != crDefault && !wasBusy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (cursor == crDefault && wasBusy)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace vcl
