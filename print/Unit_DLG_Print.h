// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Print: asks which kind of print output to make of the current picture, with four large
// buttons (photo, cards, poster, calendar), "Abbrechen" and "Hilfe".
#pragma once

#include <QDialog>
#include <QPixmap>

class QPushButton;

namespace lmk {

enum class TPrintArts { paPhoto = 0, paCards = 1, paPoster = 2, paCalendar = 3, paNone = 4 };

class TDLG_Print : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_Print(QWidget *owner = nullptr);

    // The kind chosen; paNone after "Abbrechen", Escape or the close box.
    TPrintArts GetPrintMode() const { return FPrintArts; }

    QPushButton *Button_Print_Photo;
    QPushButton *Button_Print_Cards;
    QPushButton *Button_Print_Poster;
    QPushButton *Button_Print_Calendar;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;

private:
    QPushButton *KindButton(TPrintArts kind, const QString &caption, const char *name);

    TPrintArts FPrintArts = TPrintArts::paNone;
};

// The 100 x 100 picture of a kind's button, drawn by the program.
QPixmap PrintKindPicture(TPrintArts kind);

}  // namespace lmk
