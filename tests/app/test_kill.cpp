// SPDX-License-Identifier: GPL-3.0-or-later
// Killed at any moment, nothing is half: the real program is killed with SIGKILL at random
// moments while it ends after SIGTERM and writes its settings, and lumikon_save_roads (the
// program's own archive and photo saving roads) while it writes the picture archive and a photo
// of several megabytes. After every kill each file is either the old or the new one, byte for
// byte, and reads back whole with the program's own reader and with an independent tool; no
// temporary file is left beside it.
//
// The moments: first whole runs measure when each file is written and how long that
// takes; then every third kill falls anywhere from the start of the writing road to a little
// past its end, and the others fall within the write of one file (the test watches the process's
// open files until that write begins). At the kill the process is frozen with SIGSTOP, so that
// its open files tell whether the moment was inside a write.
//
// LUMIKON_KILL_RUNS sets the number of kills in all, shared by the two roads (default 50), and
// LUMIKON_KILL_SEED the random seed of the moments (default: a new one, printed with the
// figures). The long run: LUMIKON_KILL_RUNS=300 build/tests/app/test_kill
#include "archive/TThumbsList.h"
#include "archive/Unit_ArchiveFile.h"
#include "imaging/PictureFiles.h"
#include "shell/IniFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using lmktest::TempFolder;

constexpr int kDefaultKills = 50;
constexpr int kWaitMs = 30000;        // the longest a start or an end may take on a busy machine
constexpr double kPastTheEnd = 1.2;   // how far beyond the measured writing the moments reach
constexpr int kNoteLines = 12000;     // the user's notes that make the settings file about 800 KB
constexpr int kPhotoWidth = 2600;     // the size of lumikon_save_roads's photo
constexpr int kPhotoHeight = 1950;

int KillsInAll()
{
    const int runs = qEnvironmentVariableIntValue("LUMIKON_KILL_RUNS");
    return runs > 0 ? runs : kDefaultKills;
}

unsigned KillSeed()
{
    bool ok = false;
    const unsigned seed = qEnvironmentVariable("LUMIKON_KILL_SEED").toUInt(&ok);
    return ok ? seed : std::random_device{}();
}

QString Python()
{
    // The distribution's interpreter starts fastest; a version manager's wrapper is slow.
    const QString system = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- The process: its state, its open files, the kill ----

char ProcessState(pid_t pid)
{
    const QByteArray line = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = line.lastIndexOf(')');  // the name in parentheses may hold blanks
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
}

bool Running(pid_t pid)
{
    const char state = ProcessState(pid);
    return state != 'Z' && state != 'X';
}

// Where the open file descriptors of process `pid` point.
QStringList OpenFiles(pid_t pid)
{
    QStringList files;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target.data(), target.size() - 1);
        if (length > 0)
            files << QFile::decodeName(QByteArray(target.data(), length));
    }
    return files;
}

// Whether a process with these open files is writing `target`: an unnamed file in its folder
// ("/folder/#inode (deleted)") or a named temporary file of it is open.
bool Writing(const QStringList &openFiles, const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath() + '/';
    const QString named = folder + '.' + QFileInfo(target).fileName() + ".lmk-";
    return std::any_of(openFiles.begin(), openFiles.end(),
                       [&](const QString &open) { return open.startsWith(folder + '#') || open.startsWith(named); });
}

// Freezes the process, notes its open files and kills it with SIGKILL, which no program can
// catch, delay or clean up after: what it leaves is what a kill at that moment leaves.
QStringList FreezeAndKill(QProcess &process)
{
    QStringList openFiles;
    const pid_t pid = pid_t(process.processId());
    if (pid > 0 && ::kill(pid, SIGSTOP) == 0) {
        for (char state = ProcessState(pid); state != 'T' && state != 't' && state != 'Z' && state != 'X';
             state = ProcessState(pid))
            std::this_thread::yield();  // the stop takes effect within microseconds
        openFiles = OpenFiles(pid);
        ::kill(pid, SIGKILL);
    }
    process.waitForFinished(kWaitMs);
    return openFiles;
}

// ---- The files and what a kill left of them ----

