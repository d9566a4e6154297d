#pragma once
// The controller's artwork share (unit TGX_QHBShare, its routines in a namespace of that name): "\\" + QHBNameOrIP + "\QHB" with its "\MovieCache" folder,
// reached through the path map (a share the user mounted, or the NetShare folder of a
// controller on this PC). The log-on after every library import (its lines go to the sync
// log) and the settings screen's test of the share (message boxes only). The share password
// is never logged or shown: both show it as eight "*".
#include <QString>
#include <functional>

namespace TGX_QHBShare {

// "\\host\QHB" ("" without a host) and its artwork folder "\\host\QHB\MovieCache".
QString QHBShareFolder();
QString QHBShareArtFolder();
// The account passed to the system: the host in lower case + "\" + the share user name.
QString QHBShareAccount(const QString& Host, const QString& UserName);
// The password as logs and boxes show it.
inline QString MaskedSharePassword()
{
    return QStringLiteral("********");
}
// Whether the mapped folder of a share path can be read.
bool ShareFolderReadable(const QString& WindowsPath);
// The system's text for a share result code: "System Error.  Code: <n>." CR LF + reason.
QString ShareSystemErrorText(int Code);

// How the share is connected: NetShareConnect of the path map (0 or a system error code).
// Tests install one of their own; an empty function restores it.
using tShareConnector = std::function<int(const QString& RemoteName, const QString& Account, const QString& Password)>;
void SetShareConnector(tShareConnector Connector);

void ConnectToQHBShare();
void QHBShareConnectivityTest();

} // namespace TGX_QHBShare
