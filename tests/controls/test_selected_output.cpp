// The grid's selected-output dialog: choosing fields and previewing them as a list.

#include "GridMenuTestSupport.h"

#include "controls/RYFormHeader.h"
#include "controls/Ry_SecCiktiU.h"
#include "platform/db/DataSource.h"
#include "platform/report/ListReport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "support/ScopedSeam.h"

#include <QAction>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <stdexcept>

using namespace controls;

namespace {

QStringList Items(const vcl::TListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// KODU (integer), AD and SEHIR (texts) with Turkish letters; the grid shows SEHIR twice.
struct Output : MenuGridBase {
    report::TQRListReport::TPreviewFunc oldPreview;
    std::function<void(report::TQRListReport&)> onPreview;
    QList<report::TQRListReport> previews;
    Output() {
        oldPreview = report::TQRListReport::SetPreviewFunc([this](report::TQRListReport& r) {
            previews << r;
            if (onPreview) onPreview(r);
        });
        auto* kodu = AddField<db::TIntegerField>("KODU");
        AddField<db::TStringField>("AD");
        AddField<db::TStringField>("SEHIR");
        ds.Open();
        const char* rows[][2] = {{"Çağrı", "İzmir"}, {"Ayşe", "Muğla"}, {"Ömer", "Iğdır"}};
        int i = 0;
        for (const auto& r : rows) {
            ds.Append();
            kodu->SetAsInteger(7 + i++);
            ds.FieldByName("AD")->SetAsString(r[0]);
            ds.FieldByName("SEHIR")->SetAsString(r[1]);
            ds.Post();
        }
        ds.First();
        ShowGrid([this] {
            for (const char* name : {"SEHIR", "AD", "SEHIR"})
                grid->Columns().Add()->SetFieldName(name);
        });
        grid->Columns()[0]->SetWidth(130);
        grid->Columns()[1]->SetWidth(64);
        grid->Columns()[2]->SetWidth(400); // not the first SEHIR column: ignored
    }
    ~Output() { report::TQRListReport::SetPreviewFunc(oldPreview); }
    // The width in characters the dialog gives a column of `pixels`.
    int Chars(int pixels) const {
        const int average = QFontMetrics(grid->font()).averageCharWidth();
        return (pixels + average / 2 - 3) / average;
    }
    // Opens the dialog through the grid and hands it to `fn`.
    void Open(const std::function<void(TRy_SecCiktiF&)>& fn) {
        ScopedModal modal([&](vcl::TForm* form) {
            auto* f = qobject_cast<TRy_SecCiktiF*>(form);
            ASSERT_NE(f, nullptr);
            fn(*f);
        });
        grid->SeciliCikti();
        EXPECT_EQ(modal.shown, 1);
    }
};

} // namespace

TEST(SelectedOutput, ButtonsMoveFieldsBothWaysAndFollowTheLists) {
    Output t;
    t.Open([&](TRy_SecCiktiF& f) {
        EXPECT_EQ(f.RyFormHeader1->Title(), "Seçili Çıktı");
        EXPECT_EQ(f.IncludeBtn->Hint(), "Seçili alanı sağ tarafa aktar");
        EXPECT_EQ(f.IncAllBtn->Hint(), "Tüm kayıtları sağ tarafa aktar");
        EXPECT_EQ(f.ExcludeBtn->Hint(), "Seçili alanı sol tarafa aktar");
        EXPECT_EQ(f.ExAllBtn->Hint(), "Tüm kayıtları sol tarafa aktar");
        EXPECT_EQ(Items(f.SrcList), (QStringList{"KODU", "AD", "SEHIR"}));
        EXPECT_TRUE(f.DstList->count() == 0);
        EXPECT_FALSE(f.ExcludeBtn->isEnabled());
        EXPECT_FALSE(f.ExAllBtn->isEnabled());

        struct Step {
            vcl::TButton* button;
            vcl::TListBox* select; // list whose row is selected first (null: none)
            int row;
            QStringList src, dst;
            int srcCurrent;
        };
        const Step steps[] = {
            {f.IncludeBtn, f.SrcList, 1, {"KODU", "SEHIR"}, {"AD"}, 1},  // the next item takes the place
            {f.IncludeBtn, f.SrcList, 1, {"KODU"}, {"AD", "SEHIR"}, 0},  // the last one gone: the new last
            {f.ExcludeBtn, f.DstList, 0, {"KODU", "AD"}, {"SEHIR"}, -1}, // back to the end of the source
            {f.IncAllBtn, nullptr, -1, {}, {"SEHIR", "KODU", "AD"}, -1}, // everything, in order
            {f.ExAllBtn, nullptr, -1, {"SEHIR", "KODU", "AD"}, {}, -1},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.button->Caption().toStdString());
            if (s.select) {
                s.select->clearSelection();
                s.select->setCurrentRow(s.row);
            }
            s.button->click();
            EXPECT_EQ(Items(f.SrcList), s.src);
            EXPECT_EQ(Items(f.DstList), s.dst);
            if (s.srcCurrent >= 0) {
                EXPECT_EQ(f.SrcList->currentRow(), s.srcCurrent);
            }
            EXPECT_EQ(f.IncludeBtn->isEnabled(), !s.src.isEmpty());
            EXPECT_EQ(f.IncAllBtn->isEnabled(), !s.src.isEmpty());
            EXPECT_EQ(f.ExcludeBtn->isEnabled(), !s.dst.isEmpty());
            EXPECT_EQ(f.ExAllBtn->isEnabled(), !s.dst.isEmpty());
        }
    });
}