// A file that must be either `Old` or `New` after a kill, with the readers that prove it whole.
struct TWatchedFile {
    QString Path;
    QByteArray Old, New;
    std::function<bool(const QString &)> ReadsWhole;  // the program's own reader and another tool
};

enum class Moment { Before, Inside, After };

struct TTally {
    std::vector<std::array<int, 3>> Moments;  // per file: kills before, inside, after its write
    int Kills = 0;
    int FilesChecked = 0;
    int Half = 0;
    int LeftInNamingWindow = 0;
};

// Checks one file after a kill: old or new byte for byte, whole for both readers, nothing but
// the file in its folder. A temporary file named by a commit that was killed before its rename is
// counted (it must hold the new content whole; the next write removes it).
Moment CheckAfterKill(const TWatchedFile &file, const QStringList &openFiles, TTally &tally)
{
    SCOPED_TRACE(file.Path.toStdString());
    ++tally.FilesChecked;
    const QByteArray bytes = ReadAll(file.Path);
    const bool isOld = bytes == file.Old, isNew = bytes == file.New;
    EXPECT_TRUE(isOld || isNew) << "neither the old nor the new file: " << bytes.size() << " bytes";
    const bool whole = (isOld || isNew) && file.ReadsWhole(file.Path);
    EXPECT_TRUE(whole);
    tally.Half += whole ? 0 : 1;

    const QFileInfo info(file.Path);
    const QString pending = '.' + info.fileName() + ".lmk-";
    for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == info.fileName())
            continue;
        const bool named = name.startsWith(pending) && ReadAll(info.absolutePath() + '/' + name) == file.New;
        EXPECT_TRUE(named) << "left beside it: " << name;
        tally.LeftInNamingWindow += named ? 1 : 0;
    }
    if (Writing(openFiles, file.Path))
        return Moment::Inside;
    return isNew ? Moment::After : Moment::Before;
}

// ---- One road of writing, killed again and again ----

struct TRoad {
    const char *Name;
    std::vector<TWatchedFile> Files;  // a file's New may be empty: the first whole run tells it
    // Starts the process and sets it writing; the moments count from its return.
    std::function<void(QProcess &)> StartWriting;
};

struct TWriteTimes {
    double End = 0;                // the writing road, from its start to the process's end
    std::vector<double> Durations;  // per file: how long its write was seen
};

// Runs the road to its end while watching the process's open files, until each file has been
// seen being written (a short write can fall between two looks on a busy machine): how long each
// write takes. Then once without watching, which slows the process: how long the whole road
// takes. Fills in the new contents.
void MeasureWholeRuns(TRoad &road, TWriteTimes &times)
{
    constexpr int kMaxWatchedRuns = 10;
    const size_t files = road.Files.size();
    times.Durations.assign(files, -1);
    auto seen = [&] { return std::all_of(times.Durations.begin(), times.Durations.end(), [](double d) { return d >= 0; }); };
    for (int run = 0; run <= kMaxWatchedRuns; ++run) {
        const bool watch = !seen() && run < kMaxWatchedRuns;
        for (const TWatchedFile &file : road.Files)
            WriteFile(file.Path, file.Old);
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(road.StartWriting(process));
        const pid_t pid = pid_t(process.processId());
        const auto start = Clock::now();
        std::vector<double> first(files, -1), last(files, -1);
        while (watch && Running(pid)) {
            const QStringList open = OpenFiles(pid);
            const double now = Seconds(Clock::now() - start).count();
            for (size_t f = 0; f < files; ++f)
                if (Writing(open, road.Files[f].Path)) {
                    first[f] = first[f] < 0 ? now : first[f];
                    last[f] = now;
                }
        }
        ASSERT_TRUE(process.waitForFinished(kWaitMs));
        const double elapsed = Seconds(Clock::now() - start).count();
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        for (size_t f = 0; f < files; ++f) {
            TWatchedFile &file = road.Files[f];
            if (first[f] >= 0)
                times.Durations[f] = std::max(times.Durations[f], last[f] - first[f]);
            const QByteArray bytes = ReadAll(file.Path);
            if (!file.New.isEmpty()) {
                ASSERT_EQ(bytes, file.New) << file.Path << ": every whole run writes the same";
            }
            file.New = bytes;
            ASSERT_NE(file.New, file.Old);
            ASSERT_TRUE(file.ReadsWhole(file.Path));
        }
        if (!watch) {
            times.End = elapsed;
            break;
        }
    }
    ASSERT_TRUE(seen()) << "a file was never seen being written";
}

