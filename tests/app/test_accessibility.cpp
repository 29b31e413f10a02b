// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a screen reader sees it, through Qt's accessibility interfaces: every
// control's role, name, description, state and actions; the road from a picture through an
// operation and back pressed by actions alone; and the keyboard's Tab order with its focus frame.
// What the window announces is heard on the desktop's accessibility bus (tests/a11y), since
// Qt passes announcements on only while a real assistive technology listens.
#include "app/Unit_Lumikon.h"
#include "archive/ThumbsAccessible.h"
#include "controls/FocusFrame.h"
#include "controls/TLMKRibbonToolBar.h"
#include "controls/TLMKRibbonTransButton.h"
#include "tests/app/MainWindowHome.h"
#include "tests/support/ModalDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace lmk;

namespace {

// The first interface below `root` (depth first, in child order) with this role and name.
QAccessibleInterface *Find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *found = Find(root->child(i), role, name))
            return found;
    return nullptr;
}

QStringList Actions(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

const QString kPress = QAccessibleActionInterface::pressAction();
const QString kMenu = QAccessibleActionInterface::showMenuAction();
const QString kFocus = QAccessibleActionInterface::setFocusAction();

class Accessibility : public lmktest::MainWindowHome {
protected:
    // The window with a picture of 40 x 30 opened as the open command does (so it has its tile
    // in the archive), once its buttons follow the picture.
    std::unique_ptr<TForm_Lumikon> WindowWithPicture()
    {
        auto window = std::make_unique<TForm_Lumikon>();
        window->show();
        window->Document().OpenPictureFile(Picture(40, 30), true);
        EXPECT_TRUE(window->PicturePresent());
        QAccessibleInterface *edit = Find(Root(*window), QAccessible::ButtonMenu, QStringLiteral("Bearbeiten"));
        EXPECT_TRUE(edit && QTest::qWaitFor([&] { return !edit->state().disabled; }))
            << "the ribbon's buttons never followed the picture";
        return window;
    }
    static QAccessibleInterface *Root(TForm_Lumikon &window) { return QAccessible::queryAccessibleInterface(&window); }

    lmktest::TMessageBoxAnswerer Answerer{QStringLiteral("OK")};  // the start's notes
};

struct TControlRow {
    QAccessible::Role Role;
    const char *Name;
    const char *Description;
    std::optional<bool> Enabled;  // nullopt: follows commands still being built
    QStringList ActionsWhenEnabled;
};

TEST_F(Accessibility, EveryControlOfTheMainWindowHasItsRoleNameDescriptionStateAndActions)
{
    auto window = WindowWithPicture();
    const QString picture = Home.Path("bild.png");
    using R = QAccessible::Role;
    const auto quick = [](const char *hint, std::optional<bool> enabled = std::nullopt) {
        return TControlRow{R::Button, hint, "", enabled, {kPress, kFocus}};
    };
    const std::vector<TControlRow> rows = {
        {R::Window, "LMK Lumikon (64-bit) - LMK Software", "", true, {}},
        // the ribbon, by caption, described by its hint
        {R::Button, "Foto scannen", "Scanner-Dialog öffnen (Strg+N)", std::nullopt, {kPress, kFocus}},
        {R::Button, "Bilddatei öffnen", "Foto aus Bilddatei laden (Strg+O)", true, {kPress, kFocus}},
        {R::ButtonMenu, "Bearbeiten", "Bild bearbeiten (Strg+B)", true, {kPress, kMenu, kFocus}},
        {R::Button, "Rückgängig", "Letzte Änderung zurücknehmen (Strg+Z)", false, {}},
        {R::ButtonMenu, "Ansicht", "Ansichtsoptionen (F3)", true, {kPress, kMenu, kFocus}},
        {R::ButtonMenu, "Archiv", "Archivoptionen (F4)", true, {kPress, kMenu, kFocus}},
        {R::Button, "Foto drucken", "Verschiedene Druckausgaben (Strg+D)", std::nullopt, {kPress, kFocus}},
        {R::Button, "Foto speichern", "Foto als Bilddatei speichern (Strg+S)", std::nullopt, {kPress, kFocus}},
        {R::Button, "Hilfethemen", "Anleitung zum Programm (F1)", true, {kPress, kFocus}},
        {R::Button, "Info", "Informationen zum Programm (F2)", std::nullopt, {kPress, kFocus}},
        {R::Button, "Programm beenden", "", true, {kPress, kFocus}},
        // the quick buttons, by hint
        quick("Bildgröße ändern"),
        quick("Farben, Helligkeit und Kontrast anpassen"),
        quick("Bild schärfen"),
        quick("Bild stufenweise glätten"),
        quick("Bild um 90º nach links drehen", true),
        quick("Bild um 90º nach rechts drehen", true),
        quick("Horizontal spiegeln", true),
        quick("Vertikal spiegeln", true),
        quick("Bildausschnitt"),
        quick("Bildfehler korrigieren"),
        quick("In Graustufenbild umwandeln", true),
        quick("Invertieren (Negativbild/Tonwertumkehr)", true),
        quick("Text einfügen"),
        quick("Bilderrahmen wählen"),
        quick("Bild mit Schatten"),
        // title bars and status fields, by their texts
        {R::StaticText, "Originalbild", "", true, {}},
        {R::StaticText, "Bildbearbeitung", "", true, {}},
        {R::StaticText, "bild.png", "", true, {}},
        {R::StaticText, "40 x 30 Pixel", "", true, {}},
        {R::StaticText, "300 DPI", "", true, {}},
        // the image views, by their titles, described by the picture's size
        {R::Graphic, "Originalbild", "40 x 30 Pixel", true, {}},
        {R::Graphic, "Bildbearbeitung", "40 x 30 Pixel", true, {}},
        // the archive: a list of tiles named by their files
        {R::List, "Bilderarchiv", "", true, {kFocus}},
    };
    QAccessibleInterface *root = Root(*window);
    for (const TControlRow &row : rows) {
        SCOPED_TRACE(row.Name);
        QAccessibleInterface *iface = Find(root, row.Role, QString::fromUtf8(row.Name));
        ASSERT_NE(iface, nullptr) << "no control with this role and name";
        EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(row.Description));
        const bool enabled = !iface->state().disabled;
        if (row.Enabled) {
            EXPECT_EQ(enabled, *row.Enabled);
        }
        EXPECT_EQ(Actions(iface), enabled ? row.ActionsWhenEnabled : QStringList());
        EXPECT_EQ(root->indexOfChild(iface) >= 0 || iface->parent() != nullptr, true) << "not linked into the tree";
    }

    QAccessibleInterface *tile = Find(root, QAccessible::ListItem, QStringLiteral("bild.png"));
    ASSERT_NE(tile, nullptr) << "the opened picture has no tile in the archive";
    EXPECT_EQ(tile->text(QAccessible::Description), picture);
    EXPECT_TRUE(tile->state().selectable);
    EXPECT_EQ(Actions(tile), (QStringList{kPress, ThumbOpenAction(), kMenu}));
    EXPECT_EQ(tile->parent()->text(QAccessible::Name), "Bilderarchiv");
    EXPECT_EQ(tile->parent()->indexOfChild(tile), 0);
}

