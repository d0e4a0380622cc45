/*
 * Turns a code into a symbol with libzint and paints the resulting vectors with QPainter. A code
 * passes through Refusal, then Encode, then ModulePixels, which finds how many whole pixels a
 * module gets, and last Draw. CodeError, PaintTo and paintEvent each run this chain anew from the
 * control's fields, so no symbol is kept between calls. An error travels as text in an out
 * parameter, and the public methods decide whether to return, throw or paint it.
 */
#include "platform/barcode/StBarCode.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

namespace barcode {

namespace {

// Lets unique_ptr free the symbol, along with the vector data hanging from it, on each return
// path. Pointers into symbol->vector are therefore good just as long as the Symbol lives.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

struct Kind {
    int symbology;
    const char* name;
    int digits1, digits2; // the lengths a numeric symbology takes (without and with its check digit); 0: any
};

// EAN-13 and EAN-8 share one zint symbology and differ here by their lengths alone. bcCode128
// leaves the switch for the last return, which also catches a value outside the enum.
Kind KindOf(TStBarCode::TStBarCodeType type) {
    switch (type) {
    case TStBarCode::bcUPC_A:
        return {BARCODE_UPCA, "UPC-A", 11, 12};
    case TStBarCode::bcEAN_13:
        return {BARCODE_EANX, "EAN-13", 12, 13};
    case TStBarCode::bcEAN_8:
        return {BARCODE_EANX, "EAN-8", 7, 8};
    case TStBarCode::bcInterleaved2of5:
        return {BARCODE_C25INTER, "Interleaved 2 of 5", 0, 0};
    case TStBarCode::bcCode39:
        return {BARCODE_CODE39, "Code 39", 0, 0};
    case TStBarCode::bcQRCode:
        return {BARCODE_QRCODE, "QR", 0, 0};
    case TStBarCode::bcCode128:
        break;
    }
    return {BARCODE_CODE128, "Code 128", 0, 0};
}

bool IsNumeric(TStBarCode::TStBarCodeType type) {
    return type == TStBarCode::bcUPC_A || type == TStBarCode::bcEAN_13 || type == TStBarCode::bcEAN_8 ||
           type == TStBarCode::bcInterleaved2of5;
}

// The check digit of EAN and UPC: weights 3 and 1 from the right.
int CheckDigit(const QString& digits) {
    // For 1234567 the sum from the right is 21+6+15+4+9+2+3 = 60. 10 - 0 would give 10, which the
    // outer remainder turns into the digit 0, so the full EAN-8 code is 12345670. The caller must
    // pass digits only, as digitValue gives -1 for other characters.
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[digits.size() - 1 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Why the code does not fit the symbology, checked before the encoder sees it; empty when it may.
QString Refusal(TStBarCode::TStBarCodeType type, const QString& code) {
    // The order of the checks matters: the length and check digit tests rely on the code being all
    // digits, and the check digit test on the length. QR is tested for an empty code and nothing
    // else.
    const Kind kind = KindOf(type);
    const QString name = QString::fromLatin1(kind.name);
    if (code.isEmpty()) return QStringLiteral("%1 barkodunun kodu boş.").arg(name);
    if (IsNumeric(type)) {
        // Compares with '0' to '9' and does not ask Unicode for digits, so digits of other scripts
        // are refused too.
        for (QChar c : code)
            if (c < u'0' || c > u'9')
                return QStringLiteral("%1 barkodunda yalnızca rakam bulunabilir; \"%2\" geçersiz.").arg(name, code);
        // Interleaved 2 of 5 has 0 for both lengths and skips this test and the next.
        if (kind.digits1 && code.size() != kind.digits1 && code.size() != kind.digits2)
            return QStringLiteral("%1 barkodu %2 ya da %3 rakamdır; verilen kod %4 rakam.")
                .arg(name)
                .arg(kind.digits1)
                .arg(kind.digits2)
                .arg(code.size());
        // A code of the longer length must end in the right digit: 12345678 as EAN-8 is refused,
        // because 1234567 calls for 0.
        if (kind.digits2 && code.size() == kind.digits2) {
            const int expected = CheckDigit(code.left(code.size() - 1));
            if (code.back().digitValue() != expected)
                return QStringLiteral("%1 barkodunun kontrol rakamı hatalı: %2 yerine %3 olmalı.")
                    .arg(name, QString(code.back()))
                    .arg(expected);
        }
    } else if (type == TStBarCode::bcCode39) {
        static const QString allowed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.$/+%");
        for (QChar c : code)
            if (!allowed.contains(c))
                return QStringLiteral("Code 39 barkodunda \"%1\" karakteri bulunamaz (büyük harf, rakam, boşluk ve "
                                      "- . $ / + % olabilir).")
                    .arg(c);
    } else if (type == TStBarCode::bcCode128) {
        // Lets through the printable part of Latin-1: 0x20 to 0x7E and 0xA0 to 0xFF. Control
        // characters and anything above 0xFF are named in the message.
        for (QChar c : code)
            if (c.unicode() > 0xFF || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                return QStringLiteral("Code 128 barkodunda \"%1\" karakteri bulunamaz.").arg(c);
    }
    return QString();
}

// The symbol of the code, encoded and laid out as vectors; the reason in `error` when it cannot be.
Symbol Encode(TStBarCode::TStBarCodeType type, const QString& code, bool showCode, QString& error) {
    // Sets `error` even on success, to an empty string, so text left there by an earlier call does
    // not survive.
    error = Refusal(type, code);
    if (!error.isEmpty()) return nullptr;
    const Kind kind = KindOf(type);
    Symbol symbol(ZBarcode_Create());
    if (!symbol) {
        error = QStringLiteral("Barkod için bellek ayrılamadı.");
        return nullptr;
    }
    symbol->symbology = kind.symbology;
    // Tells zint that the input is UTF-8, which is what toUtf8 below delivers.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showCode ? 1 : 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->scale = 0.5f;                                   // vectors in modules
    if (type == TStBarCode::bcQRCode) symbol->option_1 = 2; // error correction level M
    // A numeric code with its check digit (checked above) goes without it: the encoder adds it, and reads eight
    // digits for EAN as an EAN-13.
    const QString carried = kind.digits2 && code.size() == kind.digits2 ? code.left(kind.digits1) : code;
    // Kept in a local because the encoder gets a bare pointer into it; the bytes have to live
    // until the call returns.
    const QByteArray data = carried.toUtf8();
    const int rc =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Results below ZINT_ERROR are warnings, and the symbol is still usable. The vectors can be
    // built only from an encoded symbol, hence the nesting; if that step fails, control falls to
    // the message below, which must read errtxt before `symbol` is freed.
    if (rc < ZINT_ERROR && symbol->width > 0) {
        if (ZBarcode_Buffer_Vector(symbol.get(), 0) < ZINT_ERROR && symbol->vector) return symbol;
    }
    const QString name = QString::fromLatin1(kind.name);
    error = rc == ZINT_ERROR_TOO_LONG
                ? QStringLiteral("%1 barkodu için kod çok uzun.").arg(name)
                : QStringLiteral("%1 barkodu çizilemedi: %2").arg(name, QString::fromLatin1(symbol->errtxt));
    return nullptr;
}

// The whole pixels each module takes in `room`, quiet zones included: linear symbols as wide as the room allows,
// square ones as large as both sides allow. 0 when a module cannot have one pixel; `error` then says so.
int ModulePixels(const zint_symbol& symbol, TStBarCode::TStBarCodeType type, QSize room, QString& error) {
    const zint_vector& v = *symbol.vector;
    // Rounded up so that a part of a module still gets its room, and at least 1 so that the
    // divisions below cannot be by zero.
    const int width = std::max(1, int(std::ceil(v.width))), height = std::max(1, int(std::ceil(v.height)));
    const QString name = QString::fromLatin1(KindOf(type).name);
    if (type == TStBarCode::bcQRCode) {
        // The tighter side decides: a symbol 29 modules square in 200×80 gets min(6, 2) = 2 pixels
        // a module.
        const int pixels = std::min(room.width() / width, room.height() / height);
        if (pixels < 1)
            error = QStringLiteral("%1 barkodu %2×%3 piksele sığmıyor: en az %4×%5 piksel gerekir.")
                        .arg(name)
                        .arg(room.width())
                        .arg(room.height())
                        .arg(width)
                        .arg(height);
        return std::max(pixels, 0);
    }
    // Whole division: 113 modules in 400 pixels get 3 each and leave 61 over, which Draw splits
    // between the two sides. In 112 pixels the result is 0 and the error is set. The height is not
    // checked for linear symbols, since their bars are stretched to fit.
    const int pixels = room.width() / width;
    if (pixels < 1)
        error = QStringLiteral("%1 barkodu %2 piksel genişliğe sığmıyor: en az %3 piksel gerekir.")
                    .arg(name)
                    .arg(room.width())
                    .arg(width);
    return std::max(pixels, 0);
}

// Draws the vectors of `symbol` (in modules) centred in `rect`, each module `module` whole pixels wide: linear
// symbols stretch their bars to the rect's height, square ones keep their shape.
void Draw(QPainter& painter, const QRect& rect, const zint_symbol& symbol, int module, bool square, const QColor& bars,
          const QColor& background) {
    // Expects a `module` of at least 1, as found by ModulePixels for the same rect size. The
    // painter's state is saved here and restored at the end, so pen, brush and font do not leak to
    // the caller.
    const zint_vector& v = *symbol.vector;
    painter.save();
    painter.fillRect(rect, background);
    const double sx = module;
    // Linear symbols scale the two axes apart: a vector height of 50 in a rect 80 high gives sy =
    // 1.6, while sx stays a whole number.
    const double sy = square ? module : rect.height() / double(v.height);
    const int ox = rect.x() + (rect.width() - int(std::lround(v.width * sx))) / 2;
    const double oy = square ? rect.y() + (rect.height() - int(std::lround(v.height * sy))) / 2 : rect.y();
    // Maps a module position to a whole pixel. Bars take their width as the difference of two
    // mapped edges, so neighbours meet without a gap or an overlap.
    const auto x = [&](double at) { return ox + int(std::lround(at * sx)); };
    painter.setPen(Qt::NoPen);
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        const QColor colour = r->colour == 8 ? background : bars; // 8: white
        const double top = oy + r->y * sy;
        painter.fillRect(QRectF(x(r->x), top, x(r->x + r->width) - x(r->x), oy + (r->y + r->height) * sy - top),
                         colour);
    }
    for (const zint_vector_circle* c = v.circles; c; c = c->next) {
        // The diameter uses sx in both directions, so a circle stays round even where sy differs.
        const double d = c->diameter * sx;
        painter.setBrush(c->colour ? background : bars);
        painter.drawEllipse(QPointF(ox + c->x * sx, oy + c->y * sy), d / 2, d / 2);
    }
    // The pen was switched off for the shapes; text is drawn with the pen and needs it back.
    painter.setPen(bars);
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        QFont font = painter.font();
        // Set anew for each string, because painter.font() still carries the size of the string
        // before.
        font.setPixelSize(std::max(1, int(std::lround(s->fsize * sy))));
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        // No wider than the encoder suggests (the digits of EAN stand between its guard bars).
        double w = QFontMetricsF(font).horizontalAdvance(text);
        if (s->width > 0 && w > s->width * sx) {
            // Shrinks in proportion and cuts down to a whole size: 20 pixels with a text 50 wide
            // and room for 40 becomes 16. The width is measured again because the alignment below
            // depends on it.
            font.setPixelSize(std::max(1, int(font.pixelSize() * s->width * sx / w)));
            w = QFontMetricsF(font).horizontalAdvance(text);
        }
        painter.setFont(font);
        double left = ox + s->x * sx;
        // s->x is the anchor: the middle of the text for 0, its right end for 2, otherwise its
        // left end. The y passed to drawText is the baseline.
        if (s->halign == 0) left -= w / 2;
        if (s->halign == 2) left -= w;
        painter.drawText(QPointF(left, oy + s->y * sy), text);
    }
    painter.restore();
}

} // namespace

TStBarCode::TStBarCode(vcl::TComponent* AOwner, QWidget* parent)
    : QWidget(nullptr), vcl::TControl(this, AOwner, parent) {
    SetColor(Qt::white);
    resize(200, 80);
}

TStBarCode::~TStBarCode() {
    Destroying();
}

// Like the other setters, stores the value unchecked and asks for a repaint. Type and code can
// thus be set in either order, though the pair may not fit for a moment; CodeError tells whether
// it does.
void TStBarCode::SetBarCodeType(TStBarCodeType value) {
    m_type = value;
    update();
}

void TStBarCode::SetCode(const QString& value) {
    m_code = value;
    update();
}

void TStBarCode::SetShowCode(bool value) {
    m_showCode = value;
    update();
}

void TStBarCode::SetBarColor(const QColor& value) {
    m_barColor = value;
    update();
}

QString TStBarCode::CodeError() const {
    QString error;
    const Symbol symbol = Encode(m_type, m_code, m_showCode, error);
    // Called for its `error` alone; the pixel count is dropped. The answer depends on the
    // control's present size, so it can change with a resize.
    if (symbol) ModulePixels(*symbol, m_type, size(), error);
    return error;
}

void TStBarCode::PaintTo(QPainter& painter, const QRect& rect) const {
    QString error;
    const Symbol symbol = Encode(m_type, m_code, m_showCode, error);
    const int module = symbol ? ModulePixels(*symbol, m_type, rect.size(), error) : 0;
    // Thrown before anything is drawn, so the painter's target is untouched when the code does not
    // fit.
    if (module < 1) throw EBarCodeError(error);
    Draw(painter, rect, *symbol, module, m_type == bcQRCode, m_barColor, Color());
}

// The painter is declared after the image and so is destroyed first, also when PaintTo throws; a
// QPainter must not outlive what it paints on.
QImage TStBarCode::ToImage(QSize size) const {
    if (size.isEmpty()) size = this->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Color());
    QPainter painter(&image);
    PaintTo(painter, image.rect());
    return image;
}

// Repeats the steps of PaintTo instead of calling it, because an exception must not pass through
// Qt's event handling; the error becomes text.
void TStBarCode::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QString error;
    const Symbol symbol = Encode(m_type, m_code, m_showCode, error);
    const int module = symbol ? ModulePixels(*symbol, m_type, size(), error) : 0;
    if (module >= 1) {
        Draw(painter, rect(), *symbol, module, m_type == bcQRCode, m_barColor, Color());
        return;
    }
    // A code that does not fit shows why, rather than an empty picture.
    painter.fillRect(rect(), Color());
    painter.setPen(Qt::red);
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, error);
}

} // namespace barcode
