// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: what each one runs, the Edit and View menus, the keyboard table
// and the enabling of buttons and menu entries. Every table here is in the order the user sees.
#include "app/PrintCommand.h"
#include "app/Unit_Lumikon.h"
#include "app/Unit_OpenPictureDialog.h"
#include "app/Unit_PictureArchive.h"
#include "app/Unit_ToolProtocol.h"
#include "controls/TLMKRibbonToolBar.h"
#include "imaging/Unit_Graph.h"
#include "imaging/Unit_Tone.h"
#include "scan/Unit_DLG_Scan.h"
#include "shell/BusyCursor.h"
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"
#include "view/Unit_DLG_DPIValue.h"
#include "view/Unit_DLG_EXIF.h"
#include "view/Unit_DLG_Fullscreen.h"
#include "view/Unit_DLG_Info.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QMenu>
#include <span>

namespace lmk {

namespace {

// The one-click operations, run on a 32-bit working copy of the current picture.
const std::pair<TCommand, TPictureOperation> kQuickOperations[] = {
    {TCommand::Improve, [](Bitmap &picture) { AutoLevels(picture); }},
    {TCommand::AutoAdjust, AutoAdjust},
    {TCommand::Antialias, [](Bitmap &picture) { Smooth(picture, 1); }},
    {TCommand::RotateLeft, [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::TurnLeft); }},
    {TCommand::RotateRight, [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::TurnRight); }},
    {TCommand::FlipHorizontal, [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::MirrorLeftRight); }},
    {TCommand::FlipVertical, [](Bitmap &picture) { RotateFlip(picture, RotateFlipKind::MirrorTopBottom); }},
    {TCommand::Grayscale, Grayscale},
    {TCommand::Invert, InvertColors},
    {TCommand::Sepia, [](Bitmap &picture) { Sepia(picture, kSepiaAmount); }},
};

// A menu entry: a command, a separator (no caption) or a submenu.
struct TMenuEntry {
    // A null caption marks a separator: FillMenu tests it first, so a separator's other fields are
    // never read.
    const char *Caption = nullptr;
    // Read only for plain command entries. Separators and submenu entries keep this default, which
    // FillMenu and UpdateEditMenu never look at.
    TCommand Command = TCommand::Open;
    // Display text only, appended after a tab. The keys themselves are run by the window's
    // keyboard table.
    const char *Shortcut = nullptr;
    // A non-empty span turns the entry into a submenu. The span views another static table, which
    // outlives every menu built from it.
    std::span<const TMenuEntry> Submenu = {};
};
// All fields default, so the caption is null and FillMenu adds a separator.
constexpr TMenuEntry kSeparator{};

// Filled in as the submenu "Rotation und Spiegelung" of the Edit menu. Its actions still land in
// FMenuActions through the recursive FillMenu.
const TMenuEntry kRotationMenu[] = {
    {"Nach &links drehen", TCommand::RotateLeft},
    {"Nach &rechts drehen", TCommand::RotateRight},
    kSeparator,
    {"&Horizontal spiegeln", TCommand::FlipHorizontal},
    {"&Vertikal spiegeln", TCommand::FlipVertical},
};

