// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for tests that write and read real files.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <utility>

// Lets GoogleTest print texts in its failure messages.
inline std::ostream &operator<<(std::ostream &out, const QString &text) { return out << text.toStdString(); }

namespace lmktest {

// A fresh temporary folder per test, removed with the object.
class TempFolder {
public:
    TempFolder();
    QString Path(const QString &name) const;  // full path of a file inside the folder
    QString Root() const { return FDir.path(); }
    void Write(const QString &name, const QByteArray &bytes) const;
    QByteArray Read(const QString &name) const;
    QStringList Entries() const;  // the names of all files in the folder

private:
    QTemporaryDir FDir;
};

// Runs a program and returns what it printed on standard output; empty when it cannot start
// or fails.
QString RunTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

// A JPEG file `name` of w × h pixels in `folder` whose EXIF data exiftool writes from
// `exiftoolArguments` (for example "-Make=Testkamera", "-FNumber=56/10"). Throws when exiftool
// fails, so a fixture never silently lacks its tags.
QString ExifJpeg(const TempFolder &folder, const QString &name, const QStringList &exiftoolArguments, int w = 64,
                 int h = 48);
// Writes tags into existing files with one exiftool run: each pair is a file and its exiftool
// arguments. Throws when exiftool fails.
void WriteExifTags(const QList<std::pair<QString, QStringList>> &pathsAndTags);
// Every tag exiftool reads from `path`, numbers as numbers, keyed "group:tag" (as "EXIF:Make",
// "Composite:GPSLatitude"); empty when exiftool cannot read the file.
QJsonObject ExiftoolTags(const QString &path);
// Several such files of 64 × 48 pixels, written by one exiftool run: each pair is a file name
// and its tags. Returns the paths in the same order.
QStringList ExifJpegs(const TempFolder &folder, const QList<std::pair<QString, QStringList>> &files);

}  // namespace lmktest
