// One workstation's bill form without widgets, for the bill tests and their worker programs: the
// connections of a host directory, the form's data sets, the settings, a scripted prompter, a
// recording program starter and hourglass, and saving installed on the header list. What the
// form's controls hold (the typed bill date, the accounting-link tick, the voucher boxes) are
// plain members here, and the line post hooks record their calls.
//
// The header defaults of a new bill are filled here as the header rules would fill them, so a
// test can enter a whole bill with field assignments and post it.
#pragma once

#include "CountingBusyCursor.h"
#include "LineValues.h"
#include "RecordingProgramStarter.h"
#include "bill/BillSaving.h"
#include "bill/Voucher.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "settings/BillSettings.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {
class BillDataSets;
class BrowsingConnection;
class WritingConnection;
} // namespace data

namespace platform {
class ClientDataSet;
}

namespace billtest {

class BillStation
{
public:
    // The settings of a plain workstation: bill kind "總部", user E001, store TP01, numbering
    // mode 0, TAX_IN 0.05, average costs off (RI_AVG 1), Cost_Tax 0.
    static settings::BillSettings defaultSettings();

    // Opens the connections of hostDir's connections file and the header list of the bill kind.
    explicit BillStation(const QString &hostDir, const settings::BillSettings &settings = defaultSettings());
    ~BillStation();

    settings::BillSettings settings;
    platform::ScriptedPrompter prompter;
    RecordingProgramStarter starter;
    CountingBusyCursor cursor;
    // MaskEdit1, CheckBox1 and the voucher boxes.
    QString billDateText;
    bool accLinkTicked = false;
    bill::Voucher shownVoucher;
    int voucherShows = 0;
    // The line post hooks' calls.
    std::vector<int> netCostItems;
    int billPostSteps = 0;

    data::BillDataSets &sets() { return *m_sets; }
    platform::ClientDataSet &header();
    platform::ClientDataSet &lines();
    bill::BillSaving &saving() { return *m_saving; }
    data::WritingConnection &writing() { return *m_writing; }
    data::BrowsingConnection &browsing() { return *m_browsing; }

    // Appends a header with the new-bill defaults and the date (also typed into MaskEdit1).
    void newBill(const QString &billDate, const QString &providerId = QStringLiteral("P001"));
    // Appends and posts a line with the values (the header must be inserted or edited).
    void addLine(const LineValues &values);
    void setHeader(const QString &field, const QVariant &value);
    // Posts the header (saving); returns false when the post stopped silently (Abort).
    bool post();
    // Makes the stored bill current (its lines load) and puts it into edit state; MaskEdit1 shows
    // its date. False when the list has no such bill.
    bool editBill(const QString &billId);
    // Re-reads the header list of the bill kind.
    void reloadHeaders();

private:
    std::unique_ptr<data::BrowsingConnection> m_browsing;
    std::unique_ptr<data::WritingConnection> m_writing;
    std::unique_ptr<data::BillDataSets> m_sets;
    std::unique_ptr<bill::BillSaving> m_saving;
    int m_lineStamp = 0;
};

} // namespace billtest