TEST(SelectedOutput, PreviewWithoutAChosenFieldIsRefusedWithTheMessage) {
    Output t;
    t.Open([&](TRy_SecCiktiF& f) { f.BitBtn2->click(); });
    EXPECT_EQ(t.messages, QStringList{"Seçili çıktı için en az 1 alan seçilmelidir"});
    EXPECT_TRUE(t.previews.isEmpty());
}

TEST(SelectedOutput, PreviewListsTheChosenFieldsOfEveryRecordWithTheGridWidths) {
    Output t;
    t.ds.Next(); // the dialog keeps the record the user is on
    bool disabledDuringPreview = false;
    t.onPreview = [&](report::TQRListReport&) { disabledDuringPreview = t.ds.ControlsDisabled(); };
    t.Open([&](TRy_SecCiktiF& f) {
        for (const char* name : {"SEHIR", "KODU", "AD"}) {
            f.SrcList->clearSelection();
            f.SrcList->setCurrentItem(f.SrcList->findItems(name, Qt::MatchExactly).value(0));
            f.IncludeBtn->click();
        }
        f.BitBtn2->click();
    });
    EXPECT_TRUE(t.messages.isEmpty());
    ASSERT_EQ(t.previews.size(), 1);
    const report::TQRListReport& r = t.previews[0];
    EXPECT_EQ(r.Title, "Liste");
    EXPECT_EQ(r.FontSize, 8);
    ASSERT_EQ(r.Columns.size(), 3);
    EXPECT_EQ(r.Columns[0].FieldName, "SEHIR");
    EXPECT_EQ(r.Columns[1].FieldName, "KODU");
    EXPECT_EQ(r.Columns[2].FieldName, "AD");
    EXPECT_EQ(r.Columns[0].Width, t.Chars(130));
    EXPECT_EQ(r.Columns[1].Width, t.ds.FieldByName("KODU")->DisplayWidth()); // no column: its own width
    EXPECT_EQ(r.Columns[2].Width, t.Chars(64));
    const QList<QStringList> rows{{"İzmir", "7", "Çağrı"}, {"Muğla", "8", "Ayşe"}, {"Iğdır", "9", "Ömer"}};
    EXPECT_EQ(r.Rows, rows);
    EXPECT_TRUE(disabledDuringPreview);
    EXPECT_FALSE(t.ds.ControlsDisabled());
    EXPECT_EQ(t.ds.FieldByName("AD")->AsString(), "Ayşe");

    // The built report prints, and its text export holds every record's text.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("liste.pdf"));
    r.Print(&pdf);
    EXPECT_GT(QFileInfo(dir.filePath("liste.pdf")).size(), 0);
    const QString text = r.PlainText();
    for (const QString s : {"Liste", "SEHIR", "Iğdır", "Çağrı"})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
}

TEST(SelectedOutput, ControlsComeBackWhenThePreviewRaises) {
    Output t;
    t.onPreview = [](report::TQRListReport&) { throw std::runtime_error("yazıcı yok"); };
    t.Open([&](TRy_SecCiktiF& f) {
        f.IncAllBtn->click();
        EXPECT_THROW(f.BitBtn2Click(nullptr), std::runtime_error);
        EXPECT_FALSE(t.ds.ControlsDisabled());
    });
    EXPECT_EQ(t.previews.size(), 1);
}

TEST(SelectedOutput, TheGridMenuCommandOpensTheDialogForThatGrid) {
    Output t;
    QPointer<data::TRYRXDBGrid> seen;
    ScopedModal modal([&](vcl::TForm* form) {
        if (auto* f = qobject_cast<TRy_SecCiktiF*>(form)) seen = f->Grid;
    });
    ASSERT_NE(t.openMenu(), nullptr);
    t.form().SeciliCikti1->Click();
    t.closeMenu();
    EXPECT_EQ(modal.shown, 1);
    EXPECT_EQ(seen.data(), t.grid.get());

    // A grid without a data source opens nothing.
    data::TRYRXDBGrid bare;
    bare.SeciliCikti();
    EXPECT_EQ(modal.shown, 1);
}

