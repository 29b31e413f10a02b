// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/StoredChoices.h"

#include "imaging/FontList.h"
#include "imaging/PosterPages.h"
#include "imaging/Unit_Holidays.h"
#include "shell/Unit_Var.h"

#include <algorithm>
#include <cstddef>

namespace lmk {

namespace {

// The current year's place in the year list (OfferedYears: last year, this year, two more).
constexpr std::size_t kCurrentYearLine = 1;

}  // namespace

TPhotoChoices StoredPhotoChoices()
{
    // An index past the list, e.g. 7 when there are five formats, gives -1 and so no selected
    // line.
    const bool listed = PrinterFormat >= 0 && PrinterFormat < int(kPhotoFormats.size());
    return {.Format = listed ? PrinterFormat : -1,
            .Margin = std::clamp(PrinterMargin, 0, kMaxMargin),
            .Center = PrinterCenter,
            .FitPage = PrinterFitPage,
            .Frame = PrinterFrame};
}

TCardChoices StoredCardChoices()
{
    TCardChoices choices;
    for (int i = 0; i < kCardCount; ++i)
        choices.Layout[std::size_t(i)] = PrinterLayout[PrinterLayout.Low + i];
    choices.Space = std::clamp(PrinterSpace, 0, kMaxCardSpace);
    choices.InMarks = PrinterInMarks;
    choices.OutMarks = PrinterOutMarks;
    return choices;
}

int StoredPosterSheets() { return ValidPosterSheets(PrinterSplit); }

TCalendarChoices StoredCalendarChoices(const QStringList &listedFamilies, QDate today)
{
    // The month and year always come from `today` and not from the settings; the year is the year
    // list's own text, so it matches one of the lines of the year box.
    return {.Month = today.month(),
            .Year = QString::number(OfferedYears(today.year())[kCurrentYearLine]),
            .Holis = CalendarHolis,
            .Region = CalendarRegion >= 0 && CalendarRegion < kRegionCount ? CalendarRegion : kDefaultRegion,
            .Weeks = CalendarWeeks,
            .Font = ChooseFontFamily(listedFamilies, CalendarFont),
            .Text = CalendarText};
}

}  // namespace lmk
