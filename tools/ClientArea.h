// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog whose client area has a given size at least: its content is laid out in a cell
// that an invisible spacer of that size holds open, so larger fonts can still grow it.
#pragma once

#include <QSize>

class QLayout;
class QWidget;

namespace lmk {

// Makes `content` the layout of `dialog`, in a client area at least `client` large.
void SetClientArea(QWidget &dialog, QLayout *content, QSize client);

}  // namespace lmk
