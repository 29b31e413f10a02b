// SPDX-License-Identifier: GPL-3.0-or-later
// The decoration dialogs' track bars: a caption at the left, the bar, and its value shown at
// its right as it changes.
#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QSlider;

namespace lmk {

struct TTrackBarRow {
    QLabel *Caption;
    QSlider *TrackBar;
    QLabel *Value;
};

// Makes the three controls, named `name`, "Label_" + the name's part after "TrackBar_" and the
// same with "Value" appended, puts them into row `row` of `grid` and keeps the value label up
// to date. `value` is limited to minimum ... maximum. `hint` is the bar's tool tip (may be empty);
// screen readers announce the bar by its caption.
TTrackBarRow AddTrackBarRow(QGridLayout &grid, int row, const char *name, const QString &caption,
                            const QString &hint, int minimum, int maximum, int value);

}  // namespace lmk