TEST_F(Accessibility, TheRibbonIsAToolBarOfItsButtonsAndSeparatorsInBarOrder)
{
    auto window = WindowWithPicture();
    QAccessibleInterface *bar = Root(*window)->child(0);
    ASSERT_EQ(bar->role(), QAccessible::ToolBar);
    QStringList seen;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *child = bar->child(i);
        EXPECT_EQ(child->parent()->object(), bar->object());
        seen << (child->role() == QAccessible::Separator ? QStringLiteral("|") : child->text(QAccessible::Name));
    }
    EXPECT_EQ(seen, (QStringList{"Foto scannen", "Bilddatei öffnen", "|", "Bearbeiten", "Rückgängig", "|", "Ansicht",
                                 "Archiv", "|", "Foto drucken", "Foto speichern", "|", "Hilfethemen", "Info", "|",
                                 "Programm beenden"}));
}

// The road a screen reader user takes: an operation and its undo pressed through actions only.
TEST_F(Accessibility, GrayscaleAndUndoArePressedThroughActions)
{
    auto window = WindowWithPicture();
    QAccessibleInterface *root = Root(*window);
    QAccessibleInterface *gray = Find(root, QAccessible::Button, QStringLiteral("In Graustufenbild umwandeln"));
    QAccessibleInterface *undo = Find(root, QAccessible::Button, QStringLiteral("Rückgängig"));
    ASSERT_TRUE(gray && undo);
    const std::shared_ptr<const Bitmap> opened = window->Document().SharedCurrent();

    gray->actionInterface()->doAction(kPress);
    QTRY_VERIFY(window->Document().SharedCurrent() != opened);
    const Bitmap &grayed = window->Document().Current();
    const uint8_t *pixel = grayed.ScanLine(0);
    EXPECT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]) << "the picture is not gray";
    QTRY_VERIFY(!undo->state().disabled);
    EXPECT_EQ(Actions(undo), (QStringList{kPress, kFocus}));

    undo->actionInterface()->doAction(kPress);
    QTRY_VERIFY(!window->Document().CanUndo());
    EXPECT_EQ(window->Document().Current().ScanLine(0)[0], opened->ScanLine(0)[0]);
    QTRY_VERIFY(undo->state().disabled);
    EXPECT_TRUE(Actions(undo).isEmpty());
}

