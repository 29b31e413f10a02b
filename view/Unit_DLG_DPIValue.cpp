// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Unit_DLG_DPIValue.h"

#include "controls/TLMKDsgGroupBox.h"
#include "shell/DialogWindow.h"
#include "shell/Unit_Var.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace lmk {

// Any stored index from 0 to kEntryCount - 1 is used as it is; anything else, such as -1 or
// kEntryCount, selects kStandardIndex.
int TDLG_DPIValue::ListIndexFor(int dpiIndex)
{
    return dpiIndex >= 0 && dpiIndex < kEntryCount ? dpiIndex : kStandardIndex;
}

TDLG_DPIValue::TDLG_DPIValue(QWidget *owner)
    : QDialog(owner),
      Label_Caption(Named(new QLabel(QStringLiteral("Bitte wählen Sie hier einen DPI-Wert (Standard: 300)"), this),
                          "Label_Caption")),
      Label_DPI(Named(new QLabel(QStringLiteral("&DPI:"), this), "Label_DPI")),
      ComboBox_DPI(Named(new QComboBox(this), "ComboBox_DPI")),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel"))
{
    setWindowTitle(QStringLiteral("DPI"));
    setFont(DialogFont());

    // Item i shows DpiFromIndex(i), so list position and stored DpiIndex are the same number,
    // which lets OK store currentIndex unchanged.
    for (int index = 0; index < kEntryCount; ++index)
        ComboBox_DPI->addItem(QString::number(DpiFromIndex(index)));
    // Not editable, so the chosen value is always one of the listed entries.
    ComboBox_DPI->setEditable(false);
    ComboBox_DPI->setMaxVisibleItems(kMaxVisibleEntries);
    ComboBox_DPI->setCurrentIndex(ListIndexFor(DpiIndex));
    Label_DPI->setBuddy(ComboBox_DPI);

    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(Label_DPI);
    choiceRow->addWidget(ComboBox_DPI, 1);

    Button_OK->setDefault(true);
    QHBoxLayout *buttonRow = FootButtonRow({Button_OK, Button_Cancel});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(Label_Caption);
    column->addLayout(choiceRow);
    column->addLayout(buttonRow);

    connect(Button_OK, &QPushButton::clicked, this, &TDLG_DPIValue::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tab runs from the list to OK and then to Cancel.
    setTabOrder(ComboBox_DPI, Button_OK);
    setTabOrder(Button_OK, Button_Cancel);
    ComboBox_DPI->setFocus();
    SetUpFixedDialog(*this);
}

// Stores the list position, not the DPI value; Cancel leaves DpiIndex as it was.
void TDLG_DPIValue::Button_OKClick()
{
    DpiIndex = ComboBox_DPI->currentIndex();
    accept();
}

}  // namespace lmk
