// The grids' shared menu form: the menu opened on a grid with its entries shown as the grid's settings and the
// host's OnShowPopup decide, its commands acting on the grid it was opened on, the corner button's column list
// changing the visible columns, the memo and date-and-time panels committing or leaving the record as it was,
// and the spreadsheet import naming the row and column of a value the record cannot take.

#include "GridMenuTestSupport.h"

#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RyDGEditors.h"
#include "controls/RyPopup.h"
#include "core/FileSearch.h"
#include "data/RySummaryFooter.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Dialogs.h"
#include "support/BoxRecorder.h"
#include "support/FakeOpener.h"
#include "support/OpenedFiles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace data;
using namespace db;
using namespace controls;

namespace {

// Adds the fields in the order AD, ADET, ACIKLAMA, ZAMAN, and the tests address the columns by
// that order: select(2) is the memo, select(3) the timestamp, Columns()[0] is AD. A field put in
// between would shift these indexes.
struct MenuGrid : MenuGridBase {
    TStringField* ad;
    TIntegerField* adet;
    TMemoField* aciklama;
    TSQLTimeStampField* zaman;
    // Counts the calls of the handler set in the constructor. A test that assigns its own
    // OnShowPopup replaces that handler, and the count then stays where it was.
    int showPopup = 0;
    MenuGrid() {
        popup->OnShowPopup = [this](QObject*) { ++showPopup; };
        ad = AddField<TStringField>("AD");
        adet = AddField<TIntegerField>("ADET");
        aciklama = AddField<TMemoField>("ACIKLAMA");
        zaman = AddField<TSQLTimeStampField>("ZAMAN");
        ds.Open();
        // The three records differ in their numbers: i = 0 gives "Kayıt 1", ADET 1 and 1 March
        // 2024 08:30, i = 2 gives "Kayıt 3", ADET 3 and 3 March. The memo text is the same in all
        // of them. The summary test relies on ADET adding up to 6.
        for (int i = 0; i < 3; ++i) {
            ds.Append();
            ad->SetAsString(QStringLiteral("Kayıt %1").arg(i + 1));
            adet->SetAsInteger(i + 1);
            aciklama->SetAsString("ilk satır\r\nikinci satır");
            zaman->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 1 + i, 8, 30, 0, 0));
            ds.Post();
        }
        // After the last Post the cursor is on the third record. The panel tests expect the first
        // one, whose date reads 01.03.2024.
        ds.First();
        // ZAMAN has to be in this list for F2 to open the date-and-time panel; the timestamp test
        // clears the list and then expects no panel.
        ShowGrid([this] { grid->TStampControlsList().Add("ZAMAN"); });
    }
    // Runs the event loop after the move, so that whatever the selection change has queued is done
    // before the test goes on.
    void select(int column) {
        grid->SetSelectedIndex(column);
        QApplication::processEvents();
    }
    // The memo of the current record holding `html`, its cell selected; the cell's place.
    QRect htmlMemo(const QString& html) {
        // The value is posted before the cell is selected, so the caller starts from a stored
        // record and not from one being edited. The returned rectangle is in the viewport's
        // coordinates, which is where the double clicks are sent.
        ds.Edit();
        aciklama->SetAsString(html);
        ds.Post();
        select(2);
        return grid->visualRect(grid->currentIndex());
    }
};

// Looks only at the menu's own level: a submenu appears as its title, and its entries are not
// walked.
QStringList VisibleTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) texts << a->text();
    return texts;
}

TEST(GridMenu, OneFormPerProcessAndGridsAttachItsMenu) {
    MenuGrid m;
    TK_RyRxDBGridGenelF* form = TK_RyRxDBGridGenelF::Shared();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(m.grid->PopupMenu(), form->PopupGrid);
    EXPECT_EQ(form->RyGenel(), &m.g);
    {
        // While two components live, the form is the same and Current() remains the first one. The
        // end of this block destroys the second, and with it the form, although m.popup still
        // exists.
        TRyRxDBGridPopup second(&m.host); // a second component shares the form
        EXPECT_EQ(TK_RyRxDBGridGenelF::Shared(), form);
        EXPECT_EQ(TRyRxDBGridPopup::Current(), m.popup.get());
    }
    // Destroying any popup component frees the form.
    EXPECT_EQ(TK_RyRxDBGridGenelF::Shared(), nullptr);
    // Destroyed here by hand, ahead of the fixture, so that Current() can be seen to fall back to
    // null.
    m.popup.reset();
    EXPECT_EQ(TRyRxDBGridPopup::Current(), nullptr);
}

