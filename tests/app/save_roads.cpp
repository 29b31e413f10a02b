// SPDX-License-Identifier: GPL-3.0-or-later
// The writer that test_kill kills: it writes a full picture archive and saves a photo of several
// megabytes through the program's own roads (SaveArchiveFile, as the archive is written at the
// end; TPhotoDocument::SavePictureAs with the save dialog's answers given), replacing one known
// content (A) by another (B).
//
//   lumikon_save_roads --vorlagen ROOT   writes both contents: ROOT/A and ROOT/B each get
//                                        thumbs.dat and Bild.jpg; ROOT/kacheln gets the files
//                                        the archive's tiles name (so that a read keeps them)
//   lumikon_save_roads ROOT              prints "bereit", then makes the contents and writes B
//                                        to ROOT/archiv/thumbs.dat and ROOT/foto/Bild.jpg
#include "app/Unit_PhotoDocument.h"
#include "archive/TThumbsList.h"
#include "archive/Thumbnail.h"
#include "archive/Unit_ArchiveFile.h"
#include "shell/Unit_Var.h"
#include "tests/support/Pixels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <array>
#include <cstdio>
#include <memory>

namespace {

using namespace lmk;

constexpr int kPhotoWidth = 2600;  // a noise JPEG of this size is about 4.5 MB at the quality below
constexpr int kPhotoHeight = 1950;
constexpr int kJpegQuality = 90;
constexpr int kTileSide = 160;     // the tile pictures' size before they become thumbnails
constexpr unsigned kSeedB = 1000;  // content B's pictures differ from A's by their noise seed

struct TSaveAnswers : TDocumentPrompts {
    QString Target;
    // "Overwrite?" is answered yes; an error message goes to standard error.
    MsgResult Ask(const QString &text, MsgKind kind, MsgButtons) override
    {
        if (kind != MsgKind::Question)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        return MsgResult::Yes;
    }
    bool ChooseSaveFile(const QString &, const QString &, QString &fileName, SaveFileType &type) override
    {
        fileName = Target;
        type = SaveFileType::Jpeg;
        return true;
    }
    bool ConfirmJpegQuality() override
    {
        JpegQuality = kJpegQuality;
        return true;
    }
};

// One of the two contents: a list of the archive's 50 tiles and a photo.
struct TContent {
    std::unique_ptr<TThumbsList> Tiles = std::make_unique<TThumbsList>();
    Bitmap Photo;
};

TContent MakeContent(const QString &tileFolder, unsigned seed)
{
    TContent content;
    for (int i = 0; i < kArchiveMaxRecords; ++i) {
        const QString fileName = tileFolder + QStringLiteral("/kachel%1.jpg").arg(i, 2, 10, QChar('0'));
        Bitmap thumbnail = MakeThumbnail(lmktest::Noise(kTileSide, kTileSide * 3 / 4, PixelFormat::pf24bit, seed + i));
        content.Tiles->AddThumbItem({}, {}, fileName, {}, {}, 0, 0, std::make_unique<Bitmap>(std::move(thumbnail)), false);
    }
    content.Photo = lmktest::Noise(kPhotoWidth, kPhotoHeight, PixelFormat::pf24bit, seed);
    return content;
}

void Write(const TContent &content, const QString &archiveFile, const QString &photoFile, TSaveAnswers &answers,
           TPhotoDocument &document)
{
    SaveArchiveFile(archiveFile, *content.Tiles);
    answers.Target = photoFile;
    document.ReplaceByScan(content.Photo);
    document.SavePictureAs();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool templates = arguments.size() == 3 && arguments.at(1) == QLatin1String("--vorlagen");
    if (!templates && arguments.size() != 2) {
        std::fputs("lumikon_save_roads [--vorlagen] ROOT\n", stderr);
        return 2;
    }
    if (!templates) {  // the moments of the kills count from here, before the work begins
        std::puts("bereit");
        std::fflush(stdout);
    }
    const QString root = arguments.last();
    const QString tileFolder = root + QStringLiteral("/kacheln");
    const std::array<TContent, 2> contents{MakeContent(tileFolder, 0), MakeContent(tileFolder, kSeedB)};
    TSaveAnswers answers;
    TPhotoDocument document(answers);
    DpiIndex = 0;

    if (templates) {
        QDir().mkpath(tileFolder);
        for (int i = 0; i < kArchiveMaxRecords; ++i)
            QFile(contents[0].Tiles->GetThumbItem(i)->ItemData.Filename()).open(QIODevice::WriteOnly);
        for (const char *name : {"A", "B"}) {
            const QString folder = root + '/' + name;
            QDir().mkpath(folder);
            Write(contents[name[0] - 'A'], folder + "/thumbs.dat", folder + "/Bild.jpg", answers, document);
        }
        return 0;
    }
    Write(contents[1], root + "/archiv/thumbs.dat", root + "/foto/Bild.jpg", answers, document);
    return 0;
}
