// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Unit_Help.h"

#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWindow>
#include <QtEndian>

#include <chm_lib.h>

#include <algorithm>
#include <cstdint>

namespace lmk {

namespace {

const QString kHelpScheme = QStringLiteral("lmkhelp");
const QString kFileMissingText = QStringLiteral("Die Hilfedatei wurde nicht gefunden!");
const QString kFileDamagedText =
    QStringLiteral("Die Hilfedatei ist beschädigt und kann nicht angezeigt werden!");
const QString kDefaultWindowTitle = QStringLiteral("LMK Lumikon - Hilfe");

// No page, picture or table of a help file comes near this; a bigger length is a damaged
// directory entry and must not make us allocate it.
constexpr LONGUINT64 kMaxObjectBytes = 64u * 1024u * 1024u;

// Levels of the table of contents kept as a tree. A help file's contents are two or three levels
// deep; lists nested deeper go into the deepest level, so that a damaged file cannot nest the tree
// (and the recursion that fills the contents view and frees the tree) without bound.
constexpr std::size_t kMaxContentsDepth = 16;

// The headers of a compiled help file whose sizes chmlib takes as they are: it allocates a
// directory block or a block of the compressed data of whatever length the file names, before a
// byte of it is read, so a damaged length of gigabytes would be allocated. These are checked
// before chmlib sees them.
namespace chm {
// The file header ("ITSF"): where the directory lies.
constexpr qsizetype kFileHeaderBytes = 0x58;
constexpr qsizetype kFileHeaderV3Bytes = 0x60;  // version 3 adds where the uncompressed space starts
constexpr qsizetype kDataOffsetAt = 0x58;       // 64-bit
constexpr qsizetype kDirectoryOffsetAt = 0x48;  // 64-bit
constexpr qsizetype kDirectoryLengthAt = 0x50;  // 64-bit
// The directory header ("ITSP") at the start of the directory: its blocks.
constexpr qsizetype kDirectoryHeaderBytes = 0x54;
constexpr qsizetype kBlockLengthAt = 0x10;
constexpr qsizetype kIndexRootAt = 0x1C;  // signed; -1: none
constexpr qsizetype kIndexHeadAt = 0x20;
// The directory's blocks: listing blocks ("PMGL") name the next one (-1: the last), index blocks
// ("PMGI") hold entries of a name and the block to look in; both leave free space at their end.
constexpr qsizetype kFreeSpaceAt = 0x04;
constexpr qsizetype kNextListingBlockAt = 0x10;  // signed
constexpr qsizetype kListingBlockHeaderBytes = 0x14;
constexpr qsizetype kIndexBlockHeaderBytes = 0x08;
// Directory blocks are 4 KiB (8 KiB from some compilers); the compressed data comes in blocks of
// 32 KiB; the decompressor's window is 32 KiB to 2 MiB.
constexpr quint32 kMaxDirectoryBlockBytes = 64 * 1024;
constexpr quint64 kMaxDataBlockBytes = 1024 * 1024;
constexpr quint32 kMinWindowBytes = 1u << 15;
constexpr quint32 kMaxWindowBytes = 1u << 21;
// The compressed space's reset table and control data.
constexpr char kResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
constexpr qsizetype kResetTableBytes = 0x28;
constexpr qsizetype kDataBlockLengthAt = 0x20;  // 64-bit
constexpr char kControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr char kContent[] = "::DataSpace/Storage/MSCompressed/Content";
constexpr quint64 kMaxDescriptionBytes = 4096;  // reset table and control data: a few dozen bytes
constexpr qsizetype kControlDataBytes = 0x1C;
constexpr qsizetype kControlVersionAt = 0x08;
constexpr qsizetype kResetIntervalAt = 0x0C;
constexpr qsizetype kWindowSizeAt = 0x10;
constexpr qsizetype kWindowsPerResetAt = 0x14;
constexpr quint32 kWindowUnitVersion = 2;  // version 2 counts the window in 32-KiB units
constexpr quint32 kWindowUnitBytes = 0x8000;
}  // namespace chm

// Codes of the "/#SYSTEM" records this window uses.
enum SystemCode : quint16 { ContentsFileCode = 0, DefaultTopicCode = 2, TitleCode = 3 };

quint32 ReadLE32(const QByteArray &bytes, qsizetype pos)
{
    return qFromLittleEndian<quint32>(bytes.constData() + pos);
}

quint16 ReadLE16(const QByteArray &bytes, qsizetype pos)
{
    return qFromLittleEndian<quint16>(bytes.constData() + pos);
}

quint64 ReadLE64(const QByteArray &bytes, qsizetype pos)
{
    return qFromLittleEndian<quint64>(bytes.constData() + pos);
}

// A number of the directory's variable length: 7 bits a byte, the first byte the highest, a set
// top bit meaning that another byte follows. Nothing when the block ends first.
std::optional<quint64> ReadEncodedInteger(const QByteArray &block, qsizetype &pos, qsizetype end)
{
    constexpr int kBitsPerByte = 7;
    constexpr unsigned kMore = 0x80;
    constexpr int kMaxBytes = 9;  // 63 bits
    quint64 value = 0;
    for (int i = 0; i < kMaxBytes && pos < end; ++i) {
        const auto byte = quint8(block[pos++]);
        value = (value << kBitsPerByte) | (byte & ~kMore);
        if (!(byte & kMore))
            return value;
    }
    return std::nullopt;
}

// True when every entry of an index block ("PMGI") names a block before it, so that a search
// from the root, which chmlib follows without a limit, always comes to an end.
bool IndexBlockPointsBack(const QByteArray &block, quint64 index)
{
    const quint32 freeSpace = ReadLE32(block, chm::kFreeSpaceAt);
    if (freeSpace > quint32(block.size()) - chm::kIndexBlockHeaderBytes)
        return false;
    const qsizetype end = block.size() - qsizetype(freeSpace);
    for (qsizetype pos = chm::kIndexBlockHeaderBytes; pos < end;) {
        const std::optional<quint64> nameBytes = ReadEncodedInteger(block, pos, end);
        if (!nameBytes || *nameBytes > quint64(end - pos))
            return false;
        pos += qsizetype(*nameBytes);
        const std::optional<quint64> child = ReadEncodedInteger(block, pos, end);
        if (!child || *child >= index)
            return false;
    }
    return true;
}

// Where an object of the uncompressed space lies, counted from the start of that space.
struct TObjectPlace {
    quint64 Start = 0;
    quint64 Length = 0;
};

// The compressed space's reset table and control data, which chmlib reads while it opens the
// file; nothing when the file has no compressed space.
struct TCompressionObjects {
    std::optional<TObjectPlace> ResetTable;
    std::optional<TObjectPlace> ControlData;
};

// True when the entries of a listing block ("PMGL") can be read, and those of the objects that
// describe the compressed space lie in the uncompressed space and are small: read from the
// compressed space they would reach the decompressor before it is set up, and chmlib allocates
// the control data at any length. Their places go to `found`.
bool ListingBlockFits(const QByteArray &block, TCompressionObjects &found)
{
    const quint32 freeSpace = ReadLE32(block, chm::kFreeSpaceAt);
    if (freeSpace > quint32(block.size()) - chm::kListingBlockHeaderBytes)
        return false;
    const qsizetype end = block.size() - qsizetype(freeSpace);
    for (qsizetype pos = chm::kListingBlockHeaderBytes; pos < end;) {
        const std::optional<quint64> nameBytes = ReadEncodedInteger(block, pos, end);
        if (!nameBytes || *nameBytes > quint64(end - pos))
            return false;
        const QByteArray name = block.mid(pos, qsizetype(*nameBytes));
        pos += qsizetype(*nameBytes);
        const std::optional<quint64> space = ReadEncodedInteger(block, pos, end);
        const std::optional<quint64> start = ReadEncodedInteger(block, pos, end);
        const std::optional<quint64> length = ReadEncodedInteger(block, pos, end);
        if (!space || !start || !length)
            return false;
        std::optional<TObjectPlace> *place = name == chm::kResetTable       ? &found.ResetTable
                                             : name == chm::kControlData    ? &found.ControlData
                                                                             : nullptr;
        if (place || name == chm::kContent) {
            if (*space != CHM_UNCOMPRESSED)
                return false;
            if (place) {
                if (*length > chm::kMaxDescriptionBytes)
                    return false;
                *place = TObjectPlace{*start, *length};
            }
        }
    }
    return true;
}

// True when the compressed space's description allows decompression as chmlib does it: it
// divides by the block length and by the blocks between two resets of the decompressor,
// (reset interval / half the window) * windows per reset.
bool CompressionFits(const QByteArray &resetTable, const QByteArray &control)
{
    if (resetTable.size() < chm::kResetTableBytes || control.size() < chm::kControlDataBytes)
        return false;
    const quint64 blockBytes = ReadLE64(resetTable, chm::kDataBlockLengthAt);
    quint64 window = ReadLE32(control, chm::kWindowSizeAt);
    quint64 resetInterval = ReadLE32(control, chm::kResetIntervalAt);
    if (ReadLE32(control, chm::kControlVersionAt) == chm::kWindowUnitVersion) {
        window *= chm::kWindowUnitBytes;
        resetInterval *= chm::kWindowUnitBytes;
    }
    const quint64 windowsPerReset = ReadLE32(control, chm::kWindowsPerResetAt);
    const bool windowSane = window >= chm::kMinWindowBytes && window <= chm::kMaxWindowBytes &&
                            (window & (window - 1)) == 0;
    return blockBytes > 0 && blockBytes <= chm::kMaxDataBlockBytes && windowSane && resetInterval > 0 &&
           resetInterval % (window / 2) == 0 && windowsPerReset > 0 &&
           (resetInterval / (window / 2)) * windowsPerReset <= UINT32_MAX;
}

// True when the file's directory, as its headers describe it, lies inside the file, is made of
// blocks of a sane length, and can be walked to its end: chmlib follows the chain of listing
// blocks ("PMGL", each naming the next) and the index blocks without counting its steps, so a
// block that names itself would keep it reading for ever.
bool DirectoryFitsFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const quint64 fileBytes = quint64(file.size());
    const QByteArray header = file.read(chm::kFileHeaderV3Bytes);
    if (header.size() < chm::kFileHeaderBytes)
        return false;
    const quint64 offset = ReadLE64(header, chm::kDirectoryOffsetAt);
    const quint64 length = ReadLE64(header, chm::kDirectoryLengthAt);
    if (offset > fileBytes || length > fileBytes - offset || length < quint64(chm::kDirectoryHeaderBytes) ||
        !file.seek(qint64(offset)))
        return false;
    const QByteArray directory = file.read(qint64(length));
    if (quint64(directory.size()) != length)
        return false;
    const quint32 blockBytes = ReadLE32(directory, chm::kBlockLengthAt);
    if (blockBytes < chm::kListingBlockHeaderBytes || blockBytes > chm::kMaxDirectoryBlockBytes)
        return false;
    const quint64 blocks = (length - chm::kDirectoryHeaderBytes) / blockBytes;
    const qint32 root = qint32(ReadLE32(directory, chm::kIndexRootAt));
    const qint32 head = qint32(ReadLE32(directory, chm::kIndexHeadAt));
    const auto isBlock = [blocks](qint64 index) { return index >= 0 && quint64(index) < blocks; };
    if (!isBlock(head) || (root != -1 && !isBlock(root)))
        return false;
    const auto block = [&](quint64 index) {
        return directory.mid(chm::kDirectoryHeaderBytes + qsizetype(index * blockBytes), blockBytes);
    };
    for (quint64 index = 0; index < blocks; ++index)
        if (block(index).startsWith("PMGI") && !IndexBlockPointsBack(block(index), index))
            return false;
    // The listing chain ends (-1) within as many steps as there are blocks, or it runs in a circle.
    TCompressionObjects compression;
    qint64 next = head;
    for (quint64 steps = 0; next != -1; ++steps) {
        if (steps == blocks || !isBlock(next))
            return false;
        const QByteArray listing = block(quint64(next));
        if (!listing.startsWith("PMGL") || !ListingBlockFits(listing, compression))
            return false;
        next = qint32(ReadLE32(listing, chm::kNextListingBlockAt));
    }
    if (!compression.ResetTable && !compression.ControlData)
        return true;
    if (!compression.ResetTable || !compression.ControlData)
        return false;
    // The uncompressed space follows the directory, or starts where the newer header says.
    const quint64 space = header.size() >= chm::kFileHeaderV3Bytes ? ReadLE64(header, chm::kDataOffsetAt)
                                                                   : offset + length;
    const auto read = [&](const TObjectPlace &place) {
        const quint64 at = space + place.Start;
        if (at < space || at > fileBytes || place.Length > fileBytes - at || !file.seek(qint64(at)))
            return QByteArray();
        return file.read(qint64(place.Length));
    };
    return CompressionFits(read(*compression.ResetTable), read(*compression.ControlData));
}

// Text written by the help compiler: UTF-8 where it is valid, else the 8-bit code page.
QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// A zero-terminated string inside a record (the terminator may be missing).
QString ZeroTerminated(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return DecodeText(end < 0 ? bytes : bytes.left(end));
}

// "index.html", "\\bilder\\x.png", "ms-its:Lumikon.chm::/a.html" -> "/index.html" ...
QString NormalizedObjectPath(QString path)
{
    const qsizetype separator = path.indexOf(QStringLiteral("::"));
    if (separator >= 0)
        path = path.mid(separator + 2);
    path.replace('\\', '/');
    if (!path.startsWith('/'))
        path.prepend('/');
    return path;
}

QString HtmlAttributeText(const QString &value)
{
    return QTextDocumentFragment::fromHtml(value).toPlainText();
}

QMap<QString, QString> TagAttributes(const QString &text)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    QMap<QString, QString> attributes;
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString value = match.captured(2);
        if (value.isEmpty())
            value = match.captured(3);
        if (value.isEmpty())
            value = match.captured(4);
        attributes.insert(match.captured(1).toLower(), HtmlAttributeText(value));
    }
    return attributes;
}

}  // namespace

