// SPDX-License-Identifier: GPL-3.0-or-later
// The photo print's page: the picture once on an A4 page, at one of six photo sizes (placed at
// the top left or centred across the page) or over the whole page, and the same composition at
// preview scale.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/PageRaster.h"

#include <QRect>
#include <QSize>
#include <array>

namespace lmk {

class Canvas;

// A photo size as long side x short side in page pixels (300 dpi).
struct TPhotoFormat {
    const char *Text;
    int LongSide;
    int ShortSide;
};

// The formats in list order; the index is the value of PRINTER/Format. The last one, "Ganze
// Seite", has no sizes of its own: its box is the page less twice the margin value.
inline constexpr std::array<TPhotoFormat, 7> kPhotoFormats{{
    {"6 x 9 cm", 1063, 709},
    {"9 x 13 cm", 1535, 1063},
    {"10 x 15 cm", 1772, 1181},
    {"11 x 17 cm", 2008, 1299},
    {"13 x 18 cm", 2126, 1535},
    {"15 x 20 cm", 2362, 1772},
    {"Ganze Seite", 0, 0},
}};
constexpr int kWholePageFormat = 6;
constexpr int kMaxMargin = 10;          // the margin slider's range is 0 ... 10
constexpr int kPrintMarginFactor = 10;  // a margin value p is 10 * p page pixels on paper

// The dialog's choices, as its controls and the PRINTER settings hold them.
struct TPhotoChoices {
    int Format = 1;  // index into kPhotoFormats; any other value is "no selection"
    int Margin = 5;  // slider position p, 0 ... 10
    bool Center = false;
    bool FitPage = false;  // acts only together with "Ganze Seite"
    bool Frame = true;
};

// The box (width, height) the picture is fitted to: the format's long x short side, for "Ganze
// Seite" (2480 - 2p) x (3508 - 2p); no selection gives 0 x 0. For the preview (`forPrint`
// false) both sides are scaled by c / 100, c = previewWidth * 100 div 2480, rounding down. A
// picture whose height is at least its width swaps the sides, except with "Ganze Seite".
QSize GetPrintSize(const TPhotoChoices &choices, QSize picture, bool forPrint, int previewWidth = kPreviewWidth);

// Draws the picture fitted with its long side to the box boxWidth x boxHeight (its other side
// follows the aspect ratio and may exceed the box; a small picture is enlarged), at x = margin
// or centred across the canvas, y = margin, stretched by area averaging; with `frame` a dotted
// black outline of `penWidth` around it. An empty box draws nothing; a side that would round
// to 0 pixels is drawn 1 pixel wide.
void PlacePhoto(const Bitmap &picture, Canvas &canvas, int boxWidth, int boxHeight, int margin, bool frame,
                int penWidth, bool centre);

// Fills the canvas white, then `rect` with the picture resized to cover it (bicubic) and cut to
// it: from the centre of the resized picture with `centre`, else from its top left corner; with
// `frame` a dotted black outline of width 1 on the rectangle's border.
void FillPhotoRect(Canvas &canvas, const Bitmap &picture, const QRect &rect, bool centre, bool frame);

// The printed page: a new white 2480 x 3508 raster with the picture as the choices place it.
Bitmap ComposePhotoPage(const Bitmap &picture, const TPhotoChoices &choices);
// The same composition at preview scale onto `preview` (300 x 425).
void DrawPhotoPreview(const Bitmap &picture, const TPhotoChoices &choices, Bitmap &preview);

}  // namespace lmk
