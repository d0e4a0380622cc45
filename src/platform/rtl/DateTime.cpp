/*
 * Converts between TDateTime values, calendar fields, Unix seconds and Qt types, and does calendar
 * arithmetic on them. Encoding turns a date into a day number counted from 1.1.0001 and subtracts
 * DateDelta; decoding goes back through DateTimeToTimeStamp, which rounds to the millisecond
 * before it splits day from time. The calendar routines decode, change fields and encode again, so
 * an impossible result raises EConvertError, while the shift and span routines calculate on the
 * double itself. The one shared state is the replaceable clock behind Now, guarded by a mutex.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QMutex>
#include <cmath>

namespace rtl {

namespace {

// The first index is the result of IsLeapYear (false 0, true 1), the second the month counted from
// 0.
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

[[noreturn]] void dateEncodeError() {
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
}
[[noreturn]] void timeEncodeError() {
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
}

// Round half to even in extended precision, as the x87 unit rounds by default.
qint64 roundEven(long double v) {
    return qint64(std::nearbyintl(v));
}

// Days since 1.1.0001 (that day is 1) of a valid date.
qint64 dayNumber(int year, int month, int day) {
    // Needs a checked month, since the loop reads the table for each month before it. For 1.1.1970
    // the sum is 718685 + 492 - 19 + 4 + 1 = 719163, and less DateDelta that is 25569, the value
    // of UnixDateDelta.
    const bool leap = IsLeapYear(year);
    for (int m = 0; m < month - 1; ++m)
        day += kMonthDays[leap][m];
    const qint64 y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + day;
}

// Inverse of dayNumber for day numbers above 0.
void civilFromDayNumber(qint64 dn, int& year, int& month, int& day) {
    // Counting from 0 lets the divisions peel off cycles of 400, 100, 4 and 1 years. For
    // 31.12.2000 (730485) they leave y = 1601, 1901, 1997 and then 2000 with t = 365; both caps
    // below apply, and the month loop ends at month 12, day 31.
    qint64 t = dn - 1;
    const qint64 d400 = 146097, d100 = 36524, d4 = 1461;
    qint64 y = 1;
    y += (t / d400) * 400;
    t %= d400;
    qint64 c = t / d100;
    // Without the cap, the extra leap day of the cycle would count as a fifth century and give 1
    // January of the next year.
    if (c == 4) c = 3; // last day of a 400-year cycle
    y += c * 100;
    t -= c * d100;
    y += (t / d4) * 4;
    t %= d4;
    qint64 k = t / 365;
    if (k == 4) k = 3; // last day of a 4-year cycle
    y += k;
    t -= k * 365;
    const bool leap = IsLeapYear(int(y));
    int m = 0;
    // Stops within the table because t is at most 364, or 365 in a leap year.
    while (t >= kMonthDays[leap][m])
        t -= kMonthDays[leap][m++];
    year = int(y);
    month = m + 1;
    day = int(t) + 1;
}

// The static is built on first use, so a clock can be set during static initialisation. Hold
// clockMutex while using the reference.
std::function<TDateTime()>& clockSlot() {
    static std::function<TDateTime()> clock;
    return clock;
}

QMutex& clockMutex() {
    static QMutex m;
    return m;
}

TDateTime systemNow() {
    return FromQDateTime(QDateTime::currentDateTime());
}

struct Decoded {
    int year, month, day, hour, min, sec, msec;
};

// All seven fields are written on either path of DecodeDateFully. Before 1.1.0001 the date fields
// are 0, but the time fields are still filled.
Decoded decodeAll(TDateTime value) {
    Decoded d;
    DecodeDateTime(value, d.year, d.month, d.day, d.hour, d.min, d.sec, d.msec);
    return d;
}

double span(TDateTime now, TDateTime then) {
    return now >= then ? now - then : then - now;
}

// Scales to whole units first, so that n is applied as an integer count, and divides back in long
// double to lose as little as possible.
TDateTime unitShift(TDateTime value, qint64 n, double perDay) {
    const long double v = value;
    if (value > 0) return double((v * perDay + n) / perDay);
    return double((v * perDay - n) / perDay);
}

} // namespace

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
    // Rounding before the split lets a time just short of midnight carry into the next day instead
    // of giving an impossible 24:00.
    const qint64 ms = roundEven((long double)value * MSecsPerDay);
    TTimeStamp ts;
    // The division truncates toward zero and the time uses the absolute value, which matches the
    // sign rule of TDateTime: -1.25 is -108000000 ms, so Date is 693593 and Time 21600000 (06:00).
    ts.Date = int(DateDelta + ms / MSecsPerDay);
    ts.Time = int(std::llabs(ms) % MSecsPerDay);
    return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& ts) {
    const double days = ts.Date - DateDelta;
    const double time = double(ts.Time) / MSecsPerDay;
    // Below day zero the time is subtracted, the reverse of the split above: -1 and 0.25 give
    // -1.25.
    return days < 0 ? days - time : days + time;
}

qint64 TimeStampToMSecs(const TTimeStamp& ts) {
    // Widened before multiplying, because the milliseconds of even a month overflow an int.
    return qint64(ts.Date) * MSecsPerDay + ts.Time;
}

bool IsLeapYear(int year) {
    // 2000 is a leap year, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
    if (month < 1 || month > 12) dateEncodeError();
    return kMonthDays[IsLeapYear(year)][month - 1];
}

int DaysInMonth(TDateTime value) {
    const Decoded d = decodeAll(value);
    // Raises EConvertError for values before 1.1.0001, whose month decodes to 0.
    return DaysInAMonth(d.year, d.month);
}

int DaysInAYear(int year) {
    return IsLeapYear(year) ? 366 : 365;
}
int DaysInYear(TDateTime value) {
    return DaysInAYear(YearOf(value));
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // The month must pass here before it may index the table on the next line.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    if (day > kMonthDays[IsLeapYear(year)][month - 1]) return false;
    result = double(dayNumber(year, month, day) - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) dateEncodeError();
    return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    const bool inDay = hour >= 0 && hour < HoursPerDay && min >= 0 && min < MinsPerHour && sec >= 0 &&
                       sec < SecsPerMin && msec >= 0 && msec < MSecsPerSec;
    // 24:00:00.000 is the one value accepted past the day's end; the largest product, 24 * 3600000
    // = 86400000, fits an int.
    const bool midnight = hour == HoursPerDay && min == 0 && sec == 0 && msec == 0;
    if (!inDay && !midnight) return false;
    result = double(hour * 3600000 + min * 60000 + sec * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) timeEncodeError();
    return r;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& result) {
    // Encoded into locals, so a good date with a bad time still leaves result untouched.
    TDateTime d, t;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
    result = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    TDateTime r;
    if (TryEncodeDateTime(year, month, day, hour, min, sec, msec, r)) return r;
    // Encodes the date again only to choose the message; when date and time are both invalid, the
    // date error is raised.
    if (!TryEncodeDate(year, month, day, r)) dateEncodeError();
    timeEncodeError();
}

bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dow) {
    const int dn = DateTimeToTimeStamp(value).Date;
    if (dn <= 0) {
        year = month = day = dow = 0;
        return false;
    }
    // Day 1 is a Monday and gives 2; day 693594 (30.12.1899) leaves 6 and gives 7, Saturday.
    dow = dn % 7 + 1;
    civilFromDayNumber(dn, year, month, day);
    return IsLeapYear(year);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int dow;
    DecodeDateFully(value, year, month, day, dow);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    int t = DateTimeToTimeStamp(value).Time;
    msec = t % 1000;
    t /= 1000;
    sec = t % 60;
    t /= 60;
    min = t % 60;
    hour = t / 60;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
    // Both calls round the same value in the same way, so date and time agree even next to
    // midnight.
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value) {
    return DateTimeToTimeStamp(value).Date % 7 + 1;
}

int DayOfTheWeek(TDateTime value) {
    // Shifted by one against DayOfWeek so that Monday comes first: day 1 gives 1, and 30.12.1899
    // gives 6.
    return (DateTimeToTimeStamp(value).Date - 1) % 7 + 1;
}

int DayOfTheYear(TDateTime value) {
    return int(std::trunc(value - StartOfTheYear(value))) + 1;
}

int WeekOfTheYear(TDateTime value, int& year) {
    // The week belongs to the year of its Thursday.
    const TDateTime thursday = DateOf(value) + (4 - DayOfTheWeek(value));
    // Friday 1.1.2021 has its Thursday on 31.12.2020, day 366, so the answer is week 365 / 7 + 1 =
    // 53 of 2020.
    year = YearOf(thursday);
    return (DayOfTheYear(thursday) - 1) / 7 + 1;
}

int WeekOfTheYear(TDateTime value) {
    int y;
    return WeekOfTheYear(value, y);
}

int WeekOf(TDateTime value) {
    return WeekOfTheYear(value);
}

int YearOf(TDateTime value) {
    return decodeAll(value).year;
}
int MonthOf(TDateTime value) {
    return decodeAll(value).month;
}
int DayOf(TDateTime value) {
    return decodeAll(value).day;
}
int HourOf(TDateTime value) {
    return decodeAll(value).hour;
}
int MinuteOf(TDateTime value) {
    return decodeAll(value).min;
}
int SecondOf(TDateTime value) {
    return decodeAll(value).sec;
}
int MilliSecondOf(TDateTime value) {
    return decodeAll(value).msec;
}

TDateTime DateOf(TDateTime value) {
    // Truncates without rounding, unlike the decoding routines, which may carry the last half
    // millisecond into the next day.
    return std::trunc(value);
}
TDateTime TimeOf(TDateTime value) {
    return value - std::trunc(value);
}

TDateTime ReplaceTime(TDateTime date, TDateTime time) {
    const double d = std::trunc(date);
    // Only the size of the fraction counts, so a time taken from a value below zero can be put on
    // a later date, and the other way round.
    const double f = std::fabs(time - std::trunc(time));
    return d >= 0 ? d + f : d - f;
}

TDateTime IncMonth(TDateTime value, int numberOfMonths) {
    int year, month, day;
    DecodeDate(value, year, month, day);
    const int sign = numberOfMonths >= 0 ? 1 : -1;
    year += numberOfMonths / 12;
    month += numberOfMonths % 12;
    // The remainder moves the month by at most 11, so one correction is enough. January 2024 less
    // 13 months becomes month 0 of 2023, then month 12 of 2022.
    if (month < 1 || month > 12) {
        year += sign;
        month -= sign * 12;
    }
    // Clamped only after year and month are final, since the limit depends on both. A year outside
    // 1..9999 then raises in EncodeDate.
    day = qMin(day, DaysInAMonth(year, month));
    return ReplaceTime(EncodeDate(year, month, day), value);
}

TDateTime IncYear(TDateTime value, int numberOfYears) {
    // Goes through the month routine for its clamping: 29.2.2024 plus one year is 28.2.2025.
    return IncMonth(value, numberOfYears * 12);
}
TDateTime IncWeek(TDateTime value, int numberOfWeeks) {
    // Converted to double first, so the multiplication by 7 can't overflow an int.
    return value + double(numberOfWeeks) * 7;
}
TDateTime IncDay(TDateTime value, int numberOfDays) {
    return value + numberOfDays;
}
TDateTime IncHour(TDateTime value, qint64 n) {
    return unitShift(value, n, HoursPerDay);
}
TDateTime IncMinute(TDateTime value, qint64 n) {
    return unitShift(value, n, MinsPerDay);
}
TDateTime IncSecond(TDateTime value, qint64 n) {
    return unitShift(value, n, SecsPerDay);
}
TDateTime IncMilliSecond(TDateTime value, qint64 n) {
    return unitShift(value, n, MSecsPerDay);
}

TDateTime StartOfTheDay(TDateTime value) {
    return DateOf(value);
}
TDateTime EndOfTheDay(TDateTime value) {
    // ReplaceTime puts the time on the right side of the whole day for dates below zero too.
    return ReplaceTime(value, EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheMonth(TDateTime value) {
    const Decoded d = decodeAll(value);
    return EncodeDate(d.year, d.month, 1);
}

TDateTime EndOfTheMonth(TDateTime value) {
    const Decoded d = decodeAll(value);
    return ReplaceTime(EncodeDate(d.year, d.month, DaysInAMonth(d.year, d.month)), EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheYear(TDateTime value) {
    return EncodeDate(YearOf(value), 1, 1);
}
TDateTime EndOfTheYear(TDateTime value) {
    return ReplaceTime(EncodeDate(YearOf(value), 12, 31), EncodeTime(23, 59, 59, 999));
}

int YearsBetween(TDateTime now, TDateTime then) {
    // Uses an average year, not the calendar: 1.1.2021 to 1.1.2022 is 365 days, 365 / 365.25 is
    // below 1, and the answer is 0.
    return int(std::trunc(span(now, then) / ApproxDaysPerYear));
}
int MonthsBetween(TDateTime now, TDateTime then) {
    return int(std::trunc(span(now, then) / ApproxDaysPerMonth));
}
int WeeksBetween(TDateTime now, TDateTime then) {
    return int(std::trunc(span(now, then) / 7));
}
int DaysBetween(TDateTime now, TDateTime then) {
    return int(std::trunc(span(now, then)));
}
qint64 HoursBetween(TDateTime now, TDateTime then) {
    return qint64(std::trunc(span(now, then) * HoursPerDay));
}
qint64 MinutesBetween(TDateTime now, TDateTime then) {
    return qint64(std::trunc(span(now, then) * MinsPerDay));
}
qint64 SecondsBetween(TDateTime now, TDateTime then) {
    return qint64(std::trunc(span(now, then) * SecsPerDay));
}
qint64 MilliSecondsBetween(TDateTime now, TDateTime then) {
    return qint64(std::trunc(span(now, then) * MSecsPerDay));
}

bool IsSameDay(TDateTime value, TDateTime basis) {
    // Compares rounded days, so a value less than half a millisecond before midnight belongs to
    // the next day.
    return DateTimeToTimeStamp(value).Date == DateTimeToTimeStamp(basis).Date;
}

qint64 DateTimeToUnix(TDateTime value) {
    // No time zone is applied; 25569.5 gives 43200.
    return roundEven(((long double)value - UnixDateDelta) * SecsPerDay);
}
TDateTime UnixToDateTime(qint64 seconds) {
    return double((long double)seconds / SecsPerDay + UnixDateDelta);
}

TDateTime Now() {
    std::function<TDateTime()> clock;
    {
        // The clock is copied under the lock and called after it is released, so a clock that
        // itself calls Now or SetClock doesn't deadlock on the non-recursive mutex.
        QMutexLocker lock(&clockMutex());
        clock = clockSlot();
    }
    return clock ? clock() : systemNow();
}

TDateTime Date() {
    return DateOf(Now());
}
TDateTime Time() {
    int h, n, s, z;
    // Decoding and encoding again leaves a time rounded to the millisecond and not negative,
    // whichever side of zero Now is on.
    DecodeTime(Now(), h, n, s, z);
    return EncodeTime(h, n, s, z);
}
TDateTime Today() {
    return Date();
}

void SetClock(std::function<TDateTime()> clock) {
    QMutexLocker lock(&clockMutex());
    clockSlot() = std::move(clock);
}

void ResetClock() {
    // A null function is empty, which makes Now fall back to systemNow.
    SetClock(nullptr);
}

QDate ToQDate(TDateTime value) {
    const Decoded d = decodeAll(value);
    return d.year > 0 ? QDate(d.year, d.month, d.day) : QDate();
}

TDateTime FromQDate(const QDate& value) {
    TDateTime r = 0;
    // A valid QDate may lie outside the years 1..9999; the encoding then fails and r stays 0.
    if (value.isValid()) TryEncodeDate(value.year(), value.month(), value.day(), r);
    return r;
}

QTime ToQTime(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return QTime(h, n, s, z);
}

TDateTime FromQTime(const QTime& value) {
    TDateTime r = 0;
    if (value.isValid()) TryEncodeTime(value.hour(), value.minute(), value.second(), value.msec(), r);
    return r;
}

QDateTime ToQDateTime(TDateTime value) {
    const QDate d = ToQDate(value);
    if (!d.isValid()) return QDateTime();
    return QDateTime(d, ToQTime(value));
}

TDateTime FromQDateTime(const QDateTime& value) {
    if (!value.isValid()) return 0;
    // Takes the date and time as the QDateTime shows them, without converting its time zone.
    return ReplaceTime(FromQDate(value.date()), FromQTime(value.time()));
}

} // namespace rtl
