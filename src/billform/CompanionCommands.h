// The bill form's side of the suite's companion programs and libraries, and of the handheld
// terminal: printing through the report program, the send-check program, the supplier- and
// product-maintenance libraries, the purchase-history library and the terminal's library with
// their exchange files in the host directory, and the supplier code published to the
// purchase-history window.
//
// Programs are started by file and argument list (never through a shell) and libraries loaded by
// their absolute path, found in the host directory or else in the running host program's directory
// (platform::CompanionLocator). A companion in neither is a warning that names the file and the
// places looked at; a library that is there but cannot be loaded is "Unable to Load DLL".
// install() binds a data source of its own over the header list: every change of the current
// header publishes its supplier while a purchase-history window runs.
#pragma once

#include "platform/dataset/DataSource.h"

#include <QString>
#include <functional>
#include <memory>

namespace data {
class BillDataSets;
}

namespace platform {
class BusyCursor;
class LibraryCaller;
class ProgramStarter;
class Prompter;
class PublishedItem;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace billform {

class CompanionCommands
{
public:
    // The windows by which running copies are recognised.
    static QString reportWindow();          // "TFormMorvane"
    static QString sendCheckWindow();       // "TFormDunmarrow"
    static QString purchaseHistoryWindow(); // "TFormHarrowmere"
    // The published item's service: the host executable's file name up to its first ".".
    static QString publishedService();

    // Every reference must outlive this object. Libraries are called through a QLibraryCaller
    // until setLibraryCaller() names another.
    CompanionCommands(data::BillDataSets &sets, settings::BillSettings &settings, const QString &hostDir,
                      platform::Prompter &prompter, platform::ProgramStarter &starter,
                      platform::BusyCursor &cursor);
    ~CompanionCommands();
    CompanionCommands(const CompanionCommands &) = delete;
    CompanionCommands &operator=(const CompanionCommands &) = delete;

    void install();
    void setLibraryCaller(platform::LibraryCaller &caller) { m_caller = &caller; }
    void setProgramStarter(platform::ProgramStarter &starter) { m_starter = &starter; }
    void setBusyCursor(platform::BusyCursor &cursor) { m_cursor = &cursor; }
    // Called after each line the handheld import posts, so that the form shows it.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
    platform::PublishedItem &publishedItem() const { return *m_published; }

    // "列印F2" once its right is granted: the report program with the arguments
    // [formComponentName + "bk", the current bill's MASTERBILLID (empty without one)], unless a
    // copy of it runs. A program found nowhere is a warning and nothing is started.
    void print(const QString &formComponentName);
    // "單據回傳確認": the send-check program, without arguments, unless a copy of it runs.
    void sendCheck();
    // Each library call below: a library found nowhere is a warning, then platform::Abort; one
    // that cannot be loaded throws platform::LibraryLoadError.
    // The supplier-maintenance library (Ctrl+F1 in a lookup combo, double click on "廠商編號").
    void maintainSuppliers();
    // The product-maintenance library (Ctrl+F1 in the line grid).
    void maintainProducts();
    // The product-maintenance library for product resolution: the code created last afterwards.
    QString createProduct();
    // "歷史商品": WENTLOW.CDS removed, FormQuillon.ini written with the supplier, the
    // purchase-history library called; then one new line per picked row of WENTLOW.CDS, each
    // appended line posting the one before, the last left open.
    void historyProducts();
    // "盤點機讀取": PT600.ini written, the terminal's library called; then one posted line per row
    // of temppdt.dat (kept for the next use), under the hourglass.
    void readHandheldTerminal();

    // The mouse over the top band: the current supplier code, whether anyone listens or not.
    void publishSupplier();
    // Every change of the current header: the supplier code, while a purchase-history window runs.
    void publishSupplierToListener();
    // A mouse button pressed on "關閉": "Close", while a purchase-history window runs.
    void publishClose();

private:
    void callMaintenance(const QString &libraryBaseName);
    // The absolute path of a companion; empty after the warning when it is found nowhere.
    QString programPath(const QString &baseName) const;
    // The absolute path of a library; throws platform::Abort after the warning when it is found nowhere.
    QString libraryPath(const QString &baseName) const;
    QString currentHeaderText(const char *fieldName) const;
    QString hostFile(const QString &fileName) const;

    data::BillDataSets &m_sets;
    settings::BillSettings &m_settings;
    QString m_hostDir;
    platform::Prompter &m_prompter;
    platform::ProgramStarter *m_starter;
    platform::BusyCursor *m_cursor;
    std::unique_ptr<platform::LibraryCaller> m_ownCaller;
    platform::LibraryCaller *m_caller;
    std::unique_ptr<platform::PublishedItem> m_published;
    platform::DataSource m_headerSource;
    std::function<void()> m_repaint;
};

} // namespace billform