TEST(GridMenu, EntriesFollowTheGridAndTheHost) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    QMenu* menu = m.openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m.showPopup, 1);
    // The form keeps the grid it was opened on; the commands clicked later act on that grid.
    EXPECT_EQ(f.GetRyRxDbGrid(), m.grid.get());
    const QStringList top = VisibleTexts(menu);
    EXPECT_TRUE(top.contains("Tablo Yerleşimi"));
    EXPECT_TRUE(top.contains("Seçili Çıktı"));
    EXPECT_TRUE(top.contains("Alt Toplamı Göster"));
    EXPECT_FALSE(top.contains("Çoklu Seçim Yap")); // no FieldOrigin
    EXPECT_FALSE(top.contains("Grafik Raporu"));
    EXPECT_FALSE(top.contains("Tab Sıralaması Özelleştir"));
    EXPECT_FALSE(top.contains("****** Alan Al ******")); // no developer's marker file
    EXPECT_TRUE(f.ExceldenAktar1->Visible());            // editable columns
    EXPECT_FALSE(f.ExceleAktar3->Visible());             // no detail grids
    m.closeMenu();

    // One grid setting and the entries it should show or hide. The entries are pointers to
    // members, so the table names them without a form and each pass applies them to the form of
    // its own grid.
    struct Case {
        const char* what;
        std::function<void(MenuGrid&)> set;
        std::vector<std::pair<vcl::TMenuItem * TK_RyRxDBGridGenelF::*, bool>> visible;
    };
    using F = TK_RyRxDBGridGenelF;
    const std::vector<Case> cases = {
        {"spreadsheet-only grid",
         [](MenuGrid& m) { m.grid->SetRy_PopupMenuType(gptExcel); },
         {{&F::GridArrange1, false},
          {&F::Ozelletir1, false},
          {&F::TamEkran1, false},
          {&F::SeciliCikti1, false},
          {&F::ExceleAktar1, true},
          {&F::AltToplam, true}}},
        {"selected output not allowed",
         [](MenuGrid& m) { m.form().GridYetki->SeciliCikti = false; },
         {{&F::SeciliCikti1, false}, {&F::GridArrange1, true}}},
        {"field origin, tab order, charts and a detail grid",
         [](MenuGrid& m) {
             // Four settings for four entries, in the same order: the field origin brings multiple
             // selection, the custom tab order its customizing entry, Export_Graphics the chart
             // report and a detail grid the detailed export. The grid serves as its own detail,
             // since the list only has to have an item.
             m.grid->SetF_FieldOrigin("T.AD");
             m.grid->SetRy_CustomTabOrder(true);
             m.grid->SetRy_Options(Export_Graphics);
             m.grid->RY_DetailGrid().Add()->SetGrid(m.grid.get());
         },
         {{&F::CokluSecim1, true}, {&F::TabCustomize1, true}, {&F::GrafikRaporu, true}, {&F::ExceleAktar3, true}}},
        {"read-only grid of another kind of import",
         [](MenuGrid& m) {
             // The custom tab order is on, as in the case above, yet its entry is expected hidden.
             // Read-only and the tag are set together, so this case does not tell which of the two
             // hides an entry.
             m.grid->SetRy_CustomTabOrder(true);
             m.grid->SetReadOnly(true);
             m.grid->SetTag(7777);
         },
         {{&F::TabCustomize1, false}, {&F::ExceldenAktar1, false}}},
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps one case's settings out of the next. Destroying n's popup
        // component at the end of a pass frees the shared form, so the reference f taken from m
        // must not be used from this loop on.
        MenuGrid n;
        c.set(n);
        n.openMenu();
        for (const auto& [item, visible] : c.visible)
            EXPECT_EQ((n.form().*item)->Visible(), visible) << c.what << ": " << (n.form().*item)->Name().toStdString();
        n.closeMenu();
    }
}

TEST(GridMenu, HostHidingTheExportHidesTheFormattedOnesAndXmlFromTheNextPopup) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    // Without a detail grid ExceleAktar3 would be hidden anyway, and the check below would prove
    // nothing.
    m.grid->RY_DetailGrid().Add()->SetGrid(m.grid.get());
    m.popup->OnShowPopup = [&](QObject* Sender) {
        EXPECT_EQ(Sender, f.PopupGrid);
        // The formatted exports are decided after this handler, so they follow it in the same
        // opening. The XML entry is decided before it, and so follows only at the second opening,
        // from the state this entry was left in.
        f.ExceleAktar1->SetVisible(false);
    };
    m.openMenu();
    EXPECT_FALSE(f.ExceleAktar2->Visible());
    EXPECT_FALSE(f.ExceleAktar3->Visible());
    EXPECT_TRUE(f.XMLAktar1->Visible()); // decided before the host ran
    m.closeMenu();
    m.openMenu();
    EXPECT_FALSE(f.XMLAktar1->Visible());
    m.closeMenu();
}

