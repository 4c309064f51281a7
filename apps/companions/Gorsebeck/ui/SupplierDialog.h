// The supplier-maintenance window: enter a new supplier; 確定 checks it, writes it and closes,
// keeping its code as the created code; a refused entry stays open with the reasons shown.
#pragma once

#include "Gorsebeck/SupplierRecord.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace data {
class Attachment;
}

namespace gorsebeck {

class SupplierDialog : public QDialog
{
public:
    SupplierDialog(data::Attachment &attachment, QString user, QWidget *parent = nullptr);

    // The code of the supplier this window added; empty until one was added.
    const QString &createdCode() const { return m_createdCode; }
    QString errorText() const;
    SupplierRecord record() const;

    void accept() override;

private:
    QLineEdit *addEdit(const char *name, const QString &label, int maxLength);
    QString text(const char *name) const;

    data::Attachment &m_attachment;
    QString m_user;
    QString m_createdCode;
    QHash<QString, QLineEdit *> m_edits;
    QComboBox *m_taxKind;
    QComboBox *m_priceFlag;
    QLabel *m_error;
    QFormLayout *m_form;
};

} // namespace gorsebeck
