// A date edit bound to a text field holding "yyyy/MM/dd" dates.
#include "platform/dbwidgets/DBDateEdit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

namespace platform {

namespace {

const QString DateFormat = QStringLiteral("yyyy/MM/dd");

// A date as the mask stores it, untyped positions as spaces: "2006/03/27", "2006/ 3/ 5".
QDate parseDate(const QString &text)
{
    // The year needs all four digits; month and day may have one, with spaces around them, so
    // "2006/ 3/ 5" gives 2006, 3 and 5.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*/\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    // QDate does not roll impossible numbers over: 2006/02/30 gives an invalid date, which
    // problem() relies on.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent)
    : QLineEdit(parent), m_link(this, {[this](Field *f) { show(f); }, [this] { return dateText(); },
                                       [this] { return problem(); }, [this] { modifiableChanged(); }}),
      m_calendarAction(addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition))
{
    m_calendarAction->setObjectName(QStringLiteral("calendarButton"));
    connect(m_calendarAction, &QAction::triggered, this, &DBDateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (userChanged())
            Q_EMIT edited();
    });
    setEditMask(QString::fromLatin1(DefaultMask));
    // The base class is named because setReadOnly() of this class changes the link's setting
    // instead. The edit starts locked, and updateReadOnly() unlocks it once canChange() allows.
    QLineEdit::setReadOnly(true);
}

DBDateEdit::DBDateEdit(DataSource *source, const QString &fieldName, QWidget *parent) : DBDateEdit(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBDateEdit::setOwnDateWhileBrowsing(bool own)
{
    if (own == m_ownDateWhileBrowsing)
        return;
    m_ownDateWhileBrowsing = own;
    m_link.refresh();
}

void DBDateEdit::setOwnDateText(const QString &text)
{
    // The owner hands back what the user has just typed: the text and its cursor stay.
    if (text == m_ownText)
        return;
    m_ownText = text;
    // Outside Browse the text is just remembered; modifiableChanged() brings it up when the state
    // changes.
    if (showsOwnDate())
        m_link.refresh();
}

bool DBDateEdit::showsOwnDate() const
{
    const DataSource *source = m_link.dataSource();
    return m_ownDateWhileBrowsing && source && source->state() == DataSetState::Browse;
}

bool DBDateEdit::canChange() const
{
    return showsOwnDate() || m_link.canModify();
}

void DBDateEdit::modifiableChanged()
{
    // Leaving or entering Browse switches between the date of its own and the field.
    if (m_ownDateWhileBrowsing)
        m_link.refresh();
    else
        updateReadOnly();
}

void DBDateEdit::updateReadOnly()
{
    QLineEdit::setReadOnly(!canChange());
}

bool DBDateEdit::userChanged()
{
    if (!showsOwnDate())
        return m_link.userChanged();
    // Stored before the signal goes out, so an owner that answers with setOwnDateText() and the
    // same text causes no refresh under the user's cursor. The false result keeps the callers from
    // emitting edited(), and the link is not told of the change.
    m_ownText = dateText();
    Q_EMIT ownDateEdited(m_ownText);
    return false;
}

void DBDateEdit::setEditMask(const QString &editMask)
{
    // m_mask and the input mask must change together, since the checks here read displayText() by
    // the rules of m_mask. The refresh then lays the value out through the new mask.
    m_mask = EditMask(editMask);
    setInputMask(m_mask.inputMask());
    m_link.refresh();
}

QString DBDateEdit::typedText() const
{
    // With an input mask text() leaves out the blank characters; displayText() keeps every
    // position, which shows where something is untyped.
    QString text = displayText();
    return text.replace(m_mask.blank(), QLatin1Char(' '));
}

QDate DBDateEdit::date() const
{
    if (m_mask.isBlank(displayText()) || !m_mask.isComplete(displayText()))
        return {};
    return parseDate(typedText());
}

QString DBDateEdit::dateText() const
{
    if (m_mask.isBlank(displayText()))
        return {};
    const QDate d = date();
    // A valid date is rewritten in full, "2006/ 3/ 5" becoming "2006/03/05". A partial or
    // impossible one comes back as typed, so callers must not take a non-empty result for a date.
    return d.isValid() ? d.toString(DateFormat) : typedText().trimmed();
}

// An empty result means no objection. Blank is tested first because an empty edit is allowed
// although no date can be read from it; 2006/02/30 passes the completeness check and is caught by
// the last one.
QString DBDateEdit::problem() const
{
    if (m_mask.isBlank(displayText()))
        return {};
    if (!m_mask.isComplete(displayText()))
        return QStringLiteral("「%1」日期不完整,請以 yyyy/mm/dd 輸入,或按 Esc 放棄修改").arg(displayText());
    if (!date().isValid())
        return QStringLiteral("「%1」不是正確的日期").arg(typedText());
    return {};
}

void DBDateEdit::show(Field *field)
{
    // Both follow showsOwnDate(), so the lock and the text are renewed together. setText() does
    // not emit textEdited, so showing a value does not count as a change by the user.
    updateReadOnly();
    // The line edit places the characters through the mask, the slashes on their own places.
    if (showsOwnDate())
        setText(m_ownText);
    else
        setText(field ? field->asString() : QString());
}

void DBDateEdit::showCalendar()
{
    if (!canChange())
        return;
    // Made on first use, then kept as a child of the edit and reused. As a popup it is a window of
    // its own, which is why it is placed in global coordinates below.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        connect(m_calendar, &QCalendarWidget::clicked, this, &DBDateEdit::pick);
        connect(m_calendar, &QCalendarWidget::activated, this, &DBDateEdit::pick);
    }
    const QDate current = date();
    // A blank, partial or impossible date opens the calendar on today.
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::pick(const QDate &date)
{
    if (m_calendar)
        m_calendar->hide();
    // The edit takes the focus back before the change, so that leaving it later passes through
    // focusOutEvent(), where the link is told.
    setFocus(Qt::PopupFocusReason);
    setText(date.toString(DateFormat));
    // setText() emits no textEdited, so the change has to be reported by hand, along the same path
    // as typing.
    if (userChanged())
        Q_EMIT edited();
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    // Opens the calendar from the keyboard; showCalendar() does nothing while the date cannot be
    // changed, but the key is consumed all the same.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_link.focusLeft(event->reason()))
        Q_EMIT exited();
}

} // namespace platform
