/*
 * Checks the day-based moment arithmetic: combining and comparing days, turning a span into whole
 * seconds and the error texts for bad spans, the Easter table against an independent computus over
 * 1583–2499, the UTC system clock, and how out-of-range doubles decode. Moments are doubles
 * counted in days, so 0.25 is six hours and OneSecond, OneMillisecond and EndOfDay are fractions
 * of one day. Most tests are table-driven, with SCOPED_TRACE naming the failing row.
 */
#include "common/Dates.h"

#include "common/VestrelError.h"

#include <QDateTime>

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

TEST(Dates, CombineDateTimeTakesTheDayOfOneAndTheTimeOfTheOther)
{
    // The first argument supplies the time of day and the second the date: 10:30 from 1999 lands
    // on 6 May 2024, and the 23:00 of the second argument is dropped.
    EXPECT_EQ(CombineDateTime(EncodeDateTime(1999, 1, 1, 10, 30, 0),
                              EncodeDateTime(2024, 5, 6, 23, 0, 0)),
              EncodeDateTime(2024, 5, 6, 10, 30, 0));
    // With EndOfDay as the time part and a bare date, the result is that date plus EndOfDay, so
    // the time part is kept exactly as given.
    EXPECT_EQ(CombineDateTime(EndOfDay, EncodeDate(2024, 5, 6)), EncodeDate(2024, 5, 6) + EndOfDay);
}

TEST(Dates, SameDayComparesWholeDays)
{
    const TDateTime day = EncodeDate(2024, 5, 6);
    EXPECT_TRUE(SameDay(day, day + EndOfDay));
    EXPECT_TRUE(SameDay(day + 0.25, day + 0.75));
    // EndOfDay still belongs to the day it is added to, while adding a full 1.0 crosses into the
    // next day.
    EXPECT_FALSE(SameDay(day + EndOfDay, day + 1.0));
    // One millisecond before midnight belongs to the previous day.
    EXPECT_FALSE(SameDay(day - OneMillisecond, day));
}

TEST(SecondsOf, CountsWholeSecondsWithTheLastMillisecondRule)
{
    struct Case {
        const char* name;
        TDateTime span;
        qint64 expected;
    };
    // The 1.998 and 1.999 rows show the rule: leftover milliseconds are dropped, except a final
    // 999, which rounds up to the next second. That rule is also what makes EndOfDay count as
    // 86400 seconds. Two days and an hour give 2·86400 + 3600 = 176400.
    const Case cases[] = {
        {"zero", 0.0, 0},
        {"one second", OneSecond, 1},
        {"998 ms are dropped", EncodeTime(0, 0, 1, 998), 1},
        {"999 ms count as a second", EncodeTime(0, 0, 1, 999), 2},
        {"a span to the end of the day counts to midnight", EndOfDay, 86400},
        {"days and hours", 2.0 + EncodeTime(1, 0, 0), 176400},
        {"a difference of two instants", EncodeDateTime(2024, 1, 1, 10, 0, 5) -
                                             EncodeDateTime(2024, 1, 1, 10, 0, 0), 5},
        {"ten hours of one-second steps", 36000 * OneSecond, 36000},
        {"less than half a millisecond", 0.4 * OneMillisecond, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecondsOf(c.span), c.expected);
    }
}

TEST(SecondsOf, RaisesTheConversionErrorWithItsCause)
{
    // Each error message is this prefix, then the cause, then a closing bracket.
    const QString prefix = u"Errore durante la conversione del tempo in secondi\r["_s;
    struct Case {
        const char* name;
        TDateTime span;
        QString cause;
    };
    // Minus infinity is reported as negative, not as too large. NaN has a cause of its own, and
    // 1e300 days counts as too large, like infinity.
    const Case cases[] = {
        {"negative", -OneSecond, u"L'intervallo di tempo non può essere minore di 0"_s},
        {"minus infinity", -std::numeric_limits<double>::infinity(),
         u"L'intervallo di tempo non può essere minore di 0"_s},
        {"not a number", std::nan(""), u"L'intervallo di tempo non è un numero valido"_s},
        {"infinity", std::numeric_limits<double>::infinity(),
         u"L'intervallo di tempo è troppo grande"_s},
        {"past year 9999", 1e300, u"L'intervallo di tempo è troppo grande"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SecondsOf(c.span);
            // Reached only when SecondsOf returns instead of throwing.
            ADD_FAILURE() << "no error raised";
        } catch (const VestrelError& e) {
            EXPECT_EQ(e.message(), prefix + c.cause + u']');
        }
    }
}

