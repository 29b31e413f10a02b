// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy: the lock in-process, and two real program processes on a private X server.
#include "app/SingleInstance.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace lmk;
using lmktest::TempFolder;

namespace {

QString LockPath(const TempFolder &runtime) { return runtime.Path(TSingleInstanceGuard::kLockName); }

// True while some process holds the lock, read from the kernel's list of locks: probing with a
// lock of our own would make a copy that starts in that moment believe another copy runs.
bool LockHeld(const TempFolder &runtime)
{
    struct stat file {};
    if (::stat(QFile::encodeName(LockPath(runtime)).constData(), &file) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:131090 0 EOF": the file as device major:minor:inode
    const QByteArray id = QString::asprintf("%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                                            static_cast<unsigned long long>(file.st_ino))
                              .toLatin1();
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5] == id)
            return true;
    }
    return false;
}

bool WaitFor(const std::function<bool()> &condition, int ms = 20000) { return QTest::qWaitFor(condition, ms); }

}  // namespace

TEST(SingleInstance, TheLockIsExclusiveAndReleasedWithItsHolder)
{
    TempFolder runtime;
    {
        TSingleInstanceGuard first(runtime.Root());
        ASSERT_TRUE(first.IsFirstInstance());
        TSingleInstanceGuard second(runtime.Root());
        EXPECT_FALSE(second.IsFirstInstance());
        EXPECT_TRUE(LockHeld(runtime));
    }
    EXPECT_FALSE(LockHeld(runtime));

    // A copy that dies without cleaning up leaves the file but not the lock.
    QProcess holder;
    holder.start("flock", {"--close", LockPath(runtime), "sleep", "30"});  // only flock itself holds it
    ASSERT_TRUE(WaitFor([&] { return LockHeld(runtime); }));
    EXPECT_FALSE(TSingleInstanceGuard(runtime.Root()).IsFirstInstance());
    holder.kill();
    holder.waitForFinished();
    // flock's child may still be between its fork and closing the descriptor for a moment
    ASSERT_TRUE(WaitFor([&] { return !LockHeld(runtime); }, 5000));
    EXPECT_TRUE(QFileInfo::exists(LockPath(runtime)));
    EXPECT_TRUE(TSingleInstanceGuard(runtime.Root()).IsFirstInstance());
}

TEST(SingleInstance, ASecondStartShowsItsMessageAndEndsWhileTheFirstRuns)
{
    const QString program = QStringLiteral(LUMIKON_BINARY_DIR "/lumikon");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    ASSERT_TRUE(QFileInfo(program).isExecutable());

    TempFolder home, runtime;
    QFile::setPermissions(runtime.Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Xvfb picks a free display itself and names it on its standard output. It does not reset
    // when its last client goes: a reset closes and opens its sockets again, which a client
    // connecting in that moment would miss.
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(WaitFor([&] { return server.canReadLine(); }, 10000)) << "Xvfb named no display";
    const QString display = ':' + QString::fromLatin1(server.readLine()).trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.Root());
    env.insert("XDG_CONFIG_HOME", home.Path("config"));
    env.insert("XDG_RUNTIME_DIR", runtime.Root());
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    const auto start = [&](QProcess &p) {
        p.setProcessEnvironment(env);
        p.start(program, {});
        return p.waitForStarted();
    };
    const auto windowsOf = [&](const QProcess &p) {
        QProcessEnvironment x = env;
        QProcess search;
        search.setProcessEnvironment(x);
        search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(p.processId())});
        search.waitForFinished();
        return QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };

    QProcess first, second;
    ASSERT_TRUE(start(first));
    // A loaded machine may take a while to start a program on a new X server.
    ASSERT_TRUE(WaitFor([&] { return LockHeld(runtime) || first.state() != QProcess::Running; }, 60000))
        << "the first copy neither took the lock nor ended: " << first.readAllStandardError().toStdString();
    ASSERT_TRUE(LockHeld(runtime)) << "the first copy never took the lock: "
                                   << first.readAllStandardError().toStdString();
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(WaitFor([&] { return !windowsOf(second).isEmpty() || second.state() != QProcess::Running; }));
    EXPECT_EQ(second.state(), QProcess::Running) << "the second copy must wait for its message to be read";
    const QStringList boxes = windowsOf(second);
    ASSERT_EQ(boxes.size(), 1);

    QProcess key;
    key.setProcessEnvironment(env);
    key.start("xdotool", {"windowfocus", "--sync", boxes.front(), "key", "Return"});
    key.waitForFinished();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(LockHeld(runtime));

    first.kill();
    first.waitForFinished();
    server.terminate();
    server.waitForFinished();
}
