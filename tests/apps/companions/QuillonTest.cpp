// The purchase-history library: a supplier's history lists each product bought from it once,
// newest first, with its latest cost; the dialog's check boxes reach WENTLOW.CDS as "Y"/"N" in
// the order shown, Cancel writes nothing; Corvelle reads the supplier from FormQuillon.ini.
#include "CompanionHost.h"
#include "Quillon/PickFile.h"
#include "Quillon/PurchaseHistory.h"
#include "Quillon/ui/HistoryTable.h"
#include "Quillon/ui/QuillonDialog.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "TestRows.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/QLibraryCaller.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using companiontest::TestRows;
using quillon::PurchasedProduct;

namespace {

// Turns the file into strings such as "Y:P1" in row order, so one comparison checks the ticks, the
// products and their order.
QStringList picksIn(const QString &path)
{
    const platform::CdsFile file = platform::CdsFile::load(path);
    QStringList rows;
    for (int row = 0; row < file.rowCount(); ++row)
        rows << file.text(row, QStringLiteral("chk")) + u':' + file.text(row, QStringLiteral("TEMPPRODID"));
    return rows;
}

// The rows are chosen so that a wrong rule shows in the result: received names differ from current
// ones, costs differ between receipts, and another supplier has the newest receipt of all.
class QuillonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_params = testsupport::embeddedParams(testsupport::copyOfSchemaDatabase());
        m_rows = std::make_unique<TestRows>(m_params);
        m_rows->addSupplier(QStringLiteral("F001"), QStringLiteral("大華食品股份有限公司"));
        // The current name carries a suffix that the received rows of P1 lack, which tells the two
        // sources of the name apart.
        m_rows->addProduct(QStringLiteral("P1"), QStringLiteral("洋芋片(原味)"), QStringLiteral("包"), 20);
        m_rows->addProduct(QStringLiteral("P2"), QStringLiteral("海苔捲"), QStringLiteral("盒"), 30);
        // P1 is received twice, at 18 and then at 19, so it must appear once with the cost of the
        // later date. The receipt of P2 lies between these two dates.
        m_rows->addReceived(QStringLiteral("F001"), QStringLiteral("P1"), QStringLiteral("洋芋片"),
                            QStringLiteral("2026/10/01"), 18);
        m_rows->addReceived(QStringLiteral("F001"), QStringLiteral("P1"), QStringLiteral("洋芋片"),
                            QStringLiteral("2026/11/05"), 19);
        m_rows->addReceived(QStringLiteral("F001"), QStringLiteral("P2"), QStringLiteral("海苔捲"),
                            QStringLiteral("2026/10/20"), 28);
        // Bought from another supplier only, and a product no longer in PRODUCT.
        m_rows->addReceived(QStringLiteral("F002"), QStringLiteral("P2"), QStringLiteral("海苔捲"),
                            QStringLiteral("2026/12/01"), 25);
        m_rows->addReceived(QStringLiteral("F001"), QStringLiteral("P9"), QStringLiteral("停售品"),
                            QStringLiteral("2026/09/01"), 5);
    }

    data::AttachParams m_params;
    std::unique_ptr<TestRows> m_rows;
};

TEST_F(QuillonTest, HistoryListsEachProductOfTheSupplierOnceNewestFirst)
{
    // The expected order follows the last receipt from F001: P1 on 11/05, P2 on 10/20, P9 on
    // 09/01. If the F002 receipt of 12/01 counted, P2 would come first with a cost of 25.
    const QList<PurchasedProduct> history =
        quillon::PurchaseHistory::read(m_rows->attachment(), QStringLiteral("F001"));
    // Stops the test before the indexes below could run past the end of a shorter list.
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].prodId, QStringLiteral("P1"));
    EXPECT_EQ(history[0].prodName, QStringLiteral("洋芋片(原味)")) << "the product's current name";
    EXPECT_EQ(history[0].lastDate, QStringLiteral("2026/11/05"));
    EXPECT_DOUBLE_EQ(history[0].lastCost, 19);
    // The total covers both receipts of P1, not just the latest one. The fixture passes no
    // quantity, so the figure depends on what addReceived uses by itself.
    EXPECT_DOUBLE_EQ(history[0].totalQty, 20);
    EXPECT_EQ(history[1].prodId, QStringLiteral("P2"));
    EXPECT_DOUBLE_EQ(history[1].lastCost, 28) << "another supplier's receipt counted";
    // P9 has no product row, so its name has to come from the receipt instead of being empty or
    // dropping the product.
    EXPECT_EQ(history[2].prodName, QStringLiteral("停售品"));
    // An unknown supplier gives an empty history, not an error.
    EXPECT_TRUE(quillon::PurchaseHistory::read(m_rows->attachment(), QStringLiteral("F404")).isEmpty());
    EXPECT_EQ(quillon::PurchaseHistory::supplierName(m_rows->attachment(), QStringLiteral("F001")),
              QStringLiteral("大華食品股份有限公司"));
}

