#pragma once
// Control of other programs and of the system: closing and starting programs, keeping the
// computer awake, the controller's share, and ending this program.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>
#include <QStringList>
#include <functional>

// A player to start: not waited for, but followed until it ends.
struct tPlayerRun
{
    QString Program;
    QStringList Arguments;
    // The option by which the player writes its messages to a file ("--log-file="): the file
    // follows it as one argument. Empty: its error output is read instead.
    QString LogOption;
    // The player's control socket (mpv's), through which keys reach it while it runs.
    QString ControlSocket;
    // It plays in front until the user is done (mpv, VLC): its end is the end of the play, and
    // the focus coming back meanwhile is not.
    bool Foreground = false;
    // Called on the UI thread when the player ends, with why it did not play (empty: it played,
    // or handed the media on).
    std::function<void(const QString& Failure)> Ended;
};

class tSystemService
{
public:
    static constexpr const char* ServiceName = "SystemControl";
    virtual ~tSystemService() = default;

    virtual void CloseProgName(const QString& Name) = 0;
    virtual bool IsProgNameRunning(const QString& Name) = 0;
    virtual bool ProcessExists(const QString& ExeFileName) = 0;
    virtual quint32 ExecNewProcess(const QString& Program, const QString& Command) = 0;
    // Starts Program with Arguments (no shell); with Wait, pumps events until it ends and
    // returns its exit code. 99 when it cannot start (or without Wait).
    virtual quint32 StartProgram(const QString& Program, const QStringList& Arguments, bool Wait) = 0;
    // Starts a player (or the desktop's opener) with its arguments (no shell), not waited for.
    // Empty when it started, otherwise why it could not. What it writes is kept until it ends,
    // then read for why it did not play (an error exit, a crash, the error it wrote, with
    // nothing played) and removed.
    virtual QString StartPlayer(const tPlayerRun& Run) = 0;
    // The player started last still runs.
    virtual bool PlayerRunning() = 0;
    // It runs, and plays in front (tPlayerRun::Foreground).
    virtual bool ForegroundPlayerRunning() = 0;
    // Why the player started last did not play, once it has ended; empty while it runs, when
    // it played, and before any player.
    virtual QString PlayerFailure() = 0;
    // The control socket of the player started last while it runs; empty when it has none.
    virtual QString PlayerControlSocket() = 0;
    virtual bool KeepPCAwake(bool KeepAwake) = 0;
    virtual int NetShareDisconnect(const QString& RemotePath) = 0;
    virtual void TerminateApplication() = 0;
};

inline tSystemService& SystemControl() { return ServiceInForce<tSystemService>(); }
