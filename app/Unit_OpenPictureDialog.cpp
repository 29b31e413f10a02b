// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit_OpenPictureDialog.h"

#include "imaging/PhotoFile.h"
#include "shell/BusyCursor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace lmk {

namespace {

// Passed to ReadPhotoPreview as the preview size. The label is 8 pixels larger each way to leave
// room for its frame.
constexpr int kPreviewSize = 200;

// A small upright picture of the file (see ReadPhotoPreview: a big JPEG appears at once).
class TPreview : public QLabel {
public:
    TPreview()
    {
        setFixedSize(kPreviewSize + 8, kPreviewSize + 8);
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::StyledPanel);
        setText(QStringLiteral("Keine Vorschau"));
    }

    // Runs for every entry the cursor reaches in the file list, folders included. Anything that
    // yields an empty preview falls back to the placeholder text.
    void ShowFile(const QString &fileName)
    {
        // A big file in a format without a quick reduced reading is decoded whole.
        const TPhotoPreview preview = [&] {
            TBusyCursor busy;
            return ReadPhotoPreview(fileName, kPreviewSize);
        }();
        if (!preview.Picture.Empty()) {
            setPixmap(QPixmap::fromImage(preview.Picture.WrapAsQImage()));
            // The tool tip gives the size ReadPhotoPreview reports for the file, not the pixmap's
            // size.
            setToolTip(QStringLiteral("%1 x %2 Pixel").arg(preview.Size.width()).arg(preview.Size.height()));
            return;
        }
        // The pixmap is cleared before the text is set again, so the placeholder text becomes
        // visible.
        setPixmap({});
        setToolTip({});
        setText(QStringLiteral("Keine Vorschau"));
    }
};

}  // namespace

QStringList OpenFileFilters()
{
    return {
        QStringLiteral("Alle Bilddateien (*.jpg *.jpeg *.bmp *.png *.tif *.tiff *.heic *.heif *.hif *.avif *.gif "
                       "*.ico *.webp *.svg)"),
        QStringLiteral("JPG - JPEG Images (*.jpg *.jpeg)"),
        QStringLiteral("BMP - Windows Bitmap (*.bmp)"),
        QStringLiteral("PNG - Portable Network Graphics (*.png)"),
        QStringLiteral("TIF - Tagged Image File Format (*.tif *.tiff)"),
        QStringLiteral("HEIC - High Efficiency Image File (*.heic *.heif *.hif)"),
        QStringLiteral("AVIF - AV1 Image File (*.avif)"),
        QStringLiteral("Alle Dateien (*)"),
    };
}

QString ChoosePictureFile(QWidget *owner, const QString &startFolder)
{
    QFileDialog dialog(owner, QStringLiteral("Bilddatei öffnen"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // needed for the preview beside the list
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(OpenFileFilters());
    dialog.setDirectory(startFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                              : startFolder);
    // The preview is placed in row 1, in a new column to the right of the dialog's grid. This
    // happens only when the dialog's layout is a QGridLayout.
    auto *preview = new TPreview;
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    // The preview is the connection's context, so the connection ends with the preview.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPreview::ShowFile);
    // Cancelling, or accepting with nothing selected, both return an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

}  // namespace lmk
