// SPDX-License-Identifier: GPL-3.0-or-later
// The retouching and decoration dialogs, as the main window runs them.
#include "app/Unit_ToolProtocol.h"
#include "tools/Unit_DLG_Frame.h"
#include "tools/Unit_DLG_RedEye.h"
#include "tools/Unit_DLG_Repair.h"
#include "tools/Unit_DLG_Shade.h"
#include "tools/Unit_DLG_Text.h"

namespace lmk {

// Hands the main window its rows for these five dialogs; each row ties a command to a dialog class
// and to a member function of that dialog, and Repair and Text add a caption or a notice to the
// defaults.
std::span<const TToolDialogRow> ToolsToolDialogs()
{
    // The function-local static array is built on the first call and lives until the program ends,
    // so the span returned below stays valid for every caller.
    static const TToolDialogRow rows[] = {
        ToolDialog<TDLG_Repair, &TDLG_Repair::SharedRepairBitmap>(TCommand::Repair, {.Caption = "Bildfehler korrigieren"}),
        ToolDialog<TDLG_RedEye, &TDLG_RedEye::SharedRedEyeBitmap>(TCommand::RedEye),
        ToolDialog<TDLG_Text, &TDLG_Text::GetTextBitmap>(TCommand::Text, {.Notice = "Schriften werden geladen..."}),
        ToolDialog<TDLG_Frame, &TDLG_Frame::GetFrameBitmap>(TCommand::Frame),
        ToolDialog<TDLG_Shade, &TDLG_Shade::GetShadeBitmap>(TCommand::Shade),
    };
    return rows;
}

}  // namespace lmk
