// GetFindForm on a real display with a window manager: the forms in the window manager's stacking order, which
// can differ from the order they were activated in (here the last one activated was lowered to the bottom).

#include "support/XDisplay.h"

#include <gtest/gtest.h>

TEST(X11FindForm, GetFindFormFollowsTheWindowManagersStackingOrder) {
    const XDisplay x;
    if (!x.Error().isEmpty()) GTEST_SKIP() << x.Error().toStdString();
    int exitCode = 0;
    const QHash<QString, QString> seen =
        x.Run(QStringLiteral(MIRLET_X11WINDOWS), {QStringLiteral("stacking")}, exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(seen.value(QStringLiteral("find")), QStringLiteral("B"));
    EXPECT_EQ(seen.value(QStringLiteral("order")), QStringLiteral("B,A,C"));
}
