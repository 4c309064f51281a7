// The companion programs, libraries, exchange files and the published supplier code.
#include "billform/CompanionCommands.h"

#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/CompanionLocator.h"
#include "platform/desktop/HourglassScope.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/ProgramStarter.h"
#include "platform/desktop/Prompter.h"
#include "platform/desktop/PublishedItem.h"
#include "platform/desktop/QLibraryCaller.h"
#include "platform/desktop/RunningCopy.h"
#include "platform/ini/IniFile.h"
#include "platform/text/FileError.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace billform {

namespace {

// Starts the companion programs, calls the companion libraries and publishes the current supplier
// code on behalf of the bill form. The supplier and the bill number come from the current row of
// CDS_Instorage. For the purchase history and the handheld terminal, an ini file in the host
// directory is saved first, the library is called, and the file found afterwards is turned into
// new rows of CDS_InstorageSub. Changes of the header list are published from install() on, until
// the destructor lets go of the list.
const QString kHistoryFile = QStringLiteral("WENTLOW.CDS");
const QString kHistoryIni = QStringLiteral("FormQuillon.ini");
const QString kTerminalIni = QStringLiteral("PT600.ini");
const QString kTerminalFile = QStringLiteral("temppdt.dat");

platform::Field &lineField(platform::ClientDataSet &lines, const char *name)
{
    return *lines.fieldByName(QString::fromLatin1(name));
}

} // namespace

QString CompanionCommands::reportWindow()
{
    return QStringLiteral("TFormMorvane");
}

QString CompanionCommands::sendCheckWindow()
{
    return QStringLiteral("TFormDunmarrow");
}

QString CompanionCommands::purchaseHistoryWindow()
{
    return QStringLiteral("TFormHarrowmere");
}

QString CompanionCommands::publishedService()
{
    // Cuts at the first dot, not the last: "Host.v2.exe" gives "Host", where a plain base name
    // with the last suffix removed would give "Host.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(QLatin1Char('.'), 0, 0);
}

// The members are initialised in the order the class declares them, so m_ownCaller must stay
// declared before m_caller, which takes its raw pointer from it.
CompanionCommands::CompanionCommands(data::BillDataSets &sets, settings::BillSettings &settings,
                                     const QString &hostDir, platform::Prompter &prompter,
                                     platform::ProgramStarter &starter, platform::BusyCursor &cursor)
    : m_sets(sets), m_settings(settings), m_hostDir(hostDir), m_prompter(prompter), m_starter(&starter),
      m_cursor(&cursor), m_ownCaller(std::make_unique<platform::QLibraryCaller>()),
      m_caller(m_ownCaller.get()),
      m_published(std::make_unique<platform::PublishedItem>(
          publishedService(), QStringLiteral("DdeServerInst"), QStringLiteral("DdeServerInstItem1")))
{
    // The form works on without it, but the purchase-history window cannot follow its bills.
    if (!m_published->listenError().isEmpty())
        m_prompter.warning(m_published->listenError());
}

CompanionCommands::~CompanionCommands()
{
    // The callback holds this object, so it is cleared first: whatever letting go of the list
    // reports then finds nothing to call.
    m_headerSource.setOnDataChange({});
    m_headerSource.setDataSet(nullptr);
}

void CompanionCommands::install()
{
    // The callback is in place before the list is attached, so a change reported during the
    // attaching is not missed.
    m_headerSource.setOnDataChange(
        [this](platform::DataSource &, platform::Field *) { publishSupplierToListener(); });
    m_headerSource.setDataSet(&m_sets.CDS_Instorage);
}

// Gives an empty text when the header list is closed or has no row, so callers need no check of
// their own before they print or publish.
QString CompanionCommands::currentHeaderText(const char *fieldName) const
{
    const platform::ClientDataSet &headers = m_sets.CDS_Instorage;
    if (!headers.isActive() || headers.isEmpty())
        return {};
    return headers.fieldByName(QString::fromLatin1(fieldName))->asString();
}

QString CompanionCommands::hostFile(const QString &fileName) const
{
    return QDir(m_hostDir).filePath(fileName);
}

QString CompanionCommands::programPath(const QString &baseName) const
{
    const platform::CompanionLocation program = platform::CompanionLocator::program(m_hostDir, baseName);
    // The warning does not stop the caller, which has to test the returned path for being empty
    // before it starts anything.
    if (!program.found())
        m_prompter.warning(program.missingMessage());
    return program.path;
}

QString CompanionCommands::libraryPath(const QString &baseName) const
{
    const platform::CompanionLocation library = platform::CompanionLocator::library(m_hostDir, baseName);
    if (!library.found()) {
        m_prompter.warning(library.missingMessage());
        // Leaving by exception means that no caller goes on to call a library without a path. What
        // the caller did before asking for the path stays done, such as an ini file already saved.
        throw platform::Abort();
    }
    return library.path;
}

// --- Programs -------------------------------------------------------------------------------------

void CompanionCommands::print(const QString &formComponentName)
{
    const QString billNumber = currentHeaderText("MASTERBILLID");
    if (platform::RunningCopy::exists(reportWindow()))
        return;
    const QString program = programPath(QStringLiteral("Morvane"));
    // The report is told apart by its first argument: "FormDrovemarle" as the component name is
    // passed as "FormDrovemarlebk". The second argument is still passed, as an empty text, when
    // there is no current bill.
    if (!program.isEmpty())
        m_starter->startProgram(program, {formComponentName + QStringLiteral("bk"), billNumber});
}

