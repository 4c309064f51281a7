// The handheld terminal's library: the export file is read line by line in file order, a bad line
// refuses the whole file naming the line, the counted products reach temppdt.dat with the fields
// the bill form reads, and the library's ShowDlg opens its dialog on the host directory.
#include "PT600Dll/CountFile.h"
#include "PT600Dll/TerminalExport.h"
#include "PT600Dll/TerminalExportError.h"
#include "PT600Dll/ui/Pt600Dialog.h"
#include "TestPaths.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/QLibraryCaller.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Big5.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using pt600::CountedProduct;
using pt600::TerminalExport;
using pt600::TerminalExportError;

namespace {

QByteArray big5(const QString &text)
{
    return platform::Big5::encode(text);
}

// The QFile destructor closes the file on return, so the bytes are written out before the caller
// uses the path. Truncating lets a test write the same name again. The check is EXPECT because the
// ASSERT macros need a function that returns void.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(dir).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return file.fileName();
}

// The dialog tests call this before they build a dialog, since the settings are already judged
// when the constructor returns. MODE 0 with CLASS 5 is the pair the tests expect to be accepted.
void writeSettings(const QString &dir, int mode, int clazz)
{
    platform::IniFile ini(QDir(dir).filePath(QStringLiteral("PT600.ini")));
    ini.writeInteger(QStringLiteral("PT600"), QStringLiteral("MODE"), mode);
    ini.writeInteger(QStringLiteral("PT600"), QStringLiteral("CLASS"), clazz);
    ini.save();
}

TEST(TerminalExportTest, ReadsEveryProductInFileOrder)
{
    // Product codes stay text, so letters and hyphens survive, and a quantity may be a fraction.
    const QList<CountedProduct> expected{{QStringLiteral("4712001011010"), 12, QStringLiteral("包")},
                                         {QStringLiteral("10010101"), 1.5, QStringLiteral("打")},
                                         {QStringLiteral("F001-010101"), 3, QStringLiteral("箱")}};
    // Big5 with Windows line ends, blanks around fields and an empty line; the same in UTF-8 with a BOM.
    const QString text = QStringLiteral("4712001011010,12,包\r\n 10010101 , 1.5 ,打\r\n\r\nF001-010101,3,箱");
    // Here the last line has no line end, while the UTF-8 call below adds one; both must give the
    // same three products. The BOM must not become part of the first product code.
    EXPECT_EQ(TerminalExport::parse(big5(text)), expected);
    EXPECT_EQ(TerminalExport::parse(QByteArray("\xEF\xBB\xBF") + text.toUtf8() + "\n"), expected);
}

TEST(TerminalExportTest, BadLineRefusesTheFileNamingTheLine)
{
    // A line of 0 stands for an error that concerns the file as a whole and names no line.
    struct Case
    {
        QByteArray bytes;
        int line;
        QString says;
    };
    const QByteArray good = big5(QStringLiteral("10010101,2,包\n"));
    const QList<Case> cases{
        {good + big5(QStringLiteral("10010102,2\n")), 2, QStringLiteral("三欄")},
        {good + big5(QStringLiteral("10010102,2,包,x\n")), 2, QStringLiteral("三欄")},
        {good + good + big5(QStringLiteral(" ,2,包\n")), 3, QStringLiteral("沒有商品編號")},
        {good + big5(QStringLiteral("10010102,abc,包\n")), 2, QStringLiteral("數量")},
        {good + big5(QStringLiteral("10010102,0,包\n")), 2, QStringLiteral("數量")},
        {good + big5(QStringLiteral("10010102,-3,包\n")), 2, QStringLiteral("數量")},
        {good + big5(QStringLiteral("10010102,nan,包\n")), 2, QStringLiteral("數量")},
        {good + big5(QStringLiteral("10010102,2,\n")), 2, QStringLiteral("沒有單位")},
        {big5(QStringLiteral("123456789012345678901,2,包\n")), 1, QStringLiteral("超過 20 碼")},
        {big5(QStringLiteral("10010102,2,六個字的單位\n")), 1, QStringLiteral("超過 10 碼")},
        {QByteArray("10010102,2,\xFF\xFF\n"), 1, QStringLiteral("無法辨識")},
        {QByteArray("\n \r\n"), 0, QStringLiteral("沒有盤點資料")},
    };
    for (const Case &c : cases) {
        // Hex keeps the failure text readable for bytes that are not valid text.
        const std::string name = QString::fromLatin1(c.bytes.toHex(' ')).toStdString();
        try {
            // Reaching the next line means the bad input was accepted. ADD_FAILURE records that
            // and lets the loop go on with the remaining cases.
            TerminalExport::parse(c.bytes);
            ADD_FAILURE() << "accepted: " << name;
        } catch (const TerminalExportError &e) {
            EXPECT_EQ(e.line(), c.line) << name;
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
            // The file without data has no line to name, so the wording with the line number is
            // checked only for the others.
            if (c.line > 0)
                EXPECT_TRUE(e.message().contains(QStringLiteral("第 %1 行").arg(c.line)))
                    << e.message().toStdString();
        }
    }
}

