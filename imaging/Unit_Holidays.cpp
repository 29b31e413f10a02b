// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Holidays.h"

#include <array>
#include <bitset>
#include <climits>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace lmk {

namespace {

constexpr int kFirstState = hrBadenWuerttemberg;
constexpr int kLastState = hrThueringen;
constexpr int kAnyYear = 0;  // FirstYear of a rule that has always held

// Gauss's Easter rule for the Gregorian years 1900 ... 2099.
constexpr int kGaussM = 24;
constexpr int kGaussN = 5;

using TRegions = std::bitset<kLastState + 1>;  // codes 0 ... 16

TRegions Regions(std::initializer_list<int> codes)
{
    TRegions set;
    for (const int code : codes)
        set.set(std::size_t(code));
    return set;
}

TRegions AllCodes() { return TRegions().set(); }

// Where and in which years a holiday holds.
struct TRule {
    TRegions Codes;
    int FirstYear = kAnyYear;
    int LastYear = INT_MAX;
};

// How a holiday's date follows from the year.
enum class TDateRule { FromEaster, FixedDay, BeforeAdvent };

struct THoliday {
    const char *Name;  // UTF-8
    TDateRule Kind;
    int Days;    // FromEaster: days after Easter Sunday; BeforeAdvent: days before C - w
    int Month;   // FixedDay only
    int Day;
    bool EveryRegion;  // named for any region code at all
    std::vector<TRule> Rules;
};

THoliday Easter(const char *name, int days) { return {name, TDateRule::FromEaster, days, 0, 0, true, {}}; }
THoliday Easter(const char *name, int days, std::vector<TRule> rules)
{
    return {name, TDateRule::FromEaster, days, 0, 0, false, std::move(rules)};
}
THoliday Fixed(const char *name, int month, int day) { return {name, TDateRule::FixedDay, 0, month, day, true, {}}; }
THoliday Fixed(const char *name, int month, int day, std::vector<TRule> rules)
{
    return {name, TDateRule::FixedDay, 0, month, day, false, std::move(rules)};
}
THoliday Advent(const char *name, int days) { return {name, TDateRule::BeforeAdvent, days, 0, 0, true, {}}; }
THoliday Advent(const char *name, int days, std::vector<TRule> rules)
{
    return {name, TDateRule::BeforeAdvent, days, 0, 0, false, std::move(rules)};
}

// The table, in the order that decides between two days of the same date. Dates: E = Easter
// Sunday; C = 25 December and w its weekday (Monday 1 ... Sunday 7), so C - w - 28 is the
// Sunday before the first Sunday of Advent. Entries without rules hold for every region.
const std::vector<THoliday> &Holidays()
{
    static const std::vector<THoliday> table{
        Easter("Karfreitag", -2),
        Easter("Ostersonntag", 0),
        Easter("Ostermontag", 1),
        Easter("Christi Himmelfahrt", 39),
        Easter("Pfingstsonntag", 49),
        Easter("Pfingstmontag", 50),
        Fixed("Neujahr", 1, 1),
        Fixed("Maifeiertag", 5, 1),
        Fixed("Tag der Deutschen Einheit", 10, 3),
        Fixed("1. Weihnachtsfeiertag", 12, 25),
        Fixed("2. Weihnachtsfeiertag", 12, 26),
        Advent("Totensonntag", 28),
        Advent("Volkstrauertag", 35),
        Fixed("Allerheiligen", 11, 1,
              {{Regions({hrBadenWuerttemberg, hrBayern, hrNordrheinWestfalen, hrRheinlandPfalz, hrSaarland})}}),
        Advent("Buß- und Bettag", 32, {{Regions({hrSachsen})}}),
        // Sachsen and Thüringen keep it in their Catholic communities only; the calendar marks it
        // for the whole state.
        Easter("Fronleichnam", 60,
               {{Regions({hrBadenWuerttemberg, hrBayern, hrHessen, hrNordrheinWestfalen, hrRheinlandPfalz, hrSaarland,
                          hrSachsen, hrThueringen})}}),
        Fixed("Heilige 3 Könige", 1, 6, {{Regions({hrBadenWuerttemberg, hrBayern, hrSachsenAnhalt})}}),
        Fixed("Mariä Himmelfahrt", 8, 15, {{Regions({hrBayern, hrSaarland})}}),
        // The eastern states have kept it since 1990, the northern ones since 2018; in 2017, the
        // Reformation's 500th year, it was a holiday everywhere.
        Fixed("Reformationstag", 10, 31,
              {{Regions({hrBrandenburg, hrMecklenburgVorpommern, hrSachsen, hrSachsenAnhalt, hrThueringen})},
               {Regions({hrBremen, hrHamburg, hrNiedersachsen, hrSchleswigHolstein}), 2018},
               {AllCodes(), 2017, 2017}}),
        Fixed("Internationaler Frauentag", 3, 8,
              {{Regions({hrBerlin}), 2019}, {Regions({hrMecklenburgVorpommern}), 2023}}),
        Fixed("Weltkindertag", 9, 20, {{Regions({hrThueringen}), 2019}}),
        // Berlin's one-off holidays on the 75th and 80th anniversaries of the war's end.
        Fixed("Tag der Befreiung", 5, 8, {{Regions({hrBerlin}), 2020, 2020}, {Regions({hrBerlin}), 2025, 2025}}),
    };
    return table;
}

bool InForce(const TRule &rule, int year) { return year >= rule.FirstYear && year <= rule.LastYear; }

// Whether any rule of the holiday holds for `code` (0 ... 16) in `year`.
bool HoldsFor(const THoliday &holiday, int code, int year)
{
    for (const TRule &rule : holiday.Rules)
        if (InForce(rule, year) && rule.Codes.test(std::size_t(code)))
            return true;
    return false;
}

// Whether the holiday holds anywhere in `year`: a rule that has not begun, or has ended, gives
// its holiday no date at all, so it cannot hide a later entry of the table.
bool HoldsAnywhere(const THoliday &holiday, int year)
{
    if (holiday.EveryRegion)
        return true;
    for (const TRule &rule : holiday.Rules)
        if (InForce(rule, year))
            return true;
    return false;
}

bool AppliesTo(const THoliday &holiday, int region, int year)
{
    if (holiday.EveryRegion)
        return true;
    if (region == hrAll) {
        for (int code = kFirstState; code <= kLastState; ++code)
            if (HoldsFor(holiday, code, year))
                return true;
        return false;
    }
    return region >= hrNone && region <= kLastState && HoldsFor(holiday, region, year);
}

std::optional<QDate> DateOf(const THoliday &holiday, int year, const QDate &easter, const QDate &christmas)
{
    switch (holiday.Kind) {
    case TDateRule::FromEaster:
        return easter.isValid() ? std::optional(easter.addDays(holiday.Days)) : std::nullopt;
    case TDateRule::FixedDay:
        return QDate(year, holiday.Month, holiday.Day);
    case TDateRule::BeforeAdvent:
        return christmas.isValid() ? std::optional(christmas.addDays(-christmas.dayOfWeek() - holiday.Days))
                                   : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QStringList HolidayRegionNames()
{
    return {QStringLiteral("Kein Bundesland"), QStringLiteral("Baden-Württemberg"), QStringLiteral("Bayern"),
            QStringLiteral("Berlin"), QStringLiteral("Brandenburg"), QStringLiteral("Bremen"),
            QStringLiteral("Hamburg"), QStringLiteral("Hessen"), QStringLiteral("Mecklenburg-Vorpommern"),
            QStringLiteral("Niedersachsen"), QStringLiteral("Nordrhein-Westfalen"),
            QStringLiteral("Rheinland-Pfalz"), QStringLiteral("Saarland"), QStringLiteral("Sachsen"),
            QStringLiteral("Sachsen-Anhalt"), QStringLiteral("Schleswig-Holstein"), QStringLiteral("Thüringen"),
            QStringLiteral("Alle Bundesländer")};
}

QDate EasterSunday(std::uint16_t year)
{
    const int y = year;
    const int a = y % 19;
    const int b = y % 4;
    const int c = y % 7;
    const int d = (19 * a + kGaussM) % 30;
    const int e = (2 * b + 4 * c + 6 * d + kGaussN) % 7;
    int day = 22 + d + e;
    int month = 3;
    if (day > 31) {
        day = d + e - 9;
        month = 4;
    }
    if (month == 4 && day == 26)
        day = 19;
    if (month == 4 && day == 25 && d == 28 && e == 6 && a > 10)
        day = 18;
    return QDate(y, month, day);  // null when the day does not form a date (year 0)
}

QString GetHolidayName(const QDate &date, int region)
{
    if (!date.isValid())
        return QString();
    const int year = date.year();
    const QDate easter = year >= 1 && year <= UINT16_MAX ? EasterSunday(std::uint16_t(year)) : QDate();
    const QDate christmas(year, 12, 25);
    for (const THoliday &holiday : Holidays()) {
        if (!HoldsAnywhere(holiday, year) || DateOf(holiday, year, easter, christmas) != date)
            continue;
        return AppliesTo(holiday, region, year) ? QString::fromUtf8(holiday.Name) : QString();
    }
    return QString();
}

}  // namespace lmk
