// How a data-aware control reports what went wrong in an action the user started in it.
#include "platform/dbwidgets/ControlErrors.h"

#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSetError.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace platform {

bool ControlErrors::run(QWidget *control, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Abort &) {
        return false;
    } catch (const DataSetError &e) {
        warn(control, e.message());
        return false;
    } catch (const std::exception &e) {
        warn(control, QString::fromUtf8(e.what()));
        return false;
    }
}

void ControlErrors::warn(QWidget *control, const QString &message)
{
    QMessageBox::warning(control ? control->window() : nullptr, QGuiApplication::applicationDisplayName(),
                         message);
}

} // namespace platform
