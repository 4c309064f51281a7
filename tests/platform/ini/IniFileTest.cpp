// INI files: defaults, case-insensitive names, numbers and booleans, Big5 on disk, atomic saving.
#include "platform/ini/IniFile.h"

#include "platform/text/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using platform::FileError;
using platform::IniFile;

namespace {

// Gives each test its own temporary directory and byte-level access to the files in it. Tests
// write raw bytes, work on them through IniFile and compare raw bytes again, so encoding and line
// breaks are checked without IniFile's own reader hiding a difference. GoogleTest builds a new
// fixture for each test, so no file carries over.
class IniFileTest : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return dir.filePath(name); }

    // Opening with WriteOnly truncates, so a path can be reused for new contents. The QFile closes
    // at the end of the function, which flushes the bytes before an IniFile reads them. A failed
    // assertion leaves only this helper; the calling test goes on.
    void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An INI file as another program of the suite writes it: Big5, CRLF line ends.
    QString writeSuiteFile()
    {
        const QString path = pathOf(QStringLiteral("Bill.ini"));
        writeBytes(path, "; shared by the bill forms\r\n"
                         "[FormDrovemarleBk]\r\n"
                         "PID_CLASS=2\r\n"
                         "acc_check=1\r\n"
                         "caption=\xb1\x48\xbd\xe6\xb0\x68\xb3\x66\r\n" // 寄賣退貨
                         "empty=\r\n"
                         "[Other]\r\n"
                         "x=7\r\n");
        return path;
    }

    // Removes the directory and its contents on destruction, so anything that blocks deletion,
    // such as the immutable attribute, must be undone before the test ends.
    QTemporaryDir dir;
};

std::string show(const QString &s)
{
    return s.toStdString();
}

// Sets the file's immutable attribute for its lifetime: even root can then neither replace nor
// remove the file, so renaming a new file over it fails. Not every file system has the attribute.
class ImmutableFile
{
public:
    // A read-only descriptor is enough for the attribute calls, and keeping it open lets the
    // destructor undo the change on the same file. The constructor does not throw on failure;
    // callers ask isSet().
    explicit ImmutableFile(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        int flags = 0;
        // Each step runs only if the one before it succeeded. The present flags are read first and
        // FS_IMMUTABLE_FL is added to them, so the file's other attributes survive. m_set becomes
        // true only when the final call took effect.
        m_set = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags |= FS_IMMUTABLE_FL, ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ImmutableFile()
    {
        int flags = 0;
        if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would clear the attribute while the first object still relies on it and close the
    // same descriptor twice.
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool isSet() const { return m_set; }

private:
    int m_fd;
    bool m_set = false;
};

} // namespace

TEST_F(IniFileTest, AbsentFileSectionOrKeyGivesTheDefault)
{
    const QString existing = writeSuiteFile();
    // The last row asks for x, which exists only in [Other] with the value 7: a lookup that
    // ignored the section would return 7 rather than 41.
    const struct
    {
        const char *name;
        QString path;
        QString section;
        QString key;
    } cases[] = {
        {"no file", pathOf(QStringLiteral("missing.ini")), QStringLiteral("FormDrovemarleBk"),
         QStringLiteral("PID_CLASS")},
        {"no section", existing, QStringLiteral("Nowhere"), QStringLiteral("PID_CLASS")},
        {"no key", existing, QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX")},
        {"key of another section", existing, QStringLiteral("FormDrovemarleBk"), QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        const IniFile ini(c.path);
        EXPECT_EQ(show(ini.readString(c.section, c.key, QStringLiteral("dflt"))), "dflt") << c.name;
        EXPECT_EQ(ini.readInteger(c.section, c.key, 41), 41) << c.name;
        EXPECT_TRUE(ini.readBool(c.section, c.key, true)) << c.name;
        EXPECT_FALSE(ini.readBool(c.section, c.key, false)) << c.name;
        EXPECT_FALSE(ini.hasValue(c.section, c.key)) << c.name;
    }
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("missing.ini")))) << "reading must not create the file";
}

