/*
 * Converts field values between the raw form kept in the cells of a data set and the types callers
 * ask for, and maps field types to field classes. The storage kind set by SetDataType chooses the
 * conversion: scaled integers for decimals, TDateTime days for dates, an invalid QVariant for
 * null. Setters mostly go through RawFromValue to SetRawValue, while getters read the cell and
 * convert it on the way out. GetText and SetText sit on top for controls and let event handlers
 * replace the text. At the end, a table of classes serves creation by class and lookup by name.
 */
#include "platform/db/Fields.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"

#include <cmath>

namespace db {

namespace {

// Answers 1 for zero or a negative n, so a scale of 0 leaves a value as it is. The result fits a
// qint64 up to n = 18.
qint64 pow10(int n) {
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Exact decimal text of a scaled integer, without trailing zeros in the fraction.
QString scaledToText(qint64 raw, int scale, QChar sep) {
    if (scale <= 0) return QString::number(raw);
    const bool neg = raw < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 mag = neg ? quint64(0) - quint64(raw) : quint64(raw);
    // Padding to scale + 1 digits leaves at least one digit before the separator: raw 5 at scale 2
    // becomes "005", split into "0" and "05", and reads 0.05.
    QString digits = QString::number(mag).rightJustified(scale + 1, QLatin1Char('0'));
    QString whole = digits.left(digits.size() - scale);
    QString frac = digits.right(scale);
    // Raw 1250 at scale 2 gives "12.5", and 1200 gives "12" without a separator.
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString r = neg ? QLatin1Char('-') + whole : whole;
    if (!frac.isEmpty()) r += sep + frac;
    return r;
}

// Parses "-123.45" (either separator) to a scaled integer without passing through a double.
bool textToScaled(const QString& text, int scale, qint64& out) {
    QString t = text.trimmed();
    const QChar sep = rtl::DefaultFormatSettings().DecimalSeparator;
    const QChar thousand = rtl::DefaultFormatSettings().ThousandSeparator;
    if (t.isEmpty()) return false;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t[0] == QLatin1Char('-');
        t.remove(0, 1);
    }
    // The user's decimal separator is looked for first, then the point, then the comma.
    int dot = t.lastIndexOf(sep);
    if (dot < 0) dot = t.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 && sep != QLatin1Char(',')) dot = t.lastIndexOf(QLatin1Char(','));
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    whole.remove(thousand == sep ? QChar() : thousand);
    // Text with an exponent is the one form that does go through a double: "1.5e3" at scale 2
    // gives 150000. The sign was cut off above, so it is put back here.
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) return false;
        out = qint64(std::llround((neg ? -d : d) * double(pow10(scale))));
        return true;
    }
    // Whatever is left must be digits; a second sign or a stray letter makes the parse fail.
    const QString all = whole + frac;
    for (QChar c : all)
        if (!c.isDigit()) return false;
    // Digits beyond the scale round half away from zero.
    bool roundUp = frac.size() > scale && frac[scale] >= QLatin1Char('5');
    // Brings the fraction to exactly `scale` digits. "2.675" at scale 2 keeps 67, so v becomes
    // 267, and the dropped 5 raises it to 268.
    frac = frac.leftJustified(scale, QLatin1Char('0')).left(scale);
    bool ok = false;
    qint64 v = (whole.isEmpty() ? QStringLiteral("0") : whole).toLongLong(&ok) * pow10(scale);
    if (!ok) return false;
    if (scale > 0) v += frac.toLongLong();
    if (roundUp) ++v;
    // The sign comes last, after rounding on the magnitude, which is what makes negative halves
    // round away from zero: "-2.675" gives -268.
    out = neg ? -v : v;
    return true;
}

QString dateText(TFieldType t, double v) {
    if (t == TFieldType::ftDate) return rtl::DateToStr(v);
    if (t == TFieldType::ftTime) return rtl::TimeToStr(v);
    return rtl::DateTimeToStr(v);
}

