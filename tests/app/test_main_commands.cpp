// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: the enabling of its buttons and menu entries, the keyboard table,
// the menus' places, the two views, and picture operations through the real command path.
#include "app/Unit_Lumikon.h"
#include "app/Unit_PictureArchive.h"
#include "archive/TThumbsList.h"
#include "archive/Unit_ArchiveFile.h"
#include "controls/TLMKRibbonToolBar.h"
#include "controls/TLMKRibbonTransButton.h"
#include "controls/TLMKSmoothImage.h"
#include "shell/Unit_Var.h"
#include "tests/app/MainWindowHome.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Mouse.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace lmk;

namespace {

class MainCommands : public lmktest::MainWindowHome {
protected:
    // The window in one of the states the tables name.
    enum class State { NoPicture, Picture, Edited };

    // Builds a shown window in the requested state. For NoPicture it passes an empty path. For the
    // others it waits until PicturePresent() turns true, because the check just after show() may
    // come before the picture is there. EXPECT is used rather than ASSERT because gtest's fatal
    // assertions cannot be used in a function that returns a value. Edited applies one edit on top
    // of the loaded picture, so that state is Picture plus one undo step and a changed photo.
    std::unique_ptr<TForm_Lumikon> Window(State state, int w = 40, int h = 30)
    {
        auto window = std::make_unique<TForm_Lumikon>(state == State::NoPicture ? QString() : Picture(w, h));
        window->show();
        if (state != State::NoPicture) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->PicturePresent(); }));
        }
        if (state == State::Edited)
            window->Document().ApplyEdit(Edited());
        return window;
    }
    // Looks the ribbon up by its object name; every helper below that touches the ribbon goes
    // through this lookup.
    static TLMKRibbonToolBar &Ribbon(TForm_Lumikon &window)
    {
        return *window.findChild<TLMKRibbonToolBar *>(QStringLiteral("RibbonToolBar_LK"));
    }
    // Searches linearly by caption, and the first button with that caption wins. When none
    // matches, it records a non-fatal failure and returns button 0, so the caller still gets a
    // reference and the test goes on, already marked as failed.
    static TToolButtonCollectionItem &RibbonItem(TForm_Lumikon &window, const QString &caption)
    {
        TLMKRibbonToolBar &bar = Ribbon(window);
        for (int i = 0; i < bar.ToolButtonCount(); ++i)
            if (bar.ToolButton(i).Caption() == caption)
                return bar.ToolButton(i);
        ADD_FAILURE() << "no ribbon button " << caption;
        return bar.ToolButton(0);
    }
    // findChildren searches recursively, so it finds every trans button anywhere below the quick
    // toolbar panel, not only its direct children.
    static QList<TLMKRibbonTransButton *> QuickButtons(TForm_Lumikon &window)
    {
        return window.findChild<QWidget *>(QStringLiteral("Panel_QuickToolBar"))->findChildren<TLMKRibbonTransButton *>();
    }
    // Matches on the hint text. It returns nullptr when nothing matches, which is why callers
    // check the result with ASSERT_NE before clicking.
    static TLMKRibbonTransButton *QuickButton(TForm_Lumikon &window, const QString &hint)
    {
        for (TLMKRibbonTransButton *button : QuickButtons(window))
            if (button->Hint() == hint)
                return button;
        return nullptr;
    }
    static QMenu *Menu(TForm_Lumikon &window, const char *name)
    {
        return window.findChild<QMenu *>(QString::fromLatin1(name));
    }
    // Compares only the text before the first tab, so the shortcut part is ignored: "In die
    // Zwischenablage &kopieren\tStrg+C" matches the caption "In die Zwischenablage &kopieren". The
    // ampersands must be given as the caption has them. Submenus are searched depth-first, and the
    // first hit in menu order is returned.
    static QAction *Entry(QMenu *menu, const QString &caption)
    {
        for (QAction *action : menu->actions()) {
            if (action->text().section('\t', 0, 0) == caption)
                return action;
            if (action->menu())
                if (QAction *inner = Entry(action->menu(), caption))
                    return inner;
        }
        return nullptr;
    }

    // Waits for the next round of the window's enabling timer.
    static void WaitForEnabling(TForm_Lumikon &window)
    {
        auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
        ASSERT_NE(timer, nullptr);
        QSignalSpy round(timer, &QTimer::timeout);
        ASSERT_TRUE(round.wait());
    }

    // Lives as long as the fixture, so the message boxes the window shows while it starts are
    // answered with OK and do not block the test.
    lmktest::TMessageBoxAnswerer Answerer{QStringLiteral("OK")};  // the start's notes
};

const QStringList kRibbonCaptions = {"Foto scannen", "Bilddatei öffnen", "Bearbeiten", "Rückgängig",
                                     "Ansicht",      "Archiv",           "Foto drucken", "Foto speichern",
                                     "Hilfe- themen", "Info",            "Programm beenden"};

