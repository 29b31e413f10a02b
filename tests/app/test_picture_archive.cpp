// SPDX-License-Identifier: GPL-3.0-or-later
// The archive commands with a real photo document, real picture files and real archive files.
#include "app/Unit_PhotoDocument.h"
#include "app/Unit_PictureArchive.h"
#include "archive/TThumbsList.h"
#include "archive/Thumbnail.h"
#include "archive/Unit_ArchiveFile.h"
#include "imaging/PictureFiles.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::Bgr;
using lmktest::TempFolder;
using lmktest::TMessageBoxAnswerer;

namespace {

// Answers the document's own questions and records them.
struct TRecordingPrompts : TDocumentPrompts {
    // Holds each question text the document put to the user, in order; the clearing check expects
    // it to stay empty, showing that no question about unsaved edits was asked.
    QStringList Asked;
    QString SaveName;
    // Answers every document question with No, so any offer to save edits is declined and the
    // command goes on.
    MsgResult Ask(const QString &text, MsgKind, MsgButtons) override
    {
        Asked << text;
        return MsgResult::No;
    }
    // Accepts every save dialog at once and returns SaveName as a PNG, so SaveName must be set
    // before SavePictureAs is called.
    bool ChooseSaveFile(const QString &, const QString &, QString &fileName, SaveFileType &type) override
    {
        fileName = SaveName;
        type = SaveFileType::Png;
        return true;
    }
    bool ConfirmJpegQuality() override { return true; }
};

// Where QDesktopServices sends the folders it is asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // URLs handed to the recorder, in the order they arrive; the folder check expects exactly one
    // entry.
    QList<QUrl> Opened;
public slots:
    // Must stay a slot named Open, because QDesktopServices::setUrlHandler receives the name as a
    // string and calls the method through the meta-object system.
    void Open(const QUrl &url) { Opened << url; }
};

