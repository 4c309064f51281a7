// Small data sets and an event recorder shared by the data set tests.
#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"

#include <QStringList>
#include <memory>

namespace platform::test {

// Three lines: KEYINTIME, PROD_ID, PROD_NAME (10 Big5 bytes), QTY, AMT (the second line has no AMT).
inline std::unique_ptr<MemoryResult> linesResult()
{
    return std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"KEYINTIME", FieldType::String, 20},
                           {"PROD_ID", FieldType::String, 20},
                           {"PROD_NAME", FieldType::String, 10},
                           {"QTY", FieldType::Float, 0},
                           {"AMT", FieldType::Float, 0}},
        QList<QVariantList>{{"a1", "P1", QString::fromUtf8("蘋果"), 1.0, 100.0},
                            {"a2", "P2", QString::fromUtf8("香蕉"), 2.0, QVariant()},
                            {"a3", "P3", "Apple", 3.0, 50.4}});
}

inline std::unique_ptr<MemoryResult> emptyLinesResult()
{
    auto full = linesResult();
    QList<QueryColumn> columns;
    for (int c = 0; c < full->columnCount(); ++c)
        columns.append(full->column(c));
    return std::make_unique<MemoryResult>(columns);
}

// The values of one field over all rows, in the current order, as text.
inline QStringList columnTexts(ClientDataSet &ds, const QString &field)
{
    QStringList out;
    const Field *f = ds.fieldByName(field);
    for (int row = 0; row < ds.viewRowCount(); ++row)
        out << f->textOf(ds.viewValue(row, f));
    return out;
}

// Records the data set events by name, in the order they run.
class EventLog
{
public:
    explicit EventLog(ClientDataSet &ds)
    {
        ds.setBeforeOpen(record("BeforeOpen"));
        ds.setAfterOpen(record("AfterOpen"));
        ds.setBeforeClose(record("BeforeClose"));
        ds.setAfterClose(record("AfterClose"));
        ds.setBeforeScroll(record("BeforeScroll"));
        ds.setAfterScroll(record("AfterScroll"));
        ds.setBeforeInsert(record("BeforeInsert"));
        ds.setAfterInsert(record("AfterInsert"));
        ds.setBeforeEdit(record("BeforeEdit"));
        ds.setAfterEdit(record("AfterEdit"));
        ds.setBeforePost(record("BeforePost"));
        ds.setAfterPost(record("AfterPost"));
        ds.setBeforeCancel(record("BeforeCancel"));
        ds.setAfterCancel(record("AfterCancel"));
        ds.setBeforeDelete(record("BeforeDelete"));
        ds.setAfterDelete(record("AfterDelete"));
        ds.setOnNewRecord(record("OnNewRecord"));
    }

    QStringList take()
    {
        QStringList out = m_events;
        m_events.clear();
        return out;
    }

private:
    ClientDataSet::Event record(const QString &name)
    {
        return [this, name](ClientDataSet &) { m_events << name; };
    }
    QStringList m_events;
};

} // namespace platform::test