// The characters a field of a type takes as typed, as the framework's field classes set them (the decimal separator
// is the user's when the field is made).
TFieldChars validCharsOf(TFieldType t) {
    TFieldChars chars;
    const StorageKind kind = storageKindOf(t);
    const bool floating = t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftExtended ||
                          t == TFieldType::ftSingle;
    const bool bcd = t == TFieldType::ftBCD || t == TFieldType::ftFMTBcd;
    // Text, date, Boolean and byte fields get an empty set.
    if (!floating && !bcd && (kind != StorageKind::Int || t == TFieldType::ftBoolean)) return chars;
    for (const char c : {'+', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})
        chars.insert(QLatin1Char(c));
    if (floating || bcd) chars.insert(rtl::DefaultFormatSettings().DecimalSeparator);
    if (floating) chars << QLatin1Char('E') << QLatin1Char('e');
    return chars;
}

// Text of a date, time or time-stamp field: its display format when shown, else its plain text.
QString dateTimeFieldText(const TField& f, bool display) {
    if (display && !f.DisplayFormat().isEmpty()) return rtl::FormatDateTime(f.DisplayFormat(), f.AsDateTime());
    return f.AsString();
}

} // namespace

TField::TField(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TField::TField(vcl::TComponent* AOwner, TFieldType type) : vcl::TObjectComponent(AOwner) {
    SetDataType(type);
}

// Takes the field out of its data set, which would otherwise keep a pointer to a freed field.
TField::~TField() {
    if (m_dataSet) m_dataSet->RemoveField(this);
}

void TField::SetFieldName(const QString& name) {
    m_fieldName = name;
    // The name index of TFields is keyed by field name, so a rename makes it stale.
    if (m_dataSet) m_dataSet->m_fields.Changed();
}

// The type, its storage kind and the accepted characters belong together and change here in one
// step. Cells already stored are not converted.
void TField::SetDataType(TFieldType t) {
    m_dataType = t;
    m_storage = storageKindOf(t);
    m_validChars = validCharsOf(t);
}

// Leaves the old data set before joining the new one, so the field is never in two lists.
// m_dataSet is not assigned here but left to the data set's own methods.
void TField::SetDataSet(TDataSet* ds) {
    if (ds == m_dataSet) return;
    if (m_dataSet) m_dataSet->RemoveField(this);
    if (ds) ds->AddField(this);
}

// An explicit width wins, then the size of a text column, then 10. Memos skip the size and get 10.
int TField::DisplayWidth() const {
    if (m_displayWidth > 0) return m_displayWidth;
    if (m_storage == StorageKind::Text && m_size > 0 && !IsBlob()) return m_size;
    return 10;
}

void TField::SetDisplayFormat(const QString& s) {
    if (s == m_displayFormat) return;
    m_displayFormat = s;
    // Tells the controls linked to an open data set to show their text again in the new format.
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deDataSetChange);
}

int TField::Index() const {
    return m_dataSet ? m_dataSet->Fields().IndexOf(this) : -1;
}

void TField::SetIndex(int index) {
    if (m_dataSet) m_dataSet->MoveField(this, index);
}

bool TField::IsBlob() const {
    return m_dataType == TFieldType::ftBlob || m_dataType == TFieldType::ftMemo ||
           m_dataType == TFieldType::ftWideMemo || m_dataType == TFieldType::ftGraphic;
}

// A field without a data set counts as null. The getters below rely on this: once IsNull() is
// false they use m_dataSet without another check.
bool TField::IsNull() const {
    return !m_dataSet || m_dataSet->CellIsNull(this);
}

void TField::Clear() {
    SetRawValue(QVariant());
}

QVariant TField::RawValue() const {
    return m_dataSet ? m_dataSet->CellRaw(this) : QVariant();
}

// Reading without a data set quietly gives null, but writing raises, since the value would be
// lost.
void TField::SetRawValue(const QVariant& raw) {
    if (!m_dataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(m_fieldName));
    m_dataSet->SetCellRaw(this, raw);
}

// Turns a cell's raw form into the value callers see; RawFromValue goes the other way. A decimal
// cell of 1234 at scale 2 becomes 12.34, as a double.
QVariant TField::ValueFromRaw(const QVariant& raw) const {
    if (!raw.isValid()) return QVariant();
    switch (m_storage) {
    case StorageKind::Int:
        if (m_dataType == TFieldType::ftBoolean) return raw.toLongLong() != 0;
        // These types can exceed the range of an int, so they stay 64-bit; the other integer types
        // are narrowed below.
        if (m_dataType == TFieldType::ftLargeint || m_dataType == TFieldType::ftLongWord) return raw.toLongLong();
        return int(raw.toLongLong());
    case StorageKind::Double:
        return raw.toDouble();
    case StorageKind::Decimal:
        return double(raw.toLongLong()) / double(pow10(m_scale));
    case StorageKind::Text:
        return raw.toString();
    case StorageKind::Bytes:
        return raw.toByteArray();
    }
    return raw;
}

