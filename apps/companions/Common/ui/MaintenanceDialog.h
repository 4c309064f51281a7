// What the supplier and product maintenance windows share: a form of labelled fields, a red line
// for the reasons of a refusal and 確定/取消 below it. 確定 checks the record and writes it; the
// window closes keeping the record's code as the created code, or stays open with the reasons.
// A dialog adds its fields to form() in its constructor, then calls endForm().
#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace data {
class Attachment;
}

namespace companions {

class MaintenanceDialog : public QDialog
{
public:
    // The code of the record this window added; empty until one was added.
    const QString &createdCode() const { return m_createdCode; }
    QString errorText() const;

protected:
    MaintenanceDialog(const QString &objectName, const QString &title, data::Attachment &attachment,
                      QString user, QWidget *parent);

    data::Attachment &attachment() const { return m_attachment; }
    const QString &user() const { return m_user; }
    QFormLayout *form() const { return m_form; }
    QLineEdit *addEdit(const char *name, const QString &label, int maxLength);
    QString text(const char *name) const; // trimmed
    // The error line and the buttons, after the fields (so that they come last in the tab order).
    void endForm();
    // The end of 確定: insert runs unless problems were found; the window closes keeping code when
    // the record was stored, otherwise shows every reason.
    void store(QStringList problems, const std::function<QString()> &insert, const QString &code);

private:
    data::Attachment &m_attachment;
    QString m_user;
    QString m_createdCode;
    QHash<QString, QLineEdit *> m_edits;
    QFormLayout *m_form;
    QLabel *m_error = nullptr;
};

} // namespace companions
