// ipc-send: sends one request to a mailslot server and prints the reply text.
//
//   ipc-send [--client NAME] [--wait MS] [--no-wait] SERVER TEXT
//
// The request is a TMessageData (this process's id and TEXT); the reply is read as a
// TResponseData. Exit codes: 0 sent (and reply printed when one was asked for),
// 1 bad arguments, 2 not delivered, 3 no reply within the wait.
#include "ipc/IPC.h"
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: ipc-send [--client NAME] [--wait MS] [--no-wait] SERVER TEXT\n");
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString clientName = QStringLiteral("ipc-send-%1").arg(::getpid());
    quint32 waitMs = 3000;
    bool wait = true;
    bool named = false; // --client given: the message carries that sender name, waiting or not
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--client" && i + 1 < args.size()) {
            clientName = args[++i];
            named = true;
        } else if (a == "--wait" && i + 1 < args.size()) {
            bool ok = false;
            waitMs = args[++i].toUInt(&ok);
            if (!ok) return usage();
        } else if (a == "--no-wait")
            wait = false;
        else if (a.startsWith("--"))
            return usage();
        else
            positional << a;
    }
    if (positional.size() != 2) return usage();

    TIPCClient client;
    if ((wait || named) && !client.CreateClient(clientName)) {
        std::fprintf(stderr, "ipc-send: cannot open reply mailslot \"%s\": error %d\n", qPrintable(clientName), client.LastError);
        return 2;
    }
    TMessageData request{};
    request.ProcessId = static_cast<quint32>(::getpid());
    SetWideText(request.WideText, positional[1]);
    void* response = nullptr;
    const bool sent = client.SendIpcData(positional[0], &request, sizeof request, wait, waitMs, response);
    if (!sent) {
        std::fprintf(stderr, "ipc-send: not delivered to \"%s\": error %d\n", qPrintable(positional[0]), client.LastError);
        return 2;
    }
    if (!wait) return 0;
    if (!response) {
        std::fprintf(stderr, "ipc-send: no reply within %u ms: error %d\n", waitMs, client.LastError);
        return 3;
    }
    const QString text = GetWideText(static_cast<TResponseData*>(response)->WideText);
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
    std::free(response);
    return 0;
}
