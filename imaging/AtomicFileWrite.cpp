// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/AtomicFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lmk {

namespace {

constexpr int kUniqueLength = 6;          // the random characters that end a temporary name
constexpr int kMaxNameTries = 100;        // names tried before a folder counts as full of them
constexpr mode_t kPrivateMode = 0600;     // until the commit, no one else may read the data
constexpr mode_t kNewFileMode = 0666;     // a new file, before the user's umask
constexpr char kMarker[] = ".lmk-";       // what sets our temporary files apart from others'

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void ThrowSystemReason() { throw FileWriteError(SystemReason().toStdString()); }

QString HostName()
{
    std::array<char, HOST_NAME_MAX + 1> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return QStringLiteral("localhost");
    return QString::fromLocal8Bit(name.data());
}

QString RandomCharacters()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < kUniqueLength; ++i)
        text += QChar(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))]);
    return text;
}

// The name of a temporary file of `targetName` without the folder: "." + name + marker + host
// + "-" + pid + "-". A long target name is shortened so that the whole name with its random
// characters stays within the file system's limit on a name.
QString TemporaryNameStart(const QString &targetName, const QString &host, long long pid)
{
    const QString tail = QString::fromLatin1(kMarker) + host + '-' + QString::number(pid) + '-';
    const qsizetype room = NAME_MAX - 1 - QFile::encodeName(tail).size() - kUniqueLength;
    QString name = targetName;
    while (!name.isEmpty() && QFile::encodeName(name).size() > room)
        name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
    return '.' + name + tail;
}

// The process id in `rest` ("<host>-<pid>-XXXXXX") when the host is `host`, else -1.
long long OwnerOnThisHost(const QString &rest, const QString &host)
{
    const qsizetype uniqueDash = rest.size() - kUniqueLength - 1;
    if (uniqueDash <= 0 || rest.at(uniqueDash) != '-')
        return -1;
    const qsizetype pidDash = rest.lastIndexOf('-', uniqueDash - 1);
    if (pidDash <= 0 || rest.left(pidDash) != host)
        return -1;
    bool ok = false;
    const long long pid = rest.mid(pidDash + 1, uniqueDash - pidDash - 1).toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

struct DirCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
};

void RemoveStaleTemporariesIn(const QString &folder, const QString &targetName, const QString &host)
{
    const std::unique_ptr<DIR, DirCloser> entries(::opendir(QFile::encodeName(folder).constData()));
    if (!entries)
        return;  // creating the new temporary file reports why the folder cannot be used
    const QByteArray start = QFile::encodeName('.' + targetName.left(1));
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(entries.get())) {
        if (std::strncmp(entry->d_name, start.constData(), std::size_t(start.size())) != 0)
            continue;  // the cheap test first: a folder of photos holds thousands of other files
        const QString name = QFile::decodeName(entry->d_name);
        const qsizetype marker = name.lastIndexOf(QLatin1String(kMarker));
        if (marker < 0)
            continue;
        const long long pid = OwnerOnThisHost(name.mid(marker + qsizetype(sizeof kMarker - 1)), host);
        if (pid < 0 || pid == self || name != TemporaryNameStart(targetName, host, pid) + name.right(kUniqueLength))
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(entries.get()), entry->d_name, 0);
    }
}

// The mode the committed file gets: the old file's, else a new file's under the user's umask.
mode_t CommittedMode(const QByteArray &target)
{
    struct stat old {};
    if (::stat(target.constData(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kNewFileMode & ~mask;
}

// After a rename, the folder's entry reaches the disk only when the folder is flushed. The file
// has been replaced by then, so a folder that cannot be flushed is no failure of the write.
void FlushFolder(const QString &folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

}  // namespace

QString TAtomicFileWrite::TemporaryNamePrefix(const QString &targetFileName, long long pid)
{
    const QFileInfo target(targetFileName);
    return target.absolutePath() + '/' + TemporaryNameStart(target.fileName(), HostName(), pid);
}

void TAtomicFileWrite::RemoveStaleTemporaries(const QString &targetFileName)
{
    const QFileInfo target(targetFileName);
    if (!target.fileName().isEmpty())
        RemoveStaleTemporariesIn(target.absolutePath(), target.fileName(), HostName());
}

TAtomicFileWrite::TAtomicFileWrite(const QString &targetFileName) : FTarget(targetFileName)
{
    RemoveStaleTemporaries(targetFileName);
    const QString folder = QFileInfo(targetFileName).absolutePath();

    FFile = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, kPrivateMode);
    if (FFile >= 0) {
        const QString unnamed = QStringLiteral("/proc/self/fd/%1").arg(FFile);
        if (::access(QFile::encodeName(unnamed).constData(), W_OK) == 0) {
            FTemporary = unnamed;
            return;
        }
        ::close(FFile);  // without /proc the unnamed file cannot be reached by name
    }
    // A file system without unnamed files: the temporary file has its name from the start.
    QByteArray pattern = QFile::encodeName(TemporaryNamePrefix(targetFileName, ::getpid()) + "XXXXXX");
    FFile = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (FFile < 0)
        ThrowSystemReason();
    FNamed = FTemporary = QFile::decodeName(pattern);
}

TAtomicFileWrite::~TAtomicFileWrite()
{
    if (!FCommitted && !FNamed.isEmpty())
        ::unlink(QFile::encodeName(FNamed).constData());
    ::close(FFile);
}

void TAtomicFileWrite::Commit()
{
    const QByteArray target = QFile::encodeName(FTarget);
    if (::fchmod(FFile, CommittedMode(target)) != 0 || ::fdatasync(FFile) != 0)
        ThrowSystemReason();
    QByteArray named = QFile::encodeName(FNamed);
    if (FNamed.isEmpty()) {
        // There is no call that gives an unnamed file a name that already exists, so it is
        // named beside the target first and then renamed over it, with nothing in between that
        // would widen the gap.
        const QByteArray unnamed = QFile::encodeName(FTemporary);
        const QString start = TemporaryNamePrefix(FTarget, ::getpid());
        for (int tries = 0; named.isEmpty(); ++tries) {
            const QByteArray candidate = QFile::encodeName(start + RandomCharacters());
            if (::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
                named = candidate;
            else if (errno != EEXIST || tries == kMaxNameTries)
                ThrowSystemReason();
        }
    }
    const int renamed = std::rename(named.constData(), target.constData());
    const int reason = errno;
    FNamed = QFile::decodeName(named);  // the destructor removes it if the rename failed
    if (renamed != 0) {
        errno = reason;
        ThrowSystemReason();
    }
    FCommitted = true;
    FlushFolder(QFileInfo(FTarget).absolutePath());
}

void WriteFileAtomically(const QString &targetFileName, QByteArrayView bytes)
{
    TAtomicFileWrite write(targetFileName);
    QFile file(write.TemporaryFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        throw FileWriteError(file.errorString().toStdString());
    file.close();  // flushes Qt's buffer; a failure there shows in error()
    if (file.error() != QFileDevice::NoError)
        throw FileWriteError(file.errorString().toStdString());
    write.Commit();
}

}  // namespace lmk
