/*
 * Turns 1-based cell reads, writes, formatting and saving into JSON requests to an office process
 * shared through CalcOffice. Opening obtains the office and a document number; CellCall shifts the
 * coordinates, and Call adds that number and raises office errors again as rtl::Exception.
 * Requests name no sheet, so they reach the one chosen at opening or by SayfaSec. Text passes
 * through the password cipher in GetStrValue and SetDeger2, while numbers and SetDeger3 bypass it.
 * The ExcelTuru setting changes how values are read, numbers formatted, sheets added or deleted
 * and copies saved. The document must be active before any cell is touched.
 */
#include "data/RyExcel.h"

#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "platform/office/CalcOffice.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Colors.h"
#include "platform/win/DriveMap.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>
#include <cmath>

namespace data {

namespace {

// CheckActive raises this text before a request is sent, whereas IsActive raises NotActive, so the
// two messages tell which check failed.
const QString NotConnected = QStringLiteral("Baglanti Kurulmadı...");
const QString NotActive = QStringLiteral("Bağlantı Kurulamadı...");

// Calc's number format keys and paragraph adjustments of the cell formats and alignments.
int CalcNumberFormat(THucreFormati f) {
    // hfNone, hfMetin and hfGenel all fall to the default key, so asking for any of them writes
    // the same format.
    switch (f) {
    case hfTarih:
        return 37;
    case hfPara:
        return 106;
    case hfSayi:
        return 0;
    default:
        return 100;
    }
}

// hhNone and hhLeft give the same 0; a caller that wants the alignment left alone must test for
// hhNone first, as SetDeger does.
int CalcParaAdjust(THucreHiza h) {
    switch (h) {
    case hhCenter:
        return 3;
    case hhRight:
        return 1;
    default:
        return 0;
    }
}

// Calc takes colours as 0xRRGGBB; a TColor is $00BBGGRR or a system colour. No colour is -1.
int CalcColor(vcl::TColor color) {
    // The mask drops the alpha byte that QColor::rgb() puts on top. A TColor of $000000FF, pure
    // red, thus becomes 0xFF0000.
    const QColor c = vcl::ColorFromTColor(color);
    return c.isValid() ? int(c.rgb() & 0xFFFFFF) : -1;
}

// The locale the office formats numbers and dates in: that of the program's format settings.
QString OfficeLocale() {
    // Only the decimal separator decides. The numbers Calc shows then carry the separator that
    // GetIntValue and GetExtValue look for when they take the text apart.
    return rtl::DefaultFormatSettings().DecimalSeparator == QLatin1Char(',') ? QStringLiteral("tr-TR")
                                                                             : QStringLiteral("en-US");
}

// Built afresh at each opening, so changed settings are passed on the next time. One configured
// timeout limits both the start of the office and a single call.
office::OfficeOptions Options() {
    office::OfficeOptions o;
    o.Program = core::settings::OfficeProgram();
    o.Python = core::settings::OfficePython();
    o.Locale = OfficeLocale();
    o.StartTimeoutMs = core::settings::OfficeTimeoutMs();
    o.CallTimeoutMs = core::settings::OfficeTimeoutMs();
    return o;
}

// Tags a value with its UNO enum type. Properties such as CharPosture hold an enum, which a bare
// JSON string or number could not express.
QJsonObject Enum(const char* type, const char* value) {
    return QJsonObject{{QStringLiteral("enum"), QLatin1String(type)}, {QStringLiteral("value"), QLatin1String(value)}};
}

} // namespace

// --- THucreOzellikClass --------------------------------------------------------------------------

THucreOzellikClass::THucreOzellikClass(QObject* parent) : QObject(parent), FColor(vcl::clWindow) {
    // These defaults reach a cell through SetValue without a record, which copies them and lets
    // the OnSetValue handler change them first.
    FFont.setFamily(QStringLiteral("Tahoma"));
    FFont.setPointSize(10);
}

// Packs three QFont flags into the bit set that THucreFontRec.Style carries; bold with underline
// gives fsBold | fsUnderline.
int THucreOzellikClass::FontStyle() const {
    return (FFont.bold() ? vcl::fsBold : 0) | (FFont.italic() ? vcl::fsItalic : 0) |
           (FFont.underline() ? vcl::fsUnderline : 0);
}

// --- life and connection -------------------------------------------------------------------------

TRyExcel::TRyExcel(vcl::TComponent* AOwner)
    : vcl::TObjectComponent(AOwner), FHucreOzellik(new THucreOzellikClass(this)) {}

// Closing here gives the document back to the office, which may go on running for other holders of
// the shared pointer.
TRyExcel::~TRyExcel() {
    try {
        SetActive(false);
    } catch (...) {
        // nothing may leave a destructor
    }
}

// Setting the present state again does nothing, so a changed file name or sheet number takes
// effect only after a close and a new opening.
void TRyExcel::SetActive(bool Value) {
    if (Value == FActive) return;
    if (Value)
        Open();
    else
        Close();
}

void TRyExcel::Open() {
    try {
        // The office comes first because the document number returned below has a meaning only
        // within it.
        FOffice = office::CalcOffice::Shared(Options());
        const QString url = FileUrl(FDosyaAdi);
        // The URL is turned back into a local path for this test, so names given as "file:"
        // addresses and plain paths are checked alike. An empty URL counts as not existing.
        const bool exists = QFileInfo::exists(QUrl(url).toLocalFile());
        FDoc = FOffice
                   ->Call({{QStringLiteral("op"), QStringLiteral("open")},
                           {QStringLiteral("url"), url},
                           {QStringLiteral("exists"), exists},
                           {QStringLiteral("sheet"), FSayfaNo}})
                   .toInt();
        // The flag must be set before WorkSheet is asked: it returns an empty name while inactive,
        // and its request passes through CheckActive.
        FActive = true;
        FSheetName = WorkSheet();
    } catch (const rtl::Exception& e) {
        // Undoes a half-finished opening, including a document that was loaded before the sheet
        // name could be read. The error then leaves as a plain rtl::Exception with the same
        // message.
        Close();
        throw rtl::Exception(e.Message());
    }
}

void TRyExcel::Close() {
    // The request goes straight to FOffice and not through Call, because Call itself runs Close
    // when the office has stopped. A document number of 0 means that nothing was opened.
    if (FOffice && FDoc != 0) {
        try {
            FOffice->Call({{QStringLiteral("op"), QStringLiteral("close")}, {QStringLiteral("doc"), FDoc}});
        } catch (const rtl::Exception&) {
            // the document goes with the office
        }
    }
    // These resets run even when the office refused to close the document, so the object always
    // ends inactive and a second Close does nothing more.
    FDoc = 0;
    FOffice.reset();
    FActive = false;
    FSheetName.clear();
}

void TRyExcel::OpenFile(const QString& FileName, const QString& DataPassword, int PageNumber, vcl::TComponent* ARyGenel,
                        int ExcelType) {
    // An open document must be closed first; otherwise SetActive(true) below would see no change
    // and the old file would stay loaded.
    SetActive(false);
    FDosyaAdi = FileName;
    FSayfaNo = PageNumber;
    // Kept as a plain pointer and not owned here. The component must live as long as cells are
    // read or written with a password, since Cipher calls into it.
    FRyGenel = ARyGenel;
    FExcelTuru = TExcelTuru(ExcelType);
    FVeriSifre = DataPassword;
    // Comes last because Open reads the file name and sheet number set above. If it throws, the
    // new settings remain but the object is inactive.
    SetActive(true);
}

// Never returns false: an inactive object raises an exception instead. Use Active() for a plain
// test.
bool TRyExcel::IsActive() const {
    if (!FActive) throw rtl::Exception(NotActive);
    return true;
}

void TRyExcel::CheckActive() const {
    if (!FActive || !FOffice) throw rtl::Exception(NotConnected);
}

QJsonValue TRyExcel::Call(QJsonObject request) {
    CheckActive();
    // The request is taken by value, so adding the document number leaves the caller's object
    // unchanged.
    request.insert(QStringLiteral("doc"), FDoc);
    try {
        return FOffice->Call(request);
    } catch (const office::EOfficeError& e) {
        // If the office process has ended, its document number is worthless, so the object goes
        // inactive and later calls report a missing connection. If the office still runs, only
        // this request failed and the document stays open.
        if (!FOffice->Running()) Close();
        throw rtl::Exception(e.Message());
    }
}

QJsonValue TRyExcel::CellCall(const char* op, const QString& target, int Sutun, int Satir, QJsonObject request) {
    request.insert(QStringLiteral("op"), QLatin1String(op));
    request.insert(QStringLiteral("target"), target);
    // The office counts from 0: column 2, row 5 is sent as col 1, row 4. Whole-column and
    // whole-row requests pass 1 for the coordinate they do not need.
    request.insert(QStringLiteral("col"), Sutun - 1);
    request.insert(QStringLiteral("row"), Satir - 1);
    return Call(request);
}

void TRyExcel::SetCellProperty(int Sutun, int Satir, const QString& Name, const QJsonValue& Value) {
    CellCall("set", QStringLiteral("cell"), Sutun, Satir,
             {{QStringLiteral("name"), Name}, {QStringLiteral("value"), Value}});
}

void TRyExcel::Dispatch(const QString& Command, const QString& ArgName, const QJsonValue& ArgValue) {
    QJsonArray args;
    // Arguments travel as [name, value] pairs; a command without an argument name is sent with an
    // empty list.
    if (!ArgName.isEmpty()) args.append(QJsonArray{ArgName, ArgValue});
    Call({{QStringLiteral("op"), QStringLiteral("dispatch")},
          {QStringLiteral("command"), Command},
          {QStringLiteral("args"), args}});
}

QString TRyExcel::FileUrl(const QString& FileName) {
    // An address that is already a URL only has its backslashes turned round; it skips the drive
    // map and is not encoded again.
    if (FileName.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QString(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive that is not mapped gives no file: the office refuses the empty address.
    const QString local = win::LocalPath(FileName);
    return local.isEmpty() ? QString()
                           : QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString TRyExcel::WorkSheet() const {
    if (!FActive) return QString();
    // The name is cut from the absolute address of the first cell: "$Sheet1.$A$1" gives "$Sheet1"
    // before the dot, then "Sheet1". The const_cast is needed because Call may close the document
    // when the office has stopped.
    return const_cast<TRyExcel*>(this)
        ->Call({{QStringLiteral("op"), QStringLiteral("get")},
                {QStringLiteral("target"), QStringLiteral("cell")},
                {QStringLiteral("col"), 0},
                {QStringLiteral("row"), 0},
                {QStringLiteral("name"), QStringLiteral("AbsoluteName")}})
        .toString()
        .section(QLatin1Char('.'), 0, 0)
        .remove(QLatin1Char('$'));
}

int TRyExcel::UsedRows() {
    // An answer without the expected field reads as 0. Each use of this property is a request to
    // the office, so keep the result when looping.
    return Call({{QStringLiteral("op"), QStringLiteral("used")}}).toObject().value(QStringLiteral("rows")).toInt();
}

int TRyExcel::UsedColums() {
    return Call({{QStringLiteral("op"), QStringLiteral("used")}}).toObject().value(QStringLiteral("columns")).toInt();
}

// --- cipher --------------------------------------------------------------------------------------

// The general component's text cipher when one was given, else the same cipher of the core.
QString TRyExcel::Cipher(const char* method, const QString& Value) const {
    if (FRyGenel) {
        // The cipher method is looked up by name at run time. The direct connection makes the call
        // finish before the result is read; if the component has no matching invokable method, the
        // call reports false and the core cipher below is used.
        QString out;
        if (QMetaObject::invokeMethod(FRyGenel->AsObject(), method, Qt::DirectConnection, Q_RETURN_ARG(QString, out),
                                      Q_ARG(QString, Value), Q_ARG(QString, FVeriSifre)))
            return out;
    }
    // Any method name other than "MadSifrele" deciphers here, so a new cipher method needs its own
    // case.
    return qstrcmp(method, "MadSifrele") == 0 ? core::TUtils::MadSifrele(Value, FVeriSifre)
                                              : core::TUtils::MadSifreCoz(Value, FVeriSifre);
}

// A password that is empty or only spaces switches the cipher off. Any other one is passed on
// untrimmed, so spaces around it count.
QString TRyExcel::Encipher(const QString& Value) const {
    return FVeriSifre.trimmed().isEmpty() ? Value : Cipher("MadSifrele", Value);
}

QString TRyExcel::Decipher(const QString& Value) const {
    return FVeriSifre.trimmed().isEmpty() ? Value : Cipher("MadSifreCoz", Value);
}

// --- reading -------------------------------------------------------------------------------------

namespace {

// Flags of the office's number format types.
constexpr int FormatDate = 2, FormatTime = 4, FormatCurrency = 8, FormatLogical = 1024;

// A cell's content as Excel's automation gives its value, as text in the program's format: a number without
// grouping, a date or time as a date, a currency amount with at most four decimals, a truth value as True or False.
QString ValueText(const QJsonObject& content) {
    const QString kind = content.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("text")) return content.value(QStringLiteral("text")).toString();
    // Every kind other than text and number yields an empty text.
    if (kind != QLatin1String("number")) return QString();
    const double number = content.value(QStringLiteral("number")).toDouble();
    const int type = content.value(QStringLiteral("type")).toInt();
    // The type is a set of bits, so the order of these tests decides: a date or time bit wins over
    // the logical and currency bits.
    if (type & (FormatDate | FormatTime)) return rtl::DateTimeToStr(number);
    if (type & FormatLogical) return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    // Currency is a 64-bit integer scaled by 10000, which ends near 922337203685477.58. Larger
    // amounts skip it and are written as ordinary floating numbers.
    if ((type & FormatCurrency) && std::abs(number) < 922337203685477.0)
        return rtl::FloatToStr(rtl::Currency(number).ToDouble());
    return rtl::FloatToStr(number);
}

} // namespace

QString TRyExcel::GetStrValue(int Sutun, int Satir) {
    // Excel: the cell's value; Calc: the text the cell shows.
    const bool excel = FExcelTuru == MSExcel;
    const QJsonValue answer =
        CellCall("get", QStringLiteral("cell"), Sutun, Satir,
                 {{QStringLiteral("what"), excel ? QStringLiteral("content") : QStringLiteral("string")}});
    // The answer is an object for "content" and a plain string for "string", hence the two
    // conversions. The cell's text is deciphered whenever a password is set.
    return Decipher(excel ? ValueText(answer.toObject()) : answer.toString());
}

int TRyExcel::GetIntValue(int Sutun, int Satir) {
    const QString text = GetStrValue(Sutun, Satir);
    const QChar sep = rtl::DefaultFormatSettings().DecimalSeparator;
    QString digits;
    for (const QChar c : text) {
        // The decimal separator is skipped and does not end the number, while any other non-digit
        // does. With a comma as separator, "12,50" gives 1250 and "15 adet" gives 15.
        if (c == sep) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        digits.append(c);
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    // No leading digits, or more than an int can hold, gives 0.
    return ok ? value : 0;
}

long double TRyExcel::GetExtValue(int Sutun, int Satir) {
    const QString text = GetStrValue(Sutun, Satir);
    const QChar sep = rtl::DefaultFormatSettings().DecimalSeparator;
    QString number;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == sep) number.append(c);
    // Everything but digits, minus signs and the decimal separator was dropped above, so with a
    // comma as separator "1.234,56 TL" is read as 1234.56. Text that still does not form a number
    // gives 0.
    long double value = 0;
    return rtl::TryStrToFloat(number, value) ? value : 0;
}

// --- writing -------------------------------------------------------------------------------------

void TRyExcel::SetDeger3(int Sutun, int Satir, const QString& Value) {
    // Sends the text exactly as given; SetDeger2 is the way in for text that the password should
    // encipher.
    CellCall("set", QStringLiteral("cell"), Sutun, Satir, {{QStringLiteral("string"), Value}});
}

void TRyExcel::SetDeger2(int Sutun, int Satir, const QString& Value) {
    SetDeger3(Sutun, Satir, Encipher(Value));
}

void TRyExcel::SetValueEncrypt(int Sutun, int Satir, const QString& Value) {
    SetDeger2(Sutun, Satir, Value);
}

namespace {

// A display format of the program (FormatFloat's: "," groups thousands, "." marks the decimals, quoted text)
// as a Calc format code of the Turkish locale the program writes numbers in.
QString TurkishNumberFormatCode(const QString& DisplayFormat) {
    // Swaps the two separators outside quotes and turns either kind of quote into a double one:
    // #,##0.00 'TL' becomes #.##0,00 "TL". Commas and points inside quotes are kept.
    QString code;
    QChar quote;
    for (const QChar c : DisplayFormat) {
        if (!quote.isNull()) {
            if (c == quote) {
                code += QLatin1Char('"');
                quote = QChar();
            } else {
                code += c;
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            code += QLatin1Char('"');
            quote = c;
        } else if (c == QLatin1Char(',')) {
            code += QLatin1Char('.');
        } else if (c == QLatin1Char('.')) {
            code += QLatin1Char(',');
        } else {
            code += c;
        }
    }
    // A quote left open in the display format is closed here, so the code does not end inside a
    // literal.
    if (!quote.isNull()) code += QLatin1Char('"');
    return code;
}

} // namespace

// The value goes in as a number, narrowed to double and not enciphered, so formulas can still work
// with it.
void TRyExcel::SetDegerExt(int Sutun, int Satir, long double Value, const QString& DisplayFormat) {
    CellCall("set", QStringLiteral("cell"), Sutun, Satir, {{QStringLiteral("number"), double(Value)}});
    if (FExcelTuru != MSExcel) return; // Calc: the number alone
    // Excel: the number format, then the field's display format.
    SetHucreFormati(Sutun, Satir, hfSayi);
    // The display format is sent after hfSayi and replaces it; without one, the hfSayi format
    // remains.
    if (DisplayFormat.isEmpty()) return;
    CellCall("number_format", QStringLiteral("cell"), Sutun, Satir,
             {{QStringLiteral("code"), TurkishNumberFormatCode(DisplayFormat)},
              {QStringLiteral("language"), QStringLiteral("tr")},
              {QStringLiteral("country"), QStringLiteral("TR")}});
}

void TRyExcel::SetValue(int Sutun, int Satir, const QString& Value) {
    // Checked before the handler runs, so OnSetValue is not called for a document that is not
    // open.
    CheckActive();
    THucreOzellikRec props;
    AssignHucreOzellikleri(props);
    QString value = Value;
    bool allowed = true;
    // The handler gets references: it may change the properties or the text, or clear the last
    // argument, and then nothing is written to the cell.
    if (OnSetValue) OnSetValue(Sutun, Satir, props, value, allowed);
    if (!allowed) return;
    SetHucreOzellikleri(Sutun, Satir, props);
    SetDeger3(Sutun, Satir, value);
}

void TRyExcel::SetValue(int Sutun, int Satir, const QString& Value, const THucreOzellikRec& AHucreOzellik) {
    CheckActive();
    // Works on a copy because the handler may change the properties while the caller's record is
    // const.
    THucreOzellikRec props = AHucreOzellik;
    QString value = Value;
    bool allowed = true;
    if (OnSetValue) OnSetValue(Sutun, Satir, props, value, allowed);
    if (!allowed) return;
    SetHucreOzellikleri(Sutun, Satir, props);
    SetValueEncrypt(Sutun, Satir, value);
}

void TRyExcel::SetDeger(int Sutun, int Satir, const QString& Deger, THucreFormati HucreFormati, int FontSize,
                        const QString& FontName, vcl::TColor FontColor, vcl::TColor Backcolor, THucreHiza HucreHiza,
                        int FontBold, int FontItalic, int FontUnderline) {
    SetDeger2(Sutun, Satir, Deger);
    // Each argument has a value meaning "leave as it is": hfNone, hhNone, an empty font name, a
    // negative size or flag. A colour of 0, which is black, is also left unset.
    if (HucreFormati != hfNone) SetHucreFormati(Sutun, Satir, HucreFormati);
    if (HucreHiza != hhNone) SetHucreHiza(Sutun, Satir, HucreHiza);
    if (FontSize >= 0) SetFontSize(Sutun, Satir, FontSize);
    if (!FontName.isEmpty()) SetFontName(Sutun, Satir, FontName);
    if (FontColor > 0) SetFontColor(Sutun, Satir, FontColor);
    if (Backcolor > 0) SetBackColor(Sutun, Satir, Backcolor);
    // The flags have three states: 1 switches the style on, another value from 0 upward switches
    // it off, and a negative one skips the request.
    if (FontBold >= 0) SetFontBold(Sutun, Satir, FontBold == 1);
    if (FontItalic >= 0) SetFontItalic(Sutun, Satir, FontItalic == 1);
    if (FontUnderline >= 0) SetFontUnderline(Sutun, Satir, FontUnderline == 1);
}

// --- cell formatting -----------------------------------------------------------------------------

void TRyExcel::SetHucreFormati(int Sutun, int Satir, THucreFormati Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("NumberFormat"), CalcNumberFormat(Value));
}

void TRyExcel::SetHucreHiza(int Sutun, int Satir, THucreHiza Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("ParaAdjust"), CalcParaAdjust(Value));
}

void TRyExcel::SetFontSize(int Sutun, int Satir, int Value) {
    // CharHeight is a float property in UNO, so the whole number is tagged to be passed as one.
    SetCellProperty(Sutun, Satir, QStringLiteral("CharHeight"), QJsonObject{{QStringLiteral("float"), Value}});
}

void TRyExcel::SetFontName(int Sutun, int Satir, const QString& Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("CharFontName"), Value);
}

void TRyExcel::SetFontColor(int Sutun, int Satir, int Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("CharColor"), CalcColor(Value));
}

