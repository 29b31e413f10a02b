// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CalendarPage.h"

#include "imaging/Canvas.h"
#include "imaging/Numeric.h"
#include "imaging/PageRaster.h"
#include "imaging/Unit_Holidays.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <algorithm>

namespace lmk {

namespace {

// On the 2480-pixel page the header describes, the columns span x 100 to 1200 and 1280 to 2380,
// each 40 pixels from the middle at 1240.
constexpr int kHalfWidth = kPageWidth / 2;  // round(2480 / 2)
constexpr int kSideMargin = 100;
constexpr int kColumnGap = 40;               // each column keeps this distance from the middle
constexpr int kLeftX1 = kSideMargin;
constexpr int kLeftX2 = kHalfWidth - kColumnGap;
constexpr int kRightX1 = kHalfWidth + kColumnGap;
constexpr int kRightX2 = kPageWidth - kSideMargin;
// The title and the text box start just inside the calendar band (top 2020), below the photo band
// that ends at 2000.
constexpr QPoint kTitleAt(kSideMargin, 2040);
constexpr int kTextBoxTop = 2020;
constexpr int kTextBoxBottom = 2090;
constexpr int kTopRulesY = 2270;
// Day k of a column (from 0) has its rule at 2340 + 70·k; the sixteenth left-hand day lands at
// 3390, still above the band's bottom at 3408.
constexpr int kFirstRuleY = 2340;
constexpr int kRowPitch = 70;
constexpr int kTextAboveRule = 65;
constexpr int kDayNumberEnd = 60;   // from x1: the day number ends here
constexpr int kWeekdayAt = 80;
constexpr int kHolidayAt = 180;
constexpr int kRulePen = 2;
const QColor kRuleColor(128, 128, 128);
const QColor kRedDay(255, 0, 0);
constexpr int kSunday = 7;
constexpr int kMonday = 1;
constexpr int kYearsBefore = 1;

// The cell height is ascent plus descent at the given em size; UseCell and EmPixelsForCellHeight
// search over it.
int CellTextHeight(const QString &family, int emPixels)
{
    QFont font(family);
    font.setPixelSize(emPixels);
    return QFontMetrics(font).height();
}

// The canvas's font set to a cell height in the chosen family.
void UseCell(Canvas &canvas, int cellHeight, QColor color)
{
    // PixelHeight takes an em size, so the wanted cell height is converted first; this measures
    // the family with QFontMetrics on every call.
    canvas.Font.PixelHeight = EmPixelsForCellHeight(canvas.Font.Name, cellHeight);
    canvas.Font.Color = color;
}

// The width is measured with the canvas's current font, so size and family must be set before this
// is called.
void RightAligned(Canvas &canvas, int rightEnd, int top, const QString &text)
{
    canvas.TextOut(QPoint(rightEnd - canvas.TextWidth(text), top), text);
}

}  // namespace

// An invalid date covers a month outside 1 to 12 as well as a year that QDate rejects. Days 17 on
// go to the right column with k restarting at 0: day 20 gives k = 3 and RuleY = 2340 + 210 = 2550.
std::vector<TCalendarRow> CalendarRows(const TCalendarChoices &choices)
{
    bool isNumber = false;
    const int year = choices.Year.toInt(&isNumber);
    const QDate first(year, choices.Month, 1);
    if (!isNumber || !first.isValid())
        return {};
    std::vector<TCalendarRow> rows;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(year, choices.Month, day);
        const bool left = day <= kDaysInLeftColumn;
        const int k = left ? day - 1 : day - kDaysInLeftColumn - 1;
        TCalendarRow row;
        row.Day = day;
        row.Weekday = date.dayOfWeek();
        row.X1 = left ? kLeftX1 : kRightX1;
        row.X2 = left ? kLeftX2 : kRightX2;
        row.RuleY = kFirstRuleY + kRowPitch * k;
        row.Holiday = choices.Holis ? GetHolidayName(date, choices.Region) : QString();
        // With holidays off the name is always empty, so only Sundays are red.
        row.Red = row.Weekday == kSunday || !row.Holiday.isEmpty();
        // ISO week numbers start at 1, so 0 can mark rows without one.
        row.Week = choices.Weeks && row.Weekday == kMonday ? date.weekNumber() : 0;
        rows.push_back(row);
    }
    return rows;
}

QString CalendarTitle(const TCalendarChoices &choices)
{
    // A month outside 1 to 12 gives an empty name, and the title then begins with the space.
    const QString month = choices.Month >= 1 && choices.Month <= int(kMonthNames.size())
                              ? QString::fromUtf8(kMonthNames[std::size_t(choices.Month - 1)])
                              : QString();
    return month + u' ' + choices.Year;
}

// For 2024 this gives 2023, 2024, 2025 and 2026.
std::array<int, 4> OfferedYears(int currentYear)
{
    const int first = currentYear - kYearsBefore;
    return {first, first + 1, first + 2, first + 3};
}

