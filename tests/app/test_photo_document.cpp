// SPDX-License-Identifier: GPL-3.0-or-later
// The photo document through its real file paths: opening, saving, undo, restoring, clipboard.
#include "app/Unit_PhotoDocument.h"
#include "imaging/PictureFiles.h"
#include "shell/Unit_Var.h"
#include "tests/support/DamagedJpeg.h"
#include "tests/support/TestFiles.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <deque>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::RunTool;
using lmktest::TempFolder;

namespace {

// Answers the document's questions from a script and records what was asked.
struct TScriptedPrompts : TDocumentPrompts {
    // Ask consumes these answers front first; once the queue is empty it answers OK.
    std::deque<MsgResult> Answers;
    // Every question text is recorded in the order it was asked, so a test can check both the
    // count and the last one.
    QStringList Asked;
    // ChooseSaveFile returns this value; false acts as a cancelled file dialog and leaves fileName
    // and type set to SaveName and SaveType.
    bool SaveChosen = true;
    QString SaveName;
    SaveFileType SaveType = SaveFileType::Jpeg;
    // The folder and the proposed name that the document passed to the last file dialog, kept for
    // checks such as the start folder and the proposed base name.
    QString SaveStartFolder, SaveProposedName;
    int SaveDialogs = 0;
    // When confirmed, ConfirmJpegQuality stores QualityChosen in the global JpegQuality, so a
    // saved JPEG carries 80 instead of SetUp's 100.
    bool QualityConfirmed = true;
    int QualityChosen = 80;

    // The kind and the buttons are ignored; only the text is recorded and the scripted answer
    // returned.
    MsgResult Ask(const QString &text, MsgKind, MsgButtons) override
    {
        Asked << text;
        if (Answers.empty())
            return MsgResult::OK;
        const MsgResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    bool ChooseSaveFile(const QString &startFolder, const QString &proposedName, QString &fileName,
                        SaveFileType &type) override
    {
        ++SaveDialogs;
        SaveStartFolder = startFolder;
        SaveProposedName = proposedName;
        fileName = SaveName;
        type = SaveType;
        return SaveChosen;
    }
    // A refused confirmation leaves JpegQuality untouched and returns false, which stops the save.
    bool ConfirmJpegQuality() override
    {
        if (QualityConfirmed)
            JpegQuality = QualityChosen;
        return QualityConfirmed;
    }
};

Bitmap Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Bitmap picture(w, h, PixelFormat::pf24bit);
    picture.Fill(r, g, b);
    return picture;
}

// The pixel's bytes lie blue first in memory, so p[2] is red; stored bytes {30, 200, 10} come back
// as {10, 200, 30}.
std::array<int, 3> RgbAt(const Bitmap &picture, int x, int y)
{
    const std::uint8_t *p = picture.ScanLine(y) + x * picture.BytesPerPixel();
    return {p[2], p[1], p[0]};
}

class PhotoDocument : public ::testing::Test {
protected:
    // DpiIndex and JpegQuality are globals that tests change (ConfirmJpegQuality sets 80), so each
    // test starts again from 4 and 100.
    void SetUp() override
    {
        DpiIndex = 4;
        JpegQuality = 100;
    }
    // A real picture file of one colour.
    QString MakePicture(const QString &name, QColor colour, int w = 40, int h = 30)
    {
        const Bitmap picture = Solid(w, h, colour.red(), colour.green(), colour.blue());
        const QString path = Folder.Path(name);
        // The suffix is lower-cased, so "foto.JPG" goes the same way as "foto.jpeg"; any suffix
        // other than png, bmp or tif, ".tiff" included, is written as a JPEG at quality 95.
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == "png")
            EncodePngFile(picture, path, 96);
        else if (suffix == "bmp")
            EncodeBmpFile(picture, path, 96);
        else if (suffix == "tif")
            EncodeTiffFile(picture, path, 96);
        else
            EncodeJpegFile(picture, path, 95, 96);
        return path;
    }