namespace {

// The anonymous Gregorian computus, an independent check of Gauss's tables.
MonthDay gregorianEasterMonday(int y)
{
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25;
    const int g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    // The computus gives Easter Sunday; adding one day and decoding lets a Sunday of 31 March roll
    // into 1 April instead of a day 32.
    const DateParts monday = DecodeDate(EncodeDate(y, month, day) + 1);
    return {monday.month, monday.day};
}

} // namespace

TEST(EasterMonday, KnownYearsAndBothExceptions)
{
    struct Case {
        int year;
        MonthDay expected;
    };
    // Expected values are Mondays, one day after the Sundays named in the row comments. Years 1500
    // and 2500 lie outside the table and still yield a date.
    const Case cases[] = {
        {2000, {4, 24}},
        {2001, {4, 16}},
        {1981, {4, 20}}, // April 26 becomes April 19
        {2076, {4, 20}}, // April 26 becomes April 19
        {1954, {4, 19}}, // April 25 becomes April 18
        {2049, {4, 19}}, // April 25 becomes April 18
        {2024, {4, 1}},  // Easter on 31 March
        {1583, {4, 11}},
        {2499, {3, 30}},
        {1500, {4, 7}},  // outside the table: M = N = 0
        {2500, {4, 24}}, // outside the table: M = N = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(EasterMonday(c.year), c.expected);
    }
}

TEST(EasterMonday, AgreesWithTheGregorianComputusOverItsWholeRange)
{
    // ASSERT stops at the first mismatch, so one wrong table entry does not flood the log with
    // hundreds of failures.
    for (int year = 1583; year <= 2499; ++year) {
        const MonthDay expected = gregorianEasterMonday(year);
        const MonthDay actual = EasterMonday(year);
        ASSERT_EQ(actual, expected) << year << ": " << actual.month << '/' << actual.day;
    }
}

TEST(EasterMonday, RecognisesEasterSundayAndMondayAtAnyTimeOfDay)
{
    const TDateTime sunday = EncodeDate(2024, 3, 31);
    const TDateTime monday = EncodeDate(2024, 4, 1);
    // EndOfDay on Easter Sunday and noon on Monday still match because only the day counts. The
    // Tuesday after does not match.
    EXPECT_TRUE(IsEasterSunday(sunday + EndOfDay));
    EXPECT_TRUE(IsEasterMonday(monday + 0.5));
    EXPECT_FALSE(IsEasterMonday(sunday));
    EXPECT_FALSE(IsEasterSunday(monday));
    EXPECT_FALSE(IsEasterMonday(monday + 1));
    EXPECT_TRUE(IsEasterMonday(EncodeDate(1981, 4, 20)));
}

TEST(GetSystemClock, IsUniversalTimeNotLocalTime)
{
    // The local moment is read just before the clock, so the two differ by the zone offset plus a
    // brief interval.
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime utc = GetSystemClock();
    const TDateTime local = FromQDateTime(before);
    // Rome is one or two hours ahead of UTC.
    const double offsetHours = std::round((local - utc) * 24.0);
    // Rounding the difference to whole hours must give the zone's offset, and the unrounded
    // difference must stay within five seconds of it.
    EXPECT_EQ(offsetHours, before.offsetFromUtc() / 3600);
    EXPECT_NEAR((local - utc) * 24.0, offsetHours, 5.0 / 3600.0);
}

// A damaged file can hold any double as a moment: it decodes to a date at the ends of the
// calendar, never past them.
TEST(DecodeDate, ValuesOutsideTheCalendarStopAtItsEnds)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The infinities and ±1e300 clamp to year 1 or year 9999, while NaN decodes to year 1899.
    for (const auto& [value, year] : std::vector<std::pair<double, int>>{
             {-1e300, 1}, {-inf, 1}, {1e300, 9999}, {inf, 9999}, {std::nan(""), 1899}}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DecodeDate(value).year, year);
    }
    // The first day's moments count backwards from -693593 yet lie inside the calendar.
    const TDateTime firstDay = EncodeDateTime(1, 1, 1, 0, 5, 0);
    // A round trip through milliseconds keeps a moment of that first day, 00:05 on 1 January of
    // year 1.
    EXPECT_EQ(MSecsToDateTime(DateTimeToMSecs(firstDay)), firstDay);
}
