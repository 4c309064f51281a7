// Makes the bill form's controls the same way everywhere: named after their component, bound to a
// field of one data source, with their place in the tab order expressed as a focus policy (a tab
// stop, a control Tab passes over but a click reaches, or one the focus never reaches).
#pragma once

#include "platform/dbwidgets/DBComboBox.h"
#include "platform/dbwidgets/DBLookupCombo.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace platform {
class DataSource;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
} // namespace platform

class ControlFactory
{
public:
    enum class Tab {
        Stop, // Tab stops here
        Skip, // Tab passes over it; a click gives it the focus
        None, // never takes the focus
    };

    ControlFactory(QWidget *parent, platform::DataSource *source) : m_parent(parent), m_source(source) {}

    static void setTab(QWidget *control, Tab tab);
    // Wide enough for a whole date and a calendar button.
    static int dateWidth(const QWidget *edit);
    // The width at which a line edit shows text whole, in its own font, inside its frame and
    // margins, with room for the cursor.
    static int textBoxWidth(const QLineEdit *edit, const QString &text);
    static void compactButtons(QWidget *group);

    QLabel *label(const QString &text, const QString &name = QString()) const;
    platform::DBEdit *edit(const char *name, const char *field, Tab tab, bool readOnly = false) const;
    platform::DBMemo *memo(const char *name, const char *field) const;
    platform::DBDateEdit *dateEdit(const char *name, const char *field, Tab tab) const;
    platform::DBComboBox *comboBox(const char *name, const char *field,
                                   platform::DBComboBox::Style style) const;
    platform::DBLookupCombo *lookupCombo(const char *name, const char *field, platform::ClientDataSet *lookup,
                                         const QList<platform::DBLookupCombo::Column> &columns) const;
    // Items laid out in columns; values empty: each item stores its caption.
    platform::DBRadioGroup *radioGroup(const char *name, const char *field, const QStringList &items,
                                       const QStringList &values, int columns) const;
    // A small button beside a box: no focus, a hint, an icon from the style.
    QToolButton *sideButton(const char *name, const QString &hint, int standardIcon) const;

private:
    QWidget *m_parent;
    platform::DataSource *m_source;
};