TEST(TerminalExportTest, MissingFileIsAClearError)
{
    const QString path = testsupport::newTestDirectory() + QStringLiteral("/none.txt");
    try {
        TerminalExport::read(path);
        ADD_FAILURE() << "read a missing file";
    } catch (const TerminalExportError &e) {
        // The message must hold the full path, so the user can see which file was looked for.
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

TEST(CountFileTest, HoldsTheFieldsTheBillFormReads)
{
    const QString path = testsupport::newTestDirectory() + QStringLiteral("/temppdt.dat");
    const QList<CountedProduct> products{{QStringLiteral("4712001011010"), 12, QStringLiteral("包")},
                                         {QStringLiteral("10010101"), 0.5, QStringLiteral("打")}};
    // The file is read back twice. Loading it as a plain CdsFile pins the field names the bill
    // form depends on; CountFile::read alone would still agree with write if both changed a name
    // together.
    pt600::CountFile::write(path, products);
    const platform::CdsFile file = platform::CdsFile::load(path);
    ASSERT_EQ(file.rowCount(), 2);
    EXPECT_EQ(file.text(0, QStringLiteral("TEMPPRODID")), QStringLiteral("4712001011010"));
    EXPECT_DOUBLE_EQ(file.real(1, QStringLiteral("P_QTY")), 0.5);
    EXPECT_EQ(file.text(1, QStringLiteral("V_UNIT")), QStringLiteral("打"));
    EXPECT_EQ(pt600::CountFile::read(path), products);
}

// Every test gets a new directory, which serves the dialog both for PT600.ini and for the count
// file. A count file found there was therefore written by the test itself.
class Pt600DialogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = testsupport::newTestDirectory(); }
    QString countFile() const { return QDir(m_dir).filePath(QStringLiteral("temppdt.dat")); }
    QString m_dir;
};

TEST_F(Pt600DialogTest, OkWritesTheCountedProducts)
{
    writeSettings(m_dir, 0, 5);
    const QString exported =
        writeFile(m_dir, QStringLiteral("count.txt"), big5(QStringLiteral("A1,1,包\nA2,2,打\nA3,3,箱\n")));
    pt600::Pt600Dialog dialog(m_dir);
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OkButton"));
    ASSERT_NE(ok, nullptr);
    // With no products loaded there is nothing to write, so the button must start disabled.
    EXPECT_FALSE(ok->isEnabled()) << "nothing read yet";
    ASSERT_TRUE(dialog.loadFile(exported)) << dialog.errorText().toStdString();
    EXPECT_EQ(dialog.findChild<QTableWidget *>(QStringLiteral("CountTable"))->rowCount(), 3);
    // click() does nothing on a disabled button, so the test stops here instead of failing later
    // on a missing file.
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<CountedProduct> written = pt600::CountFile::read(countFile());
    ASSERT_EQ(written.size(), 3);
    // The third line of the export must be the third product written, which shows that the file
    // order is kept.
    EXPECT_EQ(written[2], (CountedProduct{QStringLiteral("A3"), 3, QStringLiteral("箱")}));
}

