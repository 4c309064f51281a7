// The duplicate-product check of a bill's lines.
#include "lines/DuplicateProductCheck.h"

#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "settings/BillSettings.h"

namespace lines {

DuplicateProductCheck::DuplicateProductCheck(platform::ClientDataSet &lines,
                                             const settings::BillSettings &settings,
                                             platform::Prompter &prompter)
    : m_lines(lines), m_tempProdId(lines.fieldByName(QStringLiteral("TEMPPRODID"))), m_settings(settings),
      m_prompter(prompter)
{
}

void DuplicateProductCheck::install()
{
    m_beforePost = m_lines.beforePost().bind(platform::HandlerStage::Checks,
                                             [this](platform::ClientDataSet &) { check(); });
}

void DuplicateProductCheck::check()
{
    if (m_settings.INPDLINE != 1)
        return;
    if (isDuplicate(m_tempProdId->asString())) {
        m_prompter.warning(QStringLiteral("商品不可重複輸入..!"));
        throw platform::Abort();
    }
}

bool DuplicateProductCheck::isDuplicate(const QString &tempProdId) const
{
    if (tempProdId.isEmpty() || !m_lines.isActive())
        return false;
    // The view rows are the stored lines with, while inserting, the new one at its place; the
    // current view row is the line being stored.
    const int self = m_lines.isEditing() ? m_lines.viewCurrentRow() : -1;
    const int rows = m_lines.viewRowCount();
    for (int row = 0; row < rows; ++row)
        if (row != self && m_tempProdId->textOf(m_lines.viewValue(row, m_tempProdId)) == tempProdId)
            return true;
    return false;
}

} // namespace lines
