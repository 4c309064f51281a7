// The programs answer their command line before they need a display: a wrong or missing argument
// gets the usage and exit status 2, --help its text and 0; a program that shows a window and has no
// display says how to run it and ends with 1, never with Qt's abort. Nothing of Qt's runtime
// directory warnings reaches the user.
#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs command line programs as separate processes without a display and checks how they answer.
// Each entry of kCases describes one run: the program, its arguments, the exit status and a text
// expected on one of the two output streams. GoogleTest makes one test of each entry, and a single
// test body clears the display variables, starts the program, waits for it and compares. A new
// case needs just a new entry.
struct ArgumentCase
{
    // Serves as the name of the test and of its working directory, so it must be unique and made
    // of letters, digits or underscores, as GoogleTest demands of parameter names.
    const char *name;
    QString program;
    QStringList args;
    int exitCode;
    QString text;      // what the answer holds
    bool onStdout;     // the answer on standard output (help), else on standard error
    QString display{}; // DISPLAY for the run; empty: none
};

// GoogleTest finds this operator when it prints a parameter; without it, it would fall back to a
// dump of the object's bytes.
std::ostream &operator<<(std::ostream &out, const ArgumentCase &c)
{
    return out << c.name;
}

// Defined ahead of kCases on purpose: objects in one source file are initialised in the order they
// are written, and the table copies these strings.
const QString kNoDisplay = QStringLiteral("no display found");
const QString kXvfbHint = QStringLiteral("xvfb-run -a -s '-screen 0 1400x900x24'");

// Wrong arguments expect status 2 although the display is missing as well, which shows that the
// arguments are checked first. The entry with ":9876" differs from those with no display: the
// variable is set, but there is no server behind it. The texts are compared with upper and lower
// case distinguished, hence "usage:" for some programs and "Usage:" for suite-db.
const ArgumentCase kCases[] = {
    {"HostWithoutArgumentsNeedsADisplay", "suite-host", {}, 1, kNoDisplay, false},
    {"HostNamesTheVirtualDisplayToRunIn", "suite-host", {"--open", "mdi"}, 1, kXvfbHint, false},
    {"HostWithADisplayThatIsNotThere", "suite-host", {}, 1, kNoDisplay, false, ":9876"},
    {"HostUnknownOption", "suite-host", {"--bogus"}, 2, "usage: suite-host", false},
    {"HostOpenModeOtherThanMdiOrModal", "suite-host", {"--open", "sideways"}, 2, "usage: suite-host", false},
    {"HostHostDirThatIsNoDirectory",
     "suite-host",
     {"--host-dir", "/nonexistent/dir"},
     2,
     "usage: suite-host",
     false},
    {"HostStrayArgument", "suite-host", {"extra"}, 2, "usage: suite-host", false},
    {"HostHelp", "suite-host", {"--help"}, 0, "--host-dir", true},
    {"MorvaneWithoutArguments", "Morvane", {}, 2, "usage: Morvane", false},
    {"MorvaneUnknownReport", "Morvane", {"FormOtherbk", "1"}, 2, "usage: Morvane", false},
    {"MorvanePdfWithoutAFile", "Morvane", {"FormDrovemarlebk", "1", "--pdf"}, 2, "usage: Morvane", false},
    {"MorvaneHelp", "Morvane", {"--help"}, 0, "FormDrovemarlebk", true},
    {"MorvanePreviewNeedsADisplay", "Morvane", {"FormDrovemarlebk", "1"}, 1, kXvfbHint, false},
    {"PellanorUnknownOption", "Pellanor", {"--bogus"}, 2, "usage: Pellanor", false},
    {"PellanorMonthNotYearAndMonth", "Pellanor", {"--month", "12/2026"}, 2, "usage: Pellanor", false},
    {"PellanorHelp", "Pellanor", {"--help"}, 0, "--list", true},
    {"PellanorWindowNeedsADisplay", "Pellanor", {}, 1, kNoDisplay, false},
    {"HarrowmereServiceWithoutAName", "Harrowmere", {"--service"}, 2, "usage: Harrowmere", false},
    {"HarrowmereStrayArgument", "Harrowmere", {"extra"}, 2, "usage: Harrowmere", false},
    {"HarrowmereHelp", "Harrowmere", {"--help"}, 0, "--service", true},
    {"HarrowmereWindowNeedsADisplay", "Harrowmere", {}, 1, kXvfbHint, false},
    {"TallowickWithoutArguments", "Tallowick", {}, 2, "usage: Tallowick", false},
    {"TallowickWithoutTheSourceFlag", "Tallowick", {"1"}, 2, "usage: Tallowick", false},
    {"TallowickHelp", "Tallowick", {"--help"}, 0, "BILL_NUMBER H", true},
    {"SuiteDbWithoutACommand", "suite-db", {}, 2, "Usage: suite-db COMMAND", false},
    {"SuiteDbUnknownCommand", "suite-db", {"bogus"}, 2, "Usage: suite-db COMMAND", false},
    {"SuiteDbDemoWithoutADirectory",
     "suite-db",
     {"demo"},
     2,
     "Usage: suite-db demo [options] HOSTDIR",
     false},
    {"SuiteDbDemoUnknownOption", "suite-db", {"demo", "--bogus", "x"}, 2, "Usage: suite-db demo", false},
    {"SuiteDbGenerateNumberThatIsNoNumber",
     "suite-db",
     {"generate", "x.fdb", "--products", "many"},
     2,
     "Usage: suite-db generate [options] PATH",
     false},
    {"SuiteDbHelp", "suite-db", {"--help"}, 0, "Usage: suite-db COMMAND", true},
    {"SuiteDbDemoHelpNamesTheCommand",
     "suite-db",
     {"demo", "--help"},
     0,
     "Usage: suite-db demo [options] HOSTDIR",
     true},
    {"SuiteDbCheckHelpNamesTheCommand",
     "suite-db",
     {"check", "--help"},
     0,
     "Usage: suite-db check [options] PATH",
     true},
    {"CdstoolWithoutACommand", "cdstool", {}, 2, "from-csv", false},
    {"CdstoolDumpWithoutAFile", "cdstool", {"dump"}, 2, "from-csv", false},
    {"CdstoolHelp", "cdstool", {"--help"}, 0, "from-csv", true},
};

