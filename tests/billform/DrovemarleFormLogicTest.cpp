// The bill form's creation, show step and close step on a real database and real settings files:
// caption, period, header list, warehouses, parameters, the form's registration, the purchase-kind
// question, number formats, the accounting-link box and Bill.ini.
#include "billform/DrovemarleFormLogic.h"

#include "TestDatabase.h"
#include "TestPaths.h"
#include "billform/LineGridColumns.h"
#include "data/Attachment.h"
#include "data/ConnectionConfig.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/ini/IniFile.h"
#include "platform/text/FileError.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using billform::DrovemarleFormLogic;
using Button = baseform::BaseDataFormLogic::Button;
using platform::CdsField;
using platform::CdsFieldType;

namespace {

// Compared with its case: the tests below treat the lower-case spelling as another form, both in
// Power.dat and in SYS_FORMDATA.
const QString kForm = QStringLiteral("FormDrovemarle");

// Each test works on its own database copy and its own host directory, so it may delete or rewrite
// any settings file. The files have to be in place before the step that reads them: Power.dat and
// the connection file at makeForm(), Quarvix.dat and Bill.ini at FormShow().
class DrovemarleFormLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database copy comes first, since its path goes into the connection file and
        // execute() opens it further down.
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        data::ConnectionConfig::write(m_hostDir, QStringLiteral("Lumeko"), m_database,
                                      QStringLiteral("SYSDBA"));
        // This kind decides which headers are listed: of the four inserted below, 202612010001 and
        // 202612020001 match it, while the one of 分店 and the one with an empty kind are left out.
        writeIni(QStringLiteral("BillKind.ini"), QStringLiteral("Instoragebk"), QStringLiteral("billkind"),
                 QStringLiteral("總部"));
        writeIni(QStringLiteral("Quarvix.ini"), QStringLiteral("privite"), QStringLiteral("userid"),
                 QStringLiteral("E001"));
        writeIni(QStringLiteral("Quarvix.ini"), QStringLiteral("privite"), QStringLiteral("storeid"),
                 QStringLiteral("TP01"));
        writePower(kForm);
        writeParameters();
        // W02 goes in before W01, so the sorted warehouse list in the show test cannot come from
        // insertion order. The amounts 1234567.25 and 1234.5 carry fractions so that the number
        // formats have something to round.
        execute({
            QStringLiteral("INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME) VALUES ('W02', '門市倉')"),
            // A new header is refused to a user who is no employee.
            QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E001', '王小明')"),
            QStringLiteral("INSERT INTO STOCK_ITEM (STOCK_ID, STOCK_NAME) VALUES ('W01', '總倉')"),
            QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, TOTAL_AMT) "
                           "VALUES ('202612010001', '總部', 1234567.25)"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND) VALUES ('202612020001', '總部')"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND) VALUES ('202612030001', '分店')"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND) VALUES ('202612040001', '')"),
            QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, V_QTY, AMT) "
                           "VALUES ('202612020001', '261202-100000 00', 'P1', 1234.5, 2469)"),
        });
    }

    void writeIni(const QString &file, const QString &section, const QString &key, const QString &value)
    {
        // The existing file is read first and saved whole, so the two calls for Quarvix.ini add
        // up: storeid does not push out userid.
        platform::IniFile ini(QDir(m_hostDir).filePath(file));
        ini.writeString(section, key, value);
        ini.save();
    }

    void writePower(const QString &formName)
    {
        // The file gets a single row with all six rights set to 1. Passing another form name is
        // how a test makes this form absent from it.
        QList<CdsField> fields = {{QStringLiteral("Form_name"), CdsFieldType::String, 50}};
        platform::CdsRow row = {formName};
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"}) {
            fields.append({QString::fromLatin1(right), CdsFieldType::Integer, 0});
            row.append(1);
        }
        platform::CdsFile file(fields);
        file.appendRow(row);
        file.save(QDir(m_hostDir).filePath(QStringLiteral("Power.dat")));
    }

    // Quarvix.dat as the demo has it, with some fields replaced.
    void writeParameters(const QHash<QString, QString> &changes = {})
    {
        // The file is written anew from these defaults on each call, so changes from an earlier
        // call do not carry over. A changed key that is not in this list has no effect.
        const QList<QPair<QString, QString>> defaults = {
            {QStringLiteral("Cost_Tax"), QStringLiteral("0")},
            {QStringLiteral("STOCK_ID"), QStringLiteral("W01")},
            {QStringLiteral("DEP_NO"), QStringLiteral("D01")},
            {QStringLiteral("TOTAL_KIND"), QStringLiteral("0")},
            {QStringLiteral("INBILL_AUTOSHOW"), QStringLiteral("False")},
            {QStringLiteral("TAX_IN"), QStringLiteral("0.05")},
            {QStringLiteral("PROD_CODE"), QStringLiteral("0")},
            {QStringLiteral("Qty_Dot"), QStringLiteral("0")},
            {QStringLiteral("PRICE_DOT"), QStringLiteral("2")},
            {QStringLiteral("TOTAL_DOT"), QStringLiteral("0")},
            {QStringLiteral("TAX_DOT"), QStringLiteral("0")},
            {QStringLiteral("INSTORAGEBK_ID"), QStringLiteral("0")},
            {QStringLiteral("ACC_LINK"), QStringLiteral("Y")},
            {QStringLiteral("IBKCHK"), QStringLiteral("0")},
            {QStringLiteral("RI_AVG"), QStringLiteral("0")},
            {QStringLiteral("INPDLINE"), QStringLiteral("0")},
            {QStringLiteral("PD_FAC_CHK"), QStringLiteral("1")}};
        QList<CdsField> fields;
        platform::CdsRow row;
        for (const auto &d : defaults) {
            // Only these two fields are integers and TAX_IN is a float; the rest are strings of up
            // to 10 characters, even where they hold digits. That lets a test store "x" or "-1" as
            // a number of decimals.
            const bool integer =
                d.first == QLatin1String("TOTAL_KIND") || d.first == QLatin1String("PROD_CODE");
            const bool real = d.first == QLatin1String("TAX_IN");
            const QString value = changes.value(d.first, d.second);
            if (integer) {
                fields.append({d.first, CdsFieldType::Integer, 0});
                row.append(value.toInt());
            } else if (real) {
                fields.append({d.first, CdsFieldType::Float, 0});
                row.append(value.toDouble());
            } else {
                fields.append({d.first, CdsFieldType::String, 10});
                row.append(value);
            }
        }
        platform::CdsFile file(fields);
        file.appendRow(row);
        file.save(QDir(m_hostDir).filePath(QStringLiteral("Quarvix.dat")));
    }

    void execute(const QStringList &statements)
    {
        // Opens an attachment of its own and closes it again, apart from the one the form uses.
        data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_database));
        for (const QString &sql : statements)
            db.executeImmediate(sql);
        db.detach();
    }

    QList<QStringList> formRows()
    {
        data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_database));
        QList<QStringList> rows;
        {
            // The inner block ends the statement and the transaction before the attachment they
            // run on is detached. The query has no ORDER BY, so with more than one row a test
            // should not rely on their order.
            data::Transaction t(db, data::TransactionKind::ReadOnly);
            data::Statement s(
                t, QStringLiteral("SELECT FORM_NAME, FORM_CAPTION, MASTER_TABLE FROM SYS_FORMDATA"));
            s.open(t);
            while (s.next())
                rows.append({s.text(QStringLiteral("FORM_NAME")), s.text(QStringLiteral("FORM_CAPTION")),
                             s.text(QStringLiteral("MASTER_TABLE"))});
        }
        db.detach();
        return rows;
    }

    std::unique_ptr<DrovemarleFormLogic> makeForm()
    {
        // Forms made in one test share the fixture's prompter and settings, so a second form
        // starts with the values the first one read. The constructor already reads files and
        // throws when Power.dat or the connection file is missing.
        return std::make_unique<DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
    }

    QStringList headerIds(DrovemarleFormLogic &form)
    {
        platform::ClientDataSet &ds = form.dataSets().CDS_Instorage;
        const platform::Field *f = ds.fieldByName(QStringLiteral("MASTERBILLID"));
        QStringList ids;
        // Goes over the view's rows by number and leaves the cursor alone, because a scroll would
        // load another bill's lines and change what the test looks at next.
        for (int row = 0; row < ds.viewRowCount(); ++row)
            ids.append(f->textOf(ds.viewValue(row, f)));
        return ids;
    }

    QString billIni(const QString &key)
    {
        // Reads the file afresh on each call, so it shows what was saved and not what the form
        // holds. The default "<absent>" tells a missing key from one with an empty value.
        return platform::IniFile(QDir(m_hostDir).filePath(QStringLiteral("Bill.ini")))
            .readString(QStringLiteral("FormDrovemarleBk"), key, QStringLiteral("<absent>"));
    }

    QString m_database;
    QString m_hostDir;
    platform::ScriptedPrompter m_prompter;
    settings::BillSettings m_settings;
};

} // namespace

