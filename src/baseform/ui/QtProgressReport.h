// The production progress report: a modal progress box over the form that owns it, with a
// "取消" button; Esc or the button asks the read to stop.
#pragma once

#include "platform/dataset/ProgressReport.h"

#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <memory>

namespace baseform {

class QtProgressReport : public platform::ProgressReport
{
public:
    explicit QtProgressReport(QWidget *parent = nullptr) : m_parent(parent) {}
    ~QtProgressReport() override;

    void setParentWidget(QWidget *parent) { m_parent = parent; }

    void begin(const QString &label, std::optional<qint64> total) override;
    bool advance(qint64 done, std::optional<qint64> total) override;
    void end() override;

private:
    QPointer<QWidget> m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace baseform
