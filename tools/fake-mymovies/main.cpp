// fake-mymovies: serves a My Movies collection from a fixture file over the My Movies HTTP
// API on 127.0.0.1, and prints every request it gets.
//
//   fake-mymovies [--fixture FILE] [--port N] [--chunked | --close-delimited] [--quiet]
//                 [--service-delay MS] [--fault COMMAND=KIND[:VALUE]]...
//
// --quiet prints no line per request. --service-delay gives every answer the service time of a
// real API (milliseconds, fractions allowed, e.g. 5.2), counted in the service time below. When stopped by SIGTERM or SIGINT it prints what it
// served: "fake-mymovies: served R requests over C connections in S ms" (S: the time spent
// answering, the API's own service time) and one line "fake-mymovies: COMMAND N" per command.
//
// --port 0 picks a free port; the default is the API's own port 51415. KIND is one of drop,
// delay:MS, hang, status:CODE, empty, nostatus, failed:TEXT, notxml, truncated, trickle:MS,
// oversized:BYTES (a well-formed list of that size without a length), cutlist:BYTES (that
// list cut inside its last element), typedlist:BYTES (that list behind a DOCTYPE), drip:MS (the reply one
// byte at a time), relocate:PREFIX (every drive-letter location "X:\" of the reply moved
// under PREFIX, e.g. "\\host\share\" or "smb://host/share/"), cast:BYTES (a generated cast of
// that size added to the reply's first element); COMMAND is a command name or "*" for every
// command.
#include "tests/support/FakeMyMoviesAPI.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

bool ParseFault(const QString& text, QString& command, tFakeMMFault& f)
{
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0) return false;
    command = text.left(eq);
    const QString kind = text.mid(eq + 1).section(QLatin1Char(':'), 0, 0).toLower();
    const QString value = text.mid(eq + 1).section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("drop"))
        f.Kind = tFakeMMFault::Drop;
    else if (kind == QLatin1String("delay"))
        f.Kind = tFakeMMFault::Delay, f.DelayMs = value.toInt();
    else if (kind == QLatin1String("hang"))
        f.Kind = tFakeMMFault::Hang;
    else if (kind == QLatin1String("status"))
        f.Kind = tFakeMMFault::Status, f.Code = value.toInt(), f.Body = "Server fault";
    else if (kind == QLatin1String("empty"))
        f.Kind = tFakeMMFault::EmptyBody;
    else if (kind == QLatin1String("nostatus"))
        f.Kind = tFakeMMFault::NoStatus;
    else if (kind == QLatin1String("failed"))
        f.Kind = tFakeMMFault::Failed, f.Text = value;
    else if (kind == QLatin1String("notxml"))
        f.Kind = tFakeMMFault::NotXml;
    else if (kind == QLatin1String("truncated"))
        f.Kind = tFakeMMFault::Truncated;
    else if (kind == QLatin1String("trickle"))
        f.Kind = tFakeMMFault::Trickle, f.DelayMs = value.toInt();
    else if (kind == QLatin1String("oversized"))
        f.Kind = tFakeMMFault::Oversized, f.Size = value.toLongLong();
    else if (kind == QLatin1String("cutlist"))
        f.Kind = tFakeMMFault::CutList, f.Size = value.toLongLong();
    else if (kind == QLatin1String("typedlist"))
        f.Kind = tFakeMMFault::TypedList, f.Size = value.toLongLong();
    else if (kind == QLatin1String("drip"))
        f.Kind = tFakeMMFault::Drip, f.DelayMs = value.toInt();
    else if (kind == QLatin1String("relocate"))
        f.Kind = tFakeMMFault::Relocate, f.Text = value;
    else if (kind == QLatin1String("cast"))
        f.Kind = tFakeMMFault::Cast, f.Size = value.toLongLong();
    else
        return false;
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: fake-mymovies [--fixture FILE] [--port N] [--chunked | --close-delimited] [--quiet] "
                         "[--service-delay MS] [--fault COMMAND=KIND[:VALUE]]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString fixture = FakeMyMoviesDemoFixturePath();
    quint16 port = 51415;
    FakeMyMoviesAPI api;
    bool quiet = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--fixture") && i + 1 < args.size()) {
            fixture = args.at(++i);
        } else if (a == QLatin1String("--port") && i + 1 < args.size()) {
            bool ok = false;
            const uint p = args.at(++i).toUInt(&ok);
            if (!ok || p > 65535) return Usage();
            port = quint16(p);
        } else if (a == QLatin1String("--chunked")) {
            api.SetFraming(tFakeMMFraming::Chunked);
        } else if (a == QLatin1String("--close-delimited")) {
            api.SetFraming(tFakeMMFraming::CloseDelimited);
        } else if (a == QLatin1String("--service-delay") && i + 1 < args.size()) {
            bool ok = false;
            const double ms = args.at(++i).toDouble(&ok);
            if (!ok || ms < 0 || ms > 60000) return Usage();
            api.SetServiceDelay(int(ms * 1000 + 0.5));
        } else if (a == QLatin1String("--quiet")) {
            quiet = true;
        } else if (a == QLatin1String("--fault") && i + 1 < args.size()) {
            QString command;
            tFakeMMFault f;
            if (!ParseFault(args.at(++i), command, f)) return Usage();
            api.SetFault(command, f);
        } else {
            return Usage();
        }
    }
    QString error;
    if (!api.LoadFixtureFile(fixture, &error)) {
        std::fprintf(stderr, "fake-mymovies: cannot read %s: %s\n", qPrintable(fixture), qPrintable(error));
        return 1;
    }
    if (!quiet)
        api.SetRequestObserver([](const tFakeMMRequest& r) {
            std::printf("GET %s\n", r.Target.constData());
            std::fflush(stdout);
        });
    if (!api.Start(port)) {
        std::fprintf(stderr, "fake-mymovies: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("fake-mymovies: serving %s on http://127.0.0.1:%u/\n", qPrintable(fixture), unsigned(api.Port()));
    std::fflush(stdout);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [&app] {
        if (g_stop) app.quit();
    });
    stopCheck.start(50);
    const int rc = app.exec();
    QMap<QString, int> commands;
    for (const QString& c : api.Commands()) ++commands[c];
    std::printf("fake-mymovies: served %lld requests over %d connections in %lld ms\n", static_cast<long long>(api.Requests().size()),
        api.Connections(), static_cast<long long>(api.ServiceNanoseconds() / 1000000));
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) std::printf("fake-mymovies: %s %d\n", qPrintable(it.key()), it.value());
    std::fflush(stdout);
    return rc;
}
