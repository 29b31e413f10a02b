// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Holidays.h"

#include <QDate>
#include <QString>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using namespace lmk;

namespace {

TEST(EasterSunday, GaussRuleWithItsTwoExceptions)
{
    const struct {
        int year;
        QDate easter;
    } cases[] = {
        {2021, {2021, 4, 4}},  {2022, {2022, 4, 17}}, {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}},
        {1981, {1981, 4, 19}},  // the 26-April rule
        {1954, {1954, 4, 18}},  {2049, {2049, 4, 18}},  // the 25-April rule
        {2008, {2008, 3, 23}},  {2016, {2016, 3, 27}}, {2019, {2019, 4, 21}}, {2038, {2038, 4, 25}},
        {1900, {1900, 4, 15}},  {2099, {2099, 4, 12}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EasterSunday(std::uint16_t(c.year)), c.easter) << c.year;
    EXPECT_TRUE(EasterSunday(0).isNull()) << "year 0 forms no date";
}

// ---- The holiday law of the sixteen states, written out state by state for 2016 ... 2026 ----

// Days that every state keeps, and the commemoration days the calendar marks everywhere.
// Easter Sundays of the years, as the church calendars print them.
const std::map<int, QDate> kEaster{
    {2015, {2015, 4, 5}},  {2016, {2016, 3, 27}}, {2017, {2017, 4, 16}}, {2018, {2018, 4, 1}},  {2019, {2019, 4, 21}},
    {2020, {2020, 4, 12}}, {2021, {2021, 4, 4}},  {2022, {2022, 4, 17}}, {2023, {2023, 4, 9}},
    {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}}, {2026, {2026, 4, 5}},  {2027, {2027, 3, 28}},
};

// Totensonntag: the last Sunday before Advent, i.e. the Sunday from 20 to 26 November.
QDate Totensonntag(int year)
{
    for (int day = 20; day <= 26; ++day)
        if (QDate(year, 11, day).dayOfWeek() == 7)
            return QDate(year, 11, day);
    return {};
}

struct Day {
    QString name;
    QDate date;
};

std::vector<Day> Everywhere(int year)
{
    const QDate e = kEaster.at(year);
    const QDate t = Totensonntag(year);
    return {{"Neujahr", {year, 1, 1}},
            {"Karfreitag", e.addDays(-2)},
            {"Ostersonntag", e},
            {"Ostermontag", e.addDays(1)},
            {"Maifeiertag", {year, 5, 1}},
            {"Christi Himmelfahrt", e.addDays(39)},
            {"Pfingstsonntag", e.addDays(49)},
            {"Pfingstmontag", e.addDays(50)},
            {"Tag der Deutschen Einheit", {year, 10, 3}},
            {"Volkstrauertag", t.addDays(-7)},
            {"Totensonntag", t},
            {"1. Weihnachtsfeiertag", {year, 12, 25}},
            {"2. Weihnachtsfeiertag", {year, 12, 26}}};
}

Day Dreikoenig(int y) { return {"Heilige 3 Könige", {y, 1, 6}}; }
Day Frauentag(int y) { return {"Internationaler Frauentag", {y, 3, 8}}; }
Day Fronleichnam(int y) { return {"Fronleichnam", kEaster.at(y).addDays(60)}; }
Day MariaeHimmelfahrt(int y) { return {"Mariä Himmelfahrt", {y, 8, 15}}; }
Day Weltkindertag(int y) { return {"Weltkindertag", {y, 9, 20}}; }
Day Reformationstag(int y) { return {"Reformationstag", {y, 10, 31}}; }
Day Allerheiligen(int y) { return {"Allerheiligen", {y, 11, 1}}; }
Day BussUndBettag(int y) { return {"Buß- und Bettag", Totensonntag(y).addDays(-4)}; }

