#pragma once
// Field classes of the data-set model. A field reads and writes the current record of its data set; its
// class decides how values are converted and shown.

#include "platform/db/Driver.h"
#include "platform/rtl/Currency.h"
#include "platform/vcl/Component.h"

#include <QSet>
#include <QVariant>
#include <functional>

namespace db {

class TDataSet;
class TField;

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = int;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, QString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const QString& Text)>;
// The characters a field takes as they are typed; the empty set takes every character.
using TFieldChars = QSet<QChar>;

// A field class: the meta-object of one of the classes below (class name, inheritance).
using TFieldClass = const QMetaObject*;

class TField : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QString Origin READ Origin WRITE SetOrigin)
    Q_PROPERTY(int ProviderFlags READ ProviderFlags WRITE SetProviderFlags)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)
    Q_PROPERTY(bool Transliterate READ Transliterate WRITE SetTransliterate)
public:
    explicit TField(vcl::TComponent* AOwner = nullptr);
    ~TField() override;

    TDataSet* DataSet() const { return m_dataSet; }
    // Joins the data set (appended to its fields) or leaves it (nullptr).
    void SetDataSet(TDataSet* ds);

    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& s) { m_displayLabel = s; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int w) { m_displayWidth = w; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    int Size() const { return m_size; }
    void SetSize(int s) { m_size = s; }
    int Precision() const { return m_precision; }
    void SetPrecision(int p) { m_precision = p; }
    const QString& Origin() const { return m_origin; }
    void SetOrigin(const QString& s) { m_origin = s; }
    TProviderFlags ProviderFlags() const { return m_providerFlags; }
    void SetProviderFlags(TProviderFlags f) { m_providerFlags = f; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    // A change reaches the data set's controls (they show the values again).
    void SetDisplayFormat(const QString& s);
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& s) { m_editFormat = s; }
    bool Transliterate() const { return m_transliterate; }
    void SetTransliterate(bool v) { m_transliterate = v; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind k) { m_fieldKind = k; }
    TFieldType DataType() const { return m_dataType; }
    // Decimal places of a BCD field (the scale of its stored integer).
    int Scale() const { return m_scale; }
    void SetScale(int s) { m_scale = s; }
    // 1-based column of the record buffer; 0 for calculated fields.
    int FieldNo() const { return m_fieldKind == fkData ? m_col + 1 : 0; }
    int Index() const;
    void SetIndex(int index);
    bool IsBlob() const;
    // What the field's controls let be typed into it: an integer field takes digits and signs, a float field also
    // the decimal separator and an exponent, a BCD field the decimal separator; the others take every character.
    const TFieldChars& ValidChars() const { return m_validChars; }
    void SetValidChars(const TFieldChars& chars) { m_validChars = chars; }
    bool IsValidChar(QChar c) const { return m_validChars.isEmpty() || m_validChars.contains(c); }

    // Values.
    bool IsNull() const;
    void Clear();
    QVariant Value() const;
    void SetValue(const QVariant& v);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant& v) { SetValue(v); }
    QString AsString() const;
    void SetAsString(const QString& s);
    int AsInteger() const { return int(AsLargeInt()); }
    void SetAsInteger(int v) { SetAsLargeInt(v); }
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 v);
    double AsFloat() const;
    void SetAsFloat(double v);
    rtl::Currency AsCurrency() const;
    void SetAsCurrency(rtl::Currency v);
    bool AsBoolean() const;
    void SetAsBoolean(bool v);
    double AsDateTime() const;
    void SetAsDateTime(double v);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& v);
    // Value before the current edit (the stored one; with cached updates, the one read from the server).
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }

    // Text for display (DisplayFormat, OnGetText) and for editing (EditFormat).
    QString DisplayText() const { return GetText(true); }
    QString Text() const { return GetText(false); }
    void SetText(const QString& s);

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;

    // Raw access for the data set: the value in its stored form (see StorageKind), invalid when null.
    QVariant RawValue() const;
    void SetRawValue(const QVariant& raw);
    StorageKind Kind() const { return m_storage; }
    int Column() const { return m_col; }

    // Creates a field of a class (nullptr for a class that is not a field class).
    static TField* Create(TFieldClass cls, vcl::TComponent* AOwner);
    // The field class for a data type.
    static TFieldClass ClassForType(TFieldType t);

