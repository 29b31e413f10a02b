// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintCommand.h"

#include "print/Unit_DLG_Print.h"
#include "print/Unit_DLG_Print_Calendar.h"
#include "print/Unit_DLG_Print_Cards.h"
#include "print/Unit_DLG_Print_Photo.h"
#include "print/Unit_DLG_Print_Poster.h"
#include "view/Unit_DLG_JPGQuality.h"

namespace lmk {

namespace {

// The JPEG quality dialog for the card and calendar pages; it stores the quality it confirms.
std::optional<int> AskJpegQuality(QWidget *owner)
{
    TDLG_JPGQuality dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetJPGQuality();
}

}  // namespace

void RunPrintCommand(QWidget *owner, const Bitmap &picture)
{
    TPrintArts kind = TPrintArts::paNone;
    {
        TDLG_Print chooser(owner);
        chooser.exec();
        kind = chooser.GetPrintMode();
    }
    // The print dialogs have no owner; their result is not examined.
    switch (kind) {
    case TPrintArts::paPhoto: TDLG_Print_Photo(nullptr, picture).exec(); break;
    case TPrintArts::paCards: TDLG_Print_Cards(nullptr, picture, AskJpegQuality).exec(); break;
    case TPrintArts::paPoster: TDLG_Print_Poster(nullptr, picture).exec(); break;
    case TPrintArts::paCalendar: TDLG_Print_Calendar(nullptr, picture, AskJpegQuality).exec(); break;
    case TPrintArts::paNone: break;
    }
}

}  // namespace lmk
