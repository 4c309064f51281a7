// The multi-pick product dialog "資料查詢擷取(覆選)" (830 x 499, centred on the desktop): the
// search row with the search edit SearchEdit1 over the product grid DBGrid1, the picked codes in
// ListBox1 on the right, and below the count ("選擇產品有" n "筆"), "確定F3", "取消Esc" and the
// clear button fcImageBtn1 ("重新選取").
//
// A double-click on the grid picks the current row's code; Enter picks it and moves to the next
// row; Delete in the list removes the selected code; F3 confirms with the current row's code;
// Esc anywhere cancels. Enter in the search text searches, Enter in the field chooser moves to
// the grid.
#pragma once

#include "dialogs/MultiLookup.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace data {
class BrowsingConnection;
}

namespace platform {
class DBGrid;
class Prompter;
} // namespace platform

namespace dialogs {

class SearchRowPanel;
class TSearchEdit;

class TFrmgetdataMuti : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmgetdataMuti(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TFrmgetdataMuti() override;

    void setResultSource(platform::DataSource *source) { m_lookup.setResultSource(source); }
    void setTableName(const QString &table) { m_lookup.setTableName(table); }
    void setSearchSuffix(const QString &suffix) { m_lookup.setSearchSuffix(suffix); }
    void setBaseCondition(const QString &condition) { m_lookup.setBaseCondition(condition); }
    void setCodeMode(int mode) { m_lookup.setCodeMode(mode); }
    void setConnection(data::BrowsingConnection *connection) { m_lookup.setConnection(connection); }
    // The dialog's own product list and its source.
    platform::ClientDataSet &CDS_PRODUCT() { return m_lookup.CDS_PRODUCT(); }
    platform::DataSource &DS_PRODUCT() { return m_lookup.DS_PRODUCT(); }

    // Shows the dialog modally; true exactly when the user confirmed with "確定F3" in this showing.
    bool execute();
    const QStringList &pickedCodes() const { return m_lookup.pickedCodes(); }
    QString pickedCode() const { return m_lookup.pickedCode(); }

    MultiLookup &lookup() { return m_lookup; }
    platform::DBGrid *grid() const { return m_grid; }
    SearchRowPanel *searchRow() const { return m_row; }
    QListWidget *pickedList() const { return m_list; }

    // "確定F3".
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formShow();
    // Widths of the grid's columns for its size now: the name column after the codes fits in it.
    void fitColumns();
    void showPicked();
    void pick(bool moveOn);

    platform::Prompter &m_prompter;
    MultiLookup m_lookup;
    SearchRowPanel *m_row;
    TSearchEdit *m_searchEdit;
    platform::DBGrid *m_grid;
    QListWidget *m_list;
    QLabel *m_count;
    bool m_shown = false;
};

} // namespace dialogs
