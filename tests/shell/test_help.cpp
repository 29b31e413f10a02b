// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Help.h"
#include "shell/Unit_Var.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtEndian>

#include <chm_lib.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

// Readable texts in failure messages.
void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Built from the LUMIKON_BINARY_DIR macro, so the tests read the help file produced by the build.
const QString kCompiledHelpFile = QStringLiteral(LUMIKON_BINARY_DIR "/Lumikon.chm");

// The title each context's page must carry: the caption of the window it helps with.
struct TopicCase {
    // Each context in kTopics must map to a page of its own with this title; the table has 18
    // entries.
    int context;
    const char *title;
};
const TopicCase kTopics[] = {
    {lmk::help::MainWindow, "Das Hauptfenster"},
    {lmk::help::Scan, "Fotos einscannen"},
    {lmk::help::Resolution, "Bildgröße ändern"},
    {lmk::help::Editor, "Farben, Helligkeit und Kontrast anpassen"},
    {lmk::help::Sharpen, "Bild schärfen"},
    {lmk::help::Cutting, "Bildschnitt"},
    {lmk::help::Repair, "Bildfehler korrigieren"},
    {lmk::help::RedEye, "Rote Augen entfernen"},
    {lmk::help::Text, "Text einfügen"},
    {lmk::help::Frame, "Bilderrahmen wählen"},
    {lmk::help::PrintChooser, "Drucken"},
    {lmk::help::PrintPhoto, "Fotodruck"},
    {lmk::help::PrintCards, "Kartendruck"},
    {lmk::help::PrintPoster, "Posterdruck"},
    {lmk::help::PrintCalendar, "Kalenderdruck"},
    {lmk::help::ShadeAndExif, "Bild mit Schatten und EXIF-Daten"},
    {lmk::help::JpegQuality, "JPG-Komprimierung"},
    {lmk::help::Correction, "Bildausrichtung korrigieren"},
};

// A plain chmlib reader of the test's own, so that the compiled file is checked without the
// program's help classes.
struct ChmCloser {
    // Deleter for ChmHandle. unique_ptr calls it only for a non-null pointer, so a failed chm_open
    // never reaches chm_close.
    void operator()(chmFile *file) const { chm_close(file); }
};
using ChmHandle = std::unique_ptr<chmFile, ChmCloser>;

