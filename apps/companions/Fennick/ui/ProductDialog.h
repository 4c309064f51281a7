// The product-maintenance window: enter a new product; 確定 checks it, writes it and closes,
// keeping its code as the created code; a refused entry stays open with the reasons shown.
#pragma once

#include "Fennick/ProductRecord.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace data {
class Attachment;
}

namespace fennick {

class ProductDialog : public QDialog
{
public:
    ProductDialog(data::Attachment &attachment, QString user, QWidget *parent = nullptr);

    const QString &createdCode() const { return m_createdCode; }
    QString errorText() const;
    ProductRecord record() const;

    void accept() override;

private:
    void addEdit(const char *name, const QString &label, int maxLength);
    void addNumber(const char *name, const QString &label);
    QCheckBox *addCheck(const char *name, const QString &label, bool checked);
    QString text(const char *name) const;
    double number(const char *name) const;
    bool checked(const char *name) const;

    data::Attachment &m_attachment;
    QString m_user;
    QString m_createdCode;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QDoubleSpinBox *> m_numbers;
    QHash<QString, QCheckBox *> m_checks;
    QFormLayout *m_form;
    QLabel *m_error;
};

} // namespace fennick
