// SPDX-License-Identifier: GPL-3.0-or-later
// German public holidays and a few commemoration days, for the calendar page: the date of
// Easter Sunday, and for a date and a region the name of the holiday that falls on it.
//
// Region codes are the positions of the calendar's region list: 0 "Kein Bundesland", 1 ... 16
// the federal states in alphabetical order, 17 "Alle Bundesländer" (a day that is a holiday
// in at least one state). The regional days follow each state's holiday law with the year its
// rule began, so a calendar of any year marks the days that were (or will be) free there.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace lmk {

enum THolidayRegion {
    hrNone = 0,
    hrBadenWuerttemberg = 1,
    hrBayern = 2,
    hrBerlin = 3,
    hrBrandenburg = 4,
    hrBremen = 5,
    hrHamburg = 6,
    hrHessen = 7,
    hrMecklenburgVorpommern = 8,
    hrNiedersachsen = 9,
    hrNordrheinWestfalen = 10,
    hrRheinlandPfalz = 11,
    hrSaarland = 12,
    hrSachsen = 13,
    hrSachsenAnhalt = 14,
    hrSchleswigHolstein = 15,
    hrThueringen = 16,
    hrAll = 17,
};
constexpr int kRegionCount = 18;

// The region list's texts in code order.
QStringList HolidayRegionNames();

// Easter Sunday of `year` by Gauss's rule (valid for 1900 ... 2099), or a null date when the
// computed day does not form a valid date.
QDate EasterSunday(std::uint16_t year);

// The name of the holiday on `date` for `region`, or an empty text. When two days of the table
// fall on the same date, the first one decides (Ascension Day before May Day).
QString GetHolidayName(const QDate &date, int region);

}  // namespace lmk
