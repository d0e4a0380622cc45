// Every window of the program opens inside the screen's available area, frame and title included.
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window's outer rectangle as the platform reports it, or with the frame the program reckons with while the
// platform reports none.
QRect Outer(const QWidget* w) {
    return w->geometry().marginsAdded(WindowFrameMargins(w));
}

} // namespace

TEST(ScreenArea, FormsOpenInsideTheAvailableAreaWithTheirFrame) {
    const QRect area = Available();
    ASSERT_TRUE(area.isValid());
    struct Case {
        const char* what;
        QRect designed;
        bool moves;
    } cases[] = {
        {"inside: stays where it was put", QRect(area.left() + 40, area.top() + 60, 200, 150), false},
        {"past the bottom right", QRect(area.right() - 100, area.bottom() - 80, 300, 200), true},
        {"above the top left", QRect(area.left() - 50, area.top() - 5, 300, 200), true},
        {"taller and wider than the area", QRect(area.left(), area.top(), area.width() + 200, area.height() + 300),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm form;
        form.SetCaption(QStringLiteral("Seçili Çıktı"));
        form.setGeometry(c.designed);
        form.Show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(Outer(&form)))
            << ::testing::PrintToString(Outer(&form)) << " in " << ::testing::PrintToString(area);
        if (!c.moves) {
            EXPECT_EQ(form.geometry(), c.designed);
        }
    }
}

// A form the program never placed is placed by the window system; one larger than the area is only made smaller.
TEST(ScreenArea, AFormNeverPlacedKeepsItsPlacementToTheWindowSystem) {
    const QRect area = Available();
    const QSize inner = area.size();
    TForm form;
    form.resize(area.width() + 100, area.height() + 100);
    form.Show();
    QApplication::processEvents();
    EXPECT_FALSE(form.testAttribute(Qt::WA_Moved));
    const QMargins frame = WindowFrameMargins(&form);
    EXPECT_LE(form.width() + frame.left() + frame.right(), inner.width());
    EXPECT_LE(form.height() + frame.top() + frame.bottom(), inner.height());
}

TEST(ScreenArea, DialogsOfTheToolkitOpenInsideTheAvailableAreaToo) {
    const QRect area = Available();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Liste"));
    dialog.resize(400, area.height());
    dialog.move(area.left() + 10, area.top() + area.height() / 3);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(Outer(&dialog)))
        << ::testing::PrintToString(Outer(&dialog)) << " in " << ::testing::PrintToString(area);
    dialog.hide();
}