    TempFolder Folder;
    TScriptedPrompts Prompts;
    // Members are built in declaration order, so Prompts already exists when Document is
    // constructed with it.
    TPhotoDocument Document{Prompts};
};

}  // namespace

TEST_F(PhotoDocument, OpenFillsBothPicturesAndReadsTheExifOfEveryFormatThatHasIt)
{
    struct Case { const char *name; bool exif; };
    // Every kind except bmp gets a camera make written by exiftool; "ohne.jpg" is a JPEG left
    // without one.
    for (const Case c : {Case{"foto.JPG", true}, Case{"foto.jpeg", true}, Case{"foto.png", true}, Case{"foto.tif", true},
                         Case{"ohne.jpg", false}, Case{"foto.bmp", false}}) {
        const QString path = MakePicture(c.name, Qt::red);
        if (c.exif) {
            // With -q the tool prints nothing when it succeeds, so any output counts as a failure.
            ASSERT_EQ(RunTool("exiftool", {"-q", "-overwrite_original", "-EXIF:Make=Lumikon Test", path}).size(), 0)
                << c.name;
        }
        Document.OpenPictureFile(path, false);
        EXPECT_EQ(Document.FileName(), path);
        EXPECT_EQ(Document.Current().Width(), 40);
        // Whatever the file's format, the opened picture is 24-bit, and both the current and the
        // original picture are filled.
        EXPECT_EQ(Document.Current().Format(), PixelFormat::pf24bit);
        EXPECT_EQ(Document.Original().Height(), 30);
        ASSERT_EQ(Document.ExifData() != nullptr, c.exif) << c.name;
        if (c.exif) {
            EXPECT_EQ(Document.ExifData()->CameraMake, "Lumikon Test") << c.name;
        }
        EXPECT_FALSE(Document.PhotoChanged());
        EXPECT_FALSE(Document.CanUndo());
    }
    // None of the six openings asked anything, because no edit was ever pending.
    EXPECT_TRUE(Prompts.Asked.isEmpty());
}

