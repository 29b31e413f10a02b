// SPDX-License-Identifier: GPL-3.0-or-later
// lumikon_exif_read FILE: reads FILE's EXIF data as the program does when it opens a photo and
// prints the items of the EXIF window, so that a whole process can be timed against
// `exiv2 -pa FILE` (bench/exif_compare.sh).
#include "imaging/ExifData.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumikon_exif_read FILE\n");
        return 2;
    }
    const std::unique_ptr<lmk::TExifData> exif = lmk::TExifData::ReadFromFile(argv[1]);
    if (!exif)
        return 1;
    const auto fraction = [](const std::optional<lmk::TExifRational> &f) {
        return f ? std::to_string(f->Numerator) + '/' + std::to_string(f->Denominator) : std::string();
    };
    const std::optional<lmk::TExifDateTime> &t = exif->DateTime;
    std::printf("%s\n%s\n%s\n%04d-%02d-%02d %02d:%02d:%02d\n%s\n%s\n%s\n%ld entries, preview %zu bytes\n",
                exif->CameraMake.c_str(), exif->CameraModel.c_str(), exif->Software.c_str(), t ? t->Year : 0,
                t ? t->Month : 0, t ? t->Day : 0, t ? t->Hour : 0, t ? t->Minute : 0, t ? t->Second : 0,
                fraction(exif->ExposureTime).c_str(), fraction(exif->FNumber).c_str(),
                fraction(exif->FocalLength).c_str(), exif->TagCount, exif->Thumbnail.size());
    return 0;
}
