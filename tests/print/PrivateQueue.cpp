// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/print/PrivateQueue.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>

namespace lmktest {

namespace {

// Starts the program, waits at most 30000 ms and throws std::runtime_error when it times out,
// crashes or exits non-zero. The message is the command line, then ": " and whatever the program
// wrote to standard error. Every helper below uses this, so any failing tool reaches the test as
// an exception.
void Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + ' ' + arguments.join(' ') + ": " + process.readAllStandardError()).toStdString());
}

// cups-pdf writes a job of user U into U's home folder, PDF/, named after the title and job.
QString PdfFolder()
{
    // getpwuid can return null, for example for a user id with no passwd entry; the path then
    // falls back to "/root".
    const passwd *user = getpwuid(getuid());
    return QString::fromLocal8Bit(user ? user->pw_dir : "/root") + QStringLiteral("/PDF");
}

}  // namespace

bool PrivateSchedulerRunning()
{
    // Counts as running only when CUPS_SERVER is set and names a path that exists. An unset or
    // empty variable gives false without touching the file system.
    const QByteArray server = qgetenv("CUPS_SERVER");
    return !server.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(server));
}

namespace {
void RunSchedulerScript(const char *action)
{
    // Passes the script the folder that holds the CUPS_SERVER path. For example,
    // "/tmp/x/cups.sock" gives "/tmp/x".
    const QString folder = QFileInfo(QString::fromLocal8Bit(qgetenv("CUPS_SERVER"))).absolutePath();
    Run(QStringLiteral("sh"), {QStringLiteral(LUMIKON_SOURCE_DIR "/tests/print/private_cups.sh"),
                               QString::fromLatin1(action), folder});
}
}  // namespace

void StopScheduler() { RunSchedulerScript("stop"); }
void StartScheduler() { RunSchedulerScript("start"); }

void AddQueue(const QString &name)
{
    // -v gives the cups-pdf backend as device and -P its PPD from a fixed path. -E enables the
    // queue and makes it accept jobs, so it can print at once.
    Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                    QStringLiteral("-P"), QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"),
                                    QStringLiteral("-E")});
}

void RemoveQueue(const QString &name) { Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}); }

void SetQueueAccepting(const QString &name, bool accepting)
{
    Run(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {name});
}

QString JobTitle(int job)
{
    cups_job_t *jobs = nullptr;
    // A null destination and CUPS_WHICHJOBS_ALL list every job of every queue on the scheduler
    // named by CUPS_SERVER. A count of zero or less skips the loop and leaves the title empty.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QString title;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == job)
            title = QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(count, jobs);
    return title;
}

QString WaitForJobPdf(int job)
{
    // cups-pdf puts the title before this part of the name, so matching uses "*" + suffix. For
    // example, job 7 matches "*job_7.pdf".
    const QString suffix = QStringLiteral("job_%1.pdf").arg(job);
    QElapsedTimer clock;
    clock.start();
    // The job is complete when CUPS says so; cups-pdf has then closed its file.
    while (clock.elapsed() < 60000) {
        cups_job_t *jobs = nullptr;
        // Only completed jobs are listed, so created stays 0 until the job has finished, and no
        // file is looked for before that.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_COMPLETED);
        time_t created = 0;
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == job)
                created = jobs[i].creation_time;
        cupsFreeJobs(count, jobs);
        // Job numbers start again with each private scheduler: a file of an earlier run with the
        // same number is older than the job.
        if (created != 0) {
            // QDir::Time sorts newest first, so the first entry is the latest file ending in that
            // job number.
            const QFileInfoList files = QDir(PdfFolder()).entryInfoList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Time);
            // A file last modified before the job was created belongs to an earlier scheduler run
            // and is ignored until a newer one appears.
            if (!files.isEmpty() && files.first().lastModified().toSecsSinceEpoch() >= created)
                return files.first().absoluteFilePath();
        }
        // qWait keeps the event loop running between the 100 ms polls, for about 600 rounds within
        // the minute.
        QTest::qWait(100);
    }
    // An empty string means the minute ran out.
    return {};
}

void DiscardJobPdf(int job)
{
    // On a timeout the path is empty and nothing is removed.
    if (const QString pdf = WaitForJobPdf(job); !pdf.isEmpty())
        QFile::remove(pdf);
}

QList<QImage> RenderPdf(const QString &pdf, int dpi)
{
    // QTemporaryDir deletes itself and the PNG files when the function returns, so only the loaded
    // images remain.
    QTemporaryDir folder;
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                                     folder.filePath(QStringLiteral("page"))});
    QList<QImage> pages;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages.append(QImage(file.absoluteFilePath()).convertToFormat(QImage::Format_RGB32));
    return pages;
}

double MeanDifference(const QImage &a, const QImage &b, QSize size)
{
    // Both images are brought to the same format and are stretched to exactly `size`, ignoring the
    // aspect ratio, before any pixel is read.
    const QImage sa = a.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pa = sa.pixel(x, y), pb = sb.pixel(x, y);
            sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) + std::abs(qBlue(pa) - qBlue(pb));
        }
    // Divides by three channels times the pixel count. For example, with size 2×1, one pixel black
    // against white and the other equal, the sum is 765 and the result is 765 / 6 = 127.5.
    return sum / (3.0 * size.width() * size.height());
}

}  // namespace lmktest
