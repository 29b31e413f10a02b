// SPDX-License-Identifier: GPL-3.0-or-later
// A user's file is replaced whole or not at all, and no temporary file stays beside it: not
// while it is written, not after a failed or abandoned write, and not after a writer that was
// killed between naming its file and renaming it.
#include "imaging/AtomicFileWrite.h"
#include "imaging/PictureFiles.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <utility>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lmk::Bitmap;
using lmk::TAtomicFileWrite;
using lmktest::TempFolder;

mode_t ModeOf(const QString &fileName)
{
    struct stat info {};
    ::stat(QFile::encodeName(fileName).constData(), &info);
    return info.st_mode & 07777;
}

TEST(AtomicFileWrite, TheTargetChangesOnlyAtTheCommitAndNoOtherNameAppears)
{
    struct Case {
        const char *name;
        bool oldFile;
        mode_t oldMode;  // the old file's mode, which the new one keeps
    };
    const Case cases[] = {{"new file", false, 0}, {"old file 0640", true, 0640}, {"old file 0604", true, 0604}};
    const mode_t mask = ::umask(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString target = folder.Path("Bild.ini");
        if (c.oldFile) {
            folder.Write("Bild.ini", "alt");
            ::chmod(QFile::encodeName(target).constData(), c.oldMode);
        }
        const QStringList before = folder.Entries();
        {
            TAtomicFileWrite write(target);
            QFile file(write.TemporaryFileName());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("neu");
            file.close();
            EXPECT_EQ(folder.Entries(), before) << "the data being written has no name";
            if (c.oldFile) {
                EXPECT_EQ(folder.Read("Bild.ini"), "alt");
            }
            write.Commit();
        }
        EXPECT_EQ(folder.Entries(), QStringList{"Bild.ini"});
        EXPECT_EQ(folder.Read("Bild.ini"), "neu");
        EXPECT_EQ(ModeOf(target), c.oldFile ? c.oldMode : mode_t(0644));
    }
    ::umask(mask);
}

TEST(AtomicFileWrite, AWriteWithoutCommitLeavesTheFolderAsItWas)
{
    TempFolder folder;
    folder.Write("thumbs.dat", "alt");
    {
        TAtomicFileWrite write(folder.Path("thumbs.dat"));
        QFile file(write.TemporaryFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("halb");
    }  // an error in the middle of the write leaves here
    EXPECT_EQ(folder.Entries(), QStringList{"thumbs.dat"});
    EXPECT_EQ(folder.Read("thumbs.dat"), "alt");

    lmk::WriteFileAtomically(folder.Path("thumbs.dat"), "ganz");
    EXPECT_EQ(folder.Entries(), QStringList{"thumbs.dat"});
    EXPECT_EQ(folder.Read("thumbs.dat"), "ganz");
    EXPECT_THROW(lmk::WriteFileAtomically(folder.Path("fehlt/thumbs.dat"), "x"), lmk::FileWriteError);
}

// Every writer that gets the temporary file's name opens it by that name: the picture encoders
// (libjpeg, libpng, libtiff, our BMP writer) and Exiv2, which rewrites a JPEG to add metadata.
TEST(AtomicFileWrite, PictureEncodersAndExiv2WriteThroughTheTemporaryName)
{
    using Encode = std::function<void(const Bitmap &, const QString &)>;
    using Decode = std::function<Bitmap(const QString &)>;
    struct Case {
        const char *name;
        Encode encode;
        Decode decode;
    };
    const Case cases[] = {
        {"Bild.png", [](const Bitmap &b, const QString &f) { lmk::EncodePngFile(b, f, 300); }, lmk::DecodePngFile},
        {"Bild.tif", [](const Bitmap &b, const QString &f) { lmk::EncodeTiffFile(b, f, 300); }, lmk::DecodeTiffFile},
        {"Bild.bmp", [](const Bitmap &b, const QString &f) { lmk::EncodeBmpFile(b, f, 300); }, lmk::DecodeBmpFile},
    };
    const Bitmap picture = lmktest::Noise(37, 21, lmk::PixelFormat::pf24bit);
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAtomicFileWrite write(folder.Path(c.name));
        c.encode(picture, write.TemporaryFileName());
        write.Commit();
        EXPECT_TRUE(lmktest::SamePixels(c.decode(folder.Path(c.name)), picture));
    }

    TAtomicFileWrite write(folder.Path("Bild.jpg"));
    lmk::EncodeJpegFile(picture, write.TemporaryFileName(), 90, 300);
    {
        auto image = Exiv2::ImageFactory::open(write.TemporaryFileName().toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Make"] = "Testkamera";
        image->writeMetadata();
    }
    write.Commit();
    EXPECT_EQ(folder.Entries(), QStringList({"Bild.bmp", "Bild.jpg", "Bild.png", "Bild.tif"}));
    EXPECT_EQ(lmktest::RunTool("exiftool", {"-s3", "-Make", folder.Path("Bild.jpg")}).trimmed(), "Testkamera");
    EXPECT_EQ(lmk::DecodeJpegFile(folder.Path("Bild.jpg")).Width(), picture.Width());
}

// A writer killed between naming its file and renaming it leaves a named temporary file; the
// next write of the same target removes it when its process is gone, and nothing else; so does
// the sweep the program runs at its start.
TEST(AtomicFileWrite, TheNextWriteOrStartRemovesWhatAKilledWriterLeft)
{
    const pid_t gone = ::fork();  // a process that has ended and been reaped
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);

    const std::pair<const char *, std::function<void(const QString &)>> sweepers[] = {
        {"write", [](const QString &target) { lmk::WriteFileAtomically(target, "neu"); }},
        {"start", [](const QString &target) { TAtomicFileWrite::RemoveStaleTemporaries(target); }},
    };
    for (const auto &[name, sweep] : sweepers) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const QString target = folder.Path("Lumikon.ini");
        folder.Write("Lumikon.ini", "neu");
        const QString stale = TAtomicFileWrite::TemporaryNamePrefix(target, gone) + "aB3xYz";
        const QString running = TAtomicFileWrite::TemporaryNamePrefix(target, ::getpid()) + "Qw12eR";
        const QString other = TAtomicFileWrite::TemporaryNamePrefix(folder.Path("thumbs.dat"), gone) + "aB3xYz";
        for (const QString &left : {stale, running, other})
            folder.Write(QFileInfo(left).fileName(), "neu");
        // Files that only look alike: another host's, another program's, a shorter name.
        const QStringList foreign = {QFileInfo(stale).fileName().replace(".lmk-", ".lmk-fremd-"),
                                     ".Lumikon.ini.aB3xYz", QFileInfo(stale).fileName().chopped(1)};
        for (const QString &look : foreign)
            folder.Write(look, "fremd");
        QStringList expected = folder.Entries();
        expected.removeOne(QFileInfo(stale).fileName());

        sweep(target);
        EXPECT_EQ(folder.Entries(), expected);
        EXPECT_EQ(folder.Read("Lumikon.ini"), "neu");
    }
}

