// The bill form's popup menus.
#include "billform/ui/DrovemarleMenus.h"

#include "baseform/ui/TFormBaseData.h"
#include "billform/DrovemarleFormLogic.h"

#include <QAction>
#include <QMenu>

namespace {

using Logic = billform::DrovemarleFormLogic;

} // namespace

// The initializer list makes the six menus, each owned by parent, before the body fills them;
// newMenu reads no member, so it can run that early. Within a menu, entries appear in the order of
// the addEntry calls.
DrovemarleMenus::DrovemarleMenus(Logic &logic, TFormBaseData &form, QWidget *parent)
    : QObject(parent), m_logic(logic), m_form(form), m_lineMenu(newMenu("bsSkinPopupMenu1", parent)),
      m_unitMenu(newMenu("PopupUnit", parent)), m_codeMenu(newMenu("bsSkinPopupMenuCode", parent)),
      m_monthMenu(newMenu("bsSkinPopupMenu2", parent)), m_bandMenu(newMenu("bsSkinPopupMenu3", parent)),
      m_queryMenu(newMenu("bsSkinPopupMenu4", parent))
{
    setObjectName(QStringLiteral("Menus"));
    addEntry(m_lineMenu, "N1", QStringLiteral("新增明細"), &Logic::N1Click);
    addEntry(m_lineMenu, "N2", QStringLiteral("刪除明細"), &Logic::N2Click);
    addEntry(m_lineMenu, "N3", QStringLiteral("取消編輯"), &Logic::N3Click);

    // These three start blank and get their text by position, so they must be added before
    // bindUnitCaptions runs, in the order of the view state's captions.
    addEntry(m_unitMenu, "N11", QString(), &Logic::N11Click);
    addEntry(m_unitMenu, "N21", QString(), &Logic::N21Click);
    addEntry(m_unitMenu, "N31", QString(), &Logic::N31Click);
    bindUnitCaptions();

    addEntry(m_codeMenu, "MenuItem1", QStringLiteral("單品查詢"), &Logic::MenuItem1Click);
    addEntry(m_codeMenu, "MenuItem2", QStringLiteral("包裝查詢"), &Logic::MenuItem2Click);
    addEntry(m_codeMenu, "MenuItem3", QStringLiteral("歷史商品"), &Logic::historyProductClick);

    buildMonthMenu();

    addEntry(m_bandMenu, "N8", QStringLiteral("歷史進價"), &Logic::N8Click);

    addEntry(m_queryMenu, "N9", QStringLiteral("主檔查詢"), &Logic::N9Click);
    addEntry(m_queryMenu, "N10", QStringLiteral("子檔查詢"), &Logic::N10Click);
    addEntry(m_queryMenu, "N12", QStringLiteral("篩選查詢"), &Logic::N12Click);
}

QMenu *DrovemarleMenus::newMenu(const char *name, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The form finds a menu by this name when the logic emits popupRequested; a name that doesn't
    // match opens nothing.
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

void DrovemarleMenus::addEntry(QMenu *menu, const char *name, const QString &caption,
                               void (Logic::*handler)())
{
    QAction *entry = menu->addAction(caption);
    entry->setObjectName(QString::fromLatin1(name));
    // The handler runs inside the form's runCommand, not straight from the signal. The member
    // pointer is copied into both lambdas, since addEntry has returned long before the entry is
    // chosen.
    connect(entry, &QAction::triggered, this,
            [this, handler] { m_form.runCommand([this, handler] { (m_logic.*handler)(); }); });
}

void DrovemarleMenus::buildMonthMenu()
{
    for (int month = 1; month <= 12; ++month) {
        // Padded to two digits with zeros: 3 gives "03", 12 stays "12".
        QAction *entry = m_monthMenu->addAction(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        entry->setObjectName(QStringLiteral("Month%1").arg(month, 2, 10, QLatin1Char('0')));
        // month is captured by value, so each entry keeps its own number after the loop ends.
        connect(entry, &QAction::triggered, this,
                [this, month] { m_form.runCommand([this, month] { m_logic.monthItemClick(month); }); });
    }
    m_monthMenu->addSeparator();
    addEntry(m_monthMenu, "ThisMonth", QStringLiteral("本月"), &Logic::thisMonthClick);
    addEntry(m_monthMenu, "PriorYear", QStringLiteral("上年度"), &Logic::priorYearClick);
    addEntry(m_monthMenu, "NextYear", QStringLiteral("次年度"), &Logic::nextYearClick);
}

void DrovemarleMenus::bindUnitCaptions()
{
    billform::DrovemarleViewState &view = m_logic.viewState();
    auto show = [this](const QStringList &captions) {
        const QList<QAction *> entries = m_unitMenu->actions();
        // value(i) gives an empty string past the end of the list, so two captions leave the third
        // entry blank, and surplus captions are ignored.
        for (int i = 0; i < entries.size(); ++i)
            entries[i]->setText(
                QString(captions.value(i)).replace(u'&', QStringLiteral("&&"))); // no mnemonics
    };
    // Shown once now, because the signal connected next only reports later changes.
    show(view.unitMenuCaptions());
    connect(&view, &billform::DrovemarleViewState::unitMenuCaptionsChanged, this, show);
}