TEST_F(DrovemarleFormLogicTest, ShowStepFillsTheFormFromTheSettingsAndTheDatabase)
{
    auto form = makeForm();
    EXPECT_EQ(form->viewState().caption(), QStringLiteral("寄賣退貨作業"));
    // Creation opens the supplier list but leaves the headers closed; they open in FormShow().
    EXPECT_FALSE(form->dataSets().CDS_Instorage.isActive()) << "the header list opens at show";
    EXPECT_TRUE(form->dataSets().CDS_Provider.isActive());
    form->FormShow();

    billform::DrovemarleViewState &view = form->viewState();
    EXPECT_EQ(view.caption(), QStringLiteral("總部寄賣退貨作業"));
    EXPECT_EQ(m_settings.period, QDate::currentDate().toString(QStringLiteral("yyyy/MM")));
    EXPECT_EQ(view.periodText(), m_settings.period);
    // The highest bill number comes first, so the current bill is 202612020001. It owns the only
    // line in the database, which is why the line count below is 1.
    EXPECT_EQ(headerIds(*form),
              QStringList({QStringLiteral("202612020001"), QStringLiteral("202612010001")}));
    EXPECT_EQ(form->dataSets().CDS_InstorageSub.recordCount(), 1);
    EXPECT_TRUE(form->dataSets().listLoaded());
    EXPECT_EQ(m_settings.userid, QStringLiteral("E001"));
    EXPECT_EQ(m_settings.storeid, QStringLiteral("TP01"));
    EXPECT_EQ(m_settings.STOCK_ID, QStringLiteral("W01"));
    EXPECT_DOUBLE_EQ(m_settings.TAX_IN, 0.05);
    EXPECT_EQ(view.warehouseItems(), QStringList({QStringLiteral("W01"), QStringLiteral("W02")}));
    EXPECT_EQ(formRows(), QList<QStringList>({{kForm, QStringLiteral("總部寄賣退貨作業"),
                                               QStringLiteral("INSTORAGEBK_MASTER")}}));
    EXPECT_TRUE(m_prompter.messages().isEmpty()) << "INBILL_AUTOSHOW False asks nothing";
    // No Bill.ini: the first product-code entry, the last grid column; ACC_LINK Y offers the box.
    EXPECT_EQ(view.productCodeIndex(), 0);
    EXPECT_EQ(view.lastInputColumnItems(),
              QStringList({QStringLiteral("序"), QStringLiteral("商品編號"), QStringLiteral("商品名稱"),
                           QStringLiteral("數量"), QStringLiteral("單位"), QStringLiteral("折前單價"),
                           QStringLiteral("折扣%"), QStringLiteral("單價"), QStringLiteral("金額"),
                           QStringLiteral("贈量"), QStringLiteral("訂價"), QStringLiteral("毛利率"),
                           QStringLiteral("分倉代號"), QStringLiteral("商品規格"), QStringLiteral("備註")}));
    // Counted from 0, so 14 is the last of the fifteen entries above.
    EXPECT_EQ(view.lastInputColumnIndex(), 14);
    EXPECT_TRUE(view.accLinkEnabled());
    EXPECT_FALSE(view.accLinkChecked()) << "acc_check defaults to false";
    EXPECT_EQ(form->statusText(), QStringLiteral("資料檢視狀態..."));
    EXPECT_TRUE(view.billCopyEnabled());
    EXPECT_FALSE(form->isTimerArmed());
}

