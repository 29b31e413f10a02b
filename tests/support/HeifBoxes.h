// SPDX-License-Identifier: GPL-3.0-or-later
// Changing HEIF files in tests, box by box: the primary item pointed elsewhere, the pictures'
// sizes changed, and an item property (a rotation, a mirroring) added to the primary picture.
// The files are those libheif's encoder and ImageMagick write: 32-bit box sizes, the metadata
// before the compressed pixels.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace lmktest {

inline std::uint32_t HeifRead(const QByteArray &bytes, qsizetype at, int count)
{
    if (at < 0 || count < 0 || at + count > bytes.size())
        throw std::runtime_error("HEIF field beyond the file's end");
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v = v << 8 | std::uint8_t(bytes[at + i]);
    return v;
}

inline void HeifWrite(QByteArray &bytes, qsizetype at, std::uint64_t v, int count)
{
    if (at < 0 || count < 0 || at + count > bytes.size())
        throw std::runtime_error("HEIF field beyond the file's end");
    for (int i = count - 1; i >= 0; --i, v >>= 8)
        bytes[at + i] = char(v & 0xFF);
}

struct HeifBox {
    qsizetype At = -1;  // offset of the box's size field
    qsizetype Size = 0;
    qsizetype ChildrenAt() const { return At + 8; }
    qsizetype End() const { return At + Size; }
};

constexpr qsizetype kHeifBoxHeader = 8, kHeifFullBoxHeader = 12;

// The box reached by `path` from the top level ({"meta", "iprp", "ipco"}); throws when the file
// has none.
inline HeifBox FindHeifBox(const QByteArray &file, std::initializer_list<const char *> path)
{
    qsizetype begin = 0, end = file.size();
    HeifBox found;
    for (const char *type : path) {
        found = {};
        for (qsizetype at = begin; at + kHeifBoxHeader <= end;) {
            const qsizetype size = HeifRead(file, at, 4);
            if (size < kHeifBoxHeader || at + size > end)
                throw std::runtime_error("HEIF box size out of range");
            if (std::memcmp(file.constData() + at + 4, type, 4) == 0) {
                found = {at, size};
                break;
            }
            at += size;
        }
        if (found.At < 0)
            throw std::runtime_error(std::string("no HEIF box ") + type);
        // "meta" is a full box: its children follow a version and flags word.
        begin = found.At + (std::strcmp(type, "meta") == 0 ? kHeifFullBoxHeader : kHeifBoxHeader);
        end = found.End();
    }
    return found;
}

inline QByteArray HeifBoxOf(const char *type, const QByteArray &payload)
{
    QByteArray box(kHeifBoxHeader, '\0');
    HeifWrite(box, 0, std::uint64_t(kHeifBoxHeader + payload.size()), 4);
    std::memcpy(box.data() + 4, type, 4);
    return box + payload;
}

inline std::uint32_t HeifPrimaryItem(const QByteArray &file)
{
    const HeifBox pitm = FindHeifBox(file, {"meta", "pitm"});
    return HeifRead(file, pitm.At + kHeifFullBoxHeader, HeifRead(file, pitm.At + 8, 1) == 0 ? 2 : 4);
}

inline QByteArray HeifWithPrimaryItem(QByteArray file, std::uint32_t item)
{
    const HeifBox pitm = FindHeifBox(file, {"meta", "pitm"});
    HeifWrite(file, pitm.At + kHeifFullBoxHeader, item, HeifRead(file, pitm.At + 8, 1) == 0 ? 2 : 4);
    return file;
}

// Every picture's size property ("ispe") says width × height.
inline QByteArray HeifClaiming(QByteArray file, std::uint32_t width, std::uint32_t height)
{
    const HeifBox ipco = FindHeifBox(file, {"meta", "iprp", "ipco"});
    for (qsizetype at = ipco.ChildrenAt(); at < ipco.End(); at += HeifRead(file, at, 4))
        if (file.mid(at + 4, 4) == "ispe") {
            HeifWrite(file, at + kHeifFullBoxHeader, width, 4);
            HeifWrite(file, at + kHeifFullBoxHeader + 4, height, 4);
        }
    return file;
}

// The tiled picture's canvas ("grid" data, the first bytes of the "idat" box in the files of
// libheif's encoder) says width × height.
inline QByteArray HeifGridClaiming(QByteArray file, std::uint32_t width, std::uint32_t height)
{
    const qsizetype grid = FindHeifBox(file, {"meta", "idat"}).ChildrenAt();
    constexpr qsizetype kSizesAt = 4;  // behind version, flags, rows and columns
    const int fieldSize = (HeifRead(file, grid + 1, 1) & 1) ? 4 : 2;
    HeifWrite(file, grid + kSizesAt, width, fieldSize);
    HeifWrite(file, grid + kSizesAt + fieldSize, height, fieldSize);
    return file;
}

// Where the item location box ("iloc") keeps one item's data: the fields' offsets in the file.
struct HeifItemLocation {
    int ConstructionMethod = 0;  // 0: file offsets, 1: offsets into the "idat" box
    qsizetype BaseOffsetAt = -1;  // -1: no base offset field
    int BaseOffsetSize = 0;
    qsizetype ExtentCountAt = -1;
    std::vector<qsizetype> ExtentOffsetsAt;
    int OffsetSize = 0;
};