void TRyExcel::SetBackColor(int Sutun, int Satir, int Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("CellBackColor"), CalcColor(Value));
}

void TRyExcel::SetFontBold(int Sutun, int Satir, bool Value) {
    CellCall("set", QStringLiteral("text"), Sutun, Satir,
             {{QStringLiteral("name"), QStringLiteral("CharWeight")},
              {QStringLiteral("value"), QJsonObject{{QStringLiteral("float"), Value ? 150 : 0}}}});
}

void TRyExcel::SetFontItalic(int Sutun, int Satir, bool Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("CharPosture"),
                    Enum("com.sun.star.awt.FontSlant", Value ? "ITALIC" : "NONE"));
}

void TRyExcel::SetFontUnderline(int Sutun, int Satir, bool Value) {
    SetCellProperty(Sutun, Satir, QStringLiteral("CharUnderline"), Value ? 1 : 0);
}

void TRyExcel::SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikRec& Value) {
    if (Value.Format != hfNone) SetHucreFormati(Sutun, Satir, Value.Format);
    if (Value.Hiza != hhNone) SetHucreHiza(Sutun, Satir, Value.Hiza);
    if (Value.Font.Size >= 0) SetFontSize(Sutun, Satir, Value.Font.Size);
    if (!Value.Font.Name.isEmpty()) SetFontName(Sutun, Satir, Value.Font.Name);
    if (Value.Font.Color > 0) SetFontColor(Sutun, Satir, Value.Font.Color);
    if (Value.Font.BackColor > 0) SetBackColor(Sutun, Satir, Value.Font.BackColor);
    // Style has no value for "leave as it is", so all three are written each time, and a record
    // without style bits clears the cell's italic and underline.
    SetFontBold(Sutun, Satir, Value.Font.Style & vcl::fsBold);
    SetFontItalic(Sutun, Satir, Value.Font.Style & vcl::fsItalic);
    SetFontUnderline(Sutun, Satir, Value.Font.Style & vcl::fsUnderline);
}