// Compares the raw action text, ampersand markers included, and returns the first match or
// nullptr.
QAction *ActionOf(QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// Writes each separator as "-", so a whole menu layout can be compared with one string list.
QStringList Captions(QMenu *menu)
{
    QStringList captions;
    for (QAction *action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Picks `fileName` in the next file dialog, after checking where it opened.
void ChooseInNextFileDialog(const QString &fileName)
{
    // The callback is registered before the command that opens the dialog, so it runs once on the
    // next modal dialog that appears.
    lmktest::WhenModalShown([fileName](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // An ASSERT inside a lambda only returns from the lambda, so a wrong dialog type skips the
        // remaining checks while the test itself carries on.
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(QDir(files->directory()).absolutePath(), QDir(ArchivDir).absolutePath());
        EXPECT_EQ(files->nameFilters(), QStringList{"Bilderarchiv (*.lka)"});
        // The typed name may have no extension; the save-as checks depend on the archive appending
        // ".lka" itself.
        lmktest::TypeFileNameAndAccept(files, fileName);
    });
}

// Each test gets a new temporary folder, a document that answers through TRecordingPrompts, and an
// archive panel inside a window. The globals DataDir, ArchivDir, ArchivFile and ArchivSize are
// reset in SetUp, so values set by one test do not carry into the next.
class PictureArchive : public testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters because tests build paths as DataDir + "thumbs.dat".
        DataDir = Folder.Root() + '/';
        ArchivDir = Folder.Path("Bilderarchive");
        ASSERT_TRUE(QDir().mkpath(ArchivDir));
        // Clears the archive path so an earlier test's file is not read again.
        ArchivFile.clear();
        // Every test starts with the narrow panel; the expand check expects a width of 145 before
        // its first toggle.
        ArchivSize = kArchivNarrow;
        DpiIndex = 4;
        // The stretch takes up the spare width of the 700-pixel window, so the panel added later
        // in Start keeps its own width instead of being widened by the layout.
        auto *row = new QHBoxLayout(&Window);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        Window.resize(700, 600);
        // Setup follows the same order as a normal start: build the panel, load the archive, then
        // show the window.
        Start();
        Archive->LoadAtStart();
        Window.show();
    }

    // A new archive panel as the main window makes it at start.
    void Start()
    {
        // The panel is created without a parent; adding it to the layout reparents it to Window.
        Panel = new QWidget;
        Window.layout()->addWidget(Panel);
        Archive = new TPictureArchive(Document, Panel, &Window);  // owned by the panel
        // A new connection is made for each new archive; the old one goes away with the deleted
        // archive, so opening a picture reaches only the current panel.
        QObject::connect(&Document, &TPhotoDocument::AddToArchive, Archive, &TPictureArchive::AddToArchive);
    }
    // Ends the run as the main window does and starts the next one.
    void Restart()
    {
        // Writes the list before the panel and its archive are deleted, so the next LoadAtStart
        // reads exactly what this run kept.
        Archive->WriteAtExit();
        delete Panel;
        Start();
        Archive->LoadAtStart();
        Panel->show();
    }

    QString WritePicture(const QString &name, std::uint8_t r, std::uint8_t g, std::uint8_t b, int w = 400, int h = 300)
    {
        // Fills a 24-bit picture with one colour and stores it as a PNG at 96 dpi. The returned
        // path comes from Folder.Path, so it compares directly with GetFilesList.
        Bitmap picture(w, h, PixelFormat::pf24bit);
        picture.Fill(r, g, b);
        EncodePngFile(picture, Folder.Path(name), 96);
        return Folder.Path(name);
    }
    // Fetches the list from the current archive on every call; a reference kept across Restart
    // would point into the deleted panel.
    TThumbsList &List() { return *Archive->ThumbsList(); }
    QStringList Names()
    {
        QStringList names;
        List().GetFilesList(names);
        return names;
    }
    // Samples pixel (20, 20), which lies inside both the 105 x 78 and the 78 x 105 thumbnails.
    Bgr ThumbColour(int tile) { return lmktest::At(*List().GetThumbItem(tile)->ItemData.Bild(), 20, 20); }
    // Five opened pictures, written to the archive and read at a new start: nothing changed.
    QStringList FiveInArchive()
    {
        QStringList names;
        for (int i = 0; i < 5; ++i) {
            names << WritePicture(QStringLiteral("bild%1.png").arg(i), std::uint8_t(40 * i), 100, 50);
            Document.OpenPictureFile(names.back(), true);
        }
        // After this restart ThumbsChanged is false, giving the following checks an unchanged
        // starting point.
        Restart();
        return names;
    }

    TempFolder Folder;
    TRecordingPrompts Prompts;
    TPhotoDocument Document{Prompts};
    QWidget Window;
    QWidget *Panel = nullptr;
    TPictureArchive *Archive = nullptr;
};

TEST_F(PictureArchive, OpenedPicturesBecomeTilesAndReopeningRenewsInPlace)
{
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        names << WritePicture(QStringLiteral("bild%1.png").arg(i), std::uint8_t(40 * i), 100, 50);
        Document.OpenPictureFile(names.back(), true);
    }
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(List().ThumbIndex(), 4);
    EXPECT_TRUE(Archive->ThumbsChanged());
    const Bitmap &thumbnail = *List().GetThumbItem(0)->ItemData.Bild();
    // 400 x 300 becomes 105 wide and 300 * 105 / 400 = 78.75 high, cut to 78.
    EXPECT_EQ(thumbnail.Width(), 105);
    EXPECT_EQ(thumbnail.Height(), 78);
    EXPECT_EQ(thumbnail.Format(), PixelFormat::pf32bit);

    // The file is rewritten as 300 x 400 in a new colour. Opening it again must update tile 1 in
    // place rather than add a sixth tile.
    WritePicture("bild1.png", 10, 20, 250, 300, 400);  // the file changed meanwhile
    List().SetThumbIndex(2);
    Document.OpenPictureFile(names[1], true);
    EXPECT_EQ(Names(), names);
    // Fill took (10, 20, 250) as r, g, b, and Bgr lists blue first, so the renewed thumbnail reads
    // {250, 20, 10}.
    EXPECT_EQ(ThumbColour(1), (Bgr{250, 20, 10}));
    // The picture is now upright, so the thumbnail's width is 400 * 105 / 300 shortened to 78.
    EXPECT_EQ(List().GetThumbItem(1)->ItemData.Bild()->Width(), 78);
    EXPECT_EQ(List().ThumbIndex(), 4) << "the last tile, not the renewed one";
}

