// A changes-only run of the controller on a library of 10,000 titles, the run the export cycle
// repeats every few minutes: the generated collection (bench/GeneratedCollection.h: 6,000
// movies on discs, 500 box sets of three children, 400 TV series on two season titles each,
// 1,000 discless movies and 200 movie collections) is built by a first run, then My Movies
// changes a few titles and the next changes-only run fetches them. The fake API answers in
// process, at once, and without pictures (artwork export off), so that what is measured is
// the controller's own work around the few titles: the title lists, the ids of the library
// still unseen, the closing steps, the save.
//
// Printed per changes-only run: its time, and the time of the repack (RepackDatabases, which
// encodes the whole library and reads it back under the database lock) measured on its own
// right after; whether the run repacked by itself; and so the run with and without the repack.
//
//   bench_controller_changes_run [--units-scale PERCENT] [--changed N] [--runs N]
#include "bench/ControllerBenchSetup.h"
#include "bench/GeneratedCollection.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

int Option(const QStringList& args, const QString& name, int fallback, int low, int high)
{
    const qsizetype at = args.indexOf(name);
    return at > 0 && at + 1 < args.size() ? std::clamp(args.at(at + 1).toInt(), low, high) : fallback;
}

// The fixture with Changed of its movies (spread over the list) changed on 16 March.
QByteArray WithChangedMovies(QByteArray fixture, int movies, int changed, int round)
{
    for (int k = 0; k < changed; ++k) {
        const int i = int(qint64(k) * movies / std::max(1, changed));
        const QByteArray head = "<DiscTitle id=\"" + GeneratedCollection::Id(1, i).toUtf8() + "\"";
        const qsizetype at = fixture.indexOf(head);
        if (at < 0) continue;
        const QByteArray was = "recordChanged=\"3/14/2026 8:15:00 PM\"";
        const qsizetype date = fixture.indexOf(was, at);
        if (date < 0) continue;
        fixture.replace(date, was.size(), "recordChanged=\"3/16/2026 8:" + QByteArray::number(10 + round).rightJustified(2, '0') + ":00 PM\"");
    }
    return fixture;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int scale = Option(args, QStringLiteral("--units-scale"), 100, 1, 1000);
    const int changed = Option(args, QStringLiteral("--changed"), 20, 0, 1000);
    const int runs = Option(args, QStringLiteral("--runs"), 3, 1, 20);
    const auto scaled = [scale](int n) { return std::max(1, n * scale / 100); };
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});

    TestProgramDir dir;
    const GeneratedCollection::tSize size{scaled(6000), scaled(500), scaled(400), scaled(1000), scaled(200)};
    const QByteArray fixture = GeneratedCollection::Fixture(size);
    GeneratedCollection::WriteFixture(dir, fixture);
    FakeMyMoviesAPI api;
    QString error;
    if (!api.LoadFixtureFile(dir.file(QStringLiteral("api/collection.xml")), &error) || !api.Start()) {
        std::fprintf(stderr, "fake API: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("TGX_MM_API_PORT", QByteArray::number(api.Port()));

    SetUpBenchController(dir);
    TGXME.ExportArtwork = false;
    SetUpBenchFirstRun();

    TForm1 form;
    QElapsedTimer clock;
    clock.start();
    form.Button_ExportClick(TExportSender::Button_Export); // the first run: every title
    std::printf("units %d; the first run built %lld titles in %.1f s\n", size.Units(), static_cast<long long>(TGXME.MovieDB.Title.size()),
        double(clock.elapsed()) / 1000.0);

    // From now on a run looks only for changes since 15 March.
    const TDateTime since = EncodeDelphiDate(2026, 3, 15);
    for (int round = 1; round <= runs; ++round) {
        WriteRegDateTime(QString(), QStringLiteral("LastRun"), since);
        TGXME.LastRun = since;
        if (!api.LoadFixture(WithChangedMovies(fixture, size.Movies, changed, round), &error)) {
            std::fprintf(stderr, "fake API: %s\n", qPrintable(error));
            return 1;
        }
        api.ClearRequests();
        const QString repackLine = QStringLiteral("[RepackDatabases]");
        clock.restart();
        form.Button_ExportClick(TExportSender::Button_Export);
        const double runMs = double(clock.nsecsElapsed()) / 1e6;
        const qint64 fetched = api.Count(QStringLiteral("GetTitleAndPersonalData"));
        clock.restart();
        RepackDatabases();
        const double repackMs = double(clock.nsecsElapsed()) / 1e6;
        const bool repacked = QHB.LastRunRepacked;
        std::printf("changes-only run %d: %lld titles fetched of %lld; run %.1f ms (%s); repack alone %.1f ms; the run with the repack %.1f ms, "
                    "without %.1f ms\n",
            round, static_cast<long long>(fetched), static_cast<long long>(TGXME.MovieDB.Title.size()), runMs,
            repacked ? "it repacked" : "no repack", repackMs, repacked ? runMs : runMs + repackMs, repacked ? runMs - repackMs : runMs);
        Q_UNUSED(repackLine);
    }
    std::printf("export errors %d\n", int(TGXME.ExportErrorCount));
    qunsetenv("TGX_MM_API_PORT");
    return 0;
}
