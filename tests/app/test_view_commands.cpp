// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's viewing commands: full screen (V, F11, the View menu, a double click on
// either view), the EXIF window (X, the View menu) and the about box (F2, the "Info" button),
// each under its condition.
#include "app/Unit_Lumikon.h"
#include "controls/TLMKRibbonToolBar.h"
#include "controls/TLMKSmoothImage.h"
#include "tests/app/MainWindowHome.h"
#include "tests/support/ModalDialogs.h"
#include "view/Unit_DLG_EXIF.h"
#include "view/Unit_DLG_Fullscreen.h"
#include "view/Unit_DLG_Info.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace lmk;

namespace {

class ViewCommands : public lmktest::MainWindowHome {
protected:
    std::unique_ptr<TForm_Lumikon> Window(const QString &picture)
    {
        auto window = std::make_unique<TForm_Lumikon>(picture);
        window->show();
        if (!picture.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->PicturePresent(); }));
        }
        return window;
    }

    // Runs `trigger` and returns what the modal window it opened was, as `inspect` finds it
    // (then closes it); "" when no modal window opened.
    static QString OpenedBy(const std::function<void()> &trigger, const std::function<QString(QWidget *)> &inspect)
    {
        QString seen;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            watcher.stop();
            seen = inspect(dialog);
            if (auto *modal = qobject_cast<QDialog *>(dialog))
                modal->reject();
        });
        watcher.start();
        trigger();  // returns at once when it opened nothing
        return seen;
    }

    static QAction *ViewEntry(TForm_Lumikon &window, const QString &caption)
    {
        QMenu *menu = window.findChild<QMenu *>(QStringLiteral("PopupMenu_View"));
        menu->popup(QPoint(0, 0));
        menu->close();
        for (QAction *action : menu->actions())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << "no entry " << caption;
        return nullptr;
    }

    lmktest::TMessageBoxAnswerer Answerer{QStringLiteral("OK")};  // the start's notes
};

// Which picture a full-screen view shows: "current", "original" or "other".
std::function<QString(QWidget *)> FullscreenOf(TForm_Lumikon &window)
{
    return [&window](QWidget *dialog) {
        auto *view = qobject_cast<TDLG_Fullscreen *>(dialog);
        if (!view)
            return QStringLiteral("not the full-screen view");
        const Bitmap *shown = view->Image_Fullscreen->Picture();
        return shown == window.Document().SharedCurrent().get()    ? QStringLiteral("current")
               : shown == window.Document().SharedOriginal().get() ? QStringLiteral("original")
                                                                   : QStringLiteral("other");
    };
}

TEST_F(ViewCommands, FullScreenOpensWithThePictureOfItsRoad)
{
    auto window = Window(Picture(40, 30));
    window->Document().ApplyEdit(Edited());  // the two views now show different pictures
    window->ToggleOriginalView();
    auto *edit = window->findChild<TLMKSmoothImage *>(QStringLiteral("Image_Foto"));
    auto *original = window->findChild<TLMKSmoothImage *>(QStringLiteral("Image_Original"));
    const auto inspect = FullscreenOf(*window);

    struct Row {
        const char *name;
        std::function<void()> trigger;
        const char *shows;
    };
    const Row table[] = {
        {"V", [&] { PressKey(*window, Qt::Key_V); }, "current"},
        {"F11", [&] { PressKey(*window, Qt::Key_F11); }, "current"},
        {"View menu", [&] { ViewEntry(*window, "&Vollbildansicht (V)")->trigger(); }, "current"},
        {"double click on the edit view", [&] { QTest::mouseDClick(edit, Qt::LeftButton); }, "current"},
        {"double click on the original view", [&] { QTest::mouseDClick(original, Qt::LeftButton); }, "original"},
        {"right double click", [&] { QTest::mouseDClick(edit, Qt::RightButton); }, ""},
    };
    for (const Row &row : table)
        EXPECT_EQ(OpenedBy(row.trigger, inspect), row.shows) << row.name;
    EXPECT_TRUE(ViewEntry(*window, "&Vollbildansicht (V)")->isEnabled());
}

// V toggles: the view opened by V closes on V, and the photo is as it was.
TEST_F(ViewCommands, VOpensAndClosesTheFullScreenView)
{
    auto window = Window(Picture(40, 30));
    const std::shared_ptr<const Bitmap> before = window->Document().SharedCurrent();
    bool closedByV = false;
    lmktest::WhenModalShown([&](QWidget *dialog) {
        QTest::keyClick(dialog, Qt::Key_V);
        closedByV = !dialog->isVisible();
    });
    PressKey(*window, Qt::Key_V);
    EXPECT_TRUE(closedByV);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window->Document().SharedCurrent(), before);
    EXPECT_FALSE(window->Document().PhotoChanged());
}

