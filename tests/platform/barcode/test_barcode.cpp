// The barcode control: every symbology drawn and read back by an independent decoder (zbarimg), in the
// colours and size asked, with and without the code under the bars; codes a symbology cannot carry are
// refused with a reason, on screen as in pictures.

#include "platform/barcode/StBarCode.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using barcode::TStBarCode;

namespace {

// What zbarimg reads in the picture: "TYPE:data" lines.
QStringList Decode(const QImage& image) {
    // The picture reaches the decoder as a file in a folder of its own, which is deleted on
    // return. Failures come back as a one-line list, so the caller's comparison fails and prints
    // the cause.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("barkod.png"));
    if (!image.save(file)) return {QStringLiteral("not saved")};
    QProcess zbar;
    // Without the upca switch zbarimg reports a UPC-A symbol as EAN-13 with a leading zero, and
    // the rows that expect "UPC-A:" would fail.
    zbar.start(QStringLiteral(ZBARIMG_PATH),
               {QStringLiteral("-q"), QStringLiteral("-Supca.enable"), QStringLiteral("-Sean8.enable"), file});
    // This is false when the program could not be started as well as when it runs longer than a
    // minute.
    if (!zbar.waitForFinished(60000)) return {QStringLiteral("zbarimg did not end")};
    // Dropping empty parts removes the piece after the last newline, so one symbol gives exactly
    // one entry. A picture with nothing readable gives an empty list, and a second, false reading
    // gives an extra entry; both differ from the single line expected.
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(BarCode, EverySymbologyReadsBack) {
    // The code set and the text read differ where the control adds the check digit. For
    // 869012345678 the digits in odd places sum to 33 and those in even places to 26, so 33 + 3 ×
    // 26 = 111 and the digit that completes 120 is 9. The rows that already carry their check
    // digit must give the same symbol.
    struct Case {
        TStBarCode::TStBarCodeType type;
        QString code;
        QSize size;
        QString read;
    } cases[] = {
        {TStBarCode::bcCode128,
         QStringLiteral("MIRLET-2026/ab"),
         {420, 140},
         QStringLiteral("CODE-128:MIRLET-2026/ab")},
        {TStBarCode::bcCode39, QStringLiteral("STOK 42-A"), {460, 140}, QStringLiteral("CODE-39:STOK 42-A")},
        {TStBarCode::bcEAN_13, QStringLiteral("869012345678"), {300, 140}, QStringLiteral("EAN-13:8690123456789")},
        {TStBarCode::bcEAN_13, QStringLiteral("8690123456789"), {300, 140}, QStringLiteral("EAN-13:8690123456789")},
        {TStBarCode::bcEAN_8, QStringLiteral("9638507"), {220, 120}, QStringLiteral("EAN-8:96385074")},
        {TStBarCode::bcEAN_8, QStringLiteral("96385074"), {220, 120}, QStringLiteral("EAN-8:96385074")},
        {TStBarCode::bcUPC_A, QStringLiteral("03600029145"), {300, 140}, QStringLiteral("UPC-A:036000291452")},
        {TStBarCode::bcInterleaved2of5, QStringLiteral("12345678"), {300, 120}, QStringLiteral("I2/5:12345678")},
        {TStBarCode::bcQRCode,
         QStringLiteral("Şükrü Öğüt, İzmir: 1.250,00 TL"),
         {200, 200},
         QStringLiteral("QR-Code:Şükrü Öğüt, İzmir: 1.250,00 TL")},
    };
    for (const Case& c : cases) {
        TStBarCode code;
        code.SetBarCodeType(c.type);
        code.SetCode(c.code);
        code.resize(c.size);
        EXPECT_EQ(code.CodeError(), QString()) << c.code.toStdString();
        const QImage image = code.ToImage();
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(Decode(image), QStringList{c.read}) << c.code.toStdString();
        // The same control is drawn again, so the switch has to take effect on the next picture
        // without the code being set anew.
        code.SetShowCode(false);
        EXPECT_EQ(Decode(code.ToImage()), QStringList{c.read})
            << c.code.toStdString() << " without the code under the bars";
    }
}

// The caption under the bars is written when asked, and the colours are those given.
namespace {

// The widths of the runs of one colour along row y, the first one of the background's colour.
QList<int> Runs(const QImage& image, int y) {
    QList<int> runs;
    // The row is taken to begin in the left quiet zone, so the colour of its first pixel is the
    // background's. Pixels W W B B B W give 2, 3, 1.
    QRgb colour = image.pixel(0, y);
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == colour) {
            ++length;
            continue;
        }
        runs << length;
        colour = image.pixel(x, y);
        // The pixel that ended the old run is already the first of the new one, hence 1 and not 0.
        length = 1;
    }
    // The last run meets no change of colour inside the loop, so it is added here; the lengths
    // then sum to the image's width.
    runs << length;
    return runs;
}

} // namespace

