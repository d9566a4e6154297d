#include "tray/TGX_PortOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace TGX_SysTray {

namespace {

// The target of a symbolic link as it stands (no path resolution); empty when unreadable.
QString LinkText(const QString& Path)
{
    char buf[4096];
    const ssize_t n = ::readlink(QFile::encodeName(Path).constData(), buf, sizeof buf);
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
}

// At most this much of a table is read: a table that grows while read cannot hold the
// lookup for long.
constexpr qint64 kMaxTableBytes = 64 * 1024 * 1024;

// The socket inode of the first entry of a /proc/net/tcp table with local port Port that has a
// socket; -1 when none has.
qint64 SocketOfPort(const QString& Table, quint16 Port)
{
    QFile f(Table);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    qint64 read = 0;
    f.readLine(); // the column titles
    while (!f.atEnd() && read < kMaxTableBytes) {
        const QByteArray line = f.readLine(4096);
        read += line.size();
        const QList<QByteArray> cols = line.simplified().split(' ');
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
        if (cols.size() < 10) continue;
        const qsizetype colon = cols[1].lastIndexOf(':');
        if (colon < 0) continue;
        bool ok = false;
        const uint port = cols[1].mid(colon + 1).toUInt(&ok, 16);
        if (!ok || port != Port) continue;
        // An entry without a socket (a closed connection waiting out its time) holds the port
        // for nobody: a new listener may have it.
        const qint64 inode = cols[9].toLongLong(&ok);
        if (ok && inode > 0) return inode;
    }
    return -1;
}

// The process with an open file "socket:[Inode]"; -1 when none can be seen.
qint64 ProcessOfSocket(const QString& ProcRoot, qint64 Inode)
{
    if (Inode <= 0) return -1;
    const QString target = QStringLiteral("socket:[") + QString::number(Inode) + QLatin1Char(']');
    const QStringList pids = QDir(ProcRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool ok = false;
        const qint64 id = pid.toLongLong(&ok);
        if (!ok) continue;
        // A process that ends meanwhile, or of another user, simply lists nothing.
        const QString fdDir = ProcRoot + QLatin1Char('/') + pid + QStringLiteral("/fd");
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds)
            if (LinkText(fdDir + QLatin1Char('/') + fd) == target) return id;
    }
    return -1;
}

} // namespace

QString GetProcessNameByPID(qint64 Pid, const QString& ProcRoot)
{
    if (!QFileInfo(ProcRoot).isDir()) return QStringLiteral("Unknow");
    const QString dir = ProcRoot + QLatin1Char('/') + QString::number(Pid);
    // The executable's file name; its short name (at most 15 characters) when the executable
    // cannot be read.
    const QString exe = LinkText(dir + QStringLiteral("/exe"));
    if (!exe.isEmpty()) return QFileInfo(exe.endsWith(QLatin1String(" (deleted)")) ? exe.chopped(10) : exe).fileName();
    QFile comm(dir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) return QString::fromUtf8(comm.readLine(256)).trimmed();
    return QString();
}

QString ShowTCPPortUser(quint16 Port, const QString& ProcRoot)
{
    qint64 inode = SocketOfPort(ProcRoot + QStringLiteral("/net/tcp"), Port);
    if (inode < 0) inode = SocketOfPort(ProcRoot + QStringLiteral("/net/tcp6"), Port);
    if (inode < 0) return QStringLiteral("Unused");
    const qint64 pid = ProcessOfSocket(ProcRoot, inode);
    return pid < 0 ? QString() : GetProcessNameByPID(pid, ProcRoot);
}

} // namespace TGX_SysTray