// Resolves the path, allocates the object's full length and reads it from offset 0. A path that
// does not resolve and a short read both give an empty array, so callers cannot tell a failure
// from an empty object.
QByteArray ReadChmObject(chmFile *file, const QByteArray &path)
{
    chmUnitInfo info{};
    if (chm_resolve_object(file, path.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return {};
    QByteArray bytes(qsizetype(info.length), '\0');
    const LONGINT64 read = chm_retrieve_object(
        file, &info, reinterpret_cast<unsigned char *>(bytes.data()), 0, LONGINT64(info.length));
    return read == LONGINT64(info.length) ? bytes : QByteArray();
}

// Only resolves the path and reads nothing.
bool ChmHasObject(chmFile *file, const QByteArray &path)
{
    chmUnitInfo info{};
    return chm_resolve_object(file, path.constData(), &info) == CHM_RESOLVE_SUCCESS;
}

// Gives the text of the first <title> element, in any letter case, trimmed, or an empty string
// when there is none. The regular expression is static, so it is compiled once.
QString TitleOfPage(const QByteArray &html)
{
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    return title.match(QString::fromUtf8(html)).captured(1).trimmed();
}

class HelpTest : public ::testing::Test {
protected:
    // Each test starts from the compiled help file.
    void SetUp() override { lmk::HelpFileName = kCompiledHelpFile; }
    void TearDown() override
    {
        // Deleting the window here means no test inherits the previous test's window; deleting
        // nullptr does nothing.
        delete lmk::HelpWindow();
        lmk::HelpFileName.clear();
    }
};

// Reads the context map straight from the compiled file: /#IVB begins with a little-endian byte
// count of what follows, then 8-byte pairs of a context number and an offset into /#STRINGS, where
// the page name ends at a nul.
TEST_F(HelpTest, EveryContextOfTheCompiledFileLeadsToItsOwnPage)
{
    ChmHandle file(chm_open(QFile::encodeName(kCompiledHelpFile).constData()));
    ASSERT_TRUE(file) << "no help file at " << kCompiledHelpFile.toStdString();
    const QByteArray ivb = ReadChmObject(file.get(), "/#IVB");
    const QByteArray strings = ReadChmObject(file.get(), "/#STRINGS");
    ASSERT_GE(ivb.size(), 4);
    const quint32 byteCount = qFromLittleEndian<quint32>(ivb.constData());
    // The count excludes its own 4 bytes.
    ASSERT_EQ(qsizetype(byteCount) + 4, ivb.size());

    std::map<int, QByteArray> pageOfContext;
    // Stops once fewer than 8 bytes are left, so a trailing partial pair is ignored.
    for (qsizetype pos = 4; pos + 8 <= ivb.size(); pos += 8) {
        const int context = int(qFromLittleEndian<quint32>(ivb.constData() + pos));
        const quint32 offset = qFromLittleEndian<quint32>(ivb.constData() + pos + 4);
        ASSERT_LT(offset, quint32(strings.size()));
        const QByteArray name = strings.mid(offset, strings.indexOf('\0', offset) - offset);
        // The map names each topic by its page inside the file, whatever folder it was built in.
        EXPECT_TRUE(ChmHasObject(file.get(), name)) << "no page " << name.toStdString();
        // A later pair for the same context replaces an earlier one.
        pageOfContext[context] = name;
    }

    std::set<QByteArray> pages;
    for (const TopicCase &topic : kTopics) {
        SCOPED_TRACE(topic.context);
        // count() is used so that the operator[] on the next line never inserts a missing context.
        ASSERT_TRUE(pageOfContext.count(topic.context));
        const QByteArray page = pageOfContext[topic.context];
        ASSERT_FALSE(page.isEmpty());
        // Inserting into the set fails for a page that an earlier topic already used.
        EXPECT_TRUE(pages.insert(page).second) << "shared page " << page.toStdString();
        EXPECT_EQ(TitleOfPage(ReadChmObject(file.get(), page)), QString::fromUtf8(topic.title));
    }
    // The map holds no context beyond those the program defines.
    EXPECT_EQ(pageOfContext.size(), std::size(lmk::help::AllContexts));
}

TEST_F(HelpTest, WindowShowsTheContextsPageAndSwitchesOnTheNextRequest)
{
    // The first request creates and shows the window, and the contents tree selects the matching
    // entry.
    lmk::ShowHelpContext(lmk::help::Resolution);
    lmk::TForm_Help *window = lmk::HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentTitle(), QStringLiteral("Bildgröße ändern"));
    ASSERT_NE(window->TreeView_Contents->currentItem(), nullptr);
    EXPECT_EQ(window->TreeView_Contents->currentItem()->text(0), QStringLiteral("Bildgröße ändern"));

    for (const TopicCase &topic : kTopics) {
        SCOPED_TRACE(topic.context);
        lmk::ShowHelpContext(topic.context);
        EXPECT_EQ(lmk::HelpWindow(), window);  // the same window, brought forward
        EXPECT_EQ(window->CurrentTitle(), QString::fromUtf8(topic.title));
        EXPECT_FALSE(window->Browser_Topic->toPlainText().trimmed().isEmpty());
    }
}

// 4711 is no context in the map, so the contents page at /index.html, titled Inhalt, is shown.
TEST_F(HelpTest, NumberWithoutTopicShowsTheContentsPage)
{
    lmk::ShowHelpContext(4711);
    ASSERT_NE(lmk::HelpWindow(), nullptr);
    EXPECT_EQ(lmk::HelpWindow()->CurrentTopic(), QStringLiteral("/index.html"));
    EXPECT_EQ(lmk::HelpWindow()->CurrentTitle(), QStringLiteral("Inhalt"));
}

TEST_F(HelpTest, PicturesAndStyleSheetComeFromTheFile)
{
    lmk::ShowHelpContext(lmk::help::MainWindow);
    lmk::TForm_Help *window = lmk::HelpWindow();
    ASSERT_NE(window, nullptr);
    QTextDocument *page = window->Browser_Topic->document();

    // Collects the name of every image in the rendered page; each must resolve to a real picture
    // through the document's resources.
    QStringList pictures;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures << it.fragment().charFormat().toImageFormat().name();
    ASSERT_FALSE(pictures.isEmpty());
    for (const QString &name : pictures) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture =
            page->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        EXPECT_FALSE(picture.isNull());
    }
    // A relative name is resolved by the browser against the help file, and the banner there is
    // 480 x 48.
    const QImage banner = window->Browser_Topic
                              ->loadResource(QTextDocument::ImageResource, QUrl("bilder/titel.png"))
                              .value<QImage>();
    EXPECT_EQ(banner.size(), QSize(480, 48));

    // The heading's colour is set only by the style sheet inside the file.
    QTextBlock heading = page->begin();
    // Walks forward to the first level-1 heading.
    while (heading.isValid() && heading.blockFormat().headingLevel() != 1)
        heading = heading.next();
    ASSERT_TRUE(heading.isValid());
    EXPECT_EQ(heading.begin().fragment().charFormat().foreground().color(), QColor("#2b3a4a"));
}

