// The host's main window: a multiple-document area and a menu that loads the bill module and opens
// its form as a child window or modally.
#pragma once

#include <QMainWindow>

class QMdiArea;
class QLabel;

class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HostWindow(QWidget *parent = nullptr);
    ~HostWindow() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // Called by the module's close notification with the value the host passed.
    void formClosed(int value);

private:
    void openChild();
    void openModal();
    void bringToFront();
    void closeChild();
    bool loadModule();
    void report(const QString &what);
    void showTitleOf(const QString &formTitle);

    QMdiArea *m_mdi;
    QLabel *m_status;
    QMetaObject::Connection m_titleLink;
    struct Module;
    Module *m_module;
};
