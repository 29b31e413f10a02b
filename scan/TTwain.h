// SPDX-License-Identifier: GPL-3.0-or-later
// TTwain: the scanner component the scan dialog works with, over SANE.
//
// It keeps the shape of a classic scanner component: the library is loaded (sane_init) and
// unloaded (sane_exit), the source manager lists the sources (sane_get_devices, ordered by device
// name), a source is loaded (sane_open), shown with its own dialog (built from the device's
// options, TDLG_ScanDevice) and enabled to acquire. `Enabled` is true exactly while an
// acquisition runs: it becomes false when the device dialog closes, the transfer ends or is
// cancelled, or the source is unloaded. Every finished picture goes to OnTwainAcquire on the
// user-interface thread; setting its cancel flag stops further pictures of the same acquisition.
#pragma once

#include "imaging/Bitmap.h"
#include "scan/SaneDevice.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace lmk {

class TDLG_ScanDevice;
class TScanTransfer;
class TTwain;

enum class TTransferMode { ttmMemory };

class TTwainSource : public QObject {
    Q_OBJECT
public:
    TTwainSource(TTwain &owner, TSaneDeviceInfo info);
    ~TTwainSource() override;

    QString ProductName() const { return FInfo.ProductName(); }
    const TSaneDeviceInfo &Info() const { return FInfo; }

    TTransferMode TransferMode() const { return FTransferMode; }
    void SetTransferMode(TTransferMode mode) { FTransferMode = mode; }

    // Opening the device; a device that cannot be opened leaves Loaded false and reports why
    // through the component's OnTwainError.
    bool Loaded() const { return FDevice != nullptr; }
    void SetLoaded(bool loaded);
    bool ShowUI() const { return FShowUI; }
    void SetShowUI(bool show) { FShowUI = show; }
    // True starts an acquisition: with ShowUI the device dialog opens and the user scans from
    // there; without it the device scans at once with its current options.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    // The opened device (while Loaded), for callers that set options themselves.
    TSaneDevice *Device() const { return FDevice.get(); }
    // The device dialog while it is open.
    TDLG_ScanDevice *DeviceDialog() const;
    // The transfer of an acquisition without the device dialog, while it runs.
    const TScanTransfer *Transfer() const { return FTransfer.get(); }

signals:
    void EnabledChanged(bool enabled);

private:
    void Disable();

    TTwain &FOwner;
    TSaneDeviceInfo FInfo;
    TTransferMode FTransferMode = TTransferMode::ttmMemory;
    bool FShowUI = false;
    bool FEnabled = false;
    std::unique_ptr<TSaneDevice> FDevice;
    QPointer<TDLG_ScanDevice> FDialog;
    std::unique_ptr<TScanTransfer> FTransfer;
};

class TTwain : public QObject {
    Q_OBJECT
public:
    // `dialogOwner` becomes the owner of the device dialogs.
    explicit TTwain(QWidget *dialogOwner = nullptr);
    ~TTwain() override;

    bool LibraryLoaded() const { return FLibrary != nullptr; }
    void SetLibraryLoaded(bool loaded);
    bool LoadLibrary();
    bool SourceManagerLoaded() const { return FSourceManagerLoaded; }
    void SetSourceManagerLoaded(bool loaded);
    // The sources are looked for on first use after the source manager is opened.
    int SourceCount();
    TTwainSource *Source(int index);
    void UnloadLibrary();

    QWidget *DialogOwner() const { return FDialogOwner; }

    // The receiver may take the picture over (move it); it is not used after the call.
    std::function<void(TTwain &sender, int imageIndex, Bitmap &image, bool &cancel)> OnTwainAcquire;
    // A failure the user should read (German), such as a device that cannot be opened or a
    // transfer that broke off. The dialog that shows a device's own dialog reports transfer
    // failures itself.
    std::function<void(TTwain &sender, const QString &message)> OnTwainError;

    // Called by the sources.
    void Acquired(int imageIndex, Bitmap &image, bool &cancel);
    void ReportError(const QString &message);

private:
    QWidget *FDialogOwner;
    std::unique_ptr<TSaneLibrary> FLibrary;
    bool FSourceManagerLoaded = false;
    bool FSourcesListed = false;
    std::vector<std::unique_ptr<TTwainSource>> FSources;
};

}  // namespace lmk
