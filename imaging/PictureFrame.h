// SPDX-License-Identifier: GPL-3.0-or-later
// Picture frames: a plain border ("Standard") or a shaped opening outside which the picture is
// covered with a colour or a repeated texture.
//
// The composition is defined on a work copy C of the picture P: cover all of C, mark the
// opening in C with the key colour (the frame colour with every bit inverted), then copy C onto
// P leaving out the key pixels. For the shapes, the mask is scaled to the picture and its black
// pixels drawn onto C, and the black area joined to the picture's centre is flood-filled with
// the key. Covering pixels that happen to equal the key therefore let the picture show through,
// and black pixels the fill does not reach stay black.
#pragma once

#include "imaging/Bitmap.h"

#include <QColor>

namespace lmk {

// In list order; the number is the style's index in the frame dialog.
enum class FrameStyle { Standard = 0, Ellipse = 1, Polygon = 2, Heart = 3, Star = 4, Clover = 5 };
constexpr int kFrameStyleCount = 6;

// The side of a texture at full size.
constexpr int kTextureSize = 300;

// Pure black is reserved for the mask shapes, so a black frame colour becomes #010101; every
// other colour is kept.
QColor UsableFrameColor(QColor color);

// The key colour of a frame colour: red, green and blue each 255 - value.
QColor FrameKeyColor(QColor color);

// The side of a texture tile in the previews of a picture `pictureWidth` pixels wide, so that
// a tile covers as much of the scaled picture as a full tile covers of the picture:
// (15000 div width) * 300 div 100, at least 1 (pictures wider than 15000 pixels would get 0).
int PreviewTileSize(int pictureWidth);

// The texture as the previews of a picture `pictureWidth` pixels wide show it: scaled to
// PreviewTileSize x PreviewTileSize by the high-quality bicubic resize, not keeping proportions.
Bitmap PreviewTexture(const Bitmap &texture, int pictureWidth);

// The mask scaled to width x height: where the picture is smaller than the mask, each pixel
// merges the mask pixels it covers and is black if any of them is (black wins); where it is
// larger, each pixel takes the nearest mask pixel. A 24-bit picture.
Bitmap ScaledMask(const Bitmap &mask, int width, int height);

// "Standard": b = (the larger of width and height) div 20; the opening is columns b to W - b - 2
// and rows b to H - b - 2, the rest is covered. With `texture` the covering is the texture
// repeated from the picture's top-left corner, else `color` (through UsableFrameColor).
void ApplyStandardFrame(Bitmap &picture, QColor color, const Bitmap *texture);

// A shaped opening from `mask` (black shape on white; its pixel at (1, 1) gives the white), the
// covering as for ApplyStandardFrame.
void ApplyMaskFrame(Bitmap &picture, const Bitmap &mask, QColor color, const Bitmap *texture);

// The frame of `style` with the program's own mask (FrameResources.h).
void ApplyFrame(Bitmap &picture, FrameStyle style, QColor color, const Bitmap *texture);

}  // namespace lmk