// UpdateEditMenu walks the command entries of this table only, not those of kRotationMenu. Every
// command here must therefore have been filled into FMenuActions by BuildMenus before the menu is
// shown.
const TMenuEntry kEditMenu[] = {
    {"&Automatische Tonwertkorrektur", TCommand::Improve},
    {"&Helligkeit und Kontrast verbessern", TCommand::AutoAdjust},
    kSeparator,
    {"&Bildgröße ändern...", TCommand::Resolution},
    {"DPI-Wert einstellen...", TCommand::Dpi},
    {"&Farben, Helligkeit und Kontrast anpassen...", TCommand::Editing},
    {"Bild &schärfen", TCommand::Sharpen},
    {"&Moire oder Kratzer entfernen (Bild glätten)", TCommand::Antialias},
    {"&Rotation und Spiegelung", TCommand::Open, nullptr, kRotationMenu},
    {"Bilda&usrichtung korrigieren...", TCommand::Correction},
    {"Bildauss&chnitt...", TCommand::Cutting},
    {"Bil&dfehler korrigieren...", TCommand::Repair},
    {"In &Graustufenbild umwandeln", TCommand::Grayscale},
    {"&Invertieren (Negativbild/Tonwertumkehr)", TCommand::Invert},
    {"R&ote Augen entfernen...", TCommand::RedEye},
    {"&Text einfügen...", TCommand::Text},
    {"Bilderrahmen &wählen...", TCommand::Frame},
    {"Bild mit Schatten", TCommand::Shade},
    kSeparator,
    {"Se&pia-Färbung (Dunkelkammer-Effekt)", TCommand::Sepia},
    {"Bild ei&nfärben (Tönung mit einer bestimmten Farbe)", TCommand::Colorize},
    kSeparator,
    {"In die Zwischenablage &kopieren", TCommand::Copy, "Strg+C"},
    {"Aus der Zwischenablage &einfügen", TCommand::Paste, "Strg+V"},
    kSeparator,
    {"Originalbi&ld wieder herstellen", TCommand::Reverse, "Strg+R"},
};

// BuildMenus makes the OriginalView and FitToImage actions checkable. The letters in parentheses
// are the plain keys of the same commands in FKeyTable.
const TMenuEntry kViewMenu[] = {
    {"&Originalbild (O)", TCommand::OriginalView},
    {"Bild &einpassen (E)", TCommand::FitToImage},
    kSeparator,
    {"&Vollbildansicht (V)", TCommand::Fullscreen},
    kSeparator,
    {"E&XIF-Daten (X)", TCommand::Exif},
};

// Where the menus opened from the keyboard appear, in window coordinates.
constexpr int kEditMenuX = 120;
// x positions used by PopupFromKeyboard; the menu's top edge is placed just below the ribbon.
constexpr int kViewMenuX = 262;
constexpr int kArchiveMenuX = 315;

}  // namespace

