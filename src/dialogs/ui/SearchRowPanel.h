// The white top band both search dialogs share: the field chooser ComboBox1 ("搜尋欄位選擇") with
// the hidden name list ComboBox2, the match-kind group RadioGroup1 ("完全", "字首", "其中有"), the
// search text Edit1, "開始尋找" (SpeedButton1), "條件重設" (SpeedButton2) and the navigation
// buttons "首筆", "前筆", "次筆", "末筆" over the grid's data source. It shows the search logic's
// state, writes the user's changes back and runs its search and reset; the keys whose meaning
// differs between the dialogs are reported as signals.
#pragma once

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace platform {
class DataSource;
class DBSpeedButton;
class Prompter;
} // namespace platform

namespace dialogs {

class LookupSearch;

class SearchRowPanel : public QWidget
{
    Q_OBJECT

public:
    SearchRowPanel(LookupSearch &search, platform::DataSource *navigationSource, platform::Prompter &prompter,
                   QWidget *parent = nullptr);

    QComboBox *fieldChooser() const { return m_chooser; }
    QLineEdit *searchEdit() const { return m_text; }
    QHBoxLayout *rowLayout() const { return m_layout; }
    // Binds the navigation buttons to the source the grid shows.
    void setNavigationSource(platform::DataSource *source);

    // "開始尋找" and "條件重設", with errors shown through the prompter.
    void runSearch();
    void runReset();

Q_SIGNALS:
    void chooserEnterPressed();
    void chooserEscapePressed();
    void searchTextEnterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillChooser();
    void matchKindLeft();

    LookupSearch &m_search;
    platform::Prompter &m_prompter;
    QComboBox *m_chooser;
    QComboBox *m_names;
    QGroupBox *m_kindGroup;
    QButtonGroup *m_kinds;
    QLineEdit *m_text;
    QHBoxLayout *m_layout;
    QList<platform::DBSpeedButton *> m_navigation;
};

} // namespace dialogs