TEST_F(PictureArchive, OpeningFromATileAddsNothing)
{
    const QStringList names = FiveInArchive();
    ASSERT_EQ(Names(), names);
    ASSERT_FALSE(Archive->ThumbsChanged());

    TThumbItem *tile = List().GetThumbItem(2);
    // The click at (60, 60) lands inside the tile and opens its picture without adding a tile.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(Document.FileName(), names[2]);
    QTest::keyClick(&List(), Qt::Key_Right);
    QTest::keyClick(&List(), Qt::Key_Return);
    EXPECT_EQ(Document.FileName(), names[3]);
    // Ctrl+click adds tile 0 to the selection that already holds tile 3; with two tiles selected
    // the open command does nothing.
    QTest::mouseClick(List().GetThumbItem(0), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 60));
    Archive->PM_ThumbOpenClick();  // two tiles selected: nothing
    EXPECT_EQ(Document.FileName(), names[3]);
    QTest::mouseClick(List().GetThumbItem(1), Qt::LeftButton, {}, QPoint(60, 60));
    // The picture is closed first, so the next open can only come from the clicked tile 1.
    Document.ClosePicture();
    Archive->PM_ThumbOpenClick();
    EXPECT_EQ(Document.FileName(), names[1]);
    EXPECT_EQ(Names(), names);
    EXPECT_FALSE(Archive->ThumbsChanged());
}

TEST_F(PictureArchive, SavingUnderANameAddsOneTileForIt)
{
    Document.OpenPictureFile(WritePicture("a.png", 1, 2, 3), true);
    Prompts.SaveName = Folder.Path("kopie.png");
    Document.SavePictureAs();
    // Saving twice under the same name still leaves one kopie.png tile, and it becomes current at
    // index 1.
    Document.SavePictureAs();
    EXPECT_EQ(Names(), QStringList({Folder.Path("a.png"), Folder.Path("kopie.png")}));
    EXPECT_EQ(List().ThumbIndex(), 1);
}

TEST_F(PictureArchive, RemovedTilesStayRemovedAtTheNextStart)
{
    QStringList names = FiveInArchive();
    QTest::mouseClick(List().GetThumbItem(1), Qt::LeftButton, {}, QPoint(60, 60));
    // Delete removes the current tile and, unlike deleting through the list directly, sets the
    // change flag checked below.
    QTest::keyClick(&List(), Qt::Key_Delete);
    names.removeAt(1);
    EXPECT_EQ(Names(), names);
    EXPECT_TRUE(Archive->ThumbsChanged());
    Restart();
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(List().ThumbIndex(), 0);

    // The context menu removes every selected tile.
    QTest::mouseClick(List().GetThumbItem(3), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 60));
    Archive->PM_ThumbRemoveClick();
    // From b0, b2, b3, b4 the current tile 0 and the Ctrl-clicked tile 3 are removed, leaving
    // names[1] and names[2].
    EXPECT_EQ(Names(), QStringList({names[1], names[2]}));
}

TEST_F(PictureArchive, TheArchiveKeepsTheFiftyLatestPictures)
{
    Document.OpenPictureFile(WritePicture("start.png", 9, 9, 9, 40, 30), false);
    QStringList names;
    for (int i = 0; i < 60; ++i) {
        // Each file holds only "x"; adding it to the archive works with the path alone.
        Folder.Write(QStringLiteral("foto%1.jpg").arg(i), "x");
        names << Folder.Path(QStringLiteral("foto%1.jpg").arg(i));
        Archive->AddToArchive(names.back());
    }
    // Nothing is dropped while the program runs: all 60 tiles stay until the next start.
    EXPECT_EQ(List().GetThumbsCount(), 60);
    Restart();
    // After restart only the newest 50 remain, so the first ten names are gone.
    EXPECT_EQ(Names(), names.mid(10));
}