void TRyExcel::SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikClass* Value) {
    // Unlike the record form, nothing is skipped here: hfNone and hhNone are written as the
    // default number format and the left alignment.
    SetHucreFormati(Sutun, Satir, THucreFormati(Value->HucreFormati()));
    SetHucreHiza(Sutun, Satir, THucreHiza(Value->HucreHiza()));
    SetFontSize(Sutun, Satir, Value->Font().pointSize());
    SetFontName(Sutun, Satir, Value->Font().family());
    SetFontColor(Sutun, Satir, Value->FontColor());
    SetBackColor(Sutun, Satir, Value->Color());
    SetFontBold(Sutun, Satir, Value->Font().bold());
    SetFontItalic(Sutun, Satir, Value->Font().italic());
    SetFontUnderline(Sutun, Satir, Value->Font().underline());
}

// --- sheets and ranges ---------------------------------------------------------------------------

void TRyExcel::SayfaSec(const QString& SayfaAdi) {
    Call({{QStringLiteral("op"), QStringLiteral("select_sheet")}, {QStringLiteral("name"), SayfaAdi}});
    FSheetName = SayfaAdi;
}

void TRyExcel::AddSheet(const QString& SheetName) {
    // Called here so that a closed document raises an error for the Calc kind too, which returns
    // before any request.
    CheckActive();
    if (FExcelTuru != MSExcel) return; // the Calc form does nothing
    Call({{QStringLiteral("op"), QStringLiteral("insert_sheet")},
          {QStringLiteral("name"), SheetName},
          {QStringLiteral("index"), qMax(0, FSayfaNo - 1)}});
}

