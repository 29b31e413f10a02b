// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TPicturePreview.h"

#include "controls/AccessibleEvents.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

namespace lmk {

TPicturePreview::TPicturePreview(QWidget *parent) : QWidget(parent) {}

void TPicturePreview::SetPicture(std::shared_ptr<const Bitmap> picture)
{
    // A null old or new picture always counts as a size change. Otherwise only a change in width
    // or height triggers relayout, because sizeHint depends on the size alone.
    const bool resized = !FPicture || !picture || FPicture->Width() != picture->Width() ||
                         FPicture->Height() != picture->Height();
    FPicture = std::move(picture);
    if (resized) {
        updateGeometry();
        NotifyAccessible(this, QAccessible::DescriptionChanged);  // described by the picture's size
    }
    update();
}

QRect TPicturePreview::PictureRect() const
{
    if (!FPicture)
        return {};
    const QSize size(FPicture->Width(), FPicture->Height());
    // A picture larger than the control gets a negative offset, so both sides are cut evenly. For
    // example, a 500-wide picture in a 300-wide control starts at x = -100.
    return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QSize TPicturePreview::sizeHint() const
{
    // The hint is the picture's own size, so an enclosing scroll area gives it room pixel for
    // pixel.
    return FPicture ? QSize(FPicture->Width(), FPicture->Height()) : QSize(0, 0);
}

void TPicturePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *viewport = parentWidget();
    // This only applies when the preview is the direct widget of a QAbstractScrollArea's viewport.
    auto *scroller = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    if (!scroller || scroller->viewport() != viewport || !scroller->accessibleName().isEmpty())
        return;
    if (QAccessibleInterface *self = QAccessible::queryAccessibleInterface(this))
        scroller->setAccessibleName(self->text(QAccessible::Name));
}

void TPicturePreview::paintEvent(QPaintEvent *event)
{
    if (!FPicture || FPicture->Empty())
        return;
    QPainter painter(this);
    // Only the damaged part is drawn: a scrolled full-size photo repaints a strip, not the whole.
    const QRect target = PictureRect();
    // The source rect is the damaged rect shifted into picture coordinates. It has the same size
    // as the target, so nothing is scaled.
    const QRect damaged = event->rect() & target;
    painter.drawImage(damaged, FPicture->WrapAsQImage(), damaged.translated(-target.topLeft()));
}

}  // namespace lmk
