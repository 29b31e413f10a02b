// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/MessageCatalog.h"

#include <QFile>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace lmk {

namespace {

// The .mo header: magic, revision, count, offset of the original strings' table, offset of the
// translations' table; each table entry is a (length, offset) pair of 32-bit words.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr qsizetype kHeaderBytes = 20;
constexpr qsizetype kEntryBytes = 8;
const char kCatalogPath[] = "/usr/share/locale/de/LC_MESSAGES/sane-backends.mo";

}  // namespace

TMessageCatalog::TMessageCatalog(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderBytes)
        return;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const std::uint32_t magic = qFromLittleEndian<std::uint32_t>(data);
    if (magic != kMagic && magic != kMagicSwapped)
        return;
    const bool little = magic == kMagic;
    const auto word = [&](qsizetype at) {
        return little ? qFromLittleEndian<std::uint32_t>(data + at) : qFromBigEndian<std::uint32_t>(data + at);
    };
    const qsizetype count = word(8);
    const qsizetype originals = word(12);
    const qsizetype translations = word(16);
    const qsizetype size = bytes.size();
    // Each table must lie wholly inside the data; 64-bit sizes keep the sums from wrapping.
    if (count > size / kEntryBytes || originals > size - count * kEntryBytes ||
        translations > size - count * kEntryBytes)
        return;
    const auto text = [&](qsizetype entry, QByteArray &out) {
        const qsizetype length = word(entry);
        const qsizetype offset = word(entry + 4);
        if (offset > size || length > size - offset)
            return false;
        out = QByteArray(bytes.constData() + offset, length);
        return true;
    };
    FEntries.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray original, translation;
        if (!text(originals + i * kEntryBytes, original) || !text(translations + i * kEntryBytes, translation))
            continue;
        // Plural entries hold their forms separated by NUL; the first one is the singular.
        const qsizetype end = translation.indexOf('\0');
        if (end >= 0)
            translation.truncate(end);
        if (!original.isEmpty() && !translation.isEmpty())
            FEntries.insert(original.left(original.indexOf('\0') >= 0 ? original.indexOf('\0') : original.size()),
                            QString::fromUtf8(translation));
    }
}

TMessageCatalog TMessageCatalog::FromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TMessageCatalog(file.readAll());
}

const TMessageCatalog &TMessageCatalog::SaneBackends()
{
    static const TMessageCatalog catalog = FromFile(QString::fromLatin1(kCatalogPath));
    return catalog;
}

QString TMessageCatalog::Translate(const QByteArray &text) const
{
    const auto found = FEntries.constFind(text);
    return found != FEntries.constEnd() ? *found : QString::fromUtf8(text);
}

}  // namespace lmk