TEST(GridMenu, CommandsActOnTheGridTheMenuWasOpenedOn) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    // Holds what the last export call received, so each check must come before the next command is
    // clicked.
    struct Export {
        QString file;
        int kind = 0;
        QString password;
        bool detailed = false;
    } last;
    auto& s = TRYRXDBGrid::Services();
    // The services are shared by the grids, and the handlers below capture locals of this test by
    // reference. The old ones are kept here and put back at the end, or a later export would call
    // into variables that are gone.
    const auto oldExcel = s.ExcelAktar;
    const auto oldFormatted = s.ExportFormattedXLS;
    s.ExcelAktar = [&](TRYRXDBGrid* grid, const QString& file, long double, quint16 kind, const QString& password) {
        EXPECT_EQ(grid, m.grid.get());
        // Replaces the whole record, the detailed flag included, so a flag seen after this call
        // comes from the formatted export.
        last = {file, kind, password, false};
    };
    s.ExportFormattedXLS = [&](TRYRXDBGrid*, bool detailed) { last.detailed = detailed; };
    // The host fills in the password through the reference; the same text must then arrive in the
    // ExcelAktar service.
    m.popup->OnExceleAktar = [](QObject*, TRYRXDBGrid*, QString& password) { password = "gizli"; };

    QMenu* menu = m.openMenu();
    ASSERT_NE(menu, nullptr);
    // An entry chosen in the shown menu runs its command once the menu has closed.
    QAction* footer = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Alt Toplamı Göster") footer = a;
    ASSERT_NE(footer, nullptr);
    footer->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(m.grid->Ry_SummaryFooter());
    m.closeMenu();
    // Opened once more before the caption is read: with the footer now shown, the entry offers the
    // reverse, "Gizle" in place of "Göster".
    m.openMenu();
    EXPECT_EQ(f.AltToplam->Caption(), "Alt Toplamı Gizle");
    m.closeMenu();

    // From here the entries are clicked with the menu closed. They still reach the right grid,
    // because the form remembers the one it was last opened on; the service handler checks this.
    // The two spreadsheet entries use one service and differ in the kind passed, 1 here and 3 for
    // OpenOffice.
    f.ExceleAktar1->Click();
    EXPECT_EQ(last.kind, 1);
    EXPECT_EQ(last.password, "gizli");
    EXPECT_TRUE(last.file.endsWith("TEMP/Temp"));
    f.OpenOfficeAktar1->Click();
    EXPECT_EQ(last.kind, 3);
    f.ExceleAktar3->Click();
    EXPECT_TRUE(last.detailed);
    // Clicked after the detailed export on purpose: the flag is true at this point, so only a real
    // call with false can clear it. In the other order the initial false would pass unnoticed.
    f.ExceleAktar2->Click();
    EXPECT_FALSE(last.detailed);

    m.grid->SetF_FieldOrigin("T.AD");
    f.CokluSecim1->Click();
    EXPECT_TRUE(m.grid->Options() & dgMultiSelect);
    m.openMenu();
    EXPECT_EQ(f.CokluSecim1->Caption(), "Çoklu Seçimi Kaldır");
    m.closeMenu();
    s.ExcelAktar = oldExcel;
    s.ExportFormattedXLS = oldFormatted;
}

TEST(GridMenu, LayoutSavedUnderTheDigestIsNotTheOneLoadedBack) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    // Opening the menu ties the form to this grid; the layout commands clicked below need that,
    // though the menu itself is closed again.
    m.openMenu();
    m.closeMenu();
    const QString dir = m.g.GridDizini();
    f.TabloYerleiminiKaydet1->Click();
    EXPECT_TRUE(QFile::exists(dir + "TForm_Grid1.agr"));

    // From here the saved layout has the digest of the columns in its file name, so it lands
    // beside the plain file and does not overwrite it.
    m.grid->SetGridSaveMD5(true);
    m.grid->Columns()[0]->SetWidth(77);
    f.TabloYerleiminiKaydet1->Click();
    EXPECT_TRUE(QFile::exists(dir + "TForm_" + m.grid->GetColumnsMD5() + "_Grid1.agr"));
    // Moves the width away from 77, so that the 77 expected at the end can only come from the file
    // saved under the digest.
    m.grid->Columns()[0]->SetWidth(20);
    f.KayitliTabloYerlesiminiYukle1->Click(); // the plain user layout, saved before the width changed
    EXPECT_NE(m.grid->Columns()[0]->Width(), 77);
    m.grid->LoadMD5();
    EXPECT_EQ(m.grid->Columns()[0]->Width(), 77);
}

