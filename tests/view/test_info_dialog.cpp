// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its texts and banner, closing it, and its links, which must reach the desktop's
// opener (here a small xdg-open of the test's own, first on PATH, that writes down what it got).
#include "tests/support/TestFiles.h"
#include "tests/view/ViewAccessibility.h"
#include "view/Unit_DLG_Info.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace lmk;

namespace {

TEST(InfoDialog, TextsBannerAndPlaces)
{
    TDLG_Info dialog;
    EXPECT_EQ(dialog.windowTitle(), "Information");
    EXPECT_EQ(dialog.size(), QSize(433, 385));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_LE((QGuiApplication::primaryScreen()->availableGeometry().center() - dialog.geometry().center()).manhattanLength(), 2);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));

    EXPECT_EQ(dialog.Image_Banner->size(), QSize(400, 130));
    const QImage banner = dialog.Image_Banner->pixmap().toImage();
    ASSERT_EQ(banner.size(), QSize(400, 130));
    EXPECT_GT(banner.pixelColor(200, 120).lightness(), 0);  // drawn, not an empty picture
    EXPECT_LT(banner.pixelColor(200, 120).lightness(), 80);

    EXPECT_EQ(dialog.Label_Version->text(), "Version 1.7.1 (64-bit)");
    EXPECT_EQ(dialog.Label_BS->text(), "Für Linux");
    EXPECT_EQ(dialog.Label_BS->y(), dialog.Label_Version->y());
    EXPECT_TRUE(dialog.Label_BS->alignment().testFlag(Qt::AlignRight));
    EXPECT_EQ(dialog.Label_Liability->text(),
              "Tavemo übernimmt keine Haftung für Schäden, die sich aus der Nutzung dieses Produkts ergeben. Dies gilt "
              "insbesondere für Daten- sowie Gewinnverluste jeglicher Art und deren Folgeschäden.");
    EXPECT_TRUE(dialog.Label_Liability->wordWrap());
    EXPECT_EQ(dialog.Label_Liability->size(), QSize(400, 50));
    EXPECT_LE(dialog.Label_Liability->heightForWidth(400), 50);  // the note fits its place
    EXPECT_EQ(dialog.Label_Mail->text(), "E-Mail:");
    EXPECT_EQ(dialog.Label_Web->text(), "Internet:");
    EXPECT_EQ(dialog.Link_Mail->toolTip(), "Nachricht an Tavemo...");
    EXPECT_EQ(dialog.Link_Web->toolTip(), "Tavemo-Online...");
    EXPECT_EQ(dialog.Link_Mail->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(dialog.Link_Mail->text().contains("color: #0000ff"));
    EXPECT_EQ(dialog.Button_OK->text(), "OK");
    EXPECT_TRUE(dialog.Button_OK->isDefault());

    // Every control lies inside the window and nothing overlaps the foot lines.
    for (QWidget *control : dialog.findChildren<QWidget *>())
        EXPECT_TRUE(dialog.rect().contains(control->geometry())) << control->objectName();
    EXPECT_LT(dialog.Button_OK->geometry().bottom(), dialog.Label_Legal1->y());
    for (QLabel *line : {dialog.Label_Legal1, dialog.Label_Legal2}) {
        EXPECT_TRUE(line->alignment().testFlag(Qt::AlignHCenter));
        EXPECT_LE(line->sizeHint().width(), dialog.width()) << line->text();
        EXPECT_LT(line->font().pixelSize(), QFontInfo(dialog.Label_Version->font()).pixelSize());
    }

    // A screen reader reads the version, the links with their hints and the button.
    EXPECT_NE(lmktest::FindAccessible(&dialog, QAccessible::StaticText, "Für Linux"), nullptr);
    EXPECT_NE(lmktest::FindAccessible(&dialog, QAccessible::PushButton, "OK"), nullptr);
    EXPECT_EQ(lmktest::AccessibleText(dialog.Link_Mail), TDLG_Info::kMailAddress);
    EXPECT_EQ(lmktest::AccessibleText(dialog.Link_Mail, QAccessible::Description), "Nachricht an Tavemo...");
    EXPECT_EQ(lmktest::AccessibleText(dialog.Link_Web), TDLG_Info::kWebAddress);
}

TEST(InfoDialog, OkReturnEscAndTheCloseBoxClose)
{
    struct Row {
        const char *name;
        std::function<void(TDLG_Info &)> close;
    };
    const Row table[] = {
        {"OK", [](TDLG_Info &d) { d.Button_OK->click(); }},
        {"Return", [](TDLG_Info &d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return); }},
        {"Esc", [](TDLG_Info &d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); }},
        {"close box", [](TDLG_Info &d) { d.close(); }},
        {"OK through accessibility",
         [](TDLG_Info &d) { EXPECT_TRUE(lmktest::PressAccessible(lmktest::FindAccessible(&d, QAccessible::PushButton, "OK"))); }},
    };
    for (const Row &row : table) {
        TDLG_Info dialog;
        bool closed = false;
        QTimer::singleShot(0, &dialog, [&] {
            row.close(dialog);
            closed = QTest::qWaitFor([&] { return !dialog.isVisible(); });
            if (!closed)
                dialog.reject();
        });
        dialog.exec();
        EXPECT_TRUE(closed) << row.name;
    }
}

// A click on a link hands its address to the desktop's opener: mailto for the mail program,
// the web address for the browser.
TEST(InfoDialog, LinksOpenTheMailProgramAndTheBrowser)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "the offscreen platform has no desktop opener; test_info_dialog_desktop runs this case on Xvfb";
    lmktest::TempFolder folder;
    const QString record = folder.Path("geoeffnet.txt");
    folder.Write("xdg-open", QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(folder.Path("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.Root()) + ':' + path);

    TDLG_Info dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.Link_Mail, Qt::LeftButton, {}, dialog.Link_Mail->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.Read("geoeffnet.txt").count('\n') == 1; }));
    QTest::mouseClick(dialog.Link_Web, Qt::LeftButton, {}, dialog.Link_Web->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.Read("geoeffnet.txt").count('\n') == 2; }));

    // From the keyboard: Tab goes from the OK button into each link label and then onto its
    // link (two presses per label); Return on the web link opens it, not the OK button.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Button_OK->setFocus();
    const QWidget *const road[] = {dialog.Link_Mail, dialog.Link_Mail, dialog.Link_Web, dialog.Link_Web};
    for (const QWidget *expected : road) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.Read("geoeffnet.txt").count('\n') == 3; }));
    qputenv("PATH", path);

    EXPECT_EQ(QString::fromUtf8(folder.Read("geoeffnet.txt")),
              QStringLiteral("mailto:%1\n%2\n%2\n").arg(TDLG_Info::kMailAddress, TDLG_Info::kWebAddress));
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