// Buttons whose commands this program offers follow the enabling rules; the others
// (scanning, printing, the about box and the tool dialogs still to come) stay disabled.
TEST_F(MainCommands, ButtonsAreEnabledExactlyWhileTheirConditionHolds)
{
    // A caption missing from a row's map is not checked in that state. For example, the Edited row
    // checks only three buttons.
    struct Row {
        State state;
        std::map<QString, bool> ribbon;  // caption → enabled
    };
    const std::vector<Row> table = {
        {State::NoPicture,
         {{"Bilddatei öffnen", true}, {"Archiv", true}, {"Hilfe- themen", true}, {"Programm beenden", true},
          {"Bearbeiten", false}, {"Rückgängig", false}, {"Ansicht", false}, {"Foto speichern", false}}},
        {State::Picture,
         {{"Bilddatei öffnen", true}, {"Archiv", true}, {"Bearbeiten", true}, {"Rückgängig", false},
          {"Ansicht", true}, {"Foto speichern", true}}},
        {State::Edited, {{"Rückgängig", true}, {"Bearbeiten", true}, {"Foto speichern", true}}},
    };
    // Each row gets its own fresh window, so the states never influence each other.
    for (const Row &row : table) {
        auto window = Window(row.state);
        // Reading Enabled() before the timer's round could still show the window's initial states.
        WaitForEnabling(*window);
        for (const auto &[caption, enabled] : row.ribbon)
            EXPECT_EQ(RibbonItem(*window, caption).Enabled(), enabled) << caption << " in state " << int(row.state);
        // The quick buttons have one rule: enabled whenever a picture is present, which covers
        // both Picture and Edited.
        for (TLMKRibbonTransButton *button : QuickButtons(*window)) {
            EXPECT_EQ(button->Enabled(), row.state != State::NoPicture)
                << button->Hint() << " in state " << int(row.state);
        }
    }
}

TEST_F(MainCommands, TheKeyboardTableRunsACommandOnlyUnderItsCondition)
{
    const auto ctrl = Qt::ControlModifier;
    const auto none = Qt::NoModifier;
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        // One expected result per State. nullopt means KeyCommand must report that the combination
        // runs nothing in that state.
        std::optional<TCommand> noPicture, picture, edited;
    };
    // A short name for nullopt, so the table's columns stay readable.
    const std::nullopt_t no = std::nullopt;
    const std::vector<Row> table = {
        {Qt::Key_A, ctrl, no, TCommand::ViewMenu, TCommand::ViewMenu},
        {Qt::Key_B, ctrl, no, TCommand::EditMenu, TCommand::EditMenu},
        {Qt::Key_C, ctrl, no, TCommand::Copy, TCommand::Copy},
        {Qt::Key_D, ctrl, no, TCommand::Print, TCommand::Print},
        {Qt::Key_N, ctrl, TCommand::Scan, TCommand::Scan, TCommand::Scan},
        {Qt::Key_O, ctrl, TCommand::Open, TCommand::Open, TCommand::Open},
        {Qt::Key_R, ctrl, no, no, TCommand::Reverse},
        {Qt::Key_S, ctrl, no, TCommand::Save, TCommand::Save},
        {Qt::Key_V, ctrl, no, TCommand::Paste, TCommand::Paste},
        {Qt::Key_Z, ctrl, no, no, TCommand::Undo},
        {Qt::Key_Z, ctrl | Qt::ShiftModifier | Qt::AltModifier, no, no, TCommand::Undo},
        {Qt::Key_E, none, TCommand::FitToImage, TCommand::FitToImage, TCommand::FitToImage},
        {Qt::Key_E, Qt::ShiftModifier, TCommand::FitToImage, TCommand::FitToImage, TCommand::FitToImage},
        {Qt::Key_O, none, no, TCommand::OriginalView, TCommand::OriginalView},
        {Qt::Key_V, none, no, TCommand::Fullscreen, TCommand::Fullscreen},
        {Qt::Key_W, none, TCommand::ExpandArchive, TCommand::ExpandArchive, TCommand::ExpandArchive},
        {Qt::Key_X, none, no, no, no},  // a PNG file carries no EXIF data
        {Qt::Key_F1, none, TCommand::Help, TCommand::Help, TCommand::Help},
        {Qt::Key_F2, none, TCommand::About, TCommand::About, TCommand::About},
        {Qt::Key_F3, none, no, TCommand::ViewMenu, TCommand::ViewMenu},
        {Qt::Key_F4, none, TCommand::ArchiveMenu, TCommand::ArchiveMenu, TCommand::ArchiveMenu},
        {Qt::Key_F11, none, no, TCommand::Fullscreen, TCommand::Fullscreen},
        // the other table never applies: Ctrl+E is no command, plain C or S neither
        {Qt::Key_E, ctrl, no, no, no},
        {Qt::Key_W, ctrl, no, no, no},
        {Qt::Key_C, none, no, no, no},
        {Qt::Key_S, none, no, no, no},
        {Qt::Key_F1, ctrl, no, no, no},
    };
    // Every row is checked against the column for the current state, using one window per state.
    for (const State state : {State::NoPicture, State::Picture, State::Edited}) {
        auto window = Window(state);
        for (const Row &row : table) {
            const std::optional<TCommand> wanted =
                state == State::NoPicture ? row.noPicture : state == State::Picture ? row.picture : row.edited;
            // Ints are combined with the modifiers' bit value for the failure message. Ctrl with
            // Key_Z, for example, prints as "Ctrl+Z".
            EXPECT_EQ(window->KeyCommand(row.key, row.modifiers), wanted)
                << QKeySequence(row.key | row.modifiers.toInt()).toString().toStdString() << " in state "
                << int(state);
        }
    }
}

