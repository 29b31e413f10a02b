// SPDX-License-Identifier: GPL-3.0-or-later
// The card print's sheet: up to four copies of the upright picture, one in each quarter of a
// portrait page, with a gap between them and cutting marks inside and on the border; for print
// (the 2480 x 3508 page raster) or for the 300 x 425 preview.
#pragma once

#include "imaging/Bitmap.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <vector>

namespace lmk {

class Canvas;

enum class CardTarget { Print, Preview };

// The quarters in the order top left, top right, bottom left, bottom right.
enum CardQuarter { cqTopLeft, cqTopRight, cqBottomLeft, cqBottomRight };
constexpr int kCardCount = 4;
constexpr int kMaxCardSpace = 10;  // the gap slider's range is 0 ... 10

// The dialog's choices, as its controls and the PRINTER settings hold them.
struct TCardChoices {
    std::array<bool, kCardCount> Layout{true, true, true, true};  // PRINTER/Layout1 ... Layout4
    int Space = 0;  // gap slider position g, 0 ... 10
    bool InMarks = true;
    bool OutMarks = true;
};

// A line of the sheet, its end point not drawn.
struct TPageLine {
    QPoint From;
    QPoint To;
    bool operator==(const TPageLine &) const = default;
};

// The picture as the cards show it: a 32-bit copy, turned 90 degrees counter-clockwise when
// its width is at least its height, so its long side runs down the card.
Bitmap UprightCardPicture(const Bitmap &picture);
// Half the gap between the cards: 11 * g on paper, g in the preview; above 2 halved with
// rounding to the even neighbour.
int CardHalfGap(int space, CardTarget target);
// The four card rectangles of a sheet of `sheet` size, split at round(W / 2), round(H / 2).
std::array<QRect, kCardCount> CardRects(QSize sheet, int halfGap);
// The cutting marks of a sheet: mark length 30 and pen width 4 on paper, 10 and 1 in the preview.
std::vector<TPageLine> CardMarkLines(QSize sheet, CardTarget target, bool inner, bool outer);
int CardMarkPenWidth(CardTarget target);

// Composes the sheet onto the canvas's whole picture from the upright picture.
void ComposeCardSheet(Canvas &canvas, const Bitmap &upright, const TCardChoices &choices, CardTarget target);
// The printed sheet: a new 2480 x 3508 page raster composed for print.
Bitmap ComposeCardPage(const Bitmap &upright, const TCardChoices &choices);

}  // namespace lmk
