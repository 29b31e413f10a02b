// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzInput.h"

#include "imaging/PixelBlocks.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace lmkfuzz {

namespace {

// Qt keeps the argument vector for the application's whole life; libFuzzer's own arguments are
// not Qt's business.
int gArgc = 1;
char gProgram[] = "lumikon-fuzz";
char *gArgv[] = {gProgram, nullptr};

std::unique_ptr<QTemporaryDir> gFolder;

// libFuzzer takes an input after which more memory is held than before for a possible leak and
// searches the whole heap; picture buffers kept for reuse would set that off after every input
// that makes a big picture (about 2 s each). A fuzz run frees them at once.
[[maybe_unused]] const bool gFreedAtOnce = [] {
    lmk::pixelblocks::KeepAtMost(0);
    return true;
}();

}  // namespace

QByteArray InputBytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

void StartApplication()
{
    if (gFolder)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own globals may be gone by the time static objects are, and the
    // process ends right after the run anyway.
    new QApplication(gArgc, gArgv);
    gFolder = std::make_unique<QTemporaryDir>();
    if (!gFolder->isValid())
        std::abort();  // nothing to fuzz without a place for the input files
    std::atexit([] { gFolder.reset(); });
}

QString WriteInputFile(const std::uint8_t *data, std::size_t size, const QString &name)
{
    const QString fileName = gFolder->filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return fileName;
}

}  // namespace lmkfuzz

// Fontconfig, which Qt asks for every font it draws with, keeps blocks of its caches out of reach
// of any pointer (its own leaks, a few hundred bytes per font pattern). They are left out of the
// leak reports, so that a target that draws text still finds every leak of our code.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
