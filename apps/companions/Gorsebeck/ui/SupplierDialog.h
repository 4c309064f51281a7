// The supplier-maintenance window: enter a new supplier; 確定 checks it, writes it and closes,
// keeping its code as the created code; a refused entry stays open with the reasons shown.
#pragma once

#include "Common/ui/MaintenanceDialog.h"
#include "Gorsebeck/SupplierRecord.h"

class QComboBox;

namespace gorsebeck {

class SupplierDialog : public companions::MaintenanceDialog
{
public:
    SupplierDialog(data::Attachment &attachment, QString user, QWidget *parent = nullptr);

    SupplierRecord record() const;

    void accept() override;

private:
    QComboBox *m_taxKind;
    QComboBox *m_priceFlag;
};

} // namespace gorsebeck
