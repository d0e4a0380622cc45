// The family's data grid: its layout files (checked byte for byte against hand-written files), the summary
// footer over a memory data set and an embedded Firebird query, the alternate row colour, the hooks it keeps,
// and the full-screen view.
#include "core/FileSearch.h"
#include "data/K_RyRXDBGridTamEkranU.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RySummaryFooter.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "support/Forked.h"
#include "support/firebird/FirebirdFixture.h"

#include "GridGenelStandIn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace data;

using namespace db;

namespace {

using Genel = GridGenelStandIn;

// KODU 1..n, AD, TUTAR with the given values (NaN = empty).
struct ValueTable {
    TMemoryData ds;
    TDataSource src;
    TIntegerField* kodu;
    TStringField* ad;
    TFloatField* tutar;
    TFloatField* miktar;
    explicit ValueTable(const std::vector<double>& values) {
        auto add = [this](auto* f, const char* name) {
            f->SetFieldName(name);
            f->SetDataSet(&ds);
            return f;
        };
        kodu = add(new TIntegerField(&ds), "KODU");
        ad = add(new TStringField(&ds), "AD");
        tutar = add(new TFloatField(&ds), "TUTAR");
        miktar = add(new TFloatField(&ds), "MIKTAR");
        ds.Open();
        ds.DisableControls();
        int i = 0;
        for (double v : values) {
            ds.Append();
            kodu->SetAsInteger(++i);
            ad->SetAsString(QString("Ad %1").arg(i));
            if (!std::isnan(v)) tutar->SetAsFloat(v);
            miktar->SetAsFloat(i);
            ds.Post();
        }
        ds.First();
        ds.EnableControls();
        src.SetDataSet(&ds);
    }
};

// A form of class TForm holding grid "G" with fixed fonts and widths, loaded as a built form.
struct GridForm {
    vcl::TForm form;
    TRYRXDBGrid* grid;
    explicit GridForm(TDataSource* src, const QString& name = "G") {
        grid = new TRYRXDBGrid(&form, &form);
        grid->SetName(name);
        grid->SetAlign(vcl::alClient);
        const QStringList fields = {"KODU", "AD", "TUTAR", "MIKTAR"};
        for (int i = 0; i < fields.size(); ++i) {
            TColumn* c = grid->Columns().Add();
            c->SetFieldName(fields[i]);
            c->SetWidth(60 + 10 * i);
            TGridFont f;
            f.Font = QFont("DejaVu Sans", 9);
            f.Color = vcl::clWindowText;
            c->SetFont(f);
        }
        grid->SetDataSource(src);
        grid->SetAutoSizeRows(false);
        grid->SetRowsHeight(18);
        form.resize(420, 300);
        form.FinishCreate();
    }
    void show() {
        form.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fixture(const QString& name) {
    return bytesOf(QString(MIRLET_TEST_DATA) + "/grid/" + name);
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList order(TRYRXDBGrid* g) {
    QStringList r;
    for (TColumn* c : g->Columns())
        r << c->FieldName();
    return r;
}

// Sends the layout message as the grid base does and answers the height that comes back.
int layoutHeight(TRYRXDBGrid* g, int w, int h) {
    vcl::TMessageEvent m(vcl::TMessage{WM_OZELISLEMLER, vcl::WPARAM(w), vcl::LPARAM(h), 0});
    QCoreApplication::sendEvent(g, &m);
    EXPECT_EQ(int(m.Message.WParam), w);
    return int(m.Message.LParam);
}

} // namespace

// ---- layout files ----

TEST(GridLayout, NamesFollowFormGridAndExtraPartAndAreEmptyWithoutGeneralComponent) {
    ValueTable t({1, 2});
    GridForm f(&t.src);
    EXPECT_EQ(f.grid->GetIniFileNameUser(), "");
    EXPECT_EQ(f.grid->GetIniFileNameOrj(), "");
    EXPECT_EQ(f.grid->GetTabOrderFileName(), "");
    f.grid->Load(""); // nothing to read, nothing happens
    Genel g;
    f.grid->SetRyGenel1(&g.component);
    EXPECT_EQ(f.grid->GetIniFileNameUser(), g.grid("TForm_G.ini"));
    EXPECT_EQ(f.grid->GetIniFileNameOrj(), g.grid("TForm_G_o.ini"));
    EXPECT_EQ(f.grid->GetTabOrderFileName(), g.grid("TForm_G_TabOrder.ini"));
    // The digest: MD5 of the field names joined, in cp1254 bytes, upper-case hexadecimal.
    EXPECT_EQ(f.grid->GetColumnsMD5(), "BED85CAD31B39A841824A65C0B883974");
    f.grid->Columns().Items(1)->SetFieldName("ÜNVAN");
    EXPECT_EQ(f.grid->GetColumnsMD5(), "71CEB2744C52C970413EAC725DF0BB6C"); // "Ü" as one cp1254 byte
    EXPECT_EQ(f.grid->GetIniFileNameMD5(), g.grid("TForm_71CEB2744C52C970413EAC725DF0BB6C_G.ini"));
    // With the digest on, the menu's save writes the digest file and LoadMD5 reads it back.
    f.grid->SetGridSaveMD5(true);
    f.grid->Columns().Items(3)->SetWidth(77);
    f.grid->SaveUserLayout();
    EXPECT_TRUE(QFile::exists(g.grid("TForm_71CEB2744C52C970413EAC725DF0BB6C_G.agr")));
    EXPECT_FALSE(QFile::exists(g.grid("TForm_G.agr")));
    f.grid->Columns().Items(3)->SetWidth(50);
    f.grid->LoadMD5();
    EXPECT_EQ(f.grid->Columns().Items(3)->Width(), 77);
    const QString d1 = f.grid->GetColumnsMD5();
    f.grid->Columns().Move(0, 3);
    EXPECT_NE(f.grid->GetColumnsMD5(), d1); // another order, another file

    f.grid->SetRY_IniEkParam("_2");
    EXPECT_EQ(f.grid->GetIniFileNameUser(), g.grid("TForm_G_2.ini"));
    EXPECT_TRUE(QFile::exists(g.grid("TForm_G_o.agr")));
    EXPECT_TRUE(QFile::exists(g.grid("TForm_G_2_o.agr")));
    // An extra part that would leave the folder names no file.
    f.grid->SetRY_IniEkParam("/../../x");
    EXPECT_EQ(f.grid->GetIniFileNameUser(), "");
}

TEST(GridLayout, SavedFilesMatchHandWrittenFilesAndLoadBackByteForByte) {
    ValueTable t({1, 2});
    GridForm f(&t.src);
    Genel g;
    int customized = 0;
    f.grid->OnCustomize = [&](QObject*) { ++customized; };
    f.grid->SetRyGenel1(&g.component);
    EXPECT_EQ(customized, 1);
    // The design as the original layout; no user layout yet.
    EXPECT_EQ(bytesOf(g.grid("TForm_G_o.agr")), fixture("TForm_G_o.agr"));
    EXPECT_FALSE(QFile::exists(g.grid("TForm_G.agr")));

    // The user's layout: moved, hidden, coloured, bold, fixed column, own row height.
    TColumn* tutar = f.grid->Columns().Items(2);
    tutar->SetIndex(0);
    tutar->SetColor(vcl::clRed);
    TGridFont font = tutar->Font();
    font.Font.setBold(true);
    font.Font.setItalic(true);
    font.Color = vcl::TColor(0x00123456);
    tutar->SetFont(font);
    f.grid->Columns().Items(2)->SetVisible(false); // AD
    f.grid->Columns().Items(3)->SetWidth(123);     // MIKTAR
    f.grid->SetFixedCols(1);
    f.grid->SetAutoSizeRows(false);
    f.grid->SetRowsHeight(22);
    f.grid->Save(f.grid->GetIniFileNameUser());
    EXPECT_EQ(bytesOf(g.grid("TForm_G.agr")), fixture("TForm_G.agr"));

    // A grid built again from the design takes the user layout when it gets the general component.
    GridForm again(&t.src);
    again.grid->SetRyGenel1(&g.component);
    EXPECT_EQ(order(again.grid), QStringList({"TUTAR", "KODU", "AD", "MIKTAR"}));
    EXPECT_FALSE(again.grid->Columns().Items(2)->Visible());
    EXPECT_EQ(again.grid->Columns().Items(0)->Color(), vcl::clRed);
    EXPECT_EQ(again.grid->Columns().Items(0)->Font().Color, vcl::TColor(0x00123456));
    EXPECT_TRUE(again.grid->Columns().Items(0)->Font().Font.bold());
    EXPECT_EQ(again.grid->Columns().Items(3)->Width(), 123);
    EXPECT_EQ(again.grid->FixedCols(), 1);
    EXPECT_EQ(again.grid->DrawingStyle(), gdsClassic);
    EXPECT_EQ(again.grid->RowsHeight(), 22);
    EXPECT_EQ(again.grid->UserColVisible().ToQStringList(), QStringList({"TUTAR=1", "KODU=1", "AD=0", "MIKTAR=1"}));
    // Saved again it writes the same bytes, and the original file still holds the design.
    const QByteArray user = bytesOf(g.grid("TForm_G.agr"));
    again.grid->Save(g.grid("TForm_G.ini"));
    EXPECT_EQ(bytesOf(g.grid("TForm_G.agr")), user);
    EXPECT_EQ(bytesOf(g.grid("TForm_G_o.agr")), fixture("TForm_G_o.agr"));
    // Back to the original layout.
    again.grid->Load(again.grid->GetIniFileNameOrj());
    EXPECT_EQ(order(again.grid), QStringList({"KODU", "AD", "TUTAR", "MIKTAR"}));
    EXPECT_TRUE(again.grid->Columns().Items(1)->Visible());
    EXPECT_EQ(again.grid->FixedCols(), 0);
    EXPECT_EQ(again.grid->DrawingStyle(), gdsThemed);
}

TEST(GridLayout, ReadingRules) {
    ValueTable t({1});
    Genel g;
    struct Case {
        const char* name;
        QByteArray file;
        QStringList order;
        vcl::TColor tutarColor;
        int fixedCols;
        bool tutarVisible;
    };
    const QByteArray bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"index beyond the columns puts it last; black reads as window",
         bom + "[KODU]\r\nINDEX=99\r\n[TUTAR]\r\nCOLOR=clBlack\r\n",
         {"AD", "TUTAR", "MIKTAR", "KODU"},
         vcl::clWindow,
         2,
         true},
        {"foreign sections and sections without keys change nothing",
         "[YOK]\r\nINDEX=0\r\nVISIBLE=0\r\n[BASKA]\r\n",
         {"KODU", "AD", "TUTAR", "MIKTAR"},
         vcl::clWindow,
         2,
         true},
        {"no INDEX: the section's place; hex colour",
         "[TUTAR]\r\nCOLOR=$000000FF\r\nVISIBLE=0\r\n",
         {"TUTAR", "KODU", "AD", "MIKTAR"},
         vcl::clRed,
         2,
         false},
        {"binary garbage",
         QByteArray("\x00\xff\x13[\x01=\x02\r\n\x00", 10),
         {"KODU", "AD", "TUTAR", "MIKTAR"},
         vcl::clWindow,
         2,
         true},
        {"keys before any section",
         "TUTAR]\r\nINDEX=0\r\nVISIBLE=0",
         {"KODU", "AD", "TUTAR", "MIKTAR"},
         vcl::clWindow,
         2,
         true},
        {"a hidden column and a damaged width",
         "[TUTAR]\r\nINDEX=0\r\nWIDTH=abc\r\nVISIBLE=0\r\n",
         {"TUTAR", "KODU", "AD", "MIKTAR"},
         vcl::clWindow,
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridForm f(&t.src);
        f.grid->SetFixedCols(2);
        f.grid->SetRyGenel1(&g.component);
        const int width = f.grid->Columns().Items(2)->Width();
        write(g.grid("TForm_G.agr"), c.file);
        f.grid->Load("");
        EXPECT_EQ(order(f.grid), c.order);
        TColumn* tutar = nullptr;
        for (TColumn* col : f.grid->Columns())
            if (col->FieldName() == "TUTAR") tutar = col;
        EXPECT_EQ(tutar->Color(), c.tutarColor);
        EXPECT_EQ(tutar->Visible(), c.tutarVisible);
        EXPECT_EQ(tutar->Width(), width);
        EXPECT_EQ(f.grid->FixedCols(), c.fixedCols);
        QFile::remove(g.grid("TForm_G.agr"));
    }
}

// A column moved by dragging its title is written to the user layout and comes back from it, also in a grid
// whose columns follow the fields, and stays where it came back to when the data set changes.
TEST(GridLayout, AMovedColumnIsSavedAndComesBackInItsPlace) {
    Genel g;
    for (const bool designed : {true, false}) {
        SCOPED_TRACE(designed ? "designed columns" : "columns following the fields");
        QFile::remove(g.grid("TForm_G.agr"));
        // The designed grid of GridForm, or one without columns on a plain form.
        const auto build = [designed](std::unique_ptr<GridForm>& designedForm, vcl::TForm& plain, ValueTable& t) {
            if (designed) {
                designedForm = std::make_unique<GridForm>(&t.src);
                return designedForm->grid;
            }
            auto* grid = new TRYRXDBGrid(&plain, &plain);
            grid->SetName("G");
            grid->SetDataSource(&t.src);
            plain.resize(420, 300);
            plain.FinishCreate();
            return grid;
        };
        {
            ValueTable t({1, 2});
            std::unique_ptr<GridForm> df;
            vcl::TForm plain;
            TRYRXDBGrid* grid = build(df, plain, t);
            grid->SetRyGenel1(&g.component);
            grid->show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(grid->ColumnsMovable());
            grid->horizontalHeader()->moveSection(2, 0); // as a drag of the title does
            EXPECT_EQ(order(grid), QStringList({"TUTAR", "KODU", "AD", "MIKTAR"}));
            grid->Columns().Items(2)->SetVisible(false);
            grid->Columns().Items(3)->SetWidth(111);
            grid->SaveUserLayout();
        }
        ValueTable t({1, 2}); // the fields in their own order again
        std::unique_ptr<GridForm> df;
        vcl::TForm plain;
        TRYRXDBGrid* grid = build(df, plain, t);
        grid->SetRyGenel1(&g.component);
        const auto check = [&] {
            EXPECT_EQ(order(grid), QStringList({"TUTAR", "KODU", "AD", "MIKTAR"}));
            EXPECT_FALSE(grid->Columns().Items(2)->Visible());
            EXPECT_EQ(grid->Columns().Items(3)->Width(), 111);
        };
        check();
        t.ds.Refresh();
        check();
        t.ds.Close();
        t.ds.Open();
        check();
    }
}

TEST(GridLayout, OldBinaryLayoutIsAppliedAndConvertedOrDeletedWhenItDoesNotFit) {
    ValueTable t({1});
    Genel g;
    // One 492-byte record per column, laid out by hand.
    auto record = [](const QByteArray& field, int width, bool visible, quint32 color, const QByteArray& caption) {
        QByteArray r(492, '\0');
        auto str = [&r](int off, const QByteArray& s) {
            r[off] = char(s.size());
            r.replace(off + 1, s.size(), s);
        };
        auto i32 = [&r](int off, quint32 v) {
            for (int k = 0; k < 4; ++k)
                r[off + k] = char((v >> (8 * k)) & 0xFF);
        };
        str(0, "Arial");
        r[52] = 10;
        r[54] = 1; // bold title
        i32(56, 0x000000FF);
        i32(60, 0x00C0C0C0);
        str(64, caption);
        str(115, "Arial");
        r[166] = 11;
        i32(168, 0x00008000);
        r[172] = 2; // italic
        i32(176, color);
        i32(180, quint32(width));
        r[184] = visible ? 1 : 0;
        str(185, field);
        r[236] = 1;
        r[237] = 1;
        return r;
    };
    {
        GridForm f(&t.src);
        f.grid->SetRyGenel1(&g.component);
        write(g.grid("TForm_G.ini"), record("KODU", 44, true, 0, "Kod") + record("AD", 150, false, 0xFF, "\xDCnvan") +
                                         record("TUTAR", 70, true, 0, "Tutar") + record("MIKTAR", 71, true, 0, "Mik"));
        f.grid->Load(f.grid->GetIniFileNameUser());
        EXPECT_FALSE(QFile::exists(g.grid("TForm_G.ini")));
        EXPECT_TRUE(QFile::exists(g.grid("TForm_G.agr")));
        TColumn* ad = f.grid->Columns().Items(1);
        EXPECT_EQ(ad->Width(), 150);
        EXPECT_FALSE(ad->Visible());
        EXPECT_EQ(ad->Color(), vcl::clRed);
        EXPECT_EQ(ad->Title().Caption(), "Ünvan"); // cp1254
        EXPECT_TRUE(ad->Title().Font().Font.bold());
        EXPECT_TRUE(ad->Font().Font.italic());
        EXPECT_EQ(ad->Font().Color, vcl::clGreen);
        EXPECT_TRUE(ad->ReadOnly());
        EXPECT_EQ(ad->ButtonStyle(), cbsEllipsis);
        EXPECT_EQ(f.grid->Columns().Items(0)->Color(), vcl::clWindow); // 0 becomes window
        // The converted layout reads back the same.
        GridForm again(&t.src);
        again.grid->SetRyGenel1(&g.component);
        EXPECT_EQ(again.grid->Columns().Items(1)->Width(), 150);
        EXPECT_FALSE(again.grid->Columns().Items(1)->Visible());
    }
    {
        QFile::remove(g.grid("TForm_G.agr"));
        GridForm f(&t.src);
        f.grid->SetRyGenel1(&g.component);
        write(g.grid("TForm_G.ini"), record("KODU", 44, false, 0, "Kod")); // one record for four columns
        f.grid->Load(f.grid->GetIniFileNameUser());
        EXPECT_FALSE(QFile::exists(g.grid("TForm_G.ini")));
        EXPECT_TRUE(f.grid->Columns().Items(0)->Visible());
        EXPECT_NE(f.grid->Columns().Items(0)->Width(), 44);
    }
}

TEST(GridLayout, ExtraPartSetToItsValueTouchesNoFileAndTabOrderRoundTrips) {
    ValueTable t({1});
    Genel g;
    GridForm f(&t.src);
    f.grid->SetRyGenel1(&g.component);
    QFile::remove(g.grid("TForm_G_o.agr"));
    f.grid->SetRY_IniEkParam("");
    EXPECT_FALSE(QFile::exists(g.grid("TForm_G_o.agr")));

    EXPECT_FALSE(f.grid->GetIsCustomTabOrder());
    f.grid->SetRy_CustomTabOrder(true);
    f.grid->Ry_CustTabOrderList().Clear();
    for (const char* s : {"1", "TUTAR", "KODU"})
        f.grid->Ry_CustTabOrderList().Add(s);
    f.grid->SaveTabOrder();
    EXPECT_EQ(bytesOf(g.grid("TForm_G_TabOrder.ini")), QByteArray("\xEF\xBB\xBF"
                                                                  "1\r\nTUTAR\r\nKODU\r\n"));
    EXPECT_TRUE(f.grid->GetIsCustomTabOrder());
    EXPECT_EQ(f.grid->Ry_CustTabOrderList().ToQStringList(), QStringList({"TUTAR", "KODU"}));
    write(g.grid("TForm_G_TabOrder.ini"), "0\r\nAD\r\n");
    f.grid->LoadTabOrder();
    EXPECT_FALSE(f.grid->GetIsCustomTabOrder());
    EXPECT_EQ(f.grid->Ry_CustTabOrderList().ToQStringList(), QStringList({"AD"}));
}

TEST(GridLayout, MemoPanelSizeAndMenuSettingsFiles) {
    ValueTable t({1});
    Genel g;
    EXPECT_EQ(ReadGridGlobalSettings(nullptr).ExceldenAktarimTuru, 0);
    EXPECT_TRUE(ReadGridGlobalSettings(&g.component).ExceldenAktarimBaslikDurumu);
    EXPECT_FALSE(WriteGridGlobalSettings(nullptr, {}));
    ASSERT_TRUE(WriteGridGlobalSettings(&g.component, {1, false}));
    EXPECT_EQ(bytesOf(g.ini("GlbGridSettings.ini")),
              QByteArray("[]\r\nEXCELDEN_AKTARIM_TURU=1\r\nEXCELDEN_AKTARIM_BASLIK_DURUMU=0\r\n"));
    const TRyGridGlobalSettings back = ReadGridGlobalSettings(&g.component);
    EXPECT_EQ(back.ExceldenAktarimTuru, 1);
    EXPECT_FALSE(back.ExceldenAktarimBaslikDurumu);

    GridForm f(&t.src);
    f.grid->SetRyGenel1(&g.component);
    int w = 300, h = 200;
    EXPECT_FALSE(f.grid->LoadMemoPanelSize("AD", w, h));
    write(g.ini("_G_AD.ini"), "ONCE=1\r\nPANELBLOB_W=abc\r\nPANELBLOB_H=150\r\n");
    EXPECT_TRUE(f.grid->LoadMemoPanelSize("AD", w, h));
    EXPECT_EQ(w, 300); // not a number: the current size stays
    EXPECT_EQ(h, 150);
    f.grid->SaveMemoPanelSize("AD", 320, 240);
    EXPECT_EQ(bytesOf(g.ini("_G_AD.ini")), QByteArray("ONCE=1\r\nPANELBLOB_W=320\r\nPANELBLOB_H=240\r\n"));
}

// ---- footer ----

namespace {
struct FooterCase {
    TMathType type;
    QString text;
    double value;
};
} // namespace

TEST(GridFooter, KindsOverNullsAndNegativesWithoutMovingTheCurrentRecord) {
    const double nan = std::nan("");
    ValueTable t({10, 20, nan, -30, 4});
    GridForm f(&t.src);
    f.show();
    t.ds.SetRecNo(3);
    int scrolls = 0;
    t.ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    f.grid->SetRy_SummaryFooter(true);
    ASSERT_NE(f.grid->GetCalcEdit("tutar"), nullptr);
    EXPECT_EQ(f.grid->GetCalcEdit("AD"), nullptr); // text columns get no box
    EXPECT_EQ(f.grid->GetSummaryFooterCalcEdit("tutar"), nullptr);
    TRyFooterCalcEdit* box = f.grid->GetSummaryFooterCalcEdit("TUTAR");
    // Empty counts as a record and as 0 in the sum; maximum and minimum over the values there are.
    const FooterCase cases[] = {
        {mttoplami, "4", 4}, {mtortlamasi, "0,8", 0.8}, {mtsayisi, "5", 5},
        {mtmax, "20", 20},   {mtmin, "-30", -30},       {mtnone, "0", 0},
    };
    for (const FooterCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        f.grid->SummaryFooter()->ChooseMathType(box, c.type);
        EXPECT_NEAR(f.grid->GetSummaryFooterValue("TUTAR"), c.value, 1e-9);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(t.ds.RecNo(), 3);
        EXPECT_EQ(scrolls, 0);
    }
    // All below zero: the maximum is the largest of them.
    ValueTable neg({-5, -3});
    GridForm g(&neg.src);
    g.show();
    g.grid->SetRy_SummaryFooter(true);
    TRyFooterCalcEdit* b = g.grid->GetCalcEdit("TUTAR");
    g.grid->SummaryFooter()->ChooseMathType(b, mtmax);
    EXPECT_EQ(b->text(), "-3");
    g.grid->SummaryFooter()->ChooseMathType(b, mtmin);
    EXPECT_EQ(b->text(), "-5");
}

TEST(GridFooter, FollowsEditsAndFormatsAndEmptyDataSetShowsZero) {
    ValueTable t({1.5, 2.5});
    GridForm f(&t.src);
    f.show();
    f.grid->SetRy_SummaryFooter(true);
    TRyFooterCalcEdit* box = f.grid->GetCalcEdit("TUTAR");
    f.grid->SummaryFooter()->ChooseMathType(box, mttoplami);
    EXPECT_EQ(box->text(), "4");
    t.ds.Append();
    t.tutar->SetAsFloat(6);
    t.ds.Post();
    EXPECT_EQ(box->text(), "10");
    t.ds.Delete();
    EXPECT_EQ(box->text(), "4");
    t.tutar->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(box->text(), "4,00");
    // Emptied: the value goes back to 0 in the field's format.
    while (!t.ds.IsEmpty())
        t.ds.Delete();
    EXPECT_EQ(box->text(), "0,00");
    // Closing frees the boxes; opening builds them again.
    t.ds.Close();
    EXPECT_EQ(f.grid->SummaryFooter()->CalcEditCount(), 0);
    EXPECT_EQ(f.grid->GetSummaryFooterValue("TUTAR"), 0);
}

TEST(GridFooter, ABoxShowsTheWholeValueOrThatItIsCutNeverAnotherNumber) {
    struct Case {
        double value;
        const char* format;
        int width;
        const char* whole;
    };
    const Case cases[] = {
        {2712.5, "", 64, "2712,5"},                   // the amount of the complaint in a 64-pixel column
        {1234567.89, "#,##0.00", 64, "1.234.567,89"}, // far too wide for the box
        {-98765.4, "#,##0.00", 70, "-98.765,40"},
        {2712.5, "", 160, "2712,5"}, // room enough: shown whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        ValueTable t({c.value});
        t.tutar->SetDisplayFormat(c.format);
        GridForm f(&t.src);
        f.grid->Columns()[2]->SetWidth(c.width);
        f.show();
        f.grid->SetRy_SummaryFooter(true);
        TRyFooterCalcEdit* box = f.grid->GetCalcEdit("TUTAR");
        ASSERT_NE(box, nullptr);
        f.grid->SummaryFooter()->ChooseMathType(box, mttoplami);
        QCoreApplication::processEvents();
        EXPECT_NEAR(double(box->Value()), c.value, 1e-9);
        const QString shown = box->text();
        const int room = box->width() - box->textMargins().right();
        const bool whole = shown == QLatin1String(c.whole);
        if (!whole) {
            // The beginning of the value and the mark of the cut; the hint holds the value whole.
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(QString(c.whole).startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_TRUE(box->toolTip().contains(c.whole)) << box->toolTip().toStdString();
        }
        // What the box shows fits it: the edit never scrolls to the value's end.
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(shown), room) << shown.toStdString();
        EXPECT_EQ(box->cursorPosition(), 0);
        if (c.width >= 160) {
            EXPECT_TRUE(whole) << shown.toStdString();
        }
    }
}

TEST(GridFooter, LayoutMessageKeepsRowsAboveAndBoxesFollowHorizontalScroll) {
    ValueTable t({1, 2, 3});
    GridForm f(&t.src);
    f.show();
    EXPECT_EQ(layoutHeight(f.grid, 300, 200), 200); // no footer: unchanged
    const int rowsBefore = f.grid->RowsRect().height();
    f.grid->SetRy_SummaryFooter(true);
    QCoreApplication::processEvents();
    TRySummaryFooter* footer = f.grid->SummaryFooter();
    EXPECT_EQ(footer->Height(), 25);
    EXPECT_EQ(layoutHeight(f.grid, 300, 200), 175);
    EXPECT_EQ(rowsBefore - f.grid->RowsRect().height(), 25);
    EXPECT_GE(footer->geometry().top(), f.grid->RowsRect().bottom());

    TRyFooterCalcEdit* kodu = f.grid->GetCalcEdit("KODU");
    TRyFooterCalcEdit* tutar = f.grid->GetCalcEdit("TUTAR");
    TRyFooterCalcEdit* miktar = f.grid->GetCalcEdit("MIKTAR");
    auto underColumn = [&](TRyFooterCalcEdit* box, int column) {
        int x = 0, w = 0;
        if (!f.grid->ColumnSpan(column, &x, &w)) return !box->isVisible();
        return box->isVisible() && box->x() + footer->x() == x && box->width() == w - 1;
    };
    EXPECT_TRUE(underColumn(tutar, 2));
    EXPECT_TRUE(underColumn(miktar, 3));
    // Narrow and scrolled sideways: the boxes move with their columns; one scrolled out hides.
    f.form.resize(200, 300);
    QCoreApplication::processEvents();
    ASSERT_GT(f.grid->horizontalScrollBar()->maximum(), 1);
    f.grid->horizontalScrollBar()->setValue(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.grid->ColumnSpan(0, nullptr, nullptr));
    EXPECT_FALSE(kodu->isVisible());
    EXPECT_TRUE(underColumn(tutar, 2));
    EXPECT_TRUE(underColumn(miktar, 3));
    // With TUTAR as a fixed column its box stays in place while the others scroll.
    f.grid->Columns().Move(2, 0);
    f.grid->SetFixedCols(1);
    f.grid->horizontalScrollBar()->setValue(f.grid->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(tutar->isVisible());
    EXPECT_TRUE(underColumn(tutar, 0));
    EXPECT_FALSE(kodu->isVisible());
    EXPECT_TRUE(underColumn(miktar, 3));
    // Switched off: the rows take the whole height again.
    f.grid->SetRy_SummaryFooter(false);
    EXPECT_EQ(layoutHeight(f.grid, 300, 200), 200);
}

// Text typed into a cell of the family's grid stays while its form is resized, the footer is worked out again
// or hidden and shown, and another record is stored; Enter stores it.
namespace {

// The shown form's grid with the footer's total of TUTAR (its box in `box`) and the cell of column `column`
// on the current record open with `typed` typed in it; the cell's editor, or nullptr.
QLineEdit* typeWithTotal(GridForm& f, int column, const char* typed, TRyFooterCalcEdit*& box) {
    f.show();
    f.grid->SetRy_SummaryFooter(true);
    box = f.grid->GetCalcEdit("TUTAR");
    if (!box) return nullptr;
    f.grid->SummaryFooter()->ChooseMathType(box, mttoplami);
    QApplication::setActiveWindow(&f.form);
    f.grid->setFocus();
    f.grid->SetSelectedIndex(column);
    QCoreApplication::processEvents();
    QTest::keyClick(f.grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    return editor;
}

} // namespace

TEST(GridFooter, TextTypedInACellOutlivesTheFootersWork) {
    ValueTable t({1, 2, 3, 4});
    GridForm f(&t.src);
    TRyFooterCalcEdit* box = nullptr;
    QLineEdit* editor = typeWithTotal(f, 1, "Yeni ad", box);
    ASSERT_NE(editor, nullptr);
    f.form.resize(520, 340);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text(), "Yeni ad");
    f.grid->SummaryFooter()->ChooseMathType(box, mtmax);
    EXPECT_EQ(editor->text(), "Yeni ad");
    f.grid->SetRy_SummaryFooter(false);
    f.grid->SetRy_SummaryFooter(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text(), "Yeni ad");
    const TBookmark here = t.ds.GetBookmark();
    t.ds.DisableControls();
    t.ds.SetRecNo(3);
    t.ds.Edit();
    t.tutar->SetAsFloat(30);
    t.ds.Post();
    t.ds.GotoBookmark(here);
    t.ds.EnableControls();
    box = f.grid->GetCalcEdit("TUTAR");
    ASSERT_NE(box, nullptr);
    f.grid->SummaryFooter()->ChooseMathType(box, mttoplami);
    EXPECT_EQ(box->text(), "37");
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), "Yeni ad");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate stores the text once the key is handled
    EXPECT_EQ(t.ds.RecNo(), 1);
    EXPECT_EQ(t.ad->AsString(), "Yeni ad");
    t.ds.Post();
    EXPECT_EQ(t.ad->AsString(), "Yeni ad");
}

// An amount typed into a cell of the family's grid goes to its record when the program moves to the last one;
// the move stands and the footer's total counts the new amount.
TEST(GridFooter, AnAmountTypedInACellIsStoredAndCountedWhenCodeMovesOn) {
    std::vector<double> values;
    for (int i = 1; i <= 30; ++i)
        values.push_back(i);
    ValueTable t(values); // more records than the grid shows
    GridForm f(&t.src);
    t.ds.SetRecNo(2);
    TRyFooterCalcEdit* box = nullptr;
    QLineEdit* editor = typeWithTotal(f, 2, "20", box);
    ASSERT_NE(editor, nullptr);
    t.ds.Last();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ds.RecNo(), 30);
    EXPECT_EQ(t.ds.State(), dsBrowse);
    EXPECT_EQ(box->text(), "483");
    t.ds.SetRecNo(2);
    EXPECT_EQ(t.tutar->AsFloat(), 20);
}