TEST_F(PictureArchive, SaveAsAppendsTheExtensionAndBecomesTheCurrentArchive)
{
    const QStringList names = FiveInArchive();
    ChooseInNextFileDialog(QDir(ArchivDir).filePath("urlaub"));
    Archive->PM_ArchivSaveAsClick();
    const QString saved = QDir(ArchivDir).filePath("urlaub.lka");
    // "urlaub" had no extension and was saved as urlaub.lka, which is now the current archive.
    EXPECT_EQ(ArchivFile, saved);
    EXPECT_TRUE(QFileInfo(saved).isFile());
    // A save-as write does not clear the change flag.
    EXPECT_FALSE(Archive->ThumbsChanged()) << "saving as leaves the change flag";

    // Another extension keeps it and gets ".lka" as well.
    ChooseInNextFileDialog(QDir(ArchivDir).filePath("sommer.LKA"));
    Archive->PM_ArchivSaveAsClick();
    // An upper-case ".LKA" is accepted as the archive extension and kept as it is.
    EXPECT_EQ(ArchivFile, QDir(ArchivDir).filePath("sommer.LKA"));
    ChooseInNextFileDialog(QDir(ArchivDir).filePath("alt.dat"));
    Archive->PM_ArchivSaveAsClick();
    // ".dat" is not the archive extension, so ".lka" is added after it.
    EXPECT_EQ(ArchivFile, QDir(ArchivDir).filePath("alt.dat.lka"));

    // An existing archive is overwritten only after "Ja".
    List().DeleteThumbItem(0);
    {
        // The answerer clicks "Nein" in the overwrite question, so urlaub.lka keeps its five tiles
        // and ArchivFile does not change.
        TMessageBoxAnswerer no(QStringLiteral("Nein"));
        ChooseInNextFileDialog(saved);
        Archive->PM_ArchivSaveAsClick();
        EXPECT_EQ(no.Texts, QStringList{"Das Bilderarchiv existiert bereits! Überschreiben?"});
    }
    EXPECT_EQ(ArchivFile, QDir(ArchivDir).filePath("alt.dat.lka"));
    ArchivFile = saved;
    // The five names that come back show that the tile deleted directly on the list was not
    // written to urlaub.lka at this exit either.
    Restart();  // the next start reads the saved archive
    EXPECT_EQ(Names(), names);
}

TEST_F(PictureArchive, AMissingArchiveFileFallsBackToThumbsDat)
{
    TThumbsList other;
    // Builds an archive holding one 8 x 8 thumbnail in a separate list and saves it as thumbs.dat
    // in the data folder.
    other.AddThumbItem({}, {}, WritePicture("a.png", 1, 1, 1), {}, {}, 0, 0,
                       std::make_unique<Bitmap>(8, 8, PixelFormat::pf32bit), false);
    SaveArchiveFile(DataDir + "thumbs.dat", other);
    // Points at an archive file that does not exist; LoadAtStart falls back to thumbs.dat and
    // makes it the current archive.
    ArchivFile = Folder.Path("Bilderarchive/geloescht.lka");
    Archive->LoadAtStart();
    EXPECT_EQ(ArchivFile, DataDir + "thumbs.dat");
    EXPECT_EQ(Names(), QStringList{Folder.Path("a.png")});
    EXPECT_FALSE(Archive->ThumbsChanged());
}

