// The dialogs import's common dialogs: the modal ones through their replaceable functions (the test answers as
// the user would), the modeless find and replace dialogs clicked like a user does.

#include "ImportHost.h"
#include "platform/pascal_imports/CommonDialogs.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FontDialogs.h"
#include "support/ScopedSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace psimports;

// Plays the user for the dialogs a script can open. The modal ones are replaced by lambdas that
// record the request and write an answer, and the script prints what it then finds in the
// properties. The find and replace dialogs are modeless, so their real forms are looked up and
// clicked after the script has ended. Those handlers still run in the script, so its ImportHost
// has to outlive the clicks.
TEST(ImportDialogs, ColourAndFontDialogsAnswerWhatTheUserChose) {
    ImportHost h;
    QColor offered;
    int asked = 0;
    ScopedSeam<vcl::TColorDialogFunc> colour(vcl::SetColorDialogFunc, [&](QColor& c) {
        // Each call overwrites this, so the check at the end sees the second request: black, not
        // lime.
        offered = c;
        // Red is written on the cancelled call too, which shows that the script's Color ignores
        // the answer of a cancelled dialog.
        c = Qt::red;
        return ++asked == 1; // the second time the user cancels
    });
    // Size 14 has to replace the 9 the script set before Execute.
    ScopedSeam<vcl::TFontDialogFunc> font(vcl::SetFontDialogFunc, [](QFont& f, QColor& c) {
        f.setFamily(QStringLiteral("DejaVu Sans"));
        f.setPointSize(14);
        f.setBold(true);
        c = Qt::blue;
        return true;
    });
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var C: TColorDialog; F: TFontDialog;
begin
  C := TColorDialog.Create(nil);
  C.Color := clLime;
  C.Options := [cdFullOpen];
  Print(BoolToStr(C.Execute, True) + ' ' + IntToStr(C.Color));
  C.Color := clBlack;
  Print(BoolToStr(C.Execute, True) + ' ' + IntToStr(C.Color));
  F := TFontDialog.Create(nil);
  F.Font.Size := 9;
  if F.Execute then
    Print(F.Font.Name + ' ' + IntToStr(F.Font.Size) + ' ' + BoolToStr(fsBold in F.Font.Style, True) + ' ' +
      IntToStr(F.Font.Color));
  C.Free; F.Free;
end.
)"))) << h.out.join(u'\n').toStdString();
    // Script colours hold red in the lowest byte: red is 255 and blue is 255 * 65536 = 16711680.
    // The 0 is the clBlack that outlived the cancel.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("True 255"), QStringLiteral("False 0"),
                                  QStringLiteral("DejaVu Sans 14 True 16711680")}));
    EXPECT_EQ(offered, QColor(Qt::black)); // the dialog started from the script's colour
}

TEST(ImportDialogs, PrintAndPageSetupDialogsTakeAndGiveTheirSettings) {
    ImportHost h;
    // Requests are copied before the answer is written into them, so they hold what the script
    // asked for.
    std::vector<TPrintDialogRequest> printAsked;
    ScopedSeam<TPrintDialogFunc> print(SetPrintDialogFunc, [&](TPrintDialogRequest& r) {
        printAsked.push_back(r);
        // The printer setup dialog comes through the same function and differs by this flag; it
        // gets a printer but no page range.
        if (r.Setup) {
            r.PrinterName = QStringLiteral("Muhasebe");
            return true;
        }
        r.FromPage = 2;
        r.ToPage = 3;
        r.PrintRange = 2; // prPageNums
        r.Copies = 2;
        return true;
    });
    TPageSetupRequest pageAsked;
    ScopedSeam<TPageSetupDialogFunc> page(SetPageSetupDialogFunc, [&](TPageSetupRequest& r) {
        // MarginTop is left alone in the answer, so the script must read back its own 2000.
        pageAsked = r;
        r.MarginLeft = 1500;
        // In hundredths of a millimetre this is an A4 sheet, 210 by 297 mm.
        r.PageWidth = 21000;
        r.PageHeight = 29700;
        return true;
    });
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var P: TPrintDialog; S: TPrinterSetupDialog; G: TPageSetupDialog;
begin
  P := TPrintDialog.Create(nil);
  P.MinPage := 1; P.MaxPage := 5; P.Options := [poPageNums];
  if P.Execute and (P.PrintRange = prPageNums) then
    Print(IntToStr(P.FromPage) + '-' + IntToStr(P.ToPage) + ' x' + IntToStr(P.Copies));
  S := TPrinterSetupDialog.Create(nil);
  Print(BoolToStr(S.Execute, True));
  G := TPageSetupDialog.Create(nil);
  G.Units := pmMillimeters; G.MarginTop := 2000;
  if G.Execute then Print(IntToStr(G.MarginLeft) + ' ' + IntToStr(G.MarginTop) + ' ' + IntToStr(G.PageWidth));
  P.Free; S.Free; G.Free;
end.
)"))) << h.out.join(u'\n').toStdString();
    EXPECT_EQ(h.out,
              (QStringList{QStringLiteral("2-3 x2"), QStringLiteral("True"), QStringLiteral("1500 2000 21000")}));
    // One request from P.Execute and one from S.Execute, in that order; the indexing below depends
    // on both being there.
    ASSERT_EQ(printAsked.size(), 2u);
    EXPECT_FALSE(printAsked[0].Setup);
    EXPECT_EQ(printAsked[0].MaxPage, 5);
    // A script set arrives as a bit mask with one bit per ordinal: poPageNums has ordinal 1, so
    // the value is 2.
    EXPECT_EQ(printAsked[0].Options, 1 << 1); // poPageNums
    EXPECT_TRUE(printAsked[1].Setup);
    // The ordinal of pmMillimeters.
    EXPECT_EQ(pageAsked.Units, 1);
    EXPECT_EQ(pageAsked.MarginTop, 2000);
}

