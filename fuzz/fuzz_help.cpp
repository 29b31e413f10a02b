// SPDX-License-Identifier: GPL-3.0-or-later
// The help file reader: any bytes as the help file. Opening it either refuses the file with
// THelpFileError or gives a file whose table of contents and pages can be read; such a file
// then opens in the help window, which fills its contents tree and shows the start page with
// its style sheets and pictures. The same bytes also go straight to the parsers of the table of
// contents and the context map, which a compressed file reaches only through the decompressor.
#include "fuzz/FuzzInput.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Help.h"

#include <algorithm>
#include <memory>

namespace {

// Pages read of one file's contents: enough to reach every kind of entry, few enough that a
// file with thousands of entries stays quick.
constexpr std::size_t kPagesRead = 8;

void ReadContentsPages(const lmk::THelpFile &file, const std::vector<lmk::TContentsEntry> &entries,
                       std::size_t &budget)
{
    for (const lmk::TContentsEntry &entry : entries) {
        if (budget == 0)
            return;
        --budget;
        if (!entry.Local.isEmpty())
            (void)file.ReadPage(entry.Local);
        ReadContentsPages(file, entry.Children, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    lmkfuzz::StartApplication();
    const QByteArray bytes = lmkfuzz::InputBytes(data, size);
    (void)lmk::ParseContents(bytes);
    const qsizetype half = bytes.size() / 2;
    (void)lmk::ParseContextMap(bytes.left(half), bytes.mid(half));

    const QString fileName = lmkfuzz::WriteInputFile(data, size, QStringLiteral("Lumikon.chm"));
    std::unique_ptr<lmk::THelpFile> file;
    try {
        file = std::make_unique<lmk::THelpFile>(fileName);
    } catch (const lmk::THelpFileError &) {
        return 0;
    }
    std::size_t budget = kPagesRead;
    ReadContentsPages(*file, file->Contents(), budget);
    for (const lmk::help::Context context : lmk::help::AllContexts)
        (void)file->TopicOfContext(context);
    const QString start = file->DefaultTopic();
    lmk::TForm_Help window(std::move(file));
    window.ShowTopic(start);
    return 0;
}
