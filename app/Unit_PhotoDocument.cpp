// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit_PhotoDocument.h"

#include "imaging/AtomicFileWrite.h"
#include "imaging/PhotoFile.h"
#include "imaging/PictureFiles.h"
#include "shell/BusyCursor.h"
#include "shell/Unit_Var.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <optional>

namespace lmk {

// A single shared empty 24-bit bitmap stands for "no picture". The document's pointers are
// therefore never null, and HasPicture and HasOriginal test Empty() instead.
static std::shared_ptr<const Bitmap> NoPicture()
{
    static const auto empty = std::make_shared<const Bitmap>(0, 0, PixelFormat::pf24bit);
    return empty;
}

TPhotoDocument::TPhotoDocument(TDocumentPrompts &prompts, QObject *parent)
    : QObject(parent), FPrompts(prompts), FCurrent(NoPicture()), FOriginal(NoPicture()), FUndoBitmap(NoPicture())
{
}

// Dropping the reference lets the undo picture's memory go once no view still holds it.
void TPhotoDocument::ReleaseUndo()
{
    FCanUndo = false;
    FUndoBitmap = NoPicture();
}

TPhotoDocument::~TPhotoDocument() = default;

void TPhotoDocument::OpenPictureFile(const QString &fileName, bool addToArchive)
{
    // The unsaved-edits question comes before the existence test, so a missing file returns
    // silently after the user has answered.
    if (!QuerySavePicture() || !QFileInfo::exists(fileName))
        return;
    // The undo step is dropped before decoding, so it is gone even when reading fails below.
    ReleaseUndo();

    // The busy pointer shows while the photo is decoded and while the views and the archive
    // follow it (a big photo's reduced copies and thumbnail take a while too).
    std::optional<TBusyCursor> busy(std::in_place);
    TPhotoFile photo;
    try {
        photo = ReadPhotoFile(fileName);
        // A decode that yields no pixels is handled like a read error.
        if (photo.Picture.Empty())
            throw PictureFileError("empty picture");
    } catch (const std::exception &) {
        // The views keep what they showed, and so do the file name, the change flag and the
        // metadata: the next replacement must still ask about edits of the photo on screen,
        // and saving it must still keep its capture date.
        busy.reset();
        FPrompts.Ask(QStringLiteral("Das Bild konnte nicht geladen werden!"), MsgKind::Error, MsgButtons::OK);
        return;
    }

    // Original and current picture start as one shared bitmap. ApplyEdit replaces only FCurrent,
    // so the original stays as it was read.
    FOriginal = FCurrent = std::make_shared<const Bitmap>(std::move(photo.Picture));
    emit OriginalChanged();
    FFileName = fileName;
    FPhotoChange = false;
    emit CurrentChanged();
    emit SourceChanged(QFileInfo(fileName).fileName());

    if (addToArchive)
        emit AddToArchive(fileName);
    // The metadata is set after the signals, so slots connected to them still see the previous
    // photo's EXIF data.
    FMetadata = std::move(photo.Metadata);
    FExifData = FMetadata.ExifItems();
}

// Examples with Jpeg: "Foto.JPG" stays as it is, "Foto" becomes "Foto.jpg", "Foto.png" becomes
// "Foto.png.jpg". A trailing dot has an empty suffix, so "Foto." becomes "Foto..jpg". kExtensions
// is indexed by the enum's values, so its order must match SaveFileType.
QString TPhotoDocument::SaveTargetName(const QString &chosenName, SaveFileType type)
{
    static const char *const kExtensions[] = {".jpg", ".bmp", ".png", ".tif"};
    const QString extension = QString::fromLatin1(kExtensions[int(type)]);
    const QString suffix = QFileInfo(chosenName).suffix();
    if (QString('.' + suffix).compare(extension, Qt::CaseInsensitive) == 0 && !suffix.isEmpty())
        return chosenName;
    return chosenName + extension;
}

void TPhotoDocument::WritePictureFile(const Bitmap &picture, const QString &fileName, SaveFileType type) const
{
    // Every format is written with the DPI of the global DpiIndex setting.
    const int dpi = DpiFromIndex(DpiIndex);
    TAtomicFileWrite write(fileName);
    const QString &temporary = write.TemporaryFileName();
    switch (type) {
    case SaveFileType::Jpeg: EncodeJpegFile(picture, temporary, JpegQuality, dpi); break;
    case SaveFileType::Bmp: EncodeBmpFile(picture, temporary, dpi); break;
    case SaveFileType::Png: EncodePngFile(picture, temporary, dpi); break;
    case SaveFileType::Tiff: EncodeTiffFile(picture, temporary, dpi); break;
    }
    // BMP has no place for metadata. A failure here drops the temporary file with the rest.
    if (type != SaveFileType::Bmp)
        FMetadata.WriteInto(temporary, picture, dpi);
    // Reached only when encoding and metadata writing did not throw. Before this call the target
    // file is left as it was.
    write.Commit();
}

void TPhotoDocument::SavePictureAs()
{
    QString startFolder;
    QString proposedName;
    const QFileInfo opened(FFileName);
    // A name and folder are proposed only while the opened file still exists.
    if (!FFileName.isEmpty() && opened.exists()) {
        startFolder = opened.absolutePath();
        proposedName = opened.completeBaseName();
    }
    QString chosen;
    SaveFileType type = SaveFileType::Jpeg;
    if (!FPrompts.ChooseSaveFile(startFolder, proposedName, chosen, type))
        return;

    const QString target = SaveTargetName(chosen, type);
    if (QFileInfo::exists(target) &&
        FPrompts.Ask(QStringLiteral("Die Datei \"%1\" existiert bereits! Überschreiben?").arg(target),
                     MsgKind::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;

    {
        TBusyCursor busy;
        // Cancelling the quality dialog returns before any file is written.
        if (type == SaveFileType::Jpeg && !FPrompts.ConfirmJpegQuality())
            return;
        try {
            WritePictureFile(*FCurrent, target, type);
        } catch (const std::exception &error) {
            // A failed save leaves the photo changed and an existing file of that name intact.
            FPrompts.Ask(QStringLiteral("Das Bild konnte nicht gespeichert werden!\n\n%1")
                             .arg(QString::fromLocal8Bit(error.what())),
                         MsgKind::Error, MsgButtons::OK);
            return;
        }
    }

    // Runs only after a successful write. The saved picture becomes the new original, the undo
    // step goes and the change flag is cleared.
    emit SourceChanged(QFileInfo(target).fileName());
    emit AddToArchive(target);
    ReleaseUndo();
    FOriginal = FCurrent;
    emit OriginalChanged();
    FPhotoChange = false;
}

// Returns true without asking when nothing has changed. Yes returns true whatever SavePictureAs
// did. No clears the change flag, so the question is not repeated. Cancel, or closing the box,
// returns false.
bool TPhotoDocument::QuerySavePicture()
{
    if (!FPhotoChange)
        return true;
    switch (FPrompts.Ask(QStringLiteral("Möchten Sie die Bildbearbeitung jetzt speichern?"),
                         MsgKind::Question, MsgButtons::YesNoCancel)) {
    case MsgResult::Yes:
        SavePictureAs();
        return true;
    case MsgResult::No:
        FPhotoChange = false;
        return true;
    default:
        return false;
    }
}

// Resets everything to the state right after construction, then tells the views through both
// signals.
void TPhotoDocument::ClosePicture()
{
    FExifData.reset();
    FMetadata = TPhotoMetadata();
    ReleaseUndo();
    FPhotoChange = false;
    FCurrent = FOriginal = NoPicture();
    FFileName.clear();
    emit OriginalChanged();
    emit CurrentChanged();
}

void TPhotoDocument::ApplyEdit(Bitmap picture) { ApplyEdit(std::make_shared<const Bitmap>(std::move(picture))); }

// Only one undo step exists. After two edits, Undo returns to the picture after the first edit,
// and the one before it is gone.
void TPhotoDocument::ApplyEdit(std::shared_ptr<const Bitmap> picture)
{
    FUndoBitmap = FCurrent;
    FCanUndo = true;
    FCurrent = std::move(picture);
    emit CurrentChanged();
    FPhotoChange = true;
}

// The change flag stays set, since the restored picture may itself differ from the original.
void TPhotoDocument::Undo()
{
    if (!FCanUndo)
        return;
    FCurrent = FUndoBitmap;
    emit CurrentChanged();
    ReleaseUndo();
}

// Does nothing without an original, or when the user does not confirm with OK.
void TPhotoDocument::RestoreOriginal()
{
    if (!HasOriginal())
        return;
    if (FPrompts.Ask(QStringLiteral("Beim Wiederherstellen des Originalbildes gehen alle Bearbeitungen verloren!"),
                     MsgKind::Warning, MsgButtons::OKCancel) != MsgResult::OK)
        return;
    FCurrent = FOriginal;
    emit CurrentChanged();
    ReleaseUndo();
    FPhotoChange = false;
}

void TPhotoDocument::ReplaceByScan(Bitmap picture)
{
    FExifData.reset();
    FMetadata = TPhotoMetadata();
    ReleaseUndo();
    // A scan is always kept as a 24-bit picture, whatever format the scanner dialog delivered.
    picture.SetFormat(PixelFormat::pf24bit);
    FOriginal = FCurrent = std::make_shared<const Bitmap>(std::move(picture));
    emit OriginalChanged();
    emit CurrentChanged();
    emit SourceChanged(QStringLiteral("Quelle: Scanner"));
    FPhotoChange = false;
    FFileName.clear();
}

void TPhotoDocument::CopyToClipboard() const
{
    if (HasPicture())
        QGuiApplication::clipboard()->setImage(FCurrent->WrapAsQImage().copy());
}

bool TPhotoDocument::ClipboardHasPicture()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

void TPhotoDocument::PasteFromClipboard()
{
    if (!ClipboardHasPicture())
        return;
    const QImage image = QGuiApplication::clipboard()->image();
    // A null image, or one whose pixels would not fit in memory, is ignored without a message.
    if (image.isNull() || !Bitmap::FitsInMemory(image.width(), image.height()))
        return;
    // Pasting is an edit step, so Undo brings back the previous picture. The file name is cleared,
    // so Save proposes no name.
    ApplyEdit(Bitmap::FromQImage(image, PixelFormat::pf24bit));
    FFileName.clear();
    // Another picture: the photo's capture date, camera and place do not describe it.
    FMetadata = TPhotoMetadata();
}

}  // namespace lmk
