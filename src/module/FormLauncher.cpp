// The order of creating and showing a bill form, as the host contract fixes it.
#include "module/FormLauncher.h"

#include "billform/ui/TFormDrovemarle.h"
#include "module/ModuleState.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <stdexcept>

namespace module {

namespace {

ModuleState &state()
{
    return ModuleState::instance();
}

// Every bill form tells the host when it is destroyed, for whatever reason. A form still open when
// the application quits is closed first, so that its close step runs (Bill.ini keeps the clerk's
// choices) before the host's windows are torn down.
TFormDrovemarle *createForm()
{
    auto *form = new TFormDrovemarle(nullptr); // creation step: throws when it fails, leaving no form
    QObject::connect(form, &QObject::destroyed, [] { state().notifyClosed(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, &TFormBaseData::closeForm);
    return form;
}

QMdiSubWindow *subWindowOf(QWidget *form)
{
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

} // namespace

QWidget *FormLauncher::showChild(void *application, DrovemarleCloseCallback callback, int32_t value,
                                 void *screen)
{
    // 1. The host's objects and context.
    auto *app = static_cast<QApplication *>(application);
    if (!app || app != QCoreApplication::instance())
        throw std::runtime_error("ShowMdiForm: argument 1 is not the host's application object");
    state().hostApplication = app;
    state().hostMainWindow = nullptr;
    auto *mainWindow = qobject_cast<QMainWindow *>(static_cast<QObject *>(screen));
    state().hostMainWindow = mainWindow;
    state().context = {callback, value};

    // 2. Create the form (permission table, browsing connection, kept-open lists).
    TFormDrovemarle *form = createForm();

    // 3. Make it a child window of the host's multiple-document area.
    QMdiArea *area = mainWindow ? qobject_cast<QMdiArea *>(mainWindow->centralWidget()) : nullptr;
    if (!area) {
        delete form;
        throw std::runtime_error(
            "Cannot create form. The main window is not a multiple-document frame window");
    }
    QMdiSubWindow *sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(QStringLiteral("FormDrovemarleWindow"));
    state().currentChild = form;

    // 4. Place, show (the show step runs as it becomes visible) and bring it to the front.
    sub->move(10, 10);
    sub->show();
    sub->raise();
    area->setActiveSubWindow(sub);
    // The keyboard focus inside the form, not on the child window's frame: the form's shortcuts
    // (F5 and the others) answer only while the focus is in it.
    form->setFocus();
    if (!form->showStepError().isEmpty())
        throw std::runtime_error(form->showStepError().toStdString());
    // 5. Remembered above; returned to the host.
    return form;
}

bool FormLauncher::showModal()
{
    // The form may free itself when it closes; the pointer then reads null.
    QPointer<TFormDrovemarle> form = createForm();
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    if (!form->showStepError().isEmpty()) {
        const std::string error = form->showStepError().toStdString();
        delete form.data();
        throw std::runtime_error(error);
    }
    // The form's own close (its close button, the window's close command) runs its close step,
    // which frees the form: that alone ends the loop. Hiding is no end: a window system hides a
    // window it minimises, and the clerk restores it with the bill as it was.
    if (form) {
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Still here: the application is quitting (that ends every event loop) with the form open.
    if (form)
        form->close(); // the close step, unless a close ran it already
    const bool ok = form && form->modalResult() == 1;
    delete form.data();
    return ok;
}

void FormLauncher::activate()
{
    QWidget *form = state().currentChild;
    if (!form)
        return;
    if (QMdiSubWindow *sub = subWindowOf(form)) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    }
    form->setFocus();
}

void FormLauncher::closeCurrent()
{
    QPointer<QWidget> form = state().currentChild;
    if (!form)
        return;
    state().currentChild = nullptr;
    QMdiSubWindow *sub = subWindowOf(form);
    if (sub)
        sub->close(); // runs the form's close step
    else
        form->close();
    // Destroyed at once, so that the close notification arrives before CloseForm returns.
    if (sub)
        delete sub;
    else
        delete form.data();
}

} // namespace module