// Adds nothing of its own; the base class supplies GetParam(), and TEST_P needs a class name to
// attach to.
class ProgramArgumentsTest : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(ProgramArgumentsTest, AnswersItsArgumentsBeforeItNeedsADisplay)
{
    const ArgumentCase &c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is kept, so that the programs still find their libraries.
    // QT_QPA_PLATFORM has to go because a value such as offscreen would let a window open without
    // a display. Removing XDG_RUNTIME_DIR provokes the Qt warning whose absence is checked at the
    // end.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    if (!c.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), c.display);
    QProcess process;
    process.setProcessEnvironment(env);
    // Relative names in the arguments, such as x.fdb, resolve inside this directory and not where
    // the tests were started.
    process.setWorkingDirectory(testsupport::newTestDirectory(QString::fromLatin1(c.name)));
    process.start(QDir(testsupport::binDirectory()).filePath(c.program), c.args);
    // Also false when the program couldn't be started, in which case errorString() tells why. A
    // program that opened a window and stayed there would fail here after 30 seconds.
    ASSERT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    const std::string shown = "stdout:\n" + out.toStdString() + "\nstderr:\n" + err.toStdString();

    // An abort counts as a crash exit, and the exit code means something only after a normal exit,
    // so this check comes first and stops the test.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(process.exitCode(), c.exitCode) << shown;
    // Looks at the expected stream alone, so a usage text sent to standard output by mistake fails
    // even if its words are right.
    EXPECT_TRUE((c.onStdout ? out : err).contains(c.text)) << "expected \"" << c.text.toStdString() << "\"\n"
                                                           << shown;
    EXPECT_FALSE(err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << shown;
    // These words belong to the message Qt prints before it aborts for want of a display; the
    // program has to answer before Qt gets that far.
    EXPECT_FALSE(err.contains(QStringLiteral("platform plugin"))) << shown;
}

// Uses the name of the case as the last part of the test name, so one run can be picked with a
// filter such as *HostHelp instead of by an index that shifts when entries are added.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramArgumentsTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
