/*
 * Tells the script compiler which date and time names exist: three type names first, then a table
 * of Pascal headings handed over one by one. No date is calculated here. The run-time half binds
 * an implementation to each heading under the routine's bare name and reads the arguments by
 * position, so a renamed routine or a reordered parameter list has to change in both halves
 * together.
 */
#include "scripting/uPSC_dateutils.h"

#include "platform/pascal/PsCompiler.h"

namespace scripting {

namespace {

// The routines, in the order scripts receive them; each text is given to the compiler as it stands.
const char* const kDeclarations[] = {
    "function EncodeDate(Year, Month, Day: Word): TDateTime;",
    "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;",
    "function TryEncodeDate(Year, Month, Day: Word; var Date: TDateTime): Boolean;",
    "function TryEncodeTime(Hour, Min, Sec, MSec: Word; var Time: TDateTime): Boolean;",
    "procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);",
    "procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);",
    "function DayOfWeek(const DateTime: TDateTime): Word;",
    "function Date: TDateTime;",
    "function Time: TDateTime;",
    "function Now: TDateTime;",
    "function DateTimeToUnix(D: TDateTime): Int64;",
    "function UnixToDateTime(U: Int64): TDateTime;",
    "function DateToStr(D: TDateTime): string;",
    "function StrToDate(const S: string): TDateTime;",
    "function FormatDateTime(const fmt: string; D: TDateTime): string;",
    "function YearsBetween(const ANow, AThen: TDateTime): Integer;",
    "function MonthsBetween(const ANow, AThen: TDateTime): Integer;",
    "function WeeksBetween(const ANow, AThen: TDateTime): Integer;",
    "function DaysBetween(const ANow, AThen: TDateTime): Integer;",
    "function HoursBetween(const ANow, AThen: TDateTime): Int64;",
    "function MinutesBetween(const ANow, AThen: TDateTime): Int64;",
    "function SecondsBetween(const ANow, AThen: TDateTime): Int64;",
    "function MilliSecondsBetween(const ANow, AThen: TDateTime): Int64;",
    "function YearOf(const AValue: TDateTime): Word;",
    "function MonthOf(const AValue: TDateTime): Word;",
    "function WeekOf(const AValue: TDateTime): Word;",
    "function DayOf(const AValue: TDateTime): Word;",
    "function HourOf(const AValue: TDateTime): Word;",
    "function MinuteOf(const AValue: TDateTime): Word;",
    "function SecondOf(const AValue: TDateTime): Word;",
    "function MilliSecondOf(const AValue: TDateTime): Word;",
    "function IncYear(const AValue: TDateTime; const ANumberOfYears: Integer): TDateTime;",
    "function IncWeek(const AValue: TDateTime; const ANumberOfWeeks: Integer): TDateTime;",
    "function IncDay(const AValue: TDateTime; const ANumberOfDays: Integer): TDateTime;",
    "function IncHour(const AValue: TDateTime; const ANumberOfHours: Int64): TDateTime;",
    "function IncMinute(const AValue: TDateTime; const ANumberOfMinutes: Int64): TDateTime;",
    "function IncSecond(const AValue: TDateTime; const ANumberOfSeconds: Int64): TDateTime;",
    "function IncMilliSecond(const AValue: TDateTime; const ANumberOfMilliSeconds: Int64): TDateTime;",
    "function EndOfTheMonth(const AValue: TDateTime): TDateTime;",
    "function DayOfTheWeek(const AValue: TDateTime): Word;",
    "function DayOfTheYear(const AValue: TDateTime): Word;",
    "function DaysInAMonth(const AYear, AMonth: Word): Word;",
    "function DaysInMonth(const AValue: TDateTime): Word;",
    "function DaysInYear(const AValue: TDateTime): Word;",
};

} // namespace

// Works only on the compiler it is given and keeps no state of its own, so another compiler needs
// its own call. The types go in before the routines because nearly all the headings mention
// TDateTime, and a heading can only be resolved once the types it names are known.
void RegisterDateTimeLibrary_C(pascal::TPSPascalCompiler& compiler) {
    // All three names stand for the same double, so the compiler gets no separate representation
    // for a date, a time or both. The run-time half relies on this when it returns such results as
    // floating-point values.
    for (const char* name : {"TDateTime", "TDate", "TTime"})
        compiler.AddType(QString::fromLatin1(name), pascal::btDouble);
    // The heading carries the name, the parameter types and the var markers. A var parameter here,
    // such as Date in TryEncodeDate, is what the implementation later writes through as a
    // reference.
    for (const char* decl : kDeclarations)
        compiler.AddFunction(QString::fromLatin1(decl));
}

} // namespace scripting