TEST(ImportDialogs, FindAndReplaceDialogsRunTheScriptsHandlersAsTheUserClicks) {
    ImportHost h;
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var D: TReplaceDialog;
procedure Bul(Sender: TObject);
begin
  Print('bul ' + D.FindText + ' ' + BoolToStr(frFindNext in D.Options, True) + ' ' + BoolToStr(frMatchCase in D.Options, True));
end;
procedure Degistir(Sender: TObject);
begin
  Print('değiştir ' + D.FindText + '>' + D.ReplaceText + ' ' + BoolToStr(frReplaceAll in D.Options, True));
end;
begin
  D := TReplaceDialog.Create(nil);
  D.FindText := 'elma';
  D.Options := [frMatchCase, frHideWholeWord];
  D.OnFind := Bul;
  D.OnReplace := Degistir;
  Print(BoolToStr(D.Execute, True));
end.
)"))) << h.out.join(u'\n').toStdString();
    QDialog* form = nullptr;
    // The list covers the whole application, so both the object name and the visibility are needed
    // to pick the right form.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ReplaceDialog") && w->isVisible()) form = qobject_cast<QDialog*>(w);
    ASSERT_TRUE(form) << "the dialog is not shown";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Değiştir"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("FindText"))->text(), QStringLiteral("elma"));
    // Hidden by frHideWholeWord. isVisibleTo asks about the box itself, relative to the form.
    EXPECT_FALSE(form->findChild<QCheckBox*>(QStringLiteral("WholeWord"))->isVisibleTo(form));
    EXPECT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->isChecked());
    // Runs Bul at once; frFindNext is in Options during the call, and frMatchCase comes from the
    // ticked box.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Find")), Qt::LeftButton);
    QLineEdit* replace = form->findChild<QLineEdit*>(QStringLiteral("ReplaceText"));
    // keyClicks adds to what the field holds, so it is emptied first.
    replace->clear();
    QTest::keyClicks(replace, QStringLiteral("armut"));
    form->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(false);
    // Shares OnReplace with the single replace button; frReplaceAll tells the handler which one
    // was pressed.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("ReplaceAll")), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // The first "True" is Execute returning before any click. Cancel adds no line, as neither
    // handler runs for it.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("True"), QStringLiteral("bul elma True True"),
                                  QStringLiteral("değiştir elma>armut True")}));
}

// The find and replace dialogs' texts pass through the program's translation as the other dialogs' do: a text it
// answers is shown in its language, any other stays Turkish.
TEST(ImportDialogs, FindAndReplaceDialogsSpeakTheProgramsLanguage) {
    // "Yeni metin:" has no entry on purpose of the check: it must come out in Turkish in the
    // replace dialog below.
    const QHash<QString, QString> english{{"Bul", "Find"},
                                          {"Değiştir", "Replace"},
                                          {"Aranan:", "Find what:"},
                                          {"Sonrakini Bul", "Find Next"},
                                          {"Tümünü Değiştir", "Replace All"},
                                          {"İptal", "Cancel"},
                                          {"Yön", "Direction"}};
    // The second argument of value() is the fallback, so an unknown text is returned unchanged.
    const ScopedSeam texts(vcl::SetDialogTextFunc,
                           [&](const QString& turkish) { return english.value(turkish, turkish); });
    // Collects the title, then buttons as name=text, then labels, then group titles. The expected
    // lists follow this grouping, not the layout on screen.
    auto shown = [](const QDialog* form) {
        QStringList out{form->windowTitle()};
        for (const auto* b : form->findChildren<QPushButton*>())
            out << b->objectName() + QLatin1Char('=') + b->text();
        for (const auto* l : form->findChildren<QLabel*>())
            out << l->text();
        for (const auto* g : form->findChildren<QGroupBox*>())
            out << g->title();
        return out;
    };
    TFindDialog find;
    ASSERT_TRUE(find.Execute());
    EXPECT_EQ(shown(find.Form()), (QStringList{"Find", "Find=Find Next", "Cancel=Cancel", "Find what:", "Direction"}));
    find.CloseDialog();
    TReplaceDialog replace;
    ASSERT_TRUE(replace.Execute());
    // This form has no direction group, so the list ends with its labels, the last one
    // untranslated.
    EXPECT_EQ(shown(replace.Form()),
              (QStringList{"Replace", "Find=Find Next", "Replace=Replace", "ReplaceAll=Replace All", "Cancel=Cancel",
                           "Find what:", "Yeni metin:"}));
    replace.CloseDialog();
}
