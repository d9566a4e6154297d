#pragma once
// Which process holds a local TCP port: the kernel's TCP tables (/proc/net/tcp and tcp6, every
// state) give the socket of the first entry with that local port, and the process whose open
// files include that socket is its owner.
#include <QString>

namespace TGX_SysTray {

// The executable name of the process owning local TCP port Port; "Unused" when no entry has
// that port (entries of closed connections without a socket do not count); empty when the
// owner has ended or cannot be read (another user's process).
// ProcRoot is the proc file system (tests give a fixture folder).
QString ShowTCPPortUser(quint16 Port, const QString& ProcRoot = QStringLiteral("/proc"));
// The executable name of process Pid; empty when there is no such process; "Unknow" when the
// process list cannot be read at all.
QString GetProcessNameByPID(qint64 Pid, const QString& ProcRoot = QStringLiteral("/proc"));

} // namespace TGX_SysTray