// Fills FCommands, which RunCommand runs and CommandAvailable consults. A command left out of the
// map counts as not offered. Assigning the same command again replaces the earlier handler, so the
// order of the assignments below decides which handler wins.
void TForm_Lumikon::BuildCommands()
{
    // Each lambda holds its own copy of the operation. ApplyQuickOperation applies it to the
    // document as one edit step.
    for (const auto &[command, operation] : kQuickOperations)
        FCommands[command] = [this, operation] { ApplyQuickOperation(FDocument, operation); };

    // The lambda keeps a reference to the row inside the table the span views. That table must
    // therefore live at least as long as the window.
    for (const std::span<const TToolDialogRow> table : {EditingToolDialogs(), ToolsToolDialogs()})
        for (const TToolDialogRow &row : table)
            FCommands[row.Command] = [this, &row] { RunToolDialog(FDocument, this, row); };
    // Set after the tool-dialog loops, so these handlers replace any row the tables hold for
    // Colorize or Dpi.
    FCommands[TCommand::Colorize] = [this] { ColorizeCommand(); };
    FCommands[TCommand::Dpi] = [this] { DpiCommand(); };
    // The picture is taken from the document when the command runs, not when the handler is built.
    FCommands[TCommand::Print] = [this] { RunPrintCommand(this, FDocument.Current()); };

    FCommands[TCommand::Scan] = [this] { TB_ScanClick(); };
    FCommands[TCommand::Open] = [this] { OpenPictureCommand(); };
    FCommands[TCommand::Save] = [this] { FDocument.SavePictureAs(); };
    FCommands[TCommand::Undo] = [this] { FDocument.Undo(); };
    FCommands[TCommand::Copy] = [this] { FDocument.CopyToClipboard(); };
    FCommands[TCommand::Paste] = [this] { FDocument.PasteFromClipboard(); };
    FCommands[TCommand::Reverse] = [this] { FDocument.RestoreOriginal(); };
    FCommands[TCommand::Help] = [] { ShowHelpContext(help::MainWindow); };
    FCommands[TCommand::Exit] = [this] { close(); };
    FCommands[TCommand::OriginalView] = [this] { ToggleOriginalView(); };
    FCommands[TCommand::FitToImage] = [this] { ToggleFitToImage(); };
    // The shared pointer keeps the shown picture alive even if the document replaces it while the
    // full-screen view is open.
    FCommands[TCommand::Fullscreen] = [this] { ShowFullscreen(FDocument.SharedCurrent()); };
    FCommands[TCommand::Exif] = [this] { ExifCommand(); };
    FCommands[TCommand::About] = [this] { AboutCommand(); };
    // FArchive is dereferenced when the command runs, so the archive must exist by then.
    FCommands[TCommand::ExpandArchive] = [this] { FArchive->ToggleExpanded(); };
    // The menu pointers are read when the command runs, after BuildMenus has set them, not when
    // the lambda is made.
    FCommands[TCommand::EditMenu] = [this] { PopupFromKeyboard(PopupMenu_Edit, kEditMenuX); };
    FCommands[TCommand::ViewMenu] = [this] { PopupFromKeyboard(PopupMenu_View, kViewMenuX); };
    FCommands[TCommand::ArchiveMenu] = [this] { PopupFromKeyboard(FArchive->ArchiveMenu(), kArchiveMenuX); };

    // KeyCommand takes the first row with the same key and the same Ctrl state. Each key appears
    // at most once per state, so row order changes nothing today. For example, Ctrl+O opens a file
    // in any state, while a plain O toggles the original view only while a picture is present.
    FKeyTable = {
        {Qt::Key_A, true, TNeed::Picture, TCommand::ViewMenu},
        {Qt::Key_B, true, TNeed::Picture, TCommand::EditMenu},
        {Qt::Key_C, true, TNeed::Picture, TCommand::Copy},
        {Qt::Key_D, true, TNeed::Picture, TCommand::Print},
        {Qt::Key_N, true, TNeed::Nothing, TCommand::Scan},
        {Qt::Key_O, true, TNeed::Nothing, TCommand::Open},
        {Qt::Key_R, true, TNeed::Restore, TCommand::Reverse},
        {Qt::Key_S, true, TNeed::Picture, TCommand::Save},
        {Qt::Key_V, true, TNeed::Picture, TCommand::Paste},
        {Qt::Key_Z, true, TNeed::Undo, TCommand::Undo},
        {Qt::Key_E, false, TNeed::Nothing, TCommand::FitToImage},
        {Qt::Key_O, false, TNeed::Picture, TCommand::OriginalView},
        {Qt::Key_V, false, TNeed::Picture, TCommand::Fullscreen},
        {Qt::Key_W, false, TNeed::Nothing, TCommand::ExpandArchive},
        {Qt::Key_X, false, TNeed::Exif, TCommand::Exif},
        {Qt::Key_F1, false, TNeed::Nothing, TCommand::Help},
        {Qt::Key_F2, false, TNeed::Nothing, TCommand::About},
        {Qt::Key_F3, false, TNeed::Picture, TCommand::ViewMenu},
        {Qt::Key_F4, false, TNeed::Nothing, TCommand::ArchiveMenu},
        {Qt::Key_F11, false, TNeed::Picture, TCommand::Fullscreen},
    };
}

// A command without a handler is ignored silently.
void TForm_Lumikon::RunCommand(TCommand command)
{
    const auto found = FCommands.find(command);
    if (found != FCommands.end())
        found->second();
}

// Reports only whether a handler exists. Whether the present state allows the command is Holds'
// question.
bool TForm_Lumikon::CommandAvailable(TCommand command) const { return FCommands.count(command) != 0; }

// Maps a need to the document's present state. Buttons, menus and keys all judge a command's state
// through it.
bool TForm_Lumikon::Holds(TNeed need) const
{
    switch (need) {
    case TNeed::Nothing:
        return true;
    case TNeed::Picture:
        return PicturePresent();
    case TNeed::Undo:
        return PicturePresent() && FDocument.CanUndo();
    case TNeed::Restore:
        // All three must hold. Right after a save or a restore the change flag is false, so Ctrl+R
        // does nothing although an original exists.
        return PicturePresent() && FDocument.HasOriginal() && FDocument.PhotoChanged();
    case TNeed::Exif:
        // Needs no picture test: the EXIF data alone decides.
        return FDocument.ExifData() != nullptr;
    }
    // Reached only for a need value outside the cases above.
    return false;
}

