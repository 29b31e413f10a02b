// SPDX-License-Identifier: GPL-3.0-or-later
// TColorShape: a colour square that a click changes. Its outline turns white while the pointer
// is over it; releasing the mouse button on it (or Space/Return while it has the focus) opens
// the colour dialog preset with its colour, and a confirmed choice becomes its colour.
#pragma once

#include <QColor>
#include <QWidget>

namespace lmk {

class TColorShape : public QWidget {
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
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor FColor = Qt::black;
    bool FHot = false;
};

}  // namespace lmk
