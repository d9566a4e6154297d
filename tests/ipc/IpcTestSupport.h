#pragma once
// Helpers of the mailslot tests: a private runtime folder and raw datagram sockets.
#include "ipc/IPC.h"
#include "tests/support/BuildTree.h"
#include "tests/support/ScopedRuntimeDir.h"
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A datagram socket bound at a path (a stand-in peer that records raw bytes).
class RawSocket
{
public:
    explicit RawSocket(const QString& path = QString())
    {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (!path.isEmpty()) {
            sockaddr_un a = addr(path);
            bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        }
    }
    ~RawSocket() { ::close(fd_); }
    bool bound() const { return bound_; }
    // Sends bytes to path; returns whether the kernel took them.
    bool sendTo(const QString& path, const QByteArray& bytes) const
    {
        sockaddr_un a = addr(path);
        return ::sendto(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) == bytes.size();
    }
    // Receives one datagram (waits up to timeoutMs); a null array when none came.
    QByteArray receive(int timeoutMs = 2000) const
    {
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        QByteArray buf(200000, '\0');
        const ssize_t n = ::recv(fd_, buf.data(), static_cast<size_t>(buf.size()), 0);
        if (n < 0) return {};
        buf.resize(n);
        return buf;
    }
    int fd() const { return fd_; }

    static sockaddr_un addr(const QString& path)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = path.toUtf8();
        std::memcpy(a.sun_path, p.constData(), std::min<size_t>(static_cast<size_t>(p.size()), sizeof a.sun_path - 1));
        return a;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// Path of one of our command-line tools in the build tree.
inline QString ToolPath(const QString& name)
{
    return BuildTreeFile("tools/" + name + "/" + name);
}