TEST_F(Accessibility, TheViewsAreDescribedByThePictureTheyShow)
{
    TForm_Lumikon window;
    window.show();
    QAccessibleInterface *view = Find(Root(window), QAccessible::Graphic, QStringLiteral("Bildbearbeitung"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Description), "Kein Bild vorhanden");
    window.Document().OpenPictureFile(Picture(64, 48), false);
    EXPECT_EQ(view->text(QAccessible::Description), "64 x 48 Pixel");
    window.Document().ApplyEdit(Edited());
    EXPECT_EQ(view->text(QAccessible::Description), "10 x 20 Pixel");
}

TEST_F(Accessibility, ADropButtonOpensItsMenuThroughItsAction)
{
    auto window = WindowWithPicture();
    QAccessibleInterface *edit = Find(Root(*window), QAccessible::ButtonMenu, QStringLiteral("Bearbeiten"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->state().hasPopup);
    edit->actionInterface()->doAction(kMenu);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAccessibleInterface *entry = Find(QAccessible::queryAccessibleInterface(menu), QAccessible::MenuItem,
                                       QStringLiteral("In Graustufenbild umwandeln"));
    EXPECT_NE(entry, nullptr) << "the menu's entries are readable";
    menu->close();
}

// Tab goes through the enabled ribbon buttons in bar order, then the quick buttons, then the
// archive list; Space and Return press the focused button, which shows its focus frame.
TEST_F(Accessibility, TheKeyboardReachesEveryButtonAndPressesIt)
{
    auto window = WindowWithPicture();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    std::vector<QWidget *> order;
    QWidget *start = window->nextInFocusChain();
    for (QWidget *w = start; order.size() < 64; w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            order.push_back(w);
        if (w->nextInFocusChain() == start)
            break;
    }
    // Group 0: the ribbon, 1: the quick buttons, 2: the archive list; Tab never goes back a group.
    QStringList names;
    std::vector<int> groups;
    for (QWidget *w : order) {
        names << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        groups.push_back(qobject_cast<TLMKRibbonToolButton *>(w)     ? 0
                         : qobject_cast<TLMKRibbonTransButton *>(w) ? 1
                         : names.back() == "Bilderarchiv"            ? 2
                                                                     : -1);
    }
    const std::string seen = names.join(", ").toStdString();
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end())) << seen;
    EXPECT_EQ(groups.front(), 0) << seen;
    EXPECT_EQ(groups.back(), 2) << seen;
    for (const char *name : {"Bilddatei öffnen", "Bearbeiten", "Archiv", "Hilfethemen", "Programm beenden",
                             "In Graustufenbild umwandeln", "Horizontal spiegeln", "Bilderarchiv"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " is no Tab stop: " << seen;
    EXPECT_FALSE(names.contains("Rückgängig")) << "a disabled button is no Tab stop";
    EXPECT_TRUE(names.indexOf("Bilddatei öffnen") < names.indexOf("Bearbeiten")) << seen;

    // Tab from the last quick button reaches the list.
    QWidget *lastQuick = order[order.size() - 2];
    lastQuick->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(lastQuick->hasFocus());
    QTest::keyClick(lastQuick, Qt::Key_Tab);
    QTRY_VERIFY(order.back()->hasFocus());

    // The focused quick button shows its frame and Space presses it.
    auto *flip = window->findChild<TLMKRibbonTransButton *>(QStringLiteral("Horizontal spiegeln"));
    ASSERT_NE(flip, nullptr);
    flip->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(flip->hasFocus());
    const QImage look = flip->grab().toImage();
    const QRect frame = FocusFrameRect(flip->size(), 2);
    EXPECT_EQ(look.pixelColor(frame.topLeft()), FocusFrameColor(frame.left(), frame.top()));
    EXPECT_EQ(look.pixelColor(frame.left() + 1, frame.top()), FocusFrameColor(frame.left() + 1, frame.top()));
    const std::shared_ptr<const Bitmap> before = window->Document().SharedCurrent();
    QTest::keyClick(flip, Qt::Key_Space);
    EXPECT_NE(window->Document().SharedCurrent(), before);

    // Return on the focused undo button takes the flip back.
    auto *undo = static_cast<TLMKRibbonToolButton *>(
        Find(Root(*window), QAccessible::Button, QStringLiteral("Rückgängig"))->object());
    QTRY_VERIFY(undo->Enabled());
    undo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(undo->hasFocus());
    QTest::keyClick(undo, Qt::Key_Return);
    EXPECT_EQ(window->Document().SharedCurrent(), before);
    // Now disabled again, the button passes the focus on.
    QTRY_VERIFY(!undo->hasFocus());
}

}  // namespace
