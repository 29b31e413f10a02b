// SPDX-License-Identifier: GPL-3.0-or-later
// The German texts from SANE's catalogue, a damaged catalogue, and the check of values typed for
// a device option.
#include "scan/MessageCatalog.h"
#include "scan/SaneDevice.h"
#include "tests/support/TestFiles.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

// A catalogue of the .mo format with the given pairs, little-endian.
QByteArray Catalogue(const std::vector<std::pair<QByteArray, QByteArray>> &pairs)
{
    // The catalogue is a 28-byte header, then the originals' table at 28 and the translations'
    // table right after it, each entry being two words (length, offset), then all strings. With
    // two pairs, the translations' table starts at 28 + 16 = 44 and the strings start at 60.
    const quint32 count = quint32(pairs.size());
    const quint32 originals = 28, translations = originals + 8 * count;
    QByteArray strings;
    std::vector<quint32> table;
    quint32 at = translations + 8 * count;
    // All originals come first, then all translations, so the strings follow the order of the two
    // tables. Each string gets a trailing NUL that its stored length does not count.
    for (int side = 0; side < 2; ++side)
        for (const auto &pair : pairs) {
            const QByteArray &text = side == 0 ? pair.first : pair.second;
            table.push_back(quint32(text.size()));
            table.push_back(at + quint32(strings.size()));
            strings += text + '\0';
        }
    QByteArray bytes(28, '\0');
    // The seven header words are the .mo magic, revision 0, the count, the offsets of the two
    // tables, and a hash table of size 0 at offset 0.
    const quint32 header[] = {0x950412de, 0, count, originals, translations, 0, 0};
    for (int i = 0; i < 7; ++i)
        qToLittleEndian(header[i], bytes.data() + 4 * i);
    for (quint32 word : table) {
        char buffer[4];
        qToLittleEndian(word, buffer);
        bytes.append(buffer, 4);
    }
    return bytes + strings;
}

}  // namespace

TEST(SaneTexts, TheCatalogueTranslatesAndDamagedOnesGiveTheOriginalText)
{
    // Debian's own catalogue of the backends.
    EXPECT_EQ(SaneTranslated("Scan mode"), "Scanmodus");
    EXPECT_EQ(SaneTranslated("Scan resolution"), "Scanauflösung");
    EXPECT_EQ(SaneTranslated("no such text in any backend"), "no such text in any backend");

    const QByteArray good = Catalogue({{"Preview", "Vorschau"}, {"Geometry", "Scanbereich"}});
    EXPECT_EQ(TMessageCatalog(good).Translate("Geometry"), "Scanbereich");
    EXPECT_EQ(TMessageCatalog(good).Count(), 2);
    struct Damage {
        const char *name;
        QByteArray bytes;
    };
    QByteArray hugeCount = good;
    // Byte 8 is the header's count word. A count far beyond what the data can hold must give the
    // original text rather than a read past the end.
    qToLittleEndian(quint32(0x7fffffff), hugeCount.data() + 8);
    QByteArray outsideString = good;
    qToLittleEndian(quint32(0xfffffff0), hugeCount.data() + 32);  // first original's offset
    // Byte 32 is the offset word of the first table entry, whose length sits at 28. So "Preview"
    // points past the end while "Geometry" stays readable, and only one entry counts.
    qToLittleEndian(quint32(0xfffffff0), outsideString.data() + 32);
    const Damage damages[] = {
        {"empty", {}},
        {"cut-off header", good.left(10)},
        {"wrong magic", QByteArray("NOTAMOFILE") + good.mid(10)},
        {"more entries than bytes", hugeCount},
    };
    for (const Damage &d : damages)
        EXPECT_EQ(TMessageCatalog(d.bytes).Translate("Preview"), "Preview") << d.name;
    // An entry cut off or pointing outside the data is skipped, the others still count.
    const TMessageCatalog cutOff(good.left(good.size() - 12));  // the last translation lost
    EXPECT_EQ(cutOff.Translate("Geometry"), "Geometry");
    EXPECT_EQ(cutOff.Translate("Preview"), "Vorschau");
    EXPECT_EQ(TMessageCatalog(outsideString).Translate("Geometry"), "Scanbereich");
    EXPECT_EQ(TMessageCatalog(outsideString).Count(), 1);
}