TEST_F(PictureArchive, AnUnreadableArchiveAtStartIsReportedAndReplacedAtExit)
{
    // A short file that cannot be read as an archive.
    Folder.Write("thumbs.dat", QByteArray("\x10\x00\x00\x00kurz", 8));
    {
        TMessageBoxAnswerer ok(QStringLiteral("OK"));
        Archive->LoadAtStart();
        EXPECT_EQ(ok.Texts, QStringList{"Bilderarchiv konnte nicht gelesen werden!"});
        EXPECT_EQ(ok.Titles, QStringList{"Fehlermeldung"});
    }
    EXPECT_EQ(List().GetThumbsCount(), 0);
    // The unreadable archive is replaced by an empty list marked as changed, so the exit below
    // writes over it.
    EXPECT_TRUE(Archive->ThumbsChanged());
    Archive->WriteAtExit();
    // An empty list is written as a zero-byte file.
    EXPECT_EQ(Folder.Read("thumbs.dat").size(), 0);

    // A folder in the archive's place: the same message, and at exit the reason for not writing.
    ASSERT_TRUE(QFile::remove(Folder.Path("thumbs.dat")));
    // A folder named thumbs.dat can be neither read nor written, so two messages are expected: one
    // from loading and one from writing.
    ASSERT_TRUE(QDir(Folder.Root()).mkdir("thumbs.dat"));
    TMessageBoxAnswerer ok(QStringLiteral("OK"));
    Archive->LoadAtStart();
    Archive->WriteAtExit();
    ASSERT_EQ(ok.Texts.size(), 2);
    EXPECT_EQ(ok.Texts[0], "Bilderarchiv konnte nicht gelesen werden!");
    EXPECT_TRUE(ok.Texts[1].startsWith("Das Bilderarchiv konnte nicht gespeichert werden!")) << ok.Texts[1];
    // The write failure message names the full path of the file that could not be written.
    EXPECT_TRUE(ok.Texts[1].contains(DataDir + "thumbs.dat")) << ok.Texts[1];
}

TEST_F(PictureArchive, AFailedWriteAtExitIsReportedInsteadOfThrown)
{
    Document.OpenPictureFile(WritePicture("a.png", 1, 2, 3), true);
    // The folder "fehlt" is never created, so the write at exit must fail.
    ArchivFile = Folder.Path("fehlt/archiv.lka");
    TMessageBoxAnswerer ok(QStringLiteral("OK"));
    EXPECT_NO_THROW(Archive->WriteAtExit());
    ASSERT_EQ(ok.Texts.size(), 1);
    EXPECT_TRUE(ok.Texts[0].contains(ArchivFile)) << ok.Texts[0];
    // The change flag survives the failure, so a later write still has something to write.
    EXPECT_TRUE(Archive->ThumbsChanged()) << "still to be written";
}

TEST_F(PictureArchive, ClearingDropsAnEditedPictureWithoutAsking)
{
    Document.OpenPictureFile(WritePicture("a.png", 1, 2, 3), true);
    Bitmap edited(10, 10, PixelFormat::pf24bit);
    edited.Fill(0, 0, 0);
    Document.ApplyEdit(edited);
    {
        // Cancelling the confirmation keeps both the tile and the edited picture.
        TMessageBoxAnswerer cancel(QStringLiteral("Abbrechen"));
        Archive->PM_ArchivClearClick();
        EXPECT_EQ(cancel.Texts, QStringList{"Sind Sie sicher, dass alle Bilder aus diesem Archiv entfernt werden sollen!"});
        EXPECT_EQ(cancel.Titles, QStringList{"Hinweis"});
    }
    EXPECT_EQ(List().GetThumbsCount(), 1);
    EXPECT_TRUE(Document.HasPicture());

    TMessageBoxAnswerer ok(QStringLiteral("OK"));
    Archive->PM_ArchivClearClick();
    EXPECT_EQ(List().GetThumbsCount(), 0);
    EXPECT_TRUE(Archive->ThumbsChanged());
    // Confirming clears the list and also closes the edited picture, without asking whether to
    // save it.
    EXPECT_FALSE(Document.HasPicture());
    EXPECT_FALSE(Document.PhotoChanged());
    EXPECT_EQ(Document.FileName(), QString());
    EXPECT_TRUE(Prompts.Asked.isEmpty()) << "no question about the edits";
}