protected:
    TField(vcl::TComponent* AOwner, TFieldType type);
    virtual QString FormatText(bool display) const;
    void SetDataType(TFieldType t);

private:
    friend class TDataSet;
    QString GetText(bool display) const;
    QVariant RawFromValue(const QVariant& v) const;
    QVariant ValueFromRaw(const QVariant& raw) const;

    TDataSet* m_dataSet = nullptr;
    QString m_fieldName, m_displayLabel, m_origin, m_displayFormat, m_editFormat;
    int m_displayWidth = 0;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    int m_col = -1;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_transliterate = true;
    TProviderFlags m_providerFlags = pfInUpdate | pfInWhere;
    TFieldKind m_fieldKind = fkData;
    TFieldType m_dataType = TFieldType::ftUnknown;
    StorageKind m_storage = StorageKind::Text;
    TFieldChars m_validChars;
};

#define MIRLET_FIELD_CLASS(Name, Base, Type)                                                                           \
    class Name : public Base {                                                                                         \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        explicit Name(vcl::TComponent* AOwner = nullptr) : Base(AOwner, TFieldType::Type) {}                           \
                                                                                                                       \
    protected:                                                                                                         \
        Name(vcl::TComponent* AOwner, TFieldType t) : Base(AOwner, t) {}                                               \
    };

// A field class whose values have a size (characters or bytes), with its default.
#define MIRLET_SIZED_FIELD_CLASS(Name, Base, Type, DefaultSize)                                                        \
    class Name : public Base {                                                                                         \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        explicit Name(vcl::TComponent* AOwner = nullptr) : Base(AOwner, TFieldType::Type) { SetSize(DefaultSize); }    \
                                                                                                                       \
    protected:                                                                                                         \
        Name(vcl::TComponent* AOwner, TFieldType t) : Base(AOwner, t) { SetSize(DefaultSize); }                        \
    };

MIRLET_SIZED_FIELD_CLASS(TStringField, TField, ftString, 20)
MIRLET_FIELD_CLASS(TWideStringField, TStringField, ftWideString)

class TNumericField : public TField {
    Q_OBJECT
protected:
    TNumericField(vcl::TComponent* AOwner, TFieldType t) : TField(AOwner, t) {}
    QString FormatText(bool display) const override;
};
MIRLET_FIELD_CLASS(TIntegerField, TNumericField, ftInteger)
MIRLET_FIELD_CLASS(TSmallintField, TIntegerField, ftSmallint)
MIRLET_FIELD_CLASS(TWordField, TIntegerField, ftWord)
MIRLET_FIELD_CLASS(TAutoIncField, TIntegerField, ftAutoInc)
MIRLET_FIELD_CLASS(TLargeintField, TNumericField, ftLargeint)

class TFloatField : public TNumericField {
    Q_OBJECT
public:
    explicit TFloatField(vcl::TComponent* AOwner = nullptr) : TNumericField(AOwner, TFieldType::ftFloat) {}
    bool Currency() const { return m_currency; }
    void SetCurrency(bool v) { m_currency = v; }

protected:
    TFloatField(vcl::TComponent* AOwner, TFieldType t) : TNumericField(AOwner, t) {}
    bool m_currency = false;
};

class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    explicit TCurrencyField(vcl::TComponent* AOwner = nullptr) : TFloatField(AOwner, TFieldType::ftCurrency) {
        m_currency = true;
        SetScale(4);
    }
};

class TBCDField : public TNumericField {
    Q_OBJECT
public:
    explicit TBCDField(vcl::TComponent* AOwner = nullptr) : TNumericField(AOwner, TFieldType::ftBCD) {
        SetScale(4);
        SetPrecision(18);
    }
};

class TFMTBCDField : public TNumericField {
    Q_OBJECT
public:
    explicit TFMTBCDField(vcl::TComponent* AOwner = nullptr) : TNumericField(AOwner, TFieldType::ftFMTBcd) {
        SetScale(4);
        SetPrecision(18);
    }
};

