// The grid's protected text export through the general component's cipher: the caption line's token and every
// cell decipher with the password.
#include "GeneralTestSupport.h"

#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"

using general::TRyGenelCmp;
using namespace data;

TEST(GridExportCipher, ProtectedTextFileDeciphersWithThePassword) {
    TRyGenelCmp g;
    db::TMemoryData ds;
    auto* ad = new db::TStringField(&ds);
    ad->SetFieldName("AD");
    ad->SetSize(100);
    ad->SetDataSet(&ds);
    ds.Open();
    const QStringList values = {"Şeker ğüşıöç", "0123", "Yüzde \"50\"", "a|b", ""};
    for (const QString& v : values) {
        ds.Append();
        ad->SetAsString(v);
        ds.Post();
    }
    db::TDataSource src;
    src.SetDataSet(&ds);
    TRYRXDBGrid grid;
    grid.Columns().Add()->SetFieldName("AD");
    grid.SetDataSource(&src);
    QTemporaryDir dir;
    ScopedSeam<TGridExportOpener> open(SetGridExportOpener, [](const QString&, TGridExportOpen) { return true; });

    const QString file = GridExportText(&grid, dir.path() + "/Temp", 1, "parola");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll().mid(2);
    const QStringList lines =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2).split("\r\n");
    ASSERT_EQ(lines.size(), values.size() + 2);
    const QStringList caption = lines[0].split('\t');
    ASSERT_EQ(caption.size(), 3);
    EXPECT_EQ(g.MadSifreCoz(caption[1], "parola"), GridExportPasswordWord());
    EXPECT_EQ(caption[2], GridExportPasswordMarker());
    // Cells as the text file writes them in the clear: leading zeros as a formula, no double quotes.
    const QStringList clear = {"Şeker ğüşıöç", "=\"0123\"", "Yüzde 50", "a|b", ""};
    for (int i = 0; i < values.size(); ++i) {
        QString back = g.MadSifreCoz(lines[i + 1], "parola");
        back.remove('"').replace("||", "\"");
        EXPECT_EQ(back, clear[i]) << i;
    }
}