TEST_F(MainCommands, KeysRunTheirCommandsAndStillReachTheFocusedControl)
{
    // The thumbs list gets the focus, so the key clicks below go to it first and not to the
    // window.
    auto window = Window(State::Picture);
    QWidget *list = window->Archive().ThumbsList();
    list->setFocus();
    QWidget *thumbs = window->findChild<QWidget *>(QStringLiteral("Panel_Thumbs"));
    // The archive panel's width before any key, used to check that the second W brings it back.
    const int narrow = thumbs->width();

    struct KeySpy : QObject {
        int Keys = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Adds one for each KeyPress. keyClick sends a press and a release, so the six clicks
            // below should count 6.
            Keys += event->type() == QEvent::KeyPress;
            // Returning false lets every key pass on to the list, so the count shows that the
            // window ran the commands without swallowing the keys.
            return false;
        }
    } spy;
    list->installEventFilter(&spy);

    QTest::keyClick(list, Qt::Key_W);
    // 272 is the width of the expanded archive panel; the same value is expected after a restart
    // at the end of this file.
    EXPECT_EQ(thumbs->width(), 272);
    QTest::keyClick(list, Qt::Key_O);
    EXPECT_TRUE(window->OriginalViewShown());
    QTest::keyClick(list, Qt::Key_E);
    EXPECT_TRUE(window->FitToImageMode());
    EXPECT_TRUE(window->findChild<TLMKSmoothImage *>(QStringLiteral("Image_Original"))->FitToImage());
    // The second W, O and E toggle each of the three states back.
    QTest::keyClick(list, Qt::Key_W);
    QTest::keyClick(list, Qt::Key_O);
    QTest::keyClick(list, Qt::Key_E);
    EXPECT_EQ(thumbs->width(), narrow);
    EXPECT_FALSE(window->OriginalViewShown());
    EXPECT_FALSE(window->FitToImageMode());
    EXPECT_EQ(spy.Keys, 6);
}

TEST_F(MainCommands, RotateRightThroughItsButtonThenUndo)
{
    // A large 4000 x 3000 picture, so the swapped sizes in the status bar cannot be confused with
    // each other.
    auto window = Window(State::Picture, 4000, 3000);
    WaitForEnabling(*window);
    TLMKRibbonTransButton *rotate = QuickButton(*window, "Bild um 90º nach rechts drehen");
    ASSERT_NE(rotate, nullptr);
    EXPECT_FALSE(RibbonItem(*window, "Rückgängig").Enabled());
    // A value copy, kept so its byte count can still be compared after the rotation and the undo.
    const Bitmap before = window->Document().Current();

    QTest::mouseClick(rotate, Qt::LeftButton);
    // Turning right swaps width and height: 4000 x 3000 becomes 3000 x 4000.
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "3000 x 4000 Pixel");
    // The command must restore any override cursor it set; a leftover one would still be on the
    // stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const Bitmap &turned = window->Document().Current();
    EXPECT_EQ(turned.Format(), PixelFormat::pf32bit);
    EXPECT_TRUE(window->Document().PhotoChanged());
    // The undo button follows the timer, so the test waits for a round before reading it.
    WaitForEnabling(*window);
    EXPECT_TRUE(RibbonItem(*window, "Rückgängig").Enabled());

    PressKey(*window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "4000 x 3000 Pixel");
    // Only the byte count is compared, not the pixels, because a copy was taken before the
    // rotation.
    EXPECT_EQ(window->Document().Current().ByteCount(), before.ByteCount());
    WaitForEnabling(*window);
    // After the single undo there is nothing left to undo, so the button turns off again.
    EXPECT_FALSE(RibbonItem(*window, "Rückgängig").Enabled());
}

TEST_F(MainCommands, ADoubleClickOnAButtonRunsItsCommandOnce)
{
    auto window = Window(State::Picture, 40, 30);
    WaitForEnabling(*window);
    TLMKRibbonTransButton *rotate = QuickButton(*window, "Bild um 90º nach rechts drehen");
    ASSERT_NE(rotate, nullptr);
    // A double click delivers two presses. The expected 30 x 40 shows that the rotation ran once,
    // since two turns would give 40 x 30 again.
    lmktest::DoubleClick(rotate, rotate->rect().center());

    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "30 x 40 Pixel");
    // A single undo restores 40 x 30, which confirms that only one step was recorded.
    window->RunCommand(TCommand::Undo);
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "40 x 30 Pixel");
}

TEST_F(MainCommands, WithoutAPictureTheStatusFieldsShowTheStartTexts)
{
    // Each road takes the photo out of the window in its own way; both must leave the same start
    // texts in the status bar.
    struct Road {
        const char *name;
        std::function<void(TForm_Lumikon &)> closeThePhoto;
    };
    const Road roads[] = {
        {"clearing the archive", [](TForm_Lumikon &window) { window.Archive().PM_ArchivClearClick(); }},
        {"opening a saved archive",
         [this](TForm_Lumikon &window) {
             // An empty thumbs list saved as an archive file in the test's home folder. Opening it
             // leaves the window with nothing to show.
             TThumbsList empty;
             const QString saved = Home.Path("leer.lka");
             SaveArchiveFile(saved, empty);
             // Answers the next modal dialog, the file dialog: it writes the saved path into the
             // name field and accepts.
             lmktest::WhenModalShown([saved](QWidget *dialog) {
                 dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(saved);
                 static_cast<QDialog *>(dialog)->accept();
             });
             window.Archive().PM_ArchivOpenClick();
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        auto window = Window(State::Edited);
        // Makes sure the status text actually changes, so the checks below cannot pass by
        // accident.
        ASSERT_NE(StatusText(*window, "StatusBar_Quelle"), "Kein Bild vorhanden");
        road.closeThePhoto(*window);
        ASSERT_FALSE(window->PicturePresent());
        EXPECT_EQ(StatusText(*window, "StatusBar_Quelle"), "Kein Bild vorhanden");
        EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "Bitte scannen Sie ein Foto oder öffnen Sie eine Bilddatei...");
    }
}

TEST_F(MainCommands, TheSecondUndoAfterTwoOperationsDoesNothing)
{
    // A 6 x 4 picture, so after the right turn the status reads 4 x 6.
    auto window = Window(State::Picture, 6, 4);
    window->RunCommand(TCommand::RotateRight);
    // The shared pointer is kept so identity can be compared; equal pixels alone would not prove
    // that undo returned the same object.
    const std::shared_ptr<const Bitmap> afterFirst = window->Document().SharedCurrent();
    window->RunCommand(TCommand::FlipHorizontal);
    window->RunCommand(TCommand::Undo);
    EXPECT_EQ(window->Document().SharedCurrent(), afterFirst);
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "4 x 6 Pixel");
    // A second undo finds no step left. The current picture stays the one after the first
    // operation, and CanUndo is false, so only one step is kept.
    window->RunCommand(TCommand::Undo);
    EXPECT_EQ(window->Document().SharedCurrent(), afterFirst);
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "4 x 6 Pixel");
    EXPECT_FALSE(window->Document().CanUndo());
}

