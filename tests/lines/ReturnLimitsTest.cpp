// The return checks at entry, on a real database: a posted line that returns more than the store
// holds, more than its warehouse holds, or with the supplier's other returns more than the
// supplier delivered is marked and named in the status text, without a message; several lines of
// one product count together; an edited bill's own stored lines are not counted twice; a deleted
// line and another bill's lines are judged again.
#include "lines/ReturnLimits.h"

#include "LineEntryDatabase.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Field.h"

using testlines::LineEntryDatabase;

namespace {

// Posts return lines into bills and compares what the limit checks then report with fixed texts
// and marks. The fixture adds products, warehouse stock, receipts and one earlier return to the
// database, chosen so that a given quantity breaks a known limit. A test opens a bill, posts lines
// through the helper, and reads the findings, which hold the status text and the marked products
// and places of the bill as it stands at that moment. The question before a save is built from the
// same lines and answered by replies queued in the prompter.
class ReturnLimitsTest : public LineEntryDatabase
{
protected:
    void SetUp() override
    {
        // The base class prepares the database first; the rows added below go in on top of it.
        LineEntryDatabase::SetUp();
        // R001: 12 on hand; R002: plenty, 5 in W01; R003: received 10 + 2 given from F1, 4 returned
        // by a bill of another kind, no warehouse row; R004 moves no stock; R005 and R006: see
        // the edited-bill test.
        const char *const products[][3] = {{"R001", "12", "Y"}, {"R002", "100", "Y"}, {"R003", "100", "Y"},
                                           {"R004", "0", "N"},  {"R005", "5", "Y"},   {"R006", "100", "Y"}};
        // Each product isolates one limit. R001 has 12 in PRODUCT but 100 in W01 and 50 received,
        // so returning 15 breaks the product stock alone. R002 has 100 in PRODUCT and 50 received
        // but 5 in W01, so returning 8 breaks the warehouse stock alone.
        QStringList sql;
        for (const auto &p : products)
            sql.append(
                QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, IN_PACK, STD_COST, "
                               "NOW_QTY, STOCK_QTY, PROVIDER_ID) VALUES ('%1', '退貨品', '個', '個', 10, "
                               "%2, '%3', 'F1')")
                    .arg(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), QString::fromLatin1(p[2])));
        // The F2 receipt of 100 R003 must not raise the limit for F1, which stays at 10 + 2 = 12.
        // The NULL gift quantity of R002 has to count as nothing: its received total is still 50,
        // so a return of 8 is not reported against the supplier.
        sql += {
            QStringLiteral("INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('R001', 'W01', 100)"),
            QStringLiteral("INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('R002', 'W01', 5)"),
            QStringLiteral("INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('R005', 'W01', 5)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F1', 'R001', 50, 0)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F1', 'R002', 50, NULL)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F1', 'R003', 10, 2)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F2', 'R003', 100, 0)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F1', 'R004', 50, 0)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F1', 'R005', 10, 0)"),
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, QTY, GIVE_QTY) VALUES "
                           "('F1', 'R006', 50, 0)"),
            QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, PROVIDER_ID, PROD_ID, QTY, GIVE_QTY, "
                           "STOCK_QTY, BILL_KIND) VALUES ('OTHER', 'F1', 'R003', 3, 1, 'Y', 'X')"),
        };
        execute(sql);
    }

    // A new line of code with qty in its base unit, posted.
    void postLine(const char *code, double qty)
    {
        // The code goes in before the quantity, because the quantity belongs to the line that this
        // call opens.
        newLineWithCode(QString::fromLatin1(code));
        line("V_QTY")->setAsFloat(qty);
        // The post is what has the line judged, so a test reads the findings only after it.
        m_sets->CDS_InstorageSub.post();
    }
    // Asked for again at each use, so a test sees the marks as the last post, delete or cancel
    // left them.
    const lines::ReturnFindings &findings() { return m_entry->returnLimits().findings(); }
};

struct EntryCase
{
    const char *name;
    const char *code;
    double qty;
    // The whole text, quantities included. It is empty when the line is within the limits; a null
    // QString compares equal to an empty one.
    QString status;
    bool product; // the product's lines are marked
    bool place;   // the lines of the product in W01 are marked
};

