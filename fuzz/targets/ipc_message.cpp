// Arbitrary datagrams sent to a mailslot server and read back the way the server's reader
// does, then handed to a reader of the request record.
#include "fuzz/targets/FuzzTargets.h"
#include "ipc/IPC.h"

#include <QCoreApplication>

#include <cstdlib>

int Fuzz_ipc_message(const uint8_t* data, size_t size)
{
    FuzzSupport::EnsureApplication();
    FuzzSupport::UsePrivateRuntimeDir();
    static TIPCServer* server = nullptr;
    if (!server) {
        server = new TIPCServer;
        server->CreateServer(QStringLiteral("FuzzServer"));
        // Stopped with the application (its reader thread must not outlive it).
        qAddPostRoutine([] { delete server; server = nullptr; });
    }
    if (size > 200000) return 0;
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (IPC::SendToMailslot(QStringLiteral("FuzzServer"), message) != 0) return 0;
    QString name;
    quint32 id = 0;
    bool waiting = false;
    void* payload = nullptr;
    if (server->ReadData(name, id, waiting, payload) && payload) {
        const auto* request = static_cast<const TMessageData*>(payload);
        const QString text = GetWideText(request->WideText);
        volatile qsizetype sink = text.size() + name.size() + request->ProcessId;
        (void)sink;
        // A reply to the name the trailer carried never leaves the mailslot folder.
        const QString path = IPC::MailslotPath(name.left(IPC::MaxClientNameChars));
        FUZZ_CHECK(path.isEmpty() || path.startsWith(IPC::MailslotDirectory() + QLatin1Char('/')));
    }
    std::free(payload);
    return 0;
}
