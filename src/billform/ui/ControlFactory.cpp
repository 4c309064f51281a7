// The bill form's control factory.
#include "billform/ui/ControlFactory.h"

#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/dbwidgets/DBEdit.h"
#include "platform/dbwidgets/DBMemo.h"
#include "platform/dbwidgets/DBRadioGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

// Creates the form's controls, binding the data-aware ones to one shared data source and giving
// all of them the same parent widget, which owns and deletes them. The creation functions set the
// object name and, where a tab setting applies, hand the control to setTab for its focus policy.
// The width functions measure with the control's current font and style, so a result holds only as
// long as those stay the same.
int ControlFactory::dateWidth(const QWidget *edit)
{
    // The whole date and the calendar button beside it.
    return edit->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + edit->sizeHint().height() +
           12;
}

// Returns the width at which the text fits without scrolling. The inner width is added up first,
// then the style adds its frame: a 70 pixel text without margins gives 70 + 1 + 4 = 75 before the
// frame.
int ControlFactory::textBoxWidth(const QLineEdit *edit, const QString &text)
{
    // As QLineEdit sizes itself: its two-pixel inner margin on each side, the text margins, the
    // contents margins, and the frame the style draws around that; one pixel more for the cursor.
    constexpr int innerMargin = 2;
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(text) + 1 + 2 * innerMargin + margins.left() +
                      margins.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // A box without a frame passes width 0, so the style has no frame line to allow for.
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    // The font height only completes the size the style expects; just the width of the answer is
    // used.
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit)
        .width();
}

// Stop takes focus by Tab and by click, Skip by click only, and None by neither.
void ControlFactory::setTab(QWidget *control, Tab tab)
{
    switch (tab) {
    case Tab::Stop:
        control->setFocusPolicy(Qt::StrongFocus);
        break;
    case Tab::Skip:
        control->setFocusPolicy(Qt::ClickFocus);
        break;
    case Tab::None:
        control->setFocusPolicy(Qt::NoFocus);
        break;
    }
}

QLabel *ControlFactory::label(const QString &text, const QString &name) const
{
    auto *l = new QLabel(text, m_parent);
    // An unnamed label keeps Qt's empty object name, so findChild cannot find it by name.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

platform::DBEdit *ControlFactory::edit(const char *name, const char *field, Tab tab, bool readOnly) const
{
    auto *e = new platform::DBEdit(m_source, QString::fromLatin1(field), m_parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    // Independent of readOnly: a read-only field with Tab::Stop is still reached by Tab.
    setTab(e, tab);
    return e;
}

// Takes no tab setting, so the memo keeps the focus policy its own class gives it; the combo boxes
// and the radio group do likewise.
platform::DBMemo *ControlFactory::memo(const char *name, const char *field) const
{
    auto *m = new platform::DBMemo(m_source, QString::fromLatin1(field), m_parent);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

platform::DBDateEdit *ControlFactory::dateEdit(const char *name, const char *field, Tab tab) const
{
    auto *d = new platform::DBDateEdit(m_source, QString::fromLatin1(field), m_parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setEditMask(QString::fromLatin1(platform::DBDateEdit::DefaultMask));
    // Only a lower limit: a layout may still make the field wider. It is measured once, with the
    // font the control has at creation.
    d->setMinimumWidth(dateWidth(d));
    setTab(d, tab);
    return d;
}

platform::DBComboBox *ControlFactory::comboBox(const char *name, const char *field,
                                               platform::DBComboBox::Style style) const
{
    auto *c = new platform::DBComboBox(m_source, QString::fromLatin1(field), style, m_parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

platform::DBLookupCombo *
ControlFactory::lookupCombo(const char *name, const char *field, platform::ClientDataSet *lookup,
                            const QList<platform::DBLookupCombo::Column> &columns) const
{
    auto *c = new platform::DBLookupCombo(m_source, QString::fromLatin1(field), m_parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setLookupDataSet(lookup);
    c->setLookupColumns(columns);
    return c;
}

platform::DBRadioGroup *ControlFactory::radioGroup(const char *name, const char *field,
                                                   const QStringList &items, const QStringList &values,
                                                   int columns) const
{
    auto *g = new platform::DBRadioGroup(m_source, QString::fromLatin1(field), m_parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->setItems(items, values);
    // Also reaches buttons created later, because a style sheet applies to all descendants of the
    // widget it is set on.
    compactButtons(g);
    return g;
}

// Appends to the group's existing style sheet instead of replacing it; the leading space separates
// the new rule from what is there.
void ControlFactory::compactButtons(QWidget *group)
{
    // Radio buttons close to their captions: the groups share the form's width with much else.
    group->setStyleSheet(group->styleSheet() + QStringLiteral(" QRadioButton { spacing: 2px; }"));
}

// The icon number must be a QStyle::StandardPixmap value, as it is cast without a check. The icon
// comes from the parent's style, so here the parent must not be null.
QToolButton *ControlFactory::sideButton(const char *name, const QString &hint, int standardIcon) const
{
    auto *b = new QToolButton(m_parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(m_parent->style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    b->setAutoRaise(true);
    // Without a focus policy, a click on the button leaves the keyboard focus in the field being
    // edited.
    setTab(b, Tab::None);
    return b;
}
