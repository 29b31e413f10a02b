// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/TPictureListDelegate.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace lmk {

namespace {

const QColor kListBackground(0x19, 0x19, 0x19);
const QColor kSelectedTop(0x24, 0x60, 0x7A);
const QColor kSelectedBottom(0x27, 0x56, 0x6B);

}  // namespace

TPictureListDelegate::TPictureListDelegate(int listWidth, int entryHeight, QObject *parent)
    : QStyledItemDelegate(parent), FListWidth(listWidth), FEntryHeight(entryHeight)
{
}

void TPictureListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect entry = option.rect;
    if (option.state.testFlag(QStyle::State_Selected)) {
        QLinearGradient gradient(entry.topLeft(), entry.bottomLeft());
        gradient.setColorAt(0, kSelectedTop);
        gradient.setColorAt(1, kSelectedBottom);
        painter->fillRect(entry, gradient);
    } else {
        painter->fillRect(entry, kListBackground);
    }
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    if (!picture.isNull())
        painter->drawImage(QPoint(entry.left() + PictureLeft(FListWidth, picture.width()), entry.top() + kPictureTop), picture);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter->drawRect(entry.adjusted(1, 1, -2, -2));
    }
}

QSize TPictureListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width is the view's; asking for the list's whole width would add a horizontal
    // scroll bar beside the vertical one.
    return {1, FEntryHeight};
}

}  // namespace lmk
