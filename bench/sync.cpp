// The stand-alone movie library sync over a generated library of 10,000 title folders
// (warm cache), against `find` over the same tree in the same run:
//   - full sync from an empty library and no snapshot,
//   - smart sync right after, nothing changed,
//   - smart sync after touching the documents or flag files of 10 title folders.
// Each step is one timed call of SyncMovies (these are state changes, not loops).
//   bench_sync [--titles=N] [--seed=S] [--perf-log] [--pieces]
// --perf-log switches the sync's own performance log on and prints its summary lines after
// each step; --pieces times the sync's pieces one by one on the synced library at the end.
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Sort.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "tests/support/FakeServices.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "tests/support/FakePrompt.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_titles = 10000;
quint32 g_seed = 1;
bool g_perfLog = false;
bool g_pieces = false;
QString g_root; // the generated tree (its Movies folder is the library folder)
QString g_programDir;

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Titles the generator's folders make: per ten folders one each for the video file, DVD,
// Blu-ray, ISO, flagged and nested HD DVD kinds; the TV box set and its series parent; the
// exported series (one parent holding its episodes); the box set parent and its two
// children; the folder with a document but no media is neither imported (no box set
// parent) nor, every other time, scanned (do-not-add marker).
int ExpectedTitles(int folders)
{
    static const int perKind[10] = {1, 1, 1, 1, 2, 1, 3, 1, 1, 0};
    int n = 0;
    for (int i = 0; i < folders; ++i) n += perKind[i % 10];
    return n;
}

// Best of three runs of `find <tree> > /dev/null`.
double FindSeconds()
{
    double best = 1e9;
    for (int k = 0; k < 3; ++k) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("find"), {g_root});
        p.waitForFinished(-1);
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