TEST_F(HelpTest, LinksAndContentsOpenPagesInsideTheFile)
{
    lmk::ShowHelpContext(4711);
    lmk::TForm_Help *window = lmk::HelpWindow();
    ASSERT_NE(window, nullptr);

    // A relative link becomes a path from the file's root, and the contents tree follows the page.
    emit window->Browser_Topic->anchorClicked(QUrl(QStringLiteral("scannen.html")));
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("/scannen.html"));
    EXPECT_EQ(window->CurrentTitle(), QStringLiteral("Fotos einscannen"));
    EXPECT_EQ(window->TreeView_Contents->currentItem()->text(0), QStringLiteral("Fotos einscannen"));

    // Every page of the contents opens, with the contents entry's name as its title.
    int entries = 0;
    for (QTreeWidgetItemIterator it(window->TreeView_Contents); *it; ++it) {
        // Entries with no page stored under Qt::UserRole are only headings.
        const QString local = (*it)->data(0, Qt::UserRole).toString();
        if (local.isEmpty())
            continue;  // a heading
        SCOPED_TRACE(local.toStdString());
        window->TreeView_Contents->setCurrentItem(*it);
        EXPECT_EQ(window->CurrentTopic(), local);
        EXPECT_EQ(window->CurrentTitle(), (*it)->text(0));
        ++entries;
    }
    // Every topic plus the contents page.
    EXPECT_EQ(entries, int(std::size(kTopics)) + 1);

    // Back steps to the page opened before the last contents entry, which is not the contents
    // page; Home returns to it.
    window->Button_Back->click();
    EXPECT_NE(window->CurrentTopic(), QStringLiteral("/index.html"));
    window->Button_Home->click();
    EXPECT_EQ(window->CurrentTopic(), QStringLiteral("/index.html"));
}

TEST_F(HelpTest, HelpWindowCanBeUsedWhileAModalDialogIsOpen)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bildgröße ändern"));
    QString topicAfterClick;
    // A zero-delay timer runs inside dialog.exec()'s event loop, so the help is opened and clicked
    // while the dialog is modal. The lambda accepts the dialog at the end so that exec() returns.
    QTimer::singleShot(0, &dialog, [&] {
        lmk::ShowHelpContext(lmk::help::Resolution);
        lmk::TForm_Help *window = lmk::HelpWindow();
        if (window) {
            QTreeWidget *tree = window->TreeView_Contents;
            QTreeWidgetItem *scan =
                tree->findItems(QStringLiteral("Fotos einscannen"), Qt::MatchRecursive).value(0);
            if (scan) {
                // Sent to the window as the window system would, so that a window blocked by
                // the modal dialog does not get it.
                const QPoint point = tree->viewport()->mapTo(
                    window, tree->visualItemRect(scan).center());
                // No keyboard modifiers.
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
            }
            topicAfterClick = window->CurrentTopic();
        }
        dialog.accept();
    });
    dialog.exec();
    // Reaching the scanning page proves the click got through while the dialog was open.
    EXPECT_EQ(topicAfterClick, QStringLiteral("/scannen.html"));
    ASSERT_NE(lmk::HelpWindow(), nullptr);
    EXPECT_TRUE(lmk::HelpWindow()->isVisible());  // the dialog's end leaves the help open
}

TEST_F(HelpTest, MissingFileGivesAMessageAndNoWindow)
{
    // A window exists before the file goes missing, so the test also checks that the old window is
    // removed.
    lmk::ShowHelpContext(lmk::help::MainWindow);
    ASSERT_NE(lmk::HelpWindow(), nullptr);
    lmktest::TempFolder folder;
    // A path in an empty temporary folder, so no file is there.
    lmk::HelpFileName = folder.Path(QStringLiteral("Lumikon.chm"));
    // Clicks OK on the message box and records its title and text.
    lmktest::TMessageBoxAnswerer answerer(QStringLiteral("OK"));
    lmk::ShowHelpContext(lmk::help::Scan);
    EXPECT_EQ(answerer.Titles, QStringList{QStringLiteral("Fehlermeldung")});
    EXPECT_EQ(answerer.Texts, QStringList{QStringLiteral("Die Hilfedatei wurde nicht gefunden!")});
    EXPECT_EQ(lmk::HelpWindow(), nullptr);
}

