// SPDX-License-Identifier: GPL-3.0-or-later
// TPrintDialogFrame: what the four print dialogs share. The printer panel (printer list with the
// PRINTER/Index rules and the properties button), the 300 x 425 page preview, the foot buttons,
// and the print job procedure: the question, the busy pointer, the kind's choices and the printer
// stored, the job on the chosen printer. A kind fills ChoicesArea() with its own controls and
// says how its choices are stored and its pages are composed.
#pragma once

#include "imaging/Bitmap.h"
#include "print/PrintJob.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace lmk {

class TLMKDsgGroupBox;
class TPicturePreview;

class TPrintDialogFrame : public QDialog {
    Q_OBJECT
public:
    // What a kind tells the frame about itself.
    struct TKind {
        QString Title;       // the window title
        QString Subtitle;    // the line above the choices
        QString Question;    // asked before printing
        int HelpContext = 0;
        QString HelpText;    // "Hilfe" or "?"
        bool WatchPrinter = false;  // a timer keeps the properties button enabled while a printer is chosen
    };

    TPrintDialogFrame(QWidget *owner, const TKind &kind);

    // The print job procedure of the "Drucken" button. A failure reaches the caller (in the
    // program the general error report) after the busy pointer, the printer's orientation and
    // the page raster have been given back; the dialog stays usable.
    void Button_PrintClick();
    // The job number CUPS gave the last job of this dialog, 0 before the first.
    int LastJob() const { return FLastJob; }

    QLabel *Label_Subtitle;
    QLabel *Label_Printer;
    QComboBox *ComboBox_Printer;
    QToolButton *Button_Setup;
    TLMKDsgGroupBox *GroupBox_Preview;
    TPicturePreview *Image_Preview;
    QPushButton *Button_Print;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

protected:
    // The column beside the preview that holds the kind's own controls.
    QVBoxLayout *ChoicesArea() const { return FChoices; }
    // Places the dialog once the kind has added its controls.
    void FinishLayout();
    // Shows a new preview picture.
    void ShowPreview(std::shared_ptr<const Bitmap> preview);
    // Stores the kind's choices into its settings variables (step 3 of the procedure).
    virtual void StoreChoices() = 0;
    // The job of the kind's current choices.
    virtual TPrintJobSpec JobSpec() = 0;

private:
    void FillPrinterList();
    void Button_SetupClick();
    void Timer1Timer();

    QString FQuestion;
    QVBoxLayout *FChoices;
    int FLastJob = 0;
};

}  // namespace lmk
