// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Holidays.h"

#include <array>
#include <bitset>
#include <climits>
#include <initializer_list>
#include <optional>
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
    int A;  // days after Easter; month of a fixed day; days before Christmas less its weekday
    int B;  // day of a fixed day
    bool EveryRegion;  // named for any region code at all
    std::vector<TRule> Rules;
};

// The table, in the order that decides between two days of the same date. Dates: E = Easter
// Sunday; C = 25 December and w its weekday (Monday 1 ... Sunday 7), so C - w - 28 is the
// Sunday before the first Sunday of Advent.
const std::vector<THoliday> &Holidays()
{
    static const std::vector<THoliday> table{
        {"Karfreitag", TDateRule::FromEaster, -2, 0, true, {}},
        {"Ostersonntag", TDateRule::FromEaster, 0, 0, true, {}},
        {"Ostermontag", TDateRule::FromEaster, 1, 0, true, {}},
        {"Christi Himmelfahrt", TDateRule::FromEaster, 39, 0, true, {}},
        {"Pfingstsonntag", TDateRule::FromEaster, 49, 0, true, {}},
        {"Pfingstmontag", TDateRule::FromEaster, 50, 0, true, {}},
        {"Neujahr", TDateRule::FixedDay, 1, 1, true, {}},
        {"Maifeiertag", TDateRule::FixedDay, 5, 1, true, {}},
        {"Tag der Deutschen Einheit", TDateRule::FixedDay, 10, 3, true, {}},
        {"1. Weihnachtsfeiertag", TDateRule::FixedDay, 12, 25, true, {}},
        {"2. Weihnachtsfeiertag", TDateRule::FixedDay, 12, 26, true, {}},
        {"Totensonntag", TDateRule::BeforeAdvent, 28, 0, true, {}},
        {"Volkstrauertag", TDateRule::BeforeAdvent, 35, 0, true, {}},
        {"Allerheiligen", TDateRule::FixedDay, 11, 1, false,
         {{Regions({hrBadenWuerttemberg, hrBayern, hrNordrheinWestfalen, hrRheinlandPfalz, hrSaarland})}}},
        {"Buß- und Bettag", TDateRule::BeforeAdvent, 32, 0, false, {{Regions({hrSachsen})}}},
        // Sachsen and Thüringen keep it in their Catholic communities only; the calendar marks it
        // for the whole state.
        {"Fronleichnam", TDateRule::FromEaster, 60, 0, false,
         {{Regions({hrBadenWuerttemberg, hrBayern, hrHessen, hrNordrheinWestfalen, hrRheinlandPfalz, hrSaarland,
                    hrSachsen, hrThueringen})}}},
        {"Heilige 3 Könige", TDateRule::FixedDay, 1, 6, false,
         {{Regions({hrBadenWuerttemberg, hrBayern, hrSachsenAnhalt})}}},
        {"Mariä Himmelfahrt", TDateRule::FixedDay, 8, 15, false, {{Regions({hrBayern, hrSaarland})}}},
        // The eastern states have kept it since 1990, the northern ones since 2018; in 2017, the
        // Reformation's 500th year, it was a holiday everywhere.
        {"Reformationstag", TDateRule::FixedDay, 10, 31, false,
         {{Regions({hrBrandenburg, hrMecklenburgVorpommern, hrSachsen, hrSachsenAnhalt, hrThueringen})},
          {Regions({hrBremen, hrHamburg, hrNiedersachsen, hrSchleswigHolstein}), 2018},
          {AllCodes(), 2017, 2017}}},
        {"Internationaler Frauentag", TDateRule::FixedDay, 3, 8, false,
         {{Regions({hrBerlin}), 2019}, {Regions({hrMecklenburgVorpommern}), 2023}}},
        {"Weltkindertag", TDateRule::FixedDay, 9, 20, false, {{Regions({hrThueringen}), 2019}}},
        // Berlin's one-off holidays on the 75th and 80th anniversaries of the war's end.
        {"Tag der Befreiung", TDateRule::FixedDay, 5, 8, false,
         {{Regions({hrBerlin}), 2020, 2020}, {Regions({hrBerlin}), 2025, 2025}}},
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
        return easter.isValid() ? std::optional(easter.addDays(holiday.A)) : std::nullopt;
    case TDateRule::FixedDay:
        return QDate(year, holiday.A, holiday.B);
    case TDateRule::BeforeAdvent:
        return christmas.isValid() ? std::optional(christmas.addDays(-christmas.dayOfWeek() - holiday.A))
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
