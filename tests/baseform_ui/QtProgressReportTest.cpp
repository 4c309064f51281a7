// The production progress box over a real window: an order by a field of a long list shows a
// modal box over the form from the first packet; Esc typed into the box stops the read, and the
// list keeps its order and its current row.
#include "baseform/ui/QtProgressReport.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/dataset/ReadWithProgress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kRows = 20000;
constexpr int kPacket = 50;

struct QtProgressReportTest : ::testing::Test
{
    QWidget form;
    platform::ClientDataSet ds{QStringLiteral("Rows")};
    void SetUp() override
    {
        form.setWindowTitle(QStringLiteral("進貨退出單"));
        form.resize(400, 300);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QList<QVariantList> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')), double(kRows - i)});
        ds.setPacketRecords(kPacket);
        ds.open(std::make_unique<platform::MemoryResult>(
            QList<platform::QueryColumn>{{"ID", platform::FieldType::String, 10},
                                         {"AMT", platform::FieldType::Float, 0}},
            rows));
        ds.moveBy(7);
    }
    QString id() const { return ds.fieldByName(QStringLiteral("ID"))->asString(); }
};

TEST_F(QtProgressReportTest, EscInTheBoxStopsTheReadAndTheListStaysAsItWas)
{
    baseform::QtProgressReport report(&form);
    // Once the box is up, Esc is typed into the widget that has the focus there.
    QPointer<QProgressDialog> seenBox;
    bool boxSeen = false, modal = false, focusInBox = false;
    QTimer typist;
    typist.setInterval(0);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!box || focusInBox)
            return;
        seenBox = box;
        boxSeen = true;
        modal = box->isModal() && box->parentWidget() == &form && box->isVisible();
        // The box takes the focus when its window is activated (a round trip to the display).
        QWidget *focused = QApplication::focusWidget();
        focusInBox = focused && box->isAncestorOf(focused);
        if (focusInBox)
            QTest::keyClick(focused, Qt::Key_Escape);
    });
    typist.start();
    const bool finished = platform::readWithProgress(ds, report, QStringLiteral("排序中…"), [&] {
        ds.setIndexFieldNames(QStringLiteral("AMT"));
    });
    typist.stop();
    ASSERT_TRUE(boxSeen) << "no progress box came up";
    EXPECT_TRUE(modal);
    EXPECT_TRUE(focusInBox) << "the box did not have the focus";
    EXPECT_FALSE(finished);
    EXPECT_TRUE(seenBox.isNull()); // closed
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ds.indexFieldNames(), QString());
    EXPECT_EQ(id(), QStringLiteral("R00007"));
    EXPECT_FALSE(ds.allRowsFetched());
    ds.next();
    EXPECT_EQ(id(), QStringLiteral("R00008"));
}

TEST_F(QtProgressReportTest, LeftAloneTheBoxFollowsTheReadAndCloses)
{
    baseform::QtProgressReport report(&form);
    int highest = 0;
    bool boxSeen = false;
    QPointer<QProgressDialog> seenBox;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
            seenBox = box;
            boxSeen = true;
            highest = std::max(highest, box->value());
            EXPECT_EQ(box->labelText(), QStringLiteral("排序中…"));
        }
    });
    watcher.start();
    EXPECT_TRUE(platform::readWithProgress(ds, report, QStringLiteral("排序中…"),
                                           [&] { ds.setIndexFieldNames(QStringLiteral("AMT")); }));
    watcher.stop();
    ASSERT_TRUE(boxSeen) << "no progress box came up";
    EXPECT_GT(highest, kPacket);
    EXPECT_TRUE(seenBox.isNull());
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("AMT"));
    EXPECT_EQ(id(), QStringLiteral("R00007"));
    ds.first();
    EXPECT_EQ(id(), QStringLiteral("R19999"));
}

} // namespace