TEST_F(DrovemarleFormLogicTest, WithoutBillKindTheCaptionStaysAndTheListHoldsBillsOfEmptyKind)
{
    // Removed before the form is made. With no kind to read, the caption gets no prefix and only
    // 202612040001, stored with an empty kind, is listed.
    QFile::remove(QDir(m_hostDir).filePath(QStringLiteral("BillKind.ini")));
    auto form = makeForm();
    form->FormShow();
    EXPECT_EQ(m_settings.billKind, QString());
    EXPECT_EQ(form->viewState().caption(), QStringLiteral("寄賣退貨作業"));
    EXPECT_EQ(headerIds(*form), QStringList({QStringLiteral("202612040001")}));
    // value() gives an empty default when the row or column is not there, so a missing
    // registration fails the comparison instead of stopping the program.
    EXPECT_EQ(formRows().value(0).value(1), QStringLiteral("寄賣退貨作業"));
}

TEST_F(DrovemarleFormLogicTest, AnExistingFormRowIsKeptAsItIs)
{
    execute({QStringLiteral("INSERT INTO SYS_FORMDATA (FORM_NAME, FORM_CAPTION, MASTER_TABLE) "
                            "VALUES ('FormDrovemarle', '舊標題', 'OLD')")});
    auto form = makeForm();
    form->FormShow();
    // Neither the caption nor the table name is brought up to date: a row with this form's exact
    // name blocks the registration altogether.
    EXPECT_EQ(formRows(), QList<QStringList>({{kForm, QStringLiteral("舊標題"), QStringLiteral("OLD")}}));
    // A row of another spelling is another form's.
    execute({QStringLiteral("DELETE FROM SYS_FORMDATA"),
             QStringLiteral("INSERT INTO SYS_FORMDATA (FORM_NAME) VALUES ('formdrovemarle')")});
    auto second = makeForm();
    second->FormShow();
    // The lower-case row stays and the form adds its own beside it.
    EXPECT_EQ(formRows().size(), 2);
}