TEST(GridMenu, ColumnListPlacement) {
    struct Case {
        int n, rowHeights, screen, top;
        int wantTop, wantK, wantH;
    };
    // The wanted heights fit 14 for each row of the list plus 4: ten columns give 144. From 950
    // the list would end at 950 + 18 + 144 = 1112, past 1024, so it goes above, to 950 - 144 =
    // 806. Twenty columns on a screen of 200 fit neither below nor above in one or two list
    // columns; three need seven rows, 7 * 14 + 4 = 102, and end at 78 + 102 = 180.
    const Case cases[] = {
        {10, 18, 1024, 100, 118, 1, 144}, // under the titles
        {10, 18, 1024, 950, 806, 1, 144}, // near the bottom: above the grid
        {20, 18, 200, 60, 78, 3, 102},    // neither: more list columns
        {0, 18, 1024, 100, 118, 1, 4},    // no columns
    };
    for (const Case& c : cases) {
        // The top goes in as the grid's and comes out as the list's, so it must be set again for
        // each case. The other two are only results.
        int top = c.top, k = 0, h = 0;
        TK_RyRxDBGridGenelF::ColVisibleLayout(c.n, c.rowHeights, c.screen, top, k, h);
        EXPECT_EQ(top, c.wantTop) << c.n << " columns from " << c.top;
        EXPECT_EQ(k, c.wantK) << c.n << " columns from " << c.top;
        EXPECT_EQ(h, c.wantH) << c.n << " columns from " << c.top;
    }
}

TEST(GridMenu, CornerButtonListChangesTheVisibleColumns) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    int customized = 0;
    m.grid->OnCustomize = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &f);
        ++customized;
    };
    QWidget* corner = m.grid->ColVisibleButton();
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(m.grid->ColVisibleButtonExists());
    // The press only marks the button as pressed; the list is there after the release. Both halves
    // are sent separately so that the state between them can be checked.
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(m.grid->ColVisibleButtonPressed());
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(f.RyPopup1->PopupControl(), f.PanelColVisbleState);
    EXPECT_TRUE(m.grid->ColVisibleButtonPressed()); // until the list closes
    ASSERT_EQ(f.CheckListBoxCol->count(), 4);
    EXPECT_EQ(f.CheckListBoxCol->item(1)->text(), "ADET");
    EXPECT_TRUE(f.CheckListBoxCol->Checked(1));

    // The user unticks a column: it hides, and the host hears of it.
    f.CheckListBoxCol->item(1)->setCheckState(Qt::Unchecked);
    // Lets the tick's change reach the grid before the column is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(m.grid->Columns()[1]->Visible());
    EXPECT_TRUE(m.grid->Columns()[0]->Visible());
    // Only a lower bound: what matters is that the host was told, not how many times one tick
    // tells it.
    EXPECT_GE(customized, 1);

    // A dragged item takes its grid column along.
    f.CheckListBoxColDragDrop(0, 2);
    // AD was moved from index 0 to index 2 of the list, and the grid's column must now stand at
    // the same index. The columns no longer follow the field order after this line.
    EXPECT_EQ(m.grid->Columns()[2]->FieldName(), "AD");

    ASSERT_NE(f.RyPopup1->PopupForm(), nullptr);
    // Closing the list ends the button's pressed state and writes the layout file, so both are
    // checked only after this and the event loop's turn.
    f.RyPopup1->PopupForm()->Close();
    QApplication::processEvents();
    EXPECT_FALSE(m.grid->ColVisibleButtonPressed());
    EXPECT_TRUE(QFile::exists(m.g.GridDizini() + "TForm_Grid1.agr")); // the layout is kept

    // A spreadsheet-only grid's button does nothing.
    m.grid->SetRy_PopupMenuType(gptExcel);
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(f.RyPopup1->PopupForm(), nullptr);
    EXPECT_FALSE(m.grid->ColVisibleButtonPressed());
}

TEST(GridMenu, MemoPanelCommitsWithOkAndLeavesTheRecordOnEscape) {
    MenuGrid m;
    m.select(2);
    const QRect cell = m.grid->visualRect(m.grid->currentIndex());
    {
        // The answer is set up before the double click, because the panel is modal: mouseDClick
        // returns only once the panel has closed, and the lambda works inside it meanwhile. The
        // same holds for the other modal panels below.
        ScopedModal modal([](vcl::TForm* form) {
            auto* memo = Child<vcl::TMemo>(form, "MemoBLOB");
            ASSERT_NE(memo, nullptr);
            EXPECT_FALSE(memo->isReadOnly());
            // The record holds "\r\n", while the text control gives its lines back with "\n"
            // alone.
            EXPECT_EQ(memo->toPlainText(), "ilk satır\nikinci satır");
            memo->setPlainText("yeni metin");
            Child<vcl::TButton>(form, "BtnOK")->Click();
        });
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 1);
    }
    EXPECT_EQ(m.aciklama->AsString(), "yeni metin");
    // OK leaves the new text in the field and the posting to the caller. Without this the second
    // half would start in a record still being edited, and its final check for dsBrowse would mean
    // nothing.
    m.ds.Post();
    {
        ScopedModal modal([](vcl::TForm* form) {
            auto* memo = Child<vcl::TMemo>(form, "MemoBLOB");
            memo->setPlainText("vazgeçilen");
            // The key goes to the memo, where the user's focus is, and not to the form; the panel
            // must cancel all the same.
            QTest::keyClick(memo, Qt::Key_Escape);
            EXPECT_EQ(form->ModalResult(), vcl::mrCancel);
        });
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 1);
    }
    EXPECT_EQ(m.aciklama->AsString(), "yeni metin");
    EXPECT_EQ(m.ds.State(), dsBrowse);

    // A read-only grid shows the memo read-only.
    m.grid->SetReadOnly(true);
    ScopedModal modal([](vcl::TForm* form) { EXPECT_TRUE(Child<vcl::TMemo>(form, "MemoBLOB")->isReadOnly()); });
    QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(modal.shown, 1);
}