void PrintFigures(const TRoad &road, const TWriteTimes &times, const TTally &tally, unsigned seed)
{
    std::printf("%s: %d kills (seed %u), %d files checked, %d half, %d temporary files left by a kill "
                "between naming and renaming; the road takes %.0f ms\n",
                road.Name, tally.Kills, seed, tally.FilesChecked, tally.Half, tally.LeftInNamingWindow, times.End * 1e3);
    for (size_t f = 0; f < road.Files.size(); ++f)
        std::printf("  %-12s %9lld bytes, written in %6.1f ms; kills before %d, inside %d, after its write %d\n",
                    qPrintable(QFileInfo(road.Files[f].Path).fileName()), qlonglong(road.Files[f].New.size()),
                    times.Durations[f] * 1e3, tally.Moments[f][0], tally.Moments[f][1], tally.Moments[f][2]);
    std::fflush(stdout);
}

void KillAgainAndAgain(TRoad &road, int kills)
{
    const unsigned seed = KillSeed();
    std::mt19937 random(seed);
    TWriteTimes times;
    MeasureWholeRuns(road, times);
    if (::testing::Test::HasFatalFailure())
        return;

    TTally tally;
    tally.Moments.assign(road.Files.size(), {});
    const int kinds = int(road.Files.size()) + 1;
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE(QStringLiteral("kill %1 of %2, seed %3").arg(i).arg(road.Name).arg(seed).toStdString());
        for (const TWatchedFile &file : road.Files)
            WriteFile(file.Path, file.Old);
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(road.StartWriting(process));
        const int kind = i % kinds;
        double moment = std::uniform_real_distribution<double>(0, kPastTheEnd * times.End)(random);
        if (kind > 0) {  // within the write of one file
            const pid_t pid = pid_t(process.processId());
            while (Running(pid) && !Writing(OpenFiles(pid), road.Files[size_t(kind - 1)].Path))
                std::this_thread::yield();
            moment = std::uniform_real_distribution<double>(0, kPastTheEnd * times.Durations[size_t(kind - 1)])(random);
        }
        std::this_thread::sleep_for(Seconds(moment));  // the chosen moment, not a wait for anything
        const QStringList openFiles = FreezeAndKill(process);
        ++tally.Kills;
        for (size_t f = 0; f < road.Files.size(); ++f)
            ++tally.Moments[f][int(CheckAfterKill(road.Files[f], openFiles, tally))];
    }
    // A whole run removes what a kill left between naming and renaming.
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(road.StartWriting(process));
    ASSERT_TRUE(process.waitForFinished(kWaitMs));
    for (const TWatchedFile &file : road.Files) {
        const QFileInfo info(file.Path);
        EXPECT_EQ(QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{info.fileName()});
    }
    PrintFigures(road, times, tally, seed);
    EXPECT_EQ(tally.Half, 0);
}

// ---- The real program, ended by SIGTERM: its settings ----

// The user's own notes: a section the program does not know, which it keeps.
QByteArray NotesSettings()
{
    QByteArray text = "[Notizen]\n";
    for (int i = 0; i < kNoteLines; ++i)
        text += QStringLiteral("Eintrag%1=Ein Merksatz des Benutzers, Nummer %2, bleibt erhalten\n")
                    .arg(i, 5, 10, QChar('0'))
                    .arg(i)
                    .toUtf8();
    return text;
}

