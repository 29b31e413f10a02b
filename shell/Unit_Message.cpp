// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Unit_Message.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace lmk {

TForm_Message::TForm_Message(QWidget *owner, const QString &message)
    // A tool window with a title but without title-bar buttons, above the other windows.
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FLabel(new QLabel(message, this))
{
    setWindowTitle(QStringLiteral("Information"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(FLabel);
    // The size is fixed before centring because the centring below starts from size(), here 294 by
    // 56 pixels.
    setFixedSize(kClientWidth, kClientHeight);

    // The window is centred on the owner's screen, or on the primary screen when there is no
    // owner; when neither screen exists, the window keeps the position the window system gives it.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

QString TForm_Message::Message() const { return FLabel->text(); }

void TForm_Message::ShowNow()
{
    show();
    raise();
    repaint();
    // Handling the pending events here processes the paint and show events that were queued above,
    // so the text is visible before control returns.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lmk