TEST_F(MainCommands, TheOriginalViewAlwaysTakesHalfTheCentralWidthPlusFour)
{
    auto window = Window(State::Picture);
    // Central, original and title panels are looked up by object name; the width rule is checked
    // between the first two.
    QWidget *central = window->findChild<QWidget *>(QStringLiteral("Panel_Foto_Original"));
    QWidget *original = window->findChild<QWidget *>(QStringLiteral("Panel_Original"));
    QWidget *fotoTitle = window->findChild<QWidget *>(QStringLiteral("GradPanel_Foto_Titel"));
    EXPECT_FALSE(fotoTitle->isVisible());
    // Showing the original view also shows the photo title panel, and hiding it hides both.
    window->ToggleOriginalView();
    EXPECT_TRUE(fotoTitle->isVisible());
    // Sizes of different widths, one odd. For example, if the central panel is 1000 wide, the
    // original view must be 1000 / 2 + 4 = 504.
    for (const QSize size : {QSize(1000, 700), QSize(1301, 800), QSize(700, 600)}) {
        window->resize(size);
        // Layout after resize may not be finished at once, so QTRY_COMPARE retries until it
        // matches or times out.
        QTRY_COMPARE(original->width(), central->width() / 2 + 4);
    }
    window->ToggleOriginalView();
    EXPECT_FALSE(original->isVisible());
    EXPECT_FALSE(fotoTitle->isVisible());
}

TEST_F(MainCommands, MenusOpenBelowTheirButtonOrAtTheirKeyboardPlace)
{
    auto window = Window(State::Picture);
    // At the origin, window and screen coordinates differ only by the frame, and the menus are
    // less likely to be pushed by the screen edge.
    window->move(0, 0);
    WaitForEnabling(*window);
    TLMKRibbonToolBar &bar = Ribbon(*window);
    // Per menu: its ribbon caption, its object name, the key that opens it, and the x the keyboard
    // uses in window coordinates.
    struct Row {
        const char *caption;
        const char *menu;
        int key;
        Qt::KeyboardModifiers modifiers;
        int keyboardX;
    };
    for (const Row &row : {Row{"Bearbeiten", "PopupMenu_Edit", Qt::Key_B, Qt::ControlModifier, 120},
                           Row{"Ansicht", "PopupMenu_View", Qt::Key_F3, Qt::NoModifier, 262},
                           Row{"Archiv", "PopupMenu_Archiv", Qt::Key_F4, Qt::NoModifier, 315}}) {
        QMenu *menu = Menu(*window, row.menu);
        ASSERT_NE(menu, nullptr) << row.menu;
        TLMKRibbonToolButton *button = RibbonItem(*window, row.caption).Button();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(menu->isVisible()) << row.menu;
        // A click opens the menu at the button's left edge, on the ribbon's lower border, mapped
        // to screen coordinates.
        EXPECT_EQ(menu->pos(), bar.mapToGlobal(QPoint(button->x(), bar.height()))) << row.menu;
        // Each menu is closed before the next open, so isVisible checks only the latest way of
        // opening.
        menu->close();
        PressKey(*window, row.key, row.modifiers);
        ASSERT_TRUE(menu->isVisible()) << row.menu;
        // The keyboard opens the menu at a fixed x in window coordinates (120, 262 or 315) and at
        // the ribbon's height.
        EXPECT_EQ(menu->pos(), window->mapToGlobal(QPoint(row.keyboardX, bar.height()))) << row.menu;
        menu->close();
    }
}

