// A bill being entered on a real database: a copy of the schema with a small set of products,
// packs, sale packages, receipts, purchase history, quotations and promotions; the form's data
// sets on the browsing connection with line entry bound to them, as the bill form binds it; a
// scripted prompter, a recording desktop and a scripted product-maintenance library.
#pragma once

#include "data/BrowsingConnection.h"
#include "lines/LineEntry.h"
#include "lines/ProductMaintenance.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QQueue>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace testlines {

// The product-maintenance library for tests: each call "creates" the next queued code.
class ScriptedProductMaintenance : public lines::ProductMaintenance
{
public:
    QString createProduct() override
    {
        ++calls;
        return created.isEmpty() ? QString() : created.dequeue();
    }
    QQueue<QString> created;
    int calls = 0;
};

class LineEntryDatabase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements on the test database through a separate attachment.
    void execute(const QStringList &statements);
    // Opens the header list (bills of the empty kind) and inserts a new bill for supplier on
    // billDate with price choice priceFlag, warehouse W01 and tax kind 外加.
    void newBill(const QString &supplier = QStringLiteral("F1"),
                 const QString &billDate = QStringLiteral("2026/05/10"),
                 const QString &priceFlag = QStringLiteral("0"));
    // Appends a line and types code into its product code; the rules' refusal (Abort) is passed on.
    void newLineWithCode(const QString &code);
    platform::Field *line(const char *name) const;
    platform::Field *header(const char *name) const;
    // Mismatches between the current line and the expectations, one text per field.
    QStringList lineMismatches(const QList<std::pair<const char *, QVariant>> &expected) const;

    QString m_database;
    QString m_hostDir;
    settings::BillSettings m_settings;
    platform::ScriptedPrompter m_prompter;
    platform::RecordingDesktop m_desktop;
    ScriptedProductMaintenance m_maintenance;
    int m_codeIndex = 0;
    QStringList m_unitCaptions;
    bool m_snapshot = false; // the line snapshot is taken at every load (INPDLINE 1)
    std::unique_ptr<data::BrowsingConnection> m_browsing;
    std::unique_ptr<data::BillDataSets> m_sets;
    std::unique_ptr<lines::LineEntry> m_entry;
};

} // namespace testlines
