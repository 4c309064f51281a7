// The frame of the maintenance windows.
#include "Common/ui/MaintenanceDialog.h"

#include "Common/RecordInsert.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace companions {

// Builds the frame of a maintenance window and finishes its OK step. The form layout exists from
// construction, so a derived constructor can add rows at once; endForm() then makes the error line
// and buttons and must run once before store() or errorText(), which use that line. store() either
// shows the problems or keeps the code and closes the window.
MaintenanceDialog::MaintenanceDialog(const QString &objectName, const QString &title,
                                     data::Attachment &attachment, QString user, QWidget *parent)
    : QDialog(parent), m_attachment(attachment), m_user(std::move(user)), m_form(new QFormLayout)
{
    setObjectName(objectName);
    setWindowTitle(title);
}

void MaintenanceDialog::endForm()
{
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("ErrorLabel"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // accept() is virtual, so OK reaches a derived dialog's override, from which store() can be
    // called.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // The form layout was created without a parent; this hands it to the window's layout, which
    // then owns it.
    layout->addLayout(m_form);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
}

// maxLength counts characters, not Big5 bytes.
QLineEdit *MaintenanceDialog::addEdit(const char *name, const QString &label, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    m_form->addRow(label, edit);
    m_edits.insert(QLatin1String(name), edit);
    return edit;
}

QString MaintenanceDialog::text(const char *name) const
{
    // The name must be one given to addEdit(); for another, value() returns a null pointer, which
    // is dereferenced here.
    return m_edits.value(QLatin1String(name))->text().trimmed();
}

QString MaintenanceDialog::errorText() const
{
    return m_error->text();
}

void MaintenanceDialog::store(QStringList problems, const std::function<QString()> &insert,
                              const QString &code)
{
    problems = insertUnlessProblems(std::move(problems), insert);
    if (!problems.isEmpty()) {
        m_error->setText(problems.join(u'\n'));
        return;
    }
    m_createdCode = code;
    // Named with its class to skip a derived override of accept(), which would otherwise run again
    // and repeat the insert.
    QDialog::accept();
}

} // namespace companions