std::map<int, QString> ParseContextMap(const QByteArray &ivb, const QByteArray &strings)
{
    std::map<int, QString> topics;
    if (ivb.size() < 4)
        return topics;
    const qsizetype end = std::min<qsizetype>(ivb.size(), 4 + qsizetype(ReadLE32(ivb, 0)));
    for (qsizetype pos = 4; pos + 8 <= end; pos += 8) {
        const int context = int(ReadLE32(ivb, pos));
        const quint32 offset = ReadLE32(ivb, pos + 4);
        if (offset >= quint32(strings.size()))
            continue;
        const QString name = ZeroTerminated(strings.mid(offset));
        if (!name.isEmpty())
            topics.emplace(context, name);
    }
    return topics;
}

std::vector<TContentsEntry> ParseContents(const QByteArray &hhc)
{
    static const QRegularExpression tag(QStringLiteral(R"re(<\s*(/?)\s*(\w+)([^>]*)>)re"));
    std::vector<TContentsEntry> root;
    // The lists being filled, outermost first. Only the last one grows, so the pointers to
    // the outer ones stay valid.
    std::vector<std::vector<TContentsEntry> *> lists;
    std::optional<TContentsEntry> entry;  // the sitemap object being read
    const QString text = DecodeText(hhc);
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        std::vector<TContentsEntry> *current = lists.empty() ? &root : lists.back();
        if (name == QLatin1String("ul")) {
            if (closing) {
                if (!lists.empty())
                    lists.pop_back();
            } else {
                // A nested list belongs to the item before it.
                const bool nested = !lists.empty() && !current->empty() && lists.size() < kMaxContentsDepth;
                lists.push_back(nested ? &current->back().Children : current);
            }
        } else if (name == QLatin1String("object")) {
            if (closing) {
                if (entry)
                    current->push_back(std::move(*entry));
                entry.reset();
            } else if (TagAttributes(match.captured(3)).value(QStringLiteral("type"))
                           .compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0) {
                entry.emplace();
            }
        } else if (name == QLatin1String("param") && entry) {
            const QMap<QString, QString> attributes = TagAttributes(match.captured(3));
            const QString key = attributes.value(QStringLiteral("name")).toLower();
            const QString value = attributes.value(QStringLiteral("value"));
            if (key == QLatin1String("name"))
                entry->Name = value;
            else if (key == QLatin1String("local") && !value.isEmpty())
                entry->Local = NormalizedObjectPath(value);
        }
    }
    return root;
}

