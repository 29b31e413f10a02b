// SPDX-License-Identifier: GPL-3.0-or-later
// The choices each print dialog starts with, read from the settings variables (PRINTER/...,
// CALENDAR/...) and brought into what the dialog's controls can hold: a value a control cannot
// show becomes the value the control shows instead. The settings file may hold anything (an
// index out of range, a negative or huge size, an unknown font), and the page composers take
// the choices only within their controls' ranges.
#pragma once

#include "imaging/CalendarPage.h"
#include "imaging/CardSheet.h"
#include "imaging/PhotoPage.h"

#include <QDate>
#include <QStringList>

namespace lmk {

// A format outside the list gives no selection (-1); the margin is kept within 0 ... kMaxMargin.
TPhotoChoices StoredPhotoChoices();
// The gap is kept within 0 ... kMaxCardSpace.
TCardChoices StoredCardChoices();
// 2 or 4 sheets.
int StoredPosterSheets();
// The calendar starts at `today`'s month in the year list's current year; the font is the
// listed family ChooseFontFamily picks for the stored name, a region outside the list gives
// kDefaultRegion. Needs a Qt GUI application object (for the font choice).
TCalendarChoices StoredCalendarChoices(const QStringList &listedFamilies, QDate today);

}  // namespace lmk