TEST_F(PictureArchive, OpeningASavedArchiveWritesTheChangedOneFirst)
{
    TThumbsList saved;
    saved.AddThumbItem({}, {}, WritePicture("gespeichert.png", 1, 1, 1), {}, {}, 0, 0,
                       std::make_unique<Bitmap>(8, 8, PixelFormat::pf32bit), false);
    const QString savedFile = QDir(ArchivDir).filePath("alt.lka");
    SaveArchiveFile(savedFile, saved);

    ArchivFile = DataDir + "thumbs.dat";
    // Opening neu.png leaves the current list changed, so opening the other archive must first
    // write it to thumbs.dat.
    Document.OpenPictureFile(WritePicture("neu.png", 5, 5, 5), true);
    ChooseInNextFileDialog(savedFile);
    Archive->PM_ArchivOpenClick();
    EXPECT_EQ(ArchivFile, savedFile);
    EXPECT_EQ(Names(), QStringList{Folder.Path("gespeichert.png")});
    EXPECT_FALSE(Archive->ThumbsChanged());
    EXPECT_FALSE(Document.HasPicture());
    TThumbsList written;
    // Reading thumbs.dat back proves the earlier list was saved before alt.lka replaced it.
    ASSERT_TRUE(LoadArchiveFile(DataDir + "thumbs.dat", written));
    QStringList writtenNames;
    written.GetFilesList(writtenNames);
    EXPECT_EQ(writtenNames, QStringList{Folder.Path("neu.png")});

    // A damaged saved archive gives an empty list and no message.
    const QString damaged = QDir(ArchivDir).filePath("kaputt.lka");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Seven bytes of 0x01 that do not form a readable archive.
    file.write(QByteArray(7, '\x01'));
    file.close();
    TMessageBoxAnswerer boxes(QStringLiteral("OK"));
    ChooseInNextFileDialog(damaged);
    Archive->PM_ArchivOpenClick();
    EXPECT_EQ(List().GetThumbsCount(), 0);
    // Unlike a damaged archive found at start, a damaged archive opened from the menu shows no
    // message and leaves an empty, unchanged list.
    EXPECT_TRUE(boxes.Texts.isEmpty());
    EXPECT_FALSE(Archive->ThumbsChanged());
}

TEST_F(PictureArchive, RenewingReadsTheTilesFileAgain)
{
    const QStringList names = FiveInArchive();
    // Rewrites bild3 as a blue 30 x 60 picture; the renew command must read the file again.
    WritePicture("bild3.png", 0, 0, 255, 30, 60);
    QTest::mouseClick(List().GetThumbItem(3), Qt::LeftButton, {}, QPoint(60, 60));
    Archive->PM_ThumbRefreshClick();
    EXPECT_EQ(ThumbColour(3), (Bgr{255, 0, 0}));
    // The tall picture gives a width of 30 * 105 / 60 = 52.5, cut to 52.
    EXPECT_EQ(List().GetThumbItem(3)->ItemData.Bild()->Width(), 52);
    EXPECT_EQ(List().ThumbIndex(), 3);
    EXPECT_TRUE(Archive->ThumbsChanged());

    // A gone file leaves the thumbnail.
    ASSERT_TRUE(QFile::remove(names[3]));
    // Renewing after the file is gone keeps the old thumbnail instead of clearing it.
    Archive->PM_ThumbRefreshClick();
    EXPECT_EQ(ThumbColour(3), (Bgr{255, 0, 0}));
}

