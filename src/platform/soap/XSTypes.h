#pragma once
// XML Schema value types and the lexical forms of the built-in simple types.

#include "platform/soap/Remotable.h"

namespace soap {

// Built-in simple types (registered in the XML Schema namespace).
extern const TTypeInfo TypeInfo_string;
extern const TTypeInfo TypeInfo_Integer;
extern const TTypeInfo TypeInfo_Int64;
extern const TTypeInfo TypeInfo_Double;
extern const TTypeInfo TypeInfo_Boolean;
extern const TTypeInfo TypeInfo_TByteDynArray;

using TByteDynArray = QByteArray;

// Date and time parts shared by the three date/time wrappers. The fraction of a second keeps its digits,
// so a value read from the wire is written back as it came.
class TXSCustomDateTime : public TRemotable {
public:
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }
    int Hour() const { return m_hour; }
    int Minute() const { return m_minute; }
    int Second() const { return m_second; }
    QString FractionDigits() const { return m_fraction; }
    int Millisecond() const;
    bool HasTimeZone() const { return m_hasZone; }
    int TimeZoneMinutes() const { return m_zoneMinutes; } // offset east of UTC
    void SetTimeZone(int minutes);
    void ClearTimeZone() { m_hasZone = false; }

    virtual QString NativeToXS() const = 0;
    virtual void XSToNative(const QString& text) = 0; // raises ESOAPDomConvertError on malformed text

protected:
    void SetDateParts(int year, int month, int day);
    void SetTimeParts(int hour, int minute, int second, int millisecond);
    QString DateText() const;
    QString TimeText() const;
    QString ZoneText() const;
    // Parses the parts present in `text` from position `pos`; raise on any deviation.
    int ParseDate(const QString& text, int pos, const char* what);
    int ParseTime(const QString& text, int pos, const char* what);
    int ParseZone(const QString& text, int pos, const char* what);

    int m_year = 1899, m_month = 12, m_day = 30;
    int m_hour = 0, m_minute = 0, m_second = 0;
    QString m_fraction;
    bool m_hasZone = false;
    int m_zoneMinutes = 0;
};

class TXSDateTime : public TXSCustomDateTime {
public:
    // TDateTime: days since 1899-12-30, the fraction being the time of day, as the value's own wall time.
    double AsDateTime() const;
    void SetAsDateTime(double value);
    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;
    const TTypeInfo* RemotableType() const override;
    static const TTypeInfo StaticType;
};

class TXSDate : public TXSCustomDateTime {
public:
    double AsDate() const;
    void SetAsDate(double value);
    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;
    const TTypeInfo* RemotableType() const override;
    static const TTypeInfo StaticType;
};

class TXSTime : public TXSCustomDateTime {
public:
    double AsTime() const; // fraction of a day
    void SetAsTime(double value);
    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;
    const TTypeInfo* RemotableType() const override;
    static const TTypeInfo StaticType;
};

// Decimal number held as its text.
class TXSDecimal : public TRemotable {
public:
    QString DecimalString() const { return m_text; }
    void SetDecimalString(const QString& text); // raises ESOAPDomConvertError unless a decimal lexeme
    QString NativeToXS() const { return m_text; }
    void XSToNative(const QString& text) { SetDecimalString(text); }
    const TTypeInfo* RemotableType() const override;
    static const TTypeInfo StaticType;

private:
    QString m_text = QStringLiteral("0");
};

// Lexical forms of the simple types; never locale-dependent. The parsers raise ESOAPDomConvertError.
namespace lexical {
QString FromInteger(qint64 value);
QString FromDouble(double value);
QString FromBoolean(bool value);
QString FromBytes(const QByteArray& value);
int ToInteger(const QString& text);
qint64 ToInt64(const QString& text);
double ToDouble(const QString& text);
bool ToBoolean(const QString& text);
QByteArray ToBytes(const QString& text); // strict base64; XML white space between groups allowed
bool IsDecimal(const QString& text);
QString Collapse(const QString& text); // XML Schema white-space collapse for simple values
} // namespace lexical

} // namespace soap
