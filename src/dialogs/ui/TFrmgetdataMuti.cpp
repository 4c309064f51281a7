// The multi-pick product dialog's widgets.
#include "dialogs/ui/TFrmgetdataMuti.h"

#include "dialogs/ProductColumns.h"
#include "dialogs/ui/DialogPlacement.h"
#include "dialogs/ui/SearchRowPanel.h"
#include "dialogs/ui/TSearchEdit.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/ErrorBoundary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace dialogs {

namespace {

// The codes before the name are 20 characters wide in the table, but no code the goods carry is
// longer than a pack barcode's 14 digits: at their full width they would push 商品名稱 out of
// the grid.
constexpr int kCodeColumns = 3;
constexpr int kCodeDigits = 14;
// Equal to kCodeColumns because the name directly follows the codes at indexes 0 to 2;
// productColumns() relies on this to have the codes' total ready.
constexpr int kNameColumn = 3;

// The grid's columns: each as wide as its characters, the codes as wide as a pack barcode, and
// the name within `room` pixels after the codes (not narrower than its title; 0: no limit).
QList<platform::DBGridColumn> productColumns(const platform::DBGrid &grid, int room)
{
    const QFontMetrics cells = grid.fontMetrics();
    // Titles are measured in the header's font, which may differ from the cells' font.
    const QFontMetrics titles = grid.horizontalHeader()->fontMetrics();
    const int digit = cells.horizontalAdvance(QLatin1Char('0'));
    // Raises a width to at least the title's width plus 12 pixels of margin.
    const auto titled = [&](const ProductColumn &c, int width) {
        return std::max(width, titles.horizontalAdvance(c.title) + 12);
    };
    QList<platform::DBGridColumn> columns;
    int codes = 0;
    for (const ProductColumn &c : ProductColumns::all()) {
        const int index = int(columns.size());
        // With digits 7 pixels wide, a field of 10 characters gets 10 * 7 + 8 = 78 pixels.
        int width = c.displayWidth * digit + 8;
        if (index < kCodeColumns) {
            // The field's own display width is ignored here: at 7 pixels a digit each code column
            // gets 14 * 7 + 8 = 106, or more if its title needs it.
            width = titled(c, kCodeDigits * digit + 8);
            codes += width;
        } else if (index == kNameColumn && room > 0) {
            // With three codes of 106 pixels and a room of 600, the name gets at most 600 - 318 =
            // 282. With a room of 300 the difference is -18, and titled() lifts it to the title's
            // width.
            width = titled(c, std::min(width, room - codes));
        }
        columns.append({c.fieldName, QString(), width, true, false});
    }
    return columns;
}

} // namespace

