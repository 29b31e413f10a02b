// SPDX-License-Identifier: GPL-3.0-or-later
// The painted controls as assistive technology and the keyboard see them: roles, names,
// descriptions, states and actions; the focus frame's pixels; Return and Space on a button.
#include "controls/ControlsAccessible.h"
#include "controls/FocusFrame.h"
#include "controls/TLMKDsgGroupBox.h"
#include "controls/TLMKRibbonToolBar.h"
#include "controls/TLMKRibbonTransButton.h"
#include "controls/TLMKSmoothImage.h"
#include "controls/TPicturePreview.h"
#include "controls/TVistaGradPanel.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

// The result can be null for an object without an accessible interface; Actions uses it unchecked,
// so it must be given objects that have one.
QAccessibleInterface *Iface(QObject *object) { return QAccessible::queryAccessibleInterface(object); }

// Returns an empty list when there is no action interface, so a separator or a disabled button
// compares equal to an empty QStringList.
QStringList Actions(QObject *object)
{
    QAccessibleActionInterface *actions = Iface(object)->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// Qt's standard action names, compared in the order actionNames() must list them.
const QString kPress = QAccessibleActionInterface::pressAction();
const QString kMenu = QAccessibleActionInterface::showMenuAction();
const QString kFocus = QAccessibleActionInterface::setFocusAction();

TEST(RibbonAccessibleName, ReadsACaptionAsItIsMeant)
{
    // Each row pairs a raw caption with the expected name. A hyphen followed by a space or newline
    // joins the halves of one word, a hyphen before "und"/"oder" or inside a word stays, a single
    // & is dropped, && becomes a literal &, whitespace runs collapse, the ends are trimmed, and
    // empty stays empty.
    const struct {
        const char *Caption, *Name;
    } cases[] = {
        {"Hilfe- themen", "Hilfethemen"},         // the line break of one word
        {"Hilfe-\nthemen", "Hilfethemen"},
        {"Foto- und Bildbearbeitung", "Foto- und Bildbearbeitung"},  // a shared word part stays
        {"Bild- oder Textrahmen", "Bild- oder Textrahmen"},
        {"Foto-Export", "Foto-Export"},
        {"&Datei öffnen", "Datei öffnen"},
        {"Bilder && Rahmen", "Bilder & Rahmen"},
        {"  Foto\n  scannen ", "Foto scannen"},
        {"", ""},
    };
    // The caption is streamed into the failure message, so a failing row names itself.
    for (const auto &c : cases)
        EXPECT_EQ(RibbonAccessibleName(QString::fromUtf8(c.Caption)), QString::fromUtf8(c.Name)) << c.Caption;
}

TEST(FocusFrame, AlternatesLightAndDarkPixelsOnTheOutlineOnly)
{
    // The margin is taken off every side: 38x68 with margin 2 gives origin (2, 2) and size 34x64,
    // while a width of 4 leaves nothing, so the rect is null.
    EXPECT_EQ(FocusFrameRect(QSize(38, 68), 2), QRect(2, 2, 34, 64));
    EXPECT_TRUE(FocusFrameRect(QSize(4, 40), 2).isNull());
    // For a 12x10 image the frame runs from (2, 2) to (9, 7).
    QImage image(12, 10, QImage::Format_RGB32);
    const QColor ground(0x40, 0x80, 0x20);
    image.fill(ground);
    {
        QPainter painter(&image);
        PaintFocusFrame(painter, FocusFrameRect(image.size(), 2));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A pixel is on the outline when it lies on one of the frame's four border lines and
            // within its bounds; every other pixel must keep the ground colour.
            const bool outline = (x == 2 || x == 9 || y == 2 || y == 7) && x >= 2 && x <= 9 && y >= 2 && y <= 7;
            // The parity of x + y chooses the colour: (2, 2) has an even sum and is light, (3, 2)
            // is odd and dark, giving a checkered line.
            const QColor expected = !outline ? ground : (x + y) % 2 == 0 ? kFocusFrameLight : kFocusFrameDark;
            ASSERT_EQ(image.pixelColor(x, y), expected) << x << ", " << y;
        }
}

// The ribbon bar's buttons as the main window sets them up.
struct TRibbon {
    // Members are initialised in declaration order, so Bar exists before the three AddToolButton
    // calls, and the references name items the bar holds.
    TLMKRibbonToolBar Bar;
    TToolButtonCollectionItem &Open = Bar.AddToolButton();
    TToolButtonCollectionItem &Divider = Bar.AddToolButton();
    TToolButtonCollectionItem &Edit = Bar.AddToolButton();
    int Opened = 0, Edited = 0;
    TRibbon()
    {
        // "&ö" makes ö the accelerator; the setters return the item, so they chain.
        Open.SetCaption("Bilddatei &öffnen").SetHint("Foto aus Bilddatei laden (Strg+O)").SetOnClick([this] { ++Opened; });
        Divider.SetButtonMode(TLMKRibbonToolButtonMode::bmSeparator);
        // SetDropButton turns this item into the menu button checked below.
        Edit.SetCaption("Bearbeiten").SetHint("Bild bearbeiten (Strg+B)").SetDropButton(true).SetOnClick([this] { ++Edited; });
        Bar.show();
    }
};

TEST(RibbonAccessible, ButtonsSeparatorsAndMenuButtonsOfATooolBar)
{
    TRibbon r;
    QAccessibleInterface *bar = Iface(&r.Bar);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    // The separator counts as one of the bar's three accessible children.
    ASSERT_EQ(bar->childCount(), 3);

    QAccessibleInterface *open = Iface(r.Open.Button());
    EXPECT_EQ(open->role(), QAccessible::Button);
    EXPECT_EQ(open->text(QAccessible::Name), "Bilddatei öffnen");
    EXPECT_EQ(open->text(QAccessible::Description), "Foto aus Bilddatei laden (Strg+O)");
    EXPECT_FALSE(open->text(QAccessible::Accelerator).isEmpty()) << "Alt + ö presses it";
    // An enabled plain button offers press and set-focus; the drop button adds show-menu between
    // them.
    EXPECT_EQ(Actions(r.Open.Button()), (QStringList{kPress, kFocus}));
    EXPECT_TRUE(open->state().focusable);
    EXPECT_FALSE(open->state().hasPopup);

    QAccessibleInterface *divider = Iface(r.Divider.Button());
    EXPECT_EQ(divider->role(), QAccessible::Separator);
    EXPECT_TRUE(divider->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(Actions(r.Divider.Button()).isEmpty());
    EXPECT_FALSE(divider->state().focusable);

    QAccessibleInterface *edit = Iface(r.Edit.Button());
    EXPECT_EQ(edit->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(edit->state().hasPopup);
    EXPECT_EQ(Actions(r.Edit.Button()), (QStringList{kPress, kMenu, kFocus}));

    // Pressed through the actions, later from the event loop, as a click.
    open->actionInterface()->doAction(kPress);
    // Both actions are queued, so the counters stay zero until QTRY_COMPARE spins the event loop;
    // show-menu on the drop button also runs its click handler.
    edit->actionInterface()->doAction(kMenu);
    EXPECT_EQ(r.Opened + r.Edited, 0) << "an action waits for the event loop";
    QTRY_COMPARE(r.Opened, 1);
    QTRY_COMPARE(r.Edited, 1);
}

TEST(RibbonAccessible, StateFollowsTheItemAndADisabledButtonIsNoTabStop)
{
    TRibbon r;
    // A disabled, downed item reports disabled and pressed, is no Tab stop and lists no actions; a
    // press requested anyway still changes nothing after a 20 ms wait.
    r.Open.SetEnabled(false).SetDowned(true);
    QAccessibleInterface *open = Iface(r.Open.Button());
    EXPECT_TRUE(open->state().disabled);
    EXPECT_TRUE(open->state().pressed);
    EXPECT_FALSE(open->state().focusable);
    EXPECT_TRUE(Actions(r.Open.Button()).isEmpty());
    open->actionInterface()->doAction(kPress);
    QTest::qWait(20);
    EXPECT_EQ(r.Opened, 0);

    // The interface fetched earlier follows the item's later changes, and the new caption goes
    // through the same hyphen joining as RibbonAccessibleName.
    r.Open.SetEnabled(true).SetCaption("Hilfe- themen").SetHint("Anleitung (F1)");
    EXPECT_FALSE(open->state().disabled);
    EXPECT_TRUE(open->state().focusable);
    EXPECT_EQ(open->text(QAccessible::Name), "Hilfethemen");
    EXPECT_EQ(open->text(QAccessible::Description), "Anleitung (F1)");
}

TEST(RibbonKeyboard, ReturnAndSpacePressTheFocusedButtonWhichShowsItsFrame)
{
    TRibbon r;
    r.Bar.activateWindow();
    (void)QTest::qWaitForWindowActive(&r.Bar);
    TLMKRibbonToolButton *open = r.Open.Button();
    open->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(open->hasFocus());
    // Return, Space and keypad Enter each press once (3 in all); Ctrl+Space does not.
    QTest::keyClick(open, Qt::Key_Return);
    QTest::keyClick(open, Qt::Key_Space);
    QTest::keyClick(open, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(open, Qt::Key_Space, Qt::ControlModifier);  // not a press
    EXPECT_EQ(r.Opened, 3);

    // The focused rendering must show the frame's checkered colours at the four corners and at the
    // pixel right of the top-left corner; FocusFrameColor gives the expected colour at a point.
    const QImage look = open->grab().toImage();
    const QRect frame = FocusFrameRect(open->size(), 2);
    for (const QPoint p : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(),
                           QPoint(frame.left() + 1, frame.top())})
        EXPECT_EQ(look.pixelColor(p), FocusFrameColor(p.x(), p.y())) << p.x() << ", " << p.y();
    open->clearFocus();
    const QImage unfocused = open->grab().toImage();
    // After focus leaves, the top-left corner differs, so the frame is drawn only while focused.
    EXPECT_NE(unfocused.pixelColor(frame.topLeft()), look.pixelColor(frame.topLeft()));
}

TEST(QuickButtonAccessible, NamedByItsHint)
{
    TLMKRibbonTransButton button;
    button.SetHint("Horizontal spiegeln");
    QAccessibleInterface *iface = Iface(&button);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    // The hint becomes the name rather than the description.
    EXPECT_EQ(iface->text(QAccessible::Name), "Horizontal spiegeln");
    EXPECT_TRUE(iface->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(Actions(&button), (QStringList{kPress, kFocus}));
}

TEST(GradPanelAccessible, ALabelWithItsTextsAPaneOrADivider)
{
    TVistaGradPanel status;
    status.SetCaption("Kein Bild vorhanden");
    EXPECT_EQ(Iface(&status)->role(), QAccessible::StaticText);
    EXPECT_EQ(Iface(&status)->text(QAccessible::Name), "Kein Bild vorhanden");
    status.SetCaption("bild.png");
    EXPECT_EQ(Iface(&status)->text(QAccessible::Name), "bild.png");
    status.SetShowDate(true);
    const QString date = status.InfoText().simplified();
    // With the date shown, the name is the caption, ", ", and the simplified info text.
    EXPECT_EQ(Iface(&status)->text(QAccessible::Name), "bild.png, " + date);

    TVistaGradPanel strip;
    strip.SetShowCaption(false);
    // A panel with no caption and no children reads as a separator, but with a child button it is
    // a pane holding that child; the parent owns the button.
    EXPECT_EQ(Iface(&strip)->role(), QAccessible::Separator);
    TVistaGradPanel bar;
    bar.SetShowCaption(false);
    new TLMKRibbonTransButton(&bar);
    EXPECT_EQ(Iface(&bar)->role(), QAccessible::Pane);
    EXPECT_EQ(Iface(&bar)->childCount(), 1);
}

TEST(PictureAccessible, ViewsAndPreviewsAreImagesDescribedByThePictureSize)
{
    TLMKSmoothImage view;
    view.setAccessibleName("Bildbearbeitung");
    EXPECT_EQ(Iface(&view)->role(), QAccessible::Graphic);
    EXPECT_EQ(Iface(&view)->text(QAccessible::Name), "Bildbearbeitung");
    // The description follows the picture: without one it reads "Kein Bild vorhanden", otherwise
    // "width x height Pixel".
    EXPECT_EQ(Iface(&view)->text(QAccessible::Description), "Kein Bild vorhanden");
    view.SetPicture(Bitmap(640, 480, PixelFormat::pf24bit));
    EXPECT_EQ(Iface(&view)->text(QAccessible::Description), "640 x 480 Pixel");

    TPicturePreview alone;
    alone.SetPicture(std::make_shared<const Bitmap>(30, 20, PixelFormat::pf24bit));
    // A preview outside a group box is called "Vorschau"; inside one it takes the box's caption,
    // trimmed.
    EXPECT_EQ(Iface(&alone)->text(QAccessible::Name), "Vorschau");
    EXPECT_EQ(Iface(&alone)->text(QAccessible::Description), "30 x 20 Pixel");
    TLMKDsgGroupBox box(" Nachher ");
    auto *inBox = new TPicturePreview(&box);
    EXPECT_EQ(Iface(inBox)->text(QAccessible::Name), "Nachher");

    // The scroll area a large preview sits in, a Tab stop, is read by the preview's name.
    QScrollArea scroller;
    scroller.setWidget(new TPicturePreview);
    scroller.show();
    // The scroll area takes its name from the preview it holds.
    EXPECT_EQ(Iface(&scroller)->text(QAccessible::Name), "Vorschau");
}

TEST(GroupBoxAccessible, AGroupingThatNamesTheNamelessControlsItHolds)
{
    TLMKDsgGroupBox box(" Helligkeit ");
    auto *slider = new QSlider(Qt::Horizontal, &box);
    auto *label = new QLabel("Rot", &box);
    auto *labelled = new QSlider(Qt::Horizontal, &box);
    label->setBuddy(labelled);
    box.show();
    EXPECT_EQ(Iface(&box)->role(), QAccessible::Grouping);
    EXPECT_EQ(Iface(&box)->text(QAccessible::Name), "Helligkeit");
    // The nameless slider takes the box caption; the slider that is a label's buddy keeps the
    // label text, and later caption changes reach only the nameless one.
    EXPECT_EQ(Iface(slider)->text(QAccessible::Name), "Helligkeit");
    EXPECT_EQ(Iface(labelled)->text(QAccessible::Name), "Rot") << "a control with its own label keeps it";
    EXPECT_EQ(Iface(label)->text(QAccessible::Name), "Rot");
    box.SetCaption(" Kontrast ");
    EXPECT_EQ(Iface(&box)->text(QAccessible::Name), "Kontrast");
    EXPECT_EQ(Iface(slider)->text(QAccessible::Name), "Kontrast");
    EXPECT_EQ(Iface(labelled)->text(QAccessible::Name), "Rot");
}

}  // namespace
