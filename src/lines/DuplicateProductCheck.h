// The check that keeps a product from being entered twice on one bill (setting INPDLINE 1): the
// product code of a line being stored is compared with the bill's lines as they are now, every
// line but the one being stored. So a line stored again (edited, or re-posted by the bill post)
// never meets itself, a product whose line was deleted may be entered again, and a new bill is
// held to the same rule as a loaded one. The copy of the lines as loaded (CDS_CheckSub) is not
// what is compared: it misses the lines entered since the load and keeps those deleted since.
#pragma once

#include "platform/dataset/HandlerList.h"

#include <QString>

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
    DuplicateProductCheck(platform::ClientDataSet &lines, const settings::BillSettings &settings,
                          platform::Prompter &prompter);

    // Binds check() to the line list's BeforePost at HandlerStage::Checks, so that it refuses a
    // line before the post rule derives anything from it; bound until this object goes.
    void install();

    // Run while the line is being stored: with INPDLINE 1, when another line of the bill holds
    // the same TEMPPRODID (exact text), warns "商品不可重複輸入..!" and throws platform::Abort, so
    // the line is not stored and stays in editing for the user to change its code or cancel it.
    void check();
    // Whether a line of the bill other than the one being edited holds tempProdId.
    bool isDuplicate(const QString &tempProdId) const;

private:
    platform::ClientDataSet &m_lines;
    platform::Field *m_tempProdId;
    const settings::BillSettings &m_settings;
    platform::Prompter &m_prompter;
    platform::Binding m_beforePost;
};

} // namespace lines