// Every module is the same whole number of pixels wide, the symbol keeps its quiet zones (in modules, left and
// right), and the decoder reads it at every size that has room for one pixel a module.
TEST(BarCode, ModulesAreWholePixelsWithTheirQuietZones) {
    // Several first widths leave exactly one pixel a module: EAN-13 has 11 + 95 + 7 = 113 modules,
    // EAN-8 7 + 67 + 7 = 81, and this QR code 4 + 21 + 4 = 29. Others, such as 230 for EAN-13, are
    // no multiple of the module count, so pixels are left over.
    struct Case {
        TStBarCode::TStBarCodeType type;
        QString code;
        int quietLeft, quietRight;
        QList<int> widths;
        int height;
        QString read;
    } cases[] = {
        {TStBarCode::bcCode128,
         QStringLiteral("MIRLET-2024/ab 17"),
         10,
         10,
         {242, 360, 500, 737},
         120,
         QStringLiteral("CODE-128:MIRLET-2024/ab 17")},
        {TStBarCode::bcCode39,
         QStringLiteral("STOK 42-A"),
         10,
         10,
         {300, 451, 640},
         100,
         QStringLiteral("CODE-39:STOK 42-A")},
        {TStBarCode::bcEAN_13,
         QStringLiteral("8690123456789"),
         11,
         7,
         {113, 230, 341},
         100,
         QStringLiteral("EAN-13:8690123456789")},
        {TStBarCode::bcEAN_8, QStringLiteral("96385074"), 7, 7, {81, 170, 250}, 90, QStringLiteral("EAN-8:96385074")},
        {TStBarCode::bcUPC_A,
         QStringLiteral("036000291452"),
         9,
         9,
         {113, 250},
         140,
         QStringLiteral("UPC-A:036000291452")},
        {TStBarCode::bcInterleaved2of5,
         QStringLiteral("12345678"),
         10,
         10,
         {150, 301},
         80,
         QStringLiteral("I2/5:12345678")},
        {TStBarCode::bcQRCode, QStringLiteral("Stok 42"), 4, 4, {29, 100, 190}, 190, QStringLiteral("QR-Code:Stok 42")},
    };
    for (const Case& c : cases)
        for (int width : c.widths) {
            const std::string what = c.code.toStdString() + " at " + std::to_string(width);
            TStBarCode code;
            code.SetBarCodeType(c.type);
            code.SetCode(c.code);
            code.resize(width, c.height);
            ASSERT_EQ(code.CodeError(), QString()) << what;
            const QImage image = code.ToImage();
            // A quarter of the way down, the row crosses the bars of a linear code, well above the
            // caption. A QR code needs the middle row: at 29×190 its symbol is only 21 pixels
            // high, and a row that misses it measures nothing.
            const QList<int> runs = Runs(image, c.type == TStBarCode::bcQRCode ? c.height / 2 : c.height / 4);
            // Fewer than three runs would leave the inner list empty, and the minimum below would
            // then be read from its end.
            ASSERT_GE(runs.size(), 5) << what;
            const QList<int> inner = runs.mid(1, runs.size() - 2);
            // The first and last runs are the quiet zones, so only those between them are
            // measured. The shortest is taken as one module, and the checks below are all in that
            // unit, on the picture at its original size.
            const int module = *std::min_element(inner.begin(), inner.end());
            // zbarimg does not read every symbology at one pixel a module: such a picture is read as a printer
            // enlarges it, each pixel doubled.
            const QImage read =
                module == 1 ? image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation) : image;
            EXPECT_EQ(Decode(read), QStringList{c.read}) << what;
            for (int run : inner)
                EXPECT_EQ(run % module, 0) << what << ": runs " << ::testing::PrintToString(runs);
            // At least, not exactly: pixels that do not make up a whole module go to the margins.
            // EAN-13 at 230 wide and 2 pixels a module uses 226, which leaves 4 to spare beyond
            // margins of 22 and 14.
            EXPECT_GE(runs.front(), c.quietLeft * module) << what;
            EXPECT_GE(runs.back(), c.quietRight * module) << what;
            // This also confirms the measured module, since a wrong unit would not give these six
            // widths.
            if (c.type == TStBarCode::bcCode128) { // the start pattern 2,1,1,2,1,4
                EXPECT_EQ(inner.mid(0, 6), (QList<int>{2 * module, module, module, 2 * module, module, 4 * module}))
                    << what;
            }
        }
}

