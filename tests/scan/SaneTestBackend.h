// SPDX-License-Identifier: GPL-3.0-or-later
// SANE's own `test` backend, switched on through a private configuration folder: no scanner is
// needed, and the machine's configuration is not touched. libsane reads SANE_CONFIG_DIR once per
// process, so one folder serves all tests of a program; each object writes its configuration
// anew, which SANE reads at its next start.
#pragma once

#include "imaging/Bitmap.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace lmktest {

class TSaneTestBackend {
public:
    // `devices` virtual scanners (test:0, test:1, ...); the bed is widened to 300 mm so that
    // an A4 page fits.
    explicit TSaneTestBackend(int devices = 2);
    TSaneTestBackend(const TSaneTestBackend &) = delete;
    TSaneTestBackend &operator=(const TSaneTestBackend &) = delete;

    // Rewrites the configuration; SANE reads it at its next start. `defaults` replaces the
    // backend's starting values of options ("read-delay" -> "true").
    void SetDeviceCount(int devices, const QMap<QString, QString> &defaults = {});
    QString Folder() const;

    // What the scanimage program writes for the same device and options (a PNG read back with
    // Qt's reader), as a 24-bit picture; a null image when scanimage fails.
    QImage ScanImage(const QStringList &options, const QString &device = "test:0") const;

};

// A Bitmap and a QImage of the same size with the same pixels; the first difference otherwise.
::testing::AssertionResult SamePixels(const lmk::Bitmap &ours, const QImage &theirs, int tolerance = 0);

}  // namespace lmktest
