// The collapsing splitter inside the Align layout.
#include "ControlsTestSupport.h"
#include "controls/RySplitter.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "support/Forked.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using controls::TRySplitter;

namespace {

// A form 400 x 300: a panel aligned to `side` (200 across), the splitter beside it, a panel filling the rest.
struct SplitForm {
    vcl::TForm form;
    vcl::TPanel* side;
    TRySplitter* splitter;
    vcl::TPanel* rest;
    int oldDblClicks = 0;
    explicit SplitForm(vcl::TAlign align = vcl::alLeft) {
        form.resize(400, 300);
        side = new vcl::TPanel(&form, &form);
        side->SetBounds(0, 0, 200, 200);
        side->SetAlign(align);
        splitter = new TRySplitter(&form, &form);
        splitter->SetAlign(align);
        if (align == vcl::alTop || align == vcl::alBottom) splitter->SetHeight(7); // a bar across the form
        rest = new vcl::TPanel(&form, &form);
        rest->SetAlign(vcl::alClient);
        splitter->OnDblClick = [this](QObject*) { ++oldDblClicks; };
    }
    void Load() { form.FinishCreate(); }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, splitter->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &e);
    }
    // A double click as the window system delivers it: press, release, double click, release.
    void DoubleClick() {
        const QPoint at(3, 3);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
};

} // namespace

TEST(RySplitter, DoubleClickCollapsesAndRestoresTheNeighbourInTheLayout) {
    SplitForm f;
    EXPECT_EQ(f.splitter->Width(), 7);
    EXPECT_EQ(f.splitter->MinSize(), 1);
    EXPECT_FALSE(f.splitter->ShowHint());
    f.Load();
    ASSERT_EQ(f.splitter->Neighbour(), f.side);
    f.DoubleClick();
    EXPECT_EQ(f.side->Width(), 1);
    EXPECT_EQ(f.splitter->Left(), 1);
    EXPECT_EQ(f.rest->Left(), 8);
    EXPECT_EQ(f.oldDblClicks, 1); // the handler set before loading runs too
    f.DoubleClick();
    EXPECT_EQ(f.side->Width(), 200);
    EXPECT_EQ(f.rest->Left(), 207);
    // A width dragged below half of the remembered one is restored; one above it (but under 1.5 times) collapses.
    struct Case {
        int width, after;
    };
    for (const Case c : {Case{90, 200}, Case{250, 1}, Case{299, 1}, Case{300, 200}, Case{100, 1}}) {
        f.side->SetWidth(c.width);
        f.DoubleClick();
        EXPECT_EQ(f.side->Width(), c.after) << c.width;
    }
}