TEST(GridFooter, KindIsRememberedPerFormGridAndFieldAndDefinitionsWin) {
    ValueTable t({1, 2});
    Genel g;
    const QString file = g.ini("Grid_SummaryFooter/TForm_G_TUTAR.ini");
    {
        GridForm f(&t.src);
        f.grid->SetRy_SummaryFooter(true);
        TRyFooterCalcEdit* box = f.grid->GetCalcEdit("TUTAR");
        EXPECT_EQ(box->TypeFileName(), file);
        EXPECT_EQ(box->MathType(), mtnone);
        f.grid->SummaryFooter()->ChooseMathType(box, mtmax);
    }
    EXPECT_EQ(bytesOf(file), QByteArray("[]\r\nMathType=4\r\n"));
    {
        GridForm f(&t.src);
        f.grid->SetRy_SummaryFooter(true);
        EXPECT_EQ(f.grid->GetCalcEdit("TUTAR")->MathType(), mtmax);
        EXPECT_EQ(f.grid->GetSummaryFooterValue("TUTAR"), 2);
        // The default kind is never written: the stored kind stays.
        f.grid->SummaryFooter()->ChooseMathType(f.grid->GetCalcEdit("TUTAR"), mtnone);
    }
    EXPECT_EQ(bytesOf(file), QByteArray("[]\r\nMathType=4\r\n"));
    {
        // A field named in the definitions opens with its kind whatever the file says; with the footer not
        // enabled only those fields get a box, without a button.
        GridForm f(&t.src);
        f.grid->SetRy_SummaryFooterEnabled(false);
        auto* item = f.grid->Ry_SummaryFooterMT().Add();
        item->SetFieldName(" tutar ");
        item->SetMathType(mtsayisi);
        EXPECT_EQ(item->FieldName(), "TUTAR");
        auto* other = f.grid->Ry_SummaryFooterMT().Add();
        try {
            other->SetFieldName("Tutar");
            ADD_FAILURE();
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), "\"Tutar\" adında item mevcuttur.");
        }
        EXPECT_EQ(other->DisplayName(), "<.....>");
        f.show();
        f.grid->SetRy_SummaryFooter(true);
        EXPECT_EQ(f.grid->SummaryFooter()->CalcEditCount(), 1);
        TRyFooterCalcEdit* box = f.grid->GetCalcEdit("TUTAR");
        EXPECT_EQ(box->MathType(), mtsayisi);
        EXPECT_EQ(box->text(), "2");
        EXPECT_TRUE(box->Button()->isHidden());
    }
}

