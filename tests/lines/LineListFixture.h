// A bill header being inserted and its line list, in memory, with the line rules and the totals
// bound as the bill form binds them (no database: the warehouse check answers from a list).
#pragma once

#include "lines/BillTotals.h"
#include "lines/LineRules.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "settings/BillSettings.h"

#include <QSet>
#include <QVariant>
#include <memory>
#include <utility>

namespace testlines {

// A field assignment or expectation: field name and value (a null QVariant for empty).
using FieldValue = std::pair<const char *, QVariant>;

class LineListFixture
{
public:
    LineListFixture();
    ~LineListFixture();

    // Binds the rules; call after the settings are as the case wants them.
    void bind();
    platform::Field *line(const char *name) const;
    platform::Field *header(const char *name) const;
    void assign(const QList<FieldValue> &values);
    // A line stored through the post rule with the given amount and tax-free amount (unit mode
    // 2 and TOTAL_KIND 0 must be set: AMT = V_PRICE x 1, FREE_AMT = 1 x FREE_TAX).
    void addStoredLine(double amt, double freeAmt = 0);
    // Mismatches between the current line or header and the expectations, one text per field.
    QStringList mismatches(bool ofHeader, const QList<FieldValue> &expected) const;

    platform::ClientDataSet headerList{QStringLiteral("CDS_Instorage")};
    platform::ClientDataSet lineList{QStringLiteral("CDS_InstorageSub")};
    platform::Aggregate *subTotal = nullptr;
    platform::Aggregate *subTfree = nullptr;
    settings::BillSettings settings;
    platform::ScriptedPrompter prompter;
    QSet<QString> warehouses{QStringLiteral("W01"), QStringLiteral("W02")};
    QDateTime now{QDate(2026, 3, 4), QTime(5, 6, 7, 8)};
    bool listLoaded = true;
    std::unique_ptr<lines::LineRules> rules;
    std::unique_ptr<lines::BillTotals> totals;
};

} // namespace testlines
