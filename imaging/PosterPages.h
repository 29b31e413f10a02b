// SPDX-License-Identifier: GPL-3.0-or-later
// The poster print's pages: the picture turned upright, resized to cover the poster and cut
// to it from its centre, then split into two A4 landscape sheets (an A3 poster) or four A4
// portrait sheets (an A2 poster), each sheet pixel for pixel a part of the poster picture.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/PageRaster.h"

#include <QRect>
#include <QSize>

namespace lmk {

constexpr int kDefaultPosterSheets = 4;

// The number of sheets a stored PRINTER/Split gives: 2 or 4, anything else 4.
int ValidPosterSheets(int stored);
// 3508 x 4960 for two sheets, 4960 x 7016 for four.
QSize PosterSize(int sheets);
// Landscape for two sheets, portrait for four.
PageOrientation PosterOrientation(int sheets);
// The poster picture: `photo` turned 90 degrees counter-clockwise when its width is at least its
// height, resized (bicubic) to cover the poster size and cut to it from the centre. 32 bits.
// An empty photo gives a white poster.
Bitmap BuildPosterPicture(const Bitmap &photo, int sheets);
// The part of the poster picture on sheet `page` (from 1): halves of the height for two sheets
// (top, bottom); quarters for four (top left, top right, bottom left, bottom right).
QRect PosterSheetRect(int sheets, int page);
// Composes sheet `page` into `raster` (the page raster of the sheets' orientation): white, then
// the sheet's part of the poster stretched onto the whole raster by area averaging, which with
// the sizes above is a plain copy.
void ComposePosterPage(const Bitmap &poster, int sheets, int page, Bitmap &raster);
// The preview: the poster scaled onto the whole preview sheet by sheet (halves or quarters
// split at round(W / 2) and round(H / 2)), then the sheet borders in dark grey, width 2.
void DrawPosterPreview(const Bitmap &poster, int sheets, Bitmap &preview);

}  // namespace lmk