QByteArray CompiledFile()
{
    QFile file(kCompiledHelpFile);
    // Empty when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray RandomBytes(qsizetype count)
{
    // A fixed seed makes the damaged files the same on every run; each byte is the low byte of one
    // generator output.
    std::mt19937 random(1234);
    QByteArray bytes(count, '\0');
    for (char &byte : bytes)
        byte = char(random());
    return bytes;
}

// The compiled file with a stretch of its bytes overwritten.
QByteArray Scrambled(qsizetype from, qsizetype count)
{
    QByteArray bytes = CompiledFile();
    const QByteArray noise = RandomBytes(count);
    bytes.replace(from, count, noise);
    return bytes;
}

// The compiled file with one 32-bit number overwritten: at `offset`, or at `offset` from the start
// of the directory (the file names where it lies at 0x48) or from the compressed space's control
// data (behind its "LZXC" signature).
enum class From { File, Directory, ControlData };
// Writes `value` as 4 little-endian bytes. For From::Directory the base is the 64-bit
// little-endian number at 0x48, so WithNumber(From::Directory, 0x10, v) writes v 0x10 bytes past
// the directory's start; for From::ControlData the base lies 4 bytes before the first "LZXC".
QByteArray WithNumber(From from, qsizetype offset, quint32 value)
{
    QByteArray bytes = CompiledFile();
    if (from == From::Directory)
        offset += qsizetype(qFromLittleEndian<quint64>(bytes.constData() + 0x48));
    else if (from == From::ControlData)
        offset += bytes.indexOf("LZXC") - 4;
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// The compiled file with the directory entry of the compressed space's control data moved into
// the compressed space (the byte after the entry's name).
QByteArray WithCompressedControlData()
{
    QByteArray bytes = CompiledFile();
    const QByteArray name = "::DataSpace/Storage/MSCompressed/ControlData";
    // Sets the single byte right after the name.
    bytes[bytes.indexOf(name) + name.size()] = 1;
    return bytes;
}

TEST_F(HelpTest, DamagedFileGivesAMessageAndNoCrash)
{
    const QByteArray good = CompiledFile();
    // The file must be large enough for the fixed offsets and lengths below to fall inside it.
    ASSERT_GT(good.size(), 8192);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"random bytes", RandomBytes(20000)},
        {"header only", good.left(0x60)},
        {"cut after the directory", good.left(good.size() / 4)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"last bytes missing", good.left(good.size() - 16)},
        {"directory overwritten", Scrambled(0x60, 0x1000)},
        {"compressed pages overwritten", Scrambled(good.size() / 2, good.size() / 2)},
        {"start of the compressed pages overwritten", Scrambled(good.size() - 18000, 600)},
        // Lengths that chmlib would allocate as they stand, a directory it would walk for ever.
        {"a directory block of 3.8 GB", WithNumber(From::Directory, 0x10, 0xE4E4E4E4)},
        {"a directory that starts beyond its blocks", WithNumber(From::Directory, 0x20, 7)},
        {"a directory beyond the end of the file", WithNumber(From::File, 0x48, 0x7FFFFFF0)},
        {"a listing block that names itself as the next", WithNumber(From::Directory, 0x54 + 0x10, 0)},
        {"a decompression window of 2^31 bytes", WithNumber(From::ControlData, 0x10, 0x10000)},
        {"a decompression window of no power of two", WithNumber(From::ControlData, 0x10, 3)},
        {"no window per reset of the decompressor", WithNumber(From::ControlData, 0x14, 0)},
        {"no reset interval", WithNumber(From::ControlData, 0x0C, 0)},
        {"control data in the compressed space", WithCompressedControlData()},
    };
    // Each case gets its own temporary folder, so no damaged file is left for the next case.
    for (const auto &damage : cases) {
        SCOPED_TRACE(damage.what);
        lmktest::TempFolder folder;
        folder.Write(QStringLiteral("Lumikon.chm"), damage.bytes);
        lmk::HelpFileName = folder.Path(QStringLiteral("Lumikon.chm"));
        lmktest::TMessageBoxAnswerer answerer(QStringLiteral("OK"));
        lmk::ShowHelpContext(lmk::help::Frame);
        // Exactly one message, the one for a damaged file, whatever the damage.
        EXPECT_EQ(answerer.Texts, QStringList{QStringLiteral(
                                      "Die Hilfedatei ist beschädigt und kann nicht angezeigt werden!")});
        EXPECT_TRUE(lmk::HelpWindow() == nullptr || !lmk::HelpWindow()->isVisible());
        // Removes any hidden window so that the next case starts without one.
        delete lmk::HelpWindow();
    }
}

