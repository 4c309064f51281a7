// Scratch directories for tests.
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

namespace {

// Chooses where scratch directories go and names them. runDirectory() makes one directory per
// program run under this base, and newTestDirectory() adds numbered directories inside it.
QString baseDirectory()
{
    const QByteArray bin = qgetenv("SUITE_BIN_DIR");
    if (!bin.isEmpty())
        return QDir(QString::fromLocal8Bit(bin) + QStringLiteral("/../tests/tmp")).absolutePath();
    return QDir::tempPath();
}

} // namespace

QString runDirectory()
{
    // Created on the first call; destroying the static at exit removes the whole tree.
    static std::unique_ptr<QTemporaryDir> dir = [] {
        QDir().mkpath(baseDirectory());
        auto d = std::make_unique<QTemporaryDir>(baseDirectory() + QStringLiteral("/run-XXXXXX"));
        if (!d->isValid())
            throw std::runtime_error("cannot create the test run directory");
        return d;
    }();
    return dir->path();
}

QString newTestDirectory(const QString &hint)
{
    static std::atomic<int> counter{0};
    QString name = hint;
    if (name.isEmpty()) {
        // The test info is null while no test is running, hence the fallback name.
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        name = info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name())
                    : QStringLiteral("test");
    }
    // Parameterised tests have slashes in their names, which would create subfolders:
    // "Set/Case.Works/0" becomes "Set_Case.Works_0".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // The counter keeps repeated hints apart: "db" twice gives "db-1" and "db-2".
    const QString path = runDirectory() + u'/' + name + u'-' + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

QString sourceDirectory()
{
    return QString::fromLocal8Bit(qgetenv("SUITE_SOURCE_DIR"));
}

QString binDirectory()
{
    return QString::fromLocal8Bit(qgetenv("SUITE_BIN_DIR"));
}

} // namespace testsupport