// Blank text means null for number, date and decimal fields, while a text field keeps it as a
// string. Text that cannot be converted raises an error instead of storing a default.
QVariant TField::RawFromValue(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    const int tid = v.typeId();
    const bool text = tid == QMetaType::QString;
    switch (m_storage) {
    case StorageKind::Int: {
        if (text) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            if (m_dataType == TFieldType::ftBoolean) return qint64(rtl::StrToBool(s) ? 1 : 0);
            return qint64(rtl::StrToInt64(s));
        }
        // Halves round away from zero: 2.5 is stored as 3 and -2.5 as -3.
        if (tid == QMetaType::Double || tid == QMetaType::Float) return qint64(std::llround(v.toDouble()));
        if (m_dataType == TFieldType::ftBoolean) return qint64(v.toBool() ? 1 : 0);
        return v.toLongLong();
    }
    case StorageKind::Double: {
        if (text) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            // Date and time come before isDateTimeType, which is true for them as well and would
            // send them to the parser for full time stamps.
            if (m_dataType == TFieldType::ftDate) return rtl::StrToDate(s);
            if (m_dataType == TFieldType::ftTime) return rtl::StrToTime(s);
            if (isDateTimeType(m_dataType)) return rtl::StrToDateTime(s);
            return rtl::StrToFloat(s);
        }
        if (tid == QMetaType::QDate || tid == QMetaType::QTime || tid == QMetaType::QDateTime) return toDateTime(v);
        return v.toDouble();
    }
    case StorageKind::Decimal: {
        if (text) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            qint64 out = 0;
            // Text keeps its exact decimals: "12.34" at scale 2 is stored as 1234. A double is
            // multiplied and rounded instead, and an integer 12 becomes 1200.
            if (!textToScaled(s, m_scale, out))
                throw rtl::EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(s));
            return out;
        }
        if (tid == QMetaType::Double || tid == QMetaType::Float)
            return qint64(std::llround(v.toDouble() * double(pow10(m_scale))));
        return v.toLongLong() * pow10(m_scale);
    }
    case StorageKind::Text:
        if (tid == QMetaType::Double) return rtl::FloatToStr(v.toDouble());
        return v.toString();
    case StorageKind::Bytes:
        // Values other than byte arrays are stored as the UTF-8 bytes of their text, which
        // AsString decodes again.
        return tid == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    }
    return v;
}

QVariant TField::Value() const {
    return ValueFromRaw(RawValue());
}
void TField::SetValue(const QVariant& v) {
    SetRawValue(RawFromValue(v));
}

// Null and an empty text both give an empty string, so callers that must tell them apart ask
// IsNull. Decimals are written from the scaled integer, without a double in between, and bytes are
// read as UTF-8.
QString TField::AsString() const {
    if (!m_dataSet || m_dataSet->CellIsNull(this)) return QString();
    switch (m_storage) {
    case StorageKind::Text:
        return m_dataSet->CellString(this);
    case StorageKind::Int: {
        const qint64 v = m_dataSet->CellInt(this);
        if (m_dataType == TFieldType::ftBoolean) return v ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(v);
    }
    case StorageKind::Double: {
        const double v = m_dataSet->CellDouble(this);
        return isDateTimeType(m_dataType) ? dateText(m_dataType, v) : rtl::FloatToStr(v);
    }
    case StorageKind::Decimal:
        return scaledToText(m_dataSet->CellInt(this), m_scale, rtl::DefaultFormatSettings().DecimalSeparator);
    case StorageKind::Bytes:
        return QString::fromUtf8(RawValue().toByteArray());
    }
    return QString();
}

void TField::SetAsString(const QString& s) {
    SetRawValue(RawFromValue(s));
}

