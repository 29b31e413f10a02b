// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the input as bytes, the input as a file for readers that take a
// file name, and the Qt application object that image plugins and widgets need. Linked into
// every target, it also has picture buffers freed at once instead of kept for reuse.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace lmkfuzz {

// The input without a copy; the sanitizer sees every read beyond its end.
QByteArray InputBytes(const std::uint8_t *data, std::size_t size);

// Creates the application object on the offscreen platform and a folder of this run's own for
// the input files, removed when the run ends (once per run).
void StartApplication();

// Writes the input to `name` in that folder and gives the file's full name.
QString WriteInputFile(const std::uint8_t *data, std::size_t size, const QString &name);

}  // namespace lmkfuzz