// In another language the memo panel is translated as it is shown; the record's text in the memo is data, not a
// text of the form: it is neither rewritten (an "&" dropped, a line matched) nor taken into the record on OK.
TEST(GridMenu, MemoPanelInAnotherLanguageLeavesTheRecordsTextAlone) {
    MenuGrid m;
    const QString file = m.home.dir.filePath("english.lng");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The first line names the language, the others are pairs of a text and its translation.
        // "Tamam" is the button's caption; "Evet" is here because one of the memo texts below is
        // exactly that word.
        out.write(QString("English\r\nTamam=OK\r\nEvet=Yes\r\n").toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(file);
    m.g.SetFileSearch(&fs);
    // Each text would show a different slip: the first loses its "&" if treated as a caption, the
    // second becomes "Yes" if looked up in the language file, and the third is a plain text with
    // an apostrophe.
    const QString texts[] = {"Ali & Veli\r\nikinci satır", "Evet", "Ali'nin notu"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        m.ds.Edit();
        m.aciklama->SetAsString(text);
        m.ds.Post();
        m.select(2);
        const QRect cell = m.grid->visualRect(m.grid->currentIndex());
        ScopedModal modal([&](vcl::TForm* form) {
            EXPECT_EQ(Child<vcl::TButton>(form, "BtnOK")->Caption(), "OK"); // the panel is translated
            EXPECT_EQ(Child<vcl::TMemo>(form, "MemoBLOB")->toPlainText(), QString(text).replace("\r\n", "\n"));
            Child<vcl::TButton>(form, "BtnOK")->Click();
        });
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 1);
        EXPECT_EQ(m.aciklama->AsString(), text);
        // OK on an unchanged text must not even start an edit, so the state is checked along with
        // the value.
        EXPECT_EQ(m.ds.State(), dsBrowse);
    }
    // The language file object is a local declared after m and is destroyed before it, so m.g must
    // let go of its pointer first.
    m.g.SetFileSearch(nullptr);
}

// A memo holding HTML opens in the browser from the written "TempHtmlFile.html". Where no program opens it, the
// user is told, in the interface's language, that the file was written, where, and that nothing opened it; a file
// that opens is not reported.
TEST(GridMenu, AnHtmlMemoThatNoProgramOpensIsReportedWithItsPlace) {
    MenuGrid m;
    const QString lng = m.home.dir.filePath("english.lng");
    {
        QFile out(lng);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QString("English\r\nUyarı=Warning\r\nDosya yazıldı:=File written:\r\n"
                          "Dosyayı açacak bir program bulunamadı.=No program opened the file.\r\n")
                      .toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(lng);
    m.g.SetFileSearch(&fs);
    const QRect cell = m.htmlMemo("<HTML><B>Fiyat listesi</B></HTML>");
    const QString file = m.g.TempDizini() + "TempHtmlFile.html";
    OpenedFiles desktop;
    // The failing case comes first; the recorder is reset in each pass, so a message left from it
    // cannot be taken for one of the second.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "opened" : "nothing opens it");
        desktop.Reset(open);
        ScopedModal modal([](vcl::TForm*) {});
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 0); // no memo panel
        // The file is handed over in both passes; only the result of the handing over decides
        // whether a message follows.
        EXPECT_EQ(desktop.handed, QStringList{file});
        if (open)
            EXPECT_EQ(desktop.boxes, QStringList());
        else
            EXPECT_EQ(desktop.boxes, QStringList{"Warning|File written:\r\n" + QDir::toNativeSeparators(file) +
                                                 "\r\n\r\nNo program opened the file.|30"});
    }
    m.g.SetFileSearch(nullptr);
}