TEST_F(MainCommands, EditAndViewMenuEntriesFollowThePhotoWhenTheyOpen)
{
    // An empty clipboard, so the paste entry starts disabled whatever earlier tests copied.
    QApplication::clipboard()->clear();
    auto window = Window(State::Picture);
    QMenu *edit = Menu(*window, "PopupMenu_Edit");
    QMenu *view = Menu(*window, "PopupMenu_View");
    // The entries are updated when a menu opens, so a quick popup and close is enough to refresh
    // them without a menu staying open.
    const auto openAndClose = [](QMenu *menu) {
        menu->popup(QPoint(0, 0));
        menu->close();
    };

    openAndClose(edit);
    // With an empty clipboard paste is off, and the restore entry is off because nothing has been
    // changed yet.
    EXPECT_FALSE(Entry(edit, "Aus der Zwischenablage &einfügen")->isEnabled());
    EXPECT_FALSE(Entry(edit, "Originalbi&ld wieder herstellen")->isEnabled());
    EXPECT_TRUE(Entry(edit, "In &Graustufenbild umwandeln")->isEnabled());
    EXPECT_TRUE(Entry(edit, "Nach &rechts drehen")->isEnabled());
    // The entry's full text carries the shortcut after a tab.
    EXPECT_EQ(Entry(edit, "In die Zwischenablage &kopieren")->text(), "In die Zwischenablage &kopieren\tStrg+C");

    // Copy fills the clipboard and Grayscale changes the photo; together they enable both paste
    // and restore at the next opening.
    window->RunCommand(TCommand::Copy);
    window->RunCommand(TCommand::Grayscale);
    openAndClose(edit);
    EXPECT_TRUE(Entry(edit, "Aus der Zwischenablage &einfügen")->isEnabled());
    EXPECT_TRUE(Entry(edit, "Originalbi&ld wieder herstellen")->isEnabled());

    openAndClose(view);
    EXPECT_FALSE(Entry(view, "&Originalbild (O)")->isChecked());
    EXPECT_FALSE(Entry(view, "Bild &einpassen (E)")->isChecked());
    // The picture is a PNG file, so the EXIF entry stays disabled.
    EXPECT_FALSE(Entry(view, "E&XIF-Daten (X)")->isEnabled());
    window->ToggleOriginalView();
    window->ToggleFitToImage();
    openAndClose(view);
    EXPECT_TRUE(Entry(view, "&Originalbild (O)")->isChecked());
    EXPECT_TRUE(Entry(view, "Bild &einpassen (E)")->isChecked());
    // Triggering the checked entry runs the same toggle, so the original view is hidden again.
    Entry(view, "&Originalbild (O)")->trigger();
    EXPECT_FALSE(window->OriginalViewShown());
}

TEST_F(MainCommands, TheEditMenuHasItsEntriesInOrder)
{
    // The order is checked without a picture; the captions do not depend on the photo.
    auto window = Window(State::NoPicture);
    QStringList captions;
    // Separators become "-", and a submenu's entries follow their parent with two spaces in front,
    // so the nesting shows in the joined string.
    for (QAction *action : Menu(*window, "PopupMenu_Edit")->actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->menu())
            for (QAction *inner : action->menu()->actions())
                captions << "  " + (inner->isSeparator() ? QStringLiteral("-") : inner->text());
    }
    EXPECT_EQ(captions.join('|'),
              "&Automatische Tonwertkorrektur|&Helligkeit und Kontrast verbessern|-|&Bildgröße ändern...|"
              "DPI-Wert einstellen...|&Farben, Helligkeit und Kontrast anpassen...|Bild &schärfen|"
              "&Moire oder Kratzer entfernen (Bild glätten)|&Rotation und Spiegelung|  Nach &links drehen|"
              "  Nach &rechts drehen|  -|  &Horizontal spiegeln|  &Vertikal spiegeln|"
              "Bilda&usrichtung korrigieren...|Bildauss&chnitt...|Bil&dfehler korrigieren...|"
              "In &Graustufenbild umwandeln|&Invertieren (Negativbild/Tonwertumkehr)|R&ote Augen entfernen...|"
              "&Text einfügen...|Bilderrahmen &wählen...|Bild mit Schatten|-|Se&pia-Färbung (Dunkelkammer-Effekt)|"
              "Bild ei&nfärben (Tönung mit einer bestimmten Farbe)|-|In die Zwischenablage &kopieren\tStrg+C|"
              "Aus der Zwischenablage &einfügen\tStrg+V|-|Originalbi&ld wieder herstellen\tStrg+R");
}

TEST_F(MainCommands, TheDpiCommandShowsTheChosenValue)
{
    auto window = Window(State::Picture);
    // Chooses the list's last entry and confirms with the dialog's own OK button.
    lmktest::WhenModalShown([](QWidget *dialog) {
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("ComboBox_DPI"));
        list->setCurrentIndex(list->count() - 1);
        dialog->findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
    });
    window->RunCommand(TCommand::Dpi);
    // The last DPI entry is expected to be 1200.
    EXPECT_EQ(StatusText(*window, "StatusBar_DPI"), "1200 DPI");
    QWidget *field = window->findChild<QWidget *>(QStringLiteral("StatusBar_DPI"));
    // The status field fits its text: the text's advance in the field's own font plus 10 pixels.
    EXPECT_EQ(field->width(), field->fontMetrics().horizontalAdvance("1200 DPI") + 10);
}

