// The host's main window and its calls into the bill module.
#include "HostWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <cstdint>

namespace {

// Shows a main window whose menu actions call C entry points of a shared library. The library is
// loaded at the first action that needs it, and every action goes through loadModule() before
// using a function pointer. The module reports back through a plain callback, which finds the
// window through g_window; this allows for one host window at a time. Errors end in report(), and
// the window title follows the active child form.
HostWindow *g_window = nullptr;
// Goes up by one with each openChild() call that reaches the module, even when no form results.
// The first call passes 1, the next 2.
int g_nextValue = 1;

using CloseCallback = void (*)(int32_t);
using ShowMdiFormFn = void *(*)(void *app, const char *text1, const char *text2, CloseCallback callback,
                                int32_t value, void *screen, int32_t unused);
using ShowFormFn = int32_t (*)();
using VoidFn = int32_t (*)();
using LastErrorFn = const char *(*)();

// A plain function pointer cannot carry an object, hence the global. The test covers a call that
// arrives when no window exists.
void hostCloseCallback(int32_t value)
{
    if (g_window)
        g_window->formClosed(value);
}

} // namespace

// The library and the functions resolved from it. The pointers are valid only while the library
// stays loaded; lastError may be null even then, so it is tested before each use.
struct HostWindow::Module
{
    QLibrary library;
    ShowMdiFormFn showMdiForm = nullptr;
    ShowFormFn showForm = nullptr;
    VoidFn activeForm = nullptr;
    VoidFn closeForm = nullptr;
    LastErrorFn lastError = nullptr;
};

HostWindow::HostWindow(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_module(new Module)
{
    g_window = this;
    setObjectName(QStringLiteral("SuiteHost"));
    setWindowTitle(QStringLiteral("零售後台系統"));
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdi);
    QMenu *bills = menuBar()->addMenu(QStringLiteral("進貨作業(&P)"));
    bills->setObjectName(QStringLiteral("BillMenu"));
    QAction *child = bills->addAction(QStringLiteral("寄賣退貨作業"), this, &HostWindow::openChild);
    child->setObjectName(QStringLiteral("OpenBillForm"));
    bills->addAction(QStringLiteral("寄賣退貨作業 (對話視窗)"), this, &HostWindow::openModal)
        ->setObjectName(QStringLiteral("OpenBillFormModal"));
    bills->addSeparator();
    bills->addAction(QStringLiteral("移到最前"), this, &HostWindow::bringToFront);
    bills->addAction(QStringLiteral("關閉單據視窗"), this, &HostWindow::closeChild);
    bills->addSeparator();
    bills->addAction(QStringLiteral("結束(&X)"), this, &QWidget::close);
    // The title names the active child form, as multiple-document frames do, and follows its caption.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Drops the link to the previously active form; otherwise a caption change in a background
        // form would overwrite the title. On the first activation the link is empty and this does
        // nothing.
        QObject::disconnect(m_titleLink);
        QWidget *form = sub ? sub->widget() : nullptr;
        if (form)
            m_titleLink = connect(form, &QWidget::windowTitleChanged, this, &HostWindow::showTitleOf);
        showTitleOf(form ? form->windowTitle() : QString());
    });
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status);
    resize(1280, 860);
}

HostWindow::~HostWindow()
{
    // Cleared before anything is torn down. The child widgets are destroyed later, by the base
    // classes, and a close callback arriving then finds null instead of a half-destroyed window.
    g_window = nullptr;
    delete m_module;
}

bool HostWindow::loadModule()
{
    // A loaded library implies that the required pointers are set, because the failure path below
    // unloads it again.
    if (m_module->library.isLoaded())
        return true;
    // The module is taken from the host's own directory only.
    m_module->library.setFileName(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libDrovemarle.so")));
    if (!m_module->library.load()) {
        report(QStringLiteral("無法載入模組: %1").arg(m_module->library.errorString()));
        return false;
    }
    m_module->showMdiForm = reinterpret_cast<ShowMdiFormFn>(m_module->library.resolve("ShowMdiForm"));
    m_module->showForm = reinterpret_cast<ShowFormFn>(m_module->library.resolve("ShowForm"));
    m_module->activeForm = reinterpret_cast<VoidFn>(m_module->library.resolve("ActiveForm"));
    m_module->closeForm = reinterpret_cast<VoidFn>(m_module->library.resolve("CloseForm"));
    m_module->lastError = reinterpret_cast<LastErrorFn>(m_module->library.resolve("LastErrorText"));
    // LastErrorText is left out of this test: without it the module still works, with a general
    // message or none.
    if (!m_module->showMdiForm || !m_module->showForm || !m_module->activeForm || !m_module->closeForm) {
        report(QStringLiteral("模組缺少進入點"));
        // Without the unload, the next call would see a loaded library, return true and let a
        // caller use a null pointer.
        m_module->library.unload();
        return false;
    }
    return true;
}

void HostWindow::openChild()
{
    if (!loadModule())
        return;
    // The empty strings are literals and the callback is a free function, so all of them outlive
    // the call.
    void *form = m_module->showMdiForm(qApp, "", "", &hostCloseCallback, g_nextValue++, this, 0);
    if (!form)
        report(m_module->lastError ? QString::fromUtf8(m_module->lastError())
                                   : QStringLiteral("無法開啟表單"));
}

void HostWindow::openModal()
{
    if (!loadModule())
        return;
    m_module->showForm();
    // The return value of showForm() is not used; a non-empty error text alone decides whether
    // something is reported.
    if (m_module->lastError && *m_module->lastError())
        report(QString::fromUtf8(m_module->lastError()));
}

void HostWindow::bringToFront()
{
    // This loads the module too if no form was opened before, so a load failure is reported here
    // as well.
    if (loadModule())
        m_module->activeForm();
}

void HostWindow::closeChild()
{
    if (loadModule())
        m_module->closeForm();
}

void HostWindow::showTitleOf(const QString &formTitle)
{
    const QString base = QStringLiteral("零售後台系統");
    // An active form captioned "A" gives "零售後台系統 - A"; with no form or an empty caption the base
    // title stands alone.
    setWindowTitle(formTitle.isEmpty() ? base : base + QStringLiteral(" - ") + formTitle);
}

void HostWindow::formClosed(int value)
{
    // While other child forms remain, the title is left to the activation handler.
    if (m_mdi->subWindowList().isEmpty())
        setWindowTitle(QStringLiteral("零售後台系統"));
    m_status->setText(QStringLiteral("表單已關閉 (%1)").arg(value));
}

void HostWindow::report(const QString &what)
{
    // Set before the message box, which blocks until it is dismissed; the text then stays in the
    // status bar.
    m_status->setText(what);
    QMessageBox::warning(this, windowTitle(), what);
}
