// SPDX-License-Identifier: GPL-3.0-or-later
// The INI file edited in place: what is read, what writing changes, and what it leaves alone.
#include "shell/IniFile.h"

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace lmk;
using lmktest::TempFolder;

namespace {

// One expected lookup, made before any write. Section and key are UTF-16 literals, so case and
// blanks reach Value() exactly as written. Because Expected is a std::optional, an empty value
// ("") and a missing key compare as different results.
struct TRead {
    const char16_t *Section, *Key;
    std::optional<QString> Expected;  // nullopt: the key counts as missing
};
// One WriteString call. The calls are applied in list order, so a later missing key in the same
// section lands after an earlier one; in the empty_file case, z=2 goes after x=1 even though [B]
// was created in between.
struct TWrite {
    const char16_t *Section, *Key;
    QString Value;
};
// A whole-file scenario: parse File, check Reads, apply Writes, then compare every byte of the
// output with Expected. Name also becomes the gtest parameter name, so it may hold only letters,
// digits and underscores.
struct TEditCase {
    const char *Name;
    QByteArray File;
    std::vector<TRead> Reads;    // checked before the writes
    std::vector<TWrite> Writes;
    QByteArray Expected;         // the whole file after the writes
};

// The expected bytes fix the placement rules. A changed key keeps its line, including the text
// before the value. A missing key goes right after the last key line of the first matching
// section, ahead of any trailing comments or blank lines, or right after the header if the section
// has no keys. A missing section is added at the end. In every case here the output has LF line
// ends and no leading byte order mark, and in each written value CR and LF each become one blank:
// "eins\r\nzwei" gives "eins  zwei".
const TEditCase kEditCases[] = {
    {"value_changed_in_place_rest_kept",
     "; Kommentar\n[A]\nx=1\n\nfremd=7\n[B]\ny=2\n",
     {{u"A", u"x", "1"}, {u"B", u"y", "2"}},
     {{u"A", u"x", "5"}},
     "; Kommentar\n[A]\nx=5\n\nfremd=7\n[B]\ny=2\n"},
    {"missing_key_after_last_key_before_trailing_lines",
     "[A]\nx=1\n; zu B\n\n[B]\ny=2\n",
     {{u"A", u"z", std::nullopt}},
     {{u"A", u"z", "3"}, {u"A", u"w", "4"}},
     "[A]\nx=1\nz=3\nw=4\n; zu B\n\n[B]\ny=2\n"},
    {"missing_key_in_section_without_keys_after_header",
     "[A]\n; leer\n\n[B]\n",
     {},
     {{u"A", u"x", "1"}},
     "[A]\nx=1\n; leer\n\n[B]\n"},
    {"missing_section_at_end",
     "[A]\nx=1\n\n",
     {{u"C", u"k", std::nullopt}},
     {{u"C", u"k", "v"}},
     "[A]\nx=1\n\n[C]\nk=v\n"},
    {"empty_file",
     "",
     {},
     {{u"A", u"x", "1"}, {u"B", u"y", ""}, {u"A", u"z", "2"}},
     "[A]\nx=1\nz=2\n[B]\ny=\n"},
    {"names_without_regard_to_case",
     "[eDiT]\nVALUE1=9\n",
     {{u"EDIT", u"Value1", "9"}, {u"edit", u"value1", "9"}},
     {{u"Edit", u"value1", "10"}},
     "[eDiT]\nVALUE1=10\n"},
    {"crlf_read_the_same_written_as_lf",
     "[A]\r\nx=1\r\n\r\ny=2",
     {{u"A", u"x", "1"}, {u"A", u"y", "2"}},
     {{u"A", u"x", "3"}},
     "[A]\nx=3\n\ny=2\n"},
    {"duplicate_key_first_counts_and_is_changed",
     "[A]\nx=1\nX=2\n",
     {{u"A", u"x", "1"}},
     {{u"A", u"x", "9"}},
     "[A]\nx=9\nX=2\n"},
    {"duplicate_section_first_counts",
     "[A]\nx=1\n[B]\n[a]\ny=2\n",
     {{u"A", u"y", std::nullopt}},
     {{u"A", u"y", "3"}},
     "[A]\nx=1\ny=3\n[B]\n[a]\ny=2\n"},
    {"carriage_returns_at_line_ends_all_dropped",
     "[A]\r\r\nx=1\r\r\r\n\r\r",
     {{u"A", u"x", "1"}},
     {},
     "[A]\nx=1\n\n"},
    {"repeated_byte_order_marks_skipped",
     "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nx=1\n",
     {{u"A", u"x", "1"}},
     {},
     "[A]\nx=1\n"},
    {"byte_order_marks_inside_the_file_kept_as_written",
     "[A]\n\xEF\xBB\xBF\xEF\xBB\xBF\n",
     {},
     {},
     "[A]\n\xEF\xBB\xBF\xEF\xBB\xBF\n"},
    {"byte_order_mark_skipped_and_not_written",
     "\xEF\xBB\xBF[A]\nx=1\n",
     {{u"A", u"x", "1"}},
     {{u"A", u"x", "2"}},
     "[A]\nx=2\n"},
    {"lines_without_equals_and_keys_before_sections_kept_not_read",
     "x=0\nohne Gleichheitszeichen\n[A]\nKaputt\n; x=7\n",
     {{u"A", u"x", std::nullopt}},
     {{u"A", u"x", "1"}},
     "x=0\nohne Gleichheitszeichen\n[A]\nx=1\nKaputt\n; x=7\n"},
    {"blanks_around_names_and_values",
     "  [ A ]  \n\t x  =  7  \n=ohne Namen\n",
     {{u"A", u"x", "7"}, {u"A", u"", std::nullopt}},
     {{u"A", u"x", "8"}},
     "  [ A ]  \n\t x  =  8\n=ohne Namen\n"},
    {"equals_sign_inside_value",
     "[A]\nx==a=b\n",
     {{u"A", u"x", "=a=b"}},
     {},
     "[A]\nx==a=b\n"},
    {"line_breaks_in_a_value_become_blanks",
     "[A]\n",
     {},
     {{u"A", u"x", "eins\r\nzwei\n[B]"}},
     "[A]\nx=eins  zwei [B]\n"},
    {"non_ascii_written_as_utf8",
     "",
     {},
     {{u"TEXT", u"Name", QStringLiteral("Schöne Schrift €")}},
     "[TEXT]\nName=Sch\xC3\xB6ne Schrift \xE2\x82\xAC\n"},
};

// The fixture has no state of its own; each run gets one TEditCase through GetParam().
class EditCase : public ::testing::TestWithParam<TEditCase> {};

// A single body covers all of kEditCases, so each case differs only in its data.
TEST_P(EditCase, ReadsAndWritesInPlace)
{
    const TEditCase &c = GetParam();
    // FromBytes parses from memory, so these cases never touch the disk.
    TIniFile ini = TIniFile::FromBytes(c.File);
    // The reads come before the writes because several cases expect a key to be missing that a
    // later write then creates.
    for (const TRead &r : c.Reads)
        EXPECT_EQ(ini.Value(r.Section, r.Key), r.Expected) << "[" << QString::fromUtf16(r.Section).toStdString()
                                                          << "] " << QString::fromUtf16(r.Key).toStdString();
    // Each write goes to the same in-memory file, so its result depends on the writes before it.
    for (const TWrite &w : c.Writes)
        ini.WriteString(w.Section, w.Key, w.Value);
    // The whole output is compared, not only the changed keys, so any change to an untouched line
    // also fails.
    EXPECT_EQ(ini.ToBytes(), c.Expected);
    // Saving what was read changes nothing more.
    EXPECT_EQ(TIniFile::FromBytes(ini.ToBytes()).ToBytes(), c.Expected);
}

// The name lambda turns each case's Name into the test name, so a failure names its scenario.
INSTANTIATE_TEST_SUITE_P(IniFile, EditCase, ::testing::ValuesIn(kEditCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Each typed read takes a fallback that it returns when the key is missing or its text does not
// parse. ReadBool reads an integer: zero gives false, any other value gives true, and text that
// does not parse gives the fallback.
TEST(IniFile, TypedReadsFallBackOnMissingOrBadValues)
{
    // The reads below run on a const object, so none of them may change the file.
    const TIniFile ini = TIniFile::FromBytes("[N]\nhex=$1F\nbad=zwölf\nempty=\nzero=0\ntwo=2\nneg=-1\n");
    // A leading "$" marks hexadecimal: $1F = 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger(u"N", u"hex", 5), 31);
    // "zwölf" is not a number, so the fallback 5 comes back.
    EXPECT_EQ(ini.ReadInteger(u"N", u"bad", 5), 5);
    // Empty text fails to parse as an integer, so ReadInteger falls back here even though
    // ReadString below returns "".
    EXPECT_EQ(ini.ReadInteger(u"N", u"empty", 5), 5);
    EXPECT_EQ(ini.ReadInteger(u"N", u"missing", 5), 5);
    EXPECT_EQ(ini.ReadString(u"N", u"empty", "vorgabe"), "");  // present but empty is not missing
    EXPECT_EQ(ini.ReadString(u"N", u"missing", "vorgabe"), "vorgabe");
    // "0" parses to zero, so the result is false even though the fallback is true.
    EXPECT_FALSE(ini.ReadBool(u"N", u"zero", true));
    EXPECT_TRUE(ini.ReadBool(u"N", u"two", false));
    // -1 is nonzero and therefore true, like 2 above.
    EXPECT_TRUE(ini.ReadBool(u"N", u"neg", false));
    // For text that is no integer, ReadBool returns whichever fallback it is given, as these two
    // calls show.
    EXPECT_TRUE(ini.ReadBool(u"N", u"bad", true));
    EXPECT_FALSE(ini.ReadBool(u"N", u"bad", false));
}

// Expected is nullopt when the whole text must be rejected.
struct TIntegerCase {
    const char16_t *Text;
    std::optional<int> Expected;
};

class IntegerText : public ::testing::TestWithParam<TIntegerCase> {};

// ParseIniInteger returns an optional<int>, so the check separates "parsed as 0" from "rejected".
TEST_P(IntegerText, Parses)
{
    EXPECT_EQ(ParseIniInteger(GetParam().Text), GetParam().Expected)
        << QString::fromUtf16(GetParam().Text).toStdString();
}

// Hex texts take any 32-bit pattern and wrap it into int: $FFFFFFFF gives -1 and $80000000 gives
// INT32_MIN. Decimal texts must fit the signed range, so 2147483648 is rejected. $100000000 needs
// 33 bits and is rejected. Blanks around the number are allowed (" 42 " gives 42), but a blank
// inside is not ("1 2"). A sign may come before "$" or "0x" ("-$10" gives -16), while full-width
// digits, a doubled sign and a bare prefix are all rejected.
INSTANTIATE_TEST_SUITE_P(IniFile, IntegerText, ::testing::Values(
    TIntegerCase{u"12", 12}, TIntegerCase{u"-7", -7}, TIntegerCase{u"+3", 3}, TIntegerCase{u" 42 ", 42},
    TIntegerCase{u"007", 7}, TIntegerCase{u"$FF", 255}, TIntegerCase{u"$ff", 255}, TIntegerCase{u"0x1f", 31},
    TIntegerCase{u"0XFF", 255}, TIntegerCase{u"-$10", -16}, TIntegerCase{u"-0x10", -16},
    TIntegerCase{u"$FFFFFFFF", -1}, TIntegerCase{u"$80000000", INT32_MIN},
    TIntegerCase{u"2147483647", INT32_MAX}, TIntegerCase{u"-2147483648", INT32_MIN},
    TIntegerCase{u"2147483648", std::nullopt}, TIntegerCase{u"-2147483649", std::nullopt},
    TIntegerCase{u"4294967296", std::nullopt}, TIntegerCase{u"$100000000", std::nullopt},
    TIntegerCase{u"99999999999999999999999", std::nullopt}, TIntegerCase{u"", std::nullopt},
    TIntegerCase{u"-", std::nullopt}, TIntegerCase{u"$", std::nullopt}, TIntegerCase{u"0x", std::nullopt},
    TIntegerCase{u"12a", std::nullopt}, TIntegerCase{u"1 2", std::nullopt}, TIntegerCase{u"1.5", std::nullopt},
    TIntegerCase{u"$G1", std::nullopt}, TIntegerCase{u"--1", std::nullopt}, TIntegerCase{u"１２", std::nullopt}));

// One byte line and the text it must decode to; Name becomes the test name.
struct TDecodeCase {
    const char *Name;
    QByteArray Bytes;
    QString Expected;
};

class LineEncoding : public ::testing::TestWithParam<TDecodeCase> {};

// The decoding choice is made per line: a line that is valid UTF-8 is decoded as UTF-8, and any
// other line is decoded as Windows-1252 as a whole.
TEST_P(LineEncoding, DecodesUtf8ElseWindows1252)
{
    EXPECT_EQ(DecodeIniLine(GetParam().Bytes), GetParam().Expected);
}

// Every malformed UTF-8 form here (overlong, surrogate, cut-off, above U+10FFFF) sends the whole
// line to Windows-1252. So "\xC0\xAF" yields the two characters À and ¯. The five bytes that
// Windows-1252 leaves unassigned map to the C1 control characters of the same value.
INSTANTIATE_TEST_SUITE_P(IniFile, LineEncoding, ::testing::Values(
    TDecodeCase{"ascii", "Name=Arial", "Name=Arial"},
    TDecodeCase{"utf8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", QStringLiteral("Grüße €")},
    TDecodeCase{"utf8_four_bytes", "\xF0\x9F\x93\xB7", QStringLiteral("\U0001F4F7")},
    TDecodeCase{"windows1252", "Gr\xFC\xDF" "e \x80", QStringLiteral("Grüße €")},
    TDecodeCase{"windows1252_quotes_and_dash", "\x84" "a\x93 \x96 \x85", QStringLiteral("„a“ – …")},
    TDecodeCase{"windows1252_unassigned_bytes", "\x81\x8D\x8F\x90\x9D", QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
    TDecodeCase{"overlong_utf8_is_not_utf8", "\xC0\xAF", QStringLiteral("À¯")},
    TDecodeCase{"surrogate_is_not_utf8", "\xED\xA0\x80", QStringLiteral("í\u00A0€")},
    TDecodeCase{"cut_off_sequence_is_not_utf8", "M\xC3", QStringLiteral("MÃ")},
    TDecodeCase{"above_unicode_is_not_utf8", "\xF4\x90\x80\x80", QStringLiteral("ô\u0090€€")}),
    [](const auto &info) { return std::string(info.param.Name); });

// Reads a file whose lines differ in encoding, then checks that one save turns all of it into
// UTF-8.
TEST(IniFile, MixedEncodingsReadPerLineAndWrittenAsUtf8)
{
    TempFolder folder;
    // One line from an older version in Windows-1252, one in UTF-8.
    folder.Write("Lumikon.ini", "[CALENDAR]\nText=Fr\xFChling\nFont=Gr\xC3\xBC\xC3\x9F" "e\n");
    // The constructor loads the file, so the reads below need no further call.
    TIniFile ini(folder.Path("Lumikon.ini"));
    EXPECT_EQ(ini.ReadString(u"CALENDAR", u"Text", ""), QStringLiteral("Frühling"));
    EXPECT_EQ(ini.ReadString(u"CALENDAR", u"Font", ""), QStringLiteral("Grüße"));
    // Only Font changes; the Windows-1252 Text line is not written to.
    ini.WriteString(u"CALENDAR", u"Font", QStringLiteral("Süß"));
    // UpdateFile writes every line back, so the untouched Text line is re-encoded as UTF-8 too.
    ini.UpdateFile();

    // iconv accepts only valid UTF-8: the whole file is UTF-8 now, the old line included.
    int exitCode = -1;
    // RunTool reports iconv's exit status through exitCode; a status of 0 means the whole file
    // converted without an invalid byte.
    const QString text = lmktest::RunTool("iconv", {"-f", "UTF-8", "-t", "UTF-8", folder.Path("Lumikon.ini")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(text, QStringLiteral("[CALENDAR]\nText=Frühling\nFont=Süß\n"));
    // A fresh read from disk still yields the same text, so the stored bytes changed while the
    // value did not.
    EXPECT_EQ(TIniFile(folder.Path("Lumikon.ini")).ReadString(u"CALENDAR", u"Text", ""), QStringLiteral("Frühling"));
}

// Checks the bytes after saving and that no extra file is left in the folder.
TEST(IniFile, UpdateFileReplacesTheFileAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    folder.Write("Lumikon.ini", "[A]\nx=1\n[FREMD]\nq=w\n");
    TIniFile ini(folder.Path("Lumikon.ini"));
    EXPECT_TRUE(ini.ReadError().isEmpty());
    // WriteInteger writes a plain decimal with its sign, and WriteBool writes true as "1", as the
    // expected bytes show.
    ini.WriteInteger(u"A", u"x", -12);
    ini.WriteBool(u"A", u"b", true);
    ini.UpdateFile();
    // The new key b lands after x inside [A], ahead of the foreign section, which stays as it was.
    EXPECT_EQ(folder.Read("Lumikon.ini"), "[A]\nx=-12\nb=1\n[FREMD]\nq=w\n");
    // Only the settings file remains, so whatever UpdateFile writes along the way is gone by the
    // time it returns.
    EXPECT_EQ(folder.Entries(), QStringList{"Lumikon.ini"});
}

// A file that does not exist is not a read error: it reads as empty and UpdateFile creates it.
TEST(IniFile, MissingFileIsEmptyAndCreatedOnUpdate)
{
    TempFolder folder;
    TIniFile ini(folder.Path("neu.ini"));
    EXPECT_TRUE(ini.ReadError().isEmpty());
    EXPECT_EQ(ini.ToBytes(), "");
    ini.WriteString(u"A", u"x", "1");
    ini.UpdateFile();
    EXPECT_EQ(folder.Read("neu.ini"), "[A]\nx=1\n");
}

// A file that exists but cannot be read is never replaced: its content would be lost unseen.
TEST(IniFile, UnreadableFileIsEmptyAndNotOverwritten)
{
    TempFolder folder;
    // A folder at the path makes the name exist while reading it fails.
    ASSERT_TRUE(QDir(folder.Root()).mkdir("Lumikon.ini"));  // a folder in the file's place
    TIniFile ini(folder.Path("Lumikon.ini"));
    EXPECT_FALSE(ini.ReadError().isEmpty());
    // After a failed read no key is present.
    EXPECT_EQ(ini.Value(u"A", u"x"), std::nullopt);
    ini.WriteString(u"A", u"x", "1");
    // UpdateFile throws TIniFileError instead of writing, since the earlier read failed.
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
    // The folder is still in place, so nothing was written over it.
    EXPECT_TRUE(QFileInfo(folder.Path("Lumikon.ini")).isDir());
}

TEST(IniFile, FileWithoutReadPermissionIsNotOverwritten)
{
    // Permission bits do not stop root from reading, so the read would succeed and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    folder.Write("Lumikon.ini", "[A]\nx=1\n");
    // Owner write only: the file can be written but not read.
    ASSERT_TRUE(QFile::setPermissions(folder.Path("Lumikon.ini"), QFileDevice::WriteOwner));
    TIniFile ini(folder.Path("Lumikon.ini"));
    EXPECT_FALSE(ini.ReadError().isEmpty());
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
    // Read permission is given back so the content can be compared and the folder removed.
    QFile::setPermissions(folder.Path("Lumikon.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(folder.Read("Lumikon.ini"), "[A]\nx=1\n");
}

// A file larger than kMaxFileBytes is not read; like an unreadable file, it then blocks
// UpdateFile.
TEST(IniFile, OversizedFileIsNotReadNorOverwritten)
{
    TempFolder folder;
    {
        // The inner block ends the QFile's life before TIniFile opens the same path.
        QFile big(folder.Path("Lumikon.ini"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize fills the new length with zero bytes, one byte past the limit.
        ASSERT_TRUE(big.resize(TIniFile::kMaxFileBytes + 1));
    }
    TIniFile ini(folder.Path("Lumikon.ini"));
    EXPECT_FALSE(ini.ReadError().isEmpty());
    // Nothing of the oversized content is kept in memory.
    EXPECT_EQ(ini.ToBytes(), "");
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
    // The size is unchanged, so the file was not rewritten.
    EXPECT_EQ(QFileInfo(folder.Path("Lumikon.ini")).size(), TIniFile::kMaxFileBytes + 1);
}

TEST(IniFile, UnwritablePlaceGivesTheReason)
{
    TempFolder folder;
    // A regular file named like a folder makes any path below it impossible to create.
    folder.Write("keinOrdner", "eine Datei");
    TIniFile ini(folder.Path("keinOrdner/Lumikon.ini"));
    ini.WriteString(u"A", u"x", "1");
    try {
        ini.UpdateFile();
        // Reaching this line means UpdateFile wrote nothing and raised no error.
        FAIL() << "written below a regular file";
    } catch (const TIniFileError &error) {
        EXPECT_TRUE(error.Reason().contains("Lumikon.ini")) << error.what();
        // The reason must be longer than the file name plus the folder path, so it holds more than
        // a bare path.
        EXPECT_GT(error.Reason().size(), QString("Lumikon.ini: ").size() + folder.Path("keinOrdner").size());
    }
    // The blocking file keeps its content after the failed save.
    EXPECT_EQ(folder.Read("keinOrdner"), "eine Datei");
}

}  // namespace
