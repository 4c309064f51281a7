// What saving asks of the line rules while it brings every line in step with the header: the
// header's tax-kind item, the net cost step of the line being re-posted and, after the last line,
// the bill-post step of the totals; before anything, the return checks' question. The form wires
// them to its line entry; the line post rule and the totals' recomputation run by themselves when
// a line is posted.
#pragma once

#include <functional>

namespace bill {

struct LinePostHooks
{
    // The selected item of the tax-kind group: 0 外加, 1 內含, 2 免稅, -1 none.
    std::function<int()> taxKindItem;
    // The net cost step for the current line, in edit state, with the tax-kind item.
    std::function<void(int taxKindItem)> netCostStep;
    // IDISCOUNT default, TOTAL_DISCOUNT and SURPLUS, after every line was re-posted.
    std::function<void()> billPostStep;
    // Before the save takes a number or changes a field: the return checks' question, when the
    // store asked for it. Throws platform::Abort when the clerk answers No.
    std::function<void()> confirmReturnLimits;
    // Told true before the lines are re-posted and false after (also when the re-post stops), so
    // that the line post does not repeat for every line what it does for the clerk.
    std::function<void(bool reposting)> repostingLines;
};

} // namespace bill
