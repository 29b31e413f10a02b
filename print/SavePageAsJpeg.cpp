// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/SavePageAsJpeg.h"

#include "imaging/AtomicFileWrite.h"
#include "imaging/PageRaster.h"
#include "imaging/PictureFiles.h"
#include "shell/BusyCursor.h"
#include "shell/LMK_Utils.h"

#include <QFileDialog>
#include <QFileInfo>

namespace lmk {

// suffix() is the text after the last dot, so "a.JPG" stays as it is, while "a.jpeg" becomes
// "a.jpeg.jpg" and "a" becomes "a.jpg".
QString WithJpgExtension(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QStringLiteral("jpg"), Qt::CaseInsensitive) == 0
               ? fileName
               : fileName + QStringLiteral(".jpg");
}

void WriteJpegPage(const Bitmap &page, const QString &fileName, int quality)
{
    // Encoding goes to the temporary name; if EncodeJpegFile throws, Commit is skipped and the
    // exception reaches the caller.
    TAtomicFileWrite file(fileName);
    EncodeJpegFile(page, file.TemporaryFileName(), quality, kPageDpi);
    file.Commit();
}

bool SavePageAsJpeg(QWidget *owner, const QString &title, const QString &suggestedName,
                    const TAskJpegQuality &askQuality, const std::function<Bitmap()> &page)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("JPG - JPEG Images (*.jpg)"));
    // The program asks itself, after the ".jpg" rule has made the final name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggestedName);
    // A rejected dialog or an empty selection ends here, before the quality is asked for.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const std::optional<int> quality = askQuality(owner);
    if (!quality)
        return false;
    // The ".jpg" rule runs before the existence check, so the overwrite question is about the name
    // that will actually be written.
    const QString fileName = WithJpgExtension(dialog.selectedFiles().constFirst());
    if (QFileInfo::exists(fileName) &&
        MsgBox(QStringLiteral("Die Datei \"%1\" existiert bereits! Überschreiben?").arg(fileName), MsgKind::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    try {
        // The busy cursor covers both building the page and writing it, and it is gone before the
        // error box appears.
        TBusyCursor busy;
        WriteJpegPage(page(), fileName, *quality);
    } catch (const std::exception &error) {
        MsgBox(QStringLiteral("Das Bild konnte nicht gespeichert werden!\n\n%1").arg(QString::fromUtf8(error.what())),
               MsgKind::Error, MsgButtons::OK);
        return false;
    }
    return true;
}

}  // namespace lmk