TEST_F(QuillonTest, TickedBoxesReachThePickFileInTheOrderShown)
{
    const QString path = testsupport::newTestDirectory() + QStringLiteral("/WENTLOW.CDS");
    const QList<PurchasedProduct> history =
        quillon::PurchaseHistory::read(m_rows->attachment(), QStringLiteral("F001"));
    {
        // The dialog gets the history and the output path directly, so this test needs neither the
        // library nor its settings file.
        quillon::QuillonDialog dialog(QStringLiteral("F001"), QString(), history, path);
        // Rows follow the history, so 0 is P1 and 2 is P9. P2 stays unticked and must still be
        // written, as "N".
        dialog.table().setPicked(0, true);
        dialog.table().setPicked(2, true);
        dialog.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(picksIn(path),
              (QStringList{QStringLiteral("Y:P1"), QStringLiteral("N:P2"), QStringLiteral("Y:P9")}));

    // The first dialog's file has to go, or the existence check at the end would find it and say
    // nothing about Cancel.
    QFile::remove(path);
    quillon::QuillonDialog dialog(QStringLiteral("F001"), QString(), history, path);
    // Ticking everything first makes sure there are picks that a wrong Cancel could write.
    dialog.findChild<QPushButton *>(QStringLiteral("PickAll"))->click();
    dialog.reject();
    EXPECT_FALSE(QFile::exists(path)) << "Cancel wrote the picks";
}

TEST_F(QuillonTest, CorvelleListsTheSupplierOfFormQuillonIni)
{
    // The library is to open the same database through the host's setup, so the fixture lets go of
    // its rows beforehand.
    m_rows->release();
    companiontest::CompanionHost host(m_params);
    const QString library = host.addLibrary(QStringLiteral("Quillon"));
    // The supplier reaches Corvelle through this file alone, so it must be saved before the call.
    platform::IniFile ini(host.filePath(QStringLiteral("FormQuillon.ini")));
    ini.writeString(QStringLiteral("PUB"), QStringLiteral("FAC_ID"), QStringLiteral("F001"));
    ini.save();

    platform::HostDirectory::setOverride(host.dir());
    // Stays -1 if the table is never found, which keeps that failure apart from an empty list of 0
    // rows.
    int listed = -1;
    // The call further down blocks in a modal dialog, so this has to be queued first; it then runs
    // in that dialog's event loop.
    QTimer::singleShot(300, [&listed] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *table = modal ? modal->findChild<QTableWidget *>(QStringLiteral("HistoryTable")) : nullptr;
        if (!table) {
            // Some other modal window, such as a message, is closed so that the call can return
            // and the test fails instead of hanging.
            if (modal)
                modal->close();
            return;
        }
        listed = table->rowCount();
        // Sets the check state on the item itself, as a user's click would, instead of going
        // through setPicked. Row 1 is P2, hence the single "Y" expected at the end.
        table->item(1, 0)->setCheckState(Qt::Checked);
        modal->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    platform::QLibraryCaller().call(library, "Corvelle");
    // Reset before the checks, so that later tests do not inherit this host's directory.
    platform::HostDirectory::setOverride(QString());

    EXPECT_EQ(listed, 3);
    EXPECT_EQ(picksIn(host.filePath(QStringLiteral("WENTLOW.CDS"))),
              (QStringList{QStringLiteral("N:P1"), QStringLiteral("Y:P2"), QStringLiteral("N:P9")}));
}

} // namespace
