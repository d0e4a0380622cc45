#include "scripting/uPSR_dateutils.h"

#include "platform/pascal/PsExec.h"
#include "platform/rtl/Convert.h"

namespace scripting {

using pascal::NativeCall;
using pascal::Value;

namespace {

double num(const Value& v) {
    return v.kind() == Value::Float ? v.f() : double(v.i());
}
int word(const Value& v) {
    return int(v.i());
}
Value dt(double v) {
    return Value::fromFloat(v);
}
Value ord(qint64 v) {
    return Value::fromInt(v);
}

struct Binding {
    const char* name;
    pascal::NativeFn fn;
};

// Implementations in declaration order, except that FormatDateTime is bound before StrToDate.
const std::vector<Binding>& bindings() {
    static const std::vector<Binding> list = {
        {"EncodeDate", [](NativeCall& c) { return dt(rtl::EncodeDate(word(c[0]), word(c[1]), word(c[2]))); }},
        {"EncodeTime",
         [](NativeCall& c) { return dt(rtl::EncodeTime(word(c[0]), word(c[1]), word(c[2]), word(c[3]))); }},
        {"TryEncodeDate",
         [](NativeCall& c) {
             double r = 0;
             if (!rtl::TryEncodeDate(word(c[0]), word(c[1]), word(c[2]), r)) return Value::fromBool(false);
             c.ref(3) = dt(r);
             return Value::fromBool(true);
         }},
        {"TryEncodeTime",
         [](NativeCall& c) {
             double r = 0;
             if (!rtl::TryEncodeTime(word(c[0]), word(c[1]), word(c[2]), word(c[3]), r)) return Value::fromBool(false);
             c.ref(4) = dt(r);
             return Value::fromBool(true);
         }},
        {"DecodeDate",
         [](NativeCall& c) {
             int y, m, d;
             rtl::DecodeDate(num(c[0]), y, m, d);
             c.ref(1) = ord(y);
             c.ref(2) = ord(m);
             c.ref(3) = ord(d);
             return Value();
         }},
        {"DecodeTime",
         [](NativeCall& c) {
             int h, n, s, z;
             rtl::DecodeTime(num(c[0]), h, n, s, z);
             c.ref(1) = ord(h);
             c.ref(2) = ord(n);
             c.ref(3) = ord(s);
             c.ref(4) = ord(z);
             return Value();
         }},
        {"DayOfWeek", [](NativeCall& c) { return ord(rtl::DayOfWeek(num(c[0]))); }},
        {"Date", [](NativeCall&) { return dt(rtl::Date()); }},
        {"Time", [](NativeCall&) { return dt(rtl::Time()); }},
        {"Now", [](NativeCall&) { return dt(rtl::Now()); }},
        {"DateTimeToUnix", [](NativeCall& c) { return ord(rtl::DateTimeToUnix(num(c[0]))); }},
        {"UnixToDateTime", [](NativeCall& c) { return dt(rtl::UnixToDateTime(c[0].i())); }},
        {"DateToStr", [](NativeCall& c) { return Value::fromStr(rtl::DateToStr(num(c[0]))); }},
        {"FormatDateTime", [](NativeCall& c) { return Value::fromStr(rtl::FormatDateTime(c[0].s(), num(c[1]))); }},
        {"StrToDate", [](NativeCall& c) { return dt(rtl::StrToDate(c[0].s())); }},
        {"YearsBetween", [](NativeCall& c) { return ord(rtl::YearsBetween(num(c[0]), num(c[1]))); }},
        {"MonthsBetween", [](NativeCall& c) { return ord(rtl::MonthsBetween(num(c[0]), num(c[1]))); }},
        {"WeeksBetween", [](NativeCall& c) { return ord(rtl::WeeksBetween(num(c[0]), num(c[1]))); }},
        {"DaysBetween", [](NativeCall& c) { return ord(rtl::DaysBetween(num(c[0]), num(c[1]))); }},
        {"HoursBetween", [](NativeCall& c) { return ord(rtl::HoursBetween(num(c[0]), num(c[1]))); }},
        {"MinutesBetween", [](NativeCall& c) { return ord(rtl::MinutesBetween(num(c[0]), num(c[1]))); }},
        {"SecondsBetween", [](NativeCall& c) { return ord(rtl::SecondsBetween(num(c[0]), num(c[1]))); }},
        {"MilliSecondsBetween", [](NativeCall& c) { return ord(rtl::MilliSecondsBetween(num(c[0]), num(c[1]))); }},
        {"YearOf", [](NativeCall& c) { return ord(rtl::YearOf(num(c[0]))); }},
        {"MonthOf", [](NativeCall& c) { return ord(rtl::MonthOf(num(c[0]))); }},
        {"WeekOf", [](NativeCall& c) { return ord(rtl::WeekOf(num(c[0]))); }},
        {"DayOf", [](NativeCall& c) { return ord(rtl::DayOf(num(c[0]))); }},
        {"HourOf", [](NativeCall& c) { return ord(rtl::HourOf(num(c[0]))); }},
        {"MinuteOf", [](NativeCall& c) { return ord(rtl::MinuteOf(num(c[0]))); }},
        {"SecondOf", [](NativeCall& c) { return ord(rtl::SecondOf(num(c[0]))); }},
        {"MilliSecondOf", [](NativeCall& c) { return ord(rtl::MilliSecondOf(num(c[0]))); }},
        {"IncYear", [](NativeCall& c) { return dt(rtl::IncYear(num(c[0]), int(c[1].i()))); }},
        {"IncWeek", [](NativeCall& c) { return dt(rtl::IncWeek(num(c[0]), int(c[1].i()))); }},
        {"IncDay", [](NativeCall& c) { return dt(rtl::IncDay(num(c[0]), int(c[1].i()))); }},
        {"IncHour", [](NativeCall& c) { return dt(rtl::IncHour(num(c[0]), c[1].i())); }},
        {"IncMinute", [](NativeCall& c) { return dt(rtl::IncMinute(num(c[0]), c[1].i())); }},
        {"IncSecond", [](NativeCall& c) { return dt(rtl::IncSecond(num(c[0]), c[1].i())); }},
        {"IncMilliSecond", [](NativeCall& c) { return dt(rtl::IncMilliSecond(num(c[0]), c[1].i())); }},
        {"EndOfTheMonth", [](NativeCall& c) { return dt(rtl::EndOfTheMonth(num(c[0]))); }},
        {"DayOfTheWeek", [](NativeCall& c) { return ord(rtl::DayOfTheWeek(num(c[0]))); }},
        {"DayOfTheYear", [](NativeCall& c) { return ord(rtl::DayOfTheYear(num(c[0]))); }},
        {"DaysInAMonth", [](NativeCall& c) { return ord(rtl::DaysInAMonth(word(c[0]), word(c[1]))); }},
        {"DaysInMonth", [](NativeCall& c) { return ord(rtl::DaysInMonth(num(c[0]))); }},
        {"DaysInYear", [](NativeCall& c) { return ord(rtl::DaysInYear(num(c[0]))); }},
    };
    return list;
}

} // namespace

void RegisterDateTimeLibrary_R(pascal::TPSExec& exec) {
    for (const Binding& b : bindings())
        exec.RegisterDelphiFunction(QString::fromLatin1(b.name), b.fn);
}

} // namespace scripting
