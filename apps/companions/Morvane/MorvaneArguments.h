// The report program's command line: "Morvane REPORT BILL_NUMBER [--pdf OUT.pdf]". REPORT names the
// form that asks for the print followed by "bk"; the bill form's is "FormDrovemarlebk". A missing
// bill number is an empty one (the form passes an empty number when its list is empty).
#pragma once

#include <QString>
#include <QStringList>

namespace morvane {

struct MorvaneArguments
{
    bool help = false;
    QString report;
    QString billId;
    QString pdfPath; // empty: show the print preview
    QString error;   // set when the arguments cannot be used

    static MorvaneArguments parse(const QStringList &args);
    static QString usage();
    static QStringList reports(); // the reports this program prints
};

} // namespace morvane