namespace {

// A report of a code, a long note and an amount, with headings longer than their columns.
report::TQRListReport NotesReport(int rows) {
    report::TQRListReport r;
    r.Title = "Liste";
    r.Columns = {{"KODU", "Kodu", 7, true}, {"ACIKLAMA", "Açıklama Notları", 6, false}, {"TUTAR", "Tutar", 9, true}};
    for (int i = 1; i <= rows; ++i)
        r.Rows << QStringList{QString::number(i),
                              QString("Sipariş notu %1\r\nTeslimat: Çarşamba öğleden sonra, depo kapısından").arg(i),
                              QString("%1,50").arg(i * 10)};
    return r;
}

} // namespace

TEST(SelectedOutput, PagesHoldWholeRecordsUnderHeadingsOfWholeWords) {
    const report::TQRListReport r = NotesReport(250);
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("notlar.pdf"));
    const QSizeF area = pdf.pageLayout().paintRectPixels(pdf.logicalDpiX()).size();
    const report::TQRListLayout l = r.Layout(&pdf, area);
    // Columns take the widths in characters; the drawing fits the page.
    ASSERT_EQ(l.Widths.size(), 3);
    const qreal charWidth = (l.Widths[2] - 2 * l.Padding) / 9;
    EXPECT_NEAR(l.Widths[0] - 2 * l.Padding, 7 * charWidth, 0.01);
    EXPECT_EQ(l.Scale, 1);
    // A heading word wider than its column of 6 characters widens it while the page has room: the heading is
    // whole, broken between words only.
    QFont bold;
    bold.setPointSizeF(8);
    bold.setBold(true);
    const qreal word = QFontMetricsF(bold, &pdf).horizontalAdvance("Açıklama");
    ASSERT_GT(word, 6 * charWidth);
    EXPECT_GE(l.Widths[1] - 2 * l.Padding, word);
    EXPECT_EQ(l.Heading[1], (QStringList{"Açıklama", "Notları"}));
    EXPECT_EQ(l.Heading[0], QStringList{"Kodu"});
    // Every record on exactly one page, in order, each page filled up to its room.
    int next = 0;
    for (const report::TQRListLayout::Page& p : l.Pages) {
        EXPECT_EQ(p.FirstRow, next);
        const qreal used = (next == 0 ? l.TitleHeight : 0) + l.HeadingHeight + p.Rows * l.LineHeight;
        EXPECT_LE(used, area.height());
        if (&p != &l.Pages.last()) {
            EXPECT_GT(used + l.LineHeight, area.height());
        }
        next += p.Rows;
    }
    EXPECT_EQ(next, 250);
    EXPECT_GT(l.Pages.size(), 1);
    // A note is one line: its line breaks become blanks (the page cuts it at the column's end).
    EXPECT_EQ(report::TQRListReport::CellLine("a\r\nb\nc\td"), "a b c d");
    r.Print(&pdf);

    // Columns wider than the page are drawn smaller, all of them; with no room left across, a heading word wider
    // than its column is cut short with an ellipsis.
    report::TQRListReport wide = NotesReport(3);
    wide.Columns[1].Width = 400;
    wide.Columns[2].Caption = "Tutarlar Toplamı";
    wide.Columns[2].Width = 2;
    const report::TQRListLayout w = wide.Layout(&pdf, area);
    EXPECT_LT(w.Scale, 1);
    EXPECT_NEAR(w.Widths[2] - 2 * w.Padding, 2 * charWidth, 0.01);
    ASSERT_FALSE(w.Heading[2].isEmpty());
    for (const QString& line : w.Heading[2]) {
        EXPECT_TRUE(line.endsWith(QChar(0x2026))) << line.toStdString();
        EXPECT_TRUE(QString("Tutarlar").startsWith(line.chopped(1)) || QString("Toplamı").startsWith(line.chopped(1)))
            << line.toStdString();
    }
}

// Over a grid whose window stands at the bottom of the screen, the dialog and its preview open inside the
// screen's available area, their frames and titles included.
TEST(SelectedOutput, TheDialogAndItsPreviewOpenInsideTheScreenOverAGridAtItsBottom) {
    Output t;
    const QRect area = t.host.screen()->availableGeometry();
    t.host.move(area.left() + 20, area.bottom() - t.host.height() + 1);
    QApplication::processEvents();
    const auto outer = [](const QWidget* w) { return w->geometry().marginsAdded(vcl::WindowFrameMargins(w)); };
    report::TQRListReport::TPreviewFunc none = report::TQRListReport::SetPreviewFunc({});
    QRect dialog, preview;
    t.Open([&](TRy_SecCiktiF& f) {
        dialog = outer(&f);
        f.IncAllBtn->click();
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QPrintPreviewDialog*>(shown), nullptr);
            preview = outer(shown);
            shown->close();
        });
        f.BitBtn2->click();
    });
    report::TQRListReport::SetPreviewFunc(none);
    EXPECT_TRUE(area.contains(dialog)) << ::testing::PrintToString(dialog);
    EXPECT_TRUE(area.contains(preview)) << ::testing::PrintToString(preview);
}