// Where a module cannot have one whole pixel beside its quiet zones, the control says so instead of drawing bars
// that no reader takes.
TEST(BarCode, ARoomTooSmallForOnePixelPerModuleIsRefused) {
    // Each small size is one pixel short in one direction; for the QR code that is the height, as
    // its width of 200 is ample. The 242 of Code 128 is 19 characters of 11 modules (start, 17 of
    // data, check), a stop of 13 and two quiet zones of 10.
    struct Case {
        TStBarCode::TStBarCodeType type;
        QString code;
        QSize small, enough;
        const char* reason;
    } cases[] = {
        {TStBarCode::bcCode128,
         QStringLiteral("MIRLET-2024/ab 17"),
         {241, 120},
         {242, 120},
         "Code 128 barkodu 241 piksel genişliğe sığmıyor: en az 242 piksel gerekir."},
        {TStBarCode::bcEAN_8,
         QStringLiteral("96385074"),
         {80, 60},
         {81, 60},
         "EAN-8 barkodu 80 piksel genişliğe sığmıyor: en az 81 piksel gerekir."},
        {TStBarCode::bcQRCode,
         QStringLiteral("Stok 42"),
         {200, 28},
         {29, 29},
         "QR barkodu 200×28 piksele sığmıyor: en az 29×29 piksel gerekir."},
    };
    for (const Case& c : cases) {
        TStBarCode code;
        code.SetBarCodeType(c.type);
        code.SetCode(c.code);
        code.resize(c.small);
        EXPECT_EQ(code.CodeError(), QString::fromUtf8(c.reason));
        EXPECT_THROW(code.ToImage(), barcode::EBarCodeError);
        // The control itself is still too small here: a size passed in is judged instead of the
        // control's own.
        EXPECT_EQ(code.ToImage(c.enough).size(), c.enough);
        // The reason must follow the size, so it disappears once the control has room, without the
        // code being set again.
        code.resize(c.enough);
        EXPECT_EQ(code.CodeError(), QString());
    }
}

