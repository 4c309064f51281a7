// Saving a bill on a real database: a new bill's header and lines, the fields every save writes,
// lines without a product, the refusals before anything is written, a bill whose lines were all
// deleted, an edit that replaces the stored lines, the values written for empty fields, and a
// failed write that leaves the stored version and can be repeated.
#include "bill/BillSaving.h"

#include "BillStation.h"
#include "DbProbe.h"
#include "StationFixture.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/FbError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <gtest/gtest.h>

using bill::BillSaving;
using billtest::BillStation;
using billtest::DbProbe;
using billtest::LineValues;

namespace {

// Each test drives the form through the station s(), then reads the tables directly through m_db,
// so an expectation on a stored value does not depend on what the form's data sets hold. The two
// can differ on purpose: skipped lines and failed writes stay visible in the form only.
class BillSavingTest : public billtest::StationFixture
{
protected:
    // Sorting by KEYINTIME gives the order of entry, because addLine stamps every line with a
    // growing, zero-padded counter. Tests rely on this when they address lines by position.
    QList<QVariantMap> storedLines(const QString &billId)
    {
        return m_db->rows(
            QStringLiteral("SELECT * FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M ORDER BY KEYINTIME"),
            {{QStringLiteral("M"), billId}});
    }
    // An empty map means that no such bill is stored. Looking up a column in it yields an invalid
    // variant, so a comparison with a real value fails instead of crashing.
    QVariantMap storedHeader(const QString &billId)
    {
        const QList<QVariantMap> rows =
            m_db->rows(QStringLiteral("SELECT * FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                       {{QStringLiteral("M"), billId}});
        return rows.isEmpty() ? QVariantMap() : rows.front();
    }
    // The table name is put into the text of the statement because SQL cannot bind an identifier
    // as a parameter. Pass only fixed names from the tests.
    int count(const char *table)
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    // A stored bill made through the form: its number.
    QString saveBill(const QStringList &products, const QString &note = QStringLiteral("v1"))
    {
        s().newBill(QStringLiteral("2006/03/09"));
        s().setHeader(QStringLiteral("NOTE"), note);
        for (const QString &p : products)
            s().addLine({p, 2, 10});
        // EXPECT rather than ASSERT, since ASSERT can only return from a void function. After a
        // refused post the helper still returns whatever number the header shows.
        EXPECT_TRUE(s().post());
        return number();
    }
};

TEST_F(BillSavingTest, ANewBillIsWrittenWithItsNumberOnTheHeaderAndEveryLine)
{
    s().newBill(QStringLiteral("2006/03/09"));
    // Typed without leading zeros on purpose: the stored header and lines must hold 2006/04/02.
    s().setHeader(QStringLiteral("ACC_DATE"), QStringLiteral("2006/4/2"));
    s().addLine({QStringLiteral("P1"), 2, 10});
    s().addLine({QStringLiteral("P2"), 3, 20});
    s().addLine({QStringLiteral("P3"), 1, 5});
    ASSERT_TRUE(s().post());
    // Read after the post, because a new bill shows WAIT until the save gives it a number.
    const QString billId = number();
    // The bill date 2006/03/09 without its slashes, followed by a four-digit sequence that starts
    // at 0001.
    ASSERT_EQ(billId, QStringLiteral("200603090001"));
    EXPECT_TRUE(s().prompter.messages().isEmpty()) << s().prompter.texts().join(u'|').toStdString();

    const QVariantMap header = storedHeader(billId);
    ASSERT_FALSE(header.isEmpty());
    // newBill sets none of T_FLAG, BILL_KIND, CHG_USER and CHG_DATE, so these four checks show
    // that they are filled in without the test's help.
    EXPECT_EQ(header.value(QStringLiteral("T_FLAG")), QVariant(QStringLiteral("S")));
    EXPECT_EQ(header.value(QStringLiteral("BILL_KIND")), QVariant(QStringLiteral("總部")));
    EXPECT_EQ(header.value(QStringLiteral("ACC_DATE")), QVariant(QStringLiteral("2006/04/02")));
    EXPECT_EQ(header.value(QStringLiteral("CHG_USER")), QVariant(QStringLiteral("E001")));
    EXPECT_EQ(header.value(QStringLiteral("CHG_DATE")),
              QVariant(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))));
    EXPECT_EQ(header.value(QStringLiteral("PROVIDER_NAME")), QVariant(QStringLiteral("廠商P001")));

