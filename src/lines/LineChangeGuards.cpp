// The line change guards.
#include "lines/LineChangeGuards.h"

#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/Prompter.h"

namespace lines {

// Vetoes changes to the line list according to the state of another data set, the header.
// install() binds one handler to each of the three "before" events, and all of them end in
// requireHeaderEditing(), which either returns, letting the change go on, or warns and throws.
LineChangeGuards::LineChangeGuards(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                                   platform::Prompter &prompter)
    : m_header(header), m_lines(lines), m_prompter(prompter)
{
}

LineChangeGuards::~LineChangeGuards() = default;

void LineChangeGuards::install()
{
    using platform::HandlerStage;
    // Drops the earlier bindings first, so a repeated install() does not leave two handlers on an
    // event and show the warning twice.
    m_bindings.clear();
    m_bindings.push_back(m_lines.beforeEdit().bind(HandlerStage::Checks,
                                                   [this](platform::ClientDataSet &) { CDS_InstorageSubBeforeEdit(); }));
    m_bindings.push_back(m_lines.beforeInsert().bind(
        HandlerStage::Checks, [this](platform::ClientDataSet &) { CDS_InstorageSubBeforeInsert(); }));
    m_bindings.push_back(m_lines.beforeDelete().bind(
        HandlerStage::Checks, [this](platform::ClientDataSet &) { CDS_InstorageSubBeforeDelete(); }));
}

QString LineChangeGuards::browsingMessage()
{
    return QStringLiteral("請先進入修改模式...!");
}

void LineChangeGuards::CDS_InstorageSubBeforeEdit()
{
    requireHeaderEditing();
}

void LineChangeGuards::CDS_InstorageSubBeforeInsert()
{
    requireHeaderEditing();
}

void LineChangeGuards::CDS_InstorageSubBeforeDelete()
{
    requireHeaderEditing();
}

void LineChangeGuards::requireHeaderEditing()
{
    if (m_header.isEditing())
        return;
    // The warning must come before the throw, which leaves the function and carries the refusal
    // out through the event handler.
    m_prompter.warning(browsingMessage());
    throw platform::Abort();
}

} // namespace lines
