#pragma once
// Delphi date and time routines over TDateTime: days since 30.12.1899, the fraction is the time of day.
// Below zero the whole part still counts days and the time of day is the absolute value of the fraction
// (-1.25 is 29.12.1899 06:00).

#include <QtGlobal>
#include <functional>

class QDate;
class QTime;
class QDateTime;

namespace rtl {

using TDateTime = double;
using TDate = double;
using TTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerHour = 60;
constexpr int SecsPerMin = 60;
constexpr int MSecsPerSec = 1000;
constexpr int MinsPerDay = 1440;
constexpr int SecsPerDay = 86400;
constexpr int MSecsPerDay = 86400000;
// Days from 1.1.0001 to 30.12.1899, counting 1.1.0001 as day 1.
constexpr int DateDelta = 693594;
// 1.1.1970 as TDateTime.
constexpr int UnixDateDelta = 25569;

// Day counts of the span routines.
constexpr double ApproxDaysPerYear = 365.25;
constexpr double ApproxDaysPerMonth = 30.4375;

// Delphi's TTimeStamp: Date counts days from 1.1.0001 (that day is 1), Time milliseconds since midnight.
struct TTimeStamp {
    int Time = 0;
    int Date = 0;
};

TTimeStamp DateTimeToTimeStamp(TDateTime value); // rounds to the millisecond, halves to even
TDateTime TimeStampToDateTime(const TTimeStamp& ts);
qint64 TimeStampToMSecs(const TTimeStamp& ts);

bool IsLeapYear(int year);
// Days of the month; raises EConvertError "Invalid argument to date encode" for a month outside 1..12.
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);
int DaysInAYear(int year);
int DaysInYear(TDateTime value);

// Years 1..9999, months 1..12, days of the month. Invalid input raises EConvertError
// "Invalid argument to date encode"; the Try forms answer false and leave `result` alone.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);
// Hours 0..23 (or 24:00:00.000, which gives 1.0), minutes and seconds 0..59, milliseconds 0..999.
// Invalid input raises EConvertError "Invalid argument to time encode".
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// Decoding rounds the value to the millisecond first. Dates before 1.1.0001 decode to zeros.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// Also gives the day of the week (1 = Sunday); answers whether the year is a leap year.
bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dow);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

int DayOfWeek(TDateTime value);    // 1 = Sunday .. 7 = Saturday
int DayOfTheWeek(TDateTime value); // 1 = Monday .. 7 = Sunday
int DayOfTheYear(TDateTime value); // 1 January is 1
int WeekOf(TDateTime value);       // ISO 8601 week of the year
int WeekOfTheYear(TDateTime value);
int WeekOfTheYear(TDateTime value, int& year); // the ISO year the week belongs to
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);

TDateTime DateOf(TDateTime value); // whole days, toward zero
TDateTime TimeOf(TDateTime value); // the fraction as it stands
// Whole days of `date` with the time of day of `time` (added at or after 30.12.1899, subtracted below).
TDateTime ReplaceTime(TDateTime date, TDateTime time);
// Date with the day clamped to the end of the target month (31 January + 1 is 28 or 29 February);
// the time of day is kept.
TDateTime IncMonth(TDateTime value, int numberOfMonths = 1);
TDateTime IncYear(TDateTime value, int numberOfYears = 1);
TDateTime IncWeek(TDateTime value, int numberOfWeeks = 1);
TDateTime IncDay(TDateTime value, int numberOfDays = 1);
TDateTime IncHour(TDateTime value, qint64 numberOfHours = 1);
TDateTime IncMinute(TDateTime value, qint64 numberOfMinutes = 1);
TDateTime IncSecond(TDateTime value, qint64 numberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime value, qint64 numberOfMilliSeconds = 1);

TDateTime StartOfTheDay(TDateTime value);
TDateTime EndOfTheDay(TDateTime value); // 23:59:59.999
TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value);
TDateTime StartOfTheYear(TDateTime value);
TDateTime EndOfTheYear(TDateTime value);

// Span routines: |now - then| in days, scaled and truncated toward zero; argument order does not matter.
int YearsBetween(TDateTime now, TDateTime then);
int MonthsBetween(TDateTime now, TDateTime then);
int WeeksBetween(TDateTime now, TDateTime then);
int DaysBetween(TDateTime now, TDateTime then);
qint64 HoursBetween(TDateTime now, TDateTime then);
qint64 MinutesBetween(TDateTime now, TDateTime then);
qint64 SecondsBetween(TDateTime now, TDateTime then);
qint64 MilliSecondsBetween(TDateTime now, TDateTime then);
bool IsSameDay(TDateTime value, TDateTime basis);

// Whole seconds since 1.1.1970 (halves to even) and back.
qint64 DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(qint64 seconds);

// The clock. Now is local time to the millisecond; tests put a fixed clock in place.
TDateTime Now();
TDateTime Date();  // today at 00:00
TDateTime Time();  // time of day, date part 0
TDateTime Today(); // same as Date
void SetClock(std::function<TDateTime()> clock);
void ResetClock();

// Conversions at the edges. An invalid QDate/QDateTime gives 0; TDateTime values that do not decode
// (before year 1) give an invalid QDate.
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);
QDate ToQDate(TDateTime value);
TDateTime FromQDate(const QDate& value);
QTime ToQTime(TDateTime value);
TDateTime FromQTime(const QTime& value);

} // namespace rtl
