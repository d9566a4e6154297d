#pragma once
// The tray service's mailslots: the server "TGXSysTrayIPCServer", where the infrared input
// program delivers button presses and status texts, and the client "TGXSysTray", through
// which commands go to the front end's server "TGXAppIPCServer".
#include "ipc/IPC.h"
#include "tray/TGX_SysTray_Output.h"

#include <QMutex>
#include <functional>

namespace TGX_SysTray {

inline const QString kTrayServerName = QStringLiteral("TGXSysTrayIPCServer");
inline const QString kTrayClientName = QStringLiteral("TGXSysTray");
inline const QString kFrontEndServerName = QStringLiteral("TGXAppIPCServer");
inline constexpr quint32 kFrontEndReplyTimeoutMs = 3000;

// The parts of a received text: the message (a button name or a status text) and the press
// value (0 when missing or not a 32-bit decimal number); further parts are ignored.
struct tReceivedText
{
    QString Message;
    qint64 PressValue = 0;
};
tReceivedText SplitReceivedText(const QString& Text);
// Whether a sender may have the reply sent to Name: a mailslot of its own, never a server's
// ("...IPCServer") nor the tray's own reply mailslot "TGXSysTray".
bool IsReplyMailslotName(const QString& Name);
// The part of a sender's name before its first "_" (the whole name without one).
QString ClientKind(const QString& ClientName);
// Spaces that line up what the engine appends after a message text of that length: the
// first 12 - n of 14 spaces, none from 12 characters on.
QString FillerSpaces(const QString& MessageText);

class tTrayMailslots
{
public:
    explicit tTrayMailslots(tTrayOutput Out) : out_(std::move(Out)) {}

    // How long SendIPCMessage waits for the front end's reply.
    quint32 ReplyTimeoutMs = kFrontEndReplyTimeoutMs;

    // Run for every message before it is judged: the active-profile decision.
    std::function<void()> RefreshProfile;
    // Runs a remote button (the action engine).
    std::function<void(const QString& Button, qint64 PressValue)> ProcessButton;
    // The reply to a waiting sender's "Ping".
    QString ServiceVersion;
    // The reply to any other waiting sender: "Handled|" + this.
    std::function<QString()> LongPressList;

    bool CreateClient() { return Client.CreateClient(kTrayClientName); }
    // Opens the server and binds its receive event to ServerRecieveIpcData.
    bool CreateTGXServer();
    // One received message (main thread, one at a time).
    void ServerRecieveIpcData(QObject* Sender, QString& ClientName, quint32& MessageId, bool& ClientWaitingForResponse, void*& Data);
    // Sends one command to the front end and returns its reply, empty when there is none
    // (any thread; the calls share the one client and are made one at a time).
    QString SendIPCMessage(const QString& Text);

    TIPCServer Server;
    TIPCClient Client;

private:
    tTrayOutput out_;
    QMutex sendLock_;
};

} // namespace TGX_SysTray
