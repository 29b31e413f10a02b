// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit_PictureArchive.h"

#include "app/Unit_PhotoDocument.h"
#include "archive/TThumbsList.h"
#include "archive/Thumbnail.h"
#include "archive/Unit_ArchiveFile.h"
#include "imaging/AtomicFileWrite.h"
#include "imaging/PhotoFile.h"
#include "imaging/PictureFiles.h"
#include "shell/BusyCursor.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace lmk {

namespace {

// Background of the archive panel itself, painted around the list because the constructor turns on
// the panel's background filling.
const QColor kPanelColor(0x5A, 0x5A, 0x5A);
const QColor kListColor(0x33, 0x33, 0x33);
// Side of a tile's picture area in pixels; with the list's 20-pixel tile margin each tile is 120
// pixels wide.
constexpr int kListThumbsSize = 100;
// Without the dot: the save command appends '.' and this suffix when the chosen name lacks it.
const QString kArchiveExtension = QStringLiteral("lka");
const QString kArchiveFilter = QStringLiteral("Bilderarchiv (*.lka)");

// The list ends its update mode and shows the last tile as current, however the change ended.
class TArchiveUpdate {
public:
    // Enters update mode at once, so tiles added or changed inside the guarded block are neither
    // drawn nor placed one by one.
    explicit TArchiveUpdate(TThumbsList &list, bool selectLast) : FList(list), FSelectLast(selectLast)
    {
        FList.BeginUpdate();
    }
    // Runs on every exit from the block, also when an exception leaves it, so the list is never
    // left with its updates switched off.
    ~TArchiveUpdate()
    {
        FList.EndUpdate();
        if (FSelectLast) {
            // EndUpdate has to come first because ArrangeThumbs does nothing while the list is in
            // update mode. The archive list keeps insertion order, so the last index is the tile
            // added last: with 5 tiles, index 4 becomes current. With no tiles the index is -1,
            // which changes nothing when no tile is current.
            FList.ArrangeThumbs();
            FList.SetThumbIndex(FList.GetThumbsCount() - 1);
        }
    }
    TArchiveUpdate(const TArchiveUpdate &) = delete;
    TArchiveUpdate &operator=(const TArchiveUpdate &) = delete;

private:
    // Held by reference: the guard must not outlive the list it was made for.
    TThumbsList &FList;
    bool FSelectLast;
};

// A tile without a bitmap gets one through SetBild, which fires the data's OnChange. An existing
// bitmap is overwritten in place, which bypasses SetBild, so the redraw then comes from the list
// leaving update mode.
void SetTileThumbnail(TThumbItem &tile, Bitmap thumbnail)
{
    if (!tile.ItemData.Bild())
        tile.ItemData.SetBild(std::make_unique<Bitmap>());
    *tile.ItemData.Bild() = std::move(thumbnail);
}

// The archive file dialogs: start in ArchivDir, show only archives.
QString ChooseArchiveFile(QWidget *owner, const QString &caption, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner, caption);
    dialog.setAcceptMode(mode);
    // Saving may name a file that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The extension is appended here and the overwrite question names the file written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(kArchiveFilter);
    dialog.setDirectory(ArchivDir);
    // Cancel, or a dialog that returns no file, gives an empty string, which every caller treats
    // as "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// Any stored width other than the wide one falls back to the narrow one, so a damaged setting
// still gives the panel a valid width.
int PanelWidthFrom(int archivSize) { return archivSize == kArchivWide ? kArchivWide : kArchivNarrow; }

}  // namespace