TEST_F(MainCommands, CancellingTheColourChooserLeavesThePhotoAlone)
{
    auto window = Window(State::Picture);
    // Rejecting the colour chooser must leave no undo step and no change mark.
    lmktest::WhenModalShown([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    window->RunCommand(TCommand::Colorize);
    EXPECT_FALSE(window->Document().CanUndo());
    EXPECT_FALSE(window->Document().PhotoChanged());
}

TEST_F(MainCommands, TheRibbonKeepsItsPlaceAndHeightWhenTheWindowChanges)
{
    auto window = Window(State::NoPicture);
    TLMKRibbonToolBar &bar = Ribbon(*window);
    // The smallest size and a large one; the ribbon's place and height must not depend on the
    // window.
    for (const QSize size : {QSize(700, 600), QSize(1920, 1050)}) {
        window->resize(size);
        // The width follows the window only after layout, so it is retried.
        QTRY_COMPARE(bar.width(), window->width());
        EXPECT_EQ(bar.geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(bar.height(), 77);
    }
    // every button lies inside the bar at the minimum width, and none overlaps the next
    window->resize(700, 600);
    // One past the right edge of the previous button, since QRect::right is left + width - 1. A
    // button from 0 to 49 sets right to 50, and the next must start at 50 or later.
    int right = 0;
    for (int i = 0; i < bar.ToolButtonCount(); ++i) {
        const QRect button = bar.ToolButton(i).Button()->geometry();
        EXPECT_GE(button.left(), right) << i;
        right = button.right() + 1;
    }
    // The last button must end inside the 700 pixels.
    EXPECT_LE(right, 700);
}

}  // namespace

namespace {

// Counts the pixels a symbol actually draws.
int DrawnPixels(const QImage &symbol)
{
    int drawn = 0;
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            drawn += qAlpha(symbol.pixel(x, y)) > 64;
    return drawn;
}

TEST_F(MainCommands, EveryButtonShowsASymbol)
{
    auto window = Window(State::NoPicture);
    TLMKRibbonToolBar &bar = Ribbon(*window);
    for (int i = 0; i < bar.ToolButtonCount(); ++i) {
        const TToolButtonCollectionItem &item = bar.ToolButton(i);
        // Only items in button mode are checked; other modes are skipped.
        if (item.ButtonMode() != TLMKRibbonToolButtonMode::bmButton)
            continue;
        // QList::value returns a null image for an index out of range, so a wrong index fails the
        // size check.
        const QImage symbol = bar.Images().value(item.ImageIndex());
        EXPECT_EQ(symbol.size(), QSize(32, 32)) << item.Caption();
        EXPECT_GT(DrawnPixels(symbol), 20) << item.Caption();
    }
    const QList<TLMKRibbonTransButton *> quick = QuickButtons(*window);
    // Exactly 15 quick buttons, each 28 x 28 with a symbol no wider than the button.
    EXPECT_EQ(quick.size(), 15);
    for (TLMKRibbonTransButton *button : quick) {
        EXPECT_LE(button->Symbol().width(), 28) << button->Hint();
        EXPECT_GT(DrawnPixels(button->Symbol()), 20) << button->Hint();
        EXPECT_EQ(button->size(), QSize(28, 28));
    }
}

}  // namespace

namespace {

using lmktest::PressOk;

// How a test answers the dialog a command opens, if any.
using TAnswer = std::function<void(QWidget *dialog)>;

// A dialog answer that rejects, used to cancel every tool dialog.
void Cancel(QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); }

struct TPictureCommand {
    TCommand Command;
    // True when the command opens a modal dialog the test must answer first; no-dialog commands
    // are run directly.
    bool Dialog;
};

// Ten commands work directly and eleven open a dialog; both loops below go through this one list.
const TPictureCommand kPictureCommands[] = {
    {TCommand::Improve, false},       {TCommand::AutoAdjust, false},   {TCommand::Antialias, false},
    {TCommand::RotateLeft, false},    {TCommand::RotateRight, false},  {TCommand::FlipHorizontal, false},
    {TCommand::FlipVertical, false},  {TCommand::Grayscale, false},    {TCommand::Invert, false},
    {TCommand::Sepia, false},         {TCommand::Colorize, true},      {TCommand::Resolution, true},
    {TCommand::Editing, true},        {TCommand::Sharpen, true},       {TCommand::Correction, true},
    {TCommand::Cutting, true},        {TCommand::Text, true},          {TCommand::Frame, true},
    {TCommand::Shade, true},         {TCommand::RedEye, true},
    {TCommand::Repair, true},
};

// A picture with structure in every channel, so that each command changes something.
QString StructuredPicture(lmktest::TempFolder &home)
{
    // 24 x 16 with 24 bits per pixel. The channel values are x * 9, y * 13 + 40 and (x ^ y) * 17,
    // each modulo 256; at (2, 3) they are 18, 79 and 17. No channel is constant, so grayscale,
    // inversion or a flip all change something.
    Bitmap picture(24, 16, PixelFormat::pf24bit);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            lmktest::Set(picture, x, y, {(x * 9) % 256, (y * 13 + 40) % 256, ((x ^ y) * 17) % 256});
    const QString path = home.Path("struktur.png");
    EncodePngFile(picture, path, 72);
    return path;
}

TEST_F(MainCommands, EveryPictureCommandRecordsAnUndoStepThatBringsThePictureBack)
{
    // Built from the structured picture rather than the plain one used by Window(), so every
    // command has something to change.
    TForm_Lumikon window(StructuredPicture(Home));
    window.show();
    QTRY_VERIFY(window.PicturePresent());
    for (const TPictureCommand &row : kPictureCommands) {
        // The pointer before the command; after the undo it must be the very same object.
        const std::shared_ptr<const Bitmap> before = window.Document().SharedCurrent();
        if (row.Dialog)
            lmktest::WhenModalShown(PressOk);
        window.RunCommand(row.Command);
        EXPECT_TRUE(window.Document().CanUndo()) << int(row.Command);
        EXPECT_TRUE(window.Document().PhotoChanged()) << int(row.Command);
        EXPECT_NE(window.Document().SharedCurrent(), before) << int(row.Command);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << int(row.Command);
        window.RunCommand(TCommand::Undo);
        EXPECT_EQ(window.Document().SharedCurrent(), before) << int(row.Command);
        // After each undo there is no step left, so every command starts from the opened picture
        // with an empty history.
        EXPECT_FALSE(window.Document().CanUndo()) << int(row.Command);
    }
}

TEST_F(MainCommands, TheDecorationDialogsGiveTheirResultToThePhoto)
{
    struct Row {
        TCommand command;
        // The size grows by ShadeWidth, set to 10 below, so the 24 x 16 picture becomes 34 x 26.
        int grownBy;                       // the shadow enlarges the picture
        std::pair<int, int> changedPixel;  // a pixel the decoration covers, from the lower right
        lmktest::Bgr color;
    };
    // changedPixel counts from the lower right, so {1, 1} means the last pixel: (Width - 1, Height
    // - 1).
    const Row table[] = {
        {TCommand::Text, 0, {1, 1}, {0xC0, 0xC0, 0xC0}},    // the solid band along the bottom edge
        {TCommand::Frame, 0, {1, 1}, {255, 255, 255}},      // the white "Standard" border
        {TCommand::Shade, 10, {1, 1}, {255, 255, 255}},     // the outermost shadow step stays background
    };
    TForm_Lumikon window(StructuredPicture(Home));
    window.show();
    QTRY_VERIFY(window.PicturePresent());
    // The window has read the settings; the dialogs read these when they open.
    ShadeBack = clWhite;
    ShadeWidth = 10;
    ShadeThick = 75;
    RahmenFarbe = clWhite;
    TextHintergrund = true;
    TextTransparenz = 0;
    TextGrund = clSilver;
    TextPosition = 1;
    TextAbstand = 0;
    for (const Row &row : table) {
        SCOPED_TRACE(int(row.command));
        const std::shared_ptr<const Bitmap> before = window.Document().SharedCurrent();
        lmktest::WhenModalShown(PressOk);
        window.RunCommand(row.command);
        const Bitmap &after = *window.Document().SharedCurrent();
        // ASSERT stops this row if the size is wrong, before the pixel lookup depends on it.
        ASSERT_EQ(after.Width(), before->Width() + row.grownBy);
        ASSERT_EQ(after.Height(), before->Height() + row.grownBy);
        EXPECT_EQ(lmktest::At(after, after.Width() - row.changedPixel.first, after.Height() - row.changedPixel.second),
                  row.color);
        window.RunCommand(TCommand::Undo);
        EXPECT_EQ(window.Document().SharedCurrent(), before);
    }
}

TEST_F(MainCommands, TheRetouchingDialogsGiveTheirWorkToThePhoto)
{
    struct Row {
        TCommand command;
        const char *title;
        // Run before OK, so the work is what OK hands to the photo.
        TAnswer work;          // what the user does in the dialog before "Übernehmen"
        QPoint changed, from;  // a pixel the work changes, and where its new colour comes from
    };
    const Row table[] = {
        {TCommand::RedEye, "Rote Augen entfernen",
         [](QWidget *dialog) {
             dialog->findChild<QSlider *>(QStringLiteral("TrackBar_RedEye"))->setValue(7);
             dialog->findChild<QPushButton *>(QStringLiteral("Button_Remove"))->click();
         },
         {16, 12}, {}},
        {TCommand::Repair, "Bildfehler korrigieren",
         [](QWidget *dialog) {
             auto *image = dialog->findChild<QWidget *>(QStringLiteral("Image_Repair"));
             // Right click at (1, 1), then left click at (12, 5). The expected source (2, 2) and
             // target (13, 6) are one pixel right and down of these points.
             QTest::mouseClick(image, Qt::RightButton, {}, {1, 1});
             QTest::mouseClick(image, Qt::LeftButton, {}, {12, 5});
         },
         {13, 6}, {2, 2}},
    };
    TForm_Lumikon window(StructuredPicture(Home));
    window.show();
    QTRY_VERIFY(window.PicturePresent());
    for (const Row &row : table) {
        SCOPED_TRACE(row.title);
        const std::shared_ptr<const Bitmap> before = window.Document().SharedCurrent();
        QString title;
        // Captures the title and performs the work, then confirms, all while the dialog is open
        // inside RunCommand.
        lmktest::WhenModalShown([&](QWidget *dialog) {
            title = dialog->windowTitle();
            row.work(dialog);
            PressOk(dialog);
        });
        window.RunCommand(row.command);
        EXPECT_EQ(title, row.title);
        const Bitmap &after = *window.Document().SharedCurrent();
        ASSERT_EQ(after.Width(), before->Width());
        EXPECT_NE(lmktest::At(after, row.changed.x(), row.changed.y()),
                  lmktest::At(*before, row.changed.x(), row.changed.y()));
        if (!row.from.isNull()) {
            EXPECT_EQ(lmktest::At(after, row.changed.x(), row.changed.y()),
                      lmktest::At(*before, row.from.x(), row.from.y()));
        }
        window.RunCommand(TCommand::Undo);
        EXPECT_EQ(window.Document().SharedCurrent(), before);
    }
}

TEST_F(MainCommands, CancellingAToolDialogLeavesThePhotoAsItWas)
{
    TForm_Lumikon window(StructuredPicture(Home));
    window.show();
    QTRY_VERIFY(window.PicturePresent());
    const std::shared_ptr<const Bitmap> opened = window.Document().SharedCurrent();
    // First without an earlier step, then with one edit, so a cancel must keep an undo step that
    // already exists.
    for (const bool edited : {false, true}) {
        if (edited)
            window.Document().ApplyEdit(Edited());
        for (const TPictureCommand &row : kPictureCommands) {
            if (!row.Dialog)
                continue;
            SCOPED_TRACE(testing::Message() << "command " << int(row.Command) << (edited ? ", edited" : ""));
            const std::shared_ptr<const Bitmap> before = window.Document().SharedCurrent();
            lmktest::WhenModalShown(Cancel);
            window.RunCommand(row.Command);
            // A cancelled dialog must not replace the picture object, even with an equal copy.
            EXPECT_EQ(window.Document().SharedCurrent(), before);
            // CanUndo and PhotoChanged reflect only the earlier edit, never the cancelled command.
            EXPECT_EQ(window.Document().CanUndo(), edited);
            EXPECT_EQ(window.Document().PhotoChanged(), edited);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
    // One undo is enough to return to the opened picture, so the cancels recorded nothing.
    window.RunCommand(TCommand::Undo);  // the edit's undo step survived every cancel
    EXPECT_EQ(window.Document().SharedCurrent(), opened);
}
TEST_F(MainCommands, TheQuickButtonBildausschnittCropsAndUndoBringsThePictureBack)
{
    auto window = Window(State::Picture, 3000, 2000);
    WaitForEnabling(*window);
    TLMKRibbonTransButton *crop = nullptr;
    // No break, so the last button with this hint wins if there are several.
    for (TLMKRibbonTransButton *button : QuickButtons(*window))
        if (button->Hint() == "Bildausschnitt")
            crop = button;
    ASSERT_NE(crop, nullptr);
    EXPECT_TRUE(crop->isEnabled());
    const std::shared_ptr<const Bitmap> before = window->Document().SharedCurrent();
    QString title;
    lmktest::WhenModalShown([&title](QWidget *dialog) {
        title = dialog->windowTitle();
        PressOk(dialog);
    });
    QTest::mouseClick(crop, Qt::LeftButton);
    EXPECT_EQ(title, "Bildschnitt");
    // The frame the dialog opens with: from (49, 49) to (2960, 1957) of the picture.
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "2911 x 1908 Pixel");
    EXPECT_TRUE(window->Document().CanUndo());
    // Undo through the keyboard table, so the real key path is checked as well.
    PressKey(*window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->Document().SharedCurrent(), before);
    EXPECT_EQ(StatusText(*window, "StatusBar_Size"), "3000 x 2000 Pixel");
}

TEST_F(MainCommands, TheAlignmentEntryOfTheEditMenuTurnsThePictureWithAnUndoStep)
{
    auto window = Window(State::Picture, 600, 400);
    QAction *entry = Entry(Menu(*window, "PopupMenu_Edit"), "Bilda&usrichtung korrigieren...");
    ASSERT_NE(entry, nullptr);
    // Emits aboutToShow directly, which updates the entries without showing the menu.
    window->findChild<QMenu *>(QStringLiteral("PopupMenu_Edit"))->aboutToShow();
    EXPECT_TRUE(entry->isEnabled());
    const std::shared_ptr<const Bitmap> before = window->Document().SharedCurrent();
    lmktest::WhenModalShown([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Bildausrichtung korrigieren");
        // The helper does the straightening in the dialog and confirms it.
        lmktest::StraightenAlongALine(dialog);
    });
    entry->trigger();
    const Bitmap &turned = window->Document().Current();
    EXPECT_EQ(turned.Width(), 600);  // turned into the picture's own size, white corners
    // The top left corner, outside the turned content, is expected to be white.
    EXPECT_EQ(lmktest::At(turned, 0, 0), (lmktest::Bgr{255, 255, 255}));
    EXPECT_TRUE(window->Document().CanUndo());
    window->RunCommand(TCommand::Undo);
    EXPECT_EQ(window->Document().SharedCurrent(), before);
}

}  // namespace

namespace {

TEST_F(MainCommands, TheArchiveKeepsWhatTheOpenCommandAddedAcrossARestart)
{
    const QString path = Picture(400, 300);
    {
        // A window without a picture, so the open command is the only thing that adds to the
        // archive.
        TForm_Lumikon window;
        window.show();
        // The file dialog gets the path and is accepted, so clicking the ribbon button opens the
        // file.
        lmktest::WhenModalShown([path](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::mouseClick(RibbonItem(window, "Bilddatei öffnen").Button(), Qt::LeftButton);
        ASSERT_TRUE(window.PicturePresent());
        ASSERT_EQ(window.Archive().ThumbsList()->GetThumbsCount(), 1);
        // Expands the archive before the window is destroyed at the end of the block.
        PressKey(window, Qt::Key_W);
    }
    // The thumbs file exists after the first window is gone.
    EXPECT_TRUE(QFileInfo::exists(Documents() + "/thumbs.dat"));
    // Because ArchivSize is reset to narrow, the 272 checked below cannot be left over from the
    // first window through this variable.
    ArchivSize = kArchivNarrow;  // as a new run of the program starts: only the file remembers
    TForm_Lumikon window;
    window.show();
    // Starting again shows the remembered thumbnail but opens no picture.
    EXPECT_FALSE(window.PicturePresent());  // the archive only remembers, it opens nothing
    ASSERT_EQ(window.Archive().ThumbsList()->GetThumbsCount(), 1);
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("Panel_Thumbs"))->width(), 272);
}

}  // namespace
