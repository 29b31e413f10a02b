// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DialogWindow.h"

#include "shell/LMK_Utils.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace lmk {

void SetUpFixedDialog(QDialog &dialog)
{
    // The title bar keeps only the title and the close button; CustomizeWindowHint is what limits
    // it to the hints listed.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A dialog without a layout has placed its controls itself and fixed its own size.
    if (QLayout *layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // adjustSize applies the fixed size now, before CentreOnScreen measures the dialog;
        // centring first would use the old size.
        dialog.adjustSize();
    }
    CentreOnScreen(dialog);
}

void CentreOnScreen(QDialog &dialog)
{
    const QWidget *owner = dialog.parentWidget();
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without any screen the dialog stays where it is.
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), dialog.size());
    // Centres on the available geometry, which leaves out areas such as task bars.
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
}

void LayOutPictureBesideControls(QDialog &dialog, QLabel *caption, QWidget *picturePlace, int pictureWidth,
                                 QLayout *side, int sideWidth, std::initializer_list<QWidget *> buttons)
{
    auto *sideBox = new QWidget(&dialog);
    sideBox->setFixedWidth(sideWidth);
    sideBox->setLayout(side);

    auto *work = new QHBoxLayout;
    work->addWidget(picturePlace, 0, Qt::AlignTop);
    work->addWidget(sideBox);

    auto *column = new QVBoxLayout(&dialog);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(caption);
    column->addLayout(work);
    column->addLayout(FootButtonRow(buttons));
    // The caption gets the width of the row below it: picture plus side column plus their spacing.
    // This way the caption never widens the dialog beyond that row.
    caption->setFixedWidth(pictureWidth + sideWidth + work->spacing());
}

QHBoxLayout *FootButtonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first and takes the free space, which pushes the buttons to the right
    // edge.
    row->addStretch(1);
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

void ConnectHelp(QDialog &dialog, QPushButton *helpButton, int context)
{
    const auto showHelp = [context] { ShowHelpContext(context); };
    // Both connections use the dialog as context, so they end with it; the shortcut is also the
    // dialog's child.
    QObject::connect(helpButton, &QPushButton::clicked, &dialog, showHelp);
    QObject::connect(new QShortcut(QKeySequence::HelpContents, &dialog), &QShortcut::activated, &dialog, showHelp);
}

}  // namespace lmk
