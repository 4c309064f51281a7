// The running-copy probe and the marker a companion holds while its window is open.
#include "platform/desktop/RunningCopy.h"

#include "platform/desktop/RunningCopyMarker.h"

#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::RunningCopy;
using platform::RunningCopyMarker;

namespace {

// A window name no other test program uses at the same time.
QString uniqueWindow()
{
    // The Id128 form is 32 hex digits without braces or dashes. A fresh UUID on each call keeps
    // parallel runs and sockets left by earlier ones from answering for this test.
    return QStringLiteral("TFormProbe") + QUuid::createUuid().toString(QUuid::Id128);
}

// Leaves a socket file under path that nobody listens on, as a crashed copy does.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // Strictly less than the array size, so at least one zero byte of the value-initialised
    // address stays after the copied path and terminates it.
    ASSERT_LT(native.size(), static_cast<qsizetype>(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, native.constData(), native.size());
    // Binding creates the socket file. No listen() follows, and closing the descriptor does not
    // unlink the file, so the path stays while a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));
}

} // namespace

TEST(RunningCopy, IsFoundOnlyWhileItsMarkerLives)
{
    const QString window = uniqueWindow();
    EXPECT_FALSE(RunningCopy::exists(window));
    {
        RunningCopyMarker marker(window);
        ASSERT_TRUE(marker.isListening());
        EXPECT_TRUE(RunningCopy::exists(window));
        EXPECT_TRUE(RunningCopy::exists(window)) << "a second probe is answered too";
        EXPECT_FALSE(RunningCopy::exists(uniqueWindow())) << "another window's name is not found";
    }
    EXPECT_FALSE(RunningCopy::exists(window));
}

TEST(RunningCopy, NameCarriesTheUserId)
{
    const QString name = RunningCopy::serverName(QStringLiteral("TFormMorvane"));
    EXPECT_TRUE(name.contains(QString::number(::getuid()))) << name.toStdString();
    EXPECT_TRUE(name.contains(QStringLiteral("TFormMorvane"))) << name.toStdString();
    EXPECT_NE(name, RunningCopy::serverName(QStringLiteral("TFormDunmarrow")));
}

TEST(RunningCopyMarker, ReplacesTheSocketOfACrashedCopy)
{
    const QString window = uniqueWindow();
    // The helper binds to serverName() as a file path, so the marker below finds its own name
    // occupied by a dead socket.
    leaveStaleSocket(RunningCopy::serverName(window));
    EXPECT_FALSE(RunningCopy::exists(window)) << "nobody answers on a stale socket";

    RunningCopyMarker marker(window);
    EXPECT_TRUE(marker.isListening());
    EXPECT_TRUE(RunningCopy::exists(window));
}

TEST(RunningCopyMarker, LeavesTheNameToACopyStillRunning)
{
    const QString window = uniqueWindow();
    RunningCopyMarker first(window);
    ASSERT_TRUE(first.isListening());
    {
        // This copy is destroyed before the checks that follow, so they cover its destructor as
        // well as its failed attempt to listen: neither may take the name from the first marker.
        RunningCopyMarker second(window);
        EXPECT_FALSE(second.isListening());
    }
    EXPECT_TRUE(first.isListening());
    EXPECT_TRUE(RunningCopy::exists(window)) << "the second copy must not remove the first one's socket";
}
