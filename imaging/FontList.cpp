// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FontList.h"

#include <QFont>
#include <QFontInfo>

namespace lmk {

namespace {

bool BeginsListable(const QString &name)
{
    // Leading and trailing spaces are ignored, so " Arial" counts by its first letter; a name of
    // spaces only is rejected.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    const char16_t c = trimmed.front().unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'Ä' || c == u'Ö' || c == u'Ü' ||
           c == u'ä' || c == u'ö' || c == u'ü';
}

}  // namespace

QStringList ListedFontFamilies(const QStringList &installed)
{
    QStringList listed;
    for (const QString &name : installed)
        if (BeginsListable(name))
            listed.append(name);
    return listed;
}

QString ChooseFontFamily(const QStringList &listed, const QString &stored)
{
    const QString arial = QStringLiteral("Arial");
    // The stored name is tried before "Arial"; an empty stored name is skipped rather than
    // matched.
    for (const QString &wanted : {stored, arial})
        if (!wanted.isEmpty() && listed.contains(wanted))
            return wanted;
    // QFontInfo reports the family the system really resolves for "Arial", which is offered only
    // if that family is listed.
    const QString twin = QFontInfo(QFont(arial)).family();
    return listed.contains(twin) ? twin : QString();
}

}  // namespace lmk
