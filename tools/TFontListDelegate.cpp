// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/TFontListDelegate.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace lmk {

namespace {

const QColor kListBackground(0x19, 0x19, 0x19);
const QColor kSelectedTop(0x24, 0x60, 0x7A);
const QColor kSelectedBottom(0x27, 0x56, 0x6B);
constexpr int kTextLeft = 1;     // the name's distance from the entry's left edge
constexpr int kExtraHeight = 2;  // added to the height of "Wg"

}  // namespace

QFont TFontListDelegate::EntryFont(const QString &family)
{
    QFont font(family, kPointSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

int TFontListDelegate::EntryHeight(const QString &family)
{
    return QFontMetrics(EntryFont(family)).boundingRect(QStringLiteral("Wg")).height() + kExtraHeight;
}

void TFontListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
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
    const QString family = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(EntryFont(family));
    painter->setPen(Qt::white);
    painter->drawText(entry.adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    painter->restore();
}

QSize TFontListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString family = index.data(Qt::DisplayRole).toString();
    return {QStyledItemDelegate::sizeHint(option, index).width(), EntryHeight(family)};
}

}  // namespace lmk
