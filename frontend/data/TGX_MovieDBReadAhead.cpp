#include "frontend/data/TGX_MovieDBReadAhead.h"

#include "frontend/data/TGX_MovieDB.h"
#include "library/TGX_MovieDBFile.h"
#include "platform/FileStamp.h"
#include "platform/GlobalsReset.h"

#include <QThread>

#include <future>
#include <mutex>

namespace {

struct tReadAhead
{
    bool decoded = false;
    tFileStamp stamp; // of the file the decode read
    tMovieDB db;
};

std::mutex Lock;
QString AheadPath;
std::future<tReadAhead> Ahead;

// The tests' reset of the globals forgets a read ahead too.
const tGlobalsResetRegistrar ReadAheadRegistrar{DropMovieDBReadAhead};

} // namespace

void StartMovieDBReadAhead(const QString& fileName)
{
    // The toolkit takes the first thread that makes one of its objects for the main thread. The
    // read ahead starts before the application object exists: this thread makes itself known
    // first, or the decode's thread could take that place, and with it the application object's
    // events and, once it ends, the main thread's objects.
    (void)QThread::currentThread();
    DropMovieDBReadAhead();
    std::lock_guard l(Lock);
    AheadPath = fileName;
    Ahead = std::async(std::launch::async, [fileName] {
        tReadAhead r;
        r.decoded = DecodeMovieDBFile(fileName, cMovieDBVersion, r.db, &r.stamp);
        return r;
    });
}

std::optional<tMovieDB> TakeMovieDBReadAhead(const QString& fileName)
{
    std::future<tReadAhead> ahead;
    {
        std::lock_guard l(Lock);
        if (!Ahead.valid() || AheadPath != fileName) return std::nullopt;
        ahead = std::move(Ahead);
        AheadPath.clear();
    }
    tReadAhead r = ahead.get();
    if (!r.decoded || !r.stamp.exists || StampOf(fileName) != r.stamp) return std::nullopt;
    return std::move(r.db);
}

void DropMovieDBReadAhead()
{
    std::future<tReadAhead> ahead;
    {
        std::lock_guard l(Lock);
        ahead = std::move(Ahead);
        AheadPath.clear();
    }
    // The future's end waits for the decode; the library it read is freed here.
}