TEST_F(IniFileTest, ReadsBig5FileOfOtherProgramsWithCaseInsensitiveNames)
{
    const IniFile ini(writeSuiteFile());
    EXPECT_EQ(show(ini.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("caption"))),
              "寄賣退貨");
    EXPECT_EQ(ini.readInteger(QStringLiteral("formdrovemarlebk"), QStringLiteral("pid_class"), 0), 2);
    EXPECT_EQ(ini.readInteger(QStringLiteral("FORMDROVEMARLEBK"), QStringLiteral("Pid_Class"), 0), 2);
    EXPECT_TRUE(ini.readBool(QStringLiteral("FormDrovemarleBk"), QStringLiteral("ACC_CHECK"), false));
    // A key that is present with an empty value is an empty text, not the default.
    EXPECT_EQ(show(ini.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("empty"),
                                  QStringLiteral("d"))),
              "");
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackToTheDefaultForText)
{
    // Only text that is wholly an integer in range counts, with blanks around it allowed: 12abc
    // and 1.5 give the default. 99999999999 is above 2147483647, the largest 32-bit int, and also
    // gives 99. A boolean is true for a non-zero number, so 2 and -3 are true and only 0 is false;
    // with text, the default true comes back.
    const struct
    {
        QByteArray text;
        int integer;  // with default 99
        bool boolean; // with default true
    } cases[] = {
        {"12", 12, true}, {" 7 ", 7, true},  {"-3", -3, true},          {"0", 0, false},
        {"1", 1, true},   {"2", 2, true},    {"abc", 99, true},         {"12abc", 99, true},
        {"", 99, true},   {"1.5", 99, true}, {"99999999999", 99, true}, {"true", 99, true},
    };
    QByteArray content = "[s]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    writeBytes(pathOf(QStringLiteral("n.ini")), content);
    const IniFile ini(pathOf(QStringLiteral("n.ini")));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        EXPECT_EQ(ini.readInteger(QStringLiteral("s"), key, 99), cases[i].integer)
            << cases[i].text.constData();
        EXPECT_EQ(ini.readBool(QStringLiteral("s"), key, true), cases[i].boolean)
            << cases[i].text.constData();
    }
    // "false" is not a number either: the default decides.
    EXPECT_FALSE(ini.readBool(QStringLiteral("s"), QStringLiteral("k11"), false));
}

TEST_F(IniFileTest, WritingCreatesTheFileAndSectionInBig5)
{
    const QString path = pathOf(QStringLiteral("Bill.ini"));
    {
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), 3);
        ini.writeInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX"), -1);
        ini.writeBool(QStringLiteral("FormDrovemarleBk"), QStringLiteral("acc_check"), false);
        ini.writeString(QStringLiteral("PUB"), QStringLiteral("caption"), QStringLiteral("寄賣退貨€"));
        EXPECT_FALSE(QFile::exists(path)) << "nothing is written before save()";
        ini.save();
    }
    const QByteArray bytes = readBytes(path);
    // A new file gets plain LF line ends, the entries stand in the order they were written, and a
    // boolean is stored as 0 or 1.
    EXPECT_TRUE(bytes.contains("[FormDrovemarleBk]\nPID_CLASS=3\nSUBGRID_INDEX=-1\nacc_check=0\n"))
        << bytes.data();
    // Each of the five characters takes two bytes; the last pair, a3 e1, is the euro sign in code
    // page 950.
    EXPECT_TRUE(bytes.contains("caption=\xb1\x48\xbd\xe6\xb0\x68\xb3\x66\xa3\xe1")) << bytes.toHex().data();

    const IniFile again(path);
    EXPECT_EQ(again.readInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), 0), 3);
    EXPECT_EQ(again.readInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX"), 0), -1);
    EXPECT_FALSE(again.readBool(QStringLiteral("FormDrovemarleBk"), QStringLiteral("acc_check"), true));
    EXPECT_EQ(show(again.readString(QStringLiteral("pub"), QStringLiteral("CAPTION"))), "寄賣退貨€");
}