// The same memo on the usual desktop, whose opener (xdg-open) takes every file and ends with an error when it finds
// no program for it: the user is told when it ends so. A file that cannot be written is reported, not handed over.
TEST(GridMenu, AnHtmlMemoIsReportedWhenTheDesktopsOpenerGivesUpOrItsFileIsNotWritten) {
    MenuGrid m;
    const QRect cell = m.htmlMemo("<html><b>Fiyat listesi</b></html>");
    const QString file = m.g.TempDizini() + "TempHtmlFile.html";
    FakeOpener opener;
    BoxRecorder boxes;
    const QString notOpened = "Uyarı|Dosya yazıldı:\r\n" + QDir::toNativeSeparators(file) +
                              "\r\n\r\nDosyayı açacak bir program bulunamadı.|30";
    int runs = 0;
    // A success stands between two failures, so a report that stuck from the first run, or failed
    // to come back after a good one, would show.
    for (const int code : {3, 0, 4}) {
        SCOPED_TRACE("the opener ends with " + std::to_string(code));
        boxes.boxes.clear();
        // The exit code has to be set before the double click, which is what starts the opener.
        opener.Next(code);
        ScopedModal modal([](vcl::TForm*) {});
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 0); // no memo panel
        // How the opener ended is known only when it has finished, so the messages are read after
        // this wait. runs counts the starts from 1, hence the target of this pass at runs - 1.
        opener.Settle(++runs);
        EXPECT_EQ(opener.Targets().value(runs - 1), file);
        EXPECT_EQ(boxes.Lines(), code ? QStringList{notOpened} : QStringList());
    }
    // A folder in the file's place: the file is not written.
    boxes.boxes.clear();
    // The plain file left by the runs above has to go first: mkpath cannot make a folder where a
    // file of that name stands. With the folder in place, opening the path for writing fails.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Uyarı");
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Dosya yazılamadı:\r\n" + QDir::toNativeSeparators(file) + "\r\n\r\n"))
        << boxes.boxes[0].text.toStdString();
    // The text must go on after the path, with the reason of the failure; its wording depends on
    // the system, so only the length is compared.
    EXPECT_GT(boxes.boxes[0].text.size(), ("Dosya yazılamadı:\r\n" + file + "\r\n\r\n").size()); // and why
    // Still the three starts of the loop: the failed write started no opener.
    EXPECT_EQ(opener.Targets().size(), runs);
}

TEST(GridMenu, TimestampPanelCommitsWithOkAndLeavesTheRecordOnCancel) {
    MenuGrid m;
    m.select(3);
    {
        ScopedModal modal([](vcl::TForm* form) {
            EXPECT_EQ(Child<QGroupBox>(form, "GroupDATEBox")->title(), "ZAMAN");
            auto* date = Child<QWidget>(form, "sDBDateEdit1");
            auto* time = Child<QWidget>(form, "RyDBTimeEdit1");
            EXPECT_EQ(date->property("text").toString(), "01.03.2024");
            EXPECT_EQ(time->property("text").toString(), "08:30:00");
            // Home puts the cursor at the first position, so the digits overwrite the date from
            // its start. The separators are not typed: "31122025" becomes 31.12.2025 and, below,
            // "231510" becomes 23:15:10.
            QTest::keyClick(date, Qt::Key_Home);
            QTest::keyClicks(date, "31122025");
            QTest::keyClick(time, Qt::Key_Home);
            QTest::keyClicks(time, "231510");
            Child<vcl::TButton>(form, "sButton1")->Click();
        });
        QTest::keyClick(m.grid.get(), Qt::Key_F2);
        EXPECT_EQ(modal.shown, 1);
    }
    // The two editors hold halves of one value; a commit that took only the date or only the time
    // would fail here.
    EXPECT_EQ(m.zaman->AsDateTime(), rtl::EncodeDateTime(2025, 12, 31, 23, 15, 10, 0));
    m.ds.Post();
    {
        ScopedModal modal([](vcl::TForm* form) {
            auto* date = Child<QWidget>(form, "sDBDateEdit1");
            QTest::keyClick(date, Qt::Key_Home);
            QTest::keyClicks(date, "01012000");
            // Cancelled with a new date already typed in, so the check below shows that typing
            // alone does not reach the record.
            form->SetModalResult(vcl::mrCancel);
        });
        QTest::keyClick(m.grid.get(), Qt::Key_F2);
        EXPECT_EQ(modal.shown, 1);
    }
    EXPECT_EQ(m.zaman->AsDateTime(), rtl::EncodeDateTime(2025, 12, 31, 23, 15, 10, 0));
    EXPECT_EQ(m.ds.State(), dsBrowse);

    // A timestamp field not in the list gets no panel.
    m.grid->TStampControlsList().Clear();
    // The lambda does nothing; the object is here for its count, which must stay 0.
    ScopedModal modal([](vcl::TForm*) {});
    QTest::keyClick(m.grid.get(), Qt::Key_F2);
    EXPECT_EQ(modal.shown, 0);
}

