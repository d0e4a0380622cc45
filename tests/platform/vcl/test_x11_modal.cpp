// Modal windows on a real display with a window manager: each is transient for the window it blocks, and
// activating that window through the window manager (as a taskbar does) leaves the modal window in front and active.

#include "support/XDisplay.h"

#include <gtest/gtest.h>

TEST(X11ModalTies, AModalWindowStaysInFrontOfTheWindowItBlocks) {
    const XDisplay x;
    if (!x.Error().isEmpty()) GTEST_SKIP() << x.Error().toStdString();
    int exitCode = 0;
    const QHash<QString, QString> seen = x.Run(QStringLiteral(MIRLET_X11WINDOWS), {QStringLiteral("modal")}, exitCode);
    ASSERT_EQ(exitCode, 0);
    // A form shown modally, a toolkit dialog made without a parent, and a message box.
    for (const char* kind : {"form", "dialog", "box"}) {
        SCOPED_TRACE(kind);
        const QString k = QString::fromLatin1(kind);
        EXPECT_EQ(seen.value(k + QStringLiteral(".transient")), QStringLiteral("1"));
        EXPECT_EQ(seen.value(k + QStringLiteral(".above")), QStringLiteral("1"));
        EXPECT_EQ(seen.value(k + QStringLiteral(".active")), QStringLiteral("modal"));
    }
}