TEST_F(IniFileTest, RewritingKeepsOtherContentAndTheExistingSpelling)
{
    const QString path = writeSuiteFile();
    {
        IniFile ini(path);
        // Both names differ in case from those on disk. The write must find the existing entry and
        // leave its spelling alone; only the new key SUBGRID_INDEX takes the spelling given here.
        ini.writeInteger(QStringLiteral("FORMDROVEMARLEBK"), QStringLiteral("pid_class"), 1);
        ini.writeBool(QStringLiteral("formdrovemarlebk"), QStringLiteral("SUBGRID_INDEX"), true);
        ini.save();
    }
    const QByteArray bytes = readBytes(path);
    EXPECT_EQ(bytes.count("[FormDrovemarleBk]"), 1) << bytes.data();
    EXPECT_FALSE(bytes.toUpper().contains("[FORMDROVEMARLEBK]\n[")) << bytes.data();
    EXPECT_TRUE(bytes.contains("PID_CLASS=1\r\n")) << bytes.data(); // the file's own line breaks
    EXPECT_TRUE(bytes.contains("; shared by the bill forms")) << bytes.data();
    const IniFile again(path);
    EXPECT_EQ(again.readInteger(QStringLiteral("Other"), QStringLiteral("x"), 0), 7);
    EXPECT_EQ(show(again.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("caption"))),
              "寄賣退貨");
    EXPECT_TRUE(again.readBool(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX"), false));
}

TEST_F(IniFileTest, RefusesWhatTheFileCannotHoldAndChangesNothing)
{
    const QString path = writeSuiteFile();
    const QByteArray before = readBytes(path);
    // One object takes all the refused writes, so a write that threw yet left something pending
    // would show up in the value read back below or in the file after save().
    IniFile ini(path);
    const struct
    {
        const char *name;
        QString section;
        QString key;
        QString value;
        // Text the error message must contain. For the first row it is the second character, since
        // 我 has a Big5 form and only 们 has none.
        const char *inMessage;
    } cases[] = {
        {"character without a Big5 form", QStringLiteral("FormDrovemarleBk"), QStringLiteral("caption"),
         QStringLiteral("我们"), "们"},
        {"line break in a value", QStringLiteral("FormDrovemarleBk"), QStringLiteral("caption"),
         QStringLiteral("a\nb=c"), "line break"},
        {"equals sign in a key", QStringLiteral("FormDrovemarleBk"), QStringLiteral("a=b"),
         QStringLiteral("1"), "a=b"},
        {"bracket in a section", QStringLiteral("x]y"), QStringLiteral("k"), QStringLiteral("1"), "x]y"},
    };
    for (const auto &c : cases) {
        try {
            ini.writeString(c.section, c.key, c.value);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FileError &e) {
            EXPECT_EQ(e.path(), path) << c.name;
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage))) << c.name << ": " << e.what();
        }
    }
    EXPECT_EQ(show(ini.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("caption"))),
              "寄賣退貨");
    ini.save();
    const IniFile again(path);
    EXPECT_EQ(show(again.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("caption"))),
              "寄賣退貨");
    EXPECT_FALSE(again.hasValue(QStringLiteral("FormDrovemarleBk"), QStringLiteral("a=b")));
    EXPECT_FALSE(readBytes(path).contains("x]y"));
    EXPECT_NE(before.size(), 0);
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole)
{
    const QString path = writeSuiteFile();
    const QByteArray before = readBytes(path);
    IniFile ini(path);
    // Each value is 6 characters repeated 4 times, 48 bytes in Big5, so 500 of them need 24000
    // bytes without their keys, well past the 4096 allowed below.
    for (int i = 0; i < 500; ++i)
        ini.writeString(QStringLiteral("Big"), QStringLiteral("key%1").arg(i),
                        QStringLiteral("寄賣退貨作業").repeated(4));

    // Refuse every file growth past 4 KB (root ignores permissions, a size limit it does not), so
    // the temporary file cannot be completed.
    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with EFBIG instead, and save() can report it. It must be ignored
    // before the limit is lowered.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit keeps its value, so a process without
    // privileges may raise the soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept in a flag and judged after the limit and the signal handler are back: a
    // fatal assertion in between would return with both still changed for the tests that follow in
    // this process.
    bool threw = false;
    try {
        ini.save();
    } catch (const FileError &e) {
        threw = true;
        EXPECT_EQ(e.path(), path);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw) << "the failed write was reported as success";
    EXPECT_EQ(readBytes(path), before);
    // Hidden entries are listed too, so a temporary file whose name begins with a dot is noticed
    // as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Bill.ini")})
        << "the temporary file was left behind";
    // A failed save() must keep the pending writes, or this second one would leave the file at its
    // old small size.
    ini.save(); // with room again, the same contents are written
    EXPECT_GT(readBytes(path).size(), 4096);
}