TEST_F(Pt600DialogTest, BadFileShowsTheLineAndWritesNothing)
{
    writeSettings(m_dir, 0, 5);
    pt600::Pt600Dialog dialog(m_dir);
    // A good file goes first so that there are products to lose. The failed load below must clear
    // them, or OK would write the count of a file the user has already replaced.
    ASSERT_TRUE(
        dialog.loadFile(writeFile(m_dir, QStringLiteral("good.txt"), big5(QStringLiteral("A1,1,包\n")))));
    // The first line of this file is valid, yet its product must not be kept either: the file is
    // taken whole or not at all.
    EXPECT_FALSE(dialog.loadFile(
        writeFile(m_dir, QStringLiteral("bad.txt"), big5(QStringLiteral("A1,1,包\nA2,x,包\n")))));
    EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("第 2 行"))) << dialog.errorText().toStdString();
    EXPECT_TRUE(dialog.products().isEmpty()) << "the earlier file's products stayed";
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("OkButton"))->isEnabled());
    // Calling accept() directly bypasses the disabled button, so the dialog itself must refuse to
    // write without products.
    dialog.accept();
    EXPECT_FALSE(QFile::exists(countFile()));
}

TEST_F(Pt600DialogTest, SettingsOtherThanMode0Class5AreRefused)
{
    // The pairs are a wrong mode, a wrong class, and -1 for no settings file at all. The
    // iterations share one directory, so the last has to delete the PT600.ini left by the one
    // before.
    for (const auto &[mode, clazz] : {std::pair{1, 5}, std::pair{0, 3}, std::pair{-1, -1}}) {
        if (mode >= 0)
            writeSettings(m_dir, mode, clazz);
        else
            QFile::remove(QDir(m_dir).filePath(QStringLiteral("PT600.ini")));
        pt600::Pt600Dialog dialog(m_dir);
        // The refusal is there right after construction, before a file is chosen, and it also
        // blocks the loading of a valid file.
        EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("不支援"))) << mode << "/" << clazz;
        EXPECT_FALSE(
            dialog.loadFile(writeFile(m_dir, QStringLiteral("c.txt"), big5(QStringLiteral("A1,1,包\n")))));
    }
}

TEST_F(Pt600DialogTest, ShowDlgOpensTheDialogOnTheHostDirectory)
{
    writeSettings(m_dir, 0, 5);
    const QString library = platform::ProgramNames::libraryFile(m_dir, QStringLiteral("PT600Dll"));
    // QFile::copy does not overwrite, so it relies on the directory being new.
    ASSERT_TRUE(QFile::copy(
        platform::ProgramNames::libraryFile(testsupport::binDirectory(), QStringLiteral("PT600Dll")),
        library));
    platform::HostDirectory::setOverride(m_dir);
    QString seen;
    // ShowDlg does not return while its modal dialog is open, so the timer is set before the call
    // and fires inside the dialog's own event loop. If no dialog is up by then, seen stays empty
    // and the comparison fails.
    QTimer::singleShot(200, [&seen] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            seen = modal->objectName() + u'|' +
                   modal->findChild<QLabel *>(QStringLiteral("SettingsLabel"))->text();
            // Closing a QDialog rejects it, which ends the call and must leave no count file.
            modal->close();
        }
    });
    platform::QLibraryCaller().call(library, "ShowDlg");
    // The override outlives the call, so it is reset here to keep later tests from using this
    // test's directory.
    platform::HostDirectory::setOverride(QString());
    EXPECT_EQ(seen, QStringLiteral("Pt600Dialog|讀取模式 MODE=0, 資料格式 CLASS=5"));
    EXPECT_FALSE(QFile::exists(countFile())) << "a closed dialog wrote the count";
}

} // namespace
