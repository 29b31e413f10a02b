// SPDX-License-Identifier: GPL-3.0-or-later
// A compiled gettext message catalogue (.mo file) read into memory.
//
// SANE's backends ship the German titles and descriptions of their options in the catalogue
// "sane-backends". The program is German whatever locale the user runs, and gettext itself only
// translates when a German locale is installed and chosen, so the catalogue is read directly.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace lmk {

class TMessageCatalog {
public:
    TMessageCatalog() = default;
    // Reads the bytes of a .mo file. Damaged or cut-off data gives an empty catalogue; entries
    // pointing outside the data are skipped.
    explicit TMessageCatalog(const QByteArray &bytes);
    static TMessageCatalog FromFile(const QString &fileName);
    // The German catalogue of SANE's backends as Debian installs it (empty when missing).
    static const TMessageCatalog &SaneBackends();

    // The translation of `text`, or `text` itself when the catalogue has none.
    QString Translate(const QByteArray &text) const;
    int Count() const { return int(FEntries.size()); }

private:
    QHash<QByteArray, QString> FEntries;
};

}  // namespace lmk
