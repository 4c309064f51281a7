// The single-pick lookup dialog's widgets.
#include "dialogs/ui/TFrmgetdata.h"

#include "dialogs/ui/DialogPlacement.h"
#include "dialogs/ui/SearchRowPanel.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/ErrorBoundary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

// Runs a modal search in which the user picks one row, with a SingleLookup holding all search
// state and the widgets only driving it. execute() opens the dialog, the first show event binds
// the sources and starts the lookup, and confirm() marks the lookup before closing. The caller
// must set the source and the connection before execute(), and reads the result from the lookup
// afterwards.
TFrmgetdata::TFrmgetdata(platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_lookup(prompter)
{
    platform::ControlErrors::setPrompter(this, &prompter);
    setObjectName(QStringLiteral("Frmgetdata"));
    setWindowTitle(QStringLiteral("資料查詢擷取"));
    resize(543, 415);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // No navigation source exists yet, because the caller supplies it after construction;
    // formShow() binds it.
    m_row = new SearchRowPanel(m_lookup, nullptr, prompter, this);
    layout->addWidget(m_row);

    m_grid = new platform::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setShowGrid(false);
    m_grid->setAlternatingRowColors(true);
    QPalette stripes = m_grid->palette();
    stripes.setColor(QPalette::AlternateBase, QColor(255, 255, 128));
    m_grid->setPalette(stripes);
    layout->addWidget(m_grid, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("確定&Y"), bottom);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消&C"), bottom);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {ok, cancel}) {
        // Push buttons in a dialog are auto-default, so Enter in the search text or grid could
        // otherwise click one of them besides its own action.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    layout->addWidget(bottom);

    connect(ok, &QPushButton::clicked, this, &TFrmgetdata::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_row, &SearchRowPanel::chooserEnterPressed, this, [this] { m_grid->setFocus(); });
    connect(m_row, &SearchRowPanel::chooserEscapePressed, this, &QDialog::reject);
    connect(m_row, &SearchRowPanel::searchTextEnterPressed, this, [this] {
        // Enter with an empty box does nothing, whereas the panel's search button runs the search
        // regardless.
        if (!m_row->searchEdit()->text().isEmpty())
            m_row->runSearch();
    });
    connect(m_grid, &platform::DBGrid::keyPressed, this, [this](QKeyEvent *key) {
        // During a cell edit Enter belongs to the editor and must not close the dialog.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_grid->isEditingCell())
            confirm();
    });
}

TFrmgetdata::~TFrmgetdata()
{
    // The grid and the buttons let go of the caller's source before it may be gone.
    m_grid->setDataSource(nullptr);
    m_row->setNavigationSource(nullptr);
}

bool TFrmgetdata::execute()
{
    // The result code of exec() is ignored; the lookup's own flag decides.
    exec();
    return m_lookup.isConfirmed();
}

void TFrmgetdata::confirm()
{
    // The flag is set before accept() ends exec(), so execute() finds it in place.
    m_lookup.confirm();
    accept();
}

void TFrmgetdata::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also arrives when a minimised window is restored; without the guard that would
    // start the lookup afresh and blank the chooser.
    if (m_shown)
        return;
    m_shown = true;
    DialogPlacement::centreOnDesktop(this);
    formShow();
}

void TFrmgetdata::done(int result)
{
    // accept() and reject() both end here, so the next showing is set up again.
    m_shown = false;
    QDialog::done(result);
}

void TFrmgetdata::formShow()
{
    platform::DataSource *source = m_lookup.searchSource();
    m_grid->setDataSource(source);
    m_row->setNavigationSource(source);
    platform::ErrorBoundary::run(m_prompter, [this] { m_lookup.beginShowing(); });
    // A refill keeps the chooser's text, so an earlier choice must be cleared explicitly. Typed
    // text can stand beside an index that is already -1, hence the separate call for the text.
    m_row->fieldChooser()->setCurrentIndex(-1);
    m_row->fieldChooser()->setEditText(QString());
}

} // namespace dialogs