TEST(GridMenu, MemoPanelIsBoundToItsFieldAndTakesNoTypingWhereTheRecordCannotBeEdited) {
    MenuGrid m;
    m.select(2);
    const QRect cell = m.grid->visualRect(m.grid->currentIndex());
    {
        ScopedModal modal([&](vcl::TForm* form) {
            auto* memo = Child<vcl::TMemo>(form, "MemoBLOB");
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->property("DataField").toString(), "ACIKLAMA");
            EXPECT_EQ(memo->property("DataSource").value<QObject*>(), &m.src);
            // Bound: a change of the field shows at once; typing goes into the record being edited.
            m.ds.Edit();
            m.aciklama->SetAsString("başka metin");
            EXPECT_EQ(memo->toPlainText(), "başka metin");
            // Typing goes in at the cursor, so it is moved behind the new text first; the result
            // is then "başka metin" followed by " eki".
            memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(memo, " eki");
            Child<vcl::TButton>(form, "BtnOK")->Click();
        });
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 1);
    }
    EXPECT_EQ(m.aciklama->AsString(), "başka metin eki");
    // Ends the edit, so the part below starts from a stored record and can expect dsBrowse at its
    // end.
    m.ds.Post();

    // A data source that does not start editing: the memo takes no typing and the record stays as it was.
    m.src.setProperty("AutoEdit", false);
    {
        ScopedModal modal([&](vcl::TForm* form) {
            auto* memo = Child<vcl::TMemo>(form, "MemoBLOB");
            EXPECT_TRUE(memo->isReadOnly());
            // The keys are sent although the memo is read-only, and OK is pressed after them:
            // neither may change the record.
            QTest::keyClicks(memo, "yok");
            Child<vcl::TButton>(form, "BtnOK")->Click();
        });
        QTest::mouseDClick(m.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.shown, 1);
    }
    EXPECT_EQ(m.aciklama->AsString(), "başka metin eki");
    EXPECT_EQ(m.ds.State(), dsBrowse);
}

TEST(GridMenu, ImportPanelPicksTheFileInTheFileDialogWithItsFilter) {
    MenuGrid m;
    // A copy of the request, kept because the checks on it run after the dialog function has
    // returned.
    vcl::TFileDialogRequest asked;
    int dialogs = 0;
    const QString chosen = m.home.dir.filePath("Fiyatlar.xlsx");
    const vcl::TFileDialogFunc old =
        vcl::SetFileDialogFunc([&](const vcl::TFileDialogRequest& request, QString& fileName) {
            ++dialogs;
            asked = request;
            fileName = chosen;
            // True stands for a user who picked a file; the name goes back through the reference
            // and must appear in the edit.
            return true;
        });
    ScopedModal modal([&](vcl::TForm* panel) {
        auto* edit = Child<QLineEdit>(panel, "FilenameEditExcel");
        ASSERT_NE(edit, nullptr);
        auto* button = edit->findChild<QToolButton*>();
        ASSERT_NE(button, nullptr) << "no button to pick the file";
        EXPECT_TRUE(button->isVisible());
        button->click();
        EXPECT_EQ(edit->text(), chosen);
        panel->SetModalResult(vcl::mrCancel);
    });
    ASSERT_NE(m.openMenu(), nullptr);
    m.closeMenu();
    m.form().ExceldenAktar1->Click();
    // The function set above captures locals of this test, so the previous one is put back before
    // anything can leave the test.
    vcl::SetFileDialogFunc(old);
    EXPECT_EQ(modal.shown, 1);
    ASSERT_EQ(dialogs, 1);
    EXPECT_FALSE(asked.Save);
    EXPECT_EQ(asked.Filter, "Excel Dosyaları|*.xls;*.xlsx;*.ods|Tüm Dosyalar (*.*)|*.*");
    // The source form alternates a name and its masks, with ";" between masks; Qt wants the masks
    // in brackets after the name and ";;" between entries. "Tüm Dosyalar (*.*)" already carries
    // its mask in the name, so it must not get a second one.
    EXPECT_EQ(vcl::QtFilterFromDelphi(asked.Filter), "Excel Dosyaları (*.xls *.xlsx *.ods);;Tüm Dosyalar (*.*)");
    EXPECT_EQ(asked.Title, "Excel Dosyası Seçiniz");
}

TEST(GridMenu, ADragOverTheColumnListTellsTheHost) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    int customized = 0, panel = 0;
    m.grid->OnCustomize = [&](QObject*) { ++customized; };
    m.grid->OnCustomizePanel = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &f);
        ++panel;
    };
    QWidget* corner = m.grid->ColVisibleButton();
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(f.RyPopup1->PopupControl(), f.PanelColVisbleState);
    // A drag coming over the list (the list's own item, as the user drags it).
    QMimeData mime;
    // The format Qt's item views use for their own items. The data can be empty, as only the
    // entering is simulated and nothing is dropped.
    mime.setData("application/x-qabstractitemmodeldatalist", QByteArray());
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, since a scrolling view takes its mouse and drag events there.
    QApplication::sendEvent(f.CheckListBoxCol->viewport(), &enter);
    EXPECT_EQ(customized, 1);
    EXPECT_EQ(panel, 1);
    f.RyPopup1->PopupForm()->Close();
    QApplication::processEvents();
}

