// The XML import thread: the library's import over the front end's globals.
#include "frontend/sync/TGX_XMLImport.h"

#include "frontend/data/TGX_Vars.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

Parse_MM_XML::Parse_MM_XML(tThreadCallback aCallback, tImportMessagePace aPace)
    : FCallback(std::move(aCallback)), FQueue(std::make_shared<TImportMessageQueue>(std::move(aPace)))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    setObjectName(QStringLiteral("TGX import")); // the thread's name in the system's views
    start();
}

void Parse_MM_XML::run()
{
    Execute();
}

void Parse_MM_XML::SendMessageToMainThread(const QString& Msg) const
{
    if (!FCallback) return;
    std::vector<QString> spent;
    const int delay = FQueue->Push(Msg, spent);
    spent.clear();
    if (delay < 0) return; // a hand-over on its way takes this text too
    // The main thread takes every text that came until the hand-over runs: it wakes a few
    // times per second of import, not once per text.
    auto handOver = [cb = FCallback, queue = FQueue, delay] {
        QString msg;
        while (queue->Next(delay, msg)) {
            cb(msg);
            queue->Spent(std::move(msg));
        }
    };
    if (delay == 0)
        QMetaObject::invokeMethod(QCoreApplication::instance(), handOver, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [handOver, delay] { QTimer::singleShot(delay, QCoreApplication::instance(), handOver); }, Qt::QueuedConnection);
}

void Parse_MM_XML::SyncException(int I, int D, const QString& ExType, int TitAdded, const QString& FileName)
{
    tLibraryContext ctx = FrontEndLibraryContext();
    ctx.Progress = [this](const QString& msg) { SendMessageToMainThread(msg); };
    TXMLImport(ctx).SyncException(I, D, ExType, TitAdded, FileName);
}

void Parse_MM_XML::Execute()
{
    tLibraryContext ctx = FrontEndLibraryContext();
    ctx.Progress = [this](const QString& msg) { SendMessageToMainThread(msg); };
    ctx.Stopped = [this] { return FStop.load(); };
    TXMLImport(ctx).Execute();
}
