// SPDX-License-Identifier: GPL-3.0-or-later
// How commands change the current picture. A quick operation runs on a 32-bit working copy; a
// tool dialog is made on the picture and hands back its result after OK. Either way the result
// becomes the current picture with an undo step only when everything went well. The busy pointer
// shows whenever the command works without the user (a dialog is made on the picture, its result
// taken, the views follow the new picture) and never outlives the command, also when an error
// ends it.
#pragma once

#include "app/MainCommands.h"
#include "app/Unit_PhotoDocument.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

namespace lmk {

using TPictureOperation = std::function<void(Bitmap &)>;

// Runs `operation` under the busy pointer on a 32-bit copy of the current picture, which then
// becomes the current picture with an undo step.
void ApplyQuickOperation(TPhotoDocument &document, const TPictureOperation &operation);

// The pictures a tool dialog is made with: the current picture, which it must not change, and
// for a dialog that changes a copy in place, that copy.
struct TToolPictures {
    const Bitmap &Current;
    Bitmap Copy;
};

// One row of the tool-dialog table: how the dialog of a command is made and how its result is
// taken. Rows are made by ToolDialog and ToolDialogOnCopy below, so that adding a dialog is one
// line of its subsystem's table.
struct TToolDialogRow {
    TCommand Command;
    bool ChangesCopy = false;      // made with a copy that it changes in place (the resize dialog)
    const char *Notice = nullptr;  // shown while the dialog is made, for dialogs slow to make
    std::function<std::unique_ptr<QDialog>(QWidget *owner, TToolPictures &pictures)> Create;
    std::function<std::shared_ptr<const Bitmap>(QDialog &dialog, TToolPictures &pictures)> TakeResult;
};

struct TToolDialogOptions {
    const char *Caption = nullptr;  // given to the constructor as a third argument
    const char *Notice = nullptr;
};

// A dialog made from (owner, current picture[, caption]) whose result comes from `Getter`:
// `Bitmap Get…Bitmap()` returning the picture, `void Get…Bitmap(Bitmap &)` filling one, or
// `std::shared_ptr<const Bitmap> Shared…Bitmap()` handing over the dialog's own picture without
// a copy (which a big photo cannot afford).
template <class Dialog, auto Getter>
TToolDialogRow ToolDialog(TCommand command, TToolDialogOptions options = {})
{
    TToolDialogRow row{command, false, options.Notice, {}, {}};
    const char *caption = options.Caption;
    row.Create = [caption](QWidget *owner, TToolPictures &pictures) -> std::unique_ptr<QDialog> {
        if constexpr (std::is_constructible_v<Dialog, QWidget *, const Bitmap &, QString>)
            return std::make_unique<Dialog>(owner, pictures.Current, QString::fromUtf8(caption));
        else
            return std::make_unique<Dialog>(owner, pictures.Current);
    };
    row.TakeResult = [](QDialog &dialog, TToolPictures &) {
        auto &tool = static_cast<Dialog &>(dialog);
        if constexpr (std::is_invocable_v<decltype(Getter), Dialog &, Bitmap &>) {
            Bitmap result;
            (tool.*Getter)(result);
            return std::make_shared<const Bitmap>(std::move(result));
        } else if constexpr (std::is_convertible_v<std::invoke_result_t<decltype(Getter), Dialog &>,
                                                   std::shared_ptr<const Bitmap>>) {
            return std::shared_ptr<const Bitmap>((tool.*Getter)());
        } else {
            return std::make_shared<const Bitmap>((tool.*Getter)());
        }
    };
    return row;
}

// A dialog made from (owner, copy of the current picture) that changes the copy in place; the
// copy is its result.
template <class Dialog>
TToolDialogRow ToolDialogOnCopy(TCommand command, TToolDialogOptions options = {})
{
    return {command, true, options.Notice,
            [](QWidget *owner, TToolPictures &pictures) -> std::unique_ptr<QDialog> {
                return std::make_unique<Dialog>(owner, pictures.Copy);
            },
            [](QDialog &, TToolPictures &pictures) { return std::make_shared<const Bitmap>(std::move(pictures.Copy)); }};
}

// Makes the dialog (behind its notice, if any), runs it modally and, after OK, takes its result
// as the new current picture. The dialog and its pictures are gone before the views follow the
// new picture, so that a big photo is not held once more than needed. Any other outcome leaves
// the photo as it was.
void RunToolDialog(TPhotoDocument &document, QWidget *owner, const TToolDialogRow &row);

// The tool dialogs of each dialog library, one table per library, so that no single file of the
// main window includes every dialog.
std::span<const TToolDialogRow> EditingToolDialogs();
std::span<const TToolDialogRow> ToolsToolDialogs();

}  // namespace lmk