// ---- colours and hooks ----

// The translator knows the grid: each column whose title has a translation takes it, with the language's font for
// the column and its title; going back puts every title back.
TEST(GridLanguage, ColumnTitlesGoIntoTheLanguageAndBack) {
    ValueTable t({1, 2});
    GridForm f(&t.src);
    f.grid->Columns().Items(2)->Title().SetCaption("Tutarı");
    QTemporaryDir dir;
    const QString file = dir.filePath("english.lng");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QString("English\r\nAD=Name\r\nTutarı=Amount\r\n").toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(file);
    const auto titles = [&] {
        QStringList out;
        for (TColumn* c : f.grid->Columns())
            out << c->Title().Caption();
        return out;
    };
    const auto shown = [&] {
        QStringList out;
        const QAbstractItemModel* m = f.grid->horizontalHeader()->model();
        for (int i = 0; i < m->columnCount(); ++i)
            out << m->headerData(i, Qt::Horizontal).toString();
        return out;
    };

    fs.DilDosyasiYukle(&f.form, true);
    EXPECT_EQ(titles(), QStringList({"KODU", "Name", "Amount", "MIKTAR"}));
    EXPECT_EQ(shown(), titles());
    // (the grid's own font takes the language's as every control's does; a column's own font only with its title)
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool translated = i == 1 || i == 2;
        const TColumn* c = f.grid->Columns().Items(i);
        EXPECT_EQ(c->Font().Font.family(), translated ? "Tahoma" : "DejaVu Sans");
        if (translated) {
            EXPECT_EQ(c->Title().Font().Font.family(), "Tahoma");
        }
    }

    fs.ReLoadOrginal(&f.form);
    EXPECT_EQ(titles(), QStringList({"KODU", "AD", "Tutarı", "MIKTAR"}));
    EXPECT_EQ(shown(), titles());
}

