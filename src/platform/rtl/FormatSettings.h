#pragma once
// Delphi's TFormatSettings: separators, date and time patterns, names and currency layout used by
// every number and date conversion of this folder.

#include <QChar>
#include <QString>
#include <array>

namespace rtl {

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar ListSeparator = QLatin1Char(',');
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString;
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1",
    // 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first, as DayOfWeek counts
    std::array<QString, 7> LongDayNames;
    int TwoDigitYearCenturyWindow = 50;

    // Windows' Turkish regional settings: "," and ".", "dd.MM.yyyy", "d MMMM yyyy dddd", "hh:nn" and
    // "hh:nn:ss", "ÖÖ"/"ÖS", currency "TL" written after the amount ("1.234,56 TL", "-1.234,56 TL").
    static const TFormatSettings& Turkish();
    // The invariant settings: ".", ",", "MM/dd/yyyy", English names, currency sign "¤".
    static const TFormatSettings& Invariant();
};

// The process-wide settings that conversions use when none is given; Turkish until changed.
// Change them only at start-up, before other threads run.
const TFormatSettings& DefaultFormatSettings();
void SetDefaultFormatSettings(const TFormatSettings& settings);

} // namespace rtl
