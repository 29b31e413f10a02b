// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader: any bytes give a settings file whose keys can be read, and whose
// written form reads back to the same written form, so that saving the settings twice loses
// or changes nothing.
#include "fuzz/FuzzInput.h"
#include "shell/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const lmk::TIniFile settings = lmk::TIniFile::FromBytes(lmkfuzz::InputBytes(data, size));
    settings.ReadInteger(u"Allgemein", u"Zahl", 0);
    settings.ReadString(u"Pfade", u"LetzterOrdner", QString());
    const QByteArray written = settings.ToBytes();
    if (lmk::TIniFile::FromBytes(written).ToBytes() != written)
        std::abort();
    return 0;
}
