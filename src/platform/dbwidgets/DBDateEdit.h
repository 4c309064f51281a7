// A date edit bound to a text field holding dates as "yyyy/MM/dd" (whatever the mask says about
// keeping its literals, since that is how dates are stored). The clerk types through the edit mask (by
// default "!0000/99/99;1; ": four year digits, then month and day, the slashes in place, untyped positions
// shown as spaces) or picks a day in the calendar that the button at the right drops down. The field gets the
// date written "yyyy/MM/dd" (a day or month typed with one digit gets its leading zero), or null when every
// position is empty. A partly typed or impossible date is not written: the edit says why and keeps it, with
// the focus, for the clerk to correct or to drop with Esc. As with the other controls, typing or picking
// while the data set browses puts it into Edit, and the date is written when the edit is left or the record
// is posted.
//
// An edit can instead hold a date of its own while the data set browses (setOwnDateWhileBrowsing):
// it then shows that date, and typing or picking changes it (ownDateEdited) without putting the
// data set into Edit and without writing the field; in Insert and Edit it is the data-aware edit
// above. Its owner says which date it shows while browsing (setOwnDateText).
#pragma once

#include "platform/dbwidgets/EditMask.h"
#include "platform/dbwidgets/FieldDataLink.h"

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace platform {

class DataSource;

class DBDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr const char *DefaultMask = "!0000/99/99;1; ";

    explicit DBDateEdit(QWidget *parent = nullptr);
    DBDateEdit(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);

    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    QString dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    const FieldDataLink &dataLink() const { return m_link; }

    void setEditMask(const QString &editMask);
    QString editMask() const { return m_mask.mask(); }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }

    // The date typed, invalid while it is blank, partly typed or impossible.
    QDate date() const;
    // The text the field would get: "yyyy/MM/dd", or "" for a blank edit.
    QString dateText() const;

    // The date of its own while the data set browses: see the file comment.
    void setOwnDateWhileBrowsing(bool own);
    bool ownDateWhileBrowsing() const { return m_ownDateWhileBrowsing; }
    void setOwnDateText(const QString &text);
    QString ownDateText() const { return m_ownText; }

    // The calendar button and, while it is dropped down, the calendar.
    QAction *calendarAction() const { return m_calendarAction; }
    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

Q_SIGNALS:
    // The user changed the date (typing or picking) and the data set accepted the edit.
    void edited();

    // The focus left the control and its value, if the user changed it, was written.
    void exited();

    // The user typed or picked a date of its own while the data set browses (as dateText gives it).
    void ownDateEdited(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void show(Field *field);
    QString problem() const;
    // What is typed, with the literals and untyped positions as spaces.
    QString typedText() const;
    void pick(const QDate &date);
    // Showing and changing the date of its own right now: set so, and the data set browses.
    bool showsOwnDate() const;
    bool canChange() const;
    void updateReadOnly();
    void modifiableChanged();
    // The user changed the text: true when it goes on as a change of the field.
    bool userChanged();

    EditMask m_mask;
    FieldDataLink m_link;
    QAction *m_calendarAction;
    QCalendarWidget *m_calendar = nullptr;
    bool m_ownDateWhileBrowsing = false;
    QString m_ownText;
};

} // namespace platform
