// The exporter's CPU during an export against the controller's for the same export: the real
// TGX_Metadata_Exporter (its window drawn offscreen) and the real QHB (without a display, and
// again with its window drawn offscreen) each run one full export of the same generated
// collection (a few hundred titles with covers, backdrops and series pictures) served by its
// own tools/fake-mymovies. Each program's CPU time over its run (user and system time of the
// whole process, /proc/PID/stat) is divided by the API requests its fake counted.
//
// Printed: for each program the run's CPU seconds, the requests, the CPU per request and the
// exporter's ratio to the controller (the target: within 1.5x).
//
//   bench_exporter_cpu_program [--titles N]     (default 300 titles on discs)
#include "bench/ProcStats.h"
#include "controller/core/QHB_Settings.h"
#include "controller/server/QHB_Headless.h"
#include "exporter/TGXME_Program.h"
#include "exporter/TGXME_Settings.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

QString Id(int kind, int n) { return QStringLiteral("6f1c2a40-%1-4000-8000-%2").arg(kind, 4, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0')); }

const QString kChanged = QStringLiteral("recordChanged=\"3/14/2026 8:15:00 PM\" personalDataChanged=\"3/14/2026 8:15:00 PM\"");
const QString kCollectionDates = QStringLiteral("globalDataChanged=\"3/13/2026 7:00:00 PM\" personalDataChanged=\"3/13/2026 7:00:00 PM\" "
                                                "languageDataChanged=\"3/13/2026 7:00:00 PM\" countryDataChanged=\"3/13/2026 7:00:00 PM\"");

QString Image(const QString& id, const char* type, const char* file, const QString& season = QString())
{
    return QStringLiteral("<Image id=\"%1\" type=\"%2\" file=\"%3\"%4/>")
        .arg(id, QLatin1String(type), QLatin1String(file), season.isEmpty() ? QString() : QStringLiteral(" season=\"") + season + QLatin1Char('"'));
}

QString DiscTitle(const QString& id, const QString& name, const QString& location, bool tv, const QString& extra)
{
    return QStringLiteral("<DiscTitle id=\"%1\" localTitle=\"%2\" worksAsTVSeries=\"%3\" %4><Title IsBoxSetParent=\"False\"><ID>%1</ID>"
                          "<LocalTitle>%2</LocalTitle><OriginalTitle>%2</OriginalTitle><SortTitle>%2</SortTitle><Type>DVD</Type><MediaType>%5</MediaType>"
                          "<ProductionYear>2001</ProductionYear><RunningTime>101</RunningTime>"
                          "<Description>A generated title of the exporter's CPU benchmark, with a synopsis of a few words.</Description>"
                          "<Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers><Genres><Genre>Drama</Genre><Genre>Genre %6</Genre></Genres>"
                          "%7<Watched>False</Watched></Title>"
                          "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"%8\"/></DiscLocations></PersonalData></DiscTitle>")
        .arg(id, name, tv ? QStringLiteral("True") : QStringLiteral("False"), kChanged, tv ? QStringLiteral("TV Series") : QStringLiteral("Movie"))
        .arg(name.size() % 20)
        .arg(extra, location);
}

QString Discs(const QString& location, const QString& titles)
{
    return QStringLiteral("<Discs><Disc><Name>Disc 1</Name><LocationSideA>%1</LocationSideA><LocationTypeSideA>1</LocationTypeSideA>"
                          "<TitlesSideA>%2</TitlesSideA></Disc></Discs>")
        .arg(location, titles);
}

// Movies on discs (each with its movie record, covers and backdrops) and, for every tenth
// movie, a TV series of two season titles with four episodes each. Folders: the media
// folders the titles name, under M:\.
QByteArray Fixture(int titles, QStringList& folders)
{
    QString xml = QStringLiteral("<FakeMyMovies version=\"5.30.1.2\" product=\"My Movies\"><Credentials apiKey=\"bench-key\"/>");
    const QString main = QStringLiteral("<Title Number=\"1\" MainMovie=\"True\"/>");
    for (int i = 0; i < titles; ++i) {
        const QString id = Id(1, i), movie = Id(5, i), name = QStringLiteral("Movie %1").arg(i);
        folders << QStringLiteral("Movies/") + name;
        const QString loc = QStringLiteral("M:\\Movies\\") + name;
        xml += DiscTitle(id, name, loc, false, QStringLiteral("<MovieWebServiceID>%1</MovieWebServiceID>").arg(movie) + Discs(loc, main));
        xml += QStringLiteral("<MovieData id=\"%1\"><Movie><Global><OriginalTitle>%2</OriginalTitle><ProductionYear>2004</ProductionYear></Global>"
                              "<LanguageSpecific><Title>%2</Title><SortTitle>%2</SortTitle><Description>A generated movie.</Description></LanguageSpecific>"
                              "<Personal><Path>%3</Path><PathType>1</PathType><Watched>False</Watched></Personal></Movie></MovieData>")
                   .arg(movie, name, loc);
        xml += QStringLiteral("<CollectionItem id=\"%1\" type=\"Movie\" title=\"%2\" %3/>").arg(movie, name, kCollectionDates);
        xml += Image(id, "FrontCover", "cover.jpg") + Image(id, "BackCover", "cover.jpg") + Image(id, "Backdrop", "backdrop.jpg");
        xml += Image(movie, "MoviePoster", "cover.jpg") + Image(movie, "MovieBackdrop", "backdrop.jpg");
    }
    for (int s = 0; s < titles / 10; ++s) {
        const QString guid = Id(7, s), name = QStringLiteral("Series %1").arg(s);
        QString episodes;
        for (int season = 1; season <= 2; ++season) {
            const QString id = Id(4, s * 2 + season - 1), title = name + QStringLiteral(" Season %1").arg(season);
            folders << QStringLiteral("TV/") + title;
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
                              "<FirstAired>9/22/2004 12:00:00 AM</FirstAired></Global><LanguageSpecific>"
                              "<Title>%2</Title><SortTitle>%2</SortTitle><Description>A generated series.</Description></LanguageSpecific></Series>%3</SeriesData>")
                   .arg(guid, name, episodes);
        xml += Image(guid, "TVPoster", "cover.jpg") + Image(guid, "TVBanner", "banner.jpg") + Image(guid, "TVBackdrop", "backdrop.jpg");
    }
    xml += QStringLiteral("</FakeMyMovies>");
    return xml.toUtf8();
}

// The fake API of this build tree on a free port; Requests() stops it and gives what it served.
struct tFakeApi
{
    QProcess p;
    QString out;
    quint16 port = 0;
    bool Start(const QString& fixture)
    {
        p.start(BuildTreeFile(QStringLiteral("tools/fake-mymovies/fake-mymovies")),
            {QStringLiteral("--fixture"), fixture, QStringLiteral("--quiet"), QStringLiteral("--port"), QStringLiteral("0")});
        if (!p.waitForStarted(20000)) return false;
        static const QRegularExpression re(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
        for (int i = 0; i < 600 && p.state() != QProcess::NotRunning; ++i) {
            out += QString::fromUtf8(p.readAllStandardOutput());
            const QRegularExpressionMatch m = re.match(out);
            if (m.hasMatch()) {
                port = m.captured(1).toUShort();
                return true;
            }
            p.waitForReadyRead(100);
        }
        return false;
    }
    long long Requests()
    {
        p.terminate();
        p.waitForFinished(30000);
        out += QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression served(QStringLiteral("served (\\d+) requests"));
        return served.match(out).captured(1).toLongLong();
    }
    ~tFakeApi()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

struct tRun
{
    const char* Name;
    double Cpu = 0, Seconds = 0;
    long long Requests = 0;
    bool Ok = false;
    double PerRequestMs() const { return Requests > 0 ? Cpu * 1000.0 / double(Requests) : 0; }
};

// A program folder with the media folders (reached as M:\ through PathMap.ini) and the fixture.
void LayOut(const TestProgramDir& dir, const QByteArray& fixture, const QStringList& folders)
{
    dir.write(QStringLiteral("PathMap.ini"), ("M:\\=" + dir.file(QStringLiteral("media"))).toUtf8() + "\n");
    for (const QString& f : folders) QDir().mkpath(dir.file(QStringLiteral("media/") + f));
    dir.write(QStringLiteral("api/collection.xml"), fixture);
    dir.write(QStringLiteral("api/cover.jpg"), FakeMyMoviesAPI::MakeJpeg(1000, 1500, QColor(46, 107, 79)));
    dir.write(QStringLiteral("api/backdrop.jpg"), FakeMyMoviesAPI::MakeJpeg(1920, 1080, QColor(31, 58, 92)));
    dir.write(QStringLiteral("api/banner.jpg"), FakeMyMoviesAPI::MakeJpeg(758, 140, QColor(15, 95, 111)));
    dir.write(QStringLiteral("api/still.jpg"), FakeMyMoviesAPI::MakeJpeg(400, 225, QColor(79, 127, 143)));
}

// Whether the program stored the end of a good run (LastRun under its registry key).
bool RunStored(const QString& key)
{
    TRegistry reg(HKEY_CURRENT_USER);
    return reg.OpenKeyReadOnly(key) && reg.ValueExists(QStringLiteral("LastRun"));
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

enum class tProgram {
    ControllerHeadless,
    ControllerWindow,
    Exporter
};

// One full export of the fixture by a program started in a fresh folder: the controller
// without a display starts it by itself (AutoStart) and is measured from its first console
// line; the programs with a window are measured from the press of their run button. The
// run has ended when the program stores its LastRun.
tRun Run(tProgram kind, const QByteArray& fixture, const QStringList& folders)
{
    const bool exporter = kind == tProgram::Exporter, window = kind != tProgram::ControllerHeadless;
    tRun r{exporter ? "exporter, window offscreen" : window ? "controller, window offscreen"
                                                            : "controller, no display"};
    TestProgramDir dir;
    ScopedRuntimeDir runtime; // this process sees the program's window
    LayOut(dir, fixture, folders);
    tFakeApi api;
    if (!api.Start(dir.file(QStringLiteral("api/collection.xml")))) return r;
    const QString base = exporter ? cTGXEBaseRegPath : cQHBBaseRegPath;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        if (!reg.OpenKey(base + (exporter ? cTGXESettingsSubKey : cSettingsSubKey), true)) return r;
        reg.WriteString(QStringLiteral("PCNameIP"), QStringLiteral("127.0.0.1"));
        reg.WriteString(QStringLiteral("APIKey"), QStringLiteral("bench-key"));
        reg.WriteDWord(QStringLiteral("DebugLogging"), 0);
        reg.WriteDWord(QStringLiteral("TestExport"), 0);
        reg.WriteDWord(QStringLiteral("ExportInterval"), 0);
        if (exporter) {
            reg.WriteDWord(QStringLiteral("ChangesOnly"), 0);
            reg.WriteDWord(QStringLiteral("ExportArtwork"), 1);
        } else {
            reg.WriteDWord(QStringLiteral("AutoStart"), window ? 0 : 1);
            reg.WriteString(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
            reg.WriteString(QStringLiteral("FullRefreshFreq"), QStringLiteral("Disabled"));
        }
    }
    QDir().mkpath(dir.file(QStringLiteral("Data")));
    QDir().mkpath(dir.file(QStringLiteral("Logs")));
    dir.write(QStringLiteral("Data/Ratings.XML"), "<Ratings/>"); // (the controller's parental ratings)
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TGX_PROGRAM_DIR"), dir.path());
    env.insert(QStringLiteral("TGX_REGISTRY_ROOT"), dir.file(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
    env.insert(QStringLiteral("TGX_MM_API_PORT"), QString::number(api.port));
    env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(FreePort()));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (window)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(BuildTreeFile(exporter ? QStringLiteral("programs/TGX_Metadata_Exporter") : QStringLiteral("programs/QHB")), {});
    if (!p.waitForStarted(20000)) return r;
    QElapsedTimer clock;
    clock.start();
    double c0 = -1;
    if (window) {
        HWND h = 0;
        const QString cls = exporter ? kExporterWindowClass : kQHBWindowClass;
        WaitUntil(
            [&] {
                for (const TWindowInfo& w : EnumProgWindows())
                    if (w.ClassName == cls) h = w.Handle;
                return h != 0;
            },
            50, 60000);
        const QByteArray idle = exporter ? "Button_Export\tRun Export\n" : "Button_Export\tStart Auto-Export Jobs\n";
        if (!h || !WaitUntil([&] { return DescribeProgWindow(h).contains(idle); }, 100, 60000)) {
            QStringList windows; // (a message box in the way is named)
            for (const TWindowInfo& w : EnumProgWindows())
                windows << w.ClassName + QLatin1Char('/') + w.Title + QLatin1Char(':') + QString::fromUtf8(DescribeProgWindow(w.Handle).left(400));
            std::printf("%s: no idle window: %s\n", r.Name, qPrintable(windows.join(QLatin1Char(' '))));
        } else {
            SleepMs(1000); // the start-up's own work settles
            c0 = ProcessCpu(p.processId());
            clock.restart();
            if (!ClickProgWindowControl(h, QStringLiteral("Button_Export"))) c0 = -1;
        }
    } else {
        WaitUntil(
            [&] {
                p.waitForReadyRead(20);
                return !p.readAllStandardOutput().isEmpty();
            },
            0, 60000);
        c0 = ProcessCpu(p.processId());
        clock.restart();
    }
    if (c0 >= 0) {
        // (the standard output is read as it comes, so that the program never waits for it)
        r.Ok = WaitUntil(
                   [&] {
                       p.readAllStandardOutput();
                       return RunStored(base) || p.state() == QProcess::NotRunning;
                   },
                   50, 1800000) &&
            p.state() != QProcess::NotRunning;
        r.Cpu = ProcessCpu(p.processId()) - c0;
        r.Seconds = double(clock.elapsed()) / 1000.0;
    }
    if (!r.Ok) std::printf("%s: the run did not end (%s)\n", r.Name, qPrintable(QString::fromUtf8(p.readAllStandardOutput()).right(2000)));
    p.kill();
    p.waitForFinished(10000);
    r.Requests = api.Requests();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    int titles = 300;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--titles") == 0) titles = std::clamp(std::atoi(argv[i + 1]), 10, 20000);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList folders;
    const QByteArray fixture = Fixture(titles, folders);
    std::printf("== exporter's CPU against the controller's: %d titles on discs and %d TV season titles, %ld cores, load average %.2f\n", titles,
        titles / 10 * 2, sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::fflush(stdout);
    const tRun runs[] = {Run(tProgram::ControllerHeadless, fixture, folders), Run(tProgram::ControllerWindow, fixture, folders), Run(tProgram::Exporter, fixture, folders)};
    for (const tRun& r : runs)
        std::printf("%-30s %6.2f s CPU over %6.1f s, %6lld requests: %6.2f ms of CPU a request\n", r.Name, r.Cpu, r.Seconds, r.Requests, r.PerRequestMs());
    const double reference = runs[0].PerRequestMs(), exporter = runs[2].PerRequestMs();
    std::printf("exporter / controller (no display): %.2fx; exporter / controller (window): %.2fx (target within 1.5x)\n",
        reference > 0 ? exporter / reference : 0.0, runs[1].PerRequestMs() > 0 ? exporter / runs[1].PerRequestMs() : 0.0);
    std::printf("load average at the end %.2f\n", LoadAverage());
    for (const tRun& r : runs)
        if (!r.Ok) return 1;
    return 0;
}
