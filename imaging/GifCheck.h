// SPDX-License-Identifier: GPL-3.0-or-later
// A look at a GIF file's frames before Qt's plugin decodes it. The plugin allocates and clears
// every frame at its full size before it decodes the data, so a small file whose frame header
// claims 16000 x 16000 pixels would take a gigabyte and seconds before it turns out to hold a
// few hundred pixels.
#pragma once

#include <QByteArrayView>

namespace lmk {

// True when `data` starts like a GIF file.
bool LooksLikeGif(QByteArrayView data);

// Throws PictureFileError when a frame claims more pixels than its compressed data can give.
// Frames whose data ends with the file pass: the plugin refuses those itself.
void CheckGifDataCanHoldFrames(QByteArrayView data);

}  // namespace lmk
