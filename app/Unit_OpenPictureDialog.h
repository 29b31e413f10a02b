// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog for picture files, with a preview of the file under the cursor.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lmk {

// The dialog's filter rows: every picture file the program reads, then one row per format it
// reads with its own decoders, then all files.
QStringList OpenFileFilters();

// The chosen file, or "" when cancelled.
QString ChoosePictureFile(QWidget *owner, const QString &startFolder);

}  // namespace lmk
