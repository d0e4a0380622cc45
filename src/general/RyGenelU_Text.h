#pragma once
// Everyday text work: Boolean and variant conversions, case mapping, splitting, text blocks, the fuzzy
// search score, URL and HTML-form encodings, base64 of streams, the two text ciphers and small JSON reads.

#include "general/RyGenelU_Ops.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

class QIODevice;
class QBuffer;
class QFont;

namespace rtl {
enum class TextEncoding;
class TStringList;
struct TFormatSettings;
} // namespace rtl

namespace general::ops {

QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr);
bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr, bool Default);
int BooleanToInt(bool Bool, int TrueValue, int FalseValue);
bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default);
// Null (or an invalid variant) gives Default; texts are read in `fs`.
long double VarToFloat(const QVariant& Value, long double Default, const rtl::TFormatSettings& fs);
// Raise rtl::EVariantError for a value that is not a number.
int VarToInteger(const QVariant& Value, int Default, const rtl::TFormatSettings& fs);
qint64 VarToLargeint(const QVariant& Value, qint64 Default, const rtl::TFormatSettings& fs);
QVariant RyIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse);
bool RyIn(const QString& Value, const QStringList& InValue);
// Case mapping of the Turkish system locale ("i" <-> "İ").
QString RyUpperCase(const QString& Value);
QString RyLowerCase(const QString& Value);
bool StringEmpty(const QString& Text);
// Cut at every character of Delimiters; empty parts kept; an empty S gives no parts.
QStringList SplitString(const QString& S, const QString& Delimiters);
// The ItemIndex-th item (from 1), trimmed; AAyrac must be one character.
QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac);
// DonusTipi 1: the first names (before the last blank); otherwise the surname.
QString AdSoyadAyir(const QString& Str, int DonusTipi);
// Text and four blanks shortened with "..." to fit Width - 1 pixels in Font, keeping the part from the last
// backslash on.
QString GetEllipsisString(const QFont& Font, const QString& Text, int Width);
void SetStringArrayYuz(std::array<QString, 100>& Target, const QStringList& Values, bool Clear);
// "#RRGGBB" of a colour stored blue-green-red.
QString ColorToHTML(quint32 aColor);
// MD5 (32 upper-case hex digits) of the time "hhmmyyyyhhmmsszzz" and a random number 0..4999.
QString GenerateRandomString(double Now, int Random);
QString GenerateRandomString();
// "<executable> - <text>" to the debugger output.
void OutputString(const QString& AValue);

// Every CR LF, then every lone CR, then every lone LF replaced by Separator.
QString ReplaceLineBreaks(const QString& Value, const QString& Separator);

// Text blocks between the lines "<[name]>" and "</[name]>".
QString StringGetPart(const QString& Value, const QString& BlockName);
QString StringDeletePart(const QString& Value, const QString& BlockName);
QString StringSetPart(const QString& OldValue, const QString& BlockName, const QString& BlockValue);
// Sorts by the numeric value of the lines; raises rtl::EConvertError for a line that is not a number.
void StringListExtendedSort(rtl::TStringList& SList, const rtl::TFormatSettings& fs);

long double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr);
void StringSearchScoreList(const rtl::TStringList& aSourceList, rtl::TStringList& aDestList, const QString& aSearchSt,
                           long double aMinScore, int aFirstLine);

// HTML form encoding of the cp1254 bytes; the decoder raises rtl::EConvertError for a bad escape.
QString HttpEncode(const QString& Text);
QString HttpDecode(const QString& Text);
// Percent encoding of the UTF-8 bytes (A-Z a-z 0-9 "." stay).
QString UrlEncode(const QString& Text);
// Bytes that are not valid UTF-8 are read in cp1254.
QString UrlDecode(const QString& Text);

// The bytes decoded with the encoding (a byte-order mark is kept as a character).
QString BytesToString(const QByteArray& AValue, rtl::TextEncoding AByteEncoding);

// Base64 of the stream from its position, CR LF after every 57 input bytes.
QString StreamToBase64(QIODevice& AStream);
std::unique_ptr<QBuffer> Base64ToDecodeStream(const QByteArray& Base64);
// Raises rtl::EFCreateError when the file cannot be written.
void Base64ToDecodeFile(const QByteArray& Base64, const QString& AFileName);

// Every UTF-16 code unit complemented; its own inverse.
QString EnDeCrypt(const QString& Value);
QString MadSifrele(const QString& DataStr, const QString& PasswordStr);
QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr);
// The member AName of a JSON object as text ("" when absent or not JSON).
QString JsonValue(const QString& AJsonValue, const QString& AName);
// Flat "name=value" lines of a one-level JSON object.
std::unique_ptr<rtl::TStringList> ParseSimpleJson(const QString& JsonStr);
// Every CR LF, CR and LF of the text turned into one blank.
QString LineBreaksToBlanks(QString Text);
// Waits MSec milliseconds while the event loop runs.
void RyDelay(int MSec);

} // namespace general::ops