void TRyExcel::DeleteSheet(int SheetIndex) {
    Call({{QStringLiteral("op"), QStringLiteral("delete_sheet")},
          {QStringLiteral("index"), SheetIndex - 1},
          {QStringLiteral("first"), FExcelTuru == MSExcel}});
}

void TRyExcel::SelectRows(const QString& IlkSatir, const QString& Sonsatir) {
    // Two row numbers form a row address, so "3" and "7" select rows 3 to 7 in full.
    Dispatch(QStringLiteral(".uno:GoToCell"), QStringLiteral("ToPoint"),
             QString(IlkSatir + QLatin1Char(':') + Sonsatir));
}

void TRyExcel::SatirGruplandir(const QString& IlkSatir, const QString& Sonsatir) {
    // The Group command works on the current selection, so the rows must be selected first.
    SelectRows(IlkSatir, Sonsatir);
    // The office takes the letter R (82) as text; a number there brings it down.
    Dispatch(QStringLiteral(".uno:Group"), QStringLiteral("RowOrCol"), QStringLiteral("R"));
}

void TRyExcel::SetHucreBirlestir(const QString& IlkHucre, const QString& SonHucre) {
    Dispatch(QStringLiteral(".uno:GoToCell"), QStringLiteral("ToPoint"),
             QString(IlkHucre + QLatin1Char(':') + SonHucre));
    // This command is a toggle on the selection made above: running it again on a merged range
    // splits the cells.
    Dispatch(QStringLiteral(".uno:ToggleMergeCells"));
}

