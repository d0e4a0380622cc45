#pragma once
// Delphi's number, date and text conversions (SysUtils and Math) with Delphi's results.
// Every routine that depends on the locale takes a TFormatSettings, by default the process default.
//
// Rounding: Round and the Currency type round halves to even; the text conversions (FloatToStr,
// FloatToStrF, FormatFloat, Format %f/%n/%m/%e/%g) round the decimal digits of the exact binary value
// half away from zero, to at most 15 significant digits.
// Failures raise EConvertError with Delphi's English messages, e.g. "'abc' is not a valid integer value".

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QList>
#include <QString>
#include <initializer_list>

class QVariant;

namespace rtl {

// ---- integers ----
QString IntToStr(int value);
QString IntToStr(qint64 value);
// Upper-case hexadecimal, left-padded with zeros to `digits`; negative values in two's complement
// (32 bits for int, 64 bits for qint64).
QString IntToHex(int value, int digits);
QString IntToHex(qint64 value, int digits);
// Delphi's Val rules: leading blanks allowed, trailing characters (blanks included) are not; an optional
// sign; hexadecimal with "$", "0x" or "x"; a hexadecimal text may use the full unsigned range
// ("$FFFFFFFF" is -1). Failure raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
bool TryStrToInt(const QString& text, int& value);
qint64 StrToInt64(const QString& text);
qint64 StrToInt64Def(const QString& text, qint64 defaultValue);
bool TryStrToInt64(const QString& text, qint64& value);

// ---- booleans ----
// UseBoolStrs false: "-1" and "0"; true: "True" and "False".
QString BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" (any case) or a number (non-zero is true). Failure: "'<text>' is not a valid boolean value".
bool StrToBool(const QString& text);
bool StrToBoolDef(const QString& text, bool defaultValue);
bool TryStrToBool(const QString& text, bool& value);

// ---- floating point ----
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Decimal digits of a value as Delphi's FloatToDecimal gives them: value = 0.Digits x 10^Exponent.
// Digits hold no trailing zeros; an empty Digits means zero. Exponent 0x7FFF marks infinity, 0x8000 NaN.
struct TFloatRec {
    int Exponent = 0;
    bool Negative = false;
    QByteArray Digits;
};
// Rounds to `precision` significant digits and to `decimals` places after the point, whichever is
// fewer, halves away from zero.
TFloatRec FloatToDecimal(long double value, int precision, int decimals);

// General format with 15 significant digits: fixed unless the integer part has more than 15 digits or
// the value is below 0.0001 ("1E-5", "1,5E20").
QString FloatToStr(double value, const TFormatSettings& fs = DefaultFormatSettings());
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = DefaultFormatSettings());
// FloatToStrF for an Extended (80-bit) value: up to 18 significant digits, where a Double stops at 15.
QString ExtendedToStrF(long double value, TFloatFormat format, int precision, int digits,
                       const TFormatSettings& fs = DefaultFormatSettings());
// Delphi format strings: up to three sections "positive;negative;zero", "0" and "#" digit placeholders,
// "." decimal point, "," thousands separators, "E+"/"E-"/"e+"/"e-" exponent, text in quotes copied.
// An empty format gives FloatToStr.
QString FormatFloat(const QString& format, double value, const TFormatSettings& fs = DefaultFormatSettings());
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs = DefaultFormatSettings());

// Optional blanks, sign, digits with the decimal separator, optional exponent, optional blanks.
// No thousands separators. Failure: "'<text>' is not a valid floating point value".
double StrToFloat(const QString& text, const TFormatSettings& fs = DefaultFormatSettings());
double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& text, long double& value, const TFormatSettings& fs = DefaultFormatSettings());

// ---- currency ----
// General format: as many decimals as needed, at most four ("1,5", "1234,5678").
QString CurrToStr(Currency value, const TFormatSettings& fs = DefaultFormatSettings());
QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& fs = DefaultFormatSettings());
// Like StrToFloat; more than four decimals round halves to even. Failure raises EConvertError.
Currency StrToCurr(const QString& text, const TFormatSettings& fs = DefaultFormatSettings());
Currency StrToCurrDef(const QString& text, Currency defaultValue, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& fs = DefaultFormatSettings());

// ---- Format ----
// One argument of Format, as Delphi's array of const carries it.
class TVarRec {
public:
    enum Kind { vtInteger, vtInt64, vtExtended, vtCurrency, vtString, vtChar, vtBoolean, vtPointer };

