// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Unit_DLG_Print.h"

#include "controls/TLMKDsgGroupBox.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace lmk {

namespace {

// Each kind button holds the 100 x 100 picture beside its wrapped caption.
constexpr QSize kKindButtonSize(277, 106);
constexpr int kPictureSide = 100;

const QColor kPaper(250, 250, 246);
const QColor kSky(96, 160, 214);
const QColor kHill(70, 140, 70);
const QColor kSun(250, 200, 60);
const QColor kOutline(60, 60, 60);
const QColor kRed(200, 30, 30);

// A small landscape photo: sky, sun and a hill, inside `r`.
void DrawPhoto(QPainter &painter, const QRectF &r)
{
    // Painting order: sky fill, then sun, then hill, then the outline on top, so the frame stays
    // visible over the hill.
    painter.fillRect(r, kSky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSun);
    // The sun's diameter is a quarter of the height and it sits 0.6 diameters in from the right
    // edge; for a height of 34 that is 8.5 px.
    const qreal sun = r.height() * 0.25;
    painter.drawEllipse(QRectF(r.right() - sun * 1.6, r.top() + sun * 0.4, sun, sun));
    QPainterPath hill;
    hill.moveTo(r.bottomLeft());
    // The hill rises from 70% of the height on the left, curves toward a control point at 35% of
    // the width and 30% of the height, and ends at 75% of the height on the right.
    hill.lineTo(r.left(), r.top() + r.height() * 0.7);
    hill.quadTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3, r.right(), r.top() + r.height() * 0.75);
    hill.lineTo(r.bottomRight());
    hill.closeSubpath();
    painter.setBrush(kHill);
    painter.drawPath(hill);
    // The brush is cleared so that drawRect only outlines and does not paint over the photo.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kOutline, 1));
    painter.drawRect(r);
}

// The pen and brush are left set; callers set their own before the next drawing.
void DrawSheet(QPainter &painter, const QRectF &r)
{
    painter.setPen(QPen(kOutline, 1.5));
    painter.setBrush(kPaper);
    painter.drawRect(r);
}

}  // namespace

QPixmap PrintKindPicture(TPrintArts kind)
{
    // The transparent fill lets the button face show around the drawing.
    QPixmap picture(kPictureSide, kPictureSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sheet is 60 x 86 inside the 100 square, close to the proportions of a portrait A4 page.
    const QRectF sheet(20, 6, 60, 86);
    switch (kind) {
    case TPrintArts::paPhoto:
        DrawSheet(painter, sheet);
        DrawPhoto(painter, QRectF(26, 12, 48, 34));
        break;
    case TPrintArts::paCards:
        DrawSheet(painter, sheet);
        // A 2 x 2 card grid: the columns start at 23 and 51 and the rows at 9 and 51; each card is
        // 26 x 38, so the last one ends at 77 x 89, inside the sheet's 80 x 92.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                DrawPhoto(painter, QRectF(23 + col * 28, 9 + row * 42, 26, 38));
        break;
    case TPrintArts::paPoster:
        // The poster has no sheet: one large photo cut into four quarters by dashed lines in the
        // paper colour at 50.
        DrawPhoto(painter, QRectF(8, 4, 84, 92));
        painter.setPen(QPen(kPaper, 2, Qt::DashLine));
        painter.drawLine(QPointF(50, 4), QPointF(50, 96));
        painter.drawLine(QPointF(8, 50), QPointF(92, 50));
        break;
    case TPrintArts::paCalendar:
        DrawSheet(painter, sheet);
        // The photo fills the top of the sheet; under it a 5 x 6 grid of day marks, with the sixth
        // column red, ends at x 75 and y 85.5.
        DrawPhoto(painter, QRectF(20, 6, 60, 40));
        painter.setPen(QPen(kOutline, 1));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 6; ++col) {
                painter.setBrush(col == 5 ? kRed : kOutline);
                painter.drawRect(QRectF(25 + col * 9, 52 + row * 7.5, 5, 3.5));
            }
        break;
    // paNone gives an empty, fully transparent picture.
    case TPrintArts::paNone:
        break;
    }
    return picture;
}

TDLG_Print::TDLG_Print(QWidget *owner)
    : QDialog(owner),
      Button_Print_Photo(KindButton(TPrintArts::paPhoto,
                                    QStringLiteral("Fotodruck\n\nVerschiedene Fotoformate ausdrucken"),
                                    "Button_Print_Photo")),
      Button_Print_Cards(KindButton(TPrintArts::paCards,
                                    QStringLiteral("Kartendruck\n\nPost- oder Klappkarten ausdrucken"),
                                    "Button_Print_Cards")),
      Button_Print_Poster(KindButton(TPrintArts::paPoster,
                                     QStringLiteral("Posterdruck\n\nFoto auf mehrere DIN-A4-Seiten verteilen"),
                                     "Button_Print_Poster")),
      Button_Print_Calendar(KindButton(TPrintArts::paCalendar,
                                       QStringLiteral("Kalenderdruck\n\nKalenderblatt mit Foto\nim DIN-A4-Format"),
                                       "Button_Print_Calendar")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help"))
{
    setWindowTitle(QStringLiteral("Drucken"));
    setFont(DialogFont());

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    grid->addWidget(Button_Print_Photo, 0, 0);
    grid->addWidget(Button_Print_Cards, 1, 0);
    grid->addWidget(Button_Print_Poster, 0, 1);
    grid->addWidget(Button_Print_Calendar, 1, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addLayout(grid);
    column->addLayout(FootButtonRow({Button_Cancel, Button_Help}));

    // Only "Abbrechen" sets paNone explicitly; Escape and the close box just reject, leaving
    // FPrintArts as it is.
    connect(Button_Cancel, &QPushButton::clicked, this, [this] {
        FPrintArts = TPrintArts::paNone;
        reject();
    });
    ConnectHelp(*this, Button_Help, help::PrintChooser);
    Button_Print_Photo->setFocus();
    SetUpFixedDialog(*this);
}

QPushButton *TDLG_Print::KindButton(TPrintArts kind, const QString &caption, const char *name)
{
    // The button has no text of its own; its caption is drawn by a label inside it.
    auto *button = Named(new QPushButton(this), name);
    button->setFixedSize(kKindButtonSize);
    // For "Kalenderdruck\n\nKalenderblatt mit Foto\nim DIN-A4-Format", section 0 gives the name
    // "Kalenderdruck", and section 2 onward gives "Kalenderblatt mit Foto im DIN-A4-Format" once
    // the newline becomes a space.
    button->setAccessibleName(caption.section('\n', 0, 0));
    button->setAccessibleDescription(caption.section('\n', 2).replace('\n', ' '));
    button->setToolTip(button->accessibleDescription());
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(6, 3, 6, 3);
    auto *picture = new QLabel(button);
    picture->setPixmap(PrintKindPicture(kind));
    picture->setFixedSize(kPictureSide, kPictureSide);
    auto *text = new QLabel(caption, button);
    text->setWordWrap(true);
    for (QLabel *label : {picture, text})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture);
    row->addWidget(text, 1);
    // `kind` is captured by value, so each button reports its own kind when it accepts the dialog.
    connect(button, &QPushButton::clicked, this, [this, kind] {
        FPrintArts = kind;
        accept();
    });
    return button;
}

}  // namespace lmk
