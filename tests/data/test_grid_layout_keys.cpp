// The grid's original layout stays the design whatever the user arranges, the Enter-order flag line never
// stays in the order list, and Ctrl+C goes on after the grid copied the cell.
#include "data/RYRXDBGrid.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/Forms.h"

#include "GridGenelStandIn.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace data;
using namespace db;

namespace {

struct LayoutTable {
    TMemoryData ds;
    TDataSource src;
    explicit LayoutTable(const QStringList& fields) {
        for (const QString& name : fields) {
            auto* f = new TStringField(&ds);
            f->SetFieldName(name);
            f->SetDataSet(&ds);
        }
        ds.Open();
        ds.Append();
        for (const QString& name : fields)
            ds.FieldByName(name)->SetAsString(name.toLower());
        ds.Post();
        src.SetDataSet(&ds);
    }
};

// A form of class TForm with grid "G" whose columns are designed with widths 60, 70, 80...
struct DesignedGrid {
    vcl::TForm form;
    TRYRXDBGrid* grid;
    DesignedGrid(TDataSource* src, const QStringList& fields) {
        grid = new TRYRXDBGrid(&form, &form);
        grid->SetName("G");
        for (int i = 0; i < fields.size(); ++i) {
            TColumn* c = grid->Columns().Add();
            c->SetFieldName(fields[i]);
            c->SetWidth(60 + 10 * i);
        }
        grid->SetDataSource(src);
        form.FinishCreate();
    }
    QString order() const {
        QStringList r;
        for (TColumn* c : grid->Columns())
            r << QString("%1:%2").arg(c->FieldName()).arg(c->Width());
        return r.join(' ');
    }
};

QString Sections(const QString& file) {
    rtl::TMemIniFile ini(file);
    rtl::TStringList names;
    ini.ReadSections(names);
    QStringList out;
    for (int i = 0; i < names.Count(); ++i)
        if (names[i] != "SELFGRID")
            out << QString("%1:%2@%3")
                       .arg(names[i])
                       .arg(ini.ReadInteger(names[i], "WIDTH", -1))
                       .arg(ini.ReadInteger(names[i], "INDEX", -1));
    return out.join(' ');
}

TEST(GridOriginalLayout, CustomizingNeverWritesTheUsersColumnsAsTheOriginal) {
    GridGenelStandIn genel;
    const QString original = genel.grid("TForm_G_o.agr");
    const QStringList design = {"KODU", "AD", "TUTAR"};
    LayoutTable t({"KODU", "AD", "TUTAR", "MIKTAR"});
    {
        DesignedGrid g(&t.src, design);
        g.grid->SetRyGenel1(&genel.component); // the host hands the component: the design is the original
        EXPECT_EQ(Sections(original), "KODU:60@0 AD:70@1 TUTAR:80@2");
        // The user arranges the columns and keeps them.
        g.grid->Columns().Move(2, 0);
        g.grid->Columns()[0]->SetWidth(200);
        g.grid->SaveUserLayout();
        // "Özelleştir" hands the component again before the chooser opens.
        g.grid->SetRyGenel1(&genel.component);
        EXPECT_EQ(Sections(original), "KODU:60@0 AD:70@1 TUTAR:80@2");
        EXPECT_EQ(g.order(), "TUTAR:200 KODU:60 AD:70");
        g.grid->Load(g.grid->GetIniFileNameOrj()); // "Orjinal Tablo Yerleşimini Yükle"
        EXPECT_EQ(g.order(), "KODU:60 AD:70 TUTAR:80");
    }
    {
        // The next start: the user's layout over the same design; the original is still the design.
        DesignedGrid g(&t.src, design);
        g.grid->SetRyGenel1(&genel.component);
        EXPECT_EQ(g.order(), "TUTAR:200 KODU:60 AD:70");
        EXPECT_EQ(Sections(original), "KODU:60@0 AD:70@1 TUTAR:80@2");
        // Another extra name writes its own original from the design, not from what is shown.
        g.grid->SetRY_IniEkParam("_2");
        EXPECT_EQ(Sections(genel.grid("TForm_G_2_o.agr")), "KODU:60@0 AD:70@1 TUTAR:80@2");
    }
    {
        // A new version of the form designs another column: the original follows the design.
        DesignedGrid g(&t.src, {"KODU", "AD", "TUTAR", "MIKTAR"});
        g.grid->SetRyGenel1(&genel.component);
        EXPECT_EQ(Sections(original), "KODU:60@0 AD:70@1 TUTAR:80@2 MIKTAR:90@3");
    }
}

TEST(GridEnterOrder, TheFlagLineNeverStaysInTheOrderList) {
    LayoutTable t({"KODU", "AD"});
    // Without a general component there is no file: the list is taken as it would be read back.
    TRYRXDBGrid grid;
    grid.SetDataSource(&t.src);
    grid.SetRy_CustomTabOrder(true);
    struct Case {
        const char* lines;
        bool custom;
        QStringList order;
    };
    const Case cases[] = {
        {"1\r\nAD\r\nKODU\r\n", true, {"AD", "KODU"}},
        {"0\r\nKODU\r\n", false, {"KODU"}},
        {"1\r\n", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        grid.Ry_CustTabOrderList().SetText(c.lines);
        grid.SaveTabOrder();
        EXPECT_EQ(grid.Ry_CustTabOrderList().ToQStringList(), c.order);
        EXPECT_EQ(grid.GetIsCustomTabOrder(), c.custom);
    }
    // With one, the file holds the flag and the list is read back without it.
    GridGenelStandIn genel;
    grid.SetRyGenel1(&genel.component);
    grid.Ry_CustTabOrderList().SetText("1\r\nAD\r\n");
    grid.SaveTabOrder();
    EXPECT_EQ(grid.Ry_CustTabOrderList().ToQStringList(), QStringList{"AD"});
    EXPECT_TRUE(grid.GetIsCustomTabOrder());
    QFile file(grid.GetTabOrderFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("1\r\nAD\r\n"));
}

// A parent that counts the keys its child did not take.
class KeyParent : public QWidget {
public:
    QList<QKeyCombination> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_C) keys << event->keyCombination(); // not the modifier keys' own presses
    }
};

TEST(GridKeys, CtrlCCopiesTheCellAndGoesOn) {
    LayoutTable t({"KODU", "AD"});
    KeyParent parent;
    auto* grid = new TRYRXDBGrid(nullptr, &parent);
    grid->SetDataSource(&t.src);
    grid->SetSelectedIndex(1);
    struct Case {
        const char* text; // the cell's text
        Qt::KeyboardModifiers mods;
        const char* clipboard;
    };
    const Case cases[] = {
        {"ad", Qt::ControlModifier, "ad"},
        {"   ", Qt::ControlModifier, "önce"},                    // blanks copy nothing
        {"ad", Qt::ControlModifier | Qt::ShiftModifier, "önce"}, // only Ctrl+C copies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.ds.Edit();
        t.ds.FieldByName("AD")->SetAsString(c.text);
        t.ds.Post();
        QApplication::clipboard()->setText("önce");
        parent.keys.clear();
        QTest::keyClick(grid, Qt::Key_C, c.mods);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
        ASSERT_EQ(parent.keys.size(), 1) << "the key goes on";
        EXPECT_EQ(parent.keys[0], QKeyCombination(c.mods, Qt::Key_C));
    }
}

} // namespace