MIRLET_FIELD_CLASS(TBooleanField, TField, ftBoolean)

class TDateTimeField : public TField {
    Q_OBJECT
public:
    explicit TDateTimeField(vcl::TComponent* AOwner = nullptr) : TField(AOwner, TFieldType::ftDateTime) {}

protected:
    TDateTimeField(vcl::TComponent* AOwner, TFieldType t) : TField(AOwner, t) {}
    QString FormatText(bool display) const override;
};
MIRLET_FIELD_CLASS(TDateField, TDateTimeField, ftDate)
MIRLET_FIELD_CLASS(TTimeField, TDateTimeField, ftTime)

class TSQLTimeStampField : public TField {
    Q_OBJECT
public:
    explicit TSQLTimeStampField(vcl::TComponent* AOwner = nullptr) : TField(AOwner, TFieldType::ftTimeStamp) {}

protected:
    QString FormatText(bool display) const override;
};

MIRLET_FIELD_CLASS(TBlobField, TField, ftBlob)
MIRLET_FIELD_CLASS(TMemoField, TBlobField, ftMemo)
MIRLET_FIELD_CLASS(TWideMemoField, TBlobField, ftWideMemo)
MIRLET_FIELD_CLASS(TGraphicField, TBlobField, ftGraphic)

// The remaining field classes of the framework. None of the drivers makes them; code and scripts create them by
// class name. Small and unsigned integers, single and extended floats keep numbers; bytes, object and interface
// fields keep their value as bytes; a GUID field and a variant field keep text.
MIRLET_FIELD_CLASS(TShortintField, TIntegerField, ftShortint)
MIRLET_FIELD_CLASS(TByteField, TIntegerField, ftByte)
MIRLET_FIELD_CLASS(TLongWordField, TNumericField, ftLongWord)
MIRLET_FIELD_CLASS(TSingleField, TNumericField, ftSingle)
MIRLET_FIELD_CLASS(TExtendedField, TNumericField, ftExtended)

class TSQLTimeStampOffsetField : public TField {
    Q_OBJECT
public:
    explicit TSQLTimeStampOffsetField(vcl::TComponent* AOwner = nullptr)
        : TField(AOwner, TFieldType::ftTimeStampOffset) {}

protected:
    QString FormatText(bool display) const override;
};

MIRLET_SIZED_FIELD_CLASS(TBytesField, TField, ftBytes, 16)
MIRLET_FIELD_CLASS(TVarBytesField, TBytesField, ftVarBytes)
MIRLET_SIZED_FIELD_CLASS(TGuidField, TStringField, ftGuid, 38)

MIRLET_FIELD_CLASS(TVariantField, TField, ftVariant)
MIRLET_FIELD_CLASS(TInterfaceField, TField, ftInterface)
MIRLET_FIELD_CLASS(TIDispatchField, TInterfaceField, ftIDispatch)

// Fields of structured types: an abstract record (ADT), an array, a nested data set and a reference to one.
class TObjectField : public TField {
    Q_OBJECT
protected:
    TObjectField(vcl::TComponent* AOwner, TFieldType t) : TField(AOwner, t) {}
};
MIRLET_FIELD_CLASS(TADTField, TObjectField, ftADT)
MIRLET_FIELD_CLASS(TArrayField, TObjectField, ftArray)
MIRLET_FIELD_CLASS(TDataSetField, TObjectField, ftDataSet)
MIRLET_FIELD_CLASS(TReferenceField, TDataSetField, ftReference)

#undef MIRLET_FIELD_CLASS
#undef MIRLET_SIZED_FIELD_CLASS

template <class T> TFieldClass FieldClassOf() {
    return &T::staticMetaObject;
}
// True when `cls` is `base` or derives from it.
bool FieldClassInherits(TFieldClass cls, TFieldClass base);
// The field class named (case-insensitive, trimmed); nullptr for a name that is not one of ours.
TFieldClass FieldClassByName(const QString& name);

} // namespace db
