#pragma once
// The controller's sync server: front ends keep their library and user database in step
// with the controller over one TCP line protocol (port 1031). Every connection is served on a
// thread of its own; a listener thread accepts, so accepts never wait for the main thread.
//
// Protocol: lines are 7-bit ASCII ended by CR LF (LF alone is accepted); streams are a
// big-endian byte count (32-bit; 64-bit for the program upload) and that many bytes. On
// connect the server sends its version; then each step handles one line or one upload:
//   "Close" / "ForceClose"        -> "Closing" and the controller ends ("Busy" during a full
//                                    export for "Close"); only from this PC's own addresses
//   "SendUsername"/"SendPassword" -> "UN=" / "PW=" + the artwork share's credentials
//   <Request><SendUserDB/>        -> "Ready"/"Ready_MMGSDown", then a user-database upload
//                                    (merged, saved) -> a ready line again
//   <Request><UpdateUserDB/>      -> "SendingUserDB" + the master user database
//   <Request><UpdateMovieDB>t</>  -> "SendingFullExport" or "SendingChanges" + a library
//   <Request><SendUpgrade/>       -> a ready line, then "QHB.exe" + a program upload, taken
//                                    only when its SHA-256 is listed as trusted
// During a full export (and the first export ever, which builds the library) every request is
// answered "Busy". Any other request gets no answer. Uploads are received into owner-only temporary files
// (hashed as they arrive), never into memory; only peers of this PC and its local networks
// are served (platform/PeerPolicy.h), and refused peers are logged. Every address of the local
// networks may hold a few connections, and a connection that waits for its peer holds no
// thread (platform/TcpServer.h). A new peer says what it wants within a few seconds of
// connecting, and any peer silent for two minutes is disconnected. A peer that synced (its
// upload taken, then a database sent to it) is known to the household from then on: it is
// preferred when threads or upload room run short (controller/server/QHB_UploadBudget.h);
// a request for the share's credentials alone makes no peer known. An upload whose merge
// cannot be saved is refused, so the front end keeps its changes and sends them again.
#include "controller/server/QHB_Sessions.h"
#include "controller/server/QHB_UploadBudget.h"
#include "platform/TcpServer.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// Bounds on what one peer may cost (the README's security section says why these). Tests
// lower them.
struct tSyncServerLimits
{
    qsizetype MaxLineBytes = 64 * 1024;                  // a longer line closes the connection
    qint64 MaxUserDBBytes = 64LL * 1024 * 1024;          // user-database upload
    qint64 MaxProgramBytes = 128LL * 1024 * 1024;        // program upload
    qint64 MaxUploadBytesInFlight = 256LL * 1024 * 1024; // all uploads being received at once
    qint64 MaxUploadBytesPerPeer = 64LL * 1024 * 1024;   // of them, those from one address
    qint64 UploadBytesKeptForKnown = 64LL * 1024 * 1024; // of them, what only known peers may take
    int MaxUploadEntries = 20000;                        // watch events, and watch-list entries, in one upload
    int FirstLineMs = 10 * 1000;                         // from the connect to the end of a new peer's first line
    int LineMs = 5 * 1000;                               // from the first byte of a line to its end
    int IdleMs = 120 * 1000;                             // a peer silent this long between lines is disconnected
    int StallMs = 30 * 1000;                             // a stream that stops this long is dropped
    int ConversationMs = 30 * 60 * 1000;                 // a connection's whole life
    int MaxConnections = 0;                              // all at once; 0: MaxPerPeer for every address of the local networks
    int MaxPerPeer = 4;                                  // connections from one address of another PC at once
    int ReservedForThisPC = 8;                           // places only this PC may take
    int MaxAtWork = 64;                                  // requests and uploads being served at once (a thread each)
    int AtWorkKeptForKnown = 16;                         // of them, those only this PC and known peers may take
};

// What the server asks of the rest of the program.
struct tSyncServerHooks
{
    // Ends the process with exit code 0 after "Closing" (called with DatabaseLock held).
    std::function<void()> EndProcess;
    // Starts the upgraded program (ProgramDir + "QHB") detached; true when it started.
    std::function<bool()> StartUpgradedProgram;
    // A client whose upload brought watch events disconnected: queue the watched-state push on
    // the main thread (a conversation that brought none has nothing to push).
    std::function<void(const QString& ClientID)> ClientDisconnected;
};

class TSyncServer
{
public:
    // Greeting: the controller's version text, the first line every client receives.
    TSyncServer(QString Greeting, tSyncServerHooks Hooks, tSyncServerLimits Limits = {});
    ~TSyncServer();
    TSyncServer(const TSyncServer&) = delete;
    TSyncServer& operator=(const TSyncServer&) = delete;

    // Listens on Port (0: a free one) of every local address.
    bool Start(quint16 Port, QString* Error = nullptr);
    quint16 Port() const;
    void Stop();
    int ConnectionCount() const;
    // The household knows the peer at Address: a front end there synced (its upload taken,
    // then a database sent to it).
    bool KnownPeer(const QString& Address) const;

    TSessionTable& Sessions() { return sessions_; }

    // A full export, or the first run ever (which builds the library), is running: every
    // request and "Close" are answered "Busy".
    static bool FullExportRunning();

    // The port the controller listens on: 1031, or TGX_QHB_PORT when set (tests).
    static quint16 DefaultPort();

private:
    struct tClient;
    static std::shared_ptr<tClient> clientOf(TTcpConnection& Connection);
    bool connected(TTcpConnection& Connection); // the conversation's steps (platform/TcpServer.h)
    bool step(TTcpConnection& Connection);
    void ended(TTcpConnection& Connection);
    bool awaitNext(tClient& Client); // says what the connection waits for next
    void IdTCPServerConnect(tClient& Client);
    bool IdTCPServerExecute(tClient& Client); // false: the connection ends
    void IdTCPServerDisconnect(tClient& Client);

    bool receiveUpgrade(tClient& Client);
    bool receiveUserDB(tClient& Client);
    bool handleLine(tClient& Client, const QByteArray& Line);
    bool handleRequest(tClient& Client, const QString& Request, const QString& Text);
    bool answerReadiness(tClient& Client);
    bool answerBusy(tClient& Client);
    void endProcess(tClient& Client);
    bool refuseUpgrade(tClient& Client, const QString& Reason);
    bool refuseUpload(tClient& Client, const QString& What, const QString& Reason);
    // Time left of Ms within the conversation's bound.
    int within(const tClient& Client, int Ms) const;
    // A database was sent to the client: when its upload was taken before, it synced, and its
    // peer is known from now on.
    void synced(tClient& Client);

    QString greeting_;
    tSyncServerHooks hooks_;
    tSyncServerLimits limits_;
    TSessionTable sessions_;
    TUploadBudget budget_;
    std::unique_ptr<TTcpServer> tcp_; // last: stopped first
};
