// The incremental-search box.
#include "dialogs/ui/TSearchEdit.h"

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/ControlErrors.h"

namespace dialogs {

// Carries data both ways between a text box and the current row of a data set. Each event the link
// receives leads to showField(), which writes the field into the box, while typing goes through
// search() to locate(), which moves the data set. Focus decides the direction: showField() returns
// early while the box has it, so events raised by a search do not overwrite what is being typed.
class TSearchEdit::Link : public platform::DataLink
{
public:
    explicit Link(TSearchEdit *edit) : m_edit(edit) {}

protected:
    void activeChanged() override { m_edit->showField(); }
    void recordChanged(platform::Field *) override { m_edit->showField(); }
    void dataSetChanged() override { m_edit->showField(); }
    void dataSetScrolled() override { m_edit->showField(); }
    void fieldDisplayChanged(platform::Field *) override { m_edit->showField(); }

private:
    TSearchEdit *m_edit;
};

TSearchEdit::TSearchEdit(QWidget *parent) : QLineEdit(parent), m_link(std::make_unique<Link>(this))
{
    // textEdited is emitted for the user's changes but not for setText(), so a refresh by
    // showField() never starts a search.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (hasFocus())
            search(text);
    });
}

TSearchEdit::~TSearchEdit()
{
    // Detached while the edit is still whole, because the link's callbacks reach back into it
    // through m_edit.
    m_link->setDataSource(nullptr);
}

void TSearchEdit::setDataSource(platform::DataSource *source)
{
    m_link->setDataSource(source);
    showField();
}

platform::DataSource *TSearchEdit::dataSource() const
{
    return m_link->dataSource();
}

void TSearchEdit::setDataField(const QString &fieldName)
{
    m_fieldName = fieldName;
    showField();
}

platform::Field *TSearchEdit::field() const
{
    platform::ClientDataSet *ds = m_link->dataSet();
    // A null result covers a missing or closed data set and an empty field name; callers test only
    // for null.
    return ds && ds->isActive() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

void TSearchEdit::showField()
{
    if (hasFocus())
        return;
    const platform::Field *f = field();
    if (!f) {
        clear();
        return;
    }
    const bool editable = f->dataSet()->canModify() && !f->isReadOnly() && !f->isCalculated();
    setText(editable ? f->asString() : f->displayText());
    selectAll();
}

void TSearchEdit::search(const QString &text)
{
    if (!field())
        return;
    platform::ClientDataSet *ds = m_link->dataSet();
    platform::ControlErrors::run(this, [&] { ds->locate(m_fieldName, text, m_options); });
}

} // namespace dialogs