void CompanionCommands::sendCheck()
{
    if (platform::RunningCopy::exists(sendCheckWindow()))
        return;
    const QString program = programPath(QStringLiteral("Pellanor"));
    if (!program.isEmpty())
        m_starter->startProgram(program, {});
}

// --- Maintenance libraries ------------------------------------------------------------------------

void CompanionCommands::callMaintenance(const QString &libraryBaseName)
{
    const std::optional<QString> code = m_caller->callMaintenance(libraryPath(libraryBaseName));
    // A call that brings back no code leaves the former createdCode in place.
    if (code)
        m_settings.createdCode = *code;
}

void CompanionCommands::maintainSuppliers()
{
    callMaintenance(QStringLiteral("Gorsebeck"));
}

void CompanionCommands::maintainProducts()
{
    callMaintenance(QStringLiteral("Fennick"));
}

QString CompanionCommands::createProduct()
{
    maintainProducts();
    return m_settings.createdCode;
}

// --- Purchase history -----------------------------------------------------------------------------

void CompanionCommands::historyProducts()
{
    // The removal comes before the library call, so a file that exists after the call was written
    // during it. If the old file cannot be removed, the command stops before anything else is
    // changed.
    const QString picked = hostFile(kHistoryFile);
    // A file left from the last use must not be taken for this one's picks.
    if (QFileInfo::exists(picked) && !QFile::remove(picked))
        throw platform::FileError(picked, QStringLiteral("cannot be deleted"));

    platform::IniFile ini(hostFile(kHistoryIni));
    ini.writeString(QStringLiteral("PUB"), QStringLiteral("FAC_ID"), currentHeaderText("PROVIDER_ID"));
    // Saved before the call, so that the supplier is on disk by the time the library runs. Without
    // a current bill FAC_ID is written empty.
    ini.save();

    m_caller->call(libraryPath(QStringLiteral("Quillon")), "Corvelle");

    // No file means that nothing was picked, and the bill's lines stay as they are.
    if (!QFileInfo::exists(picked))
        return;
    const platform::CdsFile file = platform::CdsFile::load(picked);
    // Both columns are asked for ahead of the loop, so that a file of another shape is noticed
    // before the first line is appended.
    file.requireField(QStringLiteral("chk"));
    file.requireField(QStringLiteral("TEMPPRODID"));
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    for (int row = 0; row < file.rowCount(); ++row) {
        // The comparison is exact: a row marked "y" or left blank is passed over.
        if (file.text(row, QStringLiteral("chk")) != QLatin1String("Y"))
            continue;
        lines.append();
        lineField(lines, "TEMPPRODID").setAsString(file.text(row, QStringLiteral("TEMPPRODID")));
    }
}

// --- Handheld terminal ----------------------------------------------------------------------------

void CompanionCommands::readHandheldTerminal()
{
    // The ini file is rewritten and saved before each call, so the terminal's library does not
    // depend on what an earlier use left under these two keys.
    platform::IniFile ini(hostFile(kTerminalIni));
    ini.writeInteger(QStringLiteral("PT600"), QStringLiteral("MODE"), 0);
    ini.writeInteger(QStringLiteral("PT600"), QStringLiteral("CLASS"), 5);
    ini.save();

    m_caller->call(libraryPath(QStringLiteral("PT600Dll")), "ShowDlg");

    const QString counted = hostFile(kTerminalFile);
    if (!QFileInfo::exists(counted))
        return;
    // The hourglass starts after the library has returned, so it does not cover the library's own
    // dialog. The scope object lasts to the end of the method and also ends when a row throws.
    platform::HourglassScope hourglass(*m_cursor);
    const platform::CdsFile file = platform::CdsFile::load(counted);
    // Checked before the loop, so that a missing column does not show up with part of the rows
    // already posted.
    for (const char *name : {"TEMPPRODID", "P_QTY", "V_UNIT"})
        file.requireField(QString::fromLatin1(name));
    platform::ClientDataSet &lines = m_sets.CDS_InstorageSub;
    for (int row = 0; row < file.rowCount(); ++row) {
        lines.append();
        lineField(lines, "TEMPPRODID").setAsString(file.text(row, QStringLiteral("TEMPPRODID")));
        // The counted quantity arrives under another name: a row with P_QTY 12 becomes a line with
        // V_QTY 12.
        lineField(lines, "V_QTY").setAsFloat(file.real(row, QStringLiteral("P_QTY")));
        // The terminal's unit is taken over only when PROD_CODE is 0; otherwise this import leaves
        // V_UNIT alone.
        if (m_settings.PROD_CODE == 0)
            lineField(lines, "V_UNIT").setAsString(file.text(row, QStringLiteral("V_UNIT")));
        // Each line is posted inside the loop, before the repaint, so the form shows finished
        // lines. If a later row throws, the lines posted before it remain.
        lines.post();
        if (m_repaint)
            m_repaint();
    }
}

// --- Publishing -----------------------------------------------------------------------------------

void CompanionCommands::publishSupplier()
{
    // Without a current bill an empty text is published.
    m_published->publish(currentHeaderText("PROVIDER_ID"));
}

void CompanionCommands::publishSupplierToListener()
{
    // The window is looked for at each change, so one opened later is served from the next change
    // on.
    if (platform::RunningCopy::exists(purchaseHistoryWindow()))
        publishSupplier();
}

void CompanionCommands::publishClose()
{
    if (platform::RunningCopy::exists(purchaseHistoryWindow()))
        m_published->publish(QStringLiteral("Close"));
}

} // namespace billform