// Null reads as 0. Fractions round to the nearest integer, halves away from zero, so a decimal
// cell of 1250 at scale 2 (12.5) gives 13.
qint64 TField::AsLargeInt() const {
    if (IsNull()) return 0;
    switch (m_storage) {
    case StorageKind::Int:
        return m_dataSet->CellInt(this);
    case StorageKind::Double:
        return qint64(std::llround(m_dataSet->CellDouble(this)));
    case StorageKind::Decimal:
        return qint64(std::llround(double(m_dataSet->CellInt(this)) / double(pow10(m_scale))));
    // Text must be a whole number: "12.5" or an empty string raises EConvertError.
    default: {
        bool ok = false;
        const qint64 v = AsString().trimmed().toLongLong(&ok);
        if (!ok) throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AsString()));
        return v;
    }
    }
}

void TField::SetAsLargeInt(qint64 v) {
    SetRawValue(RawFromValue(v));
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    switch (m_storage) {
    case StorageKind::Int:
        return double(m_dataSet->CellInt(this));
    case StorageKind::Double:
        return m_dataSet->CellDouble(this);
    case StorageKind::Decimal:
        return double(m_dataSet->CellInt(this)) / double(pow10(m_scale));
    default:
        return rtl::StrToFloat(AsString().trimmed());
    }
}

void TField::SetAsFloat(double v) {
    SetRawValue(RawFromValue(v));
}

rtl::Currency TField::AsCurrency() const {
    if (IsNull()) return rtl::Currency();
    if (m_storage == StorageKind::Decimal) {
        const qint64 raw = m_dataSet->CellInt(this);
        // A raw Currency counts ten-thousandths, so a cell of 1234 at scale 2 becomes 123400
        // without passing through a double.
        if (m_scale <= 4) return rtl::Currency::FromRaw(raw * pow10(4 - m_scale));
        const qint64 div = pow10(m_scale - 4);
        // Finer scales round to four decimals. Raw 1234567 at scale 6 gives q = 12345 and r = 67;
        // twice 67 reaches 100, so the result is 12346, or 1.2346. The sign comes from raw,
        // because q can be 0 for a small negative value.
        const qint64 q = raw / div, r = raw % div;
        return rtl::Currency::FromRaw(q + (2 * std::llabs(r) >= div ? (raw < 0 ? -1 : 1) : 0));
    }
    if (m_storage == StorageKind::Int) return rtl::Currency::FromInt64(m_dataSet->CellInt(this));
    if (m_storage == StorageKind::Text) return rtl::StrToCurr(AsString().trimmed());
    return rtl::Currency(AsFloat());
}

void TField::SetAsCurrency(rtl::Currency v) {
    if (m_storage == StorageKind::Decimal) {
        const qint64 raw = v.Raw();
        qint64 scaled;
        if (m_scale >= 4) {
            scaled = raw * pow10(m_scale - 4);
        } else {
            // Coarser scales round halves away from zero: 12.345 has raw 123450, and at scale 2 it
            // splits into 1234 and remainder 50, which gives 1235.
            const qint64 div = pow10(4 - m_scale);
            scaled = raw / div + (2 * std::llabs(raw % div) >= div ? (raw < 0 ? -1 : 1) : 0);
        }
        // Already in the cell's scale, so it skips RawFromValue, which would multiply by the scale
        // again.
        SetRawValue(scaled);
        return;
    }
    SetAsFloat(v.ToDouble());
}

bool TField::AsBoolean() const {
    if (IsNull()) return false;
    if (m_storage == StorageKind::Text) return rtl::StrToBool(AsString().trimmed());
    // Numbers are rounded first, so 0.4 reads as false and 0.5 as true.
    return AsLargeInt() != 0;
}

void TField::SetAsBoolean(bool v) {
    SetRawValue(RawFromValue(v));
}

double TField::AsDateTime() const {
    if (IsNull()) return 0;
    if (m_storage == StorageKind::Double) return m_dataSet->CellDouble(this);
    if (m_storage == StorageKind::Text) return rtl::StrToDateTime(AsString().trimmed());
    return AsFloat();
}

void TField::SetAsDateTime(double v) {
    // A text field gets the date written out; RawFromValue would store the day number as text
    // instead.
    SetRawValue(m_storage == StorageKind::Text ? QVariant(rtl::DateTimeToStr(v)) : RawFromValue(v));
}