    const QList<QVariantMap> lines = storedLines(billId);
    ASSERT_EQ(lines.size(), 3);
    const char *products[] = {"P1", "P2", "P3"};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap &line = lines[i];
        EXPECT_EQ(line.value(QStringLiteral("PROD_ID")), QVariant(QString::fromLatin1(products[i]))) << i;
        // addLine sets only MASTERBILLID of these six columns, and at that moment it copies the
        // placeholder from the header. The save must therefore replace the number and bring the
        // other five over from the header. The first pair spells out its type so that the plain
        // braced entries can convert to it.
        for (const auto &[column, value] : {std::pair{"MASTERBILLID", billId},
                                            {"FLAG", QStringLiteral("進貨退回")},
                                            {"PROVIDER_ID", QStringLiteral("P001")},
                                            {"BILL_DATE", QStringLiteral("2006/03/09")},
                                            {"BILL_KIND", QStringLiteral("總部")},
                                            {"ACC_DATE", QStringLiteral("2006/04/02")}})
            EXPECT_EQ(line.value(QString::fromLatin1(column)), QVariant(value)) << column << " of line " << i;
    }
    // P2 was added with a standard cost of 20. The station's net cost hook copies that cost into a
    // net cost that is null or 0, and the copy has to reach the table.
    EXPECT_EQ(lines[1].value(QStringLiteral("NET_COST")), QVariant(20.0)) << "the net cost step's value";

