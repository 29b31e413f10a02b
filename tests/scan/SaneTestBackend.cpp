// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/scan/SaneTestBackend.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>

namespace lmktest {

namespace {

// One configuration folder serves the whole test process: it is made on the first call, and
// SANE_CONFIG_DIR is set only then, so scanimage processes started later inherit it.
const TempFolder &ConfigFolder()
{
    // A function-local static is initialised once, even with concurrent callers, and lives until
    // the program ends.
    static const TempFolder folder = [] {
        TempFolder made;
        qputenv("SANE_CONFIG_DIR", made.Root().toLocal8Bit());
        return made;
    }();
    return folder;
}

}  // namespace

// The configuration files are written as soon as the object is made.
TSaneTestBackend::TSaneTestBackend(int devices) { SetDeviceCount(devices); }

QString TSaneTestBackend::Folder() const { return ConfigFolder().Root(); }

void TSaneTestBackend::SetDeviceCount(int devices, const QMap<QString, QString> &defaults)
{
    // The test backend itself cannot be set to no devices (it loops when asked for them after an
    // earlier start with some); no devices is a configuration without any backend.
    ConfigFolder().Write("dll.conf", devices > 0 ? "test\n" : "# no scanner configured\n");
    // Every setting is written: the backend leaves those it does not find at values of the
    // wrong kind (a resolution of 0.0008 dpi).
    QString config = QStringLiteral("number_of_devices %1\n"
                                                     "mode Gray\n"
                                                     "depth 8\n"
                                                     "hand-scanner false\n"
                                                     "three-pass false\n"
                                                     "three-pass-order RGB\n"
                                                     "resolution_min 1.0\n"
                                                     "resolution_max 1200.0\n"
                                                     "resolution_quant 1.0\n"
                                                     "resolution 50.0\n"
                                                     "test-picture \"Solid black\"\n"
                                                     "invert-endianess false\n"
                                                     "read-limit false\n"
                                                     "read-limit-size 1\n"
                                                     "read-delay false\n"
                                                     "read-delay-duration 1000\n"
                                                     "read-status-code \"Default\"\n"
                                                     "fuzzy-parameters false\n"
                                                     "ppl-loss 0\n"
                                                     "non-blocking false\n"
                                                     "select-fd false\n"
                                                     "enable-test-options false\n"
                                                     "geometry_min 0.0\n"
                                                     "geometry_max 300.0\n"
                                                     "geometry_quant 1.0\n"
                                                     "tl_x 0.0\n"
                                                     "tl_y 0.0\n"
                                                     "br_x 80.0\n"
                                                     "br_y 100.0\n")
                                          .arg(devices);
    // The first word of each line is its key; a key found in `defaults` takes the given value,
    // e.g. {"mode": "Color"} turns "mode Gray" into "mode Color". Keys missing from the template
    // are never added.
    QStringList lines = config.split('\n');
    for (QString &line : lines)
        if (const QString key = line.section(' ', 0, 0); defaults.contains(key))
            line = key + ' ' + defaults[key];
    ConfigFolder().Write("test.conf", lines.join('\n').toLatin1());
}

QImage TSaneTestBackend::ScanImage(const QStringList &options, const QString &device) const
{
    // Each scan overwrites the same PNG in the configuration folder.
    const QString file = ConfigFolder().Path("scanimage.png");
    QProcess process;
    process.start("scanimage", QStringList{"-d", device} + options + QStringList{"--format=png", "-o", file});
    // A run that takes longer than 120 s or exits with an error gives a null image, which
    // SamePixels reports as "no picture".
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QImage image(file);
    // A file that cannot be read stays null; every other image is converted to RGB888, three bytes
    // per pixel.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB888);
}

::testing::AssertionResult SamePixels(const lmk::Bitmap &ours, const QImage &theirs, int tolerance)
{
    // A null image fails first, so a failed scan is not reported as a size mismatch.
    if (theirs.isNull())
        return ::testing::AssertionFailure() << "scanimage gave no picture";
    if (ours.Width() != theirs.width() || ours.Height() != theirs.height())
        return ::testing::AssertionFailure() << "size " << ours.Width() << " x " << ours.Height() << ", scanimage "
                                             << theirs.width() << " x " << theirs.height();
    const QImage rgb = theirs.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < ours.Height(); ++y) {
        const std::uint8_t *a = ours.ScanLine(y);
        const uchar *b = rgb.constScanLine(y);
        for (int x = 0; x < ours.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[x * ours.BytesPerPixel() + c]) - int(b[x * 3 + 2 - c])) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << ", " << y << " channel " << c << ": ours "
                           << int(a[x * ours.BytesPerPixel() + c]) << ", scanimage " << int(b[x * 3 + 2 - c]);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lmktest
