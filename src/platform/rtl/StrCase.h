#pragma once
// Case mapping, comparison and the small text routines of the Delphi run-time (SysUtils, StrUtils).
// Positions are 1-based like Delphi's. The "Ansi" routines follow the Turkish Windows locale: dotted
// and dotless i are different letters (i <-> İ, ı <-> I) and the collation is the Turkish alphabet's.

#include <QString>

namespace rtl {

// ASCII-only case mapping: only 'a'..'z' and 'A'..'Z' change ("istanbul" -> "ISTANBUL").
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);

// Locale-aware case mapping of a Turkish system ("istanbul" -> "İSTANBUL", "IŞIK" -> "ışık"); one
// character for one character (ß stays ß).
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
QChar AnsiUpperChar(QChar c);
QChar AnsiLowerChar(QChar c);

// Ordinal comparison by UTF-16 code unit; result <0, 0, >0.
int CompareStr(const QString& a, const QString& b);
bool SameStr(const QString& a, const QString& b);
// Ordinal comparison after folding only the ASCII letters to upper case.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);

// Linguistic comparison of the Turkish locale, as Windows' CompareString does it for tr-TR: letters in
// Turkish alphabet order (a b c ç d e f g ğ h ı i j k l m n o ö p q r s ş t u ü v w x y z), digits before
// letters, blanks and punctuation before digits; accents (â, é) weigh less than letters, and case least
// (lower case before upper case). AnsiCompareText ignores case (I matches ı, İ matches i).
int AnsiCompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameStr(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
// A key equal for exactly the texts that AnsiSameText finds equal (for hashing them).
QString AnsiTextKey(const QString& s);
// A key equal for the texts that QString::compare finds equal ignoring case (simple case folding, code point by
// code point; no Turkish folding).
QString CaseInsensitiveKey(const QString& s);

// Trimming of every character <= ' ' (blanks and control characters).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// 'text' with every apostrophe doubled.
QString QuotedStr(const QString& s);
// `quote` + text with every `quote` doubled + `quote`.
QString AnsiQuotedStr(const QString& s, QChar quote);
// Reads a quoted text starting at index `pos` (0-based) of `s`, which must hold `quote`: doubled quotes
// become one, the text ends at the next single quote or at the end of `s`. `pos` moves past the closing
// quote. Returns "" and leaves `pos` when `s[pos]` is not `quote`.
QString AnsiExtractQuotedStr(const QString& s, int& pos, QChar quote);
// The text inside quotes; `s` unchanged when it does not both begin and end with `quote`.
QString AnsiDequotedStr(const QString& s, QChar quote);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = int;
// Replaces the first (or every, with rfReplaceAll) occurrence of `oldPattern`; rfIgnoreCase compares
// through AnsiUpperCase, as Delphi does. An empty pattern changes nothing.
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern, TReplaceFlags flags = 0);
// StrUtils: every occurrence, case-sensitive / ignoring case.
QString ReplaceStr(const QString& text, const QString& from, const QString& to);
QString ReplaceText(const QString& text, const QString& from, const QString& to);

// 1-based position of `sub` in `s` at or after `offset`; 0 when absent, when `sub` is empty or when
// `offset` is outside 1..Length(s).
int Pos(const QString& sub, const QString& s, int offset = 1);
int PosEx(const QString& sub, const QString& s, int offset = 1);
// Position of `sub` in `s` ignoring case the locale way (AnsiUpperCase of both).
int AnsiPosText(const QString& sub, const QString& s);
// `count` characters from the 1-based `index`; an index below 1 counts as 1, a negative count or an
// index beyond the end gives "", a count past the end stops at the end.
QString Copy(const QString& s, int index, int count = 0x7FFFFFFF);
QString LeftStr(const QString& s, int count);
QString RightStr(const QString& s, int count);
QString MidStr(const QString& s, int start, int count);

// StrUtils tests; the *Text forms ignore case the locale way, the *Str forms compare exactly.
bool StartsText(const QString& subText, const QString& text);
bool EndsText(const QString& subText, const QString& text);
bool ContainsText(const QString& text, const QString& subText);
bool StartsStr(const QString& subText, const QString& text);
bool EndsStr(const QString& subText, const QString& text);
bool ContainsStr(const QString& text, const QString& subText);

QString StringOfChar(QChar c, int count);
QString DupeString(const QString& s, int count);
QString ReverseString(const QString& s);
// 1-based index of the last character of `s` that occurs in `delimiters`; 0 when none.
int LastDelimiter(const QString& delimiters, const QString& s);

} // namespace rtl
