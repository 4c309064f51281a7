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

class IniFileTest : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return dir.filePath(name); }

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
    explicit ImmutableFile(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        int flags = 0;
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
    EXPECT_TRUE(bytes.contains("[FormDrovemarleBk]\nPID_CLASS=3\nSUBGRID_INDEX=-1\nacc_check=0\n"))
        << bytes.data();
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
    IniFile ini(path);
    const struct
    {
        const char *name;
        QString section;
        QString key;
        QString value;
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
    for (int i = 0; i < 500; ++i)
        ini.writeString(QStringLiteral("Big"), QStringLiteral("key%1").arg(i),
                        QStringLiteral("寄賣退貨作業").repeated(4));

    // Refuse every file growth past 4 KB (root ignores permissions, a size limit it does not), so
    // the temporary file cannot be completed.
    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Bill.ini")})
        << "the temporary file was left behind";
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
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("PT600"), QStringLiteral("MODE"), 0);
    // Something else took the name in the meantime: a directory with a file in it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("PT600.ini")));
    writeBytes(path + QStringLiteral("/keep.txt"), "keep");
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
    EXPECT_THROW(IniFile{path}, FileError) << "a directory is not an empty INI file";
}