// The hint of a sum box's button names its kind in the language of the grid's general component, also after the
// kind changes.
TEST(GridLanguage, SumButtonHintsSpeakTheGeneralComponentsLanguage) {
    Genel genel;
    ValueTable t({1, 2});
    GridForm f(&t.src);
    f.grid->SetRy_SummaryFooter(true);
    TRyFooterCalcEdit* box = f.grid->GetCalcEdit("TUTAR");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Button()->toolTip(), "Hiçbiri");
    f.grid->SetRyGenel1(&genel.component);
    EXPECT_EQ(box->Button()->toolTip(), "tr:Hiçbiri");
    f.grid->SummaryFooter()->ChooseMathType(box, mttoplami);
    EXPECT_EQ(box->Button()->toolTip(), "tr:Toplamı");
}

TEST(GridColours, OddRecordsTakeTheAlternateColourUnlessTheHostPaints) {
    ValueTable t({1, 2, 3, 4});
    GridForm f(&t.src);
    EXPECT_EQ(f.grid->Ry_AlternateColor(), vcl::TColor(0xFFE9D2));
    auto paint = [&](int rec, vcl::TColor bg, bool highlight) {
        TGridFont font;
        t.ds.ReadRecord(rec, [&] { f.grid->OnGetCellParams(f.grid, t.tutar, font, bg, highlight); });
        return bg;
    };
    EXPECT_EQ(paint(0, vcl::clWindow, false), vcl::TColor(0xFFE9D2)); // record 1
    EXPECT_EQ(paint(1, vcl::clWindow, false), vcl::clWindow);
    EXPECT_EQ(paint(2, vcl::clWhite, false), vcl::TColor(0xFFE9D2));
    EXPECT_EQ(paint(2, vcl::clRed, false), vcl::clRed);
    EXPECT_EQ(paint(2, vcl::clWindow, true), vcl::clHighlight);
    f.grid->SetRy_AlternateColor(vcl::clNone);
    EXPECT_EQ(paint(0, vcl::clWindow, false), vcl::clWindow);

    // A host handler set before loading turns the alternate colour off and sees highlighted cells first.
    vcl::TForm form;
    auto* grid = new TRYRXDBGrid(&form, &form);
    grid->SetDataSource(&t.src);
    std::vector<vcl::TColor> seen;
    grid->OnGetCellParams = [&](QObject*, TField*, TGridFont&, vcl::TColor& bg, bool) { seen.push_back(bg); };
    form.FinishCreate();
    TGridFont font;
    vcl::TColor bg = vcl::clWindow;
    t.ds.ReadRecord(0, [&] { grid->OnGetCellParams(grid, t.tutar, font, bg, false); });
    bg = vcl::clWindow;
    t.ds.ReadRecord(0, [&] { grid->OnGetCellParams(grid, t.tutar, font, bg, true); });
    EXPECT_EQ(seen, std::vector<vcl::TColor>({vcl::clWindow, vcl::clHighlight}));
}

