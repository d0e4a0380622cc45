// The smart tab strip's key and mouse events, anchors and cursor as scripts reach them: script procedures of the
// framework's event types bound by name, and the properties read and set directly and through the property
// routines.

#include "LibraryHost.h"
#include "controls/RySmartTabs.h"
#include "platform/vcl/Forms.h"
#include "support/KeysReached.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// Binds script procedures to the tab strip's events, sends it Qt test events and compares what the
// procedures print into the host's output. The handlers stay bound after the binding script has
// ended, so h.out fills while C++ drives the mouse and keyboard. The second test needs no shown
// window: it sets anchors and cursor from a script, by assignment and by SetPropValue, and then
// reads the same state from C++.
TEST(SmartTabsScripts, KeyAndMouseHandlersTakeTheFrameworksArguments) {
    libtest::OfferControlClasses();
    libtest::LibraryHost h;
    vcl::TForm form;
    auto* tabs = new controls::TRySmartTabs(&form, &form);
    form.FinishCreate();
    form.resize(600, 200);
    form.show();
    // Qt reports a focus widget only within the active window, and the key part below sends its
    // events to that widget.
    QApplication::setActiveWindow(&form);
    tabs->AddTab(QStringLiteral("Cari"));
    h.host.AddVariableObject(QStringLiteral("Tabs"), QStringLiteral("TRySmartTabs"), tabs);
    // The binding script prints nothing, so an empty list means that it compiled and ran without a
    // message. Kaydirma turns the shift state into letters in a fixed order, S C A L R M D, which
    // makes each state comparable as text.
    ASSERT_EQ(h.run(QStringLiteral(R"(
function Kaydirma(Shift: TShiftState): string;
begin
  Result := '';
  if ssShift in Shift then Result := Result + 'S';
  if ssCtrl in Shift then Result := Result + 'C';
  if ssAlt in Shift then Result := Result + 'A';
  if ssLeft in Shift then Result := Result + 'L';
  if ssRight in Shift then Result := Result + 'R';
  if ssMiddle in Shift then Result := Result + 'M';
  if ssDouble in Shift then Result := Result + 'D';
end;
procedure TusBas(Sender: TObject; var Key: Word; Shift: TShiftState);
begin
  Print('down ' + IntToStr(Key) + ' ' + Kaydirma(Shift));
  if Key = 27 then Key := 0;
end;
procedure TusBirak(Sender: TObject; var Key: Word; Shift: TShiftState);
begin Print('up ' + IntToStr(Key) + ' ' + Kaydirma(Shift)); end;
procedure FareBas(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);
begin
  if Button = mbLeft then Print('press left ' + Kaydirma(Shift) + ' ' + IntToStr(X) + ',' + IntToStr(Y));
  if Button = mbRight then Print('press right ' + Kaydirma(Shift));
end;
procedure FareBirak(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);
begin Print('release ' + IntToStr(Ord(Button)) + ' ' + Kaydirma(Shift)); end;
procedure FareGez(Sender: TObject; Shift: TShiftState; X, Y: Integer);
begin Print('move ' + Kaydirma(Shift) + ' ' + IntToStr(X) + ',' + IntToStr(Y)); end;
)"),
                    QStringLiteral(R"(
SetEventMethod(Tabs, 'OnKeyDown', 'TusBas');
SetEventMethod(Tabs, 'OnKeyUp', 'TusBirak');
SetEventMethod(Tabs, 'OnMouseDown', 'FareBas');
SetEventMethod(Tabs, 'OnMouseUp', 'FareBirak');
SetEventMethod(Tabs, 'OnMouseMove', 'FareGez');
)")),
              QStringList());
    QTest::mousePress(tabs, Qt::LeftButton, Qt::ControlModifier, {40, 12});
    QTest::mouseMove(tabs, {44, 14});
    QTest::mouseRelease(tabs, Qt::LeftButton, Qt::ControlModifier, {44, 14});
    // The press counts its own button as held, giving C and L. The move is sent without a
    // modifier, so only L remains, and at the release the left button is already up, leaving C;
    // Ord(mbLeft) is 0.
    EXPECT_EQ(h.out, (QStringList{"press left CL 40,12", "move L 44,14", "release 0 C"}));
    h.out.clear();
    // The strip must hold the focus by now, otherwise the keys would go to another widget and its
    // handlers would stay silent.
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    KeysReached reached(&form);
    // A key click with a modifier also presses and releases the modifier itself. Shift (16)
    // therefore surrounds F5 (116), and its own release no longer carries S.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(h.out, (QStringList{"down 16 S", "down 116 S", "up 116 S", "up 16 ", "down 27 ", "up 27 "}));
    // The key the script set to 0 reaches nothing else.
    EXPECT_TRUE(reached.keys.contains(Qt::Key_F5));
    // TusBas prints 27 before it sets Key to 0, so the output shows the press although the form
    // never gets it; F5 is left unchanged and passes on.
    EXPECT_FALSE(reached.keys.contains(Qt::Key_Escape));
}

TEST(SmartTabsScripts, AnchorsAndCursorAreReadAndSetAsPublishedProperties) {
    libtest::OfferControlClasses();
    libtest::LibraryHost h;
    vcl::TForm form;
    auto* tabs = new controls::TRySmartTabs(&form, &form);
    h.host.AddVariableObject(QStringLiteral("Tabs"), QStringLiteral("TRySmartTabs"), tabs);
    // As a number, the set has one bit for each anchor: left 1, top 2, right 4, bottom 8. The
    // initial 7 is left, top and right; writing 9 replaces the whole set with left and bottom.
    // GetPropValue gives the number with False and the names with True.
    EXPECT_EQ(h.run(QString(), QStringLiteral(R"(
if Tabs.Anchors = [akLeft, akTop, akRight] then Print('top');
Print(VarToStr(GetPropValue(Tabs, 'Anchors', False)) + ' ' + VarToStr(GetPropValue(Tabs, 'Cursor', False)));
Tabs.Anchors := [akTop, akRight];
if not (akLeft in Tabs.Anchors) then Print('right');
SetPropValue(Tabs, 'Anchors', 9);
Print(VarToStr(GetPropValue(Tabs, 'Anchors', False)) + ' ' + VarToStr(GetPropValue(Tabs, 'Anchors', True)) + ' ' +
  VarToStr(GetPropValue(Tabs, 'Align', True)));
Tabs.Cursor := crIBeam;
Print(IntToStr(Tabs.Cursor));
SetPropValue(Tabs, 'Cursor', crArrow);
Print(IntToStr(GetPropValue(Tabs, 'Cursor', False)));
)")),
              (QStringList{"top", "7 -21", "right", "9 akLeft,akBottom alTop", "-4", "-2"}));
    // The C++ side must agree with the script, down to the cursor shape that Qt shows for crArrow
    // (-2).
    EXPECT_EQ(tabs->Anchors(), vcl::TAnchors({vcl::akLeft, vcl::akBottom}));
    EXPECT_EQ(tabs->Cursor(), -2);
    EXPECT_EQ(tabs->cursor().shape(), Qt::ArrowCursor);
}