QByteArray TField::AsBytes() const {
    if (IsNull()) return QByteArray();
    if (m_storage == StorageKind::Bytes) return RawValue().toByteArray();
    return AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& v) {
    SetRawValue(RawFromValue(v));
}

// The data set's old cell goes through the same conversion as Value(), so the two can be compared
// directly.
QVariant TField::OldValue() const {
    return m_dataSet ? ValueFromRaw(m_dataSet->OldCellRaw(this)) : QVariant();
}

QString TField::FormatText(bool) const {
    return AsString();
}

// The handler comes before the null test, so it can supply text for a null field too. Its text
// replaces the usual one entirely and is empty when the handler sets nothing.
QString TField::GetText(bool display) const {
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField*>(this), text, display);
        return text;
    }
    if (IsNull()) return QString();
    return FormatText(display);
}

void TField::SetText(const QString& s) {
    if (OnSetText)
        OnSetText(this, s);
    else
        SetAsString(s);
}

QString TNumericField::FormatText(bool display) const {
    const QString& fmt = display ? DisplayFormat() : EditFormat();
    if (!fmt.isEmpty()) {
        // Decimals are formatted as Currency, which is exact for up to four decimal places; the
        // other kinds go through a double.
        if (Kind() == StorageKind::Decimal) return rtl::FormatCurr(fmt, AsCurrency());
        return rtl::FormatFloat(fmt, AsFloat());
    }
    if (display) {
        // Only the display text gets the currency form; the text for editing stays a plain number.
        if (const auto* f = qobject_cast<const TFloatField*>(this); f && f->Currency())
            return rtl::CurrToStrF(rtl::Currency(AsFloat()), rtl::ffCurrency,
                                   rtl::DefaultFormatSettings().CurrencyDecimals);
    }
    return AsString();
}

QString TDateTimeField::FormatText(bool display) const {
    return dateTimeFieldText(*this, display);
}

QString TSQLTimeStampField::FormatText(bool display) const {
    return dateTimeFieldText(*this, display);
}

QString TSQLTimeStampOffsetField::FormatText(bool display) const {
    return dateTimeFieldText(*this, display);
}

namespace {

// Pairs a class's meta-object with a function that makes an instance, so a class known only at run
// time can be created.
struct FieldClassEntry {
    TFieldClass cls;
    TField* (*make)(vcl::TComponent*);
};

template <class T> FieldClassEntry entry() {
    return {&T::staticMetaObject, [](vcl::TComponent* o) -> TField* { return new T(o); }};
}

// Built once, on the first call. A class missing here can neither be made by TField::Create nor
// found by FieldClassByName.
const std::vector<FieldClassEntry>& fieldClasses() {
    static const std::vector<FieldClassEntry> list = {
        entry<TStringField>(),    entry<TWideStringField>(),
        entry<TIntegerField>(),   entry<TSmallintField>(),
        entry<TWordField>(),      entry<TAutoIncField>(),
        entry<TLargeintField>(),  entry<TFloatField>(),
        entry<TCurrencyField>(),  entry<TBCDField>(),
        entry<TFMTBCDField>(),    entry<TBooleanField>(),
        entry<TDateTimeField>(),  entry<TDateField>(),
        entry<TTimeField>(),      entry<TSQLTimeStampField>(),
        entry<TBlobField>(),      entry<TMemoField>(),
        entry<TWideMemoField>(),  entry<TGraphicField>(),
        entry<TShortintField>(),  entry<TByteField>(),
        entry<TLongWordField>(),  entry<TSingleField>(),
        entry<TExtendedField>(),  entry<TSQLTimeStampOffsetField>(),
        entry<TBytesField>(),     entry<TVarBytesField>(),
        entry<TGuidField>(),      entry<TVariantField>(),
        entry<TInterfaceField>(), entry<TIDispatchField>(),
        entry<TADTField>(),       entry<TArrayField>(),
        entry<TDataSetField>(),   entry<TReferenceField>(),
    };
    return list;
}

} // namespace

// Matches the exact class and does not try base classes; null for a class that is not in the
// table.
TField* TField::Create(TFieldClass cls, vcl::TComponent* AOwner) {
    for (const auto& e : fieldClasses())
        if (e.cls == cls) return e.make(AOwner);
    return nullptr;
}

