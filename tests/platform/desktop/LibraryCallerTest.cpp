// Calling companion libraries: the procedures run, a missing one is skipped, a library that cannot
// be loaded is "Unable to Load DLL", only absolute paths are loaded, and the library is unloaded
// after every call, also after one that failed.
#include "platform/desktop/LibraryLoadError.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/QLibraryCaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using platform::LibraryLoadError;
using platform::ProgramNames;
using platform::QLibraryCaller;

namespace {

// Calls small companion libraries through QLibraryCaller and watches them from outside. The
// fixture passes a log path in an environment variable, the procedures leave their names in that
// file, and calls() reads them back in order. isLoaded asks the dynamic loader whether a library
// is still in the process after the call. The variables belong to the whole process, so SetUp and
// TearDown clear them around each test.
QString testLibrary(const char *kind)
{
    return ProgramNames::libraryFile(QStringLiteral(COMPANION_TEST_LIBRARY_DIR),
                                     QStringLiteral("companionTest") + QLatin1String(kind));
}

bool isLoaded(const QString &path)
{
    // RTLD_NOLOAD yields a handle only when the library is already resident, so asking does not
    // load it. A handle obtained this way still adds a reference, which has to be given back or
    // the check itself would keep the library loaded.
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

class LibraryCallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath(QStringLiteral("calls.log"));
        qputenv("COMPANION_TEST_LOG", QFile::encodeName(logPath));
        // A code left by another test would otherwise come back as the result of a maintenance
        // call.
        qunsetenv("COMPANION_TEST_CODE");
    }
    void TearDown() override
    {
        qunsetenv("COMPANION_TEST_LOG");
        qunsetenv("COMPANION_TEST_CODE");
    }
    QStringList calls() const
    {
        QFile file(logPath);
        // No file means that no procedure has written to the log, so the answer is an empty list
        // and not a failure.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Deletes the directory with its log and made-up libraries when the fixture goes.
    QTemporaryDir dir;
    QString logPath;
    QLibraryCaller caller;
};

} // namespace

TEST_F(LibraryCallerTest, CallsTheProcedureAndUnloadsTheLibrary)
{
    const QString path = testLibrary("Maintenance");
    for (const char *procedure : {"Corvelle", "ShowDlg"}) {
        caller.call(path, procedure);
        EXPECT_FALSE(isLoaded(path)) << procedure;
    }
    // The log grows over both calls, which also proves that the second one loaded the library
    // afresh.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("Corvelle"), QStringLiteral("ShowDlg")}));
}

TEST_F(LibraryCallerTest, MaintenanceCallsVantrelThenCopiesOmbracesText)
{
    const QString path = testLibrary("Maintenance");
    qputenv("COMPANION_TEST_CODE", QByteArrayLiteral("新品001"));
    // Compared after the library is gone, so the result must be a copy of the text and not a
    // pointer into the library.
    EXPECT_EQ(caller.callMaintenance(path), std::optional<QString>(QStringLiteral("新品001")));
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("Vantrel"), QStringLiteral("Ombrace")}));
    EXPECT_FALSE(isLoaded(path));

    qunsetenv("COMPANION_TEST_CODE");
    EXPECT_EQ(caller.callMaintenance(path), std::optional<QString>(QString())) << "a null text is empty";
}

TEST_F(LibraryCallerTest, MaintenanceLibraryWithoutOmbraceReportsNoCode)
{
    // Not the code of an earlier call: that would put an old product on the line.
    const QString path = testLibrary("VantrelOnly");
    // Holds an empty string rather than nullopt: Vantrel was found and run, there was just no code
    // to fetch. The next test has nullopt, where the library offers neither procedure.
    EXPECT_EQ(caller.callMaintenance(path), std::optional<QString>(QString()));
    EXPECT_FALSE(isLoaded(path));
}

TEST_F(LibraryCallerTest, LibraryWithoutTheProceduresCallsNothing)
{
    const QString path = testLibrary("Empty");
    EXPECT_NO_THROW(caller.call(path, "Corvelle"));
    EXPECT_EQ(caller.callMaintenance(path), std::nullopt);
    EXPECT_FALSE(isLoaded(path));
}

// The exception thrown inside the library reaches the caller with its type, and the unloading must
// still happen on that way out, for both kinds of call.
TEST_F(LibraryCallerTest, LibraryIsUnloadedWhenTheCallFails)
{
    const QString path = testLibrary("Failing");
    EXPECT_THROW(caller.call(path, "Corvelle"), std::runtime_error);
    EXPECT_FALSE(isLoaded(path));
    EXPECT_THROW(caller.callMaintenance(path), std::runtime_error);
    EXPECT_FALSE(isLoaded(path));
}

TEST_F(LibraryCallerTest, LibraryThatCannotBeLoadedIsUnableToLoad)
{
    QFile notALibrary(dir.filePath(QStringLiteral("libBroken.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared object");
    // Closed before the loop so that the text is on disk when the loader opens the file.
    notALibrary.close();

    struct Case
    {
        const char *name;
        QString path;
    };
    const Case cases[] = {
        {"missing file", dir.filePath(QStringLiteral("libMissing.so"))},
        {"not a library", notALibrary.fileName()},
        {"a directory", dir.path()},
    };
    for (const Case &c : cases) {
        try {
            caller.call(c.path, "Corvelle");
            // Reached only if the call returns normally; without it a load that wrongly succeeded
            // would pass unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LibraryLoadError &e) {
            EXPECT_STREQ(e.what(), "Unable to Load DLL") << c.name;
        }
        EXPECT_THROW(caller.callMaintenance(c.path), LibraryLoadError) << c.name;
    }
}

TEST_F(LibraryCallerTest, LibraryInTheWorkingDirectoryIsNotLoadedByItsBareName)
{
    const QString planted = dir.filePath(QStringLiteral("libPlanted.so"));
    // A copy of a working library, so a refusal below can only come from how the path is written.
    ASSERT_TRUE(QFile::copy(testLibrary("Maintenance"), planted));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_THROW(caller.call(QStringLiteral("libPlanted.so"), "Corvelle"), LibraryLoadError);
    EXPECT_THROW(caller.call(QStringLiteral("./libPlanted.so"), "Corvelle"), LibraryLoadError);
    EXPECT_THROW(caller.callMaintenance(QStringLiteral("Planted")), LibraryLoadError);
    // The checks above do not end the test when they fail, so this line is still reached. Later
    // tests get their old directory back, and the process does not stay in one that is about to be
    // deleted.
    QDir::setCurrent(previous);
    EXPECT_TRUE(calls().isEmpty());
}