TEST_F(IniFileTest, FailedRenameLeavesTheOldFileWhole)
{
    const QString path = writeSuiteFile();
    const QByteArray before = readBytes(path);
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), 3);
    {
        // The block limits how long the file is locked: the attribute has to be gone before the
        // second save() and before the directory is removed. If the attribute cannot be set, the
        // skip returns from the test and the destructor still closes the descriptor.
        const ImmutableFile locked(path);
        if (!locked.isSet())
            GTEST_SKIP() << "this file system cannot make a file immutable";
        try {
            ini.save();
            ADD_FAILURE() << "the failed rename was reported as success";
        } catch (const FileError &e) {
            EXPECT_EQ(e.path(), path);
            EXPECT_FALSE(e.cause().isEmpty());
        }
        EXPECT_EQ(readBytes(path), before);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Bill.ini")})
        << "the temporary file was left behind";
    ini.save();
    EXPECT_EQ(IniFile(path).readInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), 0),
              3);
}

TEST_F(IniFileTest, FailedRenameOverADirectoryIsReportedAndDestroysNothing)
{
    const QString path = pathOf(QStringLiteral("PT600.ini"));
    // Built while nothing has this name, so the constructor succeeds and the conflict arises only
    // at save().
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("PT600"), QStringLiteral("MODE"), 0);
    // Something else took the name in the meantime: a directory with a file in it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("PT600.ini")));
    writeBytes(path + QStringLiteral("/keep.txt"), "keep");
    // The inner handler checks what the error carries and then rethrows the same exception, so
    // that EXPECT_THROW can also check that something was thrown.
    EXPECT_THROW(
        {
            try {
                ini.save();
            } catch (const FileError &e) {
                EXPECT_EQ(e.path(), path);
                EXPECT_FALSE(e.cause().isEmpty());
                throw;
            }
        },
        FileError);
    EXPECT_EQ(readBytes(path + QStringLiteral("/keep.txt")), "keep");
    // Braces are needed: as a statement of its own, IniFile(path) would declare a new variable
    // called path. Unlike an absent file, a directory makes the constructor throw.
    EXPECT_THROW(IniFile{path}, FileError) << "a directory is not an empty INI file";
}

