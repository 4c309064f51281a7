// The link between one data-aware control and one field of the data set its data source shows,
// with the editing cycle every such control shares:
// - the control shows the field of the current row, and again whenever the row or the field
//   changes (a change the user has not yet handed over is dropped then);
// - when the user starts to change the control while the data set browses, the data set is put
//   into Edit through the data source; its guards may refuse, and the control then shows the
//   field again;
// - the control's value is written into the field when the control is left (commit) or when the
//   data set asks its controls before a post or a move (updateData).
// A refused value is never shown twice: an Abort (the rule has told the user) is silent, any other
// error is shown once by the control; the field keeps its value, the control shows it again and
// keeps the focus.
#pragma once

#include "platform/dataset/DataLink.h"

#include <QPointer>
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

namespace platform {

class Field;

class FieldDataLink : public DataLink
{
public:
    struct Callbacks
    {
        // Show the field's value (nullptr when there is no field to show: closed, unknown name).
        std::function<void(Field *field)> show;
        // The value the control holds, as the text to assign to the field (empty means null).
        std::function<QString()> value;
        // Why what the control holds cannot be written as it stands (an incomplete date, say), or
        // empty when it can. Such content is kept for the user to correct. Optional.
        std::function<QString()> problem;
        // Whether the user may change the value may have changed (see canModify). Optional.
        std::function<void()> modifiableChanged;
    };

    FieldDataLink(QWidget *control, Callbacks callbacks);

    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }
    // The bound field; nullptr while the data set is closed or has no field of that name.
    Field *field() const { return m_field; }

    // The control's own read-only setting, on top of what the data set and field allow.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Whether the user may change the value: a field that exists and is neither read-only nor
    // calculated, in an open data set that is not read-only, and a control that is not read-only.
    bool canModify() const;
    bool isEditing() const;
    // True once the user changed the control and the value is not yet written.
    bool isModified() const { return m_modified; }
    // True while the control is being given the field's value: its change signals are not the
    // user's.
    bool isShowing() const { return m_showing; }

    // For a text field: takes the characters without a Big5 form out of what the user has just
    // typed, telling the user which was refused. True when the text had to change (the control
    // then shows the text and cursor given back).
    bool dropUnencodable(QString &text, int &cursor);
    // The user changed the control's content. A browsing data set is put into Edit first; when
    // that is refused or not possible, the control shows the field again and false is returned.
    bool userChanged();
    // The control is being left: writes a changed value into the field. On failure the control
    // gets the focus back and shows the field again (or keeps content that cannot be written, for
    // the user to correct); false then.
    bool commit();
    // The focus went away from the control for reason. A menu or another window taking it is not
    // leaving the control: false, nothing written. Otherwise the control is left and commits;
    // true when it did, so that the control reports its exit. unchanged tells what a control the
    // user did not change does: keep what it shows, or show the field again (a display format
    // that differs from the edit text).
    enum class Unchanged { Keep, Redisplay };
    bool focusLeft(Qt::FocusReason reason, Unchanged unchanged = Unchanged::Keep);
    // Whether the focus going away for reason leaves the control (not a menu, not another window).
    static bool leavesControl(Qt::FocusReason reason);
    // Drops the user's change and shows the field.
    void reset();
    // Shows the field (also the way to redisplay it, e.g. when the focus changes the format).
    void refresh();

protected:
    void activeChanged() override;
    void stateChanged() override;
    void recordChanged(Field *field) override;
    void dataSetChanged() override;
    void dataSetScrolled() override;
    void fieldDisplayChanged(Field *field) override;
    void updateData() override;

private:
    void bind();
    void write();
    void focusControlLater();

    QPointer<QWidget> m_control;
    Callbacks m_callbacks;
    QString m_fieldName;
    Field *m_field = nullptr;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_showing = false;
    bool m_enteringEdit = false;
    bool m_writing = false;
};

} // namespace platform
