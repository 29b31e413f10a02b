// SPDX-License-Identifier: GPL-3.0-or-later
// A caption across the top or bottom of a picture: lines centred in a chosen font, optionally
// with a drop shadow and on a full-width band of colour that may be partly transparent.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

namespace lmk {

enum class TTextPosition { Top = 0, Bottom = 1 };  // "Oben", "Unten"

// The choices of the text dialog, with its defaults.
struct TTextStyle {
    QString FontName = QStringLiteral("Arial");
    int SizePoints = 50;
    QColor Color = QColor(0, 0, 0);
    bool Shadow = false;
    QColor ShadowColor = QColor(0x80, 0x80, 0x80);
    bool Background = true;
    QColor BackgroundColor = QColor(0xC0, 0xC0, 0xC0);
    // 0 ... 200: the picture's weight (out of 255) in the band; 0 gives a solid band.
    int Transparency = 100;
    TTextPosition Position = TTextPosition::Bottom;
    int Distance = 0;  // from the picture's edge to the band, in pixels
};

// Where the caption goes on a picture.
struct TTextLayout {
    int BlockHeight = 0;  // height of the laid-out lines
    QRect Band;           // full width, 15 pixels above and below the text
    QRect Text;           // the lines are measured and drawn in it, each centred
    QRect Shadow;         // the text rectangle moved 2 pixels right and 2 down
};

// The text without leading and trailing blanks and control characters (inner line breaks stay).
QString TrimmedText(const QString &text);

// Font sizes in points are turned into pixels at the screen's 96 dots per inch, whatever the
// picture's size: 50 points are 67 pixels.
int PointsToPixels(int points);

// The font of the caption (regular style) in the text colour.
CanvasFont TextFont(const TTextStyle &style);

// The lines are wrapped at word boundaries (line breaks kept) in the text rectangle, from
// x = 15 to x = width - 30, and measured there, so every line that is drawn fits.
TTextLayout LayoutText(const QString &text, const TTextStyle &style, int width, int height);

// Draws the caption (band, shadow, text) onto the picture. `text` is used as given (trim it
// with TrimmedText first).
void RenderText(Bitmap &picture, const QString &text, const TTextStyle &style);

// The dialog's preview: a copy of the picture with the caption rendered at full size, then
// scaled by area averaging to fit boxWidth x boxHeight keeping its proportions.
Bitmap TextPreview(const Bitmap &picture, const QString &text, const TTextStyle &style, int boxWidth,
                   int boxHeight);


}  // namespace lmk
