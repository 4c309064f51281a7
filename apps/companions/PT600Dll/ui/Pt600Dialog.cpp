// The terminal dialog.
#include "PT600Dll/ui/Pt600Dialog.h"

#include "PT600Dll/CountFile.h"
#include "PT600Dll/Pt600Settings.h"
#include "PT600Dll/TerminalExport.h"
#include "PT600Dll/TerminalExportError.h"
#include "platform/text/FileError.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pt600 {

// Builds the widgets, connects them and then reads the settings, which decide whether a file may
// be chosen at all. From there the path is chooseFile(), loadFile(), showProducts() and accept(),
// with m_products holding the current count between them.
Pt600Dialog::Pt600Dialog(QString hostDir, QWidget *parent) : QDialog(parent), m_hostDir(std::move(hostDir))
{
    setObjectName(QStringLiteral("Pt600Dialog"));
    setWindowTitle(QStringLiteral("盤點機讀取 PT600"));
    m_settings = new QLabel(this);
    m_settings->setObjectName(QStringLiteral("SettingsLabel"));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("FileEdit"));
    m_file->setReadOnly(true);
    m_choose = new QPushButton(QStringLiteral("選擇檔案..."), this);
    m_choose->setObjectName(QStringLiteral("ChooseFile"));
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("CountTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("商品編號"), QStringLiteral("數量"), QStringLiteral("單位")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("ErrorLabel"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setText(QStringLiteral("確定"));
    // OK stays off until showProducts() finds at least one product.
    m_ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("盤點檔"), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_choose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_settings);
    layout->addLayout(fileRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(520, 420);

    connect(m_choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &Pt600Dialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Pt600Dialog::reject);

    // This must come after the widgets are made, because both the settings text and a failure are
    // written into labels.
    try {
        const Pt600Settings settings =
            Pt600Settings::read(QDir(m_hostDir).filePath(Pt600Settings::fileName()));
        m_settings->setText(QStringLiteral("讀取模式 MODE=%1, 資料格式 CLASS=%2")
                                .arg(QString::number(settings.mode), QString::number(settings.clazz)));
        const QString problem = settings.problem();
        // An unreadable settings file never reaches this assignment, so the flag keeps its initial
        // false and the choose button is disabled in that case too.
        m_settingsUsable = problem.isEmpty();
        if (!m_settingsUsable)
            showError(problem);
    } catch (const platform::FileError &e) {
        showError(QString::fromStdString(e.what()));
    }
    m_choose->setEnabled(m_settingsUsable);
}

// The path is shown and the old products are dropped before anything is read, so a failed load
// cannot leave the previous file's products ready for OK.
bool Pt600Dialog::loadFile(const QString &path)
{
    m_file->setText(path);
    m_products.clear();
    // The disabled button does not cover a direct call of this public method, so the settings are
    // checked again. The error label is left alone and goes on showing why they were refused.
    if (!m_settingsUsable) {
        showProducts();
        return false;
    }
    try {
        m_products = TerminalExport::read(path);
        // Reached only when read() did not throw, so the message of an earlier bad file disappears
        // once a good one is loaded.
        m_error->clear();
    } catch (const TerminalExportError &e) {
        showError(e.message());
    }
    showProducts();
    // read() throws for a file with no product, so a list that is not empty means that the whole
    // file was accepted.
    return !m_products.isEmpty();
}

QString Pt600Dialog::errorText() const
{
    return m_error->text();
}

// Writes the count file first and closes the dialog only when that worked. After a failed write
// the dialog stays open with its products and the message, so that OK can be pressed again.
void Pt600Dialog::accept()
{
    if (m_products.isEmpty())
        return;
    try {
        CountFile::write(QDir(m_hostDir).filePath(CountFile::fileName()), m_products);
    } catch (const platform::FileError &e) {
        showError(QString::fromStdString(e.what()));
        return;
    }
    QDialog::accept();
}

void Pt600Dialog::chooseFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("選擇盤點機匯出檔"), m_hostDir,
                                     QStringLiteral("盤點檔 (*.txt *.csv *.dat);;所有檔案 (*)"));
    // Cancelling the file dialog gives an empty path, and the list already loaded is then kept.
    if (!path.isEmpty())
        loadFile(path);
}

// Rebuilds the table from m_products and sets the OK button to match, so it has to run after every
// change of that list. accept() writes m_products and not the table's text, so the formatting here
// affects the display only.
void Pt600Dialog::showProducts()
{
    m_table->setRowCount(int(m_products.size()));
    for (int row = 0; row < m_products.size(); ++row) {
        const CountedProduct &p = m_products[row];
        // The table takes ownership of each item and deletes the one it replaces, so reloading
        // needs no cleanup.
        m_table->setItem(row, 0, new QTableWidgetItem(p.code));
        auto *qty = new QTableWidgetItem(QString::number(p.qty));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, qty);
        m_table->setItem(row, 2, new QTableWidgetItem(p.unit));
    }
    m_ok->setEnabled(!m_products.isEmpty());
}

void Pt600Dialog::showError(const QString &message)
{
    m_error->setText(message);
}

} // namespace pt600
