// SPDX-License-Identifier: GPL-3.0-or-later
// The tool dialogs that change the whole picture, as the main window runs them.
#include "app/Unit_ToolProtocol.h"
#include "editing/Unit_DLG_Correction.h"
#include "editing/Unit_DLG_Cutting.h"
#include "editing/Unit_DLG_Editor.h"
#include "editing/Unit_DLG_Resolution.h"
#include "editing/Unit_DLG_Sharpen.h"

namespace lmk {

std::span<const TToolDialogRow> EditingToolDialogs()
{
    static const TToolDialogRow rows[] = {
        ToolDialogOnCopy<TDLG_Resolution>(TCommand::Resolution),
        ToolDialog<TDLG_Editor, &TDLG_Editor::GetAdjustBitmap>(TCommand::Editing),
        ToolDialog<TDLG_Sharpen, &TDLG_Sharpen::SharedSharpenBitmap>(TCommand::Sharpen),
        ToolDialog<TDLG_Correction, &TDLG_Correction::SharedCorrectionBitmap>(TCommand::Correction),
        ToolDialog<TDLG_Cutting, &TDLG_Cutting::GetCuttingBitmap>(TCommand::Cutting, {.Caption = "Bildschnitt"}),
    };
    return rows;
}

}  // namespace lmk
