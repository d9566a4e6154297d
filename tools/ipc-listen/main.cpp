// ipc-listen: opens a mailslot server, prints every request and optionally answers it.
//
//   ipc-listen [--reply TEXT | --echo] [--delay-ms MS] [--count N] NAME
//
// Prints "READY" once the mailslot is open, then one line per request:
//   client name TAB message id TAB waiting flag (0/1) TAB process id TAB text
// --reply answers every request with TEXT, --echo with the request's own text;
// --delay-ms blocks the main thread that long before answering (a busy front end);
// --count ends the program after N requests.
#include "ipc/IPC.h"
#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: ipc-listen [--reply TEXT | --echo] [--delay-ms MS] [--count N] NAME\n");
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString replyText;
    bool reply = false, echo = false;
    int delayMs = 0, count = -1;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--reply" && i + 1 < args.size()) {
            reply = true;
            replyText = args[++i];
        } else if (a == "--echo")
            echo = true;
        else if (a == "--delay-ms" && i + 1 < args.size())
            delayMs = args[++i].toInt();
        else if (a == "--count" && i + 1 < args.size())
            count = args[++i].toInt();
        else if (a.startsWith("--"))
            return usage();
        else
            positional << a;
    }
    if (positional.size() != 1) return usage();

    TIPCServer server;
    int received = 0;
    server.OnRecieveIpcData = [&](QObject*, QString& clientName, quint32& messageId, bool& waiting, void*& data) {
        const auto* request = static_cast<const TMessageData*>(data);
        const QString text = GetWideText(request->WideText);
        std::printf("%s\t%u\t%d\t%u\t%s\n", clientName.toUtf8().constData(), messageId, waiting ? 1 : 0,
            request->ProcessId, text.toUtf8().constData());
        std::fflush(stdout);
        if (delayMs > 0) QThread::msleep(static_cast<unsigned long>(delayMs));
        if (reply || echo) {
            TResponseData response{};
            SetWideText(response.WideText, echo ? text : replyText);
            if (!server.SendIpcData(clientName, messageId, &response, sizeof response))
                std::fprintf(stderr, "ipc-listen: reply to \"%s\" failed: error %d\n", qPrintable(clientName), server.LastError);
        }
        if (count > 0 && ++received >= count) QTimer::singleShot(0, &app, [&] { app.quit(); });
    };
    if (!server.CreateServer(positional[0])) {
        std::fprintf(stderr, "ipc-listen: cannot open mailslot \"%s\": error %d\n", qPrintable(positional[0]), server.LastError);
        return 2;
    }
    std::printf("READY\n");
    std::fflush(stdout);
    const int rc = app.exec();
    server.FreeServer();
    return rc;
}
