#include "tray/TGX_SysTray_AppServers.h"

#include "tray/TGX_AppRequests.h"
#include "tray/TGX_ButtonActions.h"
#include "tray/TGX_SysTray_State.h"
#include "shared/TGX_Logging.h"
#include "platform/Pump.h"

#include <QElapsedTimer>

namespace TGX_SysTray {

namespace {

const QChar kServerQuote(QLatin1Char('"'));

quint16 PortFromEnvironment(const char* Name, quint16 Default)
{
    bool ok = false;
    const uint port = qEnvironmentVariable(Name).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : Default;
}

// Outside text as it may stand in a view line.
QString Shown(const QString& s) { return LogSafeText(s); }

bool Is(const QString& s, const char* what) { return s.compare(QLatin1String(what), Qt::CaseInsensitive) == 0; }

// The front end played a title of the library, or offered its discs.
bool IsHouseholdAnswer(const QString& Body) { return Body == EmptyOkBody() || Body.startsWith(QStringLiteral("<Response status=\"selectoption\"")); }

tTcpServerLimits TcpLimits(const tAppServerLimits& Limits)
{
    tTcpServerLimits l;
    l.MaxConnections = Limits.MaxConnections;
    l.MaxPerPeer = Limits.MaxPerPeer;
    l.ReservedForThisPC = Limits.ReservedForThisPC;
    l.MaxAtWork = Limits.MaxAtWork;
    l.AtWorkKeptForKnown = Limits.AtWorkKeptForKnown;
    return l;
}

// One request per connection: the connection waits for its request line (without a thread),
// then one step answers it and the connection ends.
TTcpServer::tSteps AppSteps(const tAppServerLimits& Limits, std::function<void(TTcpConnection&)> Serve)
{
    TTcpServer::tSteps steps;
    steps.Connected = [Limits](TTcpConnection& c) {
        c.SetWriteTimeout(Limits.LineTimeoutMs);
        c.AwaitLine(Limits.MaxLineBytes, Limits.LineTimeoutMs, Limits.LineTimeoutMs, Limits.LineTimeoutMs);
        return true;
    };
    steps.Step = [Serve = std::move(Serve)](TTcpConnection& c) {
        Serve(c);
        return false;
    };
    return steps;
}

TTcpServer::tRefused Refusals(const tTrayOutput& Out, const TTcpServer* Server)
{
    return [Out, Server](const QString& Peer, const QString& Reason) {
        const QString line = QStringLiteral("      [REFUSED] Connection to port ") + QString::number(Server->Port()) + QStringLiteral(" from ") + Peer +
            QStringLiteral(": ") + Reason;
        Out.ToView(line);
        Out.ToLog(line);
    };
}

} // namespace

quint16 MyMoviesPort() { return PortFromEnvironment("TGX_TSS_MM_PORT", kMyMoviesPort); }
quint16 WMCPort() { return PortFromEnvironment("TGX_TSS_WMC_PORT", kWMCPort); }

tAppServers::tAppServers(tActionEngine& Engine, std::function<QString(const QString&)> SendToFrontEnd, tTrayOutput Out,
    tAppServerLimits Limits)
    : IdTCPServerMyMovies(AppSteps(Limits, [this](TTcpConnection& c) { Serve(c, false); }), TcpLimits(Limits), Refusals(Out, &IdTCPServerMyMovies)),
      IdTCPServerWMC(AppSteps(Limits, [this](TTcpConnection& c) { Serve(c, true); }), TcpLimits(Limits), Refusals(Out, &IdTCPServerWMC)), engine_(Engine),
      send_(std::move(SendToFrontEnd)), out_(std::move(Out)), limits_(Limits)
{
}

tAppServers::~tAppServers() { Stop(); }

bool tAppServers::ActivateMyMovies(quint16 Port, QString* Error) { return IdTCPServerMyMovies.Listen(Port, Error); }
bool tAppServers::ActivateWMC(quint16 Port, QString* Error) { return IdTCPServerWMC.Listen(Port, Error); }

void tAppServers::Stop()
{
    stopping_ = true;
    IdTCPServerWMC.Stop();
    IdTCPServerMyMovies.Stop();
}

void tAppServers::Serve(TTcpConnection& Connection, bool WMC)
{
    // The request line is there, whole within the time limit and the size cap (the connection
    // waited for it); otherwise the connection closed without a reply.
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    if (Connection.ReadLine(line, limits_.MaxLineBytes, 0, 0) != TTcpConnection::tRead::Ok) return;
    // The rest of the request (its header lines) is not read; what has arrived is dropped.
    QByteArray rest;
    for (int i = 0; i < 64 && Connection.ReadLine(rest, limits_.MaxLineBytes, 0) == TTcpConnection::tRead::Ok; ++i) {
    }
    while (!ready_ && !stopping_ && clock.elapsed() < limits_.LineTimeoutMs) SleepMs(10);
    if (!ready_ || stopping_) return;
    const QString text = QString::fromUtf8(line);
    bool household = false;
    const QByteArray reply = WMC ? IdTCPServerWMCExecute(text, &household) : IdTCPServerMyMoviesExecute(text);
    // The reply goes out within the line's time, however slowly the peer takes it.
    Connection.SetDeadline(limits_.LineTimeoutMs);
    // A phone that was answered with the household's data (the front end played a title of
    // the library, or offered its discs) is known on both ports from now on; a ping or a key
    // makes no peer known.
    if (Connection.Write(reply) && household) {
        IdTCPServerWMC.RememberPeer(Connection.PeerAddress());
        IdTCPServerMyMovies.RememberPeer(Connection.PeerAddress());
    }
}

QByteArray tAppServers::IdTCPServerMyMoviesExecute(const QString& Line)
{
    const QString command = AppRequestValue(ParseAppRequest(Line), QStringLiteral("command"));
    if (Is(command, "ping")) return BuildHttpReply(MyMoviesPongBody());
    if (Is(command, "selected"))
        out_.ToView(QStringLiteral("      Mobile Client activated the Remote Control"));
    else
        out_.ToView(QStringLiteral("      Mobile Client is requesting from My Movies:  ") + Shown(command));
    return BuildHttpReply(EmptyOkBody());
}

QByteArray tAppServers::IdTCPServerWMCExecute(const QString& Line, bool* Household)
{
    const QStringList items = ParseAppRequest(Line);
    const QString command = AppRequestValue(items, QStringLiteral("command"));
    const QString wsid = AppRequestValue(items, QStringLiteral("webserviceid"));
    QString body;
    if (Is(command, "playmymoviestitle")) {
        out_.ToView(QStringLiteral("      MM: Play My Movies Title ") + kServerQuote + Shown(wsid) + kServerQuote);
        body = PlayTitle(command, wsid);
        if (Household) *Household = IsHouseholdAnswer(body);
        out_.ToView(QStringLiteral("        Sending to My Movies App: ") + kServerQuote + Shown(body) + kServerQuote);
    } else if (Is(command, "playmymoviesdisc")) {
        const QString disc = AppRequestValue(items, QStringLiteral("discid"));
        out_.ToView(QStringLiteral("        MM: Play My Movies Disc ") + kServerQuote + Shown(disc) + kServerQuote + QStringLiteral(", Title ") + kServerQuote +
            Shown(wsid) + kServerQuote);
        body = PlayDisc(command, wsid, disc);
        if (Household) *Household = IsHouseholdAnswer(body);
        out_.ToView(QStringLiteral("        Sending to My Movies App: ") + kServerQuote + Shown(body) + kServerQuote);
    } else if (Is(command, "sendkey")) {
        QString key = AppRequestValue(items, QStringLiteral("key"));
        if (key == QLatin1String("%23")) key = QStringLiteral("#");
        const QString button = MapMMKeyToMCEButton(key);
        out_.ToView(QStringLiteral("      MM: SendKey: ") + Shown(key) +
            (button.compare(key, Qt::CaseInsensitive) == 0 ? QString() : QLatin1Char('(') + button + QLatin1Char(')')));
        // The button runs (as a short press) before the reply goes out; its chords reach only
        // the front end or an application profile's window.
        engine_.ProcessRemoteButton(button, 0, tPressSource::PhoneApp);
        body = EmptyOkBody();
    } else if (Is(command, "ping")) {
        body = PongBody();
    } else {
        out_.ToView(QStringLiteral("        Unhandled My Movies App Request: ") + Shown(command));
        body = EmptyOkBody();
    }
    return BuildHttpReply(body);
}

QString tAppServers::Forward(const QString& Text)
{
    out_.ToView(QStringLiteral("      Sending to TGX: ") + kServerQuote + Shown(Text) + kServerQuote);
    const QString reply = send_ ? send_(Text) : QString();
    out_.ToView(QStringLiteral("      TGX Response: ") + kServerQuote + Shown(reply) + kServerQuote);
    return reply;
}

namespace {

// An id that could add an item of its own to the front end's command.
bool Smuggles(const QString& Value) { return Value.contains(QLatin1Char('&')) || Value.contains(QLatin1Char('=')); }

} // namespace

QString tAppServers::PlayTitle(const QString& Command, const QString& WebServiceId)
{
    if (Smuggles(WebServiceId)) {
        out_.ToView(QStringLiteral("      Refused: the title id holds \"&\" or \"=\""));
        return QString();
    }
    if (CurrentMode.load() < 2) {
        out_.ToView(QStringLiteral("      TGX not in focus"));
        // Requests that arrive together start the front end once; the others wait for it.
        bool start = false;
        {
            std::lock_guard lock(launchLock_);
            const qint64 window = qint64(limits_.FocusChecks) * limits_.FocusCheckMs + qint64(limits_.SettleSteps) * limits_.SettleStepMs;
            if (!launched_.isValid() || launched_.elapsed() > window) {
                launched_.start();
                start = true;
            }
        }
        if (start) {
            TAction launch;
            launch.Action = rcaLaunchTGXMovie;
            engine_.ExecuteRemoteAction(launch, false, true);
        }
        // The front end comes to the front (the UI thread's profile check sees it), then it
        // gets a moment to settle; the waits are bounded and hold only this connection.
        for (int i = 0; i < limits_.FocusChecks && CurrentMode.load() != 2 && !stopping_; ++i) SleepMs(limits_.FocusCheckMs);
        for (int i = 0; i < limits_.SettleSteps && !stopping_; ++i) SleepMs(limits_.SettleStepMs);
    }
    if (CurrentMode.load() != 2) return QString();
    const QStringList reply = ParseAppRequest(Forward(QStringLiteral("Cmd=") + Command + QStringLiteral("&WSID=") + WebServiceId));
    const QString status = AppRequestValue(reply, QStringLiteral("Rsp"));
    if (Is(status, "selectdisc")) return SelectOptionBody(DiscsOfReply(reply));
    if (Is(status, "ok")) return EmptyOkBody();
    return FailedBody(status);
}

QString tAppServers::PlayDisc(const QString& Command, const QString& WebServiceId, const QString& DiscId)
{
    if (Smuggles(WebServiceId) || Smuggles(DiscId)) {
        out_.ToView(QStringLiteral("      Refused: the title or disc id holds \"&\" or \"=\""));
        return QString();
    }
    if (CurrentMode.load() != 2) return QString();
    const QStringList reply = ParseAppRequest(
        Forward(QStringLiteral("Cmd=") + Command + QStringLiteral("&WSID=") + WebServiceId + QStringLiteral("&DiscID=") + DiscId));
    const QString status = AppRequestValue(reply, QStringLiteral("Rsp"));
    return Is(status, "ok") ? EmptyOkBody() : FailedBody(status);
}

} // namespace TGX_SysTray
