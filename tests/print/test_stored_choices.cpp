// SPDX-License-Identifier: GPL-3.0-or-later
// The choices the print dialogs start with, from settings files that hold anything: every value
// a control cannot show becomes the one it shows instead, and the calendar takes its month and
// year from the day it opens.
#include "imaging/FontList.h"
#include "print/StoredChoices.h"
#include "shell/IniFile.h"
#include "shell/Unit_Var.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

void ReadSettingsText(const char *text)
{
    ReadSettingsFrom(TIniFile::FromBytes(QByteArray(text)), TSettingsEnvironment{});
}

TEST(StoredChoices, ValuesBeyondTheControlsBecomeWhatTheControlsShow)
{
    const struct {
        const char *file;
        int format, margin, space, sheets;
    } cases[] = {
        {"[PRINTER]\nFormat=6\nMargin=10\nSpace=10\nSplit=2\n", 6, 10, 10, 2},
        {"[PRINTER]\nFormat=0\nMargin=0\nSpace=0\nSplit=4\n", 0, 0, 0, 4},
        {"[PRINTER]\nFormat=7\nMargin=11\nSpace=11\nSplit=3\n", -1, 10, 10, 4},
        {"[PRINTER]\nFormat=-1\nMargin=-1\nSpace=-1\nSplit=-2\n", -1, 0, 0, 4},
        {"[PRINTER]\nFormat=$7FFFFFFF\nMargin=2147483647\nSpace=-2147483648\nSplit=0\n", -1, 10, 0, 4},
        {"[PRINTER]\nFormat=zwei\nMargin=\nSpace=1e3\n", 1, 5, 0, 4},  // unreadable: the defaults
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ReadSettingsText(c.file);
        const TPhotoChoices photo = StoredPhotoChoices();
        EXPECT_EQ(photo.Format, c.format);
        EXPECT_EQ(photo.Margin, c.margin);
        EXPECT_EQ(StoredCardChoices().Space, c.space);
        EXPECT_EQ(StoredPosterSheets(), c.sheets);
    }
}

TEST(StoredChoices, SwitchesAndCardLayoutAreTakenAsStored)
{
    ReadSettingsText("[PRINTER]\nCenter=1\nFitPage=1\nFrame=0\nLayout1=0\nLayout2=1\nLayout3=0\nLayout4=1\n"
                     "InMarks=0\nOutMarks=1\n");
    const TPhotoChoices photo = StoredPhotoChoices();
    EXPECT_TRUE(photo.Center);
    EXPECT_TRUE(photo.FitPage);
    EXPECT_FALSE(photo.Frame);
    const TCardChoices cards = StoredCardChoices();
    EXPECT_EQ(cards.Layout, (std::array<bool, kCardCount>{false, true, false, true}));
    EXPECT_FALSE(cards.InMarks);
    EXPECT_TRUE(cards.OutMarks);
}

TEST(StoredChoices, CalendarStartsAtTodaysMonthWithAListedFontAndAKnownRegion)
{
    const QStringList families = ListedFontFamilies(QFontDatabase::families());
    ASSERT_FALSE(families.isEmpty());
    const QDate today(2031, 11, 30);
    const struct {
        const char *file;
        int region;
        bool storedFontListed;
    } cases[] = {
        {"[CALENDAR]\nRegion=0\nFont=DejaVu Sans\nText=Herbst\nWeeks=0\nHolis=0\n", 0, true},
        {"[CALENDAR]\nRegion=17\nFont=Keine solche Schrift\nText=Herbst\nWeeks=0\nHolis=0\n", 17, false},
        {"[CALENDAR]\nRegion=18\nFont=\nText=Herbst\nWeeks=0\nHolis=0\n", 17, false},
        {"[CALENDAR]\nRegion=-1\nFont=@DejaVu Sans\nText=Herbst\nWeeks=0\nHolis=0\n", 17, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ReadSettingsText(c.file);
        const TCalendarChoices choices = StoredCalendarChoices(families, today);
        EXPECT_EQ(choices.Month, 11);
        EXPECT_EQ(choices.Year, QStringLiteral("2031"));
        EXPECT_EQ(choices.Region, c.region);
        EXPECT_EQ(choices.Text, QStringLiteral("Herbst"));
        EXPECT_FALSE(choices.Weeks);
        EXPECT_FALSE(choices.Holis);
        // The font is always one of the list (or none when the list has neither it nor a twin
        // of Arial), and the stored one when it is listed.
        EXPECT_TRUE(choices.Font.isEmpty() || families.contains(choices.Font)) << choices.Font.toStdString();
        if (c.storedFontListed)
            EXPECT_EQ(choices.Font, CalendarFont);
        else
            EXPECT_NE(choices.Font, CalendarFont);
    }
}

}  // namespace
