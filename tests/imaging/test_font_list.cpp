// SPDX-License-Identifier: GPL-3.0-or-later
// The font lists of the text dialog and the calendar page.
#include "imaging/FontList.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

TEST(FontList, ListsNamesBeginningWithALetter)
{
    // The blank, empty and '@'-, digit- and underscore-led names are dropped, while " DejaVu Sans"
    // with its leading space and the lower-case "zeta" and "ünter" are kept.
    const QStringList installed{"@Gothic", "8514oem", "", "  ", "Arial", "Ägyptisch", "ünter", "_Hidden",
                                "Érable", "zeta", " DejaVu Sans"};
    // The kept names stay in the order they were installed in.
    EXPECT_EQ(ListedFontFamilies(installed), (QStringList{"Arial", "Ägyptisch", "ünter", "zeta", " DejaVu Sans"}));
}

TEST(FontList, SelectsTheStoredNameElseArialElseTheFamilyDrawnForIt)
{
    const QString liberation = QStringLiteral("Liberation Sans");
    // Each row pairs the listed families and the stored name with the expected pick; an empty
    // expectation means neither the stored name nor Arial is listed.
    const struct {
        QStringList listed;
        QString stored, chosen;
    } rows[] = {
        {{"Arial", "DejaVu Sans"}, "DejaVu Sans", "DejaVu Sans"},
        {{"Arial", "DejaVu Sans"}, "Nicht installiert", "Arial"},
        {{"DejaVu Sans"}, "Nicht installiert", ""},
        {{"DejaVu Sans"}, "", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ChooseFontFamily(row.listed, row.stored), row.chosen) << row.stored.toStdString();
    // The last rule can only be checked where Qt substitutes Liberation Sans for Arial, so on
    // other systems the test stops here.
    if (QFontInfo(QFont(QStringLiteral("Arial"))).family() != liberation)
        GTEST_SKIP() << "the system does not draw Arial with Liberation Sans";
    EXPECT_EQ(ChooseFontFamily({"DejaVu Sans", liberation}, "Nicht installiert"), liberation);
}

}  // namespace