TEST_F(DrovemarleFormLogicTest, DecimalsSettingsFormatTheAmountFields)
{
    struct Case
    {
        QString qtyDot;
        QString quantity; // V_QTY 1234.5 of the first bill's line
        QString totalDot;
        QString total; // TOTAL_AMT 1234567.25 of 202612010001
    };
    // With "2", 1234.5 shows as 1,234.50; with "1", 1234567.25 rounds to 1,234,567.3; with "0",
    // 1234.5 rounds up to 1,235. "7" and "-1" apply no format, so the number appears plain and
    // without thousands separators.
    const QList<Case> cases = {
        {QStringLiteral("2"), QStringLiteral("1,234.50"), QStringLiteral("1"), QStringLiteral("1,234,567.3")},
        {QStringLiteral("7"), QStringLiteral("1234.5"), QStringLiteral("x"),
         QStringLiteral("1,234,567")}, // not a number reads 0 decimals
        {QStringLiteral("0"), QStringLiteral("1,235"), QStringLiteral("-1"), QStringLiteral("1234567.25")}};
    for (const Case &c : cases) {
        writeParameters({{QStringLiteral("Qty_Dot"), c.qtyDot}, {QStringLiteral("TOTAL_DOT"), c.totalDot}});
        auto form = makeForm();
        form->FormShow();
        platform::ClientDataSet &lines = form->dataSets().CDS_InstorageSub;
        EXPECT_EQ(lines.fieldByName(QStringLiteral("V_QTY"))->displayText(), c.quantity)
            << "Qty_Dot " << c.qtyDot.toStdString();
        // Only the display is rounded; the stored quantity keeps its fraction whatever Qty_Dot
        // says.
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("V_QTY"))->asFloat(), 1234.5);
        // The line amount follows PRICE_DOT, which stays at 2 here, and so does not change with
        // the TOTAL_DOT of the case.
        EXPECT_EQ(lines.fieldByName(QStringLiteral("AMT"))->displayText(), QStringLiteral("2,469.00"))
            << "PRICE_DOT 2";
        // The list runs from the highest number down, so the last row is 202612010001, the bill
        // that has a total.
        form->dataSets().CDS_Instorage.last();
        EXPECT_EQ(form->dataSets().CDS_Instorage.fieldByName(QStringLiteral("TOTAL_AMT"))->displayText(),
                  c.total)
            << "TOTAL_DOT " << c.totalDot.toStdString();
    }
}

