// The search dialogs' top band.
#include "dialogs/ui/SearchRowPanel.h"

#include "dialogs/LookupSearch.h"
#include "platform/dbwidgets/DBSpeedButton.h"
#include "platform/desktop/ErrorBoundary.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dialogs {

namespace {

// Lays out a two-row search band and keeps its widgets in step with a LookupSearch held by
// reference, which must outlive the panel's use of it. Changes travel both ways: the search's
// signals update the widgets, and typed text or a clicked match kind is written back to the
// search. Searches and resets go through an error boundary with the prompter. One event filter
// turns Enter and Esc into signals for the owning dialog, and starts a search of its own when
// focus leaves the match-kind group.
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

SearchRowPanel::SearchRowPanel(LookupSearch &search, platform::DataSource *navigationSource,
                               platform::Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_search(search), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Panel1"));
    // A child widget paints its palette's window colour only with auto-fill on; without it the
    // white set below would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    // The lower row is kept as a member because rowLayout() hands it out, so that an owner can
    // insert widgets of its own.
    m_layout = new QHBoxLayout;
    outer->addLayout(m_layout);

    auto *chooserLabel = new QLabel(QStringLiteral("搜尋欄位選擇"), this);
    chooserLabel->setObjectName(QStringLiteral("Label1"));
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("ComboBox1"));
    m_chooser->setEditable(true);
    // Text typed into the chooser never becomes an item, so the items come from fillChooser()
    // alone.
    m_chooser->setInsertPolicy(QComboBox::NoInsert);
    m_chooser->setMinimumWidth(130);
    chooserLabel->setBuddy(m_chooser);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("ComboBox2"));
    m_names->hide();

    m_kindGroup = new QGroupBox(this);
    m_kindGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto *kindLayout = new QHBoxLayout(m_kindGroup);
    kindLayout->setContentsMargins(4, 0, 4, 0);
    m_kinds = new QButtonGroup(this);
    const QStringList kindTexts = {QStringLiteral("完全"), QStringLiteral("字首"), QStringLiteral("其中有")};
    for (int i = 0; i < kindTexts.size(); ++i) {
        auto *b = new QRadioButton(kindTexts[i], m_kindGroup);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The button id is the MatchKind value as an int: 0, 1 and 2 in the order of kindTexts.
        // The casts in the connections below rely on this, so a new kind needs its text at the
        // matching position.
        m_kinds->addButton(b, i);
        kindLayout->addWidget(b);
        // The buttons are watched for FocusOut, which eventFilter() uses to notice that the user
        // has left the group.
        b->installEventFilter(this);
    }

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    auto *find = new QToolButton(this);
    find->setObjectName(QStringLiteral("SpeedButton1"));
    find->setText(QStringLiteral("開始尋找"));
    auto *reset = new QToolButton(this);
    reset->setObjectName(QStringLiteral("SpeedButton2"));
    reset->setText(QStringLiteral("條件重設"));
    reset->setToolTip(QStringLiteral("重設條件"));

    top->addWidget(chooserLabel);
    top->addWidget(m_chooser, 1);
    top->addWidget(m_kindGroup);
    m_layout->addWidget(m_text, 1);
    m_layout->addWidget(find);
    m_layout->addWidget(reset);

    using Action = platform::DBSpeedButton::Action;
    const struct
    {
        Action action;
        const char16_t *text;
    } navigation[] = {
        {Action::First, u"首筆"}, {Action::Prior, u"前筆"}, {Action::Next, u"次筆"}, {Action::Last, u"末筆"}};
    int number = 1;
    for (const auto &n : navigation) {
        auto *b = new platform::DBSpeedButton(n.action, navigationSource, this);
        b->setObjectName(QStringLiteral("DBSpeedButton%1").arg(number++));
        b->setText(QString::fromUtf16(n.text));
        // Without focus of their own, the buttons leave the keyboard where it was when they are
        // clicked.
        b->setFocusPolicy(Qt::NoFocus);
        m_layout->addWidget(b);
        m_navigation.append(b);
    }

    // The combo box and its inner line edit are both watched, since either may be the object that
    // receives a key press.
    m_chooser->installEventFilter(this);
    if (m_chooser->lineEdit())
        m_chooser->lineEdit()->installEventFilter(this);
    m_text->installEventFilter(this);

    connect(&m_search, &LookupSearch::chooserChanged, this, &SearchRowPanel::fillChooser);
    connect(&m_search, &LookupSearch::searchTextChanged, this, [this](const QString &text) {
        // Setting equal text again would move the cursor while the user types, because each edit
        // comes back here through setSearchText().
        if (m_text->text() != text)
            m_text->setText(text);
    });
    connect(m_text, &QLineEdit::textChanged, &m_search, &LookupSearch::setSearchText);
    connect(&m_search, &LookupSearch::matchKindChanged, this,
            [this](MatchKind kind) { m_kinds->button(int(kind))->setChecked(true); });
    // idClicked follows user clicks and not setChecked(), so a kind set by the search does not
    // echo back to it.
    connect(m_kinds, &QButtonGroup::idClicked, this,
            [this](int id) { m_search.setMatchKind(MatchKind(id)); });
    connect(find, &QToolButton::clicked, this, &SearchRowPanel::runSearch);
    connect(reset, &QToolButton::clicked, this, &SearchRowPanel::runReset);

    // The signals report later changes only, so the present kind and the field list are fetched
    // once here.
    m_kinds->button(int(m_search.matchKind()))->setChecked(true);
    fillChooser();
}

