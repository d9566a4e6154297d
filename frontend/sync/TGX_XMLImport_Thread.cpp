// The XML import thread: the library's import over the front end's globals.
#include "frontend/sync/TGX_XMLImport.h"

#include "frontend/data/TGX_Vars.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>
#include <mutex>
#include <vector>

namespace {
// How long the texts of the import gather before the main thread takes them.
constexpr int kMessageBatchMs = 20;
} // namespace

struct Parse_MM_XML::MessageQueue
{
    std::mutex lock;
    std::deque<QString> texts;
    // Texts the main thread is done with. The import thread frees them: they come from its
    // heap, and freeing them on the main thread would contend for that heap's lock.
    std::vector<QString> spent;
};

Parse_MM_XML::Parse_MM_XML(tThreadCallback aCallback) : FCallback(std::move(aCallback)), FQueue(std::make_shared<MessageQueue>())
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
    bool post = false;
    std::vector<QString> spent;
    {
        const std::lock_guard<std::mutex> l(FQueue->lock);
        post = FQueue->texts.empty();
        FQueue->texts.push_back(Msg);
        spent.swap(FQueue->spent);
    }
    spent.clear();
    if (!post) return; // the hand-over asked for the texts before it takes this one too
    // The main thread takes the texts a moment later, together with those that come
    // meanwhile: it wakes a few times per second of import, not once per text.
    auto handOver = [cb = FCallback, queue = FQueue] {
        for (;;) {
            QString msg;
            {
                const std::lock_guard<std::mutex> l(queue->lock);
                if (queue->texts.empty()) return;
                msg = std::move(queue->texts.front());
                queue->texts.pop_front();
            }
            cb(msg);
            const std::lock_guard<std::mutex> l(queue->lock);
            queue->spent.push_back(std::move(msg));
        }
    };
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handOver] { QTimer::singleShot(kMessageBatchMs, QCoreApplication::instance(), handOver); }, Qt::QueuedConnection);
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
