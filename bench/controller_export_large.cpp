// The controller's first export of a large collection: 10,000 units served by the program
// tools/fake-mymovies (its own process, so that the controller's memory is measured alone):
// 6,000 movies on discs, 500 box sets of three children, 800 TV titles of 400 series with
// 3,200 episodes, 1,000 discless movies and 200 movie collections, with covers, posters,
// backdrops and series pictures. The run is the first changes-only run of a new controller
// (no LastRun yet: every title counts as changed), as the export cycle starts it.
//
// Printed: the run's time, the fake API's own service time (the sum of its request handling)
// and the ratio of the two, requests a unit, connections opened, pictures downloaded
// (GetImage requests) and titles fetched (GetTitleAndPersonalData requests), the controller's
// resident memory before and after the run, and its heap in use after the run (with the large
// blocks that have memory of their own, such as the library's title array).
//
// The export runs twice, each in a process of its own: against the fake answering at once
// (the run is the controller's own work) and against the fake taking the time of a real
// My Movies API for each answer (5.2 ms, what a household's server took a request); a summary
// line gives both side by side. --service-delay MS runs the one export against a fake taking
// MS milliseconds an answer.
//
//   bench_controller_export_large [--units-scale PERCENT] [--service-delay MS]
#include "bench/ControllerBenchSetup.h"
#include "controller/core/QHB_Console.h"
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
#include <QProcess>
#include <QRegularExpression>

#include <malloc.h>
#include <time.h>

#include <cstdio>

