// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Scan ("Fotos einscannen"): brings one picture from a scanner into the program.
//
// The list shows the scanners SANE finds; "Scanvorgang starten" opens the chosen scanner's own
// dialog, and the first picture it delivers closes this dialog with OK. "WIA Scan" takes the
// second road through the scanimage program. The picture lies in GetScanBitmap, 24 bits per
// pixel. The scan button follows FSelectIndex, FScanAction and FCancelClick through Timer1.
#pragma once

#include "imaging/Bitmap.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace lmk {

class TTwain;

class TDLG_Scan : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerIntervalMs = 300;

    explicit TDLG_Scan(QWidget *owner);
    ~TDLG_Scan() override;  // FormDestroy

    // The acquired picture; the dialog keeps ownership.
    const Bitmap &GetScanBitmap() const { return FScanBitmap; }
    // The component, for tests and for setting a device's options from outside.
    TTwain &Twain() const { return *FTwain; }
    int SelectIndex() const { return FSelectIndex; }
    bool ScanAction() const { return FScanAction; }

    QLabel *Label_Caption;
    QLabel *Label_Source;
    QListWidget *ListBox_Source;
    QPushButton *Button_Scan;
    QPushButton *Button_WIA;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

protected:
    void reject() override;  // Escape, like "Abbrechen"
    void closeEvent(QCloseEvent *event) override;

private:
    void FillSourceList();
    void ListBox_SourceClick();
    void Timer1Timer();
    void Button_ScanClick();
    void Button_WIAClick();
    void Button_CancelClick();
    void TwainAcquire(Bitmap &image, bool &cancel);

    Bitmap FScanBitmap;
    int FSelectIndex = -1;
    bool FScanAction = false;
    bool FCancelClick = false;
    std::unique_ptr<TTwain> FTwain;
};

}  // namespace lmk
