// ./run.sh on a first run: without a display it says so before it installs or builds anything, and
// with one it builds only the main job (the programs, the bill module and the companions). The
// script runs in a scratch copy whose install and build steps only record that they were called.
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class RunScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = testsupport::newTestDirectory(QStringLiteral("run-sh"));
        const QDir source(testsupport::sourceDirectory());
        ASSERT_TRUE(QFile::copy(source.filePath(QStringLiteral("run.sh")), path(QStringLiteral("run.sh"))));
        ASSERT_TRUE(QDir(m_dir).mkdir(QStringLiteral("scripts")));
        for (const QString &script : QDir(source.filePath(QStringLiteral("scripts")))
                                         .entryList({QStringLiteral("*.sh")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(QStringLiteral("scripts/") + script),
                                    path(QStringLiteral("scripts/") + script)));
        // Installing succeeds and does nothing; the build stops the script after it was called.
        recordingStep(QStringLiteral("scripts/install-deps.sh"), 0);
        recordingStep(QStringLiteral("scripts/build.sh"), 1);
    }

    QString path(const QString &name) const { return QDir(m_dir).filePath(name); }

    void recordingStep(const QString &script, int exitCode)
    {
        QFile file(path(script));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("#!/usr/bin/env bash\necho \"%1 $*\" >> \"%2\"\nexit %3\n")
                       .arg(script, path(QStringLiteral("steps")))
                       .arg(exitCode)
                       .toUtf8());
    }

    QString stepsCalled() const
    {
        QFile file(path(QStringLiteral("steps")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs the copy's run.sh with DISPLAY as given (empty: none).
    int runScript(const QString &display, QString *err)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("bash"), {path(QStringLiteral("run.sh"))});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString m_dir;
};

TEST_F(RunScriptTest, WithoutADisplayItSaysSoBeforeInstallingOrBuildingAnything)
{
    QString err;
    EXPECT_EQ(runScript(QString(), &err), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("No display found"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run -a -s '-screen 0 1400x900x24' ./run.sh")))
        << err.toStdString();
    EXPECT_EQ(stepsCalled().toStdString(), "") << "called before the display was checked";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("build"))));
}

TEST_F(RunScriptTest, WithADisplayItBuildsOnlyTheMainJob)
{
    QString err;
    EXPECT_NE(runScript(QStringLiteral(":0"), &err), 0) << "the recording build step stops the script";
    EXPECT_EQ(stepsCalled().toStdString(), "scripts/install-deps.sh \nscripts/build.sh main-job\n");
}

// The main job of the real build tree holds every program and library of build/bin that the host
// and the companions need, and no test and no benchmark.
TEST(MainJobTargetTest, HoldsTheProgramsTheModuleAndTheCompanionsAndNoTests)
{
    const QString buildDir = QDir(testsupport::binDirectory()).absoluteFilePath(QStringLiteral(".."));
    if (!QFile::exists(QDir(buildDir).filePath(QStringLiteral("build.ninja"))))
        GTEST_SKIP() << "the build tree is not made with Ninja";
    QProcess ninja;
    ninja.start(QStringLiteral("ninja"), {QStringLiteral("-C"), buildDir, QStringLiteral("-t"),
                                          QStringLiteral("query"), QStringLiteral("main-job")});
    ASSERT_TRUE(ninja.waitForFinished(30000));
    ASSERT_EQ(ninja.exitCode(), 0) << ninja.readAllStandardError().toStdString();
    QStringList inputs;
    for (const QString &line : QString::fromUtf8(ninja.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("    ")))
            inputs << line.trimmed();
    for (const char *file :
         {"bin/suite-host", "bin/libDrovemarle.so", "bin/suite-db", "bin/cdstool", "bin/Morvane",
          "bin/Pellanor", "bin/Tallowick", "bin/Harrowmere", "bin/libGorsebeck.so", "bin/libFennick.so",
          "bin/libQuillon.so", "bin/libPT600Dll.so"})
        EXPECT_TRUE(inputs.contains(QString::fromLatin1(file))) << file << "\n"
                                                                << inputs.join(u'\n').toStdString();
    for (const QString &input : inputs)
        EXPECT_TRUE(input.startsWith(QStringLiteral("bin/")) && !input.contains(QStringLiteral("bench")))
            << input.toStdString();
}

} // namespace