TEST_F(DrovemarleFormLogicTest, PurchaseKindIsAskedOnlyForExactlyTrue)
{
    struct Case
    {
        const char *name;
        QString autoShow;
        QString answer; // null: the dialog is cancelled
        QString before;
        QString after;
        bool asked;
    };
    // 1 sets S and 0 sets U, while 5 or a text leaves the value from before. Cancelling is not the
    // same as keeping: U becomes S, as if the preset 1 had been confirmed. With "true" in lower
    // case the queued 0 is never used.
    const QList<Case> cases = {
        {"answer 1", QStringLiteral("True"), QStringLiteral("1"), QString(), QStringLiteral("S"), true},
        {"answer 0", QStringLiteral("True"), QStringLiteral("0"), QStringLiteral("S"), QStringLiteral("U"),
         true},
        {"answer 5 keeps it", QStringLiteral("True"), QStringLiteral("5"), QStringLiteral("U"),
         QStringLiteral("U"), true},
        {"not a number keeps it", QStringLiteral("True"), QStringLiteral("自進"), QStringLiteral("U"),
         QStringLiteral("U"), true},
        {"cancel gives the preset", QStringLiteral("True"), QString(), QStringLiteral("U"),
         QStringLiteral("S"), true},
        {"lower-case true asks nothing", QStringLiteral("true"), QStringLiteral("0"), QStringLiteral("S"),
         QStringLiteral("S"), false},
    };
    for (const Case &c : cases) {
        writeParameters({{QStringLiteral("INBILL_AUTOSHOW"), c.autoShow}});
        // Cleared before each case, so the message count below belongs to this showing alone.
        m_prompter.clear();
        m_prompter.queueInput(c.answer);
        // The settings object outlives each form, so the starting value has to be set again for
        // every case before the form is made.
        m_settings.buyClass = c.before;
        auto form = makeForm();
        form->FormShow();
        EXPECT_EQ(m_settings.buyClass, c.after) << c.name;
        if (c.asked) {
            ASSERT_EQ(m_prompter.messages().size(), 1) << c.name;
            EXPECT_EQ(m_prompter.messages()[0].title, QStringLiteral("進貨單別")) << c.name;
            EXPECT_EQ(m_prompter.messages()[0].text, QStringLiteral("0:聯採,1:自進")) << c.name;
        } else {
            EXPECT_TRUE(m_prompter.messages().isEmpty()) << c.name;
        }
        EXPECT_EQ(form->viewState().lastInputColumnIndex(), 14) << c.name << ": the show step completes";
    }
}

