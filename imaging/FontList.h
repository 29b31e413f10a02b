// SPDX-License-Identifier: GPL-3.0-or-later
// The font lists of the text dialog and the calendar page: which installed families they offer,
// and which one they select for a stored name.
#pragma once

#include <QString>
#include <QStringList>

namespace lmk {

// The installed families a font list offers, in their order: names that are not blank and whose
// first character (after leading spaces) is A-Z, a-z, Ä, Ö, Ü, ä, ö or ü — so none beginning with
// an at sign (vertical-writing fonts), a digit or another accented letter.
QStringList ListedFontFamilies(const QStringList &installed);

// The family to select for a stored name: the name itself when it is listed, else "Arial", else
// the listed family the system draws for "Arial" (a metric twin such as Liberation Sans, so that
// the user sees the font that is really used), else none (an empty name). Needs a Qt GUI
// application object.
QString ChooseFontFamily(const QStringList &listed, const QString &stored);

}  // namespace lmk
