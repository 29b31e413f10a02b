// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Print_Calendar: a calendar page on A4 with the picture across its upper part, the month
// with week numbers and holidays below. The dialog keeps its page and recomposes the part a
// change affects; printing and saving use the page as it stands.
#pragma once

#include "imaging/CalendarPage.h"
#include "imaging/Unit_Graph.h"
#include "print/SavePageAsJpeg.h"
#include "print/TPrintDialogFrame.h"

#include <QDate>

class QCheckBox;
class QLineEdit;

namespace lmk {

class TDLG_Print_Calendar : public TPrintDialogFrame {
    Q_OBJECT
public:
    // `today` gives the month the dialog opens on and the years it offers.
    TDLG_Print_Calendar(QWidget *owner, const Bitmap &picture, TAskJpegQuality askQuality,
                        QDate today = QDate::currentDate());

    TCalendarChoices Choices() const;
    const Bitmap &PrintPage() const { return FPrintPage; }
    // "Speichern": the page as a JPEG file.
    void Button_SaveClick();

    QLabel *Label_Monat;
    QComboBox *ComboBox_Monat;
    QLabel *Label_Jahr;
    QComboBox *ComboBox_Jahr;
    QCheckBox *CheckBox_Holis;
    QComboBox *ComboBox_Region;
    QCheckBox *CheckBox_Weeks;
    QLabel *Label_Font;
    QComboBox *ComboBox_Font;
    QLabel *Label_Text;
    QLineEdit *Edit_Text;
    QToolButton *Button_TextUpdate;
    QPushButton *Button_Rotate_Left;
    QPushButton *Button_Rotate_Right;
    QPushButton *Button_Save;

protected:
    void StoreChoices() override;
    TPrintJobSpec JobSpec() override;

private:
    void CalendarChanged();
    void Rotate(RotateFlipKind kind);
    void DrawPreview();

    Bitmap FPhotoBitmap;
    Bitmap FPrintPage;
    TAskJpegQuality FAskQuality;
    bool FChangeLocked = false;
};

}  // namespace lmk