void SearchRowPanel::setNavigationSource(platform::DataSource *source)
{
    for (platform::DBSpeedButton *b : m_navigation)
        b->setDataSource(source);
}

// Refills both combo boxes from the search. If the kept text was item 2 before and is item 0 of
// the new list, index 0 becomes current; if it is no longer listed, findText() gives -1 and the
// text stays as free text.
void SearchRowPanel::fillChooser()
{
    // The chooser's text stays as the user left it; a refill only replaces the items.
    const QString text = m_chooser->currentText();
    // Clearing and refilling pass through intermediate indexes and texts, which listeners must not
    // see as choices by the user.
    m_chooser->blockSignals(true);
    m_chooser->clear();
    m_chooser->addItems(m_search.chooser().labels());
    m_names->clear();
    m_names->addItems(m_search.chooser().names());
    const int index = m_chooser->findText(text);
    m_chooser->setCurrentIndex(index);
    // This has to follow setCurrentIndex(), which replaces the edit text with the item's label, or
    // empties it when the index is -1.
    m_chooser->setEditText(text);
    m_chooser->blockSignals(false);
}

void SearchRowPanel::runSearch()
{
    // Both values are passed on because the box is editable: the text may differ from the current
    // item, and the index is -1 when no item is current.
    const QString text = m_chooser->currentText();
    const int index = m_chooser->currentIndex();
    platform::ErrorBoundary::run(m_prompter, [&] { m_search.search(text, index); });
}

void SearchRowPanel::runReset()
{
    platform::ErrorBoundary::run(m_prompter, [this] { m_search.reset(); });
}

// Called once focus has left the match-kind group; it searches only if both the search text and
// the chooser hold something, so tabbing through an empty row does nothing.
void SearchRowPanel::matchKindLeft()
{
    if (!m_text->text().isEmpty() && !m_chooser->currentText().isEmpty())
        runSearch();
}

bool SearchRowPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool inChooser =
            watched == m_chooser || (m_chooser->lineEdit() && watched == m_chooser->lineEdit());
        if (inChooser && isEnter(key)) {
            Q_EMIT chooserEnterPressed();
            // Returning true ends the key press here, so it does not travel on to the dialog as
            // well.
            return true;
        }
        // While the drop-down list is open, Esc is left to the combo box and does not reach the
        // dialog as a cancel.
        if (inChooser && key->key() == Qt::Key_Escape && !m_chooser->view()->isVisible()) {
            Q_EMIT chooserEscapePressed();
            return true;
        }
        if (watched == m_text && isEnter(key)) {
            Q_EMIT searchTextEnterPressed();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut &&
               m_kinds->buttons().contains(qobject_cast<QAbstractButton *>(watched))) {
        // Leaving the group, not moving between its buttons; the search runs once the focus has
        // settled, so that its message boxes do not interrupt the focus change.
        QTimer::singleShot(0, this, [this] {
            // focusWidget() is null when the application has lost focus, so switching to another
            // program starts no search. The timer is bound to this panel and does not fire after
            // its destruction.
            const QWidget *focus = QApplication::focusWidget();
            if (window()->isVisible() && focus && !m_kindGroup->isAncestorOf(focus))
                matchKindLeft();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dialogs