// --- sizes ---------------------------------------------------------------------------------------

int TRyExcel::CalcSize(int Boyut) {
    // Rounds to the nearest whole unit: 10 pixels are 283.69 and give 284, 100 pixels give 2837.
    return int(std::lround(Boyut * 28.368794326241134751));
}

void TRyExcel::SetColumsWidth(int Sutun, int Boyut) {
    CellCall("set", QStringLiteral("column"), Sutun, 1,
             {{QStringLiteral("name"), QStringLiteral("Width")}, {QStringLiteral("value"), CalcSize(Boyut)}});
}

void TRyExcel::SetRowsHeight(int Satir, int Boyut) {
    CellCall("set", QStringLiteral("row"), 1, Satir,
             {{QStringLiteral("name"), QStringLiteral("Height")}, {QStringLiteral("value"), CalcSize(Boyut)}});
}

void TRyExcel::SetColumsAutoWidth(int Sutun) {
    CellCall("set", QStringLiteral("column"), Sutun, 1,
             {{QStringLiteral("name"), QStringLiteral("OptimalWidth")}, {QStringLiteral("value"), true}});
}

void TRyExcel::SetAutoWidth() {
    // The count is read once, before the loop, to save a request per column.
    const int columns = UsedColums();
    for (int c = 1; c <= columns; ++c)
        SetColumsAutoWidth(c);
}

