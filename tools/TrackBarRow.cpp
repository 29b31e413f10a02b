// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/TrackBarRow.h"

#include "shell/DialogWindow.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <algorithm>

namespace lmk {

namespace {

constexpr int kTrackBarWidth = 170;

}  // namespace

TTrackBarRow AddTrackBarRow(QGridLayout &grid, int row, const char *name, const QString &caption,
                            const QString &hint, int minimum, int maximum, int value)
{
    // The controls are parented to the widget that the grid belongs to.
    QWidget *parent = grid.parentWidget();
    // The part after the first underscore: "TrackBar_Size" gives "Size", so the labels are named
    // "Label_Size" and "Label_SizeValue".
    const QString role = QString::fromLatin1(name).section('_', 1);
    TTrackBarRow controls{new QLabel(caption, parent), Named(new QSlider(Qt::Horizontal, parent), name),
                          new QLabel(parent)};
    controls.Caption->setObjectName(QStringLiteral("Label_") + role);
    controls.Value->setObjectName(QStringLiteral("Label_") + role + QStringLiteral("Value"));
    controls.Caption->setBuddy(controls.TrackBar);
    // The mnemonic and the colon are removed, so "&Größe:" is announced as "Größe".
    controls.TrackBar->setAccessibleName(QString(caption).remove('&').remove(':'));
    controls.TrackBar->setToolTip(hint);
    controls.TrackBar->setRange(minimum, maximum);
    controls.TrackBar->setMinimumWidth(kTrackBarWidth);
    // The value label is reserved room for the maximum's digits plus 4 pixels; for a maximum of
    // 100 that is the width of "100", so the bar does not shift as the value changes.
    const int valueWidth = QFontMetrics(controls.Value->font()).horizontalAdvance(QString::number(maximum)) + 4;
    controls.Value->setMinimumWidth(valueWidth);
    controls.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel *valueLabel = controls.Value;
    QObject::connect(controls.TrackBar, &QSlider::valueChanged, valueLabel,
                     [valueLabel](int position) { valueLabel->setText(QString::number(position)); });
    // std::clamp limits the value, so 250 with a range of 0..100 gives 100.
    controls.TrackBar->setValue(std::clamp(value, minimum, maximum));
    // The text is set here as well, because setValue emits no valueChanged when the clamped value
    // equals the slider's current one.
    valueLabel->setText(QString::number(controls.TrackBar->value()));
    grid.addWidget(controls.Caption, row, 0);
    grid.addWidget(controls.TrackBar, row, 1);
    grid.addWidget(controls.Value, row, 2);
    return controls;
}

}  // namespace lmk
