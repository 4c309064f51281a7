// The check that keeps a product from being entered twice on one bill (setting INPDLINE 1): the
// product code of a line being stored is looked up in CDS_CheckSub, the copy of the bill's lines
// as they were loaded. A line is recognised by its entry stamp KEYINTIME, which is set once when
// the line is created: a loaded line stored again (edited, or re-posted by the bill post) finds its
// own earlier state in the copy under its own stamp, and that is no duplicate. Lines of a new bill
// meet an empty copy.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class ClientDataSet;
class Field;
class Prompter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace lines {

class DuplicateProductCheck
{
public:
    // snapshot is CDS_CheckSub; snapshotGeneration changes each time it is taken again.
    DuplicateProductCheck(platform::ClientDataSet &snapshot, platform::ClientDataSet &lines,
                          std::function<quint64()> snapshotGeneration, const settings::BillSettings &settings,
                          platform::Prompter &prompter);

    // Run while the line is being stored: with INPDLINE 1, when another loaded line holds the same
    // TEMPPRODID (exact text), warns "商品不可重複輸入..!" and throws platform::Abort, so the line
    // is not stored and stays in editing for the user to change its code or cancel it.
    void check();
    // Whether the snapshot holds tempProdId on a line whose stamp is not keyInTime.
    bool isDuplicate(const QString &tempProdId, const QString &keyInTime);

private:
    void indexSnapshot();

    platform::ClientDataSet &m_snapshot;
    platform::Field *m_tempProdId;
    platform::Field *m_keyInTime;
    std::function<quint64()> m_snapshotGeneration;
    const settings::BillSettings &m_settings;
    platform::Prompter &m_prompter;
    bool m_indexed = false;
    quint64 m_indexedGeneration = 0;
    QHash<QString, QStringList> m_stampsByCode; // TEMPPRODID -> KEYINTIME of each loaded line
};

} // namespace lines
