// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/TFontListDelegate.h"

#include "tools/ListEntryBackground.h"

#include <QFontMetrics>
#include <QPainter>

namespace lmk {

namespace {

constexpr int kTextLeft = 1;     // the name's distance from the entry's left edge
constexpr int kExtraHeight = 2;  // added to the height of "Wg"

}  // namespace

QFont TFontListDelegate::EntryFont(const QString &family)
{
    QFont font(family, kPointSize);
    // Without font merging, characters the family lacks are not borrowed from another font, so
    // each entry shows the family's own glyphs.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

int TFontListDelegate::EntryHeight(const QString &family)
{
    // "Wg" spans a tall capital and a descender; if its bounding rectangle is 14 pixels high, the
    // entry is 16.
    return QFontMetrics(EntryFont(family)).boundingRect(QStringLiteral("Wg")).height() + kExtraHeight;
}

void TFontListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect entry = option.rect;
    PaintListEntryBackground(*painter, option);
    // The display text is the family name, and it serves both to pick the font and as the text
    // drawn.
    const QString family = index.data(Qt::DisplayRole).toString();
    // save/restore keeps this entry's font and pen from carrying over to the painting of other
    // entries.
    painter->save();
    painter->setFont(EntryFont(family));
    painter->setPen(Qt::white);
    // The rectangle's left edge moves 1 pixel in; the name is drawn on one line, centred
    // vertically.
    painter->drawText(entry.adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    painter->restore();
}

QSize TFontListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString family = index.data(Qt::DisplayRole).toString();
    // Only the height is replaced, so each entry is as high as its own font needs; the width stays
    // the base class's.
    return {QStyledItemDelegate::sizeHint(option, index).width(), EntryHeight(family)};
}

}  // namespace lmk