TEST_F(DrovemarleFormLogicTest, BillIniChoicesAreRestoredAndTheTickOnlyWithTheLink)
{
    // Only one section is filled, with values that all differ from the defaults 0, unticked and
    // 14, so a value that was not restored would show.
    platform::IniFile ini(QDir(m_hostDir).filePath(QStringLiteral("Bill.ini")));
    ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("acc_check"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX"), QStringLiteral("9"));
    ini.save();
    {
        // This form is dropped without FormClose(), so Bill.ini still holds the values written
        // above when the second form reads it.
        auto form = makeForm();
        form->FormShow();
        EXPECT_EQ(form->viewState().productCodeIndex(), 2);
        EXPECT_EQ(form->viewState().lastInputColumnIndex(), 9);
        EXPECT_TRUE(form->viewState().accLinkEnabled());
        EXPECT_TRUE(form->viewState().accLinkChecked());
    }
    // Without the link the saved 1 is not restored, and closing then writes the unticked box back
    // as 0. The other two choices pass through show and close unchanged.
    writeParameters({{QStringLiteral("ACC_LINK"), QStringLiteral("N")}});
    auto form = makeForm();
    form->FormShow();
    EXPECT_FALSE(form->viewState().accLinkEnabled());
    EXPECT_FALSE(form->viewState().accLinkChecked());
    form->FormClose();
    EXPECT_EQ(billIni(QStringLiteral("acc_check")), QStringLiteral("0"));
    EXPECT_EQ(billIni(QStringLiteral("PID_CLASS")), QStringLiteral("2"));
    EXPECT_EQ(billIni(QStringLiteral("SUBGRID_INDEX")), QStringLiteral("9"));
}

TEST_F(DrovemarleFormLogicTest, CloseStepCreatesBillIniWithTheThreeKeysAndFreesTheForm)
{
    auto form = makeForm();
    form->FormShow();
    // Showing the form reads the choices without creating the file; it first appears when the form
    // closes.
    ASSERT_FALSE(QFile::exists(QDir(m_hostDir).filePath(QStringLiteral("Bill.ini"))));
    form->viewState().setProductCodeIndex(3);
    form->viewState().setAccLinkChecked(true);
    // No column chosen is a value of its own: -1 is saved as it stands and not replaced by the
    // default 14.
    form->viewState().setLastInputColumnIndex(-1);
    // The signal only asks for the form to be freed. The form stays owned by the test's pointer,
    // so it can still be used after FormClose().
    QSignalSpy freed(form.get(), &DrovemarleFormLogic::freeRequested);
    form->FormClose();
    EXPECT_EQ(freed.count(), 1);
    EXPECT_EQ(billIni(QStringLiteral("PID_CLASS")), QStringLiteral("3"));
    EXPECT_EQ(billIni(QStringLiteral("SUBGRID_INDEX")), QStringLiteral("-1"));
    EXPECT_EQ(billIni(QStringLiteral("acc_check")), QStringLiteral("1"));
}

TEST_F(DrovemarleFormLogicTest, CloseStepChangesOnlyItsThreeKeysOfTheSharedBillIni)
{
    // Another bill form's section as another program wrote it: CRLF, a UTF-8 value, a line
    // without "=", a repeated key; and this form's section with a key of its own.
    const QByteArray other = "; bill forms\r\n[FormOtherBk]\r\nCAPTION=\xe5\xaf\x84\xe8\xb3\xa3\r\n"
                             "not a key\r\nPID_CLASS=1\r\nPID_CLASS=2\r\n\r\n";
    // The value of "mine" is not valid UTF-8, so a save that decoded the file to text and encoded
    // it again would alter it. PID_CLASS, SUBGRID_INDEX and acc_check start at 2, 9 and 0 and are
    // expected back as 3, 4 and 1, each in its old place.
    const QByteArray before = other + "[FormDrovemarleBk]\r\nPID_CLASS=2\r\nmine=\xb1\x48\r\n"
                                      "SUBGRID_INDEX=9\r\nacc_check=0\r\n";
    const QString path = QDir(m_hostDir).filePath(QStringLiteral("Bill.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    auto form = makeForm();
    form->FormShow();
    ASSERT_EQ(form->viewState().productCodeIndex(), 2);
    form->viewState().setProductCodeIndex(3);
    form->viewState().setLastInputColumnIndex(4);
    form->viewState().setAccLinkChecked(true);
    form->FormClose();
    QFile file(path);
    // Opened without the Text flag, so line ends are not translated and the CRLFs are compared
    // byte for byte.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), other + "[FormDrovemarleBk]\r\nPID_CLASS=3\r\nmine=\xb1\x48\r\n"
                                      "SUBGRID_INDEX=4\r\nacc_check=1\r\n");
}

TEST_F(DrovemarleFormLogicTest, CloseStepFreesTheFormAlsoWhenBillIniCannotBeWritten)
{
    auto form = makeForm();
    form->FormShow();
    // Made only after the show step, so that showing meets no such directory and the failure falls
    // to the save in FormClose().
    QDir(m_hostDir).mkdir(QStringLiteral("Bill.ini")); // a directory in the file's place
    QSignalSpy freed(form.get(), &DrovemarleFormLogic::freeRequested);
    EXPECT_THROW(form->FormClose(), platform::FileError);
    // The free request must go out once even though the exception leaves FormClose(); without it a
    // failed save would keep the form from being freed.
    EXPECT_EQ(freed.count(), 1);
}

TEST_F(DrovemarleFormLogicTest, FirstShowingTakesNoLineSnapshotBecauseTheListOpensBeforeTheParameters)
{
    // INPDLINE 1 turns the snapshot on, but FormShow() opens the header list before it reads
    // Quarvix.dat. While the first bill's lines load, the shared settings do not hold the 1 yet.
    writeParameters({{QStringLiteral("INPDLINE"), QStringLiteral("1")}});
    auto form = makeForm();
    form->FormShow();
    EXPECT_EQ(m_settings.INPDLINE, 1);
    EXPECT_FALSE(form->dataSets().CDS_CheckSub.isActive());
    form->dataSets().CDS_Instorage.first(); // any later load takes it
    EXPECT_FALSE(form->dataSets().CDS_CheckSub.isActive()) << "first() on the first row does not scroll";
    // Moves from 202612020001 to 202612010001. That load happens with INPDLINE already at 1, so
    // CDS_CheckSub opens.
    form->dataSets().CDS_Instorage.next();
    EXPECT_TRUE(form->dataSets().CDS_CheckSub.isActive());
    // The fixture's settings still hold the 1 from the first form, so here even the opening of the
    // list takes the snapshot, with the one line of 202612020001.
    auto second = makeForm();
    second->FormShow();
    EXPECT_TRUE(second->dataSets().CDS_CheckSub.isActive())
        << "a later showing in the process starts from the settings read";
    EXPECT_EQ(second->dataSets().CDS_CheckSub.recordCount(), 1);
}

TEST_F(DrovemarleFormLogicTest, FormAbsentFromPowerDatArmsTheTimerAndStillShows)
{
    // The same letters in lower case do not count as this form, so it is treated as having no row.
    writePower(QStringLiteral("formdrovemarle"));
    auto form = makeForm();
    form->FormShow();
    EXPECT_TRUE(form->isTimerArmed());
    EXPECT_EQ(headerIds(*form).size(), 2);
    // The refusal at the button and the one from the timer have different texts, with and without
    // "...!", which shows which of them spoke last.
    EXPECT_FALSE(form->click(Button::New));
    EXPECT_EQ(m_prompter.last(), QStringLiteral("權限不足...!"));
    // Called directly, so the test need not wait for the armed timer to run out.
    form->Timer1Timer();
    EXPECT_EQ(m_prompter.last(), QStringLiteral("權限不足"));
}

TEST_F(DrovemarleFormLogicTest, InsertMovesTheFocusToTheDateBoxAndDisablesTheBillCopy)
{
    auto form = makeForm();
    form->FormShow();
    // The spy is attached after the show step, so a focus request made while showing would not be
    // counted; the one expected comes from New.
    QSignalSpy focus(form.get(), &DrovemarleFormLogic::focusRequested);
    ASSERT_TRUE(form->click(Button::New));
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(focus[0][0].toString(), QStringLiteral("MaskEdit1"));
    EXPECT_FALSE(form->viewState().billCopyEnabled());
    EXPECT_EQ(form->statusText(), QStringLiteral("資料新增狀態..."));
    EXPECT_EQ(form->dataSets().newBillFlag(), 1);
    // Cancel has to undo both effects of New: the bill copy is offered again, and the line data
    // set is filled again for the bill that was current before.
    ASSERT_TRUE(form->click(Button::Cancel));
    EXPECT_TRUE(form->viewState().billCopyEnabled());
    EXPECT_EQ(form->dataSets().CDS_InstorageSub.recordCount(), 1) << "the current bill's lines are back";
}

TEST_F(DrovemarleFormLogicTest, CreationAndShowFailWithTheLayersError)
{
    // Quarvix.dat is read only in the show step, so the form can still be made without it, and the
    // header list is already open when the error comes.
    QFile::remove(QDir(m_hostDir).filePath(QStringLiteral("Quarvix.dat")));
    auto form = makeForm();
    EXPECT_THROW(form->FormShow(), platform::FileError);
    EXPECT_TRUE(form->dataSets().CDS_Instorage.isActive()) << "the steps before stay done";

    QFile::remove(QDir(m_hostDir).filePath(data::ConnectionConfig::fileName()));
    EXPECT_THROW(makeForm(), data::ConfigError);
    // The connection file is still gone at this point. With both missing, the error expected is
    // platform::FileError and no longer the data::ConfigError that the connection file alone gave.
    QFile::remove(QDir(m_hostDir).filePath(QStringLiteral("Power.dat")));
    EXPECT_THROW(makeForm(), platform::FileError);
}

TEST_F(DrovemarleFormLogicTest, AFailedShowStepLeavesTheSavedChoicesAlone)
{
    // This local path hides the fixture's billIni() helper, so the file is read through IniFile
    // directly at the end.
    const QString billIni = QDir(m_hostDir).filePath(QStringLiteral("Bill.ini"));
    writeIni(QStringLiteral("Bill.ini"), QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"),
             QStringLiteral("2"));
    QFile::remove(QDir(m_hostDir).filePath(QStringLiteral("Quarvix.dat")));
    auto form = makeForm();
    EXPECT_THROW(form->FormShow(), platform::FileError);
    QSignalSpy freed(form.get(), &DrovemarleFormLogic::freeRequested);
    // The show step failed before the choices were restored, so saving now would overwrite them
    // with values the user never chose. The close step still asks for the form to be freed but
    // writes nothing: PID_CLASS stays 2 and SUBGRID_INDEX is not added.
    form->FormClose();
    EXPECT_EQ(freed.count(), 1);
    const platform::IniFile ini(billIni);
    EXPECT_EQ(ini.readInteger(QStringLiteral("FormDrovemarleBk"), QStringLiteral("PID_CLASS"), -1), 2);
    EXPECT_FALSE(ini.hasValue(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX")));
}

TEST(LineGridColumnsTest, FifteenColumnsWithTheirWidthsAndButtons)
{
    const QList<billform::LineGridColumn> &columns = billform::LineGridColumns::columns();
    QStringList described;
    // Each column becomes field:width, then ":ro" if it is read-only and ":..." if it has the
    // button. V_UNIT:43:ro:... has both, while B_PRICE:61 has neither.
    for (const billform::LineGridColumn &c : columns)
        described << QStringLiteral("%1:%2%3%4")
                         .arg(c.fieldName)
                         .arg(c.width)
                         .arg(c.readOnly ? QStringLiteral(":ro") : QString())
                         .arg(c.ellipsis ? QStringLiteral(":...") : QString());
    // The order matters as much as the widths: the saved SUBGRID_INDEX counts entries in the same
    // order, so 14 stands for REMARK. A width of 0 does not take a column out of the count.
    EXPECT_EQ(described.join(u' '),
              QStringLiteral("RECID:26:ro TEMPPRODID:122:... PROD_NAME:228:ro V_QTY:46 V_UNIT:43:ro:... "
                             "B_PRICE:61 U_DIS:42 V_PRICE:54:ro AMT:0:ro V_GIVE_QTY:41 SALE_PRICE:0:ro "
                             "DISCOUNT:48:ro STOCK_ID:0 PROD_SCALE:138:ro REMARK:0"));
}