TEST(BarCode, ColoursSizeAndCaption) {
    TStBarCode code;
    code.SetBarCodeType(TStBarCode::bcEAN_13);
    code.SetCode(QStringLiteral("8690123456789"));
    code.SetBarColor(QColor(0, 0, 160));
    code.SetColor(QColor(255, 255, 200));
    const QImage big = code.ToImage(QSize(400, 200));
    EXPECT_EQ(big.size(), QSize(400, 200));
    QSet<QRgb> colours;
    // Every second pixel is enough, since a bar two or more pixels wide cannot fall between the
    // samples. The set is only asked to contain the two colours, so other shades do no harm.
    for (int y = 0; y < big.height(); y += 2)
        for (int x = 0; x < big.width(); x += 2)
            colours.insert(big.pixel(x, y));
    EXPECT_TRUE(colours.contains(qRgb(0, 0, 160)));
    EXPECT_TRUE(colours.contains(qRgb(255, 255, 200)));
    EXPECT_EQ(Decode(big), QStringList{QStringLiteral("EAN-13:8690123456789")});

    // Without the caption the bars run lower: the bottom band holds bar colour only where the caption was.
    auto barRows = [](const QImage& image) {
        // Counts the rows with at least one pixel of exactly the bar colour in the middle third of
        // the width, x from 133 to 265 at 400 wide; the break keeps a row from counting twice.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 3; x < image.width() * 2 / 3; ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 160)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    code.SetShowCode(false);
    const QImage bare = code.ToImage(QSize(400, 200));
    EXPECT_GT(barRows(bare), barRows(big));
}

TEST(BarCode, CodesThatDoNotFitAreRefusedWithAReason) {
    // The reasons are fragments looked for inside the whole message. In 8690123456781 the last
    // digit should be 9, and the message names both digits; for a character outside the symbology
    // it names the character.
    struct Case {
        TStBarCode::TStBarCodeType type;
        QString code;
        const char* reason;
    } cases[] = {
        {TStBarCode::bcEAN_13, QStringLiteral("86901234A6782"), "yalnızca rakam"},
        {TStBarCode::bcEAN_13, QStringLiteral("86901"), "12 ya da 13 rakamdır; verilen kod 5 rakam"},
        {TStBarCode::bcEAN_13, QStringLiteral("8690123456781"), "kontrol rakamı hatalı: 1 yerine 9"},
        {TStBarCode::bcEAN_8, QStringLiteral("869012345678"), "7 ya da 8 rakamdır"},
        {TStBarCode::bcUPC_A, QStringLiteral("0360002914-5"), "yalnızca rakam"},
        {TStBarCode::bcInterleaved2of5, QStringLiteral("12AB"), "yalnızca rakam"},
        {TStBarCode::bcCode39, QStringLiteral("stok"), "\"s\" karakteri bulunamaz"},
        {TStBarCode::bcCode128, QStringLiteral("Şahin"), "\"Ş\" karakteri bulunamaz"},
        {TStBarCode::bcCode128, QString(), "kodu boş"},
        {TStBarCode::bcQRCode, QString(8000, QLatin1Char('x')), "çok uzun"},
    };
    for (const Case& c : cases) {
        TStBarCode code;
        code.SetBarCodeType(c.type);
        code.SetCode(c.code);
        EXPECT_TRUE(code.CodeError().contains(QString::fromUtf8(c.reason))) << code.CodeError().toStdString();
        // Caught by hand because the exception's message is compared as well. The control has not
        // been given the picture's size yet, so the equal texts show that the reason concerns the
        // code and not the room.
        try {
            code.ToImage(QSize(300, 100));
            ADD_FAILURE() << "no error for " << c.code.left(20).toStdString();
        } catch (const barcode::EBarCodeError& e) {
            EXPECT_EQ(e.Message(), code.CodeError());
        }
        // On screen the reason is shown, not an empty picture.
        code.resize(300, 100);
        QImage shown(code.size(), QImage::Format_RGB32);
        // Paints the control into the image without opening a window.
        code.render(&shown);
        bool red = false;
        // Strong red with little green marks the error text: white fails on green and black on
        // red. Both loops stop at the first such pixel.
        for (int y = 0; y < shown.height() && !red; ++y)
            for (int x = 0; x < shown.width() && !red; ++x)
                red = qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 80;
        EXPECT_TRUE(red) << c.code.left(20).toStdString();
    }
}

TEST(BarCode, PublishedPropertiesForScripts) {
    TStBarCode code;
    // setProperty returns true only for a property the class declares; an unknown name would
    // become a dynamic property and return false. The type goes in as a plain int, as a script
    // would pass it, and the getters below show that the values arrived.
    EXPECT_TRUE(code.setProperty("BarCodeType", int(TStBarCode::bcQRCode)));
    EXPECT_TRUE(code.setProperty("Code", QStringLiteral("x")));
    EXPECT_TRUE(code.setProperty("ShowCode", false));
    EXPECT_TRUE(code.setProperty("BarColor", QColor(Qt::darkGreen)));
    EXPECT_EQ(code.BarCodeType(), TStBarCode::bcQRCode);
    EXPECT_FALSE(code.ShowCode());
    EXPECT_EQ(code.BarColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(code.Color(), QColor(Qt::white)); // the background's default
}