    // The lines in the form carry the number too, and the line hooks ran once per line.
    EXPECT_EQ(s().lines().fieldByName(QStringLiteral("MASTERBILLID"))->asString(), billId);
    // One entry per line. Each is 0 because newBill sets TAX_KIND to "0", which the station's hook
    // turns into item 0.
    EXPECT_EQ(s().netCostItems, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(s().billPostSteps, 1);
    // One save shows the hourglass once, however many lines it writes, and the next check makes
    // sure it was taken down again.
    EXPECT_EQ(s().cursor.shows(), 1);
    EXPECT_FALSE(s().cursor.showing());
    EXPECT_EQ(s().header().state(), platform::DataSetState::Browse);
}

// Three lines are entered and the middle one has no product. The save passes over it while
// writing, giving two stored rows, but does not delete it from the form's data set, which still
// counts three.
TEST_F(BillSavingTest, ALineWithoutAProductStaysInTheFormButIsNotWritten)
{
    s().newBill(QStringLiteral("2006/03/09"));
    s().addLine({QStringLiteral("P1")});
    s().addLine({QString()});
    s().addLine({QStringLiteral("P3")});
    ASSERT_TRUE(s().post());
    EXPECT_EQ(storedLines(number()).size(), 2);
    EXPECT_EQ(s().lines().recordCount(), 3);
}

// A refusal reaches the caller in one of two ways: a warning followed by an abort, which makes
// post() return false, or a DataSetError that post() lets through. The loop reduces both to one
// text and then checks that the form and the database are as they were.
TEST_F(BillSavingTest, RefusalsBeforeTheWriteLeaveTheHeaderEditedAndNothingWritten)
{
    struct Case
    {
        const char *name;
        const char *taxKind;
        const char *typedDate;
        const char *message; // a warning shown, or the error's text
    };
    // Each case breaks one thing. In the two date cases the header's BILL_DATE stays valid and
    // only the typed text is wrong, so the refusal must come from checking that text.
    const Case cases[] = {
        {"no tax kind", "", "2006/03/09", "稅別未設置..!"},
        {"a typed date that is no date", "0", "2006/13/45", "'2006/13/45' is not a valid date"},
        {"a half-typed date", "0", "2006/03/__", "'2006/03/__' is not a valid date"},
    };
    for (const Case &c : cases) {
        s().newBill(QStringLiteral("2006/03/09"));
        s().addLine({QStringLiteral("P1")});
        s().setHeader(QStringLiteral("TAX_KIND"), QString::fromUtf8(c.taxKind));
        s().billDateText = QString::fromLatin1(c.typedDate);
        // Cleared for each case so that last() cannot return a warning from the case before.
        s().prompter.clear();
        QString shown;
        try {
            if (s().post())
                ADD_FAILURE() << c.name << ": the post went through";
            shown = s().prompter.last();
        } catch (const platform::DataSetError &e) {
            shown = e.message();
        }
        EXPECT_EQ(shown, QString::fromUtf8(c.message)) << c.name;
        // Still in Insert, so the user can correct the bill and post again without typing it anew.
        EXPECT_EQ(s().header().state(), platform::DataSetState::Insert) << c.name;
        EXPECT_EQ(number(), QStringLiteral("WAIT")) << c.name;
        EXPECT_EQ(count("INSTORAGEBK_MASTER"), 0) << c.name;
        // The counter has to stay at 1, otherwise every refused attempt would leave a gap in the
        // bill numbers.
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT LAST_ID FROM TEMP_INSTBKID")), QVariant(1))
            << c.name << ": a number was taken";
        // Drops the refused bill, so the next case starts from a header in Browse.
        s().header().cancel();
    }
}

// A bill with no lines left is not written at all: the post succeeds without a message, yet both
// the old lines and the old note survive. Saving an emptied bill is thus no way of deleting it,
// and header changes made in the same edit do not reach the database.
TEST_F(BillSavingTest, DeletingEveryLineAndSavingKeepsTheStoredBill)
{
    const QString billId = saveBill({QStringLiteral("P1"), QStringLiteral("P2")});
    // Taken after the first save, which showed the hourglass itself, so the later comparison
    // covers the second post alone.
    const int hourglasses = s().cursor.shows();
    ASSERT_TRUE(s().editBill(billId));
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v2"));
    while (!s().lines().isEmpty())
        s().lines().deleteRecord();
    ASSERT_TRUE(s().post());
    EXPECT_EQ(storedLines(billId).size(), 2);
    EXPECT_EQ(storedHeader(billId).value(QStringLiteral("NOTE")), QVariant(QStringLiteral("v1")));
    EXPECT_EQ(s().cursor.shows(), hourglasses) << "the hourglass showed for a bill that is not written";
    EXPECT_TRUE(s().prompter.messages().isEmpty());
}

// One edit combines a deleted, a changed, an untouched and an added line. A second bill is stored
// beside it to show that the replacement is limited to the edited bill's number.
TEST_F(BillSavingTest, EditingABillReplacesAllItsStoredLines)
{
    const QString billId = saveBill({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
    const QString other = saveBill({QStringLiteral("P9")});
    ASSERT_TRUE(s().editBill(billId));
    ASSERT_EQ(s().lines().recordCount(), 3);
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v2"));
    ASSERT_TRUE(s().lines().locate(QStringLiteral("PROD_ID"), QStringLiteral("P2")));
    s().lines().deleteRecord();
    // Deleting P2 moves the current record, so P1 must be located again before it is edited.
    ASSERT_TRUE(s().lines().locate(QStringLiteral("PROD_ID"), QStringLiteral("P1")));
    s().lines().edit();
    s().lines().fieldByName(QStringLiteral("QTY"))->setAsFloat(7);
    s().lines().post();
    s().addLine({QStringLiteral("P4"), 1, 1});
    ASSERT_TRUE(s().post());

    const QList<QVariantMap> lines = storedLines(billId);
    QStringList products;
    for (const QVariantMap &l : lines)
        products.append(l.value(QStringLiteral("PROD_ID")).toString());
    // P1 and P3 keep their original stamps and P4 gets a later one, so the order is P1, P3, P4. P2
    // would still appear if old rows were merged with the new ones rather than replaced.
    EXPECT_EQ(products, (QStringList{QStringLiteral("P1"), QStringLiteral("P3"), QStringLiteral("P4")}));
    EXPECT_EQ(lines.front().value(QStringLiteral("QTY")), QVariant(7.0));
    EXPECT_EQ(storedHeader(billId).value(QStringLiteral("NOTE")), QVariant(QStringLiteral("v2")));
    // Two bills, two headers: the edit updated its bill under the same number and did not add
    // another.
    EXPECT_EQ(count("INSTORAGEBK_MASTER"), 2);
    EXPECT_EQ(storedLines(other).size(), 1) << "another bill's lines were touched";
}

// Fields are cleared in the form after newBill and addLine have filled them, so the stored values
// show what the save puts in place of a null. The outcome depends on the column: a default number,
// another field's value, an empty text or NULL.
TEST_F(BillSavingTest, EmptyFieldsAreWrittenAsTheirColumnsWant)
{
    s().newBill(QStringLiteral("2006/03/09"));
    for (const char *cleared :
         {"NOTE", "PROVIDER_IDAC", "TOTAL_DISCOUNT2", "TFREE_AMT", "IDISCOUNT", "STOCK_NAME", "EMPLOYEE_NAME",
          "SOURCEID", "SOURCE_DATE", "REC_MEM", "REC_ADD", "REC_PHONE", "INVOICE_NUM", "PROJ_ID", "DEP_NO",
          "BUY_CLASS", "NOW_PAY"})
        s().header().fieldByName(QString::fromLatin1(cleared))->clear();
    s().addLine({QStringLiteral("P1"), 2, 10});
    platform::ClientDataSet &line = s().lines();
    line.edit();
    for (const char *cleared : {"U_DIS",    "ORDER_QTY",  "SALE_PRICE", "give_qty",   "B_PRICE", "V_GIVE_QTY",
                                "O_STD",    "N_STD",      "O_AVG",      "N_AVG",      "OLD_QTY", "NEW_QTY",
                                "FREE_TAX", "FREE_AMT",   "SOURCEID",   "ORDER_UNIT", "REMARK",  "give",
                                "TAX_KIND", "PROD_SCALE", "PACK1_QTY",  "PD_ITEMID"})
        line.fieldByName(QString::fromLatin1(cleared))->clear();
    line.post();
    ASSERT_TRUE(s().post());

    // The first marks columns that must be stored as NULL, the second columns that must hold a
    // text without characters. Queries treat the two differently, so they are kept apart here.
    const QVariant null;
    const QVariant emptyText(QString(QLatin1String("")));
    const QVariantMap header = storedHeader(number());
    // With no stored line, value(0) gives an empty map, so the comparisons with real values fail
    // without reading past the end of the list.
    const QVariantMap stored = storedLines(number()).value(0);
    struct Case
    {
        const QVariantMap *row;
        const char *column;
        QVariant expected;
    };
    // PROVIDER_IDAC falls back to the bill's provider, P001. The percentages IDISCOUNT and U_DIS
    // become 100, while amounts and quantities mostly become 0; PACK1_QTY stays NULL. Similar
    // columns can differ: STOCK_NAME becomes an empty text but EMPLOYEE_NAME stays NULL. QTY was
    // not cleared and shows that an entered value is left alone.
    const Case cases[] = {
        {&header, "PROVIDER_IDAC", QStringLiteral("P001")},
        {&header, "IDISCOUNT", 100.0},
        {&header, "TOTAL_DISCOUNT2", 0.0},
        {&header, "TFREE_AMT", 0.0},
        {&header, "NOTE", emptyText},
        {&header, "STOCK_NAME", emptyText},
        {&header, "SOURCEID", emptyText},
        {&header, "SOURCE_DATE", emptyText},
        {&header, "REC_MEM", emptyText},
        {&header, "REC_ADD", emptyText},
        {&header, "REC_PHONE", emptyText},
        {&header, "INVOICE_NUM", emptyText},
        {&header, "PROJ_ID", emptyText},
        {&header, "DEP_NO", emptyText},
        {&header, "EMPLOYEE_NAME", null},
        {&header, "BUY_CLASS", null},
        {&header, "NOW_PAY", null},
        {&stored, "U_DIS", 100.0},
        {&stored, "ORDER_QTY", 0.0},
        {&stored, "SALE_PRICE", 0.0},
        {&stored, "GIVE_QTY", 0.0},
        {&stored, "B_PRICE", 0.0},
        {&stored, "V_GIVE_QTY", 0.0},
        {&stored, "O_STD", 0.0},
        {&stored, "N_STD", 0.0},
        {&stored, "O_AVG", 0.0},
        {&stored, "N_AVG", 0.0},
        {&stored, "OLD_QTY", 0.0},
        {&stored, "NEW_QTY", 0.0},
        {&stored, "FREE_TAX", 0.0},
        {&stored, "FREE_AMT", 0.0},
        {&stored, "SOURCEID", emptyText},
        {&stored, "ORDER_UNIT", emptyText},
        {&stored, "REMARK", emptyText},
        {&stored, "GIVE", emptyText},
        {&stored, "TAX_KIND", emptyText},
        {&stored, "PROD_SCALE", null},
        {&stored, "PACK1_QTY", null},
        {&stored, "PD_ITEMID", null},
        {&stored, "QTY", 2.0},
    };
    for (const Case &c : cases) {
        const QVariant actual = c.row->value(QString::fromLatin1(c.column));
        // NULL is tested with isNull() because the database layer may return a null that carries
        // the column's type, which need not compare equal to an untyped variant.
        if (c.expected.isNull())
            EXPECT_TRUE(actual.isNull()) << c.column << " is " << actual.toString().toStdString();
        else
            EXPECT_EQ(actual, c.expected) << c.column;
    }
}

// The save must be all or nothing in the database, while the form goes on as if the bill were
// posted. The test fails an edit, then a new bill, then removes the cause and repeats the edit.
TEST_F(BillSavingTest, AFailedWriteKeepsTheStoredVersionAndSavingAgainWritesTheWholeBill)
{
    // The refusal comes from the database while lines are being inserted, past all checks in the
    // form. Other products pass the trigger, so the first bill can still be saved.
    m_db->exec(QStringList{
        QStringLiteral("CREATE EXCEPTION LINE_REFUSED 'line refused'"),
        QStringLiteral("CREATE TRIGGER REFUSE_LINE FOR INSTORAGEBK_SUB BEFORE INSERT AS BEGIN "
                       "IF (NEW.PROD_ID = 'BAD') THEN EXCEPTION LINE_REFUSED; END"),
    });
    const QString billId = saveBill({QStringLiteral("P1"), QStringLiteral("P2")});
    // Ticked only after the first save, and the starter is cleared as well, so the single start
    // counted below belongs to the failed save.
    s().accLinkTicked = true;
    s().starter.clear();
    ASSERT_TRUE(s().editBill(billId));
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v2"));
    s().addLine({QStringLiteral("P3")});
    s().addLine({QStringLiteral("BAD")});
    // Holds the number of messages shown when the cursor is restored: 0 means the warning came
    // later, and -1 would mean that no restore happened. The callback refers to this local and
    // stays set for the other saves of the test.
    int messagesAtRestore = -1;
    s().cursor.setOnRestore([&] { messagesAtRestore = int(s().prompter.messages().size()); });
    s().prompter.clear();
    // The post returns true although the write fails, so only the message tells the user.
    ASSERT_TRUE(s().post());

    EXPECT_EQ(s().prompter.texts(), QStringList{BillSaving::writeFailedMessage()});
    EXPECT_EQ(messagesAtRestore, 0) << "the warning came before the cursor was restored";
    EXPECT_FALSE(s().cursor.showing());
    EXPECT_EQ(s().header().state(), platform::DataSetState::Browse);
    // The form keeps the edited note while the table still has v1. The two disagree until the bill
    // is loaded or saved again.
    EXPECT_EQ(s().header().fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("v2"));
    EXPECT_EQ(storedHeader(billId).value(QStringLiteral("NOTE")), QVariant(QStringLiteral("v1")));
    EXPECT_EQ(storedLines(billId).size(), 2);
    EXPECT_EQ(s().starter.starts().size(), 1) << "the accounting link did not run after the failed write";

    // A new bill whose write fails leaves nothing, though its number is taken.
    s().newBill(QStringLiteral("2006/03/09"));
    s().addLine({QStringLiteral("BAD")});
    ASSERT_TRUE(s().post());
    const QString newId = number();
    // Sequence 0002 follows the first bill's 0001, so the failed edit took no number of its own.
    EXPECT_EQ(newId, QStringLiteral("200603090002"));
    EXPECT_TRUE(storedHeader(newId).isEmpty());

    m_db->exec(QStringList{QStringLiteral("DROP TRIGGER REFUSE_LINE")});
    s().prompter.clear();
    // Editing again reloads the stored lines, which drops P3 and BAD from the form. Both have to
    // be entered again, giving 2 + 2 = 4 stored lines.
    ASSERT_TRUE(s().editBill(billId));
    ASSERT_EQ(s().lines().recordCount(), 2) << "the edit starts from the stored lines again";
    s().addLine({QStringLiteral("P3")});
    s().addLine({QStringLiteral("BAD")});
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("v2"));
    ASSERT_TRUE(s().post());
    EXPECT_TRUE(s().prompter.texts().isEmpty()) << s().prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(storedLines(billId).size(), 4);
    EXPECT_EQ(storedHeader(billId).value(QStringLiteral("NOTE")), QVariant(QStringLiteral("v2")));
}

} // namespace