// --- THelpFile ----------------------------------------------------------------------------

void THelpFile::TCloser::operator()(chmFile *file) const { chm_close(file); }

THelpFile::THelpFile(const QString &fileName) : FFileName(fileName)
{
    if (QFileInfo(fileName).isFile() && DirectoryFitsFile(fileName))
        FFile.reset(chm_open(QFile::encodeName(fileName).constData()));
    if (!FFile)
        throw THelpFileError("cannot open the help file " + fileName.toStdString());
    CheckObjects();
    ReadSystemInfo();
    ReadContextMap();
    if (!FContentsFile.isEmpty())
        if (const std::optional<QByteArray> hhc = ReadObject(FContentsFile))
            FContents = ParseContents(*hhc);
    if (FDefaultTopic.isEmpty() && !FContents.empty())
        FDefaultTopic = FContents.front().Local;
    if (FDefaultTopic.isEmpty() || !ReadPage(FDefaultTopic))
        throw THelpFileError("the start page of the help file cannot be read");
}

void THelpFile::CheckObjects() const
{
    // chmlib reads a cut-off or overwritten file without complaint: it hands out zeros for a
    // missing part and whatever the decompressor makes of damaged data. So every object of the
    // uncompressed space (among them the compressed space itself) must still end inside the
    // file, and every text object must read back as text. The help file is small; reading it
    // once when the window opens costs a few milliseconds.
    std::vector<chmUnitInfo> objects;
    chm_enumerate(
        FFile.get(), CHM_ENUMERATE_ALL,
        [](chmFile *, chmUnitInfo *info, void *context) -> int {
            static_cast<std::vector<chmUnitInfo> *>(context)->push_back(*info);
            return CHM_ENUMERATOR_CONTINUE;
        },
        &objects);
    static const QRegularExpression textObject(QStringLiteral(R"re(\.(html?|hhc|hhk|css)$)re"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (chmUnitInfo &info : objects) {
        if (info.space == CHM_UNCOMPRESSED && info.length > 0) {
            unsigned char last = 0;
            if (chm_retrieve_object(FFile.get(), &info, &last, info.length - 1, 1) != 1)
                throw THelpFileError("the help file is truncated");
        }
        const QString path = QString::fromUtf8(info.path);
        if (textObject.match(path).hasMatch() && !ReadPage(path))
            throw THelpFileError("damaged object in the help file: " + path.toStdString());
    }
}

void THelpFile::ReadContextMap()
{
    // The map is optional, but a map that is there must be whole: a damaged one would send a
    // help request to the wrong page without a word.
    const std::optional<QByteArray> ivb = ReadObject(QStringLiteral("/#IVB"));
    if (!ivb)
        return;
    const QByteArray strings = ReadObject(QStringLiteral("/#STRINGS")).value_or(QByteArray());
    const std::map<int, QString> names = ParseContextMap(*ivb, strings);
    if (ivb->size() < 4 || ReadLE32(*ivb, 0) != quint32(ivb->size() - 4) ||
        qsizetype(names.size()) * 8 != ivb->size() - 4)
        throw THelpFileError("the context map of the help file is damaged");
    for (const auto &[context, name] : names) {
        const QString path = ObjectPathOfTopic(name);
        if (path.isEmpty())
            throw THelpFileError("the context map names a missing topic");
        FTopics.emplace(context, path);
    }
}

void THelpFile::ReadSystemInfo()
{
    // "/#SYSTEM": a 32-bit version, then records of a 16-bit code, a 16-bit length and data.
    const QByteArray system = ReadObject(QStringLiteral("/#SYSTEM")).value_or(QByteArray());
    for (qsizetype pos = 4; pos + 4 <= system.size();) {
        const quint16 code = ReadLE16(system, pos);
        const quint16 length = ReadLE16(system, pos + 2);
        const QByteArray data = system.mid(pos + 4, length);
        pos += 4 + length;
        switch (code) {
        case ContentsFileCode: FContentsFile = NormalizedObjectPath(ZeroTerminated(data)); break;
        case DefaultTopicCode: FDefaultTopic = NormalizedObjectPath(ZeroTerminated(data)); break;
        case TitleCode: FTitle = ZeroTerminated(data); break;
        default: break;
        }
    }
}

std::optional<QByteArray> THelpFile::ReadObject(const QString &path) const
{
    chmUnitInfo info{};
    const QByteArray objectPath = path.toUtf8();
    if (objectPath.isEmpty() ||
        chm_resolve_object(FFile.get(), objectPath.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (info.length > kMaxObjectBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return bytes;
    const LONGINT64 read = chm_retrieve_object(
        FFile.get(), &info, reinterpret_cast<unsigned char *>(bytes.data()), 0,
        LONGINT64(info.length));
    if (read != LONGINT64(info.length))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> THelpFile::ReadPage(const QString &path) const
{
    // A text page starts with markup and never holds a zero byte; anything else was decoded
    // from damaged data.
    std::optional<QByteArray> page = ReadObject(QUrl(path).path());
    if (!page || page->contains('\0'))
        return std::nullopt;
    QByteArray start = page->left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3).trimmed();
    if (!start.isEmpty() && !start.startsWith('<') && !start.startsWith("/*"))
        return std::nullopt;
    return page;
}

QString THelpFile::ObjectPathOfTopic(const QString &topicName) const
{
    // The context map names each topic by its page's path inside the file ("/hauptfenster.html";
    // files from other compilers leave out the first slash).
    const QString path = NormalizedObjectPath(topicName);
    chmUnitInfo info{};
    if (chm_resolve_object(FFile.get(), path.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS)
        return path;
    return {};
}

QString THelpFile::TopicOfContext(int context) const
{
    const auto it = FTopics.find(context);
    return it == FTopics.end() ? QString() : it->second;
}

// --- THelpBrowser -------------------------------------------------------------------------

QUrl HelpUrl(const QString &path)
{
    QUrl base;
    base.setScheme(kHelpScheme);
    base.setPath(QStringLiteral("/"));
    return base.resolved(QUrl(NormalizedObjectPath(path)));
}

THelpBrowser::THelpBrowser(const THelpFile &file, QWidget *parent)
    : QTextBrowser(parent), FFile(file)
{
}

QVariant THelpBrowser::loadResource(int type, const QUrl &name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // Pages of the help file reach only the help file, never the disk or the network.
    if (url.scheme() != kHelpScheme)
        return {};
    const std::optional<QByteArray> bytes = FFile.ReadObject(url.path(QUrl::FullyDecoded));
    if (!bytes)
        return {};
    switch (type) {
    case QTextDocument::HtmlResource: {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(*bytes);
        return decoder.isValid() ? QString(decoder(*bytes)) : DecodeText(*bytes);
    }
    case QTextDocument::StyleSheetResource: return DecodeText(*bytes);
    case QTextDocument::ImageResource: return QImage::fromData(*bytes);
    default: return *bytes;
    }
}

// --- TForm_Help ---------------------------------------------------------------------------

TForm_Help::TForm_Help(std::unique_ptr<THelpFile> file) : QWidget(nullptr), FFile(std::move(file))
{
    setWindowTitle(FFile->Title().isEmpty() ? kDefaultWindowTitle : FFile->Title());
    // The help window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    Button_Back = new QPushButton(QStringLiteral("&Zurück"), this);
    Button_Forward = new QPushButton(QStringLiteral("&Vorwärts"), this);
    Button_Home = new QPushButton(QStringLiteral("&Startseite"), this);
    Button_Back->setEnabled(false);
    Button_Forward->setEnabled(false);
    Button_Back->setToolTip(QStringLiteral("Zur vorigen Seite (Alt+Links)"));
    Button_Forward->setToolTip(QStringLiteral("Zur nächsten Seite (Alt+Rechts)"));

    TreeView_Contents = new QTreeWidget(this);
    TreeView_Contents->setHeaderHidden(true);
    TreeView_Contents->setColumnCount(1);
    FillContents(nullptr, FFile->Contents());
    TreeView_Contents->expandAll();

    Browser_Topic = new THelpBrowser(*FFile, this);
    Browser_Topic->setOpenLinks(false);
    // The pages are written for a light page, whatever the program's dark look.
    QPalette pagePalette = Browser_Topic->palette();
    pagePalette.setColor(QPalette::Base, Qt::white);
    pagePalette.setColor(QPalette::Text, Qt::black);
    Browser_Topic->setPalette(pagePalette);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(TreeView_Contents);
    splitter->addWidget(Browser_Topic);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button_Back);
    buttons->addWidget(Button_Forward);
    buttons->addWidget(Button_Home);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(Button_Back, &QPushButton::clicked, Browser_Topic, &QTextBrowser::backward);
    connect(Button_Forward, &QPushButton::clicked, Browser_Topic, &QTextBrowser::forward);
    connect(Button_Home, &QPushButton::clicked, this,
            [this] { ShowTopic(FFile->DefaultTopic()); });
    connect(Browser_Topic, &QTextBrowser::backwardAvailable, Button_Back, &QWidget::setEnabled);
    connect(Browser_Topic, &QTextBrowser::forwardAvailable, Button_Forward,
            &QWidget::setEnabled);
    connect(Browser_Topic, &QTextBrowser::sourceChanged, this,
            &TForm_Help::Browser_TopicSourceChanged);
    connect(Browser_Topic, &QTextBrowser::anchorClicked, this,
            &TForm_Help::Browser_TopicAnchorClicked);
    connect(TreeView_Contents, &QTreeWidget::currentItemChanged, this,
            &TForm_Help::TreeView_ContentsCurrentItemChanged);
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, [this] { Browser_Topic->backward(); });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this, [this] { Browser_Topic->forward(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });

    // A comfortable reading size that still fits the screen.
    const QRect available = screen()->availableGeometry();
    const int width = std::min(960, available.width() * 9 / 10);
    resize(width, std::min(700, available.height() * 9 / 10));
    const int contentsWidth = std::min(270, width / 3);
    splitter->setSizes({contentsWidth, width - contentsWidth});
}

void TForm_Help::FillContents(QTreeWidgetItem *parent, const std::vector<TContentsEntry> &entries)
{
    for (const TContentsEntry &entry : entries) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView_Contents);
        item->setText(0, entry.Name);
        item->setData(0, Qt::UserRole, entry.Local);
        FillContents(item, entry.Children);
    }
}

void TForm_Help::ShowTopic(const QString &path) { Browser_Topic->setSource(HelpUrl(path)); }

QString TForm_Help::CurrentTopic() const { return Browser_Topic->source().path(); }

QString TForm_Help::CurrentTitle() const { return Browser_Topic->documentTitle(); }

void TForm_Help::Browser_TopicSourceChanged(const QUrl &url)
{
    // The contents follow the page, without opening it a second time.
    const QSignalBlocker blocker(TreeView_Contents);
    for (QTreeWidgetItemIterator it(TreeView_Contents); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString().compare(url.path(), Qt::CaseInsensitive) == 0) {
            TreeView_Contents->setCurrentItem(*it);
            return;
        }
    }
    TreeView_Contents->clearSelection();
}

void TForm_Help::Browser_TopicAnchorClicked(const QUrl &url)
{
    const QUrl target = url.isRelative() ? Browser_Topic->source().resolved(url) : url;
    if (target.scheme() == kHelpScheme)
        Browser_Topic->setSource(target);
    else
        QDesktopServices::openUrl(target);  // mail and web addresses
}

void TForm_Help::TreeView_ContentsCurrentItemChanged(QTreeWidgetItem *item)
{
    if (item && !item->data(0, Qt::UserRole).toString().isEmpty())
        ShowTopic(item->data(0, Qt::UserRole).toString());
}

// --- ShowHelpContext ----------------------------------------------------------------------

namespace {

QPointer<TForm_Help> &OpenHelpWindow()
{
    static QPointer<TForm_Help> window;
    return window;
}

QString CurrentHelpFileName()
{
    return HelpFileName.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/Lumikon.chm")
               : HelpFileName;
}

// The window of the help file, opened when needed; nullptr after the message why it cannot be.
TForm_Help *HelpWindowOf(const QString &fileName)
{
    QPointer<TForm_Help> &window = OpenHelpWindow();
    if (window && window->HelpFile().FileName() != fileName)
        delete window.data();
    if (window)
        return window;
    if (!QFileInfo(fileName).isFile()) {
        MsgBox(kFileMissingText, MsgKind::Error, MsgButtons::OK);
        return nullptr;
    }
    std::unique_ptr<THelpFile> file;
    try {
        file = std::make_unique<THelpFile>(fileName);
    } catch (const THelpFileError &) {
        MsgBox(kFileDamagedText, MsgKind::Error, MsgButtons::OK);
        return nullptr;
    }
    window = new TForm_Help(std::move(file));
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    return window;
}

// A modal dialog blocks every window outside its own family; the help window opened from it
// joins the family so that it can be read and scrolled while the dialog stays open.
void KeepUsableBesideModalDialog(TForm_Help *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window || !modal->windowHandle() || !window->windowHandle())
        return;
    window->windowHandle()->setTransientParent(modal->windowHandle());
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        QObject::connect(dialog, &QDialog::finished, window, [window] {
            if (window->windowHandle())
                window->windowHandle()->setTransientParent(nullptr);
        });
    }
}

}  // namespace

TForm_Help *HelpWindow() { return OpenHelpWindow().data(); }

void ShowHelpContext(int context)
{
    TForm_Help *window = HelpWindowOf(CurrentHelpFileName());
    if (!window)
        return;
    // A number without a topic opens the contents page rather than nothing.
    const QString topic = window->HelpFile().TopicOfContext(context);
    const QString page = topic.isEmpty() ? window->HelpFile().DefaultTopic() : topic;
    if (!window->HelpFile().ReadPage(page)) {
        MsgBox(kFileDamagedText, MsgKind::Error, MsgButtons::OK);
        return;
    }
    window->ShowTopic(page);
    window->show();
    KeepUsableBesideModalDialog(window);
    window->raise();
    window->activateWindow();
}

}  // namespace lmk