TEST(RySplitter, ThePressOfTheDoubleClickStartsNoDragButALaterOneDoes) {
    SplitForm f;
    f.Load();
    f.DoubleClick();
    ASSERT_EQ(f.side->Width(), 1);
    f.Send(QEvent::MouseMove, QPoint(60, 3), Qt::LeftButton);
    EXPECT_EQ(f.side->Width(), 1);
    f.Send(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    f.Send(QEvent::MouseMove, QPoint(60, 3), Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, QPoint(60, 3), Qt::NoButton);
    EXPECT_EQ(f.side->Width(), 58);
}

TEST(RySplitter, ABoundActionNamesItsShortCutInTheHintAndToggles) {
    SplitForm f;
    vcl::TAction action(&f.form);
    action.SetHint("Log");
    action.SetShortCut(QKeySequence("Ctrl+L"));
    f.splitter->SetAction(&action);
    f.Load();
    EXPECT_EQ(f.splitter->Hint(), "Log (Ctrl+L)");
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(f.side->Width(), 1);
    // No double click was made: the next press drags at once.
    f.Send(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    f.Send(QEvent::MouseMove, QPoint(5, 3), Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, QPoint(5, 3), Qt::NoButton);
    EXPECT_EQ(f.side->Width(), 3);
    f.side->SetWidth(1);
    f.form.show();
    f.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    QTest::keyClick(f.rest, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(f.side->Width(), 200);
    // Without a hint only the short cut is named.
    SplitForm g;
    vcl::TAction bare(&g.form);
    bare.SetShortCut(QKeySequence("F6"));
    g.splitter->SetAction(&bare);
    g.Load();
    EXPECT_EQ(g.splitter->Hint(), "(F6)");
}

TEST(RySplitter, AlignedToNothingItOnlyCallsTheKeptHandler) {
    SplitForm f(vcl::alNone);
    f.splitter->SetAlign(vcl::alNone);
    f.Load();
    EXPECT_EQ(f.splitter->Neighbour(), nullptr);
    f.DoubleClick();
    EXPECT_EQ(f.oldDblClicks, 1);
    EXPECT_EQ(f.side->Width(), 200);
}

TEST(RySplitter, TopAndRightBarsSizeTheirNeighbours) {
    SplitForm top(vcl::alTop);
    top.Load();
    ASSERT_EQ(top.splitter->Neighbour(), top.side);
    top.DoubleClick();
    EXPECT_EQ(top.side->Height(), 1);
    EXPECT_EQ(top.splitter->Top(), 1);
    top.DoubleClick();
    EXPECT_EQ(top.side->Height(), 200);
    EXPECT_EQ(top.rest->Top(), 207);

    SplitForm right(vcl::alRight);
    right.Load();
    ASSERT_EQ(right.splitter->Neighbour(), right.side);
    right.DoubleClick();
    EXPECT_EQ(right.side->Width(), 1);
    EXPECT_EQ(right.side->Left(), 399);
    EXPECT_EQ(right.splitter->Left(), 392);
    EXPECT_EQ(right.rest->Width(), 392);
}

TEST(RySplitter, GradientFaceWithAGripAndItsCursor) {
    SplitForm f;
    f.Load();
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    const QImage img = f.splitter->grab().toImage();
    const int h = f.splitter->Height();
    EXPECT_EQ(img.pixelColor(0, 5), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(6, 5), QColor(0xC0, 0xC0, 0xC0));
    // Ten dots from 20 pixels before the middle, 4 apart, across at (7 - 2) / 2 = 2.
    const int first = h / 2 - 20;
    EXPECT_EQ(img.pixelColor(2, first), QColor(Qt::white)); // the top-left pixel in Ry_ColorA
    EXPECT_EQ(img.pixelColor(3, first), QColor(105, 105, 105));
    EXPECT_EQ(img.pixelColor(3, first + 1), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(3, first + 36), QColor(105, 105, 105));
    EXPECT_EQ(f.splitter->FY1, first);
    EXPECT_EQ(f.splitter->FY2, first + 38);
    f.Send(QEvent::MouseMove, QPoint(3, first + 10), Qt::NoButton);
    EXPECT_EQ(f.splitter->cursor().shape(), Qt::SizeHorCursor);
    f.Send(QEvent::MouseMove, QPoint(3, 5), Qt::NoButton);
    EXPECT_EQ(f.splitter->cursor().shape(), Qt::PointingHandCursor);
}

// The splitter and its action each may go first. The splitter freed (also after the action moved to another
// owner), the action it toggled (short cut or Execute) runs nothing of it; given another action, the old one lets
// go too; the action freed, the bar still toggles by double click and goes without touching it. Run apart, so that
// a crash fails only its case.
TEST(RySplitter, LetsGoOfItsActionWhicheverGoesFirst) {
    enum class Road { SplitterFreed, ActionReplaced, ActionMovedThenSplitterFreed, ActionFreed };
    const struct {
        Road road;
        const char* name;
    } cases[] = {{Road::SplitterFreed, "the splitter freed"},
                 {Road::ActionReplaced, "another action given"},
                 {Road::ActionMovedThenSplitterFreed, "the action moved to another owner, then the splitter freed"},
                 {Road::ActionFreed, "the action freed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ForkedResult r = RunForked([road = c.road]() -> QString {
            SplitForm f;
            auto* action = new vcl::TAction(&f.form);
            action->SetShortCut(QKeySequence("Ctrl+L"));
            f.splitter->SetAction(action);
            f.Load();
            f.form.show();
            f.form.activateWindow();
            if (!QTest::qWaitForWindowActive(&f.form)) return QStringLiteral("no active window");
            QStringList wrong;
            if (road == Road::ActionFreed) {
                delete action;
                f.DoubleClick();
                if (f.side->Width() != 1) wrong << QStringLiteral("no toggle after the action went");
                delete f.splitter;
                return wrong.join(QStringLiteral("; "));
            }
            vcl::TObjectComponent elsewhere;
            if (road == Road::ActionMovedThenSplitterFreed) elsewhere.InsertComponent(action);
            if (road == Road::ActionReplaced)
                f.splitter->SetAction(nullptr);
            else
                delete f.splitter;
            QTest::keyClick(f.rest, Qt::Key_L, Qt::ControlModifier);
            if (f.side->Width() != 200) wrong << QStringLiteral("the short cut toggled");
            if (action->Execute()) wrong << QStringLiteral("the action still runs a handler");
            return wrong.join(QStringLiteral("; "));
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, "");
    }
}