TEST(GridHooks, HostHandlersRunFirstAndComeBackWhenTheGridGoes) {
    ValueTable t({1, 2});
    int closes = 0, changes = 0;
    t.ds.BeforeClose = [&](TDataSet*) { ++closes; };
    t.src.OnDataChange = [&](TDataSource*, TField*) { ++changes; };
    {
        GridForm f(&t.src);
        GridForm second(&t.src, "G2"); // its own handlers besides the first grid's
        f.show();
        f.grid->SetRy_SummaryFooter(true);
        f.grid->SummaryFooter()->ChooseMathType(f.grid->GetCalcEdit("TUTAR"), mttoplami);
        t.ds.Next();
        EXPECT_GT(changes, 0);
        t.ds.Close();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(f.grid->SummaryFooter()->CalcEditCount(), 0);
        t.ds.Open();
        f.grid->Invalidate();
    }
    changes = closes = 0;
    t.ds.Close();
    t.ds.Open();
    t.ds.Next();
    EXPECT_EQ(closes, 1);
    EXPECT_GT(changes, 0);
}

TEST(GridTimer, BlinkTimerIsMadeOnceDisabledAndTurnsThePhase) {
    ValueTable t({1});
    GridForm f(&t.src);
    vcl::TTimer* timer = f.grid->GetTimerDrawCell();
    EXPECT_EQ(f.grid->GetTimerDrawCell(), timer);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 2000);
    EXPECT_FALSE(f.grid->DrawCellIsBlink());
    timer->OnTimer(timer);
    EXPECT_TRUE(f.grid->DrawCellIsBlink());
    EXPECT_EQ(f.grid->About(), "s1.09");
}

