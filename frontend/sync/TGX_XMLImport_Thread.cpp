// The XML import thread: the library's import over the front end's globals.
#include "frontend/sync/TGX_XMLImport.h"

#include "frontend/data/TGX_Vars.h"

#include <QCoreApplication>

Parse_MM_XML::Parse_MM_XML(tThreadCallback aCallback) : FCallback(std::move(aCallback))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void Parse_MM_XML::run()
{
    Execute();
}

void Parse_MM_XML::SendMessageToMainThread(const QString& Msg) const
{
    if (!FCallback) return;
    tThreadCallback cb = FCallback;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [cb, Msg] { cb(Msg); }, Qt::QueuedConnection);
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
    TXMLImport(ctx).Execute();
}