TEST_F(PictureArchive, ThumbnailsOfCameraPhotosStandUpright)
{
    // Stored lying on its side, red on the left and blue on the right; the camera's orientation
    // 6 (turn clockwise) puts the red half on top.
    Bitmap stored(400, 300, PixelFormat::pf24bit);
    stored.Fill(0, 0, 255);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            lmktest::Set(stored, x, y, {0, 0, 255 /* red */});
    const QString path = Folder.Path("kamera.jpg");
    EncodeJpegFile(stored, path, 95, 96);
    // Marks the JPEG with orientation 6, which turns it clockwise and makes the 400 x 300 picture
    // a 300 x 400 one.
    lmktest::WriteExifTags({{path, {"-Orientation#=6"}}});

    const auto expectUpright = [&](const char *step) {
        const Bitmap &thumbnail = *List().GetThumbItem(0)->ItemData.Bild();
        // Upright 300 x 400 fits as 78 x 105.
        EXPECT_EQ(thumbnail.Width(), 78) << step;
        EXPECT_EQ(thumbnail.Height(), 105) << step;
        // Samples the middle column near the top and near the bottom; red above and blue below
        // prove the turn was applied.
        const Bgr top = lmktest::At(thumbnail, 39, 10), bottom = lmktest::At(thumbnail, 39, 95);
        EXPECT_GT(top.r, 200) << step;
        EXPECT_LT(top.b, 50) << step;
        EXPECT_GT(bottom.b, 200) << step;
        EXPECT_LT(bottom.r, 50) << step;
    };
    Document.OpenPictureFile(path, true);
    expectUpright("opened");
    QTest::mouseClick(List().GetThumbItem(0), Qt::LeftButton, {}, QPoint(60, 60));
    // Renewing must turn the thumbnail the same way as opening did.
    Archive->PM_ThumbRefreshClick();
    expectUpright("renewed");
}

TEST_F(PictureArchive, OpensTheFolderOfTheCurrentTile)
{
    TUrlRecorder recorder;
    // Sends every "file" URL to the recorder instead of the desktop, through its Open slot.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    // With no current tile nothing should be opened; the final check would fail if this call sent
    // a URL.
    Archive->PM_ThumbExploreClick();  // no current tile
    ASSERT_TRUE(QDir(Folder.Root()).mkdir("unter"));
    Document.OpenPictureFile(WritePicture("unter/bild.png", 1, 2, 3), true);
    Archive->PM_ThumbExploreClick();
    // The handler is removed before the checks, so a failing check cannot leave the stack-held
    // recorder registered.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(recorder.Opened, QList<QUrl>{QUrl::fromLocalFile(Folder.Path("unter"))});
}

TEST_F(PictureArchive, ExpandingSwitchesBetweenOneAndTwoColumns)
{
    EXPECT_EQ(Panel->width(), 145);
    Archive->ToggleExpanded();
    // Expanding switches the global width from 145 to 272 at once; the list reaches that width
    // later, so QTRY_COMPARE waits for it.
    EXPECT_EQ(ArchivSize, 272);
    QTRY_COMPARE(List().width(), 272);
    for (int i = 0; i < 3; ++i) {
        Document.OpenPictureFile(WritePicture(QStringLiteral("f%1.png").arg(i), 1, 2, 3), true);
    }
    // With two columns tile 1 sits beside tile 0, 124 pixels further right.
    EXPECT_EQ(List().GetThumbItem(1)->pos(), QPoint(128, 4));
    Archive->ToggleExpanded();
    EXPECT_EQ(ArchivSize, 145);
    QTRY_COMPARE(List().width(), 145);
    // With one column tile 1 moves below tile 0, one 124-pixel step down.
    EXPECT_EQ(List().GetThumbItem(1)->pos(), QPoint(4, 128));

    // An unknown stored width is turned back into the narrow 145 at the next start.
    ArchivSize = 200;  // not one of the two widths
    delete Panel;
    Start();
    Archive->LoadAtStart();
    EXPECT_EQ(Panel->maximumWidth(), 145);
    EXPECT_EQ(ArchivSize, 145);
}

