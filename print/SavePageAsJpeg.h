// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a print page as a JPEG file, as the card and calendar dialogs offer it: the save dialog,
// the quality question, the ".jpg" rule, the overwrite question, and a write that leaves no
// partial file behind.
#pragma once

#include "imaging/Bitmap.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lmk {

// Asks for the JPEG quality (1 ... 100); nothing when the user cancels. The program passes the
// JPEG quality dialog in, so that printing does not depend on the dialogs beside it.
using TAskJpegQuality = std::function<std::optional<int>(QWidget *owner)>;

// The name with ".jpg" appended unless its extension, without regard to case, is ".jpg".
QString WithJpgExtension(const QString &fileName);

// Writes the page as a JPEG file at 300 dpi through a temporary file in the target's folder;
// throws with the reason when it cannot, leaving the target as it was.
void WriteJpegPage(const Bitmap &page, const QString &fileName, int quality);

// The whole road: save dialog with `title` and `suggestedName` (filter "JPG - JPEG Images"),
// the quality, the ".jpg" rule, the question before overwriting, then the page made by `page`
// written; a failure is shown as "Das Bild konnte nicht gespeichert werden!" with the reason.
// True when the file was written.
bool SavePageAsJpeg(QWidget *owner, const QString &title, const QString &suggestedName,
                    const TAskJpegQuality &askQuality, const std::function<Bitmap()> &page);

}  // namespace lmk
