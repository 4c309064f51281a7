// The bill on the form after "更新" while another workstation inserts and deletes bills ahead of
// it, behind it, or deletes or saves the bill itself: the same bill stays current with its own lines (or
// the nearest bill that is left, with its lines), and editing and saving it afterwards stores
// every bill with its own lines.
#include "StationFixture.h"
#include "records/BillDataSets.h"

#include <QMap>

using billtest::BillStation;

namespace {

// What the other workstation does while the form stands on the bill of 2026/12/12.
enum class Change { InsertAhead, InsertBehind, DeleteAhead, DeleteBehind, DeleteCurrent, EditCurrent };

struct RereadCase
{
    const char *name;
    Change change;
    QString expectedDate; // the bill date of the bill current after the re-read
};

void PrintTo(const RereadCase &c, std::ostream *os)
{
    *os << c.name;
}

class RereadTest : public billtest::StationFixture, public ::testing::WithParamInterface<RereadCase>
{
protected:
    // Saves a bill of the date on the station with one line per product; remembers its lines.
    // Lines are compared as sets of products: each station stamps its lines from its own counter.
    QString save(BillStation &station, const QString &date, const QStringList &products)
    {
        station.newBill(date);
        for (const QString &p : products)
            station.addLine({p, 1.0, 10.0});
        EXPECT_TRUE(station.post());
        const QString billId = station.header().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
        m_products[billId] = products;
        m_products[billId].sort();
        m_dates[date] = billId;
        return billId;
    }
    QStringList storedProducts(const QString &billId)
    {
        QStringList products;
        for (const QVariantMap &row : m_db->rows(QStringLiteral("SELECT PROD_ID FROM INSTORAGEBK_SUB "
                                                                "WHERE MASTERBILLID = :B ORDER BY KEYINTIME"),
                                                 {{QStringLiteral("B"), billId}}))
            products.append(row.value(QStringLiteral("PROD_ID")).toString());
        products.sort();
        return products;
    }
    QStringList shownProducts()
    {
        QStringList products;
        platform::ClientDataSet &lines = s().lines();
        const platform::Field *prodId = lines.fieldByName(QStringLiteral("PROD_ID"));
        const platform::Field *billId = lines.fieldByName(QStringLiteral("MASTERBILLID"));
        for (int row = 0; row < lines.viewRowCount(); ++row) {
            EXPECT_EQ(billId->textOf(lines.viewValue(row, billId)), number()) << row;
            products.append(prodId->textOf(lines.viewValue(row, prodId)));
        }
        products.sort();
        return products;
    }
    void deleteBill(const QString &billId)
    {
        m_db->exec(QStringLiteral("DELETE FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :B"),
                   {{QStringLiteral("B"), billId}});
        m_db->exec(QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B"),
                   {{QStringLiteral("B"), billId}});
        m_products.remove(billId);
    }

    QMap<QString, QStringList> m_products; // bill number -> its products, in entry order
    QMap<QString, QString> m_dates;        // bill date -> bill number
};

TEST_P(RereadTest, RefreshKeepsTheBillWithItsOwnLinesAndSavingItStoresEveryBillWhole)
{
    const RereadCase &c = GetParam();
    save(s(), QStringLiteral("2026/12/10"), {QStringLiteral("P1")});
    save(s(), QStringLiteral("2026/12/11"), {QStringLiteral("P2"), QStringLiteral("P3")});
    save(s(), QStringLiteral("2026/12/12"),
         {QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")});
    save(s(), QStringLiteral("2026/12/13"),
         {QStringLiteral("P7"), QStringLiteral("P8"), QStringLiteral("P9"), QStringLiteral("P10")});
    s().reloadHeaders(); // newest first: 12/13, 12/12, 12/11, 12/10
    s().header().next();
    ASSERT_EQ(number(), m_dates.value(QStringLiteral("2026/12/12")));

    BillStation other(m_hostDir);
    switch (c.change) {
    case Change::InsertAhead:
        save(other, QStringLiteral("2026/12/25"),
             {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4"),
              QStringLiteral("Q5")});
        break;
    case Change::InsertBehind:
        save(other, QStringLiteral("2026/12/01"), {QStringLiteral("Q1")});
        break;
    case Change::DeleteAhead:
        deleteBill(m_dates.value(QStringLiteral("2026/12/13")));
        break;
    case Change::DeleteBehind:
        deleteBill(m_dates.value(QStringLiteral("2026/12/11")));
        break;
    case Change::DeleteCurrent:
        deleteBill(m_dates.value(QStringLiteral("2026/12/12")));
        break;
    case Change::EditCurrent: {
        const QString billId = m_dates.value(QStringLiteral("2026/12/12"));
        ASSERT_TRUE(other.editBill(billId));
        other.addLine({QStringLiteral("Q9"), 1.0, 10.0});
        ASSERT_TRUE(other.post());
        m_products[billId].append(QStringLiteral("Q9"));
        m_products[billId].sort();
        break;
    }
    }

    s().header().refresh(); // "更新"
    const QString current = m_dates.value(c.expectedDate);
    ASSERT_EQ(number(), current);
    EXPECT_EQ(shownProducts(), m_products.value(current));

    // "修改F7", a change, "儲存F8".
    s().header().edit();
    s().billDateText = s().header().fieldByName(QStringLiteral("BILL_DATE"))->asString();
    s().setHeader(QStringLiteral("NOTE"), QStringLiteral("edited after the re-read"));
    ASSERT_TRUE(s().post());
    EXPECT_EQ(number(), current);
    for (auto it = m_products.cbegin(); it != m_products.cend(); ++it)
        EXPECT_EQ(storedProducts(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")).toInt(),
              m_products.size());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT NOTE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B"),
                           {{QStringLiteral("B"), current}})
                  .toString(),
              QStringLiteral("edited after the re-read"));
}

INSTANTIATE_TEST_SUITE_P(
    AnotherStation, RereadTest,
    ::testing::Values(
        RereadCase{"a newer bill ahead of it", Change::InsertAhead, QStringLiteral("2026/12/12")},
        RereadCase{"an older bill behind it", Change::InsertBehind, QStringLiteral("2026/12/12")},
        RereadCase{"the bill ahead of it deleted", Change::DeleteAhead, QStringLiteral("2026/12/12")},
        RereadCase{"the bill behind it deleted", Change::DeleteBehind, QStringLiteral("2026/12/12")},
        RereadCase{"the bill itself deleted", Change::DeleteCurrent, QStringLiteral("2026/12/11")},
        RereadCase{"the bill itself saved with another line", Change::EditCurrent,
                   QStringLiteral("2026/12/12")}));

} // namespace
