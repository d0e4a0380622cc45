/*
 * Builds the two fixed sets of format settings and holds the process-wide default. Each fixed set
 * is made once, on first use, and then handed out by constant reference. The default starts as a
 * copy of the Turkish set and is replaced as a whole, so changing it never touches the fixed sets.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

namespace {

// Fills the set from constants and not from the system, so formatting is the same on every
// machine.
TFormatSettings makeTurkish() {
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('.');
    fs.DateSeparator = QLatin1Char('.');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ListSeparator = QLatin1Char(';');
    fs.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    fs.LongDateFormat = QStringLiteral("d MMMM yyyy dddd");
    // In Delphi patterns "nn" stands for minutes, as "mm" is taken by the month.
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.TimeAMString = QStringLiteral("ÖÖ");
    fs.TimePMString = QStringLiteral("ÖS");
    fs.CurrencyString = QStringLiteral("TL");
    // Layout 3 puts the sign after the amount with a space, and 8 does the same with a leading
    // minus: "1 TL" and "-1 TL".
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 2;
    // Index 0 is January, so a decoded month has to be lowered by one before it is used here.
    fs.ShortMonthNames = {QStringLiteral("Oca"), QStringLiteral("Şub"), QStringLiteral("Mar"), QStringLiteral("Nis"),
                          QStringLiteral("May"), QStringLiteral("Haz"), QStringLiteral("Tem"), QStringLiteral("Ağu"),
                          QStringLiteral("Eyl"), QStringLiteral("Eki"), QStringLiteral("Kas"), QStringLiteral("Ara")};
    fs.LongMonthNames = {QStringLiteral("Ocak"),   QStringLiteral("Şubat"),   QStringLiteral("Mart"),
                         QStringLiteral("Nisan"),  QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
                         QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                         QStringLiteral("Ekim"),   QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
    // Starts with Sunday to fit DayOfWeek, whose result less one is the index; DayOfTheWeek counts
    // from Monday and doesn't fit.
    fs.ShortDayNames = {QStringLiteral("Paz"), QStringLiteral("Pzt"), QStringLiteral("Sal"), QStringLiteral("Çar"),
                        QStringLiteral("Per"), QStringLiteral("Cum"), QStringLiteral("Cmt")};
    fs.LongDayNames = {QStringLiteral("Pazar"),    QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                       QStringLiteral("Çarşamba"), QStringLiteral("Perşembe"),  QStringLiteral("Cuma"),
                       QStringLiteral("Cumartesi")};
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

// The separators and numbers repeat the member defaults of the struct, so this set stays the same
// if those defaults change.
TFormatSettings makeInvariant() {
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    fs.DateSeparator = QLatin1Char('/');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ListSeparator = QLatin1Char(',');
    fs.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    fs.LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("HH:nn");
    fs.LongTimeFormat = QStringLiteral("HH:nn:ss");
    fs.TimeAMString = QStringLiteral("AM");
    fs.TimePMString = QStringLiteral("PM");
    fs.CurrencyString = QStringLiteral("\u00A4");
    fs.CurrencyFormat = 0;
    // Layout 0 puts negative amounts in brackets, with the sign directly before the number:
    // "(¤1)".
    fs.NegCurrFormat = 0;
    fs.CurrencyDecimals = 2;
    fs.ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                          QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                          QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    fs.LongMonthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                         QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                         QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                         QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    // Sunday comes first here too; both sets must keep the same order, as the index doesn't depend
    // on the language.
    fs.ShortDayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    fs.LongDayNames = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                       QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                       QStringLiteral("Saturday")};
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

TFormatSettings& defaultSettings() {
    // A copy, not a reference, so the assignment in SetDefaultFormatSettings leaves Turkish() as
    // it is. Being a local static, it is ready even for callers that run during static
    // initialisation.
    static TFormatSettings fs = TFormatSettings::Turkish();
    return fs;
}

} // namespace

const TFormatSettings& TFormatSettings::Turkish() {
    static const TFormatSettings fs = makeTurkish();
    return fs;
}

const TFormatSettings& TFormatSettings::Invariant() {
    static const TFormatSettings fs = makeInvariant();
    return fs;
}

const TFormatSettings& DefaultFormatSettings() {
    // Refers to the live object: a caller that keeps the reference sees later changes, and one
    // that needs stable settings must copy them.
    return defaultSettings();
}

void SetDefaultFormatSettings(const TFormatSettings& settings) {
    // Assigns in place without a lock, so no other thread may be reading the settings at that
    // moment.
    defaultSettings() = settings;
}

} // namespace rtl
