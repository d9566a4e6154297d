// A front end's upload of many watch-list entries into a household's library (10,000 titles,
// 20 users, 200,000 watch events, 5,000 watch-list entries): the merge alone for 10k, 20k,
// 40k and 80k new entries, and the uploads through the sync server on loopback while another
// front end asks for the user database again and again (its longest wait is the time the
// upload holds the database lock). Uploads above the server's bound are refused whole.
// Prints its figures.
#include "bench/LibraryBuilder.h"
#include "controller/core/QHB_Changes.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/server/QHB_SyncServer.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/support/SyncClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

tMovieDB Household()
{
    LibraryBuilder::Options o;
    o.Titles = 10000;
    o.Users = 20;
    o.WatchEvents = 200000;
    o.WatchListEntries = 5000;
    return LibraryBuilder::BuildLibrary(o);
}

// N new watch-list entries: titles of the library for users 20 and up, so none is on a list.
tUserDB Upload(const tMovieDB& Library, int N)
{
    tUserDB up;
    up.WatchLists.reserve(N);
    for (int i = 0; i < N; ++i) up.WatchLists.append({900000 + i, 20 + i / int(Library.Title.size()), Library.Title[i % Library.Title.size()].ID, true, true});
    return up;
}

QByteArray Encoded(const tUserDB& Up)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(b, Up, TypeInfo<tUserDB>(), cUserDBVersion);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TGX_PROGRAM_DIR", dir.path().toUtf8());
    ResetProgramDirCache();
    QDir().mkpath(dir.path() + "/Data");
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});
    TGXME.DataDir = dir.path() + "/Data/";
    const tMovieDB household = Household();

    std::printf("merge alone (under the database lock):\n");
    for (const int n : {10000, 20000, 40000, 80000}) {
        const tUserDB up = Upload(household, n);
        TGXME.MovieDB = household;
        QElapsedTimer t;
        t.start();
        {
            QMutexLocker lock(&DatabaseLock);
            MergeUserDBUpdate(up);
        }
        std::printf("  %6d entries: %8.1f ms (list %lld entries after)\n", n, t.nsecsElapsed() / 1e6, static_cast<long long>(TGXME.MovieDB.UserDB.WatchLists.size()));
    }

    std::printf("through the sync server, beside a front end asking for the user database:\n");
    TGXME.MovieDB = household;
    SaveDatabases();
    TSyncServer server(QStringLiteral("7.1.2026.0001"), tSyncServerHooks{});
    server.Start(0);
    for (const int n : {20000, 80000}) {
        TGXME.MovieDB = household;
        const QByteArray upload = Encoded(Upload(household, n));
        std::atomic<bool> uploading{true};
        std::atomic<qint64> longest{0};
        std::atomic<int> asked{0};
        std::thread other([&] {
            TSyncTestClient c;
            if (!c.Connect(server.Port(), 10000)) return;
            while (uploading) {
                QElapsedTimer w;
                w.start();
                QByteArray stream;
                if (!c.SendRequest("UpdateUserDB") || c.ReadLine(600000) != "SendingUserDB" || !c.ReadStream(stream)) return;
                longest = std::max<qint64>(longest, w.elapsed());
                ++asked;
            }
        });
        TSyncTestClient c;
        c.Connect(server.Port(), 10000);
        QElapsedTimer t;
        t.start();
        c.SendRequest("SendUserDB");
        c.ReadLine();
        c.SendStream(upload);
        const QString answer = c.ReadLine(600000);
        const qint64 took = t.elapsed();
        uploading = false;
        other.join();
        std::printf("  %6d entries (%lld bytes): answered \"%s\" after %lld ms; the other front end asked %d times, its longest wait %lld ms\n", n,
            static_cast<long long>(upload.size()), answer.isEmpty() ? "(closed: refused)" : qPrintable(answer), static_cast<long long>(took), int(asked),
            static_cast<long long>(longest));
    }
    server.Stop();
    return 0;
}