TFrmgetdataMuti::TFrmgetdataMuti(platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_lookup(prompter)
{
    platform::ControlErrors::setPrompter(this, &prompter);
    setObjectName(QStringLiteral("FrmgetdataMuti"));
    setWindowTitle(QStringLiteral("資料查詢擷取(覆選)"));
    resize(830, 499);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_row = new SearchRowPanel(m_lookup, nullptr, prompter, this);
    m_searchEdit = new TSearchEdit(m_row);
    m_searchEdit->setObjectName(QStringLiteral("SearchEdit1"));
    m_searchEdit->setDataField(QStringLiteral("PROD_ID"));
    // Position 0 puts the search edit ahead of the search text in the panel's lower row.
    m_row->rowLayout()->insertWidget(0, m_searchEdit);
    layout->addWidget(m_row);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    m_grid = new platform::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    // The grid has not been laid out yet, so no limit is given; fitColumns() sets the final widths
    // on showing.
    m_grid->setColumns(productColumns(*m_grid, 0));
    middle->addWidget(m_grid, 1);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel3"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    m_list = new QListWidget(right);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    // Lets eventFilter() see the Delete key before the list does.
    m_list->installEventFilter(this);
    rightLayout->addWidget(m_list);
    right->setFixedWidth(150);
    middle->addWidget(right);
    layout->addLayout(middle, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(bottom);
    auto *before = new QLabel(QStringLiteral("選擇產品有"), bottom);
    before->setObjectName(QStringLiteral("Label2"));
    m_count = new QLabel(QStringLiteral("0"), bottom);
    m_count->setObjectName(QStringLiteral("Label3"));
    auto *after = new QLabel(QStringLiteral("筆"), bottom);
    after->setObjectName(QStringLiteral("Label4"));
    buttons->addWidget(before);
    buttons->addWidget(m_count);
    buttons->addWidget(after);
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("確定F3"), bottom);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消Esc"), bottom);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {ok, cancel}) {
        // Keeps Enter free for the search row and the grid, as an auto-default button would
        // otherwise react to it too.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    auto *clear = new QToolButton(bottom);
    clear->setObjectName(QStringLiteral("fcImageBtn1"));
    clear->setText(QStringLiteral("重新選取"));
    clear->setToolTip(QStringLiteral("重新選取"));
    buttons->addWidget(clear);
    layout->addWidget(bottom);

    connect(ok, &QPushButton::clicked, this, &TFrmgetdataMuti::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The handler does not touch the list itself; the display follows the lookup's
    // pickedCodesChanged signal.
    connect(clear, &QToolButton::clicked, this, [this] { m_lookup.clearPicked(); });
    // The F3 and Esc shortcuts apply to the whole window, so neither depends on which of its
    // widgets has the focus.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TFrmgetdataMuti::confirm);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QDialog::reject);

    connect(m_row, &SearchRowPanel::chooserEnterPressed, this, [this] { m_grid->setFocus(); });
    connect(m_row, &SearchRowPanel::chooserEscapePressed, this, &QDialog::reject);
    connect(m_row, &SearchRowPanel::searchTextEnterPressed, m_row, &SearchRowPanel::runSearch);
    // A double-click leaves the current row where it is, while Enter below moves on, so that
    // repeated Enter picks successive rows.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { pick(false); });
    connect(m_grid, &platform::DBGrid::keyPressed, this, [this](QKeyEvent *key) {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_grid->isEditingCell())
            pick(true);
    });
    connect(&m_lookup, &MultiLookup::pickedCodesChanged, this, &TFrmgetdataMuti::showPicked);
}

TFrmgetdataMuti::~TFrmgetdataMuti()
{
    // The source may belong to the caller or to m_lookup, and m_lookup is destroyed before the
    // child widgets. All three users of the source therefore let go of it here.
    m_grid->setDataSource(nullptr);
    m_searchEdit->setDataSource(nullptr);
    m_row->setNavigationSource(nullptr);
}

bool TFrmgetdataMuti::execute()
{
    exec();
    return m_lookup.isConfirmed();
}

void TFrmgetdataMuti::confirm()
{
    // run() reports whether the action went through; after an error the dialog stays open with the
    // picks still on view.
    if (platform::ErrorBoundary::run(m_prompter, [this] { m_lookup.confirm(); }))
        accept();
}

void TFrmgetdataMuti::pick(bool moveOn)
{
    platform::ErrorBoundary::run(m_prompter, [&] {
        if (moveOn)
            m_lookup.pickCurrentAndNext();
        else
            m_lookup.pickCurrent();
    });
}

// Rebuilds the list and the count from the lookup, which holds the real picks. clear() also loses
// the list's current row, so a caller that needs one must set it afterwards.
void TFrmgetdataMuti::showPicked()
{
    m_list->clear();
    m_list->addItems(m_lookup.pickedCodes());
    m_count->setText(QString::number(m_lookup.pickedCodes().size()));
}

void TFrmgetdataMuti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window sends another show event, which must not begin the lookup again
    // in mid-use.
    if (m_shown)
        return;
    m_shown = true;
    DialogPlacement::centreOnDesktop(this);
    formShow();
}

void TFrmgetdataMuti::done(int result)
{
    // Cleared on every accept or reject, so that the next showing runs formShow() again.
    m_shown = false;
    QDialog::done(result);
}

// Called from formShow() only, so a later resize of the dialog leaves the widths as they are.
void TFrmgetdataMuti::fitColumns()
{
    // The room the rows have in the grid as laid out now, less a vertical scroll bar, which a
    // longer list brings.
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    const int room = m_grid->contentsRect().width() - scrollBar;
    // productColumns() reads 0 as no limit, so a grid too narrow for any room must still pass a
    // positive number: 10 pixels less a 17 pixel scroll bar gives -7, which becomes 1.
    m_grid->setColumns(productColumns(*m_grid, std::max(room, 1)));
}

void TFrmgetdataMuti::formShow()
{
    // This runs from the show event and not the constructor because the widths depend on the size
    // the grid has been given by then.
    fitColumns();
    platform::DataSource *source = m_lookup.resultSource();
    m_grid->setDataSource(source);
    m_row->setNavigationSource(source);
    m_searchEdit->setDataSource(source);
    platform::ErrorBoundary::run(m_prompter, [this] { m_lookup.beginShowing(); });
    // Brings the list and count into line with the lookup even if starting it failed or sent no
    // signal.
    showPicked();
}

bool TFrmgetdataMuti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The row is read before the removal, because a change of the picks rebuilds the list and
        // drops its current row. The returned value is the row to select next.
        const int select = m_lookup.removePicked(m_list->currentRow());
        // Has to come after the rebuild, which would otherwise discard the selection; it lets the
        // user press Delete repeatedly.
        m_list->setCurrentRow(select);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
