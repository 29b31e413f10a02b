// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar page: the picture across the upper part of an A4 page (the photo band), below
// it the month and year, an optional line of text, and the days of the month in two columns
// with weekday, ISO-8601 week number on Mondays, and holidays in red with their names (the
// calendar band). Font heights are cell heights in page pixels (internal leading included).
#pragma once

#include "imaging/Bitmap.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace lmk {

inline constexpr std::array<const char *, 12> kMonthNames{
    "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
    "Dezember"};
inline constexpr std::array<const char *, 7> kWeekdayNames{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

constexpr int kPhotoBandHeight = 2000;
constexpr int kCalendarBandTop = 2020;
constexpr int kCalendarBandBottom = 3408;  // the page height less 100
constexpr int kDaysInLeftColumn = 16;
constexpr int kTitleCell = 180;
constexpr int kDayCell = 60;
constexpr int kWeekCell = 40;
constexpr int kDefaultRegion = 17;  // "Alle Bundesländer"

// The dialog's choices, as its controls hold them.
struct TCalendarChoices {
    int Month = 1;       // 1 ... 12
    QString Year;        // the year list's text; a text that is no whole number gives no days
    bool Holis = true;   // mark holidays
    int Region = kDefaultRegion;
    bool Weeks = true;   // week numbers on Mondays
    QString Font;        // the font family's name
    QString Text;        // the picture text
};

// One day of the calendar band as it is laid out.
struct TCalendarRow {
    int Day = 0;
    int Weekday = 0;      // Monday 1 ... Sunday 7
    int X1 = 0;           // the column's left and right end
    int X2 = 0;
    int RuleY = 0;        // the row's rule; its texts stand with their top at RuleY - 65
    bool Red = false;     // Sunday or holiday
    QString Holiday;      // empty when none (or holidays are off)
    int Week = 0;         // the ISO week number drawn on the row, 0 when none
};

// The days of the chosen month laid out, or nothing when the year text is no whole number or
// the month and year do not form a date.
std::vector<TCalendarRow> CalendarRows(const TCalendarChoices &choices);
// "September 2021": the month's name, one space, the year text.
QString CalendarTitle(const TCalendarChoices &choices);
// The four years the year list offers: the current one less 1 ... plus 2.
std::array<int, 4> OfferedYears(int currentYear);

// The largest em size in pixels at which the family's text cell (ascent + descent) is at most
// `cellHeight` pixels high (at least 1). Needs a Qt GUI application object.
int EmPixelsForCellHeight(const QString &family, int cellHeight);

// Draws the photo band: (0, 0, 2480, 2000) white, then the picture resized to cover it
// (bicubic) and cut to it from its centre.
void ComposePhotoBand(Bitmap &page, const Bitmap &photo);
// Draws the calendar band (0, 2020, 2480, 3408) afresh from the choices.
void ComposeCalendarBand(Bitmap &page, const TCalendarChoices &choices);
// A new page raster with both bands.
Bitmap ComposeCalendarPage(const Bitmap &photo, const TCalendarChoices &choices);
// The preview of a page: `preview` white, then the whole page scaled onto it by area averaging.
void DrawPagePreview(const Bitmap &page, Bitmap &preview);

}  // namespace lmk
