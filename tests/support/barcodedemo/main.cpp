// Shows a window of barcodes for a few seconds (the first argument, 8 by default): EAN-8, Code 128 at one and at
// two pixels a module, QR, a Code 128 in a control too narrow for it, and an enhanced metafile in a picture
// control.
#include "platform/barcode/StBarCode.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GraphicsMetafile.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Metafiles.h"

#include <QApplication>
#include <QTimer>

using barcode::TStBarCode;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Text that is not a number gives 0, and the window then closes as soon as the event loop
    // runs.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;
    vcl::TForm form;
    form.SetCaption(QStringLiteral("Barkod Etiketleri"));
    // The three Code 128 entries carry the same text, so only the width of the control (360, 500
    // and 218 pixels) makes their bars differ.
    const struct {
        TStBarCode::TStBarCodeType type;
        const char* code;
        QRect place;
        const char* title;
    } codes[] = {
        {TStBarCode::bcEAN_8, "96385074", QRect(12, 32, 220, 120), "EAN-8, 220 × 120"},
        {TStBarCode::bcCode128, "MIRLET-2024/ab 17", QRect(250, 32, 360, 120), "Code 128, 360 × 120"},
        {TStBarCode::bcQRCode, "Mirlet Ön Muhasebe - Stok 42", QRect(628, 32, 120, 120), "QR, 120 × 120"},
        {TStBarCode::bcCode128, "MIRLET-2024/ab 17", QRect(12, 192, 500, 120), "Code 128, 500 × 120"},
        {TStBarCode::bcCode128, "MIRLET-2024/ab 17", QRect(530, 192, 218, 120), "Code 128, 218 × 120"},
    };
    for (const auto& c : codes) {
        // Each control gets the form as its parent and owner, so nothing is deleted here. The
        // label starts 22 pixels above its code and is 20 high: for a code at y = 32 it covers 10
        // to 30 and leaves a gap of 2.
        auto* title = new vcl::TLabel(&form, &form);
        title->SetCaption(QString::fromUtf8(c.title));
        title->SetBounds(c.place.x(), c.place.y() - 22, c.place.width(), 20);
        auto* code = new TStBarCode(&form, &form);
        code->SetBarCodeType(c.type);
        // The literals are UTF-8 and one holds a letter outside ASCII (Ö), so they are decoded
        // explicitly.
        code->SetCode(QString::fromUtf8(c.code));
        code->SetBounds(c.place.x(), c.place.y(), c.place.width(), c.place.height());
    }
    auto* title = new vcl::TLabel(&form, &form);
    title->SetCaption(QStringLiteral("EMF resmi, 192 × 96"));
    title->SetBounds(12, 330, 200, 20);
    auto* picture = new vcl::TImage(&form, &form);
    picture->SetBounds(12, 352, 192, 96);
    // The shapes are painted in the order they are added: the pale rectangle covers the whole 192
    // × 96 picture and has to come first, or it would hide the others. The picture has the size of
    // the control set above.
    const QByteArray emf = metafiles::EnhancedMetafile(QSize(192, 96))
                               .NullPen()
                               .SolidBrush(1, QColor(255, 240, 200))
                               .Rectangle(QRect(0, 0, 192, 96))
                               .SolidBrush(2, QColor(220, 30, 30))
                               .Ellipse(QRect(8, 8, 72, 56))
                               .SolidBrush(3, QColor(20, 40, 200))
                               .Polygon({QPoint(110, 64), QPoint(150, 4), QPoint(184, 64)})
                               .SolidBrush(4, QColor(30, 160, 60))
                               .Rectangle(QRect(0, 76, 192, 16))
                               .Bytes();
    picture->SetPicture(QPixmap::fromImage(vcl::MetafileImage(emf)));
    // Leaves a margin of 12 pixels: the rightmost code ends at 628 + 120 = 748 and the picture at
    // 352 + 96 = 448.
    form.resize(760, 460);
    form.FinishCreate();
    form.show();
    // The time counts from here, but the timer can fire only once exec() runs the event loop.
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