std::optional<TCommand> TForm_Lumikon::KeyCommand(int key, Qt::KeyboardModifiers modifiers) const
{
    // Only Ctrl chooses between the two row sets; Shift and Alt are ignored. Shift+O, for example,
    // matches the plain O row.
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    for (const TKeyCommand &row : FKeyTable)
        if (row.Key == key && row.Ctrl == ctrl)
            return Holds(row.Need) ? std::optional(row.Command) : std::nullopt;
    return std::nullopt;
}

namespace {

// Builds the menu recursively from a table. It records each command entry's action in `actions`,
// so enabling and check marks can reach the action later.
void FillMenu(QMenu &menu, std::span<const TMenuEntry> entries, std::map<TCommand, QAction *> &actions,
              const std::function<void(TCommand)> &run)
{
    for (const TMenuEntry &entry : entries) {
        if (!entry.Caption) {
            menu.addSeparator();
        } else if (!entry.Submenu.empty()) {
            // addMenu creates the submenu owned by `menu`, so it is destroyed together with it.
            QMenu *submenu = menu.addMenu(QString::fromUtf8(entry.Caption));
            FillMenu(*submenu, entry.Submenu, actions, run);
        } else {
            QAction *action = menu.addAction(QString::fromUtf8(entry.Caption));
            if (entry.Shortcut)  // shown only: the window's keyboard table runs the keys
                action->setText(action->text() + '\t' + QString::fromUtf8(entry.Shortcut));
            const TCommand command = entry.Command;
            // The menu is the connection's context, so the connection ends with the menu. `run` is
            // copied into the lambda.
            QObject::connect(action, &QAction::triggered, &menu, [run, command] { run(command); });
            // Keyed by command. A command listed in two tables would keep only the action added
            // last.
            actions[command] = action;
        }
    }
}

}  // namespace

// Both menus are children of the window. Their enabling and check marks are refreshed on
// aboutToShow, so each showing reflects the present state.
void TForm_Lumikon::BuildMenus()
{
    const auto run = [this](TCommand command) { RunCommand(command); };
    PopupMenu_Edit = new QMenu(this);
    PopupMenu_Edit->setObjectName(QStringLiteral("PopupMenu_Edit"));
    FillMenu(*PopupMenu_Edit, kEditMenu, FMenuActions, run);
    connect(PopupMenu_Edit, &QMenu::aboutToShow, this, &TForm_Lumikon::UpdateEditMenu);

    PopupMenu_View = new QMenu(this);
    PopupMenu_View->setObjectName(QStringLiteral("PopupMenu_View"));
    FillMenu(*PopupMenu_View, kViewMenu, FMenuActions, run);
    // operator[] would insert a null action for a missing key. These two lookups rely on kViewMenu
    // containing both commands.
    FMenuActions[TCommand::OriginalView]->setCheckable(true);
    FMenuActions[TCommand::FitToImage]->setCheckable(true);
    connect(PopupMenu_View, &QMenu::aboutToShow, this, &TForm_Lumikon::UpdateViewMenu);
}

// Sets each entry by availability first. The following lines then override Paste and Reverse with
// their state-dependent rules.
void TForm_Lumikon::UpdateEditMenu()
{
    for (const TMenuEntry &entry : kEditMenu)
        if (entry.Caption && entry.Submenu.empty())
            FMenuActions[entry.Command]->setEnabled(CommandAvailable(entry.Command));
    // Follows the clipboard alone, so Paste is enabled even when no picture is open.
    FMenuActions[TCommand::Paste]->setEnabled(TPhotoDocument::ClipboardHasPicture());
    // The same test as TNeed::Restore, apart from the picture check.
    FMenuActions[TCommand::Reverse]->setEnabled(FDocument.PhotoChanged() && FDocument.HasOriginal());
}

void TForm_Lumikon::UpdateViewMenu()
{
    FMenuActions[TCommand::OriginalView]->setChecked(OriginalViewShown());
    FMenuActions[TCommand::FitToImage]->setChecked(FitToImageMode());
    FMenuActions[TCommand::Fullscreen]->setEnabled(CommandAvailable(TCommand::Fullscreen) && PicturePresent());
    FMenuActions[TCommand::Exif]->setEnabled(CommandAvailable(TCommand::Exif) && Holds(TNeed::Exif));
}

