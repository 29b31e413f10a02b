// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a user's file so that neither a failed write, nor a crash, nor a kill at any moment, nor
// a power cut leaves half a file or destroys the old one, and so that a killed write leaves no
// temporary file behind.
//
// The data goes into a file without a name in the target's folder (O_TMPFILE); it is reached
// through the name "/proc/self/fd/N", which every writer of a file name (picture encoders, Exiv2,
// QFile) can open. `Commit` flushes it to the disk, gives it a name beside the target and renames
// that over the target, then flushes the folder. A kill before the commit leaves nothing: the
// kernel frees an inode that has no name. Only a kill between naming and renaming (two system
// calls) can leave a named temporary file; it carries the host and process id of its writer
// (".<target name>.lmk-<host>-<pid>-XXXXXX"), and the next write of the same target removes every
// such file whose process is gone, as does RemoveStaleTemporaries, which the program calls for
// its settings and archive when it starts. Where the file system has no unnamed files the data is
// written under that name from the start, and the same sweep removes what a killed write left.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <stdexcept>

namespace lmk {

class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAtomicFileWrite {
public:
    // Removes the stale temporary files of `targetFileName` and creates the new temporary file;
    // throws FileWriteError with the system's reason.
    explicit TAtomicFileWrite(const QString &targetFileName);
    ~TAtomicFileWrite();
    TAtomicFileWrite(const TAtomicFileWrite &) = delete;
    TAtomicFileWrite &operator=(const TAtomicFileWrite &) = delete;

    // Where the data is to be written before the commit (open it for writing, write, close).
    const QString &TemporaryFileName() const { return FTemporary; }
    // Flushes the data to the disk, gives the file the permissions a new file of the user gets
    // (or the old file's) and replaces the target by it; throws FileWriteError with the system's
    // reason, leaving the old target as it was.
    void Commit();

    // Removes the temporary files of `targetFileName` that writers of this host left which no
    // longer run (killed, or the power went). Files of other hosts (a home folder on a network),
    // of running processes and everything that is not one of our temporary files stay.
    static void RemoveStaleTemporaries(const QString &targetFileName);

    // The start of the names that temporary files of `targetFileName` get while process `pid` of
    // this host writes them: the folder, "/.", the target's name, ".lmk-", the host name, "-",
    // the pid and "-"; six random characters follow.
    static QString TemporaryNamePrefix(const QString &targetFileName, long long pid);

private:
    QString FTarget;
    QString FTemporary;  // "/proc/self/fd/N" for an unnamed file, else the named file
    QString FNamed;      // the named temporary file while it exists
    int FFile = -1;      // the temporary file, held open for the flush at the commit
    bool FCommitted = false;
};

// Replaces `targetFileName` by `bytes` through a TAtomicFileWrite; throws FileWriteError with the
// reason, leaving the old file as it was.
void WriteFileAtomically(const QString &targetFileName, QByteArrayView bytes);

}  // namespace lmk
