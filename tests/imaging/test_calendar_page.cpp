// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CalendarPage.h"
#include "imaging/PageRaster.h"
#include "tests/support/PagePixels.h"

#include <QFont>
#include <QFontMetrics>
#include <map>

#include <gtest/gtest.h>

using namespace lmk;
using namespace lmktest;

namespace {

const Bgr kRuleGrey{128, 128, 128};
const Bgr kWhite{255, 255, 255};
const QString kFont = QStringLiteral("Liberation Sans");

// Month fills the choices the tests vary, with holidays and week numbers on by default; the year
// is given as text, so a non-numeric year can be tried as well.
TCalendarChoices Month(int month, int year, int region = kDefaultRegion, bool holis = true, bool weeks = true)
{
    TCalendarChoices c;
    c.Month = month;
    c.Year = QString::number(year);
    c.Region = region;
    c.Holis = holis;
    c.Weeks = weeks;
    c.Font = kFont;
    return c;
}

// Week numbers by day, and the red days, of a month's rows.
std::map<int, int> Weeks(const std::vector<TCalendarRow> &rows)
{
    // Only rows with a nonzero Week carry a week number; they are keyed by day of the month.
    std::map<int, int> weeks;
    for (const TCalendarRow &row : rows)
        if (row.Week != 0)
            weeks[row.Day] = row.Week;
    return weeks;
}

std::vector<int> RedDays(const std::vector<TCalendarRow> &rows)
{
    // Red days are collected in row order, which is day order.
    std::vector<int> red;
    for (const TCalendarRow &row : rows)
        if (row.Red)
            red.push_back(row.Day);
    return red;
}

// Weekdays count 1 for Monday through 7 for Sunday: September 2021 began on a Wednesday (3) and
// January 2023 on a Sunday (7).
TEST(CalendarRows, ColumnsRowsAndWeekdays)
{
    const struct {
        int month, year, days, firstWeekday;
    } cases[] = {
        {9, 2021, 30, 3},  // begins on a Wednesday
        {2, 2024, 29, 4},  // leap year
        {2, 2023, 28, 3},
        {2, 2100, 28, 1},  // not a leap year
        {1, 2023, 31, 7},  // begins on a Sunday
        {1, 2025, 31, 3},
        {12, 2028, 31, 5},
    };
    for (const auto &c : cases) {
        const std::vector<TCalendarRow> rows = CalendarRows(Month(c.month, c.year));
        ASSERT_EQ(int(rows.size()), c.days) << c.month << "/" << c.year;
        EXPECT_EQ(rows[0].Weekday, c.firstWeekday) << c.month << "/" << c.year;
        for (const TCalendarRow &row : rows) {
            // Days 1 to 16 fill the left column and day 17 onward the right one.
            const bool left = row.Day <= 16;
            EXPECT_EQ(row.X1, left ? 100 : 1280);
            EXPECT_EQ(row.X2, left ? 1200 : 2380);
            // Each column's rules start at y 2340 and step 70 per row: day 16 lies at 2340 + 70 *
            // 15 = 3390, day 17 at 2340.
            EXPECT_EQ(row.RuleY, 2340 + 70 * (left ? row.Day - 1 : row.Day - 17)) << row.Day;
            // With a first weekday of 3, day 6 gives (2 + 5) % 7 + 1 = 1, a Monday.
            EXPECT_EQ(row.Weekday, (c.firstWeekday - 1 + row.Day - 1) % 7 + 1);
        }
    }
}

TEST(CalendarRows, IsoWeekNumbersOnMondaysAcrossTheTurnOfTheYear)
{
    const struct {
        int month, year;
        std::map<int, int> weeks;
    } cases[] = {
        {9, 2021, {{6, 36}, {13, 37}, {20, 38}, {27, 39}}},
        {12, 2020, {{7, 50}, {14, 51}, {21, 52}, {28, 53}}},
        {1, 2021, {{4, 1}, {11, 2}, {18, 3}, {25, 4}}},  // 1 January 2021 still belongs to week 53
        {12, 2026, {{7, 50}, {14, 51}, {21, 52}, {28, 53}}},
        {1, 2027, {{4, 1}, {11, 2}, {18, 3}, {25, 4}}},
        {12, 2024, {{2, 49}, {9, 50}, {16, 51}, {23, 52}, {30, 1}}},  // 30 December 2024 is in week 1 of 2025
        {1, 2023, {{2, 1}, {9, 2}, {16, 3}, {23, 4}, {30, 5}}},  // six calendar weeks touched
    };
    // Each week number sits on its Monday only, counted by ISO weeks, so days at a year's turn may
    // belong to week 53 or to week 1 of the next year.
    for (const auto &c : cases)
        EXPECT_EQ(Weeks(CalendarRows(Month(c.month, c.year))), c.weeks) << c.month << "/" << c.year;
    // With week numbers turned off, no row carries one.
    EXPECT_TRUE(Weeks(CalendarRows(Month(9, 2021, 17, true, false))).empty());
}

TEST(CalendarRows, RedDaysAndHolidayNames)
{
    const struct {
        TCalendarChoices choices;
        std::vector<int> red;
        std::map<int, const char *> names;
    } cases[] = {
        {Month(1, 2026, 2), {1, 4, 6, 11, 18, 25}, {{1, "Neujahr"}, {6, "Heilige 3 Könige"}}},
        {Month(1, 2026, 7), {1, 4, 11, 18, 25}, {{1, "Neujahr"}}},
        {Month(1, 2026, 2, false), {4, 11, 18, 25}, {}},
        {Month(3, 2024, 0), {3, 10, 17, 24, 29, 31}, {{29, "Karfreitag"}, {31, "Ostersonntag"}}},
        {Month(9, 2021, 17), {5, 12, 19, 20, 26}, {{20, "Weltkindertag"}}},
        {Month(9, 2021, 3), {5, 12, 19, 26}, {}},
    };
    // Sundays are always red; holidays add red days and a name by region, and with holidays off
    // only the Sundays remain red.
    for (const auto &c : cases) {
        const std::vector<TCalendarRow> rows = CalendarRows(c.choices);
        EXPECT_EQ(RedDays(rows), c.red) << c.choices.Month << "/" << c.choices.Year.toStdString();
        for (const TCalendarRow &row : rows) {
            const auto named = c.names.find(row.Day);
            EXPECT_EQ(row.Holiday.toStdString(), named == c.names.end() ? "" : named->second) << row.Day;
        }
    }
}

TEST(CalendarRows, TitleYearsAndBadYearText)
{
    EXPECT_EQ(CalendarTitle(Month(9, 2021)), "September 2021");
    EXPECT_EQ(CalendarTitle(Month(3, 2024)), "März 2024");
    // The offered years run from one year before the given year to two after it.
    EXPECT_EQ(OfferedYears(2021), (std::array<int, 4>{2020, 2021, 2022, 2023}));
    TCalendarChoices bad = Month(5, 2021);
    bad.Year = QStringLiteral("abc");
    // A year that isn't a number gives no rows, but the title still shows the text as it stands.
    EXPECT_TRUE(CalendarRows(bad).empty());
    EXPECT_EQ(CalendarTitle(bad), "Mai abc");
}

TEST(CalendarFonts, TheCellHeightRule)
{
    for (const QString &family : {kFont, QStringLiteral("DejaVu Sans")})
        for (const int cell : {kWeekCell, kDayCell, kTitleCell}) {
            // The em size returned is the largest pixel size whose font height still fits the
            // cell; one pixel more overflows it.
            const int em = EmPixelsForCellHeight(family, cell);
            QFont font(family);
            font.setPixelSize(em);
            EXPECT_LE(QFontMetrics(font).height(), cell) << family.toStdString() << " " << cell;
            font.setPixelSize(em + 1);
            EXPECT_GT(QFontMetrics(font).height(), cell) << family.toStdString() << " " << cell;
            EXPECT_LT(em, cell);  // the cell holds the internal leading too
        }
}

// Loose thresholds, so anti-aliased edges of red and black text still count toward their colour.
bool IsRed(const Bgr &c) { return c.r > 200 && c.g < 140 && c.b < 140; }
bool IsDark(const Bgr &c) { return c.r < 110 && c.g < 110 && c.b < 110; }

int Count(const Bitmap &page, const QRect &area, bool (*kind)(const Bgr &))
{
    // The area's right and bottom edges are exclusive.
    int n = 0;
    for (int y = area.y(); y < area.y() + area.height(); ++y)
        for (int x = area.x(); x < area.x() + area.width(); ++x)
            n += kind(At(page, x, y));
    return n;
}

TEST(CalendarPage, RulesTextsAndColoursAtTheirRows)
{
    const TCalendarChoices choices = Month(9, 2021, 17);
    Bitmap page = NewPageRaster();
    // Rows 2019 and 3408 lie just outside the band and keep the fill; row 2020 is the first
    // painted white.
    page.Fill(0, 0, 255);  // the band is painted white; the strips outside it stay as they are
    ComposeCalendarBand(page, choices);
    EXPECT_EQ(At(page, 5, 2019), (Bgr{255, 0, 0}));
    EXPECT_EQ(At(page, 5, 3408), (Bgr{255, 0, 0}));
    EXPECT_EQ(At(page, 5, 2020), kWhite);

    // Both top rules are two pixels high at y 2270 and 2271 and run from x1 to x2 - 1 in each
    // column.
    for (const int x : {100, 1199, 1280, 2379}) {
        EXPECT_EQ(At(page, x, 2270), kRuleGrey) << x;
        EXPECT_EQ(At(page, x, 2271), kRuleGrey) << x;
        EXPECT_EQ(At(page, x, 2272), kWhite) << x;
    }
    EXPECT_EQ(At(page, 1240, 2270), kWhite);  // the gap between the two top rules

    // The title's text cell starts at (100, 2040) and is 180 high.
    const QRect title = NonWhiteBounds(page, QRect(0, 2020, 1240, 240));
    EXPECT_GE(title.y(), 2040);
    EXPECT_LE(title.bottom(), 2040 + 180);
    EXPECT_GE(title.x(), 100);
    EXPECT_LE(title.x(), 130);

    const std::vector<TCalendarRow> rows = CalendarRows(choices);
    for (const TCalendarRow &row : rows) {
        const int y = row.RuleY;
        // A row's rule covers RuleY and RuleY + 1, from X1 to X2 - 1, with white on either side
        // and below.
        EXPECT_EQ(At(page, row.X1, y), kRuleGrey) << row.Day;
        EXPECT_EQ(At(page, row.X2 - 1, y + 1), kRuleGrey) << row.Day;
        EXPECT_EQ(At(page, row.X1 - 1, y), kWhite) << row.Day;
        EXPECT_EQ(At(page, row.X2 + 1, y), kWhite) << row.Day;
        EXPECT_EQ(At(page, row.X1, y + 2), kWhite) << row.Day;
        // Day number (ends at x1 + 60) and weekday, in red or black, within the row's cell.
        const QRect dayArea(row.X1 - 40, y - 68, 220, 66);
        const QRect drawn = NonWhiteBounds(page, dayArea);
        ASSERT_FALSE(drawn.isEmpty()) << row.Day;
        EXPECT_GE(drawn.y(), y - 65) << row.Day;
        EXPECT_LE(drawn.bottom(), y - 6) << row.Day;
        const QRect number = NonWhiteBounds(page, QRect(row.X1 - 40, y - 65, 100 + 1, 60));
        EXPECT_LE(number.right(), row.X1 + 60) << row.Day;
        EXPECT_GE(number.right(), row.X1 + 50) << row.Day;
        // Over 50 red pixels marks a red day and over 50 dark pixels a black one; exactly one of
        // the two may hold.
        EXPECT_EQ(Count(page, dayArea, IsRed) > 50, row.Red) << row.Day;
        EXPECT_EQ(Count(page, dayArea, IsDark) > 50, !row.Red) << row.Day;
        // Holiday name in black from x1 + 180; week number in black, ending at x2.
        const QRect nameArea(row.X1 + 180, y - 65, 500, 63);
        EXPECT_EQ(Count(page, nameArea, IsDark) > 50, !row.Holiday.isEmpty()) << row.Day;
        EXPECT_EQ(Count(page, nameArea, IsRed), 0) << row.Day;
        const QRect weekArea(row.X2 - 200, y - 65, 201, 63);
        const QRect week = NonWhiteBounds(page, weekArea);
        EXPECT_EQ(!week.isEmpty(), row.Week != 0) << row.Day;
        if (row.Week != 0) {
            EXPECT_LE(week.right(), row.X2);
            EXPECT_GE(week.right(), row.X2 - 8);
            EXPECT_LE(week.bottom(), y - 65 + 40);  // font height 40
        }
    }
    // Below the last row of each column nothing is drawn.
    EXPECT_EQ(NonWhiteBounds(page, QRect(0, 2340 + 70 * 15 + 2, 2480, 3408 - 3392)), QRect());
    EXPECT_EQ(NonWhiteBounds(page, QRect(1240, 2340 + 70 * 13 + 2, 1240, 3408 - 3252)), QRect());
}

TEST(CalendarPage, PictureTextIsRightAlignedAndCutAtTheMiddle)
{
    TCalendarChoices choices = Month(5, 2021);
    // Sixty W's cannot fit; the text is right-aligned, ending near x 2379, and clipped at 1240,
    // the page's middle.
    choices.Text = QString(60, u'W');  // far too wide for the right half
    Bitmap page = NewPageRaster();
    ComposeCalendarBand(page, choices);
    const QRect text = NonWhiteBounds(page, QRect(800, 2020, 1680, 70));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.x(), 1240);
    EXPECT_LE(text.right(), 2379);
    EXPECT_GE(text.right(), 2360);
    EXPECT_LE(text.bottom(), 2089);

