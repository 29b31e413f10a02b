// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lmktest {

// Polls every 10 ms from a timer owned by the application, so the timer outlives the caller's
// stack frame. It stops itself and is queued for deletion before running `action`, so `action`
// runs once even if it starts a nested event loop.
void WhenModalShown(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        // A modal widget only counts once it is visible, so polling goes on until the dialog is
        // actually shown.
        if (QWidget *dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

void PressOk(QWidget *dialog)
{
    // The colour chooser has no "Button_OK", so it is given its colour and accepted directly.
    if (auto *chooser = qobject_cast<QColorDialog *>(dialog)) {
        chooser->setCurrentColor(QColor(255, 128, 0));
        chooser->accept();
        return;
    }
    if (auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Text")))
        memo->setPlainText(QStringLiteral("Grüße"));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("Button_OK"));
    // ASSERT_NE returns from this function on failure, so no click follows. The window title names
    // the dialog that lacked the button.
    ASSERT_NE(ok, nullptr) << dialog->windowTitle().toStdString();
    // QTRY_VERIFY keeps processing events until the button is enabled or Qt Test's timeout ends.
    QTRY_VERIFY(ok->isEnabled());
    ok->click();
}

void StraightenAlongALine(QWidget *dialog)
{
    QWidget *image = dialog->findChild<QWidget *>(QStringLiteral("Image_Correction"));
    ASSERT_NE(image, nullptr);
    // The drag runs from (20, 100) to (400, 121), a rise of 21 pixels over 380.
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, {20, 100});
    QTest::mouseMove(image, {400, 121});
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, {400, 121});
    auto *correct = dialog->findChild<QPushButton *>(QStringLiteral("Button_Correction"));
    QTRY_VERIFY(correct->isEnabled());
    correct->click();
    // The correction only changes the dialog's settings, so the dialog still has to be accepted.
    PressOk(dialog);
}

void TypeFileNameAndAccept(QWidget *fileDialog, const QString &fileName)
{
    auto *files = qobject_cast<QFileDialog *>(fileDialog);
    ASSERT_NE(files, nullptr) << fileDialog->windowTitle().toStdString();
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(fileName);
    static_cast<QDialog *>(files)->accept();  // as the dialog's own button does
}

// Keeps QTimer out of the header.
struct TMessageBoxAnswerer::TState {
    QTimer Timer;
};

// The timer lives in FState, so destroying the answerer stops the polling. The lambda's `this` is
// therefore never used after destruction.
TMessageBoxAnswerer::TMessageBoxAnswerer(const QString &buttonText) : FState(std::make_unique<TState>())
{
    FState->Timer.setInterval(10);
    QObject::connect(&FState->Timer, &QTimer::timeout, [this, buttonText] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Recorded once per box, because clicking or rejecting closes it before the next poll.
        Titles << box->windowTitle();
        Texts << box->text();
        for (QAbstractButton *button : box->buttons())
            if (QString(button->text()).remove(QLatin1Char('&')) == buttonText) {  // "&Nein" answers to "Nein"
                button->click();
                return;
            }
        // With no matching button the box is rejected, so the test never hangs on it.
        box->reject();
    });
    FState->Timer.start();
}

TMessageBoxAnswerer::~TMessageBoxAnswerer() = default;

}  // namespace lmktest
