// The incremental-search box: a one-line edit bound to a field of a data source. While it does
// not have the focus it shows the current row's field (the editable text when the field can be
// changed, otherwise the display text) with all of it selected; with no field it shows nothing.
// Text the user changes while it has the focus moves the data set to the first row whose field
// matches it with the search options (case-insensitive prefix by default).
#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QLineEdit>
#include <memory>

namespace platform {
class DataSource;
class Field;
} // namespace platform

namespace dialogs {

class TSearchEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TSearchEdit(QWidget *parent = nullptr);
    ~TSearchEdit() override;

    void setDataSource(platform::DataSource *source);
    platform::DataSource *dataSource() const;
    void setDataField(const QString &fieldName);
    QString dataField() const { return m_fieldName; }
    void setSearchOptions(platform::ClientDataSet::LocateOptions options) { m_options = options; }
    platform::ClientDataSet::LocateOptions searchOptions() const { return m_options; }

private:
    class Link;

    platform::Field *field() const;
    void showField();
    void search(const QString &text);

    std::unique_ptr<Link> m_link;
    QString m_fieldName;
    platform::ClientDataSet::LocateOptions m_options =
        platform::ClientDataSet::CaseInsensitive | platform::ClientDataSet::PartialKey;
};

} // namespace dialogs