TEST_F(ReturnLimitsTest, APostedLineBeyondALimitIsMarkedAndNamedWithoutAMessage)
{
    // For R003 the supplier delivered 10 + 2 = 12 and has 3 + 1 = 4 back already. Returning 9
    // makes 13, one too many, while 8 makes exactly 12 and passes, so the limit itself is still
    // allowed. R004 has no stock at all, yet 5 passes because its STOCK_QTY is N and 50 were
    // received.
    const EntryCase cases[] = {
        {"product stock", "R001", 15, QStringLiteral("商品 R001 現有數量 12,退貨 15,不足 3"), true, false},
        {"within every limit", "R001", 12, QString(), false, false},
        {"warehouse stock", "R002", 8, QStringLiteral("商品 R002 分倉 W01 數量 5,退貨 8,不足 3"), false,
         true},
        {"received from the supplier, with the other kind's return and the gifts", "R003", 9,
         QStringLiteral("商品 R003 進貨數量 12,已退 4,退貨 9,超退 1"), true, false},
        {"received exactly", "R003", 8, QString(), false, false},
        {"a product whose stock the lines do not move", "R004", 5, QString(), false, false},
    };
    for (const EntryCase &c : cases) {
        // Each case needs a bill of its own, since lines of one product add up: the R001 cases of
        // 15 and 12 in one bill would be judged as 27.
        newBill();
        postLine(c.code, c.qty);
        EXPECT_EQ(m_prompter.texts(), QStringList()) << c.name;
        EXPECT_EQ(findings().statusText, c.status) << c.name;
        EXPECT_EQ(findings().products.contains(QString::fromLatin1(c.code)), c.product) << c.name;
        EXPECT_EQ(findings().places.contains(
                      lines::ReturnFindings::placeKey(QString::fromLatin1(c.code), QStringLiteral("W01"))),
                  c.place)
            << c.name;
        // A line is covered when either its product or its place is marked, so this holds for both
        // kinds of excess.
        EXPECT_EQ(findings().covers(QString::fromLatin1(c.code), QStringLiteral("W01")), c.product || c.place)
            << c.name;
        m_sets->CDS_Instorage.cancel();
        EXPECT_EQ(findings(), lines::ReturnFindings()) << c.name << ": a cancelled bill keeps no marks";
    }
}

TEST_F(ReturnLimitsTest, LinesOfOneProductCountTogetherAndADeletedLineIsJudgedAgain)
{
    newBill();
    postLine("R001", 8);
    EXPECT_EQ(findings().statusText, QString());
    // 6 alone is within the 12 on hand; only together with the 8 already posted does it make 14,
    // two too many.
    postLine("R001", 6);
    EXPECT_EQ(findings().statusText, QStringLiteral("商品 R001 現有數量 12,退貨 14,不足 2"));
    EXPECT_TRUE(findings().products.contains(QStringLiteral("R001")));
    postLine("R002", 1);
    EXPECT_EQ(findings().statusText, QString()) << "the status speaks of the line posted last";
    EXPECT_TRUE(findings().products.contains(QStringLiteral("R001"))) << "the R001 lines stay marked";

    // The second R001 line goes: the first alone is within the stock, nothing is read for that.
    ASSERT_TRUE(m_sets->CDS_InstorageSub.locate(QStringLiteral("V_QTY"), 6.0));
    // The record found by its quantity is the current one, so this removes the 6 and leaves 8 of
    // 12. The mark has to go without any further post.
    m_sets->CDS_InstorageSub.deleteRecord();
    EXPECT_FALSE(findings().products.contains(QStringLiteral("R001")));
    EXPECT_EQ(m_prompter.texts(), QStringList());
}