// --- saving --------------------------------------------------------------------------------------

void TRyExcel::StoreFailed(const QString& message) {
    // A failed save also closes the document, so it must be opened again before further use. When
    // Call has already closed it because the office stopped, this does nothing.
    SetActive(false);
    throw rtl::Exception(message);
}

void TRyExcel::Save() {
    try {
        Call({{QStringLiteral("op"), QStringLiteral("store")}});
    } catch (const rtl::Exception& e) {
        StoreFailed(e.Message());
    }
}

// DosyaAdi keeps its old value in both cases, so a later opening loads the earlier file name
// unless it is set anew.
void TRyExcel::SaveAs(const QString& DosyaAdi) {
    // Excel: the workbook becomes the new file; Calc: a copy is stored there and the document stays where it was.
    const QString op = FExcelTuru == MSExcel ? QStringLiteral("store_as") : QStringLiteral("store_to");
    try {
        Call({{QStringLiteral("op"), op}, {QStringLiteral("url"), FileUrl(DosyaAdi)}});
    } catch (const rtl::Exception& e) {
        StoreFailed(e.Message());
    }
}

// --- properties ----------------------------------------------------------------------------------

void TRyExcel::AssignHucreOzellikleri(THucreOzellikRec& Dest) const {
    Dest.Format = THucreFormati(FHucreOzellik->HucreFormati());
    Dest.Hiza = THucreHiza(FHucreOzellik->HucreHiza());
    Dest.Font.Name = FHucreOzellik->Font().family();
    // pointSize() is -1 for a font sized in pixels; SetHucreOzellikleri then leaves the cell's
    // size alone.
    Dest.Font.Size = FHucreOzellik->Font().pointSize();
    Dest.Font.Color = FHucreOzellik->FontColor();
    Dest.Font.BackColor = FHucreOzellik->Color();
    Dest.Font.Style = FHucreOzellik->FontStyle();
}