// ---- full-screen view ----

TEST(GridFullScreen, SettingsPerSourceGridSizesAndRefreshInterval) {
    ValueTable t({1, 2});
    Genel g;
    GridForm f(&t.src);
    f.grid->SetRyGenel1(&g.component);
    f.grid->SetRy_SummaryFooter(true);
    const int base = f.grid->Columns().Items(0)->DefaultFont().Font.pointSize();
    {
        TK_RyRXDBGridTamEkranF view;
        view.SetGrid(f.grid, &g.component);
        EXPECT_EQ(view.RYRXDBGrid1->DataSource(), &t.src);
        EXPECT_TRUE(view.RYRXDBGrid1->ReadOnly());
        EXPECT_TRUE(view.RYRXDBGrid1->Ry_SummaryFooter());
        EXPECT_EQ(view.RYRXDBGrid1->Columns().Count(), 4);
        EXPECT_EQ(view.FontSize(), base);
        EXPECT_FALSE(view.Timer1->Enabled());
        view.SpeedButtonBuyult->click();
        view.SpeedButtonBuyult->click();
        EXPECT_EQ(view.FontSize(), base + 2);
        EXPECT_EQ(view.RYRXDBGrid1->Columns().Items(3)->Font().Font.pointSize(), base + 2);
        view.sSpinEdit1->setValue(30);
        EXPECT_EQ(view.Timer1->Interval(), 1800000);
        EXPECT_TRUE(view.Timer1->Enabled());
        view.sSpinEdit1->setValue(0);
        EXPECT_FALSE(view.Timer1->Enabled());
        view.sSpinEdit1->setValue(5);
        // Its own layout files are those of its grid on its form; footer files follow the source's form.
        EXPECT_EQ(view.RYRXDBGrid1->GetIniFileNameUser(), g.grid("TK_RyRXDBGridTamEkranF_RYRXDBGrid1.ini"));
        EXPECT_EQ(view.RYRXDBGrid1->GetCalcEdit("TUTAR")->TypeFileName(),
                  g.ini("Grid_SummaryFooter/TForm_RYRXDBGrid1_TUTAR.ini"));
    }
    EXPECT_EQ(bytesOf(g.grid("GridFullScreen.Ini")),
              QString("TForm_G_Interval=5\r\nTForm_G_FontSize=%1\r\n").arg(base + 2).toLatin1());
    // Another grid keeps its own lines; a damaged value falls back.
    GridForm other(&t.src, "H");
    {
        QFile file(g.grid("GridFullScreen.Ini"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("TForm_H_Interval=abc\r\n");
    }
    {
        TK_RyRXDBGridTamEkranF view;
        view.SetGrid(other.grid, &g.component);
        EXPECT_EQ(view.sSpinEdit1->value(), 0);
        EXPECT_EQ(view.FontSize(), base);
        TK_RyRXDBGridTamEkranF first;
        first.SetGrid(f.grid, &g.component);
        EXPECT_EQ(first.sSpinEdit1->value(), 5);
        EXPECT_EQ(first.FontSize(), base + 2);
    }
    const QString text = QString::fromLatin1(bytesOf(g.grid("GridFullScreen.Ini")));
    EXPECT_TRUE(text.contains("TForm_H_Interval=0")) << text.toStdString();
    EXPECT_TRUE(text.contains("TForm_G_Interval=5")) << text.toStdString();
}

TEST(GridFullScreen, EscapeClosesTheViewAndLeavesTheSharedRecordAlone) {
    ValueTable t({1, 2});
    Genel g;
    GridForm f(&t.src);
    f.grid->SetRyGenel1(&g.component);
    TK_RyRXDBGridTamEkranF view;
    view.SetGrid(f.grid, &g.component);
    view.show();
    QCoreApplication::processEvents();
    // The source grid's record is being edited underneath.
    t.ds.Edit();
    t.ad->SetAsString("değişti");
    view.RYRXDBGrid1->setFocus();
    QTest::keyClick(view.RYRXDBGrid1, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(t.ds.State(), dsEdit);
    EXPECT_EQ(t.ad->AsString(), "değişti");
    // From the panel as well.
    view.show();
    QTest::keyClick(view.sSpinEdit1, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    t.ds.Cancel();
}

// The view takes the source grid's cell colouring (its alternate rows) and the host's title click while the source
// lives. The source freed under the open view (its form closed by a timer or a script), the view paints on and a
// title click reaches nothing of the source. Run apart, so that a crash fails only its case.
TEST(GridFullScreen, TheViewOutlivesItsSourceGrid) {
    const ForkedResult r = RunForked([]() -> QString {
        ValueTable t({1, 2, 3, 4});
        auto f = std::make_unique<GridForm>(&t.src);
        const vcl::TColor alternate = 0x00FFCC;
        f->grid->SetRy_AlternateColor(alternate);
        int titleClicks = 0;
        f->grid->SetTitleButtons(true);
        f->grid->OnTitleBtnClick = [&titleClicks](QObject*, int, TField*) { ++titleClicks; };
        TK_RyRXDBGridTamEkranF view;
        view.SetGrid(f->grid, nullptr);
        view.resize(600, 400);
        view.show();
        QCoreApplication::processEvents();
        TRYRXDBGrid* grid = view.RYRXDBGrid1;
        // Whether a row of the view is painted in the alternate colour; a click on the first title.
        const auto alternates = [&] {
            const QImage image = grid->viewport()->grab().toImage();
            for (int row = 0; row < 4; ++row) {
                const QRect cell = grid->visualRect(grid->model()->index(row, 1));
                if (image.pixelColor(cell.left() + 2, cell.center().y()) == vcl::ColorFromTColor(alternate))
                    return true;
            }
            return false;
        };
        const auto clickTitle = [&] {
            QHeaderView* header = grid->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
            QCoreApplication::processEvents();
        };
        const bool alive = alternates();
        clickTitle();
        const int clicksAlive = std::exchange(titleClicks, 0);
        f.reset();
        const bool freed = alternates();
        clickTitle();
        return QStringLiteral("alive: %1 %2; freed: %3 %4")
            .arg(alive ? "alternate" : "plain")
            .arg(clicksAlive)
            .arg(freed ? "alternate" : "plain")
            .arg(titleClicks);
    });
    EXPECT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, QStringLiteral("alive: alternate 1; freed: plain 0"));
}

// ---- on an embedded Firebird database ----

namespace {
class GridOnFirebird : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        QStringList sql = {"CREATE TABLE HAREKET (ID INTEGER NOT NULL PRIMARY KEY, GRUP INTEGER, TUTAR NUMERIC(15,2), "
                           "ADET INTEGER, ACIKLAMA VARCHAR(40))"};
        for (int i = 1; i <= 60; ++i)
            sql << QString("INSERT INTO HAREKET VALUES (%1, %2, %3, %4, 'Satır %1')")
                       .arg(i)
                       .arg(i % 3)
                       .arg(i % 7 == 0 ? QString("NULL") : QString::number(i % 2 ? -i * 1.25 : i * 2.5, 'f', 2))
                       .arg(i % 5 == 0 ? QString("NULL") : QString::number(i));
        database().exec(sql);
    }
    void SetUp() override {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", database().path());
        con.Params().SetValues("User_Name", "SYSDBA");
        con.Params().SetValues("CharacterSet", "UTF8");
        q.SetConnection(&con);
        q.SQL().SetText("SELECT ID, GRUP, TUTAR, ADET, ACIKLAMA FROM HAREKET WHERE GRUP <> :G ORDER BY ID");
        q.ParamByName("G").SetAsInteger(9);
        q.Open();
        src.SetDataSet(&q);
    }
    TRyAdConnection con;
    TRyAdQuery q;
    TDataSource src;
};
} // namespace

TEST_F(GridOnFirebird, FooterOverAQueryAndFullScreenRefreshKeepsParameters) {
    vcl::TForm form;
    auto* grid = new TRYRXDBGrid(&form, &form);
    grid->SetName("G");
    grid->SetAlign(vcl::alClient);
    grid->SetDataSource(&src);
    form.resize(500, 300);
    form.FinishCreate();
    form.show();
    QCoreApplication::processEvents();
    q.SetRecNo(17);
    grid->SetRy_SummaryFooter(true);
    // Expected values from the same rows read one by one.
    double sum = 0, max = -1e300, min = 1e300;
    int adetSum = 0;
    for (int i = 1; i <= 60; ++i) {
        if (i % 7 != 0) {
            const double v = i % 2 ? -i * 1.25 : i * 2.5;
            sum += v;
            max = std::max(max, v);
            min = std::min(min, v);
        }
        if (i % 5 != 0) adetSum += i;
    }
    struct Case {
        const char* field;
        TMathType type;
        double value;
    };
    const Case cases[] = {{"TUTAR", mttoplami, sum}, {"TUTAR", mtortlamasi, sum / 60},
                          {"TUTAR", mtmax, max},     {"TUTAR", mtmin, min},
                          {"ADET", mtsayisi, 60},    {"ADET", mttoplami, double(adetSum)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(int(c.type)));
        grid->SummaryFooter()->ChooseMathType(grid->GetCalcEdit(c.field), c.type);
        EXPECT_NEAR(grid->GetSummaryFooterValue(c.field), c.value, 1e-6);
        EXPECT_EQ(q.RecNo(), 17);
        EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 17);
    }
    // The full-screen view's refresh reads the query afresh with its parameter values.
    TK_RyRXDBGridTamEkranF view;
    view.SetGrid(grid, nullptr);
    q.ParamByName("G").SetAsInteger(0);
    view.Timer1Timer(view.Timer1);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 40);
    EXPECT_EQ(q.ParamByName("G").AsInteger(), 0);
}
