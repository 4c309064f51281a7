// The handheld terminal's window: shows what PT600.ini asks for, lets the clerk choose the
// terminal's export file, lists the counted products read from it (or says which line is wrong),
// and on OK hands them to the bill form in temppdt.dat in the host directory.
#pragma once

#include "PT600Dll/CountedProduct.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pt600 {

class Pt600Dialog : public QDialog
{
public:
    explicit Pt600Dialog(QString hostDir, QWidget *parent = nullptr);

    // Reads the export file into the list; on a bad file shows why, empties the list and returns false.
    bool loadFile(const QString &path);
    const QList<CountedProduct> &products() const { return m_products; }
    QString errorText() const;

    void accept() override;

private:
    void chooseFile();
    void showProducts();
    void showError(const QString &message);

    QString m_hostDir;
    bool m_settingsUsable = false;
    QList<CountedProduct> m_products;
    QLabel *m_settings;
    QLineEdit *m_file;
    QPushButton *m_choose;
    QTableWidget *m_table;
    QLabel *m_error;
    QPushButton *m_ok;
};

} // namespace pt600
