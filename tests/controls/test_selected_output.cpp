// The grid's selected-output dialog: choosing fields and previewing them as a list.

#include "GridMenuTestSupport.h"

#include "controls/RYFormHeader.h"
#include "controls/Ry_SecCiktiU.h"
#include "platform/db/DataSource.h"
#include "platform/report/ListReport.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QPdfWriter>
#include <QTemporaryDir>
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

    // The built report prints: every record's text reaches the document laid on the page.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("liste.pdf"));
    r.Print(&pdf);
    EXPECT_GT(QFileInfo(dir.filePath("liste.pdf")).size(), 0);
    const QString text = r.Document()->toPlainText();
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