// The days a state keeps beyond the common ones, by its holiday law in `y`. Reformationstag
// 2017 was a holiday in every state (500 years of the Reformation).
std::vector<Day> StateDays(int state, int y)
{
    std::vector<Day> days;
    const auto add = [&](bool when, const Day &d) {
        if (when)
            days.push_back(d);
    };
    switch (state) {
    case 1:  // Baden-Württemberg
        add(true, Dreikoenig(y)), add(true, Fronleichnam(y)), add(true, Allerheiligen(y));
        add(y == 2017, Reformationstag(y));
        break;
    case 2:  // Bayern
        add(true, Dreikoenig(y)), add(true, Fronleichnam(y)), add(true, MariaeHimmelfahrt(y));
        add(true, Allerheiligen(y)), add(y == 2017, Reformationstag(y));
        break;
    case 3:  // Berlin
        add(y >= 2019, Frauentag(y)), add(y == 2017, Reformationstag(y));
        add(y == 2020 || y == 2025, Day{"Tag der Befreiung", {y, 5, 8}});
        break;
    case 4:  // Brandenburg
        add(true, Reformationstag(y));
        break;
    case 5:  // Bremen
    case 6:  // Hamburg
    case 9:  // Niedersachsen
    case 15:  // Schleswig-Holstein
        add(y >= 2017, Reformationstag(y));
        break;
    case 7:  // Hessen
        add(true, Fronleichnam(y)), add(y == 2017, Reformationstag(y));
        break;
    case 8:  // Mecklenburg-Vorpommern
        add(y >= 2023, Frauentag(y)), add(true, Reformationstag(y));
        break;
    case 10:  // Nordrhein-Westfalen
    case 11:  // Rheinland-Pfalz
        add(true, Fronleichnam(y)), add(true, Allerheiligen(y)), add(y == 2017, Reformationstag(y));
        break;
    case 12:  // Saarland
        add(true, Fronleichnam(y)), add(true, MariaeHimmelfahrt(y)), add(true, Allerheiligen(y));
        add(y == 2017, Reformationstag(y));
        break;
    case 13:  // Sachsen
        add(true, Fronleichnam(y)), add(true, Reformationstag(y)), add(true, BussUndBettag(y));
        break;
    case 14:  // Sachsen-Anhalt
        add(true, Dreikoenig(y)), add(true, Reformationstag(y));
        break;
    case 16:  // Thüringen
        add(true, Fronleichnam(y)), add(y >= 2019, Weltkindertag(y)), add(true, Reformationstag(y));
        break;
    }
    return days;
}

// The name of the state's own day on `date`, or an empty text.
QString StateDayOn(int state, const QDate &date)
{
    for (const Day &d : StateDays(state, date.year()))
        if (d.date == date)
            return d.name;
    return {};
}

// What the calendar names for `region` on `date`: the common days; a state's own days; for "Alle
// Bundesländer" any state's days; for "Kein Bundesland" the days that every state keeps.
QString Expected(const QDate &date, int region)
{
    for (const Day &d : Everywhere(date.year()))
        if (d.date == date)
            return d.name;
    if (region >= 1 && region <= 16)
        return StateDayOn(region, date);
    if (region == hrAll)
        for (int state = 1; state <= 16; ++state)
            if (!StateDayOn(state, date).isEmpty())
                return StateDayOn(state, date);
    if (region == hrNone) {
        const QString first = StateDayOn(1, date);
        for (int state = 2; state <= 16; ++state)
            if (StateDayOn(state, date) != first)
                return {};
        return first;
    }
    return {};
}