TEST_F(IniFileTest, SavingChangesOnlyTheWrittenValuesAndKeepsEveryOtherByte)
{
    const QString path = pathOf(QStringLiteral("Bill.ini"));
    const QString form = QStringLiteral("FormDrovemarleBk");
    const QString pid = QStringLiteral("PID_CLASS");
    const QString sub = QStringLiteral("SUBGRID_INDEX");
    // Joined in as an array of its own, because a QByteArray made from a string literal ends at
    // the first zero byte.
    const QByteArray nul(1, '\0');
    struct Write
    {
        QString section;
        QString key;
        QString value;
    };
    // Each row gives a file, the writes and the exact file expected, so an unwanted change to any
    // byte fails. A replaced value takes in all that the reader regards as the value: writing 4
    // over "9 ; last column" removes the remark too. A new key goes into the last section of its
    // name, after its last entry. A new section goes to the end after a blank line, or without one
    // into an empty file; text after a NUL byte stays behind it.
    const struct
    {
        const char *name;
        QByteArray before;
        QList<Write> writes;
        // Line breaks follow the file: CRLF, LF or lone CR. If the last line has none, one is put
        // before the added key and the new last line again goes without: PID_CLASS=3, CRLF,
        // SUBGRID_INDEX=4. A file that is just an open bracket gets a line with a semicolon first,
        // because the name may stand on a later line and the bracket would otherwise take in the
        // new header.
        QByteArray after;
    } cases[] = {
        {"another form's section keeps its CRLF, UTF-8 value, line without '=' and repeated key",
         "[FormOtherBk]\r\nname=\xe5\xaf\x84\xe8\xb3\xa3\r\njust a line\r\nx=1\r\nx=2\r\n\r\n"
         "[FormDrovemarleBk]\r\nPID_CLASS=2\r\nSUBGRID_INDEX=9\r\n",
         {{form, pid, QStringLiteral("3")}, {form, sub, QStringLiteral("-1")}},
         "[FormOtherBk]\r\nname=\xe5\xaf\x84\xe8\xb3\xa3\r\njust a line\r\nx=1\r\nx=2\r\n\r\n"
         "[FormDrovemarleBk]\r\nPID_CLASS=3\r\nSUBGRID_INDEX=-1\r\n"},
        {"a missing key goes after the section's last entry, before the next section's comment",
         "[FormDrovemarleBk]\r\nPID_CLASS=2\r\n\r\n; the other form\r\n[FormOtherBk]\r\nx=1\r\n",
         {{form, sub, QStringLiteral("4")}, {form, QStringLiteral("acc_check"), QStringLiteral("1")}},
         "[FormDrovemarleBk]\r\nPID_CLASS=2\r\nSUBGRID_INDEX=4\r\nacc_check=1\r\n\r\n; the other form\r\n"
         "[FormOtherBk]\r\nx=1\r\n"},
        {"a missing section is appended with the file's line breaks",
         "[FormOtherBk]\r\nx=1\r\n",
         {{form, pid, QStringLiteral("1")}},
         "[FormOtherBk]\r\nx=1\r\n\r\n[FormDrovemarleBk]\r\nPID_CLASS=1\r\n"},
        {"of a key written twice the one read changes: the last",
         "[FormDrovemarleBk]\nPID_CLASS=1\nPID_CLASS=2\n",
         {{form, pid, QStringLiteral("3")}},
         "[FormDrovemarleBk]\nPID_CLASS=1\nPID_CLASS=3\n"},
        {"a section that appears twice is one section",
         "[FormDrovemarleBk]\nPID_CLASS=1\n[X]\n[formdrovemarlebk]\npid_class=2\n",
         {{form, pid, QStringLiteral("3")}, {form, sub, QStringLiteral("5")}},
         "[FormDrovemarleBk]\nPID_CLASS=1\n[X]\n[formdrovemarlebk]\npid_class=3\nSUBGRID_INDEX=5\n"},
        {"blanks around the value stay; a ';' after it is part of the value the reader reads",
         "[FormDrovemarleBk]\n  PID_CLASS =  2  \nSUBGRID_INDEX=9 ; last column\n",
         {{form, pid, QStringLiteral("3")}, {form, sub, QStringLiteral("4")}},
         "[FormDrovemarleBk]\n  PID_CLASS =  3  \nSUBGRID_INDEX=4\n"},
        {"an empty file", "", {{form, pid, QStringLiteral("1")}}, "[FormDrovemarleBk]\nPID_CLASS=1\n"},
        {"a last line without a line break keeps having none",
         "[FormDrovemarleBk]\r\nPID_CLASS=2",
         {{form, pid, QStringLiteral("3")}, {form, sub, QStringLiteral("4")}},
         "[FormDrovemarleBk]\r\nPID_CLASS=3\r\nSUBGRID_INDEX=4"},
        {"a new section after a last line without a line break",
         "[X]\r\ny=1",
         {{form, pid, QStringLiteral("1")}},
         "[X]\r\ny=1\r\n\r\n[FormDrovemarleBk]\r\nPID_CLASS=1\r\n"},
        // The reader decodes the byte order mark as Big5 text, which hides the first section from it.
        {"a byte order mark",
         "\xef\xbb\xbf[FormDrovemarleBk]\r\nPID_CLASS=2\r\n",
         {{form, pid, QStringLiteral("3")}},
         "\xef\xbb\xbf[FormDrovemarleBk]\r\nPID_CLASS=2\r\n\r\n[FormDrovemarleBk]\r\nPID_CLASS=3\r\n"},
        {"a ']' inside a Big5 character of a section name",
         "[\xa4\x5d]\nk=1\n[FormDrovemarleBk]\n",
         {{QStringLiteral("也"), QStringLiteral("k"), QStringLiteral("成")},
          {form, pid, QStringLiteral("1")}},
         "[\xa4\x5d]\nk=\xa6\xa8\n[FormDrovemarleBk]\nPID_CLASS=1\n"},
        {"lone CR line breaks",
         "[FormDrovemarleBk]\rPID_CLASS=2\r",
         {{form, sub, QStringLiteral("1")}},
         "[FormDrovemarleBk]\rPID_CLASS=2\rSUBGRID_INDEX=1\r"},
        {"a '[' without its ']' ends the section before it, and the reader reads no entry after it",
         "[FormDrovemarleBk]\nPID_CLASS=2\n[broken\nSUBGRID_INDEX=9\n",
         {{form, sub, QStringLiteral("4")}},
         "[FormDrovemarleBk]\nPID_CLASS=2\nSUBGRID_INDEX=4\n[broken\nSUBGRID_INDEX=9\n"},
        {"blank lines between '[' and the name",
         "[  \r\n\r\n  FormDrovemarleBk ]\r\nPID_CLASS=2\r\n",
         {{form, pid, QStringLiteral("3")}},
         "[  \r\n\r\n  FormDrovemarleBk ]\r\nPID_CLASS=3\r\n"},
        {"a '[' at the end, which would take the next line for its name",
         "[",
         {{form, pid, QStringLiteral("1")}},
         "[\n;\n\n[FormDrovemarleBk]\nPID_CLASS=1\n"},
        {"a line with '[' but no ']' is no section of that name",
         "[FormDrovemarleBk\nPID_CLASS=2\n",
         {{form, pid, QStringLiteral("1")}},
         "[FormDrovemarleBk\nPID_CLASS=2\n\n[FormDrovemarleBk]\nPID_CLASS=1\n"},
        // The reader stops at a NUL byte, so what is written goes before it.
        {"a NUL byte",
         "[X]\ny=1\n" + nul + "[FormDrovemarleBk]\nPID_CLASS=2\n",
         {{form, pid, QStringLiteral("1")}},
         "[X]\ny=1\n\n[FormDrovemarleBk]\nPID_CLASS=1\n" + nul + "[FormDrovemarleBk]\nPID_CLASS=2\n"},
    };
    for (const auto &c : cases) {
        writeBytes(path, c.before);
        IniFile ini(path);
        for (const Write &w : c.writes)
            ini.writeString(w.section, w.key, w.value);
        ini.save();
        EXPECT_EQ(readBytes(path), c.after) << c.name << "\n" << readBytes(path).toHex(' ').constData();
        // Matching bytes do not show that the reader finds the new value. In the byte order mark
        // row the old PID_CLASS=2 stays in the file, and the reader has to return 3 from the added
        // section.
        const IniFile again(path);
        for (const Write &w : c.writes)
            EXPECT_EQ(show(again.readString(w.section, w.key)), show(w.value))
                << c.name << ": " << show(w.key);
    }
}

TEST_F(IniFileTest, SavingKeepsWhatAnotherProgramWroteAfterTheFileWasRead)
{
    const QString path = pathOf(QStringLiteral("Bill.ini"));
    writeBytes(path, "[FormDrovemarleBk]\r\nPID_CLASS=2\r\n");
    IniFile ini(path);
    // Changes the file behind the object's back. save() must therefore apply its pending writes to
    // what is on disk at that time: saving the contents read by the constructor would lose
    // [FormOtherBk].
    writeBytes(path, "[FormDrovemarleBk]\r\nPID_CLASS=2\r\n[FormOtherBk]\r\nx=1\r\n");
    ini.writeInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), 3);
    ini.save();
    EXPECT_EQ(readBytes(path), "[FormDrovemarleBk]\r\nPID_CLASS=3\r\n[FormOtherBk]\r\nx=1\r\n");
}