TEST(SaneOptions, TypedValuesAreCheckedAgainstTheOptionsLimits)
{
    // Four options cover each kind of constraint: a fixed-point range, an integer word list, a
    // string list, and an integer with no constraint. Depth and free start as copies of resolution
    // and change only what differs.
    TScanOption resolution;
    resolution.Title = "Scanauflösung";
    resolution.Type = SANE_TYPE_FIXED;
    resolution.Unit = SANE_UNIT_DPI;
    resolution.Constraint = TConstraint::Range;
    resolution.Min = 1;
    resolution.Max = 1200;
    TScanOption depth = resolution;
    depth.Title = "Bittiefe";
    depth.Type = SANE_TYPE_INT;
    depth.Unit = SANE_UNIT_BIT;
    depth.Constraint = TConstraint::WordList;
    depth.Words = {1, 8, 16};
    TScanOption mode;
    mode.Title = "Scanmodus";
    mode.Type = SANE_TYPE_STRING;
    mode.Size = 8;
    mode.Constraint = TConstraint::StringList;
    mode.Strings = {"Gray", "Color"};
    TScanOption free = resolution;
    free.Type = SANE_TYPE_INT;
    free.Constraint = TConstraint::None;
    free.Unit = SANE_UNIT_NONE;
    free.Title = "Zahl";

    struct Case {
        const TScanOption *option;
        QString text;
        std::optional<TOptionValue> value;
        QString message;
    };
    // The cases expect several behaviours. The parser trims spaces and takes a decimal comma. It
    // refuses exponent notation, NaN and the empty text as numbers. An integer outside the 32-bit
    // range (-3000000000) is refused as not a number, not as out of range.
    const Case cases[] = {
        {&resolution, "300", 300.0, {}},
        {&resolution, " 72,5 ", 72.5, {}},
        {&resolution, "5000", std::nullopt,
         "Der Wert 5000 liegt für „Scanauflösung“ außerhalb des erlaubten Bereichs von 1 bis 1200 dpi."},
        {&resolution, "0", std::nullopt,
         "Der Wert 0 liegt für „Scanauflösung“ außerhalb des erlaubten Bereichs von 1 bis 1200 dpi."},
        {&resolution, "1e9", std::nullopt, "„1e9“ ist für „Scanauflösung“ keine gültige Zahl."},
        {&resolution, "nan", std::nullopt, "„nan“ ist für „Scanauflösung“ keine gültige Zahl."},
        {&resolution, "", std::nullopt, "„“ ist für „Scanauflösung“ keine gültige Zahl."},
        {&depth, "8", 8.0, {}},
        {&depth, "4", std::nullopt, "Der Wert 4 ist für „Bittiefe“ nicht möglich. Erlaubt ist: 1, 8, 16."},
        {&depth, "8.5", std::nullopt, "Für „Bittiefe“ ist nur eine ganze Zahl möglich."},
        {&free, "-3000000000", std::nullopt, "„-3000000000“ ist für „Zahl“ keine gültige Zahl."},
        {&free, "-7", -7.0, {}},
        {&mode, "Color", QString("Color"), {}},
        {&mode, "Lineart", std::nullopt, "„Lineart“ ist für „Scanmodus“ nicht möglich. Erlaubt ist: Gray, Color."},
    };
    for (const Case &c : cases) {
        // ParseOptionText gives a variant: either the parsed value or the German message for the
        // user.
        const auto parsed = ParseOptionText(*c.option, c.text);
        if (c.value) {
            // The text streamed after << is built only when the assertion fails, so
            // std::get<QString> then reads the alternative that is actually present.
            ASSERT_TRUE(std::holds_alternative<TOptionValue>(parsed)) << c.text << ": " << std::get<QString>(parsed);
            EXPECT_EQ(std::get<TOptionValue>(parsed), *c.value) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed)) << c.text;
            EXPECT_EQ(std::get<QString>(parsed), c.message) << c.text;
        }
    }
    // Values are written with a decimal comma and without a trailing zero fraction: 72.5 gives
    // "72,5" and 300.0 gives "300".
    EXPECT_EQ(OptionValueText(resolution, 72.5), "72,5");
    EXPECT_EQ(OptionValueText(resolution, 300.0), "300");
    EXPECT_EQ(OptionValueText(depth, 16.0), "16");
}