namespace {

int g_scale = 100;
int Scaled(int n) { return std::max(1, n * g_scale / 100); }

QString Id(int kind, int n) { return QStringLiteral("6f1c2a40-%1-4000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0')); }

const QString kChanged = QStringLiteral("recordChanged=\"3/14/2026 8:15:00 PM\" personalDataChanged=\"3/14/2026 8:15:00 PM\"");
const QString kCollectionDates = QStringLiteral("globalDataChanged=\"3/13/2026 7:00:00 PM\" personalDataChanged=\"3/13/2026 7:00:00 PM\" "
                                                "languageDataChanged=\"3/13/2026 7:00:00 PM\" countryDataChanged=\"3/13/2026 7:00:00 PM\"");

QString Image(const QString& id, const char* type, const char* file, const QString& season = QString())
{
    return QStringLiteral("<Image id=\"%1\" type=\"%2\" file=\"%3\"%4/>")
        .arg(id, QLatin1String(type), QLatin1String(file), season.isEmpty() ? QString() : QStringLiteral(" season=\"") + season + QLatin1Char('"'));
}

QString MovieData(const QString& id, const QString& name, const QString& path, const char* pathType)
{
    return QStringLiteral("<MovieData id=\"%1\"><Movie><Global><OriginalTitle>%2</OriginalTitle><ProductionYear>2004</ProductionYear><Rating>4</Rating></Global>"
                          "<LanguageSpecific><Title>%2</Title><SortTitle>%2</SortTitle><Description>A generated movie of the large export benchmark.</Description>"
                          "<YoutubeTrailerId>yt%3</YoutubeTrailerId></LanguageSpecific><Personal><Path>%4</Path><PathType>%5</PathType><Watched>False</Watched>"
                          "</Personal></Movie></MovieData>")
        .arg(id, name, id.right(6), path, QLatin1String(pathType));
}

// A disc title; Extra goes inside its Title element.
QString DiscTitle(const QString& id, const QString& name, const QString& location, bool tv, const QString& extra, bool boxSet = false,
    const QString& members = QString())
{
    return QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"%2\" worksAsTVSeries=\"%3\" %4%5><Title IsBoxSetParent=\"%6\"><ID>%1</ID>"
                          "<LocalTitle>%2</LocalTitle><OriginalTitle>%2</OriginalTitle><SortTitle>%2</SortTitle><Type>DVD</Type><MediaType>%7</MediaType>"
                          "<ProductionYear>2001</ProductionYear><RunningTime>101</RunningTime>"
                          "<Description>A generated title for the large export benchmark, with a synopsis of a few words.</Description>"
                          "<Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers><Genres><Genre>Drama</Genre><Genre>Genre %8</Genre></Genres>"
                          "<Categories><Category>Shelf %9</Category></Categories>%10<Watched>False</Watched></Title>"
                          "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"%11\"/></DiscLocations></PersonalData></DiscTitle>")
        .arg(id, name, tv ? QStringLiteral("True") : QStringLiteral("False"), kChanged,
            members.isEmpty() ? QString() : QStringLiteral(" boxSetMembers=\"") + members + QLatin1Char('"'), boxSet ? QStringLiteral("True") : QStringLiteral("False"),
            tv ? QStringLiteral("TV Series") : QStringLiteral("Movie"))
        .arg(name.size() % 20)
        .arg(name.size() % 7)
        .arg(extra, location);
}

QString Discs(const QString& location, const QString& titles)
{
    return QStringLiteral("<Discs><Disc><Name>Disc 1</Name><LocationSideA>%1</LocationSideA><LocationTypeSideA>1</LocationTypeSideA>"
                          "<TitlesSideA>%2</TitlesSideA></Disc></Discs>")
        .arg(location, titles);
}

struct tCounts
{
    int Units = 0;
};

QByteArray Fixture(tCounts& counts)
{
    const int movies = Scaled(6000), boxSets = Scaled(500), series = Scaled(400), discless = Scaled(1000), collections = Scaled(200);
    QString xml;
    xml.reserve(64 << 20);
    xml += QStringLiteral("<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\"><Credentials apiKey=\"bench-key\"/>");
    const QString main = QStringLiteral("<Title Number=\"1\" MainMovie=\"True\"/>");
    // Movies on discs, each with its movie (trailer, movie posters), covers and a backdrop.
    for (int i = 0; i < movies; ++i) {
        const QString id = Id(1, i), movie = Id(5, i), name = QStringLiteral("Movie %1").arg(i);
        const QString loc = QStringLiteral("M:\\Movies\\") + name;
        xml += DiscTitle(id, name, loc, false, QStringLiteral("<MovieWebServiceID>%1</MovieWebServiceID>").arg(movie) + Discs(loc, main));
        xml += MovieData(movie, name, loc, "1");
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"Movie\" title=\"%2\" %3/>").arg(movie, name, kCollectionDates);
        xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "BackCover", "cover.jpg") + Image(id, "Backdrop", "backdrop.jpg");
        xml += Image(movie, "MoviePoster", "cover.jpg") + Image(movie, "MovieBackdrop", "backdrop.jpg");
    }
    // Box sets of three children; each child is a title of the list as well.
    for (int b = 0; b < boxSets; ++b) {
        const QString id = Id(2, b), name = QStringLiteral("Box Set %1").arg(b);
        QString children, members = id;
        for (int c = 0; c < 3; ++c) {
            const QString child = Id(3, b * 3 + c), childName = QStringLiteral("Box Set %1 Part %2").arg(b).arg(c + 1);
            children += QStringLiteral("<ChildTitle ID=\"%1\" LocalTitle=\"%2\"/>").arg(child, childName);
            members += QLatin1Char(',') + child;
            const QString loc = QStringLiteral("M:\\Movies\\") + childName;
            xml += DiscTitle(child, childName, loc, false, Discs(loc, main));
            xml += Image(child, "FrontCover", "cover.jpg") + Image(child, "Backdrop", "backdrop.jpg");
        }
        const QString loc = QStringLiteral("M:\\Movies\\") + name;
        xml += DiscTitle(id, name, loc, false, QStringLiteral("<ChildTitles>%1</ChildTitles>").arg(children) + Discs(loc, main), true, members);
        xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "Backdrop", "backdrop.jpg");
    }
    // TV series of two season titles, four episodes a season.
    for (int s = 0; s < series; ++s) {
        const QString guid = Id(7, s), name = QStringLiteral("Series %1").arg(s);
        QString episodes;
        for (int season = 1; season <= 2; ++season) {
            const QString id = Id(4, s * 2 + season - 1), title = name + QStringLiteral(": Season %1").arg(season);
            const QString loc = QStringLiteral("M:\\TV\\") + title;
            QString discTitles;
            for (int e = 1; e <= 4; ++e) {
                discTitles += QStringLiteral("<Title Number=\"%1\" ContainsEpisode=\"True\" TVSeason=\"%2\" TVEpisode=\"%1\"/>").arg(e).arg(season);
                const QString ep = Id(8, s * 8 + (season - 1) * 4 + e - 1);
                episodes += QStringLiteral("<EpisodeData guid=\"%1\" seasonNumber=\"%2\" episodeNumber=\"%3\"><Episode><Global><SeasonNumber>%2</SeasonNumber>"
                                           "<EpisodeNumber>%3</EpisodeNumber><SerieWebServiceID>%4</SerieWebServiceID></Global><LanguageSpecific>"
                                           "<Title>Episode %3</Title><Description>An episode.</Description></LanguageSpecific><Personal><Watched>False</Watched>"
                                           "</Personal></Episode></EpisodeData>")
                                .arg(ep)
                                .arg(season)
                                .arg(e)
                                .arg(guid);
                xml += Image(ep, "TVImage", "still.jpg");
            }
            xml += DiscTitle(id, title, loc, true, QStringLiteral("<TVWebServiceID>%1</TVWebServiceID>").arg(guid) + Discs(loc, discTitles));
            xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "BackCover", "cover.jpg");
            xml += Image(guid, "TVPoster", "cover.jpg", QString::number(season)) + Image(guid, "TVBanner", "banner.jpg", QString::number(season));
        }
        xml += QStringLiteral("<SeriesData guid=\"%1\" title=\"%2\" episodeCount=\"8\" recordChanged=\"2026-03-12T21:30:00\" personalChanged=\"2026-03-12T21:30:00\" "
                              "lastEpisodeChange=\"2026-03-12T21:30:00\" lastEpisodePersonalChange=\"2026-03-12T21:30:00\"><Series><Global>"
                              "<FirstAired>9/22/2004 12:00:00 AM</FirstAired><OriginalCountry>United Kingdom</OriginalCountry></Global><LanguageSpecific>"
                              "<Title>%2</Title><SortTitle>%2</SortTitle><Description>A generated series.</Description></LanguageSpecific></Series>%3</SeriesData>")
                   .arg(guid, name, episodes);
        xml += Image(guid, "TVPoster", "cover.jpg") + Image(guid, "TVBanner", "banner.jpg") + Image(guid, "TVBackdrop", "backdrop.jpg");
    }
    // Discless movies (media files).
    for (int i = 0; i < discless; ++i) {
        const QString id = Id(9, i), name = QStringLiteral("Discless %1").arg(i);
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"Movie\" title=\"%2\" %3/>").arg(id, name, kCollectionDates);
        xml += MovieData(id, name, QStringLiteral("M:\\Files\\") + name + QStringLiteral(".mkv"), "2");
        xml += Image(id, "MoviePoster", "cover.jpg") + Image(id, "MovieBackdrop", "backdrop.jpg");
    }
    // Movie collections of three movies.
    for (int i = 0; i < collections; ++i) {
        const QString id = Id(10, i);
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"MovieCollection\" title=\"Collection %2\" %3/>").arg(id).arg(i).arg(kCollectionDates);
        QString list;
        for (int m = 0; m < 3; ++m) list += QStringLiteral("<Movie Title=\"Movie %1\">%2</Movie>").arg(i * 3 + m).arg(Id(5, (i * 3 + m) % movies));
        xml += QStringLiteral("<MovieCollectionData id=\"%1\"><Collection><Global><OriginalTitle>Collection %2</OriginalTitle><Rating>3</Rating></Global>"
                              "<LanguageSpecific><SortTitle>Collection %2</SortTitle><Description>A generated collection.</Description></LanguageSpecific>"
                              "<Personal Title=\"Collection %2\"><CollectionNumber>%2</CollectionNumber><Added>3/13/2026</Added></Personal>"
                              "<Movies>%3</Movies></Collection></MovieCollectionData>")
                   .arg(id)
                   .arg(i)
                   .arg(list);
        xml += Image(id, "MoviePoster", "cover.jpg") + Image(id, "MovieBackdrop", "backdrop.jpg");
    }
    xml += QStringLiteral("</FakeMyMovies>");
    counts.Units = movies + boxSets * 4 + series * 2 + discless + collections;
    return xml.toUtf8();
}

