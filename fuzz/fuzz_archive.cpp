// SPDX-License-Identifier: GPL-3.0-or-later
// The archive file reader. A record's thumbnail is decoded only when the picture file it names
// exists; the seeds name "/proc/self/exe", which exists in every process, so their thumbnails
// are decoded too. Reading reports damage by its result and never throws.
#include "archive/TThumbsList.h"
#include "archive/Unit_ArchiveFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lmkfuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static auto *list = new lmk::TThumbsList;  // lives as long as the application (never destroyed)
    lmk::LoadArchiveFile(lmkfuzz::WriteInputFile(data, size, QStringLiteral("thumbs.dat")), *list);
    return 0;
}