TEST_F(PictureArchive, MenusAndTheirStates)
{
    EXPECT_EQ(Captions(Archive->ArchiveMenu()),
              QStringList({"Bilderarchiv er&weitern (W)", "-", "Bilderarchiv speichern unter...",
                           "Gespeichertes Bilderarchiv öffnen", "-", "Gesamtes Bilderarchiv &leeren"}));
    EXPECT_EQ(Captions(Archive->ThumbsMenu()),
              QStringList({"&Bild öffnen", "Vorschaubild &aktualisieren", "-", "Bild aus dem Archiv &entfernen",
                           "Gesamtes Bilderarchiv &leeren", "-", "Bild&verzeichnis öffnen"}));
    // The list's item menu and the archive's thumbs menu are the same object.
    EXPECT_EQ(List().ItemPopupMenu, Archive->ThumbsMenu());

    const auto states = [](QMenu *menu) {
        // Emitting aboutToShow lets the archive set the enabled state of each entry, as it would
        // when the menu really opens.
        emit menu->aboutToShow();
        QStringList enabled;
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text();
        return enabled;
    };
    // With an empty list only the clear entry is disabled.
    EXPECT_EQ(states(Archive->ArchiveMenu()), QStringList({"Bilderarchiv er&weitern (W)", "Bilderarchiv speichern unter...",
                                                           "Gespeichertes Bilderarchiv öffnen"}));
    // With no tiles only renewing is enabled.
    EXPECT_EQ(states(Archive->ThumbsMenu()), QStringList{"Vorschaubild &aktualisieren"});

    Document.OpenPictureFile(WritePicture("a.png", 1, 2, 3), true);
    Document.OpenPictureFile(WritePicture("b.png", 1, 2, 3), true);
    // With two tiles every entry of both menus is enabled: 4 of the archive's and 5 of the thumbs
    // menu's.
    EXPECT_EQ(states(Archive->ArchiveMenu()).size(), 4);
    EXPECT_EQ(states(Archive->ThumbsMenu()).size(), 5);
    List().DeleteThumbItem(0);  // no current tile, one tile left
    // Without a current tile the tile commands are off; renewing and clearing stay on.
    EXPECT_EQ(states(Archive->ThumbsMenu()), QStringList({"Vorschaubild &aktualisieren", "Gesamtes Bilderarchiv &leeren"}));

    // The tile's context menu is the archive's.
    EXPECT_EQ(List().GetThumbItem(0)->PopupMenu, Archive->ThumbsMenu());
    ASSERT_NE(ActionOf(Archive->ArchiveMenu(), "Bilderarchiv er&weitern (W)"), nullptr);
    // Triggering the menu entry expands the panel the same way ToggleExpanded does.
    ActionOf(Archive->ArchiveMenu(), "Bilderarchiv er&weitern (W)")->trigger();
    EXPECT_EQ(ArchivSize, 272);
}

TEST(MakeThumbnail, FitsInto105PixelsKeepingProportions)
{
    struct Case {
        QSize picture, thumbnail;
    };
    // The longer side always becomes 105 and the shorter one is scaled and cut to a whole pixel,
    // for example 40 * 105 / 50 = 84, so small pictures are enlarged too.
    const Case cases[] = {{{4000, 3000}, {105, 78}}, {{3000, 4000}, {78, 105}}, {{500, 500}, {105, 105}},
                          {{50, 40}, {105, 84}},     {{5000, 10}, {105, 1}},    {{1, 3000}, {1, 105}}};
    for (const Case &c : cases) {
        Bitmap picture(c.picture.width(), c.picture.height(), PixelFormat::pf24bit);
        picture.Fill(9, 8, 7);
        const Bitmap thumbnail = MakeThumbnail(picture);
        EXPECT_EQ(QSize(thumbnail.Width(), thumbnail.Height()), c.thumbnail) << c.picture.width() << " x " << c.picture.height();
        // Every thumbnail is 32-bit, even though the source picture is 24-bit.
        EXPECT_EQ(thumbnail.Format(), PixelFormat::pf32bit);
    }
}

}  // namespace

#include "test_picture_archive.moc"
