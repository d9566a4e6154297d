// Fuzz target: arbitrary datagrams sent to a mailslot server and read back the way the
// server's reader does, then handed to a reader of the request record.
#include "ipc/IPC.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir* runtime = [] {
        auto* d = new QTemporaryDir;
        qputenv("XDG_RUNTIME_DIR", d->path().toUtf8());
        return d;
    }();
    static TIPCServer* server = [] {
        auto* s = new TIPCServer;
        s->CreateServer(QStringLiteral("FuzzServer"));
        return s;
    }();
    (void)runtime;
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
        if (!path.isEmpty() && !path.startsWith(IPC::MailslotDirectory() + QLatin1Char('/'))) std::abort();
    }
    std::free(payload);
    return 0;
}
