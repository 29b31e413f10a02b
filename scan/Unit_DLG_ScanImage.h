// SPDX-License-Identifier: GPL-3.0-or-later
// The second road to a scanner, through the system's scanimage program: a device chooser that
// is always shown, a small acquisition dialog (mode, resolution, scan area) and the acquisition
// into a private temporary file that is read into the picture and removed on every path.
#pragma once

#include "scan/ScanImageTool.h"

#include <QDialog>
#include <variant>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lmk {

class Bitmap;

// The device chooser: one line per device scanimage lists.
class TDLG_ScanImageDevices : public QDialog {
    Q_OBJECT
public:
    TDLG_ScanImageDevices(QWidget *owner, const std::vector<TScanImageDevice> &devices);
    // The chosen device; valid after the dialog closed with OK.
    const TScanImageDevice &Chosen() const;

    QListWidget *ListBox_Devices;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;

private:
    std::vector<TScanImageDevice> FDevices;
};

// The acquisition dialog: what the device offers of mode, resolution and area.
class TDLG_ScanImageSettings : public QDialog {
    Q_OBJECT
public:
    TDLG_ScanImageSettings(QWidget *owner, const TScanImageDevice &device, const TScanImageCaps &caps);
    // The request for scanimage; valid after the dialog closed with OK.
    TScanImageRequest Request() const { return FRequest; }

    // Checks the entries against the device's limits; the German message of the first wrong one.
    static std::variant<TScanImageRequest, QString> CheckEntries(const TScanImageCaps &caps, const QString &device,
                                                                  const QString &mode, const QString &resolution,
                                                                  const QString &left, const QString &top,
                                                                  const QString &width, const QString &height);

    QComboBox *ComboBox_Mode;
    QComboBox *ComboBox_Resolution;
    QLineEdit *Edit_Left;
    QLineEdit *Edit_Top;
    QLineEdit *Edit_Width;
    QLineEdit *Edit_Height;
    QPushButton *Button_Scan;
    QPushButton *Button_Cancel;

private:
    void Button_ScanClick();

    QString FDevice;
    TScanImageCaps FCaps;
    TScanImageRequest FRequest;
};

// Fills `target` from a scanner through scanimage; true on success. With `showMessages` a
// failure is explained in the standard error message box (title "Fehler"). Cancelling the
// chooser, the acquisition dialog or the running scan returns false without a message: the
// user asked for it, nothing failed.
bool AcquireWIAImage(Bitmap *target, bool showMessages, QWidget *owner);

}  // namespace lmk