inline std::vector<HeifItemLocation> HeifItemLocations(const QByteArray &file)
{
    const HeifBox iloc = FindHeifBox(file, {"meta", "iloc"});
    qsizetype at = iloc.At + 8;
    const std::uint32_t version = HeifRead(file, at, 1);
    at += 4;
    const int offsetSize = int(HeifRead(file, at, 1) >> 4), lengthSize = int(HeifRead(file, at, 1) & 15);
    const int baseOffsetSize = int(HeifRead(file, at + 1, 1) >> 4);
    const int indexSize = version >= 1 ? int(HeifRead(file, at + 1, 1) & 15) : 0;
    at += 2;
    const int countSize = version < 2 ? 2 : 4;
    const std::uint32_t items = HeifRead(file, at, countSize);
    at += countSize;
    std::vector<HeifItemLocation> locations;
    for (std::uint32_t i = 0; i < items; ++i) {
        HeifItemLocation location;
        location.OffsetSize = offsetSize;
        at += countSize;  // item ID
        if (version >= 1) {
            location.ConstructionMethod = int(HeifRead(file, at, 2) & 15);
            at += 2;
        }
        at += 2;  // data reference index
        if (baseOffsetSize) {
            location.BaseOffsetAt = at;
            location.BaseOffsetSize = baseOffsetSize;
        }
        at += baseOffsetSize;
        location.ExtentCountAt = at;
        const std::uint32_t extents = HeifRead(file, at, 2);
        at += 2;
        for (std::uint32_t e = 0; e < extents; ++e) {
            at += indexSize;
            location.ExtentOffsetsAt.push_back(at);
            at += offsetSize + lengthSize;
        }
        locations.push_back(location);
    }
    return locations;
}

// Adds `shift` to every file offset of the item locations at or beyond `from`: the data of
// items stored in the file itself, which moves when boxes before it grow.
inline void ShiftHeifItemOffsets(QByteArray &file, qsizetype from, qsizetype shift)
{
    const auto shifted = [&](qsizetype at, int size) {
        const std::uint32_t offset = HeifRead(file, at, size);
        if (offset >= from)
            HeifWrite(file, at, offset + shift, size);
    };
    for (const HeifItemLocation &item : HeifItemLocations(file)) {
        if (item.ConstructionMethod != 0)
            continue;
        if (item.BaseOffsetAt >= 0 && HeifRead(file, item.BaseOffsetAt, item.BaseOffsetSize) != 0)
            shifted(item.BaseOffsetAt, item.BaseOffsetSize);
        else
            for (qsizetype at : item.ExtentOffsetsAt)
                shifted(at, item.OffsetSize);
    }
}

// Every item's data taken away: no item has a single extent.
inline QByteArray HeifWithoutItemData(QByteArray file)
{
    for (const HeifItemLocation &item : HeifItemLocations(file))
        HeifWrite(file, item.ExtentCountAt, 0, 2);
    return file;
}

// `property` (a whole box) appended to the item properties and given to the primary item as an
// essential property, after the ones it has; the sizes of the boxes around it and the offsets
// of the item data behind them follow.
inline QByteArray HeifWithProperty(QByteArray file, const QByteArray &property)
{
    const HeifBox meta = FindHeifBox(file, {"meta"});
    const HeifBox iprp = FindHeifBox(file, {"meta", "iprp"});
    const HeifBox ipco = FindHeifBox(file, {"meta", "iprp", "ipco"});
    const HeifBox ipma = FindHeifBox(file, {"meta", "iprp", "ipma"});
    if (ipma.At < ipco.At)
        throw std::runtime_error("item associations before the item properties");
    int propertyIndex = 1;
    for (qsizetype at = ipco.ChildrenAt(); at < ipco.End(); at += HeifRead(file, at, 4))
        ++propertyIndex;

    // The association, 7 or 15 bits of property index below the "essential" bit.
    const std::uint32_t version = HeifRead(file, ipma.At + 8, 1);
    const bool wideIndex = (HeifRead(file, ipma.At + 9, 3) & 1) != 0;
    const int idSize = version < 1 ? 2 : 4, associationSize = wideIndex ? 2 : 1;
    QByteArray association(associationSize, '\0');
    HeifWrite(association, 0, (wideIndex ? 0x8000u : 0x80u) | std::uint32_t(propertyIndex), associationSize);
    const std::uint32_t primary = HeifPrimaryItem(file);
    qsizetype at = ipma.At + kHeifFullBoxHeader;
    const std::uint32_t entries = HeifRead(file, at, 4);
    at += 4;
    qsizetype insertAt = -1;
    for (std::uint32_t i = 0; i < entries && insertAt < 0; ++i) {
        const std::uint32_t item = HeifRead(file, at, idSize);
        const qsizetype countAt = at + idSize;
        const std::uint32_t count = HeifRead(file, countAt, 1);
        at = countAt + 1 + qsizetype(count) * associationSize;
        if (item == primary) {
            HeifWrite(file, countAt, count + 1, 1);
            insertAt = at;
        }
    }
    if (insertAt < 0)
        throw std::runtime_error("the primary item has no associations");

    const qsizetype grown = association.size() + property.size();
    ShiftHeifItemOffsets(file, meta.End(), grown);
    // The sizes first, while every box is where it was; then the later insertion first.
    HeifWrite(file, ipma.At, std::uint64_t(ipma.Size + association.size()), 4);
    HeifWrite(file, ipco.At, std::uint64_t(ipco.Size + property.size()), 4);
    HeifWrite(file, iprp.At, std::uint64_t(iprp.Size + grown), 4);
    HeifWrite(file, meta.At, std::uint64_t(meta.Size + grown), 4);
    file.insert(insertAt, association);
    file.insert(ipco.End(), property);
    return file;
}

// Turned counter-clockwise by `quarterTurns` × 90°.
inline QByteArray HeifRotation(int quarterTurns) { return HeifBoxOf("irot", QByteArray(1, char(quarterTurns & 3))); }
// Mirrored about the vertical axis (0) or the horizontal axis (1).
inline QByteArray HeifMirroring(int axis) { return HeifBoxOf("imir", QByteArray(1, char(axis & 1))); }

}  // namespace lmktest