TFieldClass TField::ClassForType(TFieldType t) {
    switch (t) {
    case TFieldType::ftString:
        return FieldClassOf<TStringField>();
    case TFieldType::ftWideString:
        return FieldClassOf<TWideStringField>();
    case TFieldType::ftSmallint:
        return FieldClassOf<TSmallintField>();
    case TFieldType::ftInteger:
        return FieldClassOf<TIntegerField>();
    case TFieldType::ftWord:
        return FieldClassOf<TWordField>();
    case TFieldType::ftAutoInc:
        return FieldClassOf<TAutoIncField>();
    case TFieldType::ftLargeint:
        return FieldClassOf<TLargeintField>();
    case TFieldType::ftFloat:
        return FieldClassOf<TFloatField>();
    case TFieldType::ftCurrency:
        return FieldClassOf<TCurrencyField>();
    case TFieldType::ftBCD:
        return FieldClassOf<TBCDField>();
    case TFieldType::ftFMTBcd:
        return FieldClassOf<TFMTBCDField>();
    case TFieldType::ftBoolean:
        return FieldClassOf<TBooleanField>();
    case TFieldType::ftDate:
        return FieldClassOf<TDateField>();
    case TFieldType::ftTime:
        return FieldClassOf<TTimeField>();
    case TFieldType::ftDateTime:
        return FieldClassOf<TDateTimeField>();
    case TFieldType::ftTimeStamp:
        return FieldClassOf<TSQLTimeStampField>();
    case TFieldType::ftMemo:
        return FieldClassOf<TMemoField>();
    case TFieldType::ftWideMemo:
        return FieldClassOf<TWideMemoField>();
    case TFieldType::ftBlob:
        return FieldClassOf<TBlobField>();
    case TFieldType::ftGraphic:
        return FieldClassOf<TGraphicField>();
    case TFieldType::ftShortint:
        return FieldClassOf<TShortintField>();
    case TFieldType::ftByte:
        return FieldClassOf<TByteField>();
    case TFieldType::ftLongWord:
        return FieldClassOf<TLongWordField>();
    case TFieldType::ftSingle:
        return FieldClassOf<TSingleField>();
    case TFieldType::ftExtended:
        return FieldClassOf<TExtendedField>();
    case TFieldType::ftTimeStampOffset:
        return FieldClassOf<TSQLTimeStampOffsetField>();
    case TFieldType::ftBytes:
        return FieldClassOf<TBytesField>();
    case TFieldType::ftVarBytes:
        return FieldClassOf<TVarBytesField>();
    case TFieldType::ftGuid:
        return FieldClassOf<TGuidField>();
    case TFieldType::ftVariant:
        return FieldClassOf<TVariantField>();
    case TFieldType::ftInterface:
        return FieldClassOf<TInterfaceField>();
    case TFieldType::ftIDispatch:
        return FieldClassOf<TIDispatchField>();
    case TFieldType::ftADT:
        return FieldClassOf<TADTField>();
    case TFieldType::ftArray:
        return FieldClassOf<TArrayField>();
    case TFieldType::ftDataSet:
        return FieldClassOf<TDataSetField>();
    case TFieldType::ftReference:
        return FieldClassOf<TReferenceField>();
    // ftUnknown and any type without a case of its own fall back to a wide string field.
    default:
        return FieldClassOf<TWideStringField>();
    }
}

// A class counts as inheriting from itself. A null `cls` or `base` gives false.
bool FieldClassInherits(TFieldClass cls, TFieldClass base) {
    for (const QMetaObject* m = cls; m; m = m->superClass())
        if (m == base) return true;
    return false;
}

TFieldClass FieldClassByName(const QString& name) {
    const QString n = name.trimmed();
    for (const auto& e : fieldClasses()) {
        // className() includes the namespace; the part after the last "::" is compared, so
        // "db::TDateField" is found as "tdatefield", with blanks around the name ignored.
        const QString cn = QString::fromLatin1(e.cls->className()).section(QLatin1String("::"), -1);
        if (cn.compare(n, Qt::CaseInsensitive) == 0) return e.cls;
    }
    return nullptr;
}

} // namespace db
