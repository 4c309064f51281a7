// The product-maintenance window: enter a new product; 確定 checks it, writes it and closes,
// keeping its code as the created code; a refused entry stays open with the reasons shown.
#pragma once

#include "Common/ui/MaintenanceDialog.h"
#include "Fennick/ProductRecord.h"

#include <QHash>

class QCheckBox;
class QDoubleSpinBox;

namespace fennick {

class ProductDialog : public companions::MaintenanceDialog
{
public:
    ProductDialog(data::Attachment &attachment, QString user, QWidget *parent = nullptr);

    ProductRecord record() const;

    void accept() override;

private:
    void addNumber(const char *name, const QString &label);
    QCheckBox *addCheck(const char *name, const QString &label, bool checked);
    double number(const char *name) const;
    bool checked(const char *name) const;

    QHash<QString, QDoubleSpinBox *> m_numbers;
    QHash<QString, QCheckBox *> m_checks;
};

} // namespace fennick
