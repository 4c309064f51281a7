// The end-to-end tests' display helpers.
#include "DesktopDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace e2e {

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString &namePattern)
{
    const QString ids = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
    return ids.isEmpty() ? QStringList() : ids.split(u'\n');
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

bool sleepsInPoll(qint64 pid)
{
    const QString task = QStringLiteral("/proc/%1/task/%1/").arg(pid);
    QFile stat(task + QStringLiteral("stat"));
    QFile wchan(task + QStringLiteral("wchan"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int afterName = line.lastIndexOf(')');
    const QByteArray state = afterName > 0 ? line.mid(afterName + 2, 1) : QByteArray();
    if (state == "Z" || state == "X")
        return true;
    return state == "S" && wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

bool waitIdle(qint64 pid)
{
    int calm = 0;
    return waitUntil(
        [&] {
            calm = sleepsInPoll(pid) ? calm + 1 : 0;
            return calm >= 6; // 60 ms without a wake-up
        },
        10000, 10);
}

} // namespace e2e
