// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/RetouchWindow.h"

#include "controls/TLMKDsgGroupBox.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace lmk {

namespace {

constexpr int kHintFontPixels = 16;
constexpr int kSidePanelWidth = 125;
const QColor kDialogBackground(0xF0, 0xF0, 0xF0);

}  // namespace

void SetUpRetouchWindow(QDialog &dialog, const QString &caption)
{
    dialog.setWindowTitle(caption);
    dialog.setFont(DialogFont());
    // Setting the flags replaces them all, so the title bar has maximise and close but no minimise
    // button.
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette look = dialog.palette();
    look.setColor(QPalette::Window, kDialogBackground);
    look.setColor(QPalette::WindowText, Qt::black);
    dialog.setPalette(look);
    // Without auto-fill, the window colour set in the palette would not be painted behind the
    // controls.
    dialog.setAutoFillBackground(true);
}

void SetUpRetouchHint(QLabel &hint, int height)
{
    // The hint gets its own font, so it stays Arial at 16 pixels whatever the dialog font is.
    QFont hintFont(QStringLiteral("Arial"));
    hintFont.setPixelSize(kHintFontPixels);
    hint.setFont(hintFont);
    hint.setWordWrap(true);
    hint.setFixedHeight(height);
    // The indent equals the work margin, so the hint's text lines up with the scroll box below it.
    hint.setIndent(kRetouchWorkMargin);
}

void ShowAtFullSize(QScrollArea &box, QWidget *picture)
{
    // With resizing off, the picture keeps its own size, and the scroll bars appear when it is
    // larger than the box.
    box.setWidgetResizable(false);
    box.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box.setWidget(picture);
    box.setAccessibleName(QStringLiteral("Bild"));
    // With tracking on, the view scrolls while a thumb is being dragged, not only when it is
    // released.
    for (QScrollBar *bar : {box.horizontalScrollBar(), box.verticalScrollBar()})
        bar->setTracking(true);
}

void LayOutRetouchWindow(QDialog &dialog, QLabel *hint, QScrollArea *box, QVBoxLayout *side)
{
    // The stretch comes after the caller's controls and pushes them to the top of the column.
    side->addStretch(1);
    auto *sidePanel = new QWidget(&dialog);
    sidePanel->setFixedWidth(kSidePanelWidth);
    sidePanel->setLayout(side);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(kRetouchWorkMargin, kRetouchWorkMargin, kRetouchWorkMargin, kRetouchWorkMargin);
    body->setSpacing(kRetouchWorkMargin);
    body->addWidget(box, 1);
    body->addWidget(sidePanel);
    // Creating this layout on the dialog installs it. The hint keeps its fixed height, and the
    // body's stretch of 1 gives all remaining height to the scroll box and the side panel, while
    // the box's stretch takes the width.
    auto *column = new QVBoxLayout(&dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(hint);
    column->addLayout(body, 1);
}

}  // namespace lmk
