// Morvane: the report program. "Morvane FormDrovemarlebk <bill number>" shows the print preview of
// a consignment-return bill; "--pdf OUT.pdf" writes the bill as a PDF file without a window. The
// database is the named connection "Lumeko" of connections.ini beside the program.
#include "Common/CompanionDatabase.h"
#include "Common/UnknownBill.h"
#include "Morvane/BillReportDocument.h"
#include "Morvane/BillReportReader.h"
#include "Morvane/MorvaneArguments.h"
#include "Morvane/ui/MorvanePreview.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "platform/desktop/ProgramStart.h"
#include "platform/desktop/StopSignals.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Without a window a failure goes to the error stream; with one the clerk is told in a message box.
int fail(const morvane::MorvaneArguments &args, const QString &message)
{
    print(stderr, QStringLiteral("Morvane: %1\n").arg(message));
    if (args.pdfPath.isEmpty())
        QMessageBox::warning(nullptr, morvane::BillReportDocument::title(), message);
    return kFailed;
}

morvane::BillReport readReport(const QString &billId)
{
    data::Attachment attachment = companions::CompanionDatabase::open(QCoreApplication::applicationDirPath());
    return morvane::BillReportReader::read(attachment, billId);
}

int run(const morvane::MorvaneArguments &args)
{
    morvane::BillReport report;
    try {
        report = readReport(args.billId);
    } catch (const companions::UnknownBill &e) {
        return fail(args, companions::UnknownBill::message(e.billId()));
    } catch (const data::ConfigError &e) {
        return fail(args, e.message());
    } catch (const data::FbError &e) {
        return fail(args, e.message());
    }
    if (!args.pdfPath.isEmpty()) {
        try {
            morvane::BillReportDocument::writePdf(report, args.pdfPath);
        } catch (const std::runtime_error &e) {
            return fail(args, QString::fromStdString(e.what()));
        }
        return 0;
    }
    morvane::MorvanePreview preview(report);
    preview.exec();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const morvane::MorvaneArguments args =
        morvane::MorvaneArguments::parse(platform::ProgramStart::arguments(argc, argv));
    if (args.help) {
        print(stdout, morvane::MorvaneArguments::usage());
        return 0;
    }
    if (!args.error.isEmpty()) {
        print(stderr,
              QStringLiteral("Morvane: %1\n\n%2").arg(args.error, morvane::MorvaneArguments::usage()));
        return kBadUsage;
    }
    // Writing a PDF needs no screen.
    const auto app = platform::ProgramStart::application<QApplication>(
        argv, QStringLiteral("Morvane"),
        args.pdfPath.isEmpty() ? platform::ProgramStart::Screen::Needed
                               : platform::ProgramStart::Screen::NotNeeded);
    if (!app)
        return kFailed;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/suite.png")));
    platform::StopSignals::install();
    return platform::StopSignals::exitCode(run(args));
}
