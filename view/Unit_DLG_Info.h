// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Info: the program's information window: the banner, the version and the system it runs
// on, the liability note, the maker's mail and web links (opened by the desktop's own mail
// program and browser) and the legal notice.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace lmk {

class TDLG_Info : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kVersion = "1.7.1 (64-bit)";
    static constexpr const char *kMailAddress = "lumikon@tavemo.example";
    static constexpr const char *kWebAddress = "https://www.tavemo.example/lumikon";

    explicit TDLG_Info(QWidget *owner = nullptr);

    QLabel *Image_Banner;
    QLabel *Label_Version;
    QLabel *Label_BS;
    QLabel *Label_Liability;
    QLabel *Label_Mail;
    QLabel *Link_Mail;
    QLabel *Label_Web;
    QLabel *Link_Web;
    QPushButton *Button_OK;
    QLabel *Label_Legal1;
    QLabel *Label_Legal2;
};

}  // namespace lmk
