// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/TTwain.h"

#include "scan/SaneTransfer.h"
#include "scan/Unit_DLG_ScanDevice.h"

namespace lmk {

// Only the device description is kept here; the device is opened by SetLoaded(true).
TTwainSource::TTwainSource(TTwain &owner, TSaneDeviceInfo info) : FOwner(owner), FInfo(std::move(info)) {}

TTwainSource::~TTwainSource()
{
    // The transfer's worker uses the device: it ends before the device closes.
    FTransfer.reset();
    // The transfer is reset first so its worker stops using the device. The dialog is deleted next
    // because it was built on *FDevice.
    delete FDialog.data();
}

TDLG_ScanDevice *TTwainSource::DeviceDialog() const { return FDialog.data(); }

void TTwainSource::SetLoaded(bool loaded)
{
    if (loaded == Loaded())
        return;
    if (!loaded) {
        // Disable comes first, then the transfer waits for its worker, then the dialog goes, and
        // only then the device closes. Each user of the device is gone before the device itself.
        Disable();
        FTransfer.reset();
        delete FDialog.data();
        FDevice.reset();
        return;
    }
    try {
        FDevice = std::make_unique<TSaneDevice>(FInfo.Name);
        // If opening fails FDevice stays empty, so the source is not loaded, and the message goes
        // to OnTwainError.
        FDevice->RestoreRememberedChoices();
    } catch (const TScanError &error) {
        FOwner.ReportError(error.Message());
    }
}

void TTwainSource::SetEnabled(bool enabled)
{
    if (!enabled) {
        // Cancel only asks the worker to stop. Disable runs now, and when the transfer's Finished
        // later calls Disable again, it returns early.
        if (FTransfer)
            FTransfer->Cancel();
        if (FDialog)
            FDialog->close();
        Disable();
        return;
    }
    if (FEnabled || !Loaded())
        return;
    FEnabled = true;
    emit EnabledChanged(true);
    // With FShowUI the dialog scans on its own. Otherwise a transfer starts at once.
    if (FShowUI) {
        FDialog = new TDLG_ScanDevice(*FDevice, FOwner.DialogOwner());
        // Closing deletes the dialog, and its finished signal disables the source.
        FDialog->setAttribute(Qt::WA_DeleteOnClose);
        FDialog->setWindowTitle(QStringLiteral("%1 (%2)").arg(ProductName(), QString::fromUtf8(FInfo.Name)));
        FDialog->OnPicture = [this](int index, Bitmap &picture, bool &stop) {
            FOwner.Acquired(index, picture, stop);
        };
        connect(FDialog, &QDialog::finished, this, [this] { Disable(); });
        FDialog->show();
        return;
    }
    // true asks for further pages until the feeder is empty or OnTwainAcquire sets cancel.
    FTransfer = std::make_unique<TScanTransfer>(*FDevice, true);
    FTransfer->OnPicture = [this](int index, Bitmap &picture, bool &stop) { FOwner.Acquired(index, picture, stop); };
    connect(FTransfer.get(), &TScanTransfer::Finished, this,
            [this](TScanTransfer::TOutcome outcome, const QString &message) {
                // Done and Cancelled end quietly; only Failed reaches OnTwainError.
                if (outcome == TScanTransfer::TOutcome::Failed)
                    FOwner.ReportError(message);
                Disable();
            });
    FTransfer->Start();
}

void TTwainSource::Disable()
{
    if (!FEnabled)
        return;
    FEnabled = false;
    emit EnabledChanged(false);
}

TTwain::TTwain(QWidget *dialogOwner) : FDialogOwner(dialogOwner) {}

TTwain::~TTwain() { UnloadLibrary(); }

void TTwain::SetLibraryLoaded(bool loaded)
{
    if (loaded == LibraryLoaded())
        return;
    if (!loaded) {
        UnloadLibrary();
        return;
    }
    try {
        FLibrary = std::make_unique<TSaneLibrary>();
    } catch (const TScanError &) {
        // Without SANE the list stays empty and the second road remains; the caller reads
        // LibraryLoaded back.
    }
}

bool TTwain::LoadLibrary()
{
    SetLibraryLoaded(true);
    return LibraryLoaded();
}

void TTwain::SetSourceManagerLoaded(bool loaded)
{
    if (loaded && !LibraryLoaded())
        return;
    if (!loaded) {
        // Clearing destroys every source, whose destructor ends its transfer and dialog before its
        // device closes.
        FSources.clear();
        FSourcesListed = false;
    }
    FSourceManagerLoaded = loaded;
}

int TTwain::SourceCount()
{
    if (!FSourceManagerLoaded)
        return 0;
    // The devices are listed once per loaded source manager, which can take seconds. Later calls
    // use the stored list.
    if (!FSourcesListed) {
        for (TSaneDeviceInfo &info : SaneDevices())
            FSources.push_back(std::make_unique<TTwainSource>(*this, std::move(info)));
        FSourcesListed = true;
    }
    return int(FSources.size());
}

TTwainSource *TTwain::Source(int index)
{
    // SourceCount lists the devices if needed, so Source works without a prior call to it.
    if (index < 0 || index >= SourceCount())
        return nullptr;
    return FSources[std::size_t(index)].get();
}

void TTwain::UnloadLibrary()
{
    // Sources close their devices before the library goes.
    SetSourceManagerLoaded(false);
    FLibrary.reset();
}

void TTwain::Acquired(int imageIndex, Bitmap &image, bool &cancel)
{
    // cancel is the receiver's stop flag: setting it true ends the acquisition.
    if (OnTwainAcquire)
        OnTwainAcquire(*this, imageIndex, image, cancel);
}

void TTwain::ReportError(const QString &message)
{
    if (OnTwainError)
        OnTwainError(*this, message);
}

}  // namespace lmk