TEST_F(ReturnLimitsTest, AnEditedBillDoesNotCountItsOwnStoredLinesTwice)
{
    // Stored: R005 returned 10 (the suite took them out of its stock of 15 and W01's 15, received
    // 10 from F1), R006 returned 20 with another bill holding 25 more of F1's 50.
    execute({
        QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_DATE, PROVIDER_ID, STOCK_ID, "
                       "TAX_KIND, PRICE_FLAG, IDISCOUNT, BILL_KIND) VALUES ('B-EDIT', '2026/05/10', 'F1', "
                       "'W01', '0', '0', 100, '')"),
        QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, "
                       "GIVE_QTY, V_QTY, V_UNIT, UNITNAME, STOCK_ID, STOCK_QTY, PROVIDER_ID, BILL_KIND, "
                       "U_DIS, PACK_QTY) VALUES ('B-EDIT', '260510-090000 01', 'R005', 'R005', 10, 0, 10, "
                       "'個', '個', 'W01', 'Y', 'F1', '', 100, 1)"),
        QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, "
                       "GIVE_QTY, V_QTY, V_UNIT, UNITNAME, STOCK_ID, STOCK_QTY, PROVIDER_ID, BILL_KIND, "
                       "U_DIS, PACK_QTY) VALUES ('B-EDIT', '260510-090000 02', 'R006', 'R006', 20, 0, 20, "
                       "'個', '個', 'W01', 'Y', 'F1', '', 100, 1)"),
        QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, PROD_ID, QTY, GIVE_QTY, STOCK_QTY, "
                       "PROVIDER_ID, BILL_KIND) VALUES ('B-OLD', 'R006', 25, 0, 'Y', 'F1', '')"),
    });
    m_sets->openHeadersOfKind(QString());
    ASSERT_TRUE(m_sets->CDS_Instorage.locate(QStringLiteral("MASTERBILLID"), QStringLiteral("B-EDIT")));
    // Two lines only: the B-OLD row shares the table but belongs to another bill. It counts
    // towards the returns of R006 without showing up here.
    ASSERT_EQ(m_sets->CDS_InstorageSub.recordCount(), 2);
    m_sets->CDS_Instorage.edit();
    platform::ClientDataSet &lines = m_sets->CDS_InstorageSub;

    struct Edit
    {
        const char *name;
        const char *product;
        double qty;
        QString status;
    };
    // The edits run in order on the same open bill. The tables hold 5 of R005, but the stored line
    // took 10, so 15 are available: 12 passes the stock and fails only against the 10 received.
    // For R006, 25 of the other bill plus 25 make exactly the 50 received, and 26 make 51.
    // Counting the stored 20 as well would refuse both.
    const Edit edits[] = {
        {"posted again as stored", "R005", 10, QString()},
        {"more than received", "R005", 12, QStringLiteral("商品 R005 進貨數量 10,已退 0,退貨 12,超退 2")},
        {"within the stock that the stored line took", "R005", 10, QString()},
        {"other bills' returns count, this bill's stored line not", "R006", 25, QString()},
        {"beyond what the other bill left", "R006", 26,
         QStringLiteral("商品 R006 進貨數量 50,已退 25,退貨 26,超退 1")},
    };
    for (const Edit &e : edits) {
        ASSERT_TRUE(lines.locate(QStringLiteral("PROD_ID"), QString::fromLatin1(e.product))) << e.name;
        lines.edit();
        line("V_QTY")->setAsFloat(e.qty);
        lines.post();
        EXPECT_EQ(findings().statusText, e.status) << e.name;
    }
    EXPECT_EQ(m_prompter.texts(), QStringList());

    // Another bill's lines: nothing of this bill is marked any more.
    m_sets->CDS_Instorage.cancel();
    m_sets->openHeadersOfKind(QString());
    EXPECT_EQ(findings(), lines::ReturnFindings());
}

TEST_F(ReturnLimitsTest, TheQuestionBeforeASaveListsTheLinesBeyondALimit)
{
    newBill();
    postLine("R002", 1);
    postLine("R001", 8);
    postLine("R003", 9);
    postLine("R001", 6);
    // The lines are numbered by their place in the bill: R002 is 1, R001 is 2 and 4, R003 is 3.
    // The two R001 lines form one entry with a total of 14, and R002 is left out because it is
    // within its limits.
    const QList<lines::ReturnLimits::Excess> excesses = m_entry->returnLimits().excessesOfBill();
    ASSERT_EQ(excesses.size(), 2);
    EXPECT_EQ(excesses[0].productId, QStringLiteral("R001"));
    EXPECT_EQ(excesses[0].lineNumbers, QList<int>({2, 4}));
    EXPECT_EQ(excesses[1].lineNumbers, QList<int>({3}));
    EXPECT_EQ(lines::ReturnLimits::confirmationText(excesses),
              QStringLiteral("下列明細超過可退數量:\n"
                             "序 2、4 商品 R001 現有數量 12,退貨 14,不足 2\n"
                             "序 3 商品 R003 進貨數量 12,已退 4,退貨 9,超退 1\n"
                             "確定存檔?"));

    // The reply is queued before the call that asks for it. A refusal ends in an Abort, which
    // stops the save; an acceptance simply returns.
    m_prompter.queueConfirm(false);
    EXPECT_THROW(m_entry->returnLimits().confirmBeforeSave(m_prompter), platform::Abort);
    m_prompter.queueConfirm(true);
    EXPECT_NO_THROW(m_entry->returnLimits().confirmBeforeSave(m_prompter));
    // One question for each call, the accepted one included: an earlier answer does not silence
    // the next question.
    EXPECT_EQ(m_prompter.texts().size(), 2);
}

TEST(ReturnLimitsTextTest, QuantitiesShowWithoutTrailingZeros)
{
    EXPECT_EQ(lines::ReturnLimits::quantityText(12), QStringLiteral("12"));
    EXPECT_EQ(lines::ReturnLimits::quantityText(2.5), QStringLiteral("2.5"));
    // In binary floating point this sum is slightly above 0.3, and the rounding must hide that.
    EXPECT_EQ(lines::ReturnLimits::quantityText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(lines::ReturnLimits::quantityText(-3), QStringLiteral("-3"));
    // Rounding a tiny negative value to zero must not leave a minus sign behind.
    EXPECT_EQ(lines::ReturnLimits::quantityText(-0.00001), QStringLiteral("0"));
}

} // namespace
