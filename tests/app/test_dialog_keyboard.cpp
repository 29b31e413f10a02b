// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog the main window opens can be used without a mouse and read by a screen reader:
// the focus starts inside it, Tab reaches each of its controls in a sensible order and comes
// back round, every control Tab reaches has a name, Escape leaves it and Return applies it.
#include "app/Unit_Lumikon.h"
#include "tests/app/MainWindowHome.h"
#include "tests/support/ModalDialogs.h"
#include "view/Unit_DLG_EXIF.h"
#include "view/Unit_DLG_Info.h"
#include "view/Unit_DLG_JPGQuality.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace lmk;

namespace {

std::function<void(TForm_Lumikon &)> Command(TCommand command)
{
    return [command](TForm_Lumikon &window) { window.RunCommand(command); };
}

struct TDialogRow {
    std::function<void(TForm_Lumikon &)> Open;
    const char *Title;
    QStringList TabStops;  // object names, from the first focus round to it again
};

void PrintTo(const TDialogRow &row, std::ostream *out) { *out << row.Title; }

const TDialogRow kDialogs[] = {
    {Command(TCommand::Resolution), "Bildgröße ändern",
     {"Edit_Width", "Edit_Height", "CheckBox_Proportional", "ComboBox_InterpolationMode", "Button_OK", "Button_Cancel",
      "Button_Help"}},
    {Command(TCommand::Editing), "Farben, Helligkeit und Kontrast anpassen",
     {"TrackBar_Brightness", "TrackBar_Contrast", "TrackBar_Saturation", "TrackBar_RedGamma", "TrackBar_GreenGamma",
      "TrackBar_BlueGamma", "CheckBox_Keep", "Button_Back", "Button_OK", "Button_Cancel", "Button_Help"}},
    {Command(TCommand::Sharpen), "Bild schärfen",
     {"TrackBar_Sharpen", "Button_OK", "Button_Cancel", "Button_Help", "ScrollBox_Sharpen"}},
    {Command(TCommand::RedEye), "Rote Augen entfernen",
     {"TrackBar_RedEye", "Button_Remove", "Button_OK", "Button_Cancel", "Button_Help",
      "ScrollBox_RedEye"}},
    {Command(TCommand::Repair), "Bildfehler korrigieren",
     {"TrackBar_RepairSize", "Button_OK", "Button_Cancel", "Button_Help", "ScrollBox_Repair"}},
    {Command(TCommand::Dpi), "DPI", {"ComboBox_DPI", "Button_OK", "Button_Cancel"}},
    // asked before a JPEG file is written
    {[](TForm_Lumikon &window) { TDLG_JPGQuality(&window).exec(); }, "JPG-Komprimierung",
     {"TrackBar_Quality", "Button_OK", "Button_Cancel", "Button_Help"}},
    // the EXIF window of a photo (the window's own picture is a PNG file without EXIF data)
    {[](TForm_Lumikon &window) {
         TExifData exif;
         exif.CameraMake = "Testkamera AG";
         TDLG_EXIF(&window, exif).exec();
     },
     "EXIF-Daten",
     {"Button_OK", "Edit_CameraMake", "Edit_CameraModel", "Edit_LensModel", "Edit_Software", "Edit_DateTime",
      "Edit_ExposureTime", "Edit_FNumber", "Edit_Focal", "Edit_Flash", "Edit_ExposureBias", "Edit_Size",
      "Edit_Resolution", "Edit_ColorSpace", "Button_Help"}},
    // a link label takes two presses: one onto the label, one onto its link
    {Command(TCommand::About), "Information", {"Button_OK", "Link_Mail", "Link_Mail", "Link_Web", "Link_Web"}},
};

class DialogKeyboard : public lmktest::MainWindowHome, public ::testing::WithParamInterface<TDialogRow> {};

TEST_P(DialogKeyboard, TabReachesEveryNamedControlEscapeLeavesAndReturnApplies)
{
    const TDialogRow &row = GetParam();
    lmktest::TMessageBoxAnswerer answerer(QStringLiteral("OK"));
    TForm_Lumikon window(Picture(40, 30));
    window.show();
    QTRY_VERIFY(window.PicturePresent());

    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Return");
        std::optional<int> result;
        QString title;
        QStringList stops, nameless;
        lmktest::WhenModalShown([&](QWidget *shown) {
            auto *dialog = qobject_cast<QDialog *>(shown);
            ASSERT_NE(dialog, nullptr);
            QObject::connect(dialog, &QDialog::finished, [&](int code) { result = code; });
            title = QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name);
            QWidget *first = QApplication::focusWidget();
            ASSERT_TRUE(first && dialog->isAncestorOf(first)) << "the focus does not start in the dialog";
            for (QWidget *w = first; stops.size() <= row.TabStops.size();) {
                stops << w->objectName();
                if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << w->objectName();
                QTest::keyClick(w, Qt::Key_Tab);
                w = QApplication::focusWidget();
                if (w == first)
                    break;
            }
            // Back to the first control, where Return means the dialog's default button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        });
        row.Open(window);
        QTRY_VERIFY(result.has_value());
        EXPECT_EQ(title, QString::fromUtf8(row.Title));
        EXPECT_EQ(stops, row.TabStops);
        EXPECT_TRUE(nameless.isEmpty()) << "controls without a name: " << nameless.join(", ").toStdString();
        EXPECT_EQ(*result, key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeyboard, ::testing::ValuesIn(kDialogs));

}  // namespace