int CountEntries()
{
    int n = 0;
    QDirIterator it(g_root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// The folder the generator wrote title i into ("<name> (i)", nested for the HD DVD kind).
QString TitleFolder(int i)
{
    const QString suffix = QStringLiteral(" (%1)").arg(i);
    const QString nested = QStringLiteral("Collection %1").arg(i);
    QDirIterator it(g_root + QStringLiteral("/Movies"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        const QString name = it.fileName();
        if (name.endsWith(suffix)) return dir;
        if (name == nested) {
            QDirIterator inner(dir, QDir::Dirs | QDir::NoDotAndDotDot);
            if (inner.hasNext()) return inner.next();
        }
    }
    return {};
}

// The file whose date marks title folder i as changed: its flag file when it has one,
// otherwise its title, series or folder document.
QString ChangeMarker(int i)
{
    const QDir d(TitleFolder(i));
    if (!d.exists()) return {};
    if (d.exists(QStringLiteral("TGX_WatchList.txt"))) return d.filePath(QStringLiteral("TGX_WatchList.txt"));
    const QStringList docs = d.entryList({QStringLiteral("*mmTitle.xml"), QStringLiteral("*mmSeries.xml"), QStringLiteral("mymovies.xml")},
        QDir::Files, QDir::Name);
    return docs.isEmpty() ? QString() : d.filePath(docs.first());
}

struct Step
{
    const char* name;
    double secs = 0, cpu = 0;
    int titles = 0;
    int folders = 0;    // scan records of the sync
    int reimported = 0; // folders the comparison left to import
    int errors = 0;     // lines of the sync error log
    QStringList firstErrors;
    bool ok = false;
};

void PrintPerfLog()
{
    const QStringList logs = QDir(g_programDir + QStringLiteral("/Logs")).entryList({QStringLiteral("PerformanceLog_*.txt")}, QDir::Files, QDir::Time);
    for (const QString& name : logs) {
        QFile f(g_programDir + QStringLiteral("/Logs/") + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.trimmed().startsWith('[') && !line.contains("Loading: ") && !line.contains("XML File Loaded") && !line.contains("Parsing ") && !line.contains("Processing Done"))
                std::printf("    %s\n", line.trimmed().constData());
        f.close();
        f.remove();
    }
}

Step RunSync(const char* name)
{
    tMovieSyncHost host;
    Step s;
    host.OfferErrors = [&s] {
        s.errors = int(ErrorLog.size());
        s.firstErrors = ErrorLog.mid(0, 4);
        return true;
    };
    s.name = name;
    const double cpu0 = CpuSeconds();
    QElapsedTimer t;
    t.start();
    s.ok = SyncMovies(host);
    s.secs = t.nsecsElapsed() / 1e9;
    s.cpu = CpuSeconds() - cpu0;
    s.titles = int(MovieDB.Title.size());
    s.folders = TGX_SyncMovies::DirCount;
    s.reimported = int(Directories.size());
    if (g_perfLog) PrintPerfLog();
    return s;
}

void PrintStep(const Step& s, double find, double target)
{
    std::printf("%-34s %7.3f s  (cpu %6.3f s)  %6d titles  %6d folders scanned  %5d re-imported  %5d error-log lines  sync/find %6.1f  target < %.1f s%s%s\n",
        s.name, s.secs, s.cpu, s.titles, s.folders, s.reimported, s.errors, s.secs / find, target, s.secs < target ? "" : "  ** SLOWER THAN TARGET **",
        s.ok ? "" : "  ** SYNC RETURNED FALSE **");
}

template <typename F>
void TimePiece(const char* name, F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    std::printf("    %-52s %8.3f s\n", name, t.nsecsElapsed() / 1e9);
}

// The pieces of a sync, one by one, on the library the steps left behind.
void TimePieces()
{
    std::printf("\npieces of a sync on the synced library (%d titles):\n", int(MovieDB.Title.size()));
    tDirectories snapshot;
    TimePiece("load the snapshot", [&] { LoadSmartSyncFile(SmartSyncFile, snapshot); });
    TimePiece("save the snapshot", [&] { SaveSmartSyncFile(SmartSyncFile + QStringLiteral(".bench"), snapshot); });
    QFile::remove(SmartSyncFile + QStringLiteral(".bench"));
    Directories = snapshot;
    OldDirs = snapshot;
    TimePiece("CompareSnapshots (nothing changed)", [] { CompareSnapshots(); });
    Directories.clear();
    OldDirs.clear();
    TimePiece("SortMovieDB", [] { SortMovieDB(); });
    const QStringList errors = ErrorLog;
    TimePiece("EvaluateBoxSets", [] { EvaluateBoxSets(); });
    ErrorLog = errors;
    int boxSets = 0, series = 0;
    TimePiece("box set / series watched state (every parent)", [&] {
        const WatchedLookupScope lookups; // as the sync runs it
        for (int t = 0; t < MovieDB.Title.size(); ++t) {
            const QString id = MovieDB.Title[t].ID;
            if (MovieDB.Title[t].SeriesBoxSetParent)
                ToggleBoxSetWatchedStatus(id), ++boxSets;
            else if (MovieDB.Title[t].TVSeriesParent)
                ToggleSeriesWatchedStatus(id), ++series;
        }
    });
    std::printf("      (%d box set parents, %d series parents)\n", boxSets, series);
    TimePiece("save the library (SaveLocalMovieDB)", [] { SaveLocalMovieDB(); });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--titles=", 9) == 0)
            g_titles = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            g_seed = quint32(std::strtoul(argv[i] + 7, nullptr, 10));
        else if (std::strcmp(argv[i], "--perf-log") == 0)
            g_perfLog = true;
        else if (std::strcmp(argv[i], "--pieces") == 0)
            g_pieces = true;
    }

    // A temporary program folder before anything reads it.
    QTemporaryDir program(QDir::tempPath() + QStringLiteral("/tgx_bench_sync_prog_XXXXXX"));
    g_programDir = program.path();
    QDir(g_programDir).mkpath(QStringLiteral("registry"));
    qputenv("TGX_PROGRAM_DIR", g_programDir.toUtf8());
    qputenv("TGX_REGISTRY_ROOT", (g_programDir + QStringLiteral("/registry")).toUtf8());
    ResetProgramDirCache();

    QCoreApplication app(argc, argv);
    ScopedScriptedPrompts prompts;

    QTemporaryDir tree(QDir::tempPath() + QStringLiteral("/tgx_bench_sync_lib_XXXXXX"));
    g_root = tree.path();
    {
        QElapsedTimer t;
        t.start();
        FakeLibrary::Options o;
        o.out = g_root;
        o.titles = g_titles;
        o.seed = g_seed;
        o.locPrefix = QStringLiteral("M:\\");
        const FakeLibrary::Stats st = FakeLibrary::Generate(o);
        std::printf("generated %d title folders (%d folders, %d files, %d documents, %d entries) in %.1f s: %s\n", g_titles, st.folders, st.files,
            st.documents, CountEntries(), t.nsecsElapsed() / 1e9, qPrintable(g_root));
    }

    LibraryTestKit::PrepareMovieSync(g_root + QStringLiteral("/Movies"));
    Settings.PerfMon = g_perfLog;

    const double find = FindSeconds();
    const int expected = ExpectedTitles(g_titles);
    std::printf("find over the tree: %.3f s (best of 3)\nexpected titles: %d\n\n", find, expected);

    QList<Step> steps;
    steps << RunSync("1. full sync (empty, no snapshot)");
    if (steps.last().titles != expected) {
        std::printf("WARNING: after the full sync the library holds %d titles, expected %d; the error log begins:\n", steps.last().titles, expected);
        for (const QString& line : steps.last().firstErrors) std::printf("    %s\n", qPrintable(line));
    }
    steps << RunSync("2. smart sync, nothing changed");
    if (steps.last().reimported != 0) {
        // The first sync may itself change files (flag files the documents agree with);
        // a second unchanged sync shows the steady state.
        std::printf("NOTE: the smart sync right after the full sync re-imported %d folders\n", steps.last().reimported);
        steps << RunSync("2b. smart sync again, unchanged");
    }

    // Touch 10 title folders of different kinds: their documents, or the watch-list flag.
    QStringList touched;
    for (int k = 0; touched.size() < 10 && k < g_titles; ++k) {
        const int i = (g_titles / 2 / 20) * 20 + k; // from the middle of the library
        if (i >= g_titles || i % 10 == 9) continue; // the kind that never imports
        const QString file = ChangeMarker(i);
        if (file.isEmpty()) continue;
        QFile f(file);
        if (f.open(QIODevice::ReadWrite) && f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime))
            touched << file.mid(g_root.size() + 1);
    }
    std::printf("touched %d files:\n", int(touched.size()));
    for (const QString& f : touched) std::printf("    %s\n", qPrintable(f));
    steps << RunSync("3. smart sync, 10 titles touched");
    if (steps.last().titles != expected)
        std::printf("WARNING: after the touched smart sync the library holds %d titles, expected %d\n", steps.last().titles, expected);
    if (steps.last().reimported != int(touched.size()))
        std::printf("WARNING: the touched smart sync re-imported %d folders, expected %d\n", steps.last().reimported, int(touched.size()));

    std::printf("\nlibrary: %d title folders; find %.3f s\n", g_titles, find);
    for (const Step& s : steps) {
        const double target = s.name[0] == '1' ? 10.0 : s.name[0] == '2' ? 1.0
                                                                         : 1.5;
        PrintStep(s, find, target);
    }
    if (g_pieces) TimePieces();

    PathMap::instance().clear();
    MovieDB = tMovieDB();
    Directories.clear();
    OldDirs.clear();
    Fakes().Reset();
    tree.remove();
    return 0;
}
