// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit_ToolProtocol.h"

#include "shell/BusyCursor.h"
#include "shell/Unit_Message.h"

#include <optional>

namespace lmk {

void ApplyQuickOperation(TPhotoDocument &document, const TPictureOperation &operation)
{
    TBusyCursor busy;
    // The operation always works on a 32-bit copy, so it needs to handle only one pixel format,
    // whatever format the photo has.
    Bitmap working = Bitmap::Converted(document.Current(), PixelFormat::pf32bit);
    operation(working);
    document.ApplyEdit(std::move(working));
}

void RunToolDialog(TPhotoDocument &document, QWidget *owner, const TToolDialogRow &row)
{
    std::optional<TToolPictures> pictures;
    std::unique_ptr<QDialog> dialog;
    {
        TBusyCursor busy;
        // Lives only inside this block, so the notice closes before the dialog runs modally.
        std::optional<TForm_Message> notice;
        if (row.Notice) {
            notice.emplace(owner, QString::fromUtf8(row.Notice));
            notice->ShowNow();
        }
        // Current refers to the document's picture itself; only a dialog that changes a copy in
        // place gets a second copy.
        pictures.emplace(document.Current(), row.ChangesCopy ? document.Current() : Bitmap());
        dialog = row.Create(owner, *pictures);
    }
    if (dialog->exec() != QDialog::Accepted)
        return;
    TBusyCursor busy;
    std::shared_ptr<const Bitmap> result = row.TakeResult(*dialog, *pictures);
    // The dialog and the pictures it holds are released before ApplyEdit, so the photo's memory is
    // not held twice while the views update.
    dialog.reset();
    pictures.reset();
    document.ApplyEdit(std::move(result));
}

}  // namespace lmk
