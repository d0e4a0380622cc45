/*
 * Carries out the date and time routines that scripts call. A table pairs each routine name with a
 * small adapter that reads the script's arguments by position, calls the run-time library and
 * wraps the answer as a script value. Functions return their result, while var parameters are
 * written back through references to the script's variables. The adapters keep no state between
 * calls. Encoding a time is the one place where the rules here are stricter than the library's.
 */
#include "scripting/uPSR_dateutils.h"

#include "platform/pascal/PsExec.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

namespace scripting {

using pascal::NativeCall;
using pascal::Value;

namespace {

// A date may arrive as a whole number, since scripts can pass an integer where a TDateTime is
// declared. Reading by kind covers both: 45000 becomes 45000.0, which is midnight of that day.
double dateNum(const Value& v) {
    return v.kind() == Value::Float ? v.f() : double(v.i());
}
// Narrows the script's integer to the int used for years, months, hours and the like. No range is
// checked at this point.
int word(const Value& v) {
    return int(v.i());
}
// The compile-time half declares TDateTime as a double, so date results have to be floating-point
// values even when they fall on a whole day.
Value dt(double v) {
    return Value::fromFloat(v);
}
// Word, Integer and Int64 results all pass through here; the 64-bit parameter leaves room for
// large counts such as those of MilliSecondsBetween.
Value ord(qint64 v) {
    return Value::fromInt(v);
}

// Hours 0 to 23 only: the run-time library also takes 24:00:00.000 as the end of a day, the scripts' library does
// not.
bool tryEncodeTime(int hour, int min, int sec, int msec, double& result) {
    // The hour is tested first, so 24, 0, 0, 0 gives false without calling the library and leaves
    // result untouched. An hour of 23 goes on to the library, which judges the other parts.
    return hour < 24 && rtl::TryEncodeTime(hour, min, sec, msec, result);
}

// The name is the bare routine name, without parameters, and has to match the one in the
// compile-time heading. The function must read its arguments in that heading's order.
struct Binding {
    const char* name;
    pascal::NativeFn fn;
};

// Implementations in declaration order, except that FormatDateTime is bound before StrToDate.
const std::vector<Binding>& bindings() {
    // Filled once, on the first call, and shared by every later registration. The lambdas capture
    // nothing, so sharing them between engines carries no data across.
    static const std::vector<Binding> list = {
        {"EncodeDate", [](NativeCall& c) { return dt(rtl::EncodeDate(word(c[0]), word(c[1]), word(c[2]))); }},
        {"EncodeTime",
         [](NativeCall& c) {
             double r = 0;
             // Uses the same check as TryEncodeTime, so the two agree on what is valid: for 24, 0,
             // 0, 0 this one raises an error and the other returns False.
             if (!tryEncodeTime(word(c[0]), word(c[1]), word(c[2]), word(c[3]), r))
                 throw rtl::EConvertError(QStringLiteral("Invalid argument to time encode"));
             return dt(r);
         }},
        {"TryEncodeDate",
         [](NativeCall& c) {
             double r = 0;
             // Returns before the write below, so a failed call leaves the script's Date variable
             // as it was.
             if (!rtl::TryEncodeDate(word(c[0]), word(c[1]), word(c[2]), r)) return Value::fromBool(false);
             // Arguments count from 0: Year, Month and Day are 0 to 2, which makes the var
             // parameter number 3.
             c.ref(3) = dt(r);
             return Value::fromBool(true);
         }},
        {"TryEncodeTime",
         [](NativeCall& c) {
             double r = 0;
             // As with dates, failure leaves the script's variable alone, and that includes an
             // hour of 24.
             if (!tryEncodeTime(word(c[0]), word(c[1]), word(c[2]), word(c[3]), r)) return Value::fromBool(false);
             // Four inputs come before the var parameter here, so its index is 4 and not 3 as in
             // TryEncodeDate.
             c.ref(4) = dt(r);
             return Value::fromBool(true);
         }},
        {"DecodeDate",
         [](NativeCall& c) {
             // Left without values because DecodeDate fills them as output parameters; they must
             // not be read before that call.
             int y, m, d;
             rtl::DecodeDate(dateNum(c[0]), y, m, d);
             // Index 0 is the date being decoded, so the outputs start at 1, in the heading's
             // order Year, Month, Day.
             c.ref(1) = ord(y);
             c.ref(2) = ord(m);
             c.ref(3) = ord(d);
             // A procedure has no result, so an empty value is returned; the answers have already
             // gone out through the references.
             return Value();
         }},
        {"DecodeTime",
         [](NativeCall& c) {
             // Hour, minute, second and millisecond, in that order; n holds the minutes. The
             // writes below must keep this order to match the heading.
             int h, n, s, z;
             rtl::DecodeTime(dateNum(c[0]), h, n, s, z);
             c.ref(1) = ord(h);
             c.ref(2) = ord(n);
             c.ref(3) = ord(s);
             c.ref(4) = ord(z);
             return Value();
         }},
        {"DayOfWeek", [](NativeCall& c) { return ord(rtl::DayOfWeek(dateNum(c[0]))); }},
        {"Date", [](NativeCall&) { return dt(rtl::Date()); }},
        {"Time", [](NativeCall&) { return dt(rtl::Time()); }},
        {"Now", [](NativeCall&) { return dt(rtl::Now()); }},
        {"DateTimeToUnix", [](NativeCall& c) { return ord(rtl::DateTimeToUnix(dateNum(c[0]))); }},
        {"UnixToDateTime", [](NativeCall& c) { return dt(rtl::UnixToDateTime(c[0].i())); }},
        {"DateToStr", [](NativeCall& c) { return Value::fromStr(rtl::DateToStr(dateNum(c[0]))); }},
        {"FormatDateTime", [](NativeCall& c) { return Value::fromStr(rtl::FormatDateTime(c[0].s(), dateNum(c[1]))); }},
        {"StrToDate", [](NativeCall& c) { return dt(rtl::StrToDate(c[0].s())); }},
        {"YearsBetween", [](NativeCall& c) { return ord(rtl::YearsBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"MonthsBetween", [](NativeCall& c) { return ord(rtl::MonthsBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"WeeksBetween", [](NativeCall& c) { return ord(rtl::WeeksBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"DaysBetween", [](NativeCall& c) { return ord(rtl::DaysBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"HoursBetween", [](NativeCall& c) { return ord(rtl::HoursBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"MinutesBetween", [](NativeCall& c) { return ord(rtl::MinutesBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"SecondsBetween", [](NativeCall& c) { return ord(rtl::SecondsBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"MilliSecondsBetween",
         [](NativeCall& c) { return ord(rtl::MilliSecondsBetween(dateNum(c[0]), dateNum(c[1]))); }},
        {"YearOf", [](NativeCall& c) { return ord(rtl::YearOf(dateNum(c[0]))); }},
        {"MonthOf", [](NativeCall& c) { return ord(rtl::MonthOf(dateNum(c[0]))); }},
        {"WeekOf", [](NativeCall& c) { return ord(rtl::WeekOf(dateNum(c[0]))); }},
        {"DayOf", [](NativeCall& c) { return ord(rtl::DayOf(dateNum(c[0]))); }},
        {"HourOf", [](NativeCall& c) { return ord(rtl::HourOf(dateNum(c[0]))); }},
        {"MinuteOf", [](NativeCall& c) { return ord(rtl::MinuteOf(dateNum(c[0]))); }},
        {"SecondOf", [](NativeCall& c) { return ord(rtl::SecondOf(dateNum(c[0]))); }},
        {"MilliSecondOf", [](NativeCall& c) { return ord(rtl::MilliSecondOf(dateNum(c[0]))); }},
        {"IncYear", [](NativeCall& c) { return dt(rtl::IncYear(dateNum(c[0]), int(c[1].i()))); }},
        {"IncWeek", [](NativeCall& c) { return dt(rtl::IncWeek(dateNum(c[0]), int(c[1].i()))); }},
        {"IncDay", [](NativeCall& c) { return dt(rtl::IncDay(dateNum(c[0]), int(c[1].i()))); }},
        {"IncHour", [](NativeCall& c) { return dt(rtl::IncHour(dateNum(c[0]), c[1].i())); }},
        {"IncMinute", [](NativeCall& c) { return dt(rtl::IncMinute(dateNum(c[0]), c[1].i())); }},
        {"IncSecond", [](NativeCall& c) { return dt(rtl::IncSecond(dateNum(c[0]), c[1].i())); }},
        {"IncMilliSecond", [](NativeCall& c) { return dt(rtl::IncMilliSecond(dateNum(c[0]), c[1].i())); }},
        {"EndOfTheMonth", [](NativeCall& c) { return dt(rtl::EndOfTheMonth(dateNum(c[0]))); }},
        {"DayOfTheWeek", [](NativeCall& c) { return ord(rtl::DayOfTheWeek(dateNum(c[0]))); }},
        {"DayOfTheYear", [](NativeCall& c) { return ord(rtl::DayOfTheYear(dateNum(c[0]))); }},
        {"DaysInAMonth", [](NativeCall& c) { return ord(rtl::DaysInAMonth(word(c[0]), word(c[1]))); }},
        {"DaysInMonth", [](NativeCall& c) { return ord(rtl::DaysInMonth(dateNum(c[0]))); }},
        {"DaysInYear", [](NativeCall& c) { return ord(rtl::DaysInYear(dateNum(c[0]))); }},
    };
    return list;
}

} // namespace

// Needs to run for each engine that executes scripts using these routines, since the bindings are
// stored with the engine passed in.
void RegisterDateTimeLibrary_R(pascal::TPSExec& exec) {
    // Only the name links a binding to its heading; no position is passed. That is why
    // FormatDateTime and StrToDate can stand in a different order here than in the declarations.
    for (const Binding& b : bindings())
        exec.RegisterDelphiFunction(QString::fromLatin1(b.name), b.fn);
}

} // namespace scripting
