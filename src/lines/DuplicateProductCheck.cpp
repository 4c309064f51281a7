// The duplicate-product check of a bill's lines.
#include "lines/DuplicateProductCheck.h"

#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "settings/BillSettings.h"

namespace lines {

DuplicateProductCheck::DuplicateProductCheck(platform::ClientDataSet &snapshot,
                                             platform::ClientDataSet &lines,
                                             std::function<quint64()> snapshotGeneration,
                                             const settings::BillSettings &settings,
                                             platform::Prompter &prompter)
    : m_snapshot(snapshot), m_tempProdId(lines.fieldByName(QStringLiteral("TEMPPRODID"))),
      m_keyInTime(lines.fieldByName(QStringLiteral("KEYINTIME"))),
      m_snapshotGeneration(std::move(snapshotGeneration)), m_settings(settings), m_prompter(prompter)
{
}

void DuplicateProductCheck::check()
{
    if (m_settings.INPDLINE != 1)
        return;
    if (isDuplicate(m_tempProdId->asString(), m_keyInTime->asString())) {
        m_prompter.warning(QStringLiteral("商品不可重複輸入..!"));
        throw platform::Abort();
    }
}

bool DuplicateProductCheck::isDuplicate(const QString &tempProdId, const QString &keyInTime)
{
    if (tempProdId.isEmpty() || !m_snapshot.isActive())
        return false; // no product code, or no snapshot taken for this bill
    const quint64 generation = m_snapshotGeneration();
    if (!m_indexed || generation != m_indexedGeneration) {
        indexSnapshot();
        m_indexedGeneration = generation;
        m_indexed = true;
    }
    const auto it = m_stampsByCode.constFind(tempProdId);
    if (it == m_stampsByCode.constEnd())
        return false;
    for (const QString &stamp : *it)
        if (stamp != keyInTime)
            return true;
    return false;
}

void DuplicateProductCheck::indexSnapshot()
{
    // Indexed once per snapshot, so that re-posting every line of a long bill stays linear.
    m_stampsByCode.clear();
    const platform::Field *code = m_snapshot.findField(QStringLiteral("TEMPPRODID"));
    const platform::Field *stamp = m_snapshot.findField(QStringLiteral("KEYINTIME"));
    if (!code || !stamp)
        return;
    for (int row = 0; row < m_snapshot.viewRowCount(); ++row)
        m_stampsByCode[code->textOf(m_snapshot.viewValue(row, code))].append(
            stamp->textOf(m_snapshot.viewValue(row, stamp)));
}

} // namespace lines
