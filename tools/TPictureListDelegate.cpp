// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/TPictureListDelegate.h"

#include "tools/ListEntryBackground.h"

#include <QImage>
#include <QPainter>

namespace lmk {

namespace {


}  // namespace

TPictureListDelegate::TPictureListDelegate(int listWidth, int entryHeight, QObject *parent)
    : QStyledItemDelegate(parent), FListWidth(listWidth), FEntryHeight(entryHeight)
{
}

void TPictureListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect entry = option.rect;
    PaintListEntryBackground(*painter, option);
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