    // Text of only spaces counts as blank and draws nothing.
    choices.Text = QStringLiteral("   ");  // blank text: nothing drawn
    Bitmap blank = NewPageRaster();
    ComposeCalendarBand(blank, choices);
    EXPECT_EQ(NonWhiteBounds(blank, QRect(1240, 2020, 1240, 70)), QRect());
}

TEST(CalendarPage, PhotoBandAndItsIndependenceFromTheCalendarBand)
{
    const Bgr colour{40, 120, 210};
    // Tiny, very wide and very tall pictures must all fill the whole 2480 by 2000 photo band
    // without throwing; a solid colour lets the corners show the cover.
    for (const QSize &size : {QSize(300, 200), QSize(1, 1), QSize(20000, 300), QSize(300, 20000)}) {
        Bitmap page;
        ASSERT_NO_THROW(page = ComposeCalendarPage(Solid(size.width(), size.height(), colour), Month(2, 2024)))
            << size.width() << "x" << size.height();
        EXPECT_EQ(NonWhiteBounds(page, QRect(0, 0, 2480, 2020)), QRect(0, 0, 2480, 2000));
        EXPECT_EQ(At(page, 0, 0), colour);
        EXPECT_EQ(At(page, 2479, 1999), colour);
    }
    Bitmap page = ComposeCalendarPage(Solid(300, 200, colour), Month(2, 2024));
    const Bitmap before = page;
    ComposePhotoBand(page, Solid(200, 300, {1, 2, 3}));
    // Recomposing the photo band leaves every row from 2000 down to the page's end at 3507
    // unchanged.
    EXPECT_TRUE(SameRegion(page, QRect(0, 2000, 2480, 1508), before, QRect(0, 2000, 2480, 1508)));
    EXPECT_EQ(At(page, 100, 100), (Bgr{1, 2, 3}));
}

TEST(CalendarPage, PreviewIsThePageScaledDown)
{
    Bitmap page = NewPageRaster();
    page.Fill(0, 0, 0);
    Bitmap preview = NewPreview();
    DrawPagePreview(page, preview);
    // The preview is 300 by 425 pixels and a black page turns it black throughout.
    EXPECT_EQ(NonWhiteBounds(preview), QRect(0, 0, 300, 425));
    EXPECT_EQ(At(preview, 150, 200), (Bgr{0, 0, 0}));
}

}  // namespace