TEST(GetHolidayName, EveryRegionOnEveryHolidayDateOf2016To2026FollowsTheLaw)
{
    for (int y = 2016; y <= 2026; ++y) {
        // Every date that is a holiday anywhere this year, and the days around them.
        std::set<QDate> dates;
        for (const Day &d : Everywhere(y))
            dates.insert(d.date);
        for (int state = 1; state <= 16; ++state)
            for (const Day &d : StateDays(state, y))
                dates.insert(d.date);
        for (const Day &d : {Dreikoenig(y), Frauentag(y), Fronleichnam(y), MariaeHimmelfahrt(y), Weltkindertag(y),
                             Reformationstag(y), Allerheiligen(y), BussUndBettag(y), Day{"", {y, 5, 8}}})
            dates.insert(d.date);
        std::set<QDate> withNeighbours = dates;
        for (const QDate &d : dates)
            withNeighbours.insert({d.addDays(-1), d.addDays(1)});
        for (const QDate &date : withNeighbours)
            for (int region = 0; region < kRegionCount; ++region)
                EXPECT_EQ(GetHolidayName(date, region).toStdString(), Expected(date, region).toStdString())
                    << date.toString(Qt::ISODate).toStdString() << " region " << region;
    }
}

TEST(GetHolidayName, CasesOfTheCalendarPage)
{
    const struct {
        QDate date;
        int region;
        const char *name;
    } cases[] = {
        {{2008, 5, 1}, 0, "Christi Himmelfahrt"},  // Ascension Day and May Day: the earlier entry wins
        {{2008, 5, 1}, 17, "Christi Himmelfahrt"},
        {{2022, 11, 13}, 0, "Volkstrauertag"},  // 25 December 2022 is a Sunday
        {{2022, 11, 16}, 13, "Buß- und Bettag"},
        {{2022, 11, 20}, 0, "Totensonntag"},
        {{2023, 11, 19}, 0, "Volkstrauertag"},  // 25 December 2023 is a Monday
        {{2023, 11, 22}, 17, "Buß- und Bettag"},
        {{2023, 11, 26}, 5, "Totensonntag"},
        {{2024, 10, 31}, 4, "Reformationstag"},
        {{2024, 10, 31}, 13, "Reformationstag"},
        {{2024, 10, 31}, 5, "Reformationstag"},  // Bremen since 2018
        {{2016, 10, 31}, 5, ""},
        {{2024, 10, 31}, 0, ""},
        {{2017, 10, 31}, 0, "Reformationstag"},  // everywhere in 2017
        {{2024, 11, 1}, 7, ""},
        {{2024, 11, 1}, 2, "Allerheiligen"},
        {{2024, 5, 30}, 2, "Fronleichnam"},
        {{2024, 5, 30}, 13, "Fronleichnam"},
        {{2024, 5, 30}, 3, ""},  // not in Berlin
        {{2024, 12, 24}, 17, ""},
        {{2024, 12, 31}, 17, ""},
        {{2024, 3, 31}, 0, "Ostersonntag"},
        {{2024, 5, 19}, 0, "Pfingstsonntag"},
        {{2025, 5, 8}, 3, "Tag der Befreiung"},
        {{2025, 5, 8}, 17, "Tag der Befreiung"},
        {{2026, 5, 8}, 3, ""},
        {{2022, 3, 8}, 8, ""},  // Mecklenburg-Vorpommern from 2023
        {{2023, 3, 8}, 8, "Internationaler Frauentag"},
        {{2024, 1, 6}, -1, ""},  // unknown codes get no regional day ...
        {{2024, 1, 6}, 18, ""},
        {{2024, 1, 1}, 18, "Neujahr"},  // ... but the common ones
        {{2024, 1, 1}, -5, "Neujahr"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetHolidayName(c.date, c.region).toStdString(), c.name)
            << c.date.toString(Qt::ISODate).toStdString() << " region " << c.region;
    EXPECT_EQ(GetHolidayName(QDate(), 17), QString());
}

TEST(HolidayRegionNames, EighteenInCodeOrder)
{
    const QStringList names = HolidayRegionNames();
    ASSERT_EQ(names.size(), kRegionCount);
    EXPECT_EQ(names[hrNone], "Kein Bundesland");
    EXPECT_EQ(names[hrBayern], "Bayern");
    EXPECT_EQ(names[hrThueringen], "Thüringen");
    EXPECT_EQ(names[hrAll], "Alle Bundesländer");
}

}  // namespace
