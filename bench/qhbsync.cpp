// The front end's collection sync of a 10,000-title library from the real controller program
// on loopback: from the connect to the library replaced and its save started, and the longest
// time between two ticks of the conversation (the main thread is never blocked longer). Prints
// the figures of each run (--runs=N, default 5) and their median.
#include "bench/LibraryBuilder.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/sync/TGX_QHBSyncVars.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The controller program beside this benchmark in the build tree.
QString BuildTreeFile(const QString& relative)
{
    // The path starts at the folder of the running executable, so the QCoreApplication must exist
    // before this is called. cleanPath folds the step up: /build/bench with qhb/QHB becomes
    // /build/qhb/QHB.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative);
}

int main(int argc, char** argv)
{
    // A value of 0, or text that atoi reads as 0, is raised to 1, so the median lookups at the end
    // have an element to index.
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
    QCoreApplication app(argc, argv);
    SetSleepsDisabled(true);

    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file(QStringLiteral("Data")));
    {
        // The library file is written before the program starts. The block frees the built library
        // and its stream before anything is timed.
        LibraryBuilder::Options o;
        o.Titles = 10000;
        tMovieDB db = LibraryBuilder::BuildLibrary(o);
        db.LastRefresh = 46000.5;
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(b, db, TypeInfo<tMovieDB>(), cMovieDBVersion);
        qhb.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), bytes);
        std::printf("library: %d titles, stream %.1f MB\n", int(db.Title.size()), bytes.size() / 1e6);
    }
    if (!qhb.Start()) {
        std::printf("QHB did not start\n");
        return 1;
    }
    {
        // The first run must not include the program's start-up, so a throwaway client waits up to
        // 30 seconds for an answer. It is gone before the front end's client connects.
        TSyncTestClient probe;
        if (!probe.Connect(qhb.port, 30000)) {
            std::printf("QHB does not answer\n");
            return 1;
        }
    }

    TestProgramDir frontEnd;
    qputenv("TGX_QHB_PORT", QByteArray::number(qhb.port));
    ScopedScriptedPrompts prompts;
    InstallFakeServices();
    tQHBSyncClient client;
    InstallService<tControllerSyncService>(&client);
    Settings.UseQHB = true;
    Settings.QHBNameOrIP = QStringLiteral("127.0.0.1");
    Settings.QHBTimeout = 10;
    TGXVersion = EmbeddedVersionText();

    std::vector<double> total, gaps;
    for (int r = 0; r < runs; ++r) {
        // Library and sync time are both put back, so no run begins with what the run before it
        // left behind.
        MovieDB = tMovieDB();
        Settings.LastQHBSync = NeverSyncedDateTime();
        QElapsedTimer t;
        qint64 saveStartedMs = -1;
        // The fake service only notes the time at which the save would begin. The lambda holds
        // references to this iteration's locals, so it is assigned anew in each run before the
        // sync starts.
        Fakes().UpdateLocalMovieDB = [&] { saveStartedMs = t.elapsed(); };
        client.ResetTickGap();
        t.start();
        client.SyncQHB();
        // The wait ends when the save begins, when the client is neither syncing nor connected any
        // more, or after 60 seconds. Without a save the time stays at -1.
        WaitUntil([&] { return saveStartedMs >= 0 || (!QHBMovieDBSyncing && !client.Connected()); }, 1, 60000);
        total.push_back(double(saveStartedMs));
        gaps.push_back(double(client.LongestTickGapMs()));
        std::printf("run %d: connect to save started %lld ms, titles %d, longest gap between ticks %lld ms\n", r + 1,
            static_cast<long long>(saveStartedMs), int(MovieDB.Title.size()), static_cast<long long>(client.LongestTickGapMs()));
        // The connection can outlast the start of the save, so the next run waits for it to close
        // and begins with a connect of its own.
        WaitUntil([&] { return !client.Connected(); }, 1, 10000);
    }
    // The two lists are sorted separately, so the medians may come from different runs. Five runs
    // give element 2, the middle one; four also give element 2, the upper of the two middle
    // values.
    std::sort(total.begin(), total.end());
    std::sort(gaps.begin(), gaps.end());
    std::printf("median: connect to save started %.0f ms (target < 3000), longest tick gap %.0f ms (target < 50)\n", total[total.size() / 2],
        gaps[gaps.size() / 2]);
    return 0;
}
