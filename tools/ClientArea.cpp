// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ClientArea.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>

namespace lmk {

void SetClientArea(QWidget &dialog, QLayout *content, QSize client)
{
    // A layout built with the dialog as its parent becomes the dialog's layout.
    auto *area = new QGridLayout(&dialog);
    area->setContentsMargins(0, 0, 0, 0);
    // The fixed spacer and the content share cell (0,0), so the cell is never smaller than
    // `client`, and larger content widens it. With zero margins, that cell is the whole client
    // area.
    area->addItem(new QSpacerItem(client.width(), client.height(), QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0);
    area->addLayout(content, 0, 0);
}

}  // namespace lmk
