// The exchange files the companion libraries leave for the bill form, when they are bad: WENTLOW.CDS
// ("歷史商品", the purchase-history pick) and temppdt.dat ("盤點機讀取", the handheld terminal's
// counts). A file that cannot be read ends the import with the reader's message naming the file; a
// row that cannot be imported ends it at that row; the lines the bill had, and those imported
// before, stay; a very large file is imported whole.
#include "CountingBusyCursor.h"
#include "DemoBuilder.h"
#include "PrivateRuntimeDirectory.h"
#include "TestPaths.h"
#include "billform/CompanionCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/LibraryCaller.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using Button = baseform::BaseDataFormLogic::Button;

namespace {

// The companion library: it leaves the file the test gives it, as the real one would.
class LeavingLibrary : public platform::LibraryCaller
{
public:
    void call(const QString &, const char *) override
    {
        if (leave)
            leave();
    }
    std::optional<QString> callMaintenance(const QString &) override { return std::nullopt; }
    std::function<void()> leave;
};

QByteArray garbage(int size)
{
    QRandomGenerator random(77);
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

QByteArray packet(const QList<platform::CdsField> &fields, const QList<platform::CdsRow> &rows,
                  platform::CdsFile::Encoding encoding = platform::CdsFile::Encoding::Big5)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("packet.cds"));
    platform::CdsFile file(fields);
    for (const platform::CdsRow &row : rows)
        file.appendRow(row);
    file.save(path, encoding);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

const QString kGood1 = QStringLiteral("10010101");
const QString kGood2 = QStringLiteral("10010102");

class BadExchangeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        // The libraries are found (the recording caller stands in for loading them).
        for (const char *baseName : {"Quillon", "PT600Dll"}) {
            QFile library(platform::ProgramNames::libraryFile(m_hostDir, QString::fromLatin1(baseName)));
            ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        }
        m_form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
        m_form->FormShow();
        m_form->companions().setLibraryCaller(m_library);
        m_form->companions().setBusyCursor(m_cursor);
        ASSERT_TRUE(m_form->click(Button::New)) << m_prompter.texts().join(u'|').toStdString();
        header().fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(QStringLiteral("F001"));
        // A line typed before the import: it must survive whatever the file holds.
        lines().append();
        lines().fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(kGood1);
        lines().fieldByName(QStringLiteral("REMARK"))->setAsString(QStringLiteral("typed"));
        lines().post();
        m_prompter.clear();
    }

    platform::ClientDataSet &header() { return m_form->dataSets().CDS_Instorage; }
    platform::ClientDataSet &lines() { return m_form->dataSets().CDS_InstorageSub; }
    void leave(const char *file, const QByteArray &content)
    {
        const QString path = QDir(m_hostDir).filePath(QString::fromLatin1(file));
        m_library.leave = [path, content] {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        };
    }
    // Runs the import; returns the error's message, empty when it completed.
    QString import(const std::function<void()> &command)
    {
        try {
            command();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // The typed line is still first, with its remark; returns the number of lines stored after it.
    int linesAfterTheTypedOne()
    {
        if (lines().state() != platform::DataSetState::Browse)
            lines().cancel();
        lines().first();
        EXPECT_EQ(lines().fieldByName(QStringLiteral("REMARK"))->asString(), QStringLiteral("typed"));
        EXPECT_EQ(lines().fieldByName(QStringLiteral("PROD_ID"))->asString(), kGood1);
        return lines().recordCount() - 1;
    }

    QString m_hostDir;
    platform::ScriptedPrompter m_prompter;
    settings::BillSettings m_settings;
    LeavingLibrary m_library;
    billtest::CountingBusyCursor m_cursor;
    std::unique_ptr<billform::DrovemarleFormLogic> m_form;
};

const QList<platform::CdsField> kCountFields = {
    {QStringLiteral("TEMPPRODID"), platform::CdsFieldType::String, 40},
    {QStringLiteral("P_QTY"), platform::CdsFieldType::Float, 0},
    {QStringLiteral("V_UNIT"), platform::CdsFieldType::String, 20}};
const QList<platform::CdsField> kPickFields = {
    {QStringLiteral("chk"), platform::CdsFieldType::String, 3},
    {QStringLiteral("TEMPPRODID"), platform::CdsFieldType::String, 40}};

struct ImportCase
{
    const char *name;
    QByteArray content;
    bool error;   // the import ends with a message naming the file
    int imported; // lines stored after the typed one
};

TEST_F(BadExchangeFileTest, TerminalCountsThatCannotBeReadEndTheImportAndKeepTheBill)
{
    const QByteArray good =
        packet(kCountFields, {{kGood1, 2.0, QStringLiteral("個")}, {kGood2, 3.0, QStringLiteral("個")}});
    QList<platform::CdsRow> many;
    for (int i = 0; i < 400; ++i)
        many.append({i % 2 ? kGood1 : kGood2, 1.0, QStringLiteral("個")});
    const QList<platform::CdsField> textQuantity = {
        kCountFields[0], {QStringLiteral("P_QTY"), platform::CdsFieldType::String, 10}, kCountFields[2]};
    const ImportCase cases[] = {
        {"empty", QByteArray(), true, 0},
        {"truncated", good.left(good.size() / 2), true, 0},
        {"garbage", garbage(3000), true, 0},
        {"a quantity that is no number",
         packet(textQuantity, {{kGood1, QStringLiteral("2"), QStringLiteral("個")},
                               {kGood2, QStringLiteral("two"), QStringLiteral("個")}}),
         true, 1},
        {"a code Big5 cannot hold",
         packet(kCountFields,
                {{kGood1, 1.0, QStringLiteral("個")}, {QStringLiteral("1001们"), 1.0, QStringLiteral("個")}},
                platform::CdsFile::Encoding::Utf8),
         false /* the field's message */, 1},
        {"very large", packet(kCountFields, many), false, 400},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh form and bill for each file
        leave("temppdt.dat", c.content);
        const QString message = import([this] { m_form->bsSkinButton1Click(); });
        if (c.error)
            EXPECT_TRUE(message.contains(QStringLiteral("temppdt.dat"))) << message.toStdString();
        else if (QByteArray(c.name) == "a code Big5 cannot hold")
            EXPECT_TRUE(message.contains(QStringLiteral("TEMPPRODID"))) << message.toStdString();
        else
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_FALSE(m_cursor.showing()) << "the normal cursor is back";
        EXPECT_EQ(linesAfterTheTypedOne(), c.imported);
    }
}

TEST_F(BadExchangeFileTest, NoFileLeftImportsNothing)
{
    m_library.leave = {};
    EXPECT_EQ(import([this] { m_form->bsSkinButton1Click(); }), QString());
    EXPECT_EQ(import([this] { m_form->historyProductClick(); }), QString());
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(linesAfterTheTypedOne(), 0);
}

TEST_F(BadExchangeFileTest, PicksThatCannotBeReadEndTheImportAndKeepTheBill)
{
    const QByteArray good =
        packet(kPickFields, {{QStringLiteral("Y"), kGood1}, {QStringLiteral("Y"), kGood2}});
    QList<platform::CdsRow> many;
    for (int i = 0; i < 400; ++i)
        many.append({QStringLiteral("Y"), i % 2 ? kGood1 : kGood2});
    const ImportCase cases[] = {
        {"empty", QByteArray(), true, 0},
        {"truncated", good.left(good.size() / 2), true, 0},
        {"garbage", garbage(3000), true, 0},
        {"picks other than exactly Y",
         packet(kPickFields,
                {{QStringLiteral("y"), kGood1}, {QStringLiteral("YES"), kGood2}, {QString(), kGood1}}),
         false, 0},
        {"very large", packet(kPickFields, many), false, 399 /* the last stays open */},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        leave("WENTLOW.CDS", c.content);
        const QString message = import([this] { m_form->historyProductClick(); });
        if (c.error)
            EXPECT_TRUE(message.contains(QStringLiteral("WENTLOW.CDS"))) << message.toStdString();
        else
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_EQ(linesAfterTheTypedOne(), c.imported);
    }
}

} // namespace