void TRyExcel::AssignHucreOzellikleri(const THucreOzellikClass* Source, THucreOzellikClass* Dest) {
    Dest->SetHucreFormati(Source->HucreFormati());
    Dest->SetHucreHiza(Source->HucreHiza());
    Dest->SetFont(Source->Font());
    Dest->SetFontColor(Source->FontColor());
    // The colours are copied separately because QFont carries none.
    Dest->SetColor(Source->Color());
}

void TRyExcel::AssignHucreOzellikleri(const THucreOzellikRec& Source, THucreOzellikClass* Dest) {
    Dest->SetHucreFormati(Source.Format);
    Dest->SetHucreHiza(Source.Hiza);
    QFont font = Dest->Font();
    font.setFamily(Source.Font.Name);
    // QFont takes only sizes above 0, so a record without one keeps the size that the target's
    // font already had.
    if (Source.Font.Size > 0) font.setPointSize(Source.Font.Size);
    font.setBold(Source.Font.Style & vcl::fsBold);
    font.setItalic(Source.Font.Style & vcl::fsItalic);
    font.setUnderline(Source.Font.Style & vcl::fsUnderline);
    Dest->SetFont(font);
    Dest->SetFontColor(Source.Font.Color);
    Dest->SetColor(Source.Font.BackColor);
}

