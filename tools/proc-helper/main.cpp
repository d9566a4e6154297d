// proc-helper: a small program that the process and window tests start.
//
//   proc-helper args FILE [ARG...]     writes its arguments to FILE (JSON array), exits 0
//   proc-helper exit N                 exits with code N
//   proc-helper sleep MS               sleeps MS milliseconds, exits 0
//   proc-helper window CLASS TITLE     registers a window endpoint, prints "READY" and one
//                                      line per command received; ends at a close request
//   proc-helper --version              prints its file name and the embedded version
#include "platform/ProgramVersion.h"
#include "platform/WindowRegistry.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {
void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toUtf8().constData(),
                qPrintable(EmbeddedVersionText()));
            return 0;
        }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 64;
    const QString mode = args[1];
    if (mode == "args" && args.size() >= 3) {
        QFile f(args[2]);
        if (!f.open(QIODevice::WriteOnly)) return 65;
        f.write(QJsonDocument(QJsonArray::fromStringList(args.mid(3))).toJson(QJsonDocument::Compact));
        return 0;
    }
    if (mode == "exit" && args.size() == 3) return args[2].toInt();
    if (mode == "sleep" && args.size() == 3) {
        QThread::msleep(args[2].toULong());
        return 0;
    }
    if (mode == "window" && args.size() == 4) {
        TWindowEndpoint window(args[2], args[3]);
        window.OnRaise = [] { say("RAISE"); };
        window.OnRestore = [] { say("RESTORE"); };
        window.OnMinimize = [] { say("MINIMIZE"); };
        window.OnKey = [](int vk, int) { say(QStringLiteral("KEY %1").arg(vk)); };
        window.OnQueryEndSession = [] { say("QUERYENDSESSION"); return 1; };
        window.OnClose = [&] { say("CLOSE"); app.quit(); };
        if (!window.Listen()) return 66;
        say("READY");
        return app.exec();
    }
    return 64;
}