TEST_F(ViewCommands, WithoutAPictureNeitherKeysNorDoubleClicksOpenAnything)
{
    auto window = Window(QString());
    auto *edit = window->findChild<TLMKSmoothImage *>(QStringLiteral("Image_Foto"));
    const auto anything = [](QWidget *dialog) { return dialog->metaObject()->className() + QString(); };
    EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_V); }, anything), "");
    EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_F11); }, anything), "");
    EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_X); }, anything), "");
    EXPECT_EQ(OpenedBy([&] { QTest::mouseDClick(edit, Qt::LeftButton); }, anything), "");
    EXPECT_EQ(OpenedBy([&] { window->ShowFullscreen(nullptr); }, anything), "");
}

// X and the View menu open the EXIF window only while the photo carries EXIF data.
TEST_F(ViewCommands, TheExifWindowNeedsExifData)
{
    const QString jpeg = lmktest::ExifJpeg(Home, "kamera.jpg", {"-Make=Testkamera AG", "-FNumber=56/10"});
    const auto makeShown = [](QWidget *dialog) {
        auto *exif = qobject_cast<TDLG_EXIF *>(dialog);
        return exif ? exif->Edit_CameraMake->text() + " " + exif->Edit_FNumber->text() : QStringLiteral("other");
    };
    auto window = Window(jpeg);
    EXPECT_TRUE(ViewEntry(*window, "E&XIF-Daten (X)")->isEnabled());
    EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_X); }, makeShown), "Testkamera AG 56/10");
    EXPECT_EQ(OpenedBy([&] { ViewEntry(*window, "E&XIF-Daten (X)")->trigger(); }, makeShown), "Testkamera AG 56/10");

    // After an edit the window still shows the file's data.
    window->RunCommand(TCommand::Grayscale);
    EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_X); }, makeShown), "Testkamera AG 56/10");

    // Another file without EXIF data drops it (the edit is given up first).
    window->Document().ClosePicture();
    window->Document().OpenPictureFile(Picture(20, 10), false);
    ASSERT_EQ(window->Document().Current().Width(), 20);
    EXPECT_FALSE(ViewEntry(*window, "E&XIF-Daten (X)")->isEnabled());
    EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_X); }, makeShown), "");
}

// A photo whose EXIF block is damaged opens as a photo without EXIF data, and nobody is told.
TEST_F(ViewCommands, ADamagedExifBlockOpensThePhotoWithoutExifAndWithoutAMessage)
{
    QString path = lmktest::ExifJpeg(Home, "kaputt.jpg", {"-Make=Testkamera AG"}, 60, 40);
    QByteArray bytes = Home.Read("kaputt.jpg");
    const int tiff = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6;
    ASSERT_GT(tiff, 6);
    bytes[tiff] = 'X';  // a byte order no reader knows
    bytes[tiff + 1] = 'X';
    Home.Write("kaputt.jpg", bytes);

    auto window = Window(QString());
    Answerer.Texts.clear();
    window->Document().OpenPictureFile(path, false);
    EXPECT_EQ(window->Document().Current().Width(), 60);
    EXPECT_EQ(window->Document().ExifData(), nullptr);
    EXPECT_TRUE(Answerer.Texts.isEmpty()) << Answerer.Texts.join('|');
    EXPECT_FALSE(ViewEntry(*window, "E&XIF-Daten (X)")->isEnabled());
}

// F2 and the "Info" button open the about box, with and without a picture.
TEST_F(ViewCommands, TheAboutBoxIsAlwaysThere)
{
    const auto about = [](QWidget *dialog) {
        auto *info = qobject_cast<TDLG_Info *>(dialog);
        return info ? info->Label_BS->text() : QStringLiteral("other");
    };
    for (const QString &picture : {QString(), Picture(30, 20)}) {
        auto window = Window(picture);
        auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
        QSignalSpy round(timer, &QTimer::timeout);
        ASSERT_TRUE(round.wait());
        TLMKRibbonToolBar *bar = window->findChild<TLMKRibbonToolBar *>(QStringLiteral("RibbonToolBar_LK"));
        TToolButtonCollectionItem *info = nullptr;
        for (int i = 0; i < bar->ToolButtonCount(); ++i)
            if (bar->ToolButton(i).Caption() == "Info")
                info = &bar->ToolButton(i);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->Enabled());
        EXPECT_EQ(OpenedBy([&] { PressKey(*window, Qt::Key_F2); }, about), "Für Linux");
        EXPECT_EQ(OpenedBy([&] { QTest::mouseClick(info->Button(), Qt::LeftButton); }, about), "Für Linux");
    }
}

}  // namespace
