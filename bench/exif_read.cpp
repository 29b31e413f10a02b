// SPDX-License-Identifier: GPL-3.0-or-later
// lumikon_exif_read FILE: reads FILE's EXIF data as the program does when it opens a photo and
// prints the items of the EXIF window, so that a whole process can be timed against
// `exiv2 -pa FILE` (bench/exif_compare.sh).
#include "imaging/ExifData.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumikon_exif_read FILE\n");
        return 2;
    }
    const std::unique_ptr<lmk::TExifData> exif = lmk::TExifData::ReadFromFile(QString::fromLocal8Bit(argv[1]));
    if (!exif)
        return 1;
    const auto fraction = [](const std::optional<lmk::TExifRational> &f) {
        return f ? std::to_string(f->Numerator) + '/' + std::to_string(f->Denominator) : std::string();
    };
    std::printf("%s\n%s\n%s\n%s\n%s\n%s\n%s\n%ld entries, preview %lld bytes\n", qPrintable(exif->CameraMake),
                qPrintable(exif->CameraModel), qPrintable(exif->Software),
                exif->DateTime ? qPrintable(exif->DateTime->toString(Qt::ISODate)) : "",
                fraction(exif->ExposureTime).c_str(), fraction(exif->FNumber).c_str(),
                fraction(exif->FocalLength).c_str(), exif->TagCount, static_cast<long long>(exif->Thumbnail.size()));
    return 0;
}