bool SettingsReadWhole(const QString &path)
{
    const QString lastKey = QStringLiteral("Eintrag%1").arg(kNoteLines - 1, 5, 10, QChar('0'));
    const lmk::TIniFile ini(path);
    const bool ours = ini.ReadError().isEmpty() && ini.Value(u"Notizen", lastKey).has_value();
    int exitCode = -1;
    const QString python = lmktest::RunTool(Python(),
                                            {"-c",
                                             "import configparser, sys\n"
                                             "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
                                             "c.optionxform = str\n"
                                             "c.read(sys.argv[1], encoding='utf-8')\n"
                                             "print(c['Notizen'][sys.argv[2]])",
                                             path, lastKey},
                                            &exitCode);
    return ours && exitCode == 0 && !python.trimmed().isEmpty();
}

TEST(Kill, TheRealProgramKilledWhileItWritesItsSettingsLeavesTheOldOrTheNewFile)
{
    TempFolder home, runtime;
    QFile::setPermissions(runtime.Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.Root());
    environment.insert("XDG_CONFIG_HOME", home.Path("config"));
    environment.insert("XDG_RUNTIME_DIR", runtime.Root());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(QDir().mkpath(home.Path("config/LMK Lumikon")));

    TRoad road{"the program's settings at its end",
               {{home.Path("config/LMK Lumikon/Lumikon.ini"), NotesSettings(), {}, SettingsReadWhole}},
               [&](QProcess &lumikon) {
                   // The main window makes the documents folder, after the signal handlers are
                   // in place: then SIGTERM ends the program as its close box does.
                   ASSERT_TRUE(QDir(home.Path("Documents")).removeRecursively());
                   lumikon.setProcessEnvironment(environment);
                   lumikon.start(QStringLiteral(LUMIKON_BINARY_DIR "/lumikon"), {});
                   ASSERT_TRUE(lumikon.waitForStarted());
                   ASSERT_TRUE(QTest::qWaitFor(
                       [&] { return QFileInfo::exists(home.Path("Documents/LMK Lumikon/Bilderarchive")); }, kWaitMs));
                   ::kill(pid_t(lumikon.processId()), SIGTERM);
               }};
    KillAgainAndAgain(road, KillsInAll() / 2);
}

// ---- The program's saving roads: the archive and a photo ----

bool ArchiveReadsWhole(const QString &path)
{
    lmk::TThumbsList list;
    return lmk::LoadArchiveFile(path, list) && list.GetThumbsCount() == lmk::kArchiveMaxRecords;
}

bool PhotoReadsWhole(const QString &path)
{
    const lmk::Bitmap photo = lmk::DecodeJpegFile(path);
    int exitCode = -1;
    const QString identified = lmktest::RunTool("identify", {"-regard-warnings", "-format", "%m %wx%h", path}, &exitCode);
    return photo.Width() == kPhotoWidth && photo.Height() == kPhotoHeight && exitCode == 0 &&
           identified == QStringLiteral("JPEG %1x%2").arg(kPhotoWidth).arg(kPhotoHeight);
}

TEST(Kill, TheSavingRoadsKilledWhileTheyWriteTheArchiveAndAPhotoLeaveTheOldOrTheNewFile)
{
    const QString writer = QStringLiteral(LUMIKON_BINARY_DIR "/tests/app/lumikon_save_roads");
    TempFolder root;
    ASSERT_EQ(QProcess::execute(writer, {"--vorlagen", root.Root()}), 0);
    ASSERT_TRUE(QDir().mkpath(root.Path("archiv")) && QDir().mkpath(root.Path("foto")));
    TRoad road{"the archive and photo saving",
               {{root.Path("archiv/thumbs.dat"), ReadAll(root.Path("A/thumbs.dat")), ReadAll(root.Path("B/thumbs.dat")),
                 ArchiveReadsWhole},
                {root.Path("foto/Bild.jpg"), ReadAll(root.Path("A/Bild.jpg")), ReadAll(root.Path("B/Bild.jpg")),
                 PhotoReadsWhole}},
               [&](QProcess &process) {
                   process.start(writer, {root.Root()});
                   ASSERT_TRUE(process.waitForStarted());
                   ASSERT_TRUE(process.waitForReadyRead(kWaitMs));
                   ASSERT_EQ(process.readLine().trimmed(), "bereit");
               }};
    KillAgainAndAgain(road, KillsInAll() - KillsInAll() / 2);
}

}  // namespace
