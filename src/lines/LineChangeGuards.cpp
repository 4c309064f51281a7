// The line change guards.
#include "lines/LineChangeGuards.h"

#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/Prompter.h"

namespace lines {

LineChangeGuards::LineChangeGuards(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                                   platform::Prompter &prompter)
    : m_header(header), m_lines(lines), m_prompter(prompter)
{
}

LineChangeGuards::~LineChangeGuards()
{
    m_lines.setBeforeEdit({});
    m_lines.setBeforeInsert({});
    m_lines.setBeforeDelete({});
}

void LineChangeGuards::install()
{
    m_lines.setBeforeEdit([this](platform::ClientDataSet &) { CDS_InstorageSubBeforeEdit(); });
    m_lines.setBeforeInsert([this](platform::ClientDataSet &) { CDS_InstorageSubBeforeInsert(); });
    m_lines.setBeforeDelete([this](platform::ClientDataSet &) { CDS_InstorageSubBeforeDelete(); });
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
    m_prompter.warning(browsingMessage());
    throw platform::Abort();
}

} // namespace lines