// The list and both menus are children of the panel, and this object is too, so the panel's
// destruction takes all of them along.
TPictureArchive::TPictureArchive(TPhotoDocument &document, QWidget *panelThumbs, QWidget *dialogOwner)
    : QObject(panelThumbs), FDocument(document), FPanelThumbs(panelThumbs), FDialogOwner(dialogOwner),
      ThumbsList_LK(new TThumbsList(panelThumbs)), PopupMenu_Archiv(new QMenu(panelThumbs)),
      PopupMenu_Thumbs(new QMenu(panelThumbs))
{
    QPalette palette = FPanelThumbs->palette();
    palette.setColor(QPalette::Window, kPanelColor);
    FPanelThumbs->setPalette(palette);
    // Without background filling the palette's Window colour set just above would not be painted.
    FPanelThumbs->setAutoFillBackground(true);
    // A layout the panel already has is reused. Otherwise a margin-free vertical layout lets the
    // list fill the whole panel.
    QLayout *layout = FPanelThumbs->layout();
    if (!layout) {
        layout = new QVBoxLayout(FPanelThumbs);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(ThumbsList_LK);

    TThumbsList &list = *ThumbsList_LK;
    list.setObjectName(QStringLiteral("ThumbsList_LK"));
    list.setAccessibleName(QStringLiteral("Bilderarchiv"));
    list.SetColor(kListColor);
    list.setFrameShape(QFrame::NoFrame);
    list.ShowFrames = true;
    // Tiles show only their picture and its frame, no icon, stars, name, date or category, so each
    // tile is just the picture area plus its margin.
    list.ShowIcons = list.ShowStars = list.ShowNames = list.ShowDates = list.ShowCategorys = false;
    // No sorting keeps tiles in insertion order, which lets TArchiveUpdate treat the last index as
    // the newest tile.
    list.ThumbsSortTyp = TThumbsSortTyp::tstNONE;
    // A press starts no drag by itself; the pointer must move away first, and a drag also needs a
    // non-empty DateiID.
    list.ThumbsDragMode = TDragMode::dmManual;
    list.SetThumbsSize(kListThumbsSize);
    // BuildMenus fills the two menus created above and keeps the actions whose enabled state is
    // updated before each popup.
    BuildMenus();
    // Tiles copy this pointer when they are added, so it must be set before LoadAtStart fills the
    // list.
    list.ItemPopupMenu = PopupMenu_Thumbs;
    // The list reports clicks, Return and Delete through these hooks; a click and Return both open
    // the tile's picture.
    list.ItemClick = [this](TThumbItem *tile) { ThumbsList_LKItemClick(tile); };
    list.OnPressReturn = [this](TThumbItem *tile) { ThumbsList_LKPressReturn(tile); };
    list.OnPressDelete = [this](TThumbItem *tile) { ThumbsList_LKPressDelete(tile); };
}

void TPictureArchive::BuildMenus()
{
    PopupMenu_Archiv->setObjectName(QStringLiteral("PopupMenu_Archiv"));
    PopupMenu_Archiv->addAction(QStringLiteral("Bilderarchiv er&weitern (W)"), this, &TPictureArchive::ToggleExpanded);
    PopupMenu_Archiv->addSeparator();
    PopupMenu_Archiv->addAction(QStringLiteral("Bilderarchiv speichern unter..."), this,
                                &TPictureArchive::PM_ArchivSaveAsClick);
    PopupMenu_Archiv->addAction(QStringLiteral("Gespeichertes Bilderarchiv öffnen"), this,
                                &TPictureArchive::PM_ArchivOpenClick);
    PopupMenu_Archiv->addSeparator();
    // Kept so that PopupMenu_ArchivPopup can disable clearing when the list is empty.
    PM_ArchivClear = PopupMenu_Archiv->addAction(QStringLiteral("Gesamtes Bilderarchiv &leeren"), this,
                                                 &TPictureArchive::PM_ArchivClearClick);
    connect(PopupMenu_Archiv, &QMenu::aboutToShow, this, &TPictureArchive::PopupMenu_ArchivPopup);

    PopupMenu_Thumbs->setObjectName(QStringLiteral("PopupMenu_Thumbs"));
    PM_ThumbOpen = PopupMenu_Thumbs->addAction(QStringLiteral("&Bild öffnen"), this, &TPictureArchive::PM_ThumbOpenClick);
    PopupMenu_Thumbs->addAction(QStringLiteral("Vorschaubild &aktualisieren"), this,
                                &TPictureArchive::PM_ThumbRefreshClick);
    PopupMenu_Thumbs->addSeparator();
    PM_ThumbRemove = PopupMenu_Thumbs->addAction(QStringLiteral("Bild aus dem Archiv &entfernen"), this,
                                                 &TPictureArchive::PM_ThumbRemoveClick);
    // A second action on the same slot, so the tile menu can also clear the whole archive; it has
    // its own enabled state.
    PM_ThumbClear = PopupMenu_Thumbs->addAction(QStringLiteral("Gesamtes Bilderarchiv &leeren"), this,
                                                &TPictureArchive::PM_ArchivClearClick);
    PopupMenu_Thumbs->addSeparator();
    PM_ThumbExplore = PopupMenu_Thumbs->addAction(QStringLiteral("Bild&verzeichnis öffnen"), this,
                                                  &TPictureArchive::PM_ThumbExploreClick);
    connect(PopupMenu_Thumbs, &QMenu::aboutToShow, this, &TPictureArchive::PopupMenu_ThumbsPopup);
}

// Checked each time the menu is about to open, since tiles are added and removed between popups.
void TPictureArchive::PopupMenu_ArchivPopup() { PM_ArchivClear->setEnabled(ThumbsList_LK->GetThumbsCount() > 0); }

void TPictureArchive::PopupMenu_ThumbsPopup()
{
    // A current tile is one with an index of 0 or more. Opening still acts only when exactly one
    // tile is selected, so after Ctrl+clicks the command can be enabled yet do nothing.
    const bool current = ThumbsList_LK->ThumbIndex() >= 0;
    PM_ThumbOpen->setEnabled(current);
    PM_ThumbRemove->setEnabled(current);
    PM_ThumbExplore->setEnabled(current);
    PM_ThumbClear->setEnabled(ThumbsList_LK->GetThumbsCount() > 0);
}

void TPictureArchive::LoadAtStart()
{
    // Normalised before use, so the panel only ever gets one of the two known widths.
    ArchivSize = PanelWidthFrom(ArchivSize);
    FPanelThumbs->setFixedWidth(ArchivSize);
    // A stored name that is empty or no longer a file falls back to the default archive in the
    // data folder.
    if (!QFileInfo(ArchivFile).isFile())
        ArchivFile = DataDir + QStringLiteral("thumbs.dat");
    // Must run before reading, so that leftovers of an interrupted save are gone before the
    // archive is read.
    TAtomicFileWrite::RemoveStaleTemporaries(ArchivFile);  // what a killed end may have left
    if (LoadArchiveFile(ArchivFile, *ThumbsList_LK)) {
        // A freshly loaded list matches its file, so nothing needs writing at exit.
        FThumbsChange = false;
    } else {
        MsgBox(QStringLiteral("Bilderarchiv konnte nicht gelesen werden!"), MsgKind::Error, MsgButtons::OK);
        FThumbsChange = true;  // the unreadable file is replaced at exit
    }
}

void TPictureArchive::WriteAtExit()
{
    // An unchanged list is not rewritten, which keeps the file untouched when the archive was only
    // viewed.
    if (!FThumbsChange)
        return;
    try {
        TBusyCursor busy;
        SaveArchiveFile(ArchivFile, *ThumbsList_LK);
        // Cleared only after a successful write; after a failure the flag stays set and the error
        // below is shown.
        FThumbsChange = false;
    } catch (const std::exception &error) {
        MsgBox(QStringLiteral("Das Bilderarchiv konnte nicht gespeichert werden!\n\n%1")
                   .arg(QString::fromUtf8(error.what())),
               MsgKind::Error, MsgButtons::OK);
    }
}

void TPictureArchive::AddToArchive(const QString &fileName)
{
    // Without a current picture there is nothing to make a thumbnail from, and the list stays as
    // it was.
    if (!FDocument.HasPicture())
        return;
    Bitmap thumbnail;
    {
        // The thumbnail is made before the list enters update mode, so the busy pointer covers
        // only this work.
        TBusyCursor busy;
        thumbnail = MakeThumbnail(FDocument.Current());
    }
    // Declared after the thumbnail is made so that, whatever happens below, the list leaves update
    // mode, rearranges and selects its last tile.
    TArchiveUpdate update(*ThumbsList_LK, true);
    // The file name is compared with ASCII letters folded to one case, so "Foto.JPG" finds a tile
    // for "foto.jpg" and no second tile is made.
    TThumbItem *tile = ThumbsList_LK->GetThumbItemFromFilename(fileName);
    if (!tile)
        tile = ThumbsList_LK->AddThumbItem(QString(), QString(), fileName, QString(), QString(), 0, 0, nullptr, false);
    SetTileThumbnail(*tile, std::move(thumbnail));  // a known file keeps its place
    FThumbsChange = true;
}

void TPictureArchive::ToggleExpanded()
{
    // Any width other than the narrow one switches to narrow, so the toggle recovers from an
    // unexpected stored value.
    ArchivSize = ArchivSize == kArchivNarrow ? kArchivWide : kArchivNarrow;
    FPanelThumbs->setFixedWidth(ArchivSize);
}

void TPictureArchive::OpenTilePicture(const TThumbItem *tile)
{
    const QString fileName = tile->ItemData.Filename();
    FDocument.OpenPictureFile(fileName, false);
}

void TPictureArchive::ThumbsList_LKItemClick(TThumbItem *tile) { OpenTilePicture(tile); }

void TPictureArchive::ThumbsList_LKPressReturn(TThumbItem *tile) { OpenTilePicture(tile); }

void TPictureArchive::ThumbsList_LKPressDelete(TThumbItem *) { RemoveSelectedTiles(); }

void TPictureArchive::PM_ThumbOpenClick()
{
    // Acts only when exactly one tile is selected; with none or several, GetSelectedThumbItem
    // returns null.
    if (const TThumbItem *tile = ThumbsList_LK->GetSelectedThumbItem())
        OpenTilePicture(tile);
}

void TPictureArchive::PM_ThumbRefreshClick()
{
    TThumbItem *tile = ThumbsList_LK->GetSelectedThumbItem();
    // A tile whose file has been moved or deleted keeps its old thumbnail.
    if (!tile || !QFileInfo(tile->ItemData.Filename()).isFile())
        return;
    const QString fileName = tile->ItemData.Filename();
    Bitmap thumbnail;
    {
        TBusyCursor busy;
        // The whole picture file is read again, so the new thumbnail shows the file as it is on
        // disk now.
        thumbnail = MakeThumbnail(ReadPhotoFile(fileName).Picture);
    }
    // No rearranging or new selection: the renewed tile keeps its place and stays current.
    TArchiveUpdate update(*ThumbsList_LK, false);
    SetTileThumbnail(*tile, std::move(thumbnail));
    FThumbsChange = true;
}

void TPictureArchive::RemoveSelectedTiles()
{
    // Removes every selected tile, not only the current one, and leaves the list without a current
    // tile.
    ThumbsList_LK->DeleteSelectedThumbItems();
    FThumbsChange = true;
}

void TPictureArchive::PM_ThumbRemoveClick() { RemoveSelectedTiles(); }

void TPictureArchive::PM_ArchivClearClick()
{
    // Anything but OK leaves the archive and the open picture untouched.
    if (MsgBox(QStringLiteral("Sind Sie sicher, dass alle Bilder aus diesem Archiv entfernt werden sollen!"),
               MsgKind::Warning, MsgButtons::OKCancel) != MsgResult::OK)
        return;
    ThumbsList_LK->ClearThumbs();
    FThumbsChange = true;
    // The picture shown is closed along with the archive.
    FDocument.ClosePicture();
}

void TPictureArchive::PM_ThumbExploreClick()
{
    // The current tile's file name, which is empty when no tile is current.
    const QString fileName = ThumbsList_LK->GetFilename();
    if (fileName.isEmpty())
        return;
    const QString folder = QFileInfo(fileName).absolutePath();
    // A folder that no longer exists is not handed to the desktop.
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TPictureArchive::PM_ArchivSaveAsClick()
{
    QString fileName =
        ChooseArchiveFile(FDialogOwner, QStringLiteral("Bilderarchiv speichern unter"), QFileDialog::AcceptSave);
    if (fileName.isEmpty())
        return;
    const QString suffix = QFileInfo(fileName).suffix();
    // Examples: "archiv" becomes "archiv.lka", "archiv.LKA" is kept as it is, "archiv.zip" becomes
    // "archiv.zip.lka".
    if (suffix.isEmpty() || suffix.compare(kArchiveExtension, Qt::CaseInsensitive) != 0)
        fileName += '.' + kArchiveExtension;
    // The overwrite question is asked here, after the suffix is added, so it concerns the file
    // that will really be written.
    if (QFileInfo::exists(fileName) &&
        MsgBox(QStringLiteral("Das Bilderarchiv existiert bereits! Überschreiben?"), MsgKind::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    {
        TBusyCursor busy;
        // If the write throws, the assignment below is skipped and ArchivFile keeps its old value.
        SaveArchiveFile(fileName, *ThumbsList_LK);
    }
    // Only an archive that was written becomes the current one: a failed write leaves the
    // program with the archive it had.
    ArchivFile = fileName;
}

void TPictureArchive::PM_ArchivOpenClick()
{
    const QString fileName = ChooseArchiveFile(FDialogOwner, QStringLiteral("Gespeichertes Bilderarchiv öffnen"),
                                               QFileDialog::AcceptOpen);
    if (fileName.isEmpty())
        return;
    TBusyCursor busy;
    // Pending changes go into the archive being left before the switch, since the list is about to
    // be replaced.
    if (FThumbsChange)
        SaveArchiveFile(ArchivFile, *ThumbsList_LK);
    // Switched before reading, so the newly chosen file is the one written at exit.
    ArchivFile = fileName;
    LoadArchiveFile(ArchivFile, *ThumbsList_LK);  // an unreadable archive shows as an empty list
    // The list now mirrors the new file, so only later changes count.
    FThumbsChange = false;
    // The picture shown came from the archive being left, so it is closed.
    FDocument.ClosePicture();
}

}  // namespace lmk
