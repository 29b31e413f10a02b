// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <stdexcept>

namespace lmktest {

TempFolder::TempFolder()
{
    // QTemporaryDir creates the folder on construction. The throw keeps a test from writing
    // anywhere when that fails.
    if (!FDir.isValid())
        throw std::runtime_error("no temporary folder");
}

QString TempFolder::Path(const QString &name) const { return FDir.filePath(name); }

void TempFolder::Write(const QString &name, const QByteArray &bytes) const
{
    // WriteOnly truncates an existing file. A short write also throws.
    QFile f(Path(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempFolder::Read(const QString &name) const
{
    QFile f(Path(name));
    // A missing file reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList TempFolder::Entries() const
{
    // Only file names, hidden and system files included, and no subfolders.
    return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString RunTool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess p;
    p.start(program, arguments);
    // Also false when the program cannot start. Both cases give exit code -1 and an empty text.
    if (!p.waitForFinished(120000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    // Only standard output is read, decoded as UTF-8.
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {

QString PlainJpeg(const TempFolder &folder, const QString &name, int w, int h)
{
    const QString path = folder.Path(name);
    QImage picture(w, h, QImage::Format_RGB32);
    // Each fixture is one flat colour; only its EXIF data tells the fixtures apart.
    picture.fill(QColor(200, 120, 40));
    if (!picture.save(path, "JPG"))
        throw std::runtime_error("cannot write the JPEG fixture");
    return path;
}

}  // namespace

// exiftool starts slowly; one run writes every file, each after its own "-execute".
void WriteExifTags(const QList<std::pair<QString, QStringList>> &pathsAndTags)
{
    // Files without tags are skipped. Two files A [t1] and B [t2] give "t1 A -execute t2 B
    // -common_args -q -q -overwrite_original". The common arguments apply to every command: quiet
    // output and no backup copies.
    QStringList arguments;
    for (const auto &[path, tags] : pathsAndTags) {
        if (tags.isEmpty())
            continue;
        if (!arguments.isEmpty())
            arguments << QStringLiteral("-execute");
        arguments << tags << path;
    }
    // With no tags at all, exiftool is not started.
    if (arguments.isEmpty())
        return;
    arguments << QStringLiteral("-common_args") << QStringLiteral("-q") << QStringLiteral("-q")
              << QStringLiteral("-overwrite_original");
    int exitCode = -1;
    RunTool(QStringLiteral("exiftool"), arguments, &exitCode);
    // A timeout also leaves -1 here and throws.
    if (exitCode != 0)
        throw std::runtime_error("exiftool could not write the fixture's tags");
}

QJsonObject ExiftoolTags(const QString &path)
{
    // -j prints a JSON array with one object per file, -n numbers unconverted, -G group prefixes,
    // -a duplicate tags, and -b binary values.
    const QString json = RunTool(QStringLiteral("exiftool"), {"-j", "-n", "-G", "-a", "-b", path});
    const QJsonArray files = QJsonDocument::fromJson(json.toUtf8()).array();
    // Output that is not a JSON array parses to an empty array, so an empty object is returned.
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

QString ExifJpeg(const TempFolder &folder, const QString &name, const QStringList &exiftoolArguments, int w, int h)
{
    const QString path = PlainJpeg(folder, name, w, h);
    WriteExifTags({{path, exiftoolArguments}});
    return path;
}

QStringList ExifJpegs(const TempFolder &folder, const QList<std::pair<QString, QStringList>> &files)
{
    QList<std::pair<QString, QStringList>> pathsAndTags;
    QStringList paths;
    // Every JPEG is written before the single exiftool run.
    for (const auto &[name, tags] : files) {
        paths << PlainJpeg(folder, name, 64, 48);
        pathsAndTags.append({paths.back(), tags});
    }
    WriteExifTags(pathsAndTags);
    return paths;
}

}  // namespace lmktest
