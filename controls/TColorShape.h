// SPDX-License-Identifier: GPL-3.0-or-later
// TColorShape: a colour square that a click changes. Its outline turns white while the pointer
// is over it; a click on it (the mouse button released on it, Space while it has the focus, or
// a screen reader's press) opens the colour dialog preset with its colour, and a confirmed
// choice becomes its colour. A button underneath, so keyboards and screen readers can use it.
#pragma once

#include <QColor>
#include <QAbstractButton>

namespace lmk {

class TColorShape : public QAbstractButton {
    Q_OBJECT
public:
    // `hint` is the tool tip and the name screen readers announce.
    TColorShape(const QString &hint, QWidget *parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);  // no ColorChanged: the caller knows
    bool Hot() const { return FHot; }

    // Opens the colour dialog preset with the square's colour; true when a colour was confirmed.
    bool ChooseColor();

signals:
    void ColorChanged(const QColor &color);  // the user confirmed a colour in the colour dialog

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor FColor = Qt::black;
    bool FHot = false;
};

}  // namespace lmk