// The program fake-mymovies of this build tree on a free port, its output collected.
struct tFakeProgram
{
    QProcess p;
    QString out;
    quint16 port = 0;
    bool Start(const QStringList& args)
    {
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fake-mymovies/fake-mymovies"), args + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        if (!p.waitForStarted(20000)) return false;
        static const QRegularExpression re(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
        for (int i = 0; i < 6000 && p.state() != QProcess::NotRunning; ++i) {
            const QRegularExpressionMatch m = re.match(Output());
            if (m.hasMatch()) {
                port = m.captured(1).toUShort();
                return true;
            }
            p.waitForReadyRead(100);
        }
        return false;
    }
    QString Output()
    {
        out += QString::fromUtf8(p.readAllStandardOutput());
        return out;
    }
    ~tFakeProgram()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

double RssMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A line of /proc/self/status in MiB ("RssAnon", "RssFile").
double StatusMiB(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(name) + ':')) return double(line.mid(int(qstrlen(name)) + 1).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return 0;
}

// CPU seconds (user and system) of the process and of the calling thread.
double CpuSeconds(clockid_t Clock)
{
    timespec t{};
    clock_gettime(Clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double HeapInUseMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }
// Blocks large enough to have memory of their own (the library's title array).
double OwnBlocksMiB() { return double(mallinfo2().hblkhd) / (1024.0 * 1024.0); }

} // namespace

// Runs this program once for each service delay and prints what each printed, then both
// runs' times side by side.
int RunBoth(const QStringList& args)
{
    const QStringList delays{QStringLiteral("0"), QStringLiteral("5.2")};
    QStringList summary;
    int rc = 0;
    for (const QString& delay : delays) {
        std::printf("== fake API answering %s\n", delay == QLatin1String("0") ? "at once" : qPrintable(QStringLiteral("in %1 ms a request").arg(delay)));
        std::fflush(stdout);
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), args.mid(1) + QStringList{QStringLiteral("--service-delay"), delay});
        if (!run.waitForFinished(-1) || run.exitCode() != 0) rc = 1;
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        std::printf("%s", qPrintable(out));
        static const QRegularExpression times(QStringLiteral("export run ([0-9.]+) s; the fake API's own service time ([0-9.]+) s; ratio ([0-9.]+)"));
        const QRegularExpressionMatch m = times.match(out);
        summary << QStringLiteral("API %1 ms a request: run %2 s, API %3 s, ratio %4")
                       .arg(delay, m.captured(1), m.captured(2), m.captured(3));
    }
    std::printf("summary: %s\n", qPrintable(summary.join(QStringLiteral("; "))));
    return rc;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--units-scale")));
    if (at > 0 && at + 1 < args.size()) g_scale = std::clamp(args.at(at + 1).toInt(), 1, 1000);
    const int delayAt = int(args.indexOf(QStringLiteral("--service-delay")));
    if (delayAt < 0 || delayAt + 1 >= args.size()) return RunBoth(args);
    const QString serviceDelay = args.at(delayAt + 1);
    SetSleepsDisabled(true);
    DebugLogging = false;
    SetConsoleSink([](const QString&) {});

    TestProgramDir dir;
    tCounts counts;
    {
        const QByteArray fixture = Fixture(counts);
        dir.write(QStringLiteral("api/collection.xml"), fixture);
    }
    dir.write(QStringLiteral("api/cover.jpg"), FakeMyMoviesAPI::MakeJpeg(1000, 1500, QColor(46, 107, 79)));
    dir.write(QStringLiteral("api/backdrop.jpg"), FakeMyMoviesAPI::MakeJpeg(1920, 1080, QColor(31, 58, 92)));
    dir.write(QStringLiteral("api/banner.jpg"), FakeMyMoviesAPI::MakeJpeg(758, 140, QColor(15, 95, 111)));
    dir.write(QStringLiteral("api/still.jpg"), FakeMyMoviesAPI::MakeJpeg(400, 225, QColor(79, 127, 143)));
    tFakeProgram api;
    if (!api.Start({QStringLiteral("--fixture"), dir.file(QStringLiteral("api/collection.xml")), QStringLiteral("--quiet"), QStringLiteral("--service-delay"),
            serviceDelay})) {
        std::fprintf(stderr, "fake-mymovies did not start: %s\n", qPrintable(api.Output()));
        return 1;
    }
    qputenv("TGX_MM_API_PORT", QByteArray::number(api.port));

    SetUpBenchController(dir);
    TGXME.ExportArtwork = true;
    TGXME.ExportMoviePosters = true;
    TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = TGXME.OverwriteTVSeriesArt = true;
    TGXME.LastRun = NoLastRun();
    QHB.ExportInterval = 0;
    QHB.FullRefreshFreq = QStringLiteral("Disabled");
    QDir().mkpath(TGXME.NetShare);
    WriteRegDateTime(QString(), QStringLiteral("LastRun"), NoLastRun());

    TForm1 form;
    const double rssBefore = RssMiB();
    const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), engineBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer clock;
    clock.start();
    form.Button_ExportClick(TExportSender::Button_Export);
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore, engineCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - engineBefore;
    const double rssAfter = RssMiB();
    const double heapAfter = HeapInUseMiB(), blocksAfter = OwnBlocksMiB();
    const double anonAfter = StatusMiB("RssAnon"), fileAfter = StatusMiB("RssFile");
    const qsizetype titles = TGXME.MovieDB.Title.size();
    const int errors = TGXME.ExportErrorCount;

    api.p.terminate();
    api.p.waitForFinished(60000);
    const QString out = api.Output();
    static const QRegularExpression served(QStringLiteral("served (\\d+) requests over (\\d+) connections in (\\d+) ms"));
    const QRegularExpressionMatch m = served.match(out);
    auto count = [&out](const char* command) {
        const QRegularExpressionMatch c = QRegularExpression(QStringLiteral("fake-mymovies: %1 (\\d+)").arg(QLatin1String(command))).match(out);
        return c.hasMatch() ? c.captured(1).toLongLong() : 0LL;
    };
    const long long requests = m.captured(1).toLongLong(), connections = m.captured(2).toLongLong();
    const double serviceS = double(m.captured(3).toLongLong()) / 1000.0;
    std::printf("units %d, library titles after the run %lld, export errors %d\n", counts.Units, static_cast<long long>(titles), errors);
    std::printf("export run %.1f s; the fake API's own service time %.1f s; ratio %.2f\n", seconds, serviceS, serviceS > 0 ? seconds / serviceS : 0.0);
    std::printf("controller CPU %.1f s, of which the engine's own thread %.1f s\n", cpu, engineCpu);
    std::printf("requests %lld (%.2f a unit), connections opened %lld\n", requests, double(requests) / counts.Units, connections);
    std::printf("pictures downloaded (GetImage) %lld; titles fetched (GetTitleAndPersonalData) %lld; GetMovie %lld; GetTVSeries %lld; "
                "GetTVEpisode %lld\n",
        count("GetImage"), count("GetTitleAndPersonalData"), count("GetMovie"), count("GetTVSeries"), count("GetTVEpisode"));
    std::printf("controller resident memory: before the run %.1f MiB, after %.1f MiB (anonymous %.1f, files %.1f); heap in use after %.1f MiB "
                "and %.1f MiB in blocks of their own\n",
        rssBefore, rssAfter, anonAfter, fileAfter, heapAfter, blocksAfter);
    if (!m.hasMatch()) std::fprintf(stderr, "no statistics from fake-mymovies:\n%s\n", qPrintable(out.right(2000)));
    return m.hasMatch() ? 0 : 1;
}
