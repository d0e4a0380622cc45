/*
 * Checks dates stored as a double that counts days from 30.12.1899, with the time of day as the
 * fraction. Values are built by the encoding functions, then decoded, shifted, measured or
 * converted to Unix seconds, time stamps and Qt types, and compared with known results. Below zero
 * the fraction still counts forward from midnight, so -1.25 is 06:00 on 29.12.1899, and several
 * tests return to that value because plain addition mishandles it. Exact comparison is used where
 * the result must match bit for bit, and a tolerant one for several shifts by fractions of a day.
 * The current time comes from a replaceable clock shared by the whole process.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <array>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct Ymd {
    int y, m, d;
};

Ymd decode(TDateTime v) {
    Ymd r{};
    DecodeDate(v, r.y, r.m, r.d);
    return r;
}

// Restores the clock after each test that uses this fixture, even when an expectation fails, so a
// fixed time cannot leak into later tests.
class DateTimeClock : public ::testing::Test {
protected:
    void TearDown() override { ResetClock(); }
};

} // namespace

TEST(DateTime, EncodeDateGivesSerialDays) {
    struct Case {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1899, 12, 29, -1},
        {1900, 1, 1, 2},     {1900, 3, 1, 61}, // 1900 has no 29 February
        {1970, 1, 1, 25569}, {2000, 2, 29, 36585}, {2024, 1, 1, 45292},
        {2024, 3, 1, 45352}, {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        // Whole days are exactly representable in a double, so plain equality is sound here, for
        // negative serials too.
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        const Ymd back = decode(c.serial);
        EXPECT_EQ(back.y, c.y);
        EXPECT_EQ(back.m, c.m);
        EXPECT_EQ(back.d, c.d);
    }
}

TEST(DateTime, InvalidDatesRaiseAndTryLeavesValue) {
    struct Case {
        int y, m, d;
    } cases[] = {{2023, 2, 29}, {2100, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                 {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& c : cases) {
        // An arbitrary marker: if a failed attempt wrote anything to its output, the value would
        // no longer be 123.5.
        TDateTime v = 123.5;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v));
        EXPECT_EQ(v, 123.5);
        try {
            EncodeDate(c.y, c.m, c.d);
            ADD_FAILURE() << "no error for " << c.y << "-" << c.m << "-" << c.d;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to date encode"));
        }
    }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2024, 4), 30);
    EXPECT_EQ(DaysInAMonth(2024, 12), 31);
    EXPECT_THROW(DaysInAMonth(2024, 13), EConvertError);
    EXPECT_EQ(DaysInYear(EncodeDate(2024, 7, 1)), 366);
    EXPECT_EQ(DaysInYear(EncodeDate(2100, 7, 1)), 365);
}

// The proleptic Gregorian calendar of QDate is an independent reference: 30.12.1899 is Julian day 2415019.
TEST(DateTime, DecodeAgreesWithJulianDaysOverTheWholeRange) {
    // The step of 997 leaves remainder 3 when divided by 7, so successive samples move three
    // weekdays on and all seven get covered, while about 3,700 samples span years 1 to 9999.
    for (qint64 serial = -693593; serial <= 2958465; serial += 997) {
        const QDate ref = QDate::fromJulianDay(2415019 + serial);
        const Ymd got = decode(double(serial));
        ASSERT_EQ(got.y, ref.year()) << serial;
        ASSERT_EQ(got.m, ref.month()) << serial;
        ASSERT_EQ(got.d, ref.day()) << serial;
        // Qt numbers Monday 1 to Sunday 7, while DayOfWeek starts with Sunday as 1. The remainder
        // turns Sunday into 0 before 1 is added; Tuesday goes from 2 to 3.
        ASSERT_EQ(DayOfWeek(double(serial)), ref.dayOfWeek() % 7 + 1) << serial;
        ASSERT_EQ(DayOfTheWeek(double(serial)), ref.dayOfWeek()) << serial;
    }
}

TEST(DateTime, TimesEncodeDecodeAndNegativeDates) {
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // Exactly 24:00 is accepted as a full day, but one millisecond more is an error.
    EXPECT_EQ(EncodeTime(24, 0, 0, 0), 1.0);
    EXPECT_THROW(EncodeTime(24, 0, 0, 1), EConvertError);
    EXPECT_THROW(EncodeTime(10, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(10, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(10, 0, 0, 1000), EConvertError);
    try {
        EncodeTime(25, 0, 0, 0);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to time encode"));
    }

    int h, n, s, z;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ((std::array{h, n, s, z}), (std::array{23, 59, 59, 999}));

    // Below zero the whole part counts days back and the fraction's absolute value is the time.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // The date part is -1 and the quarter day is subtracted from it, so the time is read from
    // 0.25, not from the distance to the day below, which would give 18:00.
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(h, 6);
    const Ymd d = decode(-1.25);
    EXPECT_EQ((std::array{d.y, d.m, d.d}), (std::array{1899, 12, 29}));

    // Decoding rounds to the millisecond, so a value a hair before midnight is the next day.
    const Ymd next = decode(1.999999999999);
    // The value lies less than a microsecond before midnight, so rounding fills the day and must
    // carry into the date: serial 1 becomes 2, with hour 0.
    EXPECT_EQ((std::array{next.y, next.m, next.d}), (std::array{1900, 1, 1}));
    EXPECT_EQ(HourOf(1.999999999999), 0);
}

TEST(DateTime, DaysOfTheWeekAndWeeks) {
    const TDateTime tuesday = EncodeDate(2024, 3, 5);
    const TDateTime sunday = EncodeDate(2024, 3, 3);
    EXPECT_EQ(DayOfWeek(tuesday), 3);
    EXPECT_EQ(DayOfTheWeek(tuesday), 2);
    EXPECT_EQ(DayOfWeek(sunday), 1);
    EXPECT_EQ(DayOfTheWeek(sunday), 7);
    EXPECT_EQ(DayOfWeek(0), 7); // 30.12.1899 was a Saturday

    // ISO weeks belong to the year that holds their Thursday, so days around New Year can report a
    // neighbouring year: 1.1.2021, a Friday, is in week 53 of 2020.
    struct Case {
        int y, m, d, week, isoYear;
    } weeks[] = {{2024, 1, 5, 1, 2024},   {2021, 1, 1, 53, 2020}, {2020, 12, 28, 53, 2020},
                 {2024, 12, 31, 1, 2025}, {2023, 1, 1, 52, 2022}, {2023, 1, 2, 1, 2023}};
    for (const auto& c : weeks) {
        int year = 0;
        EXPECT_EQ(WeekOfTheYear(EncodeDate(c.y, c.m, c.d), year), c.week) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(year, c.isoYear);
        EXPECT_EQ(WeekOf(EncodeDate(c.y, c.m, c.d)), c.week);
    }
    EXPECT_EQ(DayOfTheYear(EncodeDate(2024, 1, 1)), 1);
    EXPECT_EQ(DayOfTheYear(EncodeDateTime(2024, 12, 31, 18, 0, 0, 0)), 366);
}

TEST(DateTime, IncMonthClampsToMonthEndAndKeepsTime) {
    // Month arithmetic has to carry across years in both directions. January 2024 minus 13 gives
    // month -12, which must become December 2022, and November plus 13 gives 24, which is December
    // 2025 and not month 0 of 2026.
    struct Case {
        Ymd from;
        int months;
        Ymd to;
    } cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},    {{2023, 1, 31}, 1, {2023, 2, 28}},  {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2024, 1, 15}, -1, {2023, 12, 15}},  {{2023, 12, 31}, 2, {2024, 2, 29}}, {{2024, 11, 30}, 13, {2025, 12, 30}},
        {{2024, 5, 31}, -12, {2023, 5, 31}},  {{2024, 2, 29}, 12, {2025, 2, 28}}, {{2024, 3, 15}, -14, {2023, 1, 15}},
        {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 8, 31}, 0, {2024, 8, 31}},
    };
    for (const auto& c : cases) {
        const TDateTime from = EncodeDateTime(c.from.y, c.from.m, c.from.d, 13, 30, 0, 0);
        const TDateTime to = IncMonth(from, c.months);
        EXPECT_EQ(to, EncodeDateTime(c.to.y, c.to.m, c.to.d, 13, 30, 0, 0))
            << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.months;
    }
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    // The time of a date before 30.12.1899 stays the time: 29.12.1899 06:00 + 1 month = 29.01.1900 06:00.
    EXPECT_EQ(IncMonth(-1.25, 1), EncodeDateTime(1900, 1, 29, 6, 0, 0, 0));
    // A leap day moved to a common year is clamped to 28 February, as IncMonth does with 12
    // months.
    EXPECT_EQ(IncYear(EncodeDateTime(2020, 2, 29, 8, 0, 0, 0), 1), EncodeDateTime(2021, 2, 28, 8, 0, 0, 0));
}

TEST(DateTime, UnitShiftsAndMonthEnds) {
    EXPECT_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
    EXPECT_EQ(IncWeek(EncodeDate(2024, 12, 30), 1), EncodeDate(2025, 1, 6));
    // An hour is 1/24 of a day and has no exact binary form, so the sum may differ from the
    // encoded value in its last bits.
    EXPECT_DOUBLE_EQ(IncHour(EncodeDateTime(2024, 3, 5, 23, 0, 0, 0), 2), EncodeDateTime(2024, 3, 6, 1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(IncMinute(EncodeDate(2024, 3, 5), -1), EncodeDateTime(2024, 3, 4, 23, 59, 0, 0));
    EXPECT_DOUBLE_EQ(IncSecond(0.5, 30), EncodeTime(12, 0, 30, 0));
    // On the negative side the time of day moves the same way: 29.12.1899 06:00 + 1 hour is 07:00.
    const TDateTime shifted = IncHour(-1.25, 1);
    // Adding 1/24 directly to -1.25 would give about -1.208, which reads as 05:00; the later time
    // needs a value further from zero, about -1.292.
    EXPECT_EQ(HourOf(shifted), 7);
    EXPECT_EQ(DayOf(shifted), 29);

    EXPECT_EQ(EndOfTheMonth(EncodeDate(2024, 2, 10)), EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(StartOfTheMonth(EncodeDateTime(2024, 2, 10, 5, 0, 0, 0)), EncodeDate(2024, 2, 1));
    EXPECT_EQ(DateOf(EncodeDateTime(2024, 2, 10, 5, 0, 0, 0)), EncodeDate(2024, 2, 10));
    EXPECT_DOUBLE_EQ(TimeOf(EncodeDateTime(2024, 2, 10, 6, 0, 0, 0)), 0.25);
}

TEST(DateTime, SpansTruncateWhateverTheOrder) {
    const TDateTime jan1 = EncodeDate(2020, 1, 1);
    EXPECT_EQ(YearsBetween(jan1, EncodeDate(2020, 12, 31)), 0);
    EXPECT_EQ(YearsBetween(EncodeDate(2021, 1, 1), jan1), 1);
    // IncMonth takes 31 January to 28 February, yet this span counts no full month, so the two
    // functions are not inverses.
    EXPECT_EQ(MonthsBetween(EncodeDate(2023, 1, 31), EncodeDate(2023, 2, 28)), 0);
    EXPECT_EQ(DaysBetween(jan1, jan1 + 1.9999), 1);
    EXPECT_EQ(DaysBetween(jan1 + 1.9999, jan1), 1);
    EXPECT_EQ(WeeksBetween(jan1, jan1 + 13.9), 1);
    EXPECT_EQ(HoursBetween(jan1, jan1 + 0.5), 12);
    EXPECT_EQ(MinutesBetween(EncodeTime(10, 0, 0, 0), EncodeTime(11, 30, 0, 0)), 90);
    EXPECT_EQ(SecondsBetween(0.25, 0.75), 43200);
    // No rounding: a span a hair short of 59 seconds by binary error counts 58.
    EXPECT_EQ(SecondsBetween(EncodeTime(10, 0, 0, 0), EncodeTime(10, 0, 59, 0)), 58);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 1)), 0);
    // Serial 45356 minus 25569 for 1.1.1970 is 19787 days, or 1709596800 seconds; 13:05:09 adds
    // 47109.
    EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 3, 5, 13, 5, 9, 0)), 1709643909);
    EXPECT_EQ(UnixToDateTime(86400), EncodeDate(1970, 1, 2));
}

TEST(DateTime, TimeStampsCountFromYearOne) {
    const TTimeStamp ts = DateTimeToTimeStamp(EncodeDateTime(1, 1, 1, 0, 0, 1, 500));
    EXPECT_EQ(ts.Date, 1);
    EXPECT_EQ(ts.Time, 1500);
    EXPECT_EQ(DateTimeToTimeStamp(0).Date, DateDelta);
    // The day number is multiplied by the milliseconds in a day without subtracting one first, so
    // day 1 already contributes a full day.
    EXPECT_EQ(TimeStampToMSecs(ts), qint64(MSecsPerDay) + 1500);
    EXPECT_EQ(TimeStampToDateTime(DateTimeToTimeStamp(-1.25)), -1.25);
}

TEST_F(DateTimeClock, NowDateAndTimeComeFromTheInjectedClock) {
    const TDateTime fixed = EncodeDateTime(2024, 3, 5, 13, 5, 9, 0);
    // The lambda holds its own copy of the time, so each call below sees the same instant.
    SetClock([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(Today(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(Time(), EncodeTime(13, 5, 9, 0));
}

TEST(DateTime, QtConversionsAtTheEdges) {
    const QDateTime q(QDate(2024, 3, 5), QTime(13, 5, 9, 250));
    const TDateTime v = EncodeDateTime(2024, 3, 5, 13, 5, 9, 250);
    EXPECT_EQ(FromQDateTime(q), v);
    EXPECT_EQ(ToQDateTime(v), q);
    EXPECT_EQ(ToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(ToQTime(-1.25), QTime(6, 0));
    EXPECT_EQ(FromQDate(QDate(1899, 12, 29)), -1);
    // An invalid QDate maps to 0, which is also the serial of 30.12.1899, so the two cannot be
    // told apart afterwards.
    EXPECT_EQ(FromQDate(QDate()), 0);
    // Year 1 begins at -693593; an earlier serial yields an invalid QDate instead of an exception.
    EXPECT_FALSE(ToQDate(-700000).isValid());
}