// --- looking at the office -----------------------------------------------------------------------

QVariant TRyExcel::CellProperty(int Sutun, int Satir, const QString& Name) {
    // Reads back by the same UNO names the setters write, such as "CharColor", and returns the
    // office's own units.
    return CellCall("get", QStringLiteral("cell"), Sutun, Satir, {{QStringLiteral("name"), Name}}).toVariant();
}

QVariant TRyExcel::ColumnProperty(int Sutun, const QString& Name) {
    return CellCall("get", QStringLiteral("column"), Sutun, 1, {{QStringLiteral("name"), Name}}).toVariant();
}

QVariant TRyExcel::RowProperty(int Satir, const QString& Name) {
    return CellCall("get", QStringLiteral("row"), 1, Satir, {{QStringLiteral("name"), Name}}).toVariant();
}

bool TRyExcel::IsMerged(int IlkSutun, int IlkSatir, int SonSutun, int SonSatir) {
    // CellCall shifts only the first corner to 0-based, so the second is shifted here: A1 to C2 is
    // sent as 0, 0 with col2 2 and row2 1.
    return CellCall("get", QStringLiteral("range"), IlkSutun, IlkSatir,
                    {{QStringLiteral("col2"), SonSutun - 1},
                     {QStringLiteral("row2"), SonSatir - 1},
                     {QStringLiteral("what"), QStringLiteral("merged")}})
        .toBool();
}

QStringList TRyExcel::SheetNames() {
    QStringList names;
    // An answer that is not an array gives an empty list.
    for (const QJsonValue v : Call({{QStringLiteral("op"), QStringLiteral("sheet_names")}}).toArray())
        names.append(v.toString());
    return names;
}

} // namespace data
