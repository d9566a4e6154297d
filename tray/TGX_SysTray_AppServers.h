#pragma once
// The phone app's two servers: on port 51414 the tray answers as the collection program (the
// app's connection check), on port 51408 it takes play requests for a title or a disc, which
// go to the front end over its mailslot, and remote keys, which run as remote buttons. One
// request per connection, each served on a thread of its own; view lines reach the log view
// through its thread. Only peers of this PC and its local networks are served; others are
// refused with a view line and a log line. Every address of the local networks may hold a few
// connections, and one that waits for its request line holds no thread (platform/TcpServer.h).
// A phone whose play request the front end answered (a title of the library) is a known peer:
// threads are kept for it, and when the places run short it is served in place of a
// stranger's idle connection.
#include "platform/TcpServer.h"
#include "tray/TGX_SysTray_Output.h"

#include <QElapsedTimer>
#include <atomic>
#include <mutex>
#include <functional>

namespace TGX_SysTray {

class tActionEngine;

inline constexpr quint16 kMyMoviesPort = 51414;
inline constexpr quint16 kWMCPort = 51408;

// The ports in force: the defaults, or TGX_TSS_MM_PORT and TGX_TSS_WMC_PORT (test runs).
quint16 MyMoviesPort();
quint16 WMCPort();

// The bounds of a connection and of a play request's waits.
struct tAppServerLimits
{
    qsizetype MaxLineBytes = 8 * 1024; // a longer request line closes the connection unanswered
    int LineTimeoutMs = 10000;         // the whole request line must arrive within this
    int MaxConnections = 0;            // per port; 0: MaxPerPeer for every address of the local networks
    int MaxPerPeer = 4;                // connections from one address of another PC at once, per port
    int ReservedForThisPC = 2;         // places only this PC may take
    int MaxAtWork = 16;                // requests being answered at once, per port (a thread each)
    int AtWorkKeptForKnown = 4;        // of them, those only this PC and known phones may take
    int FocusChecks = 200;             // checks for the front end in front, FocusCheckMs apart
    int FocusCheckMs = 50;
    int SettleSteps = 100; // then this many steps of SettleStepMs in any case
    int SettleStepMs = 20;
};

class tAppServers
{
public:
    // SendToFrontEnd sends one command to the front end's mailslot and returns its reply
    // (empty when there is none).
    tAppServers(tActionEngine& Engine, std::function<QString(const QString&)> SendToFrontEnd, tTrayOutput Out,
        tAppServerLimits Limits = {});
    ~tAppServers();

    // Activation of the two servers; false with the reason in *Error.
    bool ActivateMyMovies(quint16 Port, QString* Error);
    bool ActivateWMC(quint16 Port, QString* Error);
    // Ends both servers and waits for their connections.
    void Stop();
    // The program has started: requests are served from now on (a connection that arrives
    // earlier waits for it, within the request line's time limit).
    void SetReady() { ready_ = true; }

    // The reply to one request line on each port (the view lines and actions included).
    QByteArray IdTCPServerMyMoviesExecute(const QString& Line);
    // *Household: the front end answered a play request (a title of the library).
    QByteArray IdTCPServerWMCExecute(const QString& Line, bool* Household = nullptr);

    TTcpServer IdTCPServerMyMovies;
    TTcpServer IdTCPServerWMC;

private:
    void Serve(TTcpConnection& Connection, bool WMC);
    QString PlayTitle(const QString& Command, const QString& WebServiceId);
    QString PlayDisc(const QString& Command, const QString& WebServiceId, const QString& DiscId);
    QString Forward(const QString& Text);

    tActionEngine& engine_;
    std::function<QString(const QString&)> send_;
    tTrayOutput out_;
    tAppServerLimits limits_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ready_{false};
    std::mutex launchLock_;
    QElapsedTimer launched_; // when a play request last started the front end
};

} // namespace TGX_SysTray