TEST_F(PhotoDocument, TransparentPngAreasOpenWhite)
{
    // Every pixel is fully transparent blue except (3, 1), which is opaque green.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 255, 0));
    image.setPixel(3, 1, qRgba(0, 255, 0, 255));
    const QString path = Folder.Path("alpha.png");
    ASSERT_TRUE(image.save(path));
    Document.OpenPictureFile(path, false);
    // Transparent areas come out white in both pictures, not as the blue hidden under zero alpha.
    EXPECT_EQ(RgbAt(Document.Current(), 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(RgbAt(Document.Original(), 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(RgbAt(Document.Current(), 3, 1), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(PhotoDocument, OpenMissingFileChangesNothingAndSaysNothing)
{
    const QString good = MakePicture("a.png", Qt::blue);
    Document.OpenPictureFile(good, false);
    // Opening a file that does not exist keeps the previous name and asks no question.
    Document.OpenPictureFile(Folder.Path("gone.jpg"), true);
    EXPECT_EQ(Document.FileName(), good);
    EXPECT_TRUE(Prompts.Asked.isEmpty());
}

TEST_F(PhotoDocument, UndecodableFilesGiveTheMessageAndKeepThePhotoOnScreen)
{
    const QString good = MakePicture("good.bmp", Qt::green);
    Folder.Write("empty.jpg", {});
    Folder.Write("text.png", "das ist kein Bild");
    Folder.Write("unknown.xyz", QByteArray(100, 'x'));
    // BMP data under a .jpg name, so the extension does not match the content.
    QFile::copy(good, Folder.Path("lying.jpg"));
    QDir(Folder.Root()).mkdir("folder.png");
    QByteArray truncated = Folder.Read("good.bmp");
    truncated.truncate(truncated.size() / 2);
    Folder.Write("half.bmp", truncated);
    // Frame headers claiming 16000 x 16000 pixels, the data cut right after the scan header,
    // with and without the end marker: refused at once instead of opening as a grey picture.
    MakePicture("huge.jpg", Qt::red);
    const QByteArray huge = lmktest::JpegClaiming(Folder.Read("huge.jpg"), 16000);
    const QByteArray cut = lmktest::JpegCutAfter(huge, char(0xDA));
    Folder.Write("huge.jpg", cut);
    Folder.Write("huge-end.jpg", cut + lmktest::kJpegEnd);

    for (const char *name :
         {"empty.jpg", "text.png", "unknown.xyz", "lying.jpg", "folder.png", "half.bmp", "huge.jpg", "huge-end.jpg"}) {
        Prompts.Answers = {MsgResult::No};  // the edit left by the previous case is dropped
        Document.OpenPictureFile(good, false);
        Document.ApplyEdit(Solid(5, 5, 1, 2, 3));  // an edit on screen that must not be lost
        Prompts.Asked.clear();
        Prompts.Answers = {MsgResult::No};  // "save the edits?" -> No, then the load error
        const QStringList before = Folder.Entries();
        Document.OpenPictureFile(Folder.Path(name), false);
        // Exactly two questions are asked: whether to save the pending edit, then the load error.
        ASSERT_EQ(Prompts.Asked.size(), 2) << name;
        EXPECT_EQ(Prompts.Asked.last(), "Das Bild konnte nicht geladen werden!") << name;
        // The 5 × 5 edit stays on screen and the 40-wide original and the file name are untouched.
        EXPECT_EQ(Document.Current().Width(), 5) << name;
        EXPECT_EQ(Document.Original().Width(), 40) << name;
        EXPECT_EQ(Document.FileName(), good) << name;
        EXPECT_FALSE(Document.CanUndo()) << name;  // the undo step is dropped before decoding
        // A failed open creates and removes no file in the folder.
        EXPECT_EQ(Folder.Entries(), before) << name;
    }
}

TEST_F(PhotoDocument, SaveTargetNames)
{
    struct Case { const char *chosen; SaveFileType type; const char *written; };
    // An extension is appended unless the chosen name already ends, in any case, with the one for
    // the chosen type; ".jpeg" and ".tiff" do not count, and "punkt." receives ".bmp" after its
    // dot.
    const Case cases[] = {
        {"/x/bild", SaveFileType::Jpeg, "/x/bild.jpg"},
        {"/x/bild.jpeg", SaveFileType::Jpeg, "/x/bild.jpeg.jpg"},
        {"/x/bild.png", SaveFileType::Bmp, "/x/bild.png.bmp"},
        {"/x/scan.tiff", SaveFileType::Tiff, "/x/scan.tiff.tif"},
        {"/x/Foto.JPG", SaveFileType::Jpeg, "/x/Foto.JPG"},
        {"/x/a.PnG", SaveFileType::Png, "/x/a.PnG"},
        {"/x/punkt.", SaveFileType::Bmp, "/x/punkt..bmp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TPhotoDocument::SaveTargetName(c.chosen, c.type), QString(c.written)) << c.chosen;
}

TEST_F(PhotoDocument, SavedFilesCarryTheQualityAndTheResolution)
{
    struct Case { SaveFileType type; const char *name; const char *written; int dpiIndex; const char *units; };
    const Case cases[] = {
        {SaveFileType::Jpeg, "bild", "bild.jpg", 3, "240 240 PixelsPerInch"},
        {SaveFileType::Png, "bild", "bild.png", 7, "1200 1200 PixelsPerCentimeter"},
        {SaveFileType::Bmp, "bild", "bild.bmp", 4, "300 300 PixelsPerCentimeter"},
        {SaveFileType::Tiff, "scan.tiff", "scan.tiff.tif", 0, "100 100 PixelsPerInch"},
    };
    // A 64 × 48 start picture, so every saved file can be checked for that size.
    Document.OpenPictureFile(MakePicture("start.png", Qt::yellow, 64, 48), false);
    for (const Case &c : cases) {
        DpiIndex = c.dpiIndex;
        Prompts.SaveName = Folder.Path(c.name);
        Prompts.SaveType = c.type;
        // Each case begins with an edit, so the document is changed before it is saved.
        Document.ApplyEdit(Solid(64, 48, 200, 100, 50));
        Document.SavePictureAs();
        const QString written = Folder.Path(c.written);
        ASSERT_TRUE(QFileInfo::exists(written)) << c.written;
        // A successful save clears both the changed flag and the undo step.
        EXPECT_FALSE(Document.PhotoChanged());
        EXPECT_FALSE(Document.CanUndo());
        EXPECT_EQ(Document.Original().Width(), 64);
        // ImageMagick reports PNG and BMP densities per centimetre; exiftool gives the stored numbers.
        const QString dpi = QString::number(DpiFromIndex(c.dpiIndex));
        const QString x = RunTool("exiftool", {"-s3", "-n", "-XResolution", "-PixelsPerUnitX", "-PixelsPerMeterX", written}).trimmed();
        // JPEG and TIFF store dots per inch as they are; PNG and BMP store pixels per metre, so
        // 300 dpi is compared as 300 / 0.0254 = 11811.02, rounded to 11811.
        if (c.type == SaveFileType::Jpeg || c.type == SaveFileType::Tiff)
            EXPECT_EQ(x, dpi) << c.written;
        else
            EXPECT_EQ(x.toDouble(), std::nearbyint(DpiFromIndex(c.dpiIndex) / 0.0254)) << c.written;
        const QString size = RunTool("identify", {"-format", "%w %h", written});
        EXPECT_EQ(size, "64 48") << c.written;
    }
    // The JPEG carries 80, the quality chosen in the scripted confirmation, rather than the 100
    // set in SetUp.
    const QString quality = RunTool("identify", {"-format", "%Q", Folder.Path("bild.jpg")});
    EXPECT_EQ(quality, "80");
    EXPECT_EQ(JpegQuality, 80);
}

TEST_F(PhotoDocument, SaveThenRestoreBringsBackTheSavedPicture)
{
    Document.OpenPictureFile(MakePicture("first.png", Qt::red), false);
    Document.ApplyEdit(Solid(10, 10, 0, 0, 255));
    Prompts.SaveName = Folder.Path("saved.png");
    Prompts.SaveType = SaveFileType::Png;
    // Saving makes the 10 × 10 edit the new original.
    Document.SavePictureAs();
    Document.ApplyEdit(Solid(3, 3, 0, 0, 0));
    Prompts.Answers = {MsgResult::OK};
    // Restoring after saving returns the saved 10 × 10 picture, not the red file that was opened.
    Document.RestoreOriginal();
    EXPECT_EQ(Prompts.Asked.last(), "Beim Wiederherstellen des Originalbildes gehen alle Bearbeitungen verloren!");
    EXPECT_EQ(Document.Current().Width(), 10);
    EXPECT_FALSE(Document.PhotoChanged());
    EXPECT_FALSE(Document.CanUndo());
    EXPECT_EQ(Document.FileName(), Folder.Path("first.png"));  // saving keeps the opened file's name
}

TEST_F(PhotoDocument, CancelledRestoreAndSecondUndoChangeNothing)
{
    Document.OpenPictureFile(MakePicture("p.png", Qt::red), false);
    Document.ApplyEdit(Solid(7, 7, 1, 1, 1));
    Document.ApplyEdit(Solid(8, 8, 1, 1, 1));
    // Undo goes back one step only, so the second call changes nothing and the photo stays
    // changed.
    Document.Undo();
    EXPECT_EQ(Document.Current().Width(), 7);
    Document.Undo();
    EXPECT_EQ(Document.Current().Width(), 7);
    EXPECT_TRUE(Document.PhotoChanged());
    // Cancel on the restore question keeps the 7 × 7 picture and the changed state.
    Prompts.Answers = {MsgResult::Cancel};
    Document.RestoreOriginal();
    EXPECT_EQ(Document.Current().Width(), 7);
    EXPECT_TRUE(Document.PhotoChanged());
}

TEST_F(PhotoDocument, CancelledSavesWriteNothing)
{
    Document.OpenPictureFile(MakePicture("p.png", Qt::red), false);
    Document.ApplyEdit(Solid(7, 7, 1, 1, 1));
    Folder.Write("exists.jpg", "old");
    const QStringList before = Folder.Entries();

    Prompts.SaveChosen = false;  // the file dialog cancelled
    Document.SavePictureAs();
    Prompts.SaveChosen = true;
    Prompts.SaveName = Folder.Path("exists.jpg");
    Prompts.Answers = {MsgResult::No};  // do not overwrite
    Document.SavePictureAs();
    // The overwrite question names the full path in quotes.
    EXPECT_EQ(Prompts.Asked.last(), QString("Die Datei \"%1\" existiert bereits! Überschreiben?").arg(Folder.Path("exists.jpg")));
    Prompts.SaveName = Folder.Path("new");
    Prompts.QualityConfirmed = false;  // the quality dialog cancelled
    Document.SavePictureAs();

    // None of the three attempts left a file; the last would have become "new.jpg".
    EXPECT_EQ(Folder.Entries(), before);
    EXPECT_EQ(Folder.Read("exists.jpg"), "old");
    EXPECT_TRUE(Document.PhotoChanged());
    EXPECT_TRUE(Document.CanUndo());
}

TEST_F(PhotoDocument, FailedSaveIsReportedAndDestroysNothing)
{
    Document.OpenPictureFile(MakePicture("p.png", Qt::red), false);
    Document.ApplyEdit(Solid(7, 7, 1, 1, 1));
    QDir(Folder.Root()).mkdir("taken.png");  // a folder where the file should go: the rename fails
    struct Case { QString name; bool asksOverwrite; };
    // The first target lies in a folder that does not exist and asks nothing before failing; the
    // second exists as a folder, so the overwrite question comes first and is answered Yes.
    for (const Case &c : {Case{Folder.Path("missing/bild.png"), false}, Case{Folder.Path("taken.png"), true}}) {
        Prompts.SaveName = c.name;
        Prompts.SaveType = SaveFileType::Png;
        Prompts.Asked.clear();
        if (c.asksOverwrite)
            Prompts.Answers = {MsgResult::Yes};
        const QStringList before = Folder.Entries();
        Document.SavePictureAs();
        ASSERT_FALSE(Prompts.Asked.isEmpty());
        EXPECT_TRUE(Prompts.Asked.last().startsWith("Das Bild konnte nicht gespeichert werden!\n\n")) << Prompts.Asked.last();
        EXPECT_GT(Prompts.Asked.last().size(), 45);  // the system's reason follows
        EXPECT_TRUE(Document.PhotoChanged());
        EXPECT_TRUE(Document.CanUndo());
        EXPECT_EQ(Document.Original().Width(), 40);
        EXPECT_EQ(Folder.Entries(), before);  // no temporary file is left
    }
    // The folder that was in the way is still there after the failed save.
    EXPECT_TRUE(QFileInfo(Folder.Path("taken.png")).isDir());
}

TEST_F(PhotoDocument, SavedPhotosKeepTheirExifThroughEditsAndScansGetNone)
{
    // A camera photo of 80 × 60 stored pixels that the camera says to turn clockwise.
    const QString camera = MakePicture("kamera.jpg", Qt::red, 80, 60);
    // "Orientation#=6" writes the raw number, which tells a viewer to turn the picture clockwise.
    ASSERT_EQ(RunTool("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", "-Make=Testkamera",
                                   "-DateTimeOriginal=2019:05:01 08:15:00", "-GPSLatitude=52.52",
                                   "-GPSLatitudeRef=N", "-ImageDescription=Am Morgen", camera})
                  .size(),
              0);
    Document.OpenPictureFile(camera, false);
    // The opened picture is turned upright, 80 × 60 becoming 60 wide, and its Exif orientation is
    // reset to 1.
    ASSERT_EQ(Document.Current().Width(), 60);
    ASSERT_EQ(Document.ExifData()->Orientation, std::uint16_t(1));
    Document.ApplyEdit(Solid(60, 80, 10, 200, 30));  // an edit keeps the photo's data
    // So does a failed attempt to open another file, which leaves the photo on screen.
    Folder.Write("kaputt.png", "kein Bild");
    // No to saving the pending edit, then OK to the load error.
    Prompts.Answers = {MsgResult::No, MsgResult::OK};
    Document.OpenPictureFile(Folder.Path("kaputt.png"), false);
    ASSERT_EQ(Prompts.Asked.last(), "Das Bild konnte nicht geladen werden!");
    ASSERT_NE(Document.ExifData(), nullptr);

    struct Case { SaveFileType type; const char *name; };
    for (const Case c : {Case{SaveFileType::Jpeg, "bearbeitet.jpg"}, Case{SaveFileType::Tiff, "bearbeitet.tif"},
                         Case{SaveFileType::Png, "bearbeitet.png"}}) {
        Prompts.SaveName = Folder.Path(c.name);
        Prompts.SaveType = c.type;
        Document.SavePictureAs();
        const QJsonObject tags = lmktest::ExiftoolTags(Folder.Path(c.name));
        EXPECT_EQ(tags["EXIF:Make"].toString(), "Testkamera") << c.name;
        EXPECT_EQ(tags["EXIF:DateTimeOriginal"].toString(), "2019:05:01 08:15:00") << c.name;
        EXPECT_NEAR(tags["Composite:GPSLatitude"].toDouble(), 52.52, 1e-6) << c.name;
        EXPECT_EQ(tags["EXIF:ImageDescription"].toString(), "Am Morgen") << c.name;
        // The written Exif describes the turned, edited picture: orientation 1, a size of 60 × 80,
        // and 300 dpi from the DpiIndex 4 set in SetUp.
        EXPECT_EQ(tags["EXIF:Orientation"].toInt(), 1) << c.name;
        EXPECT_EQ(tags["EXIF:ExifImageWidth"].toInt(), 60) << c.name;
        EXPECT_EQ(tags["EXIF:ExifImageHeight"].toInt(), 80) << c.name;
        EXPECT_EQ(tags["EXIF:XResolution"].toInt(), 300) << c.name;
    }
    // Reopened, the saved photo stands as it was saved.
    Document.OpenPictureFile(Folder.Path("bearbeitet.tif"), false);
    EXPECT_EQ(Document.Current().Width(), 60);
    // The pixel at (5, 70) holds the edit's colour and the width is still 60, so the saved picture
    // is not turned a second time.
    EXPECT_EQ(RgbAt(Document.Current(), 5, 70), (std::array<int, 3>{10, 200, 30}));

    // A scanned picture has no camera data to keep.
    Document.ReplaceByScan(Solid(30, 20, 1, 2, 3));
    // Replacing the picture by a scan drops the Exif data.
    EXPECT_EQ(Document.ExifData(), nullptr);
    Prompts.SaveName = Folder.Path("scan.jpg");
    Prompts.SaveType = SaveFileType::Jpeg;
    Document.SavePictureAs();
    const QJsonObject scan = lmktest::ExiftoolTags(Folder.Path("scan.jpg"));
    ASSERT_EQ(scan["File:ImageWidth"].toInt(), 30);
    // The scan's JPEG carries no EXIF or XMP group at all.
    for (const QString &key : scan.keys())
        EXPECT_FALSE(key.startsWith("EXIF:") || key.startsWith("XMP:")) << key;
}

TEST_F(PhotoDocument, SaveQuestionYesThenCancelledDialogStillProceeds)
{
    Document.OpenPictureFile(MakePicture("one.png", Qt::red), false);
    Document.ApplyEdit(Solid(7, 7, 1, 1, 1));
    // Yes to the save question, but the file dialog is cancelled; the opening of two.png still
    // goes on.
    Prompts.Answers = {MsgResult::Yes};
    Prompts.SaveChosen = false;
    Document.OpenPictureFile(MakePicture("two.png", Qt::blue, 20, 20), false);
    EXPECT_EQ(Prompts.Asked.first(), "Möchten Sie die Bildbearbeitung jetzt speichern?");
    EXPECT_EQ(Prompts.SaveDialogs, 1);
    // The file dialog starts in the opened file's folder and proposes its base name without an
    // extension.
    EXPECT_EQ(Prompts.SaveStartFolder, Folder.Root());
    EXPECT_EQ(Prompts.SaveProposedName, "one");
    EXPECT_EQ(Document.Current().Width(), 20);

    Document.ApplyEdit(Solid(9, 9, 1, 1, 1));
    Prompts.Answers = {MsgResult::Cancel};
    // Cancel makes QuerySavePicture return false and keeps the edit; the next call answered No
    // returns true and clears the changed state.
    EXPECT_FALSE(Document.QuerySavePicture());
    EXPECT_TRUE(Document.PhotoChanged());
    Prompts.Answers = {MsgResult::No};
    EXPECT_TRUE(Document.QuerySavePicture());
    EXPECT_FALSE(Document.PhotoChanged());
}

TEST_F(PhotoDocument, PasteIsAnEditStepThatKeepsOriginalAndExif)
{
    const QString path = MakePicture("photo.jpg", Qt::red);
    RunTool("exiftool", {"-q", "-overwrite_original", "-Make=Lumikon Test", path});
    Document.OpenPictureFile(path, false);
    ASSERT_NE(Document.ExifData(), nullptr);

    QImage pasted(12, 6, QImage::Format_RGB32);
    pasted.fill(QColor(0, 255, 0));
    QGuiApplication::clipboard()->setImage(pasted);
    ASSERT_TRUE(TPhotoDocument::ClipboardHasPicture());
    Document.PasteFromClipboard();
    // The pasted picture becomes the current one in 24-bit form, clears the file name, keeps the
    // Exif data and can be undone.
    EXPECT_EQ(Document.Current().Width(), 12);
    EXPECT_EQ(Document.Current().Format(), PixelFormat::pf24bit);
    EXPECT_TRUE(Document.FileName().isEmpty());
    EXPECT_NE(Document.ExifData(), nullptr);
    EXPECT_TRUE(Document.CanUndo());
    Document.Undo();
    EXPECT_EQ(Document.Current().Width(), 40);

    Document.PasteFromClipboard();
    Prompts.Answers = {MsgResult::OK};
    // Restoring after a paste brings back the 40 × 30 original that was opened.
    Document.RestoreOriginal();
    EXPECT_EQ(Document.Current().Width(), 40);

    Document.CopyToClipboard();
    // Copying puts the current 40 × 30 picture on the application clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
}

TEST_F(PhotoDocument, CloseDropsEverything)
{
    const QString path = MakePicture("photo.jpg", Qt::red);
    Document.OpenPictureFile(path, false);
    Document.ApplyEdit(Solid(7, 7, 1, 1, 1));
    // Closing with an edit pending asks nothing and clears the picture, the original, the undo
    // step, the changed state and the name.
    Document.ClosePicture();
    EXPECT_FALSE(Document.HasPicture());
    EXPECT_FALSE(Document.HasOriginal());
    EXPECT_FALSE(Document.CanUndo());
    EXPECT_FALSE(Document.PhotoChanged());
    EXPECT_TRUE(Document.FileName().isEmpty());
    EXPECT_TRUE(Prompts.Asked.isEmpty());
}
