// The report program's window: the print preview of one bill, from which the clerk prints it or
// saves it as a PDF file. While it is open the program answers the running-copy probe as
// "TFormMorvane", so that another print request starts no second copy.
#pragma once

#include "Morvane/BillReport.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

namespace platform {
class RunningCopyMarker;
}

namespace morvane {

class MorvanePreview
{
public:
    static QString windowName(); // "TFormMorvane"

    explicit MorvanePreview(BillReport report);
    ~MorvanePreview();

    QPrintPreviewDialog &dialog() { return *m_dialog; }
    // Shows the preview until the clerk closes it.
    int exec();
    bool answersProbe() const;
    // Writes the bill to path; shows the error when it cannot. Returns whether it did.
    bool savePdf(const QString &path);

private:
    void askAndSavePdf();

    BillReport m_report;
    QPrinter m_printer; // outlives the dialog that prints on it
    std::unique_ptr<QPrintPreviewDialog> m_dialog;
    std::unique_ptr<platform::RunningCopyMarker> m_marker;
};

} // namespace morvane
