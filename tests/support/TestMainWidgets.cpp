// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ThumbsAccessible.h"
#include "controls/ControlsAccessible.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator qtGerman;  // Qt's own buttons and dialogs in German, as in the program
    if (qtGerman.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtGerman);
    // The painted controls' accessibility, as the program's application object installs it.
    lmk::InstallControlsAccessibility();
    lmk::InstallThumbsAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