    TVarRec(int v) : m_kind(vtInteger), m_int(v) {}
    TVarRec(unsigned v) : m_kind(vtInt64), m_int(qint64(v)) {}
    TVarRec(long v) : m_kind(vtInt64), m_int(qint64(v)) {}
    TVarRec(long long v) : m_kind(vtInt64), m_int(qint64(v)) {}
    TVarRec(unsigned long v) : m_kind(vtInt64), m_int(qint64(v)) {}
    TVarRec(unsigned long long v) : m_kind(vtInt64), m_int(qint64(v)) {}
    TVarRec(double v) : m_kind(vtExtended), m_float(v) {}
    TVarRec(long double v) : m_kind(vtExtended), m_float(v) {}
    TVarRec(Currency v) : m_kind(vtCurrency), m_int(v.Raw()) {}
    TVarRec(const QString& v) : m_kind(vtString), m_string(v) {}
    TVarRec(const char* v) : m_kind(vtString), m_string(QString::fromUtf8(v)) {}
    TVarRec(QChar v) : m_kind(vtChar), m_string(v) {}
    TVarRec(bool v) : m_kind(vtBoolean), m_int(v ? 1 : 0) {}
    TVarRec(const void* v) : m_kind(vtPointer), m_int(qint64(quintptr(v))) {}
    // Integers, floats, strings and booleans of a QVariant; anything else as its string form.
    static TVarRec FromVariant(const QVariant& v);

    Kind kind() const { return m_kind; }
    qint64 intValue() const { return m_int; }
    long double floatValue() const { return m_float; }
    const QString& stringValue() const { return m_string; }

private:
    Kind m_kind;
    qint64 m_int = 0;
    long double m_float = 0;
    QString m_string;
};

// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, with "*" taking index, width or
// precision from the arguments; types d u e f g n m p s x (any case); "%%" is "%".
// %d %u %x need an integer, %e %f %g %n %m a float or Currency, %s a string or character, %p a pointer;
// anything else raises EConvertError "Format '<format>' invalid or incompatible with argument",
// a missing argument "No argument for format '<format>'".
QString Format(const QString& format, std::initializer_list<TVarRec> args,
               const TFormatSettings& fs = DefaultFormatSettings());
QString Format(const QString& format, const QList<TVarRec>& args, const TFormatSettings& fs = DefaultFormatSettings());

// ---- dates ----
// Patterns (letters in any case): c d dd ddd dddd ddddd dddddd e ee g gg m mm mmm mmmm yy yyyy h hh
// n nn s ss z zzz t tt am/pm a/p ampm / : and quoted text; "m"/"mm" right after an hour are minutes.
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());
QString DateToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());     // ShortDateFormat
QString TimeToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());     // LongTimeFormat
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings()); // no time at 00:00:00

// Dates are read as two or three numbers separated by the DateSeparator, in the order of the
// ShortDateFormat (day-month-year for "dd.MM.yyyy"); two numbers take the current year; a year of one or
// two digits is placed by TwoDigitYearCenturyWindow. Times: h[:n[:s[<decimal separator>z]]] with an
// optional AM/PM. Failures raise EConvertError "'<text>' is not a valid date" (time, date and time).
TDateTime StrToDate(const QString& text, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateDef(const QString& text, TDateTime defaultValue,
                       const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToTime(const QString& text, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToTimeDef(const QString& text, TDateTime defaultValue,
                       const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue,
                           const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs = DefaultFormatSettings());

// ---- System and Math routines ----
// Nearest integer, halves to even (Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2).
// NaN, infinities and values beyond 64 bits raise EInvalidOp.
qint64 Round(long double value);
qint64 Trunc(long double value);
long double Int(long double value);  // integer part, toward zero
long double Frac(long double value); // value - Int(value), keeps the sign
// Math.RoundTo: rounds to a multiple of 10^digit (digit -20..20), halves to even.
double RoundTo(double value, int digit);
// Math.SimpleRoundTo: the same with halves away from zero; digit defaults to two decimals.
double SimpleRoundTo(double value, int digit = -2);
long double IntPower(long double base, int exponent);
// Math.Power: whole exponents by IntPower, others through exp and ln.
double Power(double base, double exponent);

} // namespace rtl
