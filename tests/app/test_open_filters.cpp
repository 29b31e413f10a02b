// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog lists what the program reads: a small picture of every kind its "all picture
// files" row names, written by ImageMagick or libheif's encoder, opens under that name; the
// format rows name only kinds of that first row; the last row takes every file.
#include "app/Unit_OpenPictureDialog.h"
#include "imaging/PictureFiles.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::RunTool;
using lmktest::TempFolder;

namespace {

// The patterns between the parentheses of a filter row: "*.jpg", "*.jpeg" ...
QStringList Patterns(const QString &row)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(([^)]*)\\)$")).match(row);
    return match.hasMatch() ? match.captured(1).split(' ', Qt::SkipEmptyParts) : QStringList();
}

// A 16 × 12 picture of `extension`'s kind, made from a PNG by the tool that writes that kind.
QString MakePicture(const TempFolder &folder, const QString &extension)
{
    const QString source = folder.Path("quelle.png");
    if (!QFile::exists(source)) {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        picture.save(source);
    }
    const QString fileName = folder.Path("bild." + extension);
    if (extension == "svg") {
        folder.Write("bild.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"12\">"
                                 "<rect width=\"16\" height=\"12\" fill=\"#c87828\"/></svg>");
        return fileName;
    }
    int exitCode = -1;
    if (extension == "heic" || extension == "heif" || extension == "hif")
        RunTool("heif-enc", {source, "-o", fileName}, &exitCode);
    else
        RunTool("convert", {source, fileName}, &exitCode);
    return exitCode == 0 ? fileName : QString();
}

}  // namespace

TEST(OpenFileFilters, EveryListedKindOfPictureOpens)
{
    const QStringList rows = OpenFileFilters();
    ASSERT_GE(rows.size(), 3);
    EXPECT_TRUE(rows.front().startsWith("Alle Bilddateien ("));
    EXPECT_EQ(rows.back(), "Alle Dateien (*)");
    const QStringList all = Patterns(rows.front());
    for (const QString &row : rows.mid(1, rows.size() - 2)) {
        SCOPED_TRACE(row.toStdString());
        const QStringList patterns = Patterns(row);
        ASSERT_FALSE(patterns.isEmpty());
        for (const QString &pattern : patterns)
            EXPECT_TRUE(all.contains(pattern)) << pattern;
    }
    for (const char *kind : {"*.heic", "*.heif", "*.hif", "*.avif"})
        EXPECT_TRUE(all.contains(kind)) << kind;

    TempFolder folder;
    for (const QString &pattern : all) {
        SCOPED_TRACE(pattern.toStdString());
        ASSERT_TRUE(pattern.startsWith("*."));
        const QString fileName = MakePicture(folder, pattern.mid(2));
        ASSERT_FALSE(fileName.isEmpty());
        const Bitmap picture = DecodeByExtension(fileName);
        EXPECT_EQ(picture.Width(), 16);
        EXPECT_EQ(picture.Height(), 12);
    }
}
