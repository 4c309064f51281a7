// The guards that keep a bill's lines unchanged while the bill itself is only being browsed: a
// line is edited, inserted, appended or deleted only while the header list is in insert or edit
// state, whatever starts the change (typing in the grid, the line menu, an import or a search
// that adds lines). Otherwise the warning "請先進入修改模式...!" is shown and the change stops
// (platform::Abort), leaving the lines as they were.
#pragma once

#include "platform/dataset/HandlerList.h"

#include <QString>
#include <vector>

namespace platform {
class ClientDataSet;
class Prompter;
} // namespace platform

namespace lines {

class LineChangeGuards
{
public:
    // Every reference must outlive this object; the handlers are unbound when it goes.
    LineChangeGuards(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                     platform::Prompter &prompter);
    ~LineChangeGuards();
    LineChangeGuards(const LineChangeGuards &) = delete;
    LineChangeGuards &operator=(const LineChangeGuards &) = delete;

    // Binds the line list's BeforeEdit, BeforeInsert (insert and append) and BeforeDelete, at
    // HandlerStage::Checks.
    void install();

    static QString browsingMessage(); // "請先進入修改模式...!"

    void CDS_InstorageSubBeforeEdit();
    void CDS_InstorageSubBeforeInsert();
    void CDS_InstorageSubBeforeDelete();

private:
    // Shows the warning and aborts unless the header is being inserted or edited.
    void requireHeaderEditing();

    platform::ClientDataSet &m_header;
    platform::ClientDataSet &m_lines;
    platform::Prompter &m_prompter;
    std::vector<platform::Binding> m_bindings; // the handlers install() bound
};

} // namespace lines