TEST(GridMenu, SummaryTypeListSetsTheBoxAndRecalculates) {
    MenuGrid m;
    TK_RyRxDBGridGenelF& f = m.form();
    // The boxes belong to the footer, so it has to be shown before one can be asked for.
    m.grid->SetRy_SummaryFooter(true);
    QApplication::processEvents();
    TRyFooterCalcEdit* box = m.grid->GetSummaryFooterCalcEdit("ADET");
    ASSERT_NE(box, nullptr);
    // Calls the service with the box directly, in place of a click on the footer.
    TRYRXDBGrid::Services().ShowSummaryTypeList(m.grid.get(), box);
    ASSERT_EQ(f.RyPopup1->PopupControl(), f.PanelSummaryType);
    EXPECT_EQ(f.SummaryTypeList->count(), 6);
    QListWidgetItem* toplam = f.SummaryTypeList->item(1);
    EXPECT_EQ(toplam->text(), "Toplamı");
    QTest::mouseClick(f.SummaryTypeList->viewport(), Qt::LeftButton, {},
                      f.SummaryTypeList->visualItemRect(toplam).center());
    EXPECT_EQ(box->MathType(), mttoplami);
    EXPECT_EQ(double(box->Value()), 6.0); // 1 + 2 + 3
    // Choosing a type also closes the list.
    EXPECT_EQ(f.RyPopup1->PopupForm(), nullptr);
}

TEST(GridMenu, EditorsTakeTheColumnsColours) {
    MenuGrid m;
    db::TColumn* column = m.grid->Columns()[0];
    column->SetColor(vcl::clYellow);
    TGridFont font = column->Font();
    font.Color = vcl::clRed;
    column->SetFont(font);
    // This entry gives the AD column a combo box as its editor, the one whose colours are checked
    // below.
    m.grid->Ry_ComboList().Add("AD=Bir|1|İki|2");
    // Goes to another column and back, so that the editor is set up again after the colours and
    // the list have been given.
    m.select(1);
    m.select(0);
    m.grid->viewport()->repaint();
    // An unchecked cast: it holds only as long as the editors in use here are TRyGridEditors.
    auto& editors = *static_cast<TRyGridEditors*>(m.grid->Editors());
    ASSERT_TRUE(editors.ComboBox()->isVisible());
    EXPECT_EQ(editors.ComboBox()->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(editors.ComboBox()->palette().color(QPalette::Text), QColor(Qt::red));
}

// A worksheet kept in memory, for importing without an office program.
struct Sheet : IGridSheet {
    QList<QStringList> rows;
    int UsedRowCount() const override { return int(rows.size()); }
    // Columns and rows count from 1, as in the error texts. A row may be shorter than the number
    // of columns asked for, and the missing cells read as empty; a row outside the list is not
    // allowed for.
    QString Cell(int c, int r) const override {
        const QStringList& row = rows.at(r - 1);
        return c <= row.size() ? row[c - 1] : QString();
    }
};

TEST(GridMenu, ImportAppendsRowsAndNamesWhereItFailed) {
    MenuGrid m;
    m.zaman->SetReadOnly(true); // not importable: the sheet's columns are AD, ADET, ACIKLAMA
    Sheet sheet;
    sheet.rows << QStringList{"Ad", "Adet", "Açıklama"};
    for (int i = 1; i <= 10; ++i)
        sheet.rows << QStringList{QStringLiteral("Satır %1").arg(i), QString::number(i), i == 4 ? "  " : "x"};
    // With true the first row is a header and makes no record: 3 records from the fixture and 10
    // from the sheet give 13, not 14.
    m.form().ImportSheet(m.grid.get(), sheet, true);
    EXPECT_EQ(m.ds.RecordCount(), 13);
    m.ds.Last();
    EXPECT_EQ(m.ad->AsString(), "Satır 10");
    EXPECT_EQ(m.adet->AsInteger(), 10);
    EXPECT_FALSE(m.ds.ControlsDisabled());

    Sheet bad;
    // There is no header here, so "Bir" is row 1 and is posted. In row 2 the second cell, "iki",
    // is no integer, which gives row 2, column 2 in the message. Both rows lack the third cell,
    // and that is no error.
    bad.rows << QStringList{"Bir", "1"} << QStringList{"İki", "iki"};
    try {
        m.form().ImportSheet(m.grid.get(), bad, false);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().endsWith("Satır : 2 - Sütun : 2")) << e.Message().toStdString();
    }
    // 13 from the first import and one for "Bir"; the record begun for "İki" is dropped, which is
    // why the data set is back in dsBrowse below.
    EXPECT_EQ(m.ds.RecordCount(), 14); // the rows already posted stay
    EXPECT_FALSE(m.ds.ControlsDisabled());
    EXPECT_EQ(m.ds.State(), dsBrowse);
}

} // namespace
