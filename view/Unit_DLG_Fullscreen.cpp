// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Unit_DLG_Fullscreen.h"

#include "controls/TLMKSmoothImage.h"
#include "imaging/FullscreenGeometry.h"
#include "shell/DialogWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

namespace lmk {

namespace {

const QColor kBackground(0x19, 0x19, 0x19);
// One notch of a mouse wheel, in the eighths of a degree Qt reports.
constexpr int kWheelNotch = 120;

QRect PrimaryScreenRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

}  // namespace

TDLG_Fullscreen::TDLG_Fullscreen(QWidget *owner, std::shared_ptr<const Bitmap> picture)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      Panel_Show(Named(new QWidget(this), "Panel_Show")),
      Image_Fullscreen(Named(new TLMKSmoothImage(Panel_Show), "Image_Fullscreen"))
{
    setWindowTitle(QStringLiteral("Vollbild"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    Panel_Show->setPalette(palette);
    Panel_Show->setAutoFillBackground(true);

    Image_Fullscreen->SetCenter(true);
    Image_Fullscreen->SetProportional(true);
    Image_Fullscreen->SetStretch(true);
    Image_Fullscreen->SetBrushColor(kBackground);
    Image_Fullscreen->installEventFilter(this);
    Image_Fullscreen->setCursor(Qt::OpenHandCursor);
    Image_Fullscreen->setAccessibleName(QStringLiteral("Vollbild"));

    // The client area covers the whole primary screen; with several screens only that one.
    const QRect screen = PrimaryScreenRect();
    setGeometry(screen);
    setWindowState(Qt::WindowFullScreen);
    setFocusPolicy(Qt::StrongFocus);

    const QSize pictureSize = picture ? QSize(picture->Width(), picture->Height()) : QSize();
    const QRect start = FullscreenStartRect(screen.size(), pictureSize);
    Panel_Show->setGeometry(start);
    Image_Fullscreen->setGeometry(QRect(QPoint(0, 0), start.size()));
    Image_Fullscreen->SetPicture(std::move(picture));
}

void TDLG_Fullscreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    setFocus();
}

bool TDLG_Fullscreen::Zoom(std::optional<QSize> panel)
{
    if (!panel)
        return false;
    // Centred in the window as it is now, also after the picture was dragged away.
    const QRect placed = FullscreenCentred(size(), *panel);
    Image_Fullscreen->resize(placed.size());
    Panel_Show->setGeometry(placed);
    return true;
}

bool TDLG_Fullscreen::ZoomIn() { return Zoom(FullscreenZoomIn(Panel_Show->size())); }

bool TDLG_Fullscreen::ZoomOut() { return Zoom(FullscreenZoomOut(Panel_Show->size())); }

void TDLG_Fullscreen::keyPressEvent(QKeyEvent *event)
{
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_V:
        // A held V that opened the view must not close it again at once.
        if (!event->isAutoRepeat())
            reject();
        return;
    case Qt::Key_Plus:
        if (keypad)
            ZoomIn();
        return;
    case Qt::Key_Minus:
        if (keypad)
            ZoomOut();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TDLG_Fullscreen::wheelEvent(QWheelEvent *event)
{
    FWheelRest += event->angleDelta().y();
    while (FWheelRest >= kWheelNotch) {
        FWheelRest -= kWheelNotch;
        ZoomIn();
    }
    while (FWheelRest <= -kWheelNotch) {
        FWheelRest += kWheelNotch;
        ZoomOut();
    }
    event->accept();
}

// Closing on the press rather than the release: the release of the double click that opened
// the view arrives here too, and must not close it.
void TDLG_Fullscreen::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    reject();
}

bool TDLG_Fullscreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image_Fullscreen)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            reject();
        } else if (mouse->button() == Qt::LeftButton) {
            FDragGrip = mouse->globalPosition().toPoint() - Panel_Show->pos();
            Image_Fullscreen->setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (FDragGrip && mouse->buttons().testFlag(Qt::LeftButton))
            Panel_Show->move(mouse->globalPosition().toPoint() - *FDragGrip);
        return true;
    }
    case QEvent::Wheel:
        // Handled here as well as in the window: the picture covers most of it.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            FDragGrip.reset();
            Image_Fullscreen->setCursor(Qt::OpenHandCursor);
        }
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

}  // namespace lmk