int EmPixelsForCellHeight(const QString &family, int cellHeight)
{
    if (cellHeight <= 1)
        return 1;
    // Cell heights grow with the em size almost in proportion: start from the proportion at
    // the wanted size, then step to the largest size that fits.
    const int reference = CellTextHeight(family, cellHeight);
    // First guess: if the family's cell at em 60 were 70 pixels high, a wanted cell of 60 gives
    // 60·60/70 = 51. The two loops then correct the guess in either direction, so the result never
    // depends on the proportion being exact.
    int em = std::max(1, Trunc(double(cellHeight) * cellHeight / std::max(reference, 1)));
    while (em > 1 && CellTextHeight(family, em) > cellHeight)
        --em;
    while (CellTextHeight(family, em + 1) <= cellHeight)
        ++em;
    return em;
}

void ComposePhotoBand(Bitmap &page, const Bitmap &photo)
{
    // The band is cut to the page's height, so a page shorter than 2000 still gets a band filling
    // it.
    const QSize band(page.Width(), std::min(kPhotoBandHeight, page.Height()));
    Canvas canvas(page);
    const QSize cover = CoverSize(photo.Width(), photo.Height(), band.width(), band.height());
    // The covering picture fills the whole band; white shows only without a picture.
    canvas.BrushColor = Qt::white;
    if (cover.isEmpty()) {
        canvas.FillRect(QRect(QPoint(0, 0), band));
        return;
    }
    // The part cut from the covering size has the band's size, so it is drawn at (0, 0) without
    // scaling and hides all white.
    const Bitmap part = CoverPart(photo, cover, CentredOffset(cover, band), band);
    canvas.Stretch = StretchMode::ColorOnColor;
    canvas.StretchDraw(QRect(0, 0, part.Width(), part.Height()), part);
}

void ComposeCalendarBand(Bitmap &page, const TCalendarChoices &choices)
{
    Canvas canvas(page);
    canvas.BrushColor = Qt::white;
    // Filling the whole band first erases whatever an earlier call drew, which lets the band be
    // redrawn when the choices change.
    canvas.FillRect(QRect(0, kCalendarBandTop, page.Width(), kCalendarBandBottom - kCalendarBandTop));
    canvas.Font = CanvasFont{};
    canvas.Font.Name = choices.Font;
    UseCell(canvas, kTitleCell, Qt::black);
    canvas.TextOut(kTitleAt, CalendarTitle(choices));
    UseCell(canvas, kDayCell, Qt::black);
    // The text box uses the day cell size set just above.
    if (!choices.Text.trimmed().isEmpty())
        canvas.DrawText(QRect(kHalfWidth, kTextBoxTop, kRightX2 - kHalfWidth, kTextBoxBottom - kTextBoxTop),
                        choices.Text, TextRight | TextSingleLine);
    canvas.Pen = CanvasPen{kRuleColor, PenStyle::Solid, PenMode::Copy, kRulePen};
    PageLine(canvas, QPoint(kLeftX1, kTopRulesY), QPoint(kLeftX2, kTopRulesY));
    PageLine(canvas, QPoint(kRightX1, kTopRulesY), QPoint(kRightX2, kTopRulesY));
    // Both em sizes are taken once, outside the loop; each row sets PixelHeight again because the
    // week number changes it.
    const int dayEm = canvas.Font.PixelHeight;
    const int weekEm = EmPixelsForCellHeight(choices.Font, kWeekCell);
    for (const TCalendarRow &row : CalendarRows(choices)) {
        const int top = row.RuleY - kTextAboveRule;
        canvas.Font.PixelHeight = dayEm;
        canvas.Font.Color = row.Red ? kRedDay : QColor(Qt::black);
        RightAligned(canvas, row.X1 + kDayNumberEnd, top, QString::number(row.Day));
        canvas.TextOut(QPoint(row.X1 + kWeekdayAt, top), QString::fromLatin1(kWeekdayNames[std::size_t(row.Weekday - 1)]));
        // Only day number and weekday are red; the holiday name is always drawn black.
        canvas.Font.Color = Qt::black;
        if (!row.Holiday.isEmpty())
            canvas.TextOut(QPoint(row.X1 + kHolidayAt, top), row.Holiday);
        if (row.Week != 0) {
            canvas.Font.PixelHeight = weekEm;
            RightAligned(canvas, row.X2, top, QString::number(row.Week) + QStringLiteral(". KW"));
        }
        PageLine(canvas, QPoint(row.X1, row.RuleY), QPoint(row.X2, row.RuleY));
    }
}

Bitmap ComposeCalendarPage(const Bitmap &photo, const TCalendarChoices &choices)
{
    Bitmap page = NewPageRaster();
    // The bands do not overlap (photo up to 2000, calendar from 2020), so the order of these two
    // calls does not change the result.
    ComposePhotoBand(page, photo);
    ComposeCalendarBand(page, choices);
    return page;
}

void DrawPagePreview(const Bitmap &page, Bitmap &preview)
{
    Canvas canvas(preview);
    canvas.BrushColor = Qt::white;
    // The white fill shows wherever the scaled page does not reach the preview's edges.
    canvas.FillRect(QRect(0, 0, preview.Width(), preview.Height()));
    canvas.Stretch = StretchMode::Halftone;
    canvas.StretchDraw(QRect(0, 0, preview.Width(), preview.Height()), page);
}

}  // namespace lmk