// Checks ParseContextMap on a small map built by hand.
TEST(HelpContextMap, DamagedEntriesAreLeftOut)
{
    auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // The length is given because the data contains nul bytes; without it the array would stop at
    // the first byte and be empty. Offset 1 is "/a/index.html", 15 is "/b.html" and 23 is
    // "/unterminated", which runs to the end without a nul.
    const QByteArray strings("\0/a/index.html\0/b.html\0/unterminated", 36);
    // Four pairs, 32 bytes. Context 1002 points at offset 999, beyond the strings, and is left
    // out.
    const QByteArray pairs = le32(1000) + le32(1) + le32(1001) + le32(15) + le32(1002) + le32(999) +
                             le32(1003) + le32(23);
    const struct {
        const char *what;
        QByteArray ivb;
        std::map<int, QString> expected;
    } cases[] = {
        {"all pairs", le32(32) + pairs,
         {{1000, "/a/index.html"}, {1001, "/b.html"}, {1003, "/unterminated"}}},
        {"count smaller than the pairs", le32(8) + pairs, {{1000, "/a/index.html"}}},
        {"count beyond the object", le32(4000) + pairs.left(12), {{1000, "/a/index.html"}}},
        {"too short", QByteArray("\x08\x00", 2), {}},
    };
    // A count of 8 covers one pair. A count of 4000 with only 12 bytes present leaves one whole
    // pair. A 2-byte object is too short for the count itself.
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(lmk::ParseContextMap(test.ivb, strings), test.expected);
    }
}

// The site-properties object is skipped. Tags and attributes are matched in any letter case, with
// double, single or no quotes. &amp; is decoded, backslashes become slashes, a leading slash is
// added and the #teil fragment is kept. An entry without Local is a heading whose nested list
// holds its children.
TEST(HelpContents, NestedListsBecomeATree)
{
    const QByteArray hhc = R"(<HTML><BODY>
<OBJECT type="text/site properties"><param name="Name" value="ignored"></OBJECT>
<UL>
 <LI><OBJECT type="text/sitemap"><param name="Name" value="Inhalt"><param name="Local" value="index.html"></OBJECT>
 <LI><object type='text/sitemap'><PARAM NAME=Name VALUE="Drucken &amp; Karten"></object>
 <UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Fotodruck"><param name="Local" value="druck\foto.html"></OBJECT>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Größe"><param name="Local" value="g.html#teil"></OBJECT>
 </UL>
 <LI><OBJECT type="text/sitemap"><param name="Name" value="Ende"><param name="Local" value="ende.html"></OBJECT>
</UL></BODY></HTML>)";
    const std::vector<lmk::TContentsEntry> tree = lmk::ParseContents(hhc);
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].Name, QStringLiteral("Inhalt"));
    EXPECT_EQ(tree[0].Local, QStringLiteral("/index.html"));
    EXPECT_EQ(tree[1].Name, QStringLiteral("Drucken & Karten"));
    EXPECT_TRUE(tree[1].Local.isEmpty());
    ASSERT_EQ(tree[1].Children.size(), 2u);
    EXPECT_EQ(tree[1].Children[0].Local, QStringLiteral("/druck/foto.html"));
    EXPECT_EQ(tree[1].Children[1].Name, QStringLiteral("Größe"));
    EXPECT_EQ(tree[1].Children[1].Local, QStringLiteral("/g.html#teil"));
    EXPECT_EQ(tree[2].Name, QStringLiteral("Ende"));
    EXPECT_TRUE(tree[2].Children.empty());
}

TEST(HelpContents, ListsNestedBeyondSixteenLevelsStayAtTheSixteenth)
{
    // A hundred thousand nested lists once made a tree so deep that freeing it overflowed the stack.
    constexpr int kLevels = 100000;
    // Each repetition opens a list holding one entry and never closes it, so each entry would sit
    // one level deeper than the one before.
    const QByteArray level = R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="x"></OBJECT>)";
    const std::vector<lmk::TContentsEntry> tree = lmk::ParseContents(level.repeated(kLevels));
    int depth = 0;
    std::size_t entries = 0;
    // Follows the last entry's children down, level by level, counting the entries on each level.
    for (const std::vector<lmk::TContentsEntry> *list = &tree; !list->empty(); list = &list->back().Children) {
        ++depth;
        entries += list->size();
    }
    // Levels 1 to 15 hold one entry each, so the sixteenth holds the other 99985 and none are
    // lost.
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(entries, std::size_t(kLevels));
}

}  // namespace