// Without unnamed files (no /proc, as in a bare chroot, or a file system that has none) the data
// is written under a temporary name from the start: the commit still replaces the target whole,
// and what a writer killed before its commit left goes at the next start. The writer runs in a
// child process with an empty /proc of its own and kills itself in the middle of a second write.
TEST(AtomicFileWrite, WithoutUnnamedFilesAKilledWriteIsRemovedAtTheNextStart)
{
    enum ChildFailure { kNoNamespace = 77, kNotNamed = 1, kNotReplaced = 2 };
    TempFolder folder;
    const QString target = folder.Path("Lumikon.ini");
    folder.Write("Lumikon.ini", "alt");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("leer", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(kNoNamespace);
        auto write = [&](const char *bytes) {
            auto file = std::make_unique<TAtomicFileWrite>(target);
            if (!file->TemporaryFileName().startsWith(TAtomicFileWrite::TemporaryNamePrefix(target, ::getpid())))
                ::_exit(kNotNamed);
            QFile data(file->TemporaryFileName());
            if (!data.open(QIODevice::WriteOnly) || data.write(bytes) != qint64(std::strlen(bytes)))
                ::_exit(kNotNamed);
            data.close();
            return file;
        };
        write("neu")->Commit();
        if (folder.Read("Lumikon.ini") != "neu" || folder.Entries() != QStringList{"Lumikon.ini"})
            ::_exit(kNotReplaced);
        const auto killed = write("halb");
        ::raise(SIGKILL);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no mount namespace of its own here (needs CAP_SYS_ADMIN)";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed with " << WEXITSTATUS(status);

    const QStringList left = folder.Entries();  // a leading "." sorts first
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left.at(0).startsWith(QFileInfo(TAtomicFileWrite::TemporaryNamePrefix(target, child)).fileName()));
    EXPECT_EQ(folder.Read(left.at(0)), "halb");
    EXPECT_EQ(folder.Read("Lumikon.ini"), "neu");
    TAtomicFileWrite::RemoveStaleTemporaries(target);
    EXPECT_EQ(folder.Entries(), QStringList{"Lumikon.ini"});
}

}  // namespace