// Returns null for every command that does not open a menu.
QMenu *TForm_Lumikon::MenuOf(TCommand command) const
{
    switch (command) {
    case TCommand::EditMenu:
        return PopupMenu_Edit;
    case TCommand::ViewMenu:
        return PopupMenu_View;
    case TCommand::ArchiveMenu:
        return FArchive->ArchiveMenu();
    default:
        return nullptr;
    }
}

// In the button's coordinates the y value is the parent's bottom edge. For example, a parent 90
// pixels high with the button at y 10 gives the point (0, 80), which lies at parent y 90.
void TForm_Lumikon::PopupBelowButton(QMenu *menu, const QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->parentWidget()->height() - button->y())));
}

void TForm_Lumikon::PopupFromKeyboard(QMenu *menu, int x)
{
    // bottom() is the ribbon's last pixel row, so adding 1 opens the menu on the first row below
    // it.
    menu->popup(mapToGlobal(QPoint(x, RibbonToolBar_LK->geometry().bottom() + 1)));
}

// Compares before setting, so a button is touched only when its state really changes.
void TForm_Lumikon::UpdateEnabling()
{
    for (const TCommandButton &button : FButtons) {
        const bool wanted = CommandAvailable(button.Command) && Holds(button.Need);
        if (button.IsEnabled() != wanted)
            button.SetEnabled(wanted);
    }
}

// With no file opened yet the start folder is empty, and ChoosePictureFile then starts in the
// user's picture folder. OpenPictureFile asks about unsaved edits itself.
void TForm_Lumikon::OpenPictureCommand()
{
    const QString startFolder =
        FDocument.FileName().isEmpty() ? QString() : QFileInfo(FDocument.FileName()).absolutePath();
    const QString fileName = ChoosePictureFile(this, startFolder);
    if (!fileName.isEmpty())
        FDocument.OpenPictureFile(fileName, true);
}

// Unsaved edits are settled first. Cancelling that question returns before the scanner dialog
// opens.
void TForm_Lumikon::TB_ScanClick()
{
    if (!FDocument.QuerySavePicture())
        return;
    TDLG_Scan dialog(this);
    // The document drops the EXIF data and the undo step, takes the picture as original and
    // current picture, names the scanner as source and forgets the file name.
    if (dialog.exec() == QDialog::Accepted)
        FDocument.ReplaceByScan(dialog.GetScanBitmap());
}

// The status field is refreshed only when the dialog is closed with OK.
void TForm_Lumikon::DpiCommand()
{
    TDLG_DPIValue dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        ShowDpiValue();
}

void TForm_Lumikon::ShowFullscreen(std::shared_ptr<const Bitmap> picture)
{
    // A null pointer or an empty bitmap opens nothing.
    if (!picture || picture->Empty())
        return;
    TDLG_Fullscreen dialog(this, std::move(picture));
    dialog.exec();
}

void TForm_Lumikon::ExifCommand()
{
    // Without EXIF data no dialog opens.
    if (const TExifData *exif = FDocument.ExifData()) {
        TDLG_EXIF dialog(this, *exif);
        dialog.exec();
    }
}

void TForm_Lumikon::AboutCommand()
{
    TDLG_Info dialog(this);
    dialog.exec();
}

void TForm_Lumikon::ColorizeCommand()
{
    // The colour is chosen before the working copy is made: cancelling the chooser leaves the
    // photo, its undo step and its changed flag as they were.
    std::optional<QColorDialog> chooser;
    {
        TBusyCursor busy;  // the chooser draws its colour field when it is made
        chooser.emplace(QColor(Qt::black), this);
    }
    // Cancelling returns before any working copy or undo step exists.
    if (chooser->exec() != QDialog::Accepted)
        return;
    const QColor tint = chooser->selectedColor();
    // An invalid colour leaves the photo untouched.
    if (tint.isValid())
        ApplyQuickOperation(FDocument, [tint](Bitmap &picture) { Colorize(picture, tint); });
}

}  // namespace lmk
