// Mailslot commands from the tray service. Until the command handler lands, each received
// message is logged to the mailslot debug log.
#include "frontend/shell/TGX_Main.h"

#include "ipc/IPC.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"

QString ReceivedIpcText(const void* Data)
{
    if (!Data)
        return QString();
    const auto* msg = static_cast<const TMessageData*>(Data);
    return GetWideText(msg->WideText);
}

void TForm1::ServerRecieveIpcData(QObject*, QString& ClientName, quint32& MessageId, bool&, void*& Data)
{
    const QString text = ReceivedIpcText(Data);
    AppendStringRotated(ProgramDir() + QStringLiteral("Logs/DebugLog_IPC.txt"),
        QStringLiteral("Received from ") + LogSafeText(ClientName) + QStringLiteral(" (") +
            QString::number(MessageId) + QStringLiteral("): ") + LogSafeText(text));
    if (OnIpcText)
        OnIpcText(text);
}
