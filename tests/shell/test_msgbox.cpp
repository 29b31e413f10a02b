// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LMK_Utils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace lmk;

namespace {

// What the open box looked like, captured before it was answered.
struct Seen {
    // Set only when the timer callback found a QMessageBox as the active modal widget; tests
    // assert it before using the other fields.
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The button tests sort this list before comparing, since the layout order can differ between
    // platforms.
    QStringList buttons;      // texts, in the order the box lays them out
    // Left empty when the box has no default button.
    QString defaultButton;    // text of the default button
};

// Shows the box through MsgBox and answers it with `answer` once it is open.
MsgResult RunBox(const QString &text, MsgKind kind, MsgButtons buttons, Seen &seen,
                 const std::function<void(QMessageBox &)> &answer)
{
    // A zero timer fires only when control reaches an event loop, which happens while MsgBox below
    // is showing its modal box. Capturing by reference is fine because RunBox does not return
    // before MsgBox does.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No box means there is nothing to answer; seen.shown stays false.
        if (!box)
            return;  // the test below fails on seen.shown
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        // answer must close the box, or MsgBox never returns.
        answer(*box);
    });
    // MsgBox blocks until the box is answered, then returns the mapped result.
    return MsgBox(text, kind, buttons);
}

// Sends one key the way a user would, so Return, Escape and the letter shortcuts go through the
// box's own key handling.
void Press(QMessageBox &box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Shortcuts such as Alt and a button's letter act in the active window only.
    box.activateWindow();
    // Without an active window the key would be lost, and the box would stay open.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    // Sends the key to the focused widget, usually a button, and to the box itself when nothing
    // has focus.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
    QTest::keyClick(target, key, modifiers);
}

// Finds a button by its exact text, including the "&" mnemonic marker, as in "&Ja".
std::function<void(QMessageBox &)> Click(const char *text)
{
    return [text](QMessageBox &box) {
        for (QAbstractButton *b : box.buttons())
            if (b->text() == QString::fromUtf8(text)) {
                b->click();
                return;
            }
        // If no button matches, the failure is recorded and the box is closed, so MsgBox returns
        // and the test ends instead of waiting.
        ADD_FAILURE() << "no button " << text;
        box.close();
    };
}

// Packs Press into an answer so a case can name a key instead of a button.
std::function<void(QMessageBox &)> Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [key, modifiers](QMessageBox &box) { Press(box, key, modifiers); };
}

// code is a raw MsgKind value cast from int, so codes outside the known kinds can be tested too.
struct KindCase {
    const char *name;
    int code;
    const char *title;
    QMessageBox::Icon icon;
};

class MsgBoxKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(MsgBoxKindTest, TitleIconAndText)
{
    const KindCase &c = GetParam();
    Seen seen;
    // The text has a line break, and the box must show it unchanged.
    const QString text = "Die Datei konnte nicht\ngelesen werden.";
    const MsgResult result = RunBox(text, MsgKind(c.code), MsgButtons::OK, seen, Click("OK"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(result, MsgResult::OK);
    // MsgBoxTitle must give the same title without showing a box.
    EXPECT_EQ(MsgBoxTitle(MsgKind(c.code)), QString::fromUtf8(c.title));
}

// The values 16, 32, 48 and 64 are the known kinds. 0 and 33 both give an empty title and no icon,
// so 33 does not count as a question just because it lies close to 32.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MsgBoxKindTest,
    testing::Values(KindCase{"Error", 16, "Fehlermeldung", QMessageBox::Critical},
                    KindCase{"Question", 32, "Bestätigung", QMessageBox::Question},
                    KindCase{"Warning", 48, "Hinweis", QMessageBox::Warning},
                    KindCase{"Information", 64, "Information", QMessageBox::Information},
                    KindCase{"UnknownCode", 0, "", QMessageBox::NoIcon},
                    KindCase{"OtherUnknownCode", 33, "", QMessageBox::NoIcon}),
    [](const testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

// texts is compared as a set, while its first entry must be the default button.
struct ButtonCase {
    const char *name;
    MsgButtons buttons;
    QStringList texts;  // the set, first (default) button first
    std::function<void(QMessageBox &)> answer;
    MsgResult result;
};

class MsgBoxButtonTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(MsgBoxButtonTest, ButtonsDefaultAndResult)
{
    const ButtonCase &c = GetParam();
    Seen seen;
    const MsgResult result = RunBox("Frage?", MsgKind::Question, c.buttons, seen, c.answer);
    ASSERT_TRUE(seen.shown);
    // Compared sorted, so only the set of buttons matters and not their order on screen.
    QStringList sortedSeen = seen.buttons, sortedExpected = c.texts;
    sortedSeen.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedSeen, sortedExpected);
    // The first entry of the case's list names the expected default button.
    EXPECT_EQ(seen.defaultButton, c.texts.front());
    EXPECT_EQ(result, c.result);
}

const QStringList kOK{"OK"};
const QStringList kOKCancel{"OK", "Abbrechen"};
// The "&" in each text marks the mnemonic letter, and button texts are compared with it included.
const QStringList kYesNoCancel{"&Ja", "&Nein", "Abbrechen"};
const QStringList kYesNo{"&Ja", "&Nein"};

// Return picks the default, which is OK or Yes. Escape gives Cancel when there is a Cancel button,
// No in YesNo, and OK when OK is the only button. Closing the window counts as Cancel.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MsgBoxButtonTest,
    testing::Values(
        ButtonCase{"OkClicked", MsgButtons::OK, kOK, Click("OK"), MsgResult::OK},
        ButtonCase{"OkReturn", MsgButtons::OK, kOK, Key(Qt::Key_Return), MsgResult::OK},
        ButtonCase{"OkEscape", MsgButtons::OK, kOK, Key(Qt::Key_Escape), MsgResult::OK},
        ButtonCase{"OkCancelOk", MsgButtons::OKCancel, kOKCancel, Click("OK"), MsgResult::OK},
        ButtonCase{"OkCancelCancel", MsgButtons::OKCancel, kOKCancel, Click("Abbrechen"), MsgResult::Cancel},
        ButtonCase{"OkCancelReturn", MsgButtons::OKCancel, kOKCancel, Key(Qt::Key_Return), MsgResult::OK},
        ButtonCase{"OkCancelEscape", MsgButtons::OKCancel, kOKCancel, Key(Qt::Key_Escape), MsgResult::Cancel},
        ButtonCase{"YesNoCancelYes", MsgButtons::YesNoCancel, kYesNoCancel, Click("&Ja"), MsgResult::Yes},
        ButtonCase{"YesNoCancelNo", MsgButtons::YesNoCancel, kYesNoCancel, Click("&Nein"), MsgResult::No},
        ButtonCase{"YesNoCancelCancel", MsgButtons::YesNoCancel, kYesNoCancel, Click("Abbrechen"),
                   MsgResult::Cancel},
        ButtonCase{"YesNoCancelReturn", MsgButtons::YesNoCancel, kYesNoCancel, Key(Qt::Key_Return),
                   MsgResult::Yes},
        ButtonCase{"YesNoCancelEscape", MsgButtons::YesNoCancel, kYesNoCancel, Key(Qt::Key_Escape),
                   MsgResult::Cancel},
        ButtonCase{"YesNoCancelCloseBox", MsgButtons::YesNoCancel, kYesNoCancel,
                   [](QMessageBox &box) { box.close(); }, MsgResult::Cancel},
        ButtonCase{"YesNoYes", MsgButtons::YesNo, kYesNo, Click("&Ja"), MsgResult::Yes},
        ButtonCase{"YesNoNo", MsgButtons::YesNo, kYesNo, Click("&Nein"), MsgResult::No},
        ButtonCase{"YesNoReturn", MsgButtons::YesNo, kYesNo, Key(Qt::Key_Return), MsgResult::Yes},
        ButtonCase{"YesNoEscape", MsgButtons::YesNo, kYesNo, Key(Qt::Key_Escape), MsgResult::No},
        // The letters of the buttons answer the box, alone and with Alt.
        ButtonCase{"YesNoCancelLetterN", MsgButtons::YesNoCancel, kYesNoCancel, Key(Qt::Key_N), MsgResult::No},
        ButtonCase{"YesNoCancelLetterJ", MsgButtons::YesNoCancel, kYesNoCancel, Key(Qt::Key_J), MsgResult::Yes},
        ButtonCase{"YesNoCancelAltN", MsgButtons::YesNoCancel, kYesNoCancel, Key(Qt::Key_N, Qt::AltModifier),
                   MsgResult::No},
        ButtonCase{"YesNoLetterN", MsgButtons::YesNo, kYesNo, Key(Qt::Key_N), MsgResult::No},
        ButtonCase{"YesNoAltJ", MsgButtons::YesNo, kYesNo, Key(Qt::Key_J, Qt::AltModifier), MsgResult::Yes}),
    [](const testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

// The box belongs to the window the user works in, so it stays above it.
TEST(MsgBox, OwnedByTheActiveWindow)
{
    // The window must really be active before MsgBox looks for its owner.
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *owner = nullptr;
    // Records the box's parent and clicks its only button, so MsgBox returns.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        owner = box->parentWidget();
        box->buttons().front()->click();
    });
    MsgBox("Hinweis", MsgKind::Information, MsgButtons::OK);
    // The parent recorded while the box was open must be the window that was active.
    EXPECT_EQ(owner, &window);
}

}  // namespace
