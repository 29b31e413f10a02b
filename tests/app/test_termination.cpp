// SPDX-License-Identifier: GPL-3.0-or-later
// A kill or a hang-up ends the real program as its close box does: it leaves with success and
// has written its settings.
#include "app/TerminationSignals.h"
#include "tests/support/TestFiles.h"

#include <QMessageBox>
#include <QTimer>

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(Termination, SigtermAndSighupEndTheProgramAndWriteItsSettings)
{
    const QString program = QStringLiteral(LUMIKON_BINARY_DIR "/lumikon");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        lmktest::TempFolder home, runtime;
        QFile::setPermissions(runtime.Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.Root());
        env.insert("XDG_CONFIG_HOME", home.Path("config"));
        env.insert("XDG_RUNTIME_DIR", runtime.Root());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess lumikon;
        lumikon.setProcessEnvironment(env);
        lumikon.start(program, {});
        ASSERT_TRUE(lumikon.waitForStarted());
        // The picture archive's folder is made while the main window is being built.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.Path("Documents/LMK Lumikon/Bilderarchive")); },
                                    20000));

        ::kill(pid_t(lumikon.processId()), signal);
        ASSERT_TRUE(lumikon.waitForFinished(20000)) << "the program did not end";
        EXPECT_EQ(lumikon.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lumikon.exitCode(), 0);
        EXPECT_TRUE(QFileInfo::exists(home.Path("config/LMK Lumikon/Lumikon.ini")));
    }
}

// While the program starts it may show one notice after another; once the end is requested, the
// open one closes and any that follows closes as it shows, so the start cannot wait for an
// answer nobody gives.
TEST(Termination, QuestionsShownAfterTheEndRequestCloseByThemselves)
{
    int ends = 0;
    QMessageBox first(QMessageBox::Warning, QStringLiteral("LMK Lumikon"), QStringLiteral("erste Meldung"));
    QTimer::singleShot(0, &first, [&ends] { lmk::EndWithoutQuestions([&ends] { ++ends; }); });
    first.exec();

    QMessageBox second(QMessageBox::Question, QStringLiteral("LMK Lumikon"), QStringLiteral("zweite Meldung"),
                       QMessageBox::Yes | QMessageBox::No);
    bool secondClosedItself = true;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &second, [&] {
        secondClosedItself = false;
        second.done(QMessageBox::No);
    });
    watchdog.start(10000);
    second.exec();
    EXPECT_TRUE(secondClosedItself);
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
}

}  // namespace
