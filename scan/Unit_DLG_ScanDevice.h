// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_ScanDevice: the device's own dialog, built from the options the SANE device describes.
//
// Left the bed with the preview ("Vorschau" scans the whole bed at low resolution), on which the
// user draws the area to scan; right every active option of the device, grouped under the
// backend's own group titles, each with the control its type asks for. "Scannen" scans with
// these settings and hands each picture to OnPicture; "Abbrechen" stops a running scan, or
// closes the dialog when none runs. A refused value, an empty area or a failed transfer gives a
// German message and leaves the dialog usable.
#pragma once

#include "imaging/Bitmap.h"
#include "scan/SaneDevice.h"

#include <QDialog>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace lmk {

class TScanAreaView;
class TScanTransfer;

class TDLG_ScanDevice : public QDialog {
    Q_OBJECT
public:
    // Resolution a preview is scanned with (or the device's nearest one).
    static constexpr double kPreviewDpi = 50;

    // `device` must outlive the dialog.
    TDLG_ScanDevice(TSaneDevice &device, QWidget *owner);
    ~TDLG_ScanDevice() override;

    std::function<void(int index, Bitmap &picture, bool &stop)> OnPicture;

    TScanAreaView *Image_Preview;
    QPushButton *Button_Preview;
    QScrollArea *ScrollBox_Options;
    QProgressBar *ProgressBar_Transfer;
    QLabel *Label_Status;
    QPushButton *Button_Scan;
    QPushButton *Button_Cancel;

    // The control showing an option, by the option's name (nullptr when hidden or none).
    QWidget *OptionControl(const QByteArray &name) const;
    // The "Automatisch" box of an option the device can choose itself.
    QWidget *AutomaticControl(const QByteArray &name) const;
    bool Transferring() const;

    // The scan area of the device's geometry options in mm; empty when the device has none.
    static std::optional<QRectF> AreaOf(const TSaneDevice &device);
    // The whole bed the device can scan, from the ranges of its geometry options.
    static std::optional<QRectF> BedOf(const TSaneDevice &device);
    // The resolution a preview uses: kPreviewDpi, or the device's allowed value nearest above it
    // (else the largest below it).
    static double PreviewResolution(const TScanOption &resolution);

protected:
    void reject() override;

private:
    void BuildOptions();
    // The control of an option; `field` is what its form row holds (the control, or the control
    // with its unit beside it).
    QWidget *OptionWidget(const TScanOption &option, QWidget *&field);
    // Applies a change to the device and shows the options as they now are; a refusal is
    // reported and the control shows the device's value again.
    void Apply(const std::function<void()> &change);
    void ShowArea();
    void SetAreaFromView(const QRectF &areaMm);
    void Button_PreviewClick();
    void Button_ScanClick();
    void RunTransfer(bool preview);
    void TransferEnded(int outcome, const QString &message);
    void UpdateProgress();
    void SetBusy(bool busy);

    TSaneDevice &FDevice;
    std::unique_ptr<TScanTransfer> FTransfer;
    bool FPreviewRunning = false;
    std::vector<std::pair<QByteArray, TOptionValue>> FBeforePreview;
    QTimer *FProgressTimer;
    QWidget *FOptionsPanel = nullptr;
    std::map<QByteArray, QPointer<QWidget>> FControls;
    std::map<QByteArray, QPointer<QWidget>> FAutomatic;
    std::set<QByteArray> FAutomaticOn;  // options the device chooses itself, as the user asked
};

}  // namespace lmk