TEST(SelectedOutput, CsvAndTextExportsOfThePreview) {
    report::TQRListReport r = NotesReport(2);
    r.Rows[1][1] = "virgül, \"tırnak\"";
    EXPECT_EQ(r.CsvText(), "Kodu,Açıklama Notları,Tutar\r\n"
                           "1,\"Sipariş notu 1 Teslimat: Çarşamba öğleden sonra, depo kapısından\",\"10,50\"\r\n"
                           "2,\"virgül, \"\"tırnak\"\"\",\"20,50\"\r\n");
    EXPECT_EQ(r.PlainText(), "Liste\r\n\r\n"
                             "   Kodu Açıkla     Tutar\r\n"
                             "------- ------ ---------\r\n"
                             "      1 Sipari     10,50\r\n"
                             "      2 virgül     20,50\r\n");

    // The preview's "Dışa Aktar" asks for a file and writes it; the file's ending picks the filter.
    QTemporaryDir dir;
    QStringList asked;
    ScopedSeam<vcl::TFileDialogFunc> files(vcl::SetFileDialogFunc,
                                           [&](const vcl::TFileDialogRequest& request, QString& name) {
                                               asked << request.Filter;
                                               name = dir.filePath(asked.size() == 1 ? "liste" : "liste.txt");
                                               return true;
                                           });
    report::TQRListReport::TPreviewFunc none = report::TQRListReport::SetPreviewFunc({});
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QAction* a : dialog->findChild<QToolBar*>()->actions())
                if (a->text() == "Dışa Aktar") a->trigger();
            dialog->reject();
        });
        r.PreviewModal();
    }
    report::TQRListReport::SetPreviewFunc(none);
    EXPECT_EQ(asked, QStringList(2, "CSV Dosyası (*.csv)|*.csv|Metin Dosyası (*.txt)|*.txt"));
    auto bytes = [&](const char* name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes("liste.csv"), "\xEF\xBB\xBF" + r.CsvText().toUtf8());
    EXPECT_EQ(bytes("liste.txt"), "\xEF\xBB\xBF" + r.PlainText().toUtf8());
    EXPECT_FALSE(r.Export(dir.filePath("yok/liste.csv"))); // a folder that is not there
}

TEST(SelectedOutput, DialogsOpenOverTheirWindow) {
    const QRect screen(0, 0, 1280, 800);
    EXPECT_EQ(report::PlaceOver(QRect(300, 200, 600, 400), QSize(200, 100), screen), QRect(500, 350, 200, 100));
    // Kept on the screen when the window is near an edge.
    EXPECT_EQ(report::PlaceOver(QRect(1100, 700, 300, 200), QSize(400, 300), screen), QRect(880, 500, 400, 300));
    EXPECT_EQ(report::PlaceOver(QRect(-200, -100, 300, 200), QSize(400, 300), screen), QRect(0, 0, 400, 300));

    Output t;
    t.host.move(60, 120);
    QApplication::processEvents();
    QRect shown;
    t.Open([&](TRy_SecCiktiF& f) { shown = f.frameGeometry(); });
    const QRect available = t.host.screen()->availableGeometry();
    ASSERT_TRUE(available.contains(t.host.frameGeometry()));
    EXPECT_TRUE(available.contains(shown));
    EXPECT_LE((shown.center() - t.host.frameGeometry().center()).manhattanLength(), 4);
}

TEST(SelectedOutput, CaptionIsTheMainFormsCaption) {
    Output t;
    vcl::TForm main;
    main.SetCaption("Cari Hesap Listesi - Şube 2");
    struct Case {
        vcl::TForm* mainForm;
        QString caption;
    };
    // Without a main form the dialog names itself.
    for (const Case& c : {Case{&main, "Cari Hesap Listesi - Şube 2"}, Case{nullptr, "Seçili Çıktı"}}) {
        SCOPED_TRACE(c.caption.toStdString());
        vcl::SetApplicationMainForm(c.mainForm);
        QString caption;
        t.Open([&](TRy_SecCiktiF& f) { caption = f.Caption(); });
        vcl::SetApplicationMainForm(nullptr);
        EXPECT_EQ(caption, c.caption);
    }
}
