#pragma once
// Control of other programs and of the system: closing and starting programs, keeping the
// computer awake, the controller's share, and ending this program.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>
#include <QStringList>
#include <functional>

// A player to start: not waited for, but watched for its first moments.
struct tPlayerRun
{
    QString Program;
    QStringList Arguments;
    int WatchMs = 2000; // how long an early end counts as a failure to play
    // The option by which the player writes its messages to a file ("--log-file="): the file
    // follows it as one argument. Empty: its error output is read instead.
    QString LogOption;
    // Called on the UI thread when a player that ran on past its first moments ends.
    std::function<void()> Ended;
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
    // Starts a player (or the desktop's opener) with its arguments (no shell), not waited for,
    // and watches it for up to WatchMs with the UI alive. Empty when it runs on, or plays
    // within that time; otherwise why it cannot play: it could not start, or it ended at once
    // with an error (its exit code, a crash, or the error it wrote).
    virtual QString StartPlayer(const tPlayerRun& Run) = 0;
    // A player started by StartPlayer still runs.
    virtual bool PlayerRunning() = 0;
    virtual bool KeepPCAwake(bool KeepAwake) = 0;
    virtual int NetShareDisconnect(const QString& RemotePath) = 0;
    virtual void TerminateApplication() = 0;
};

inline tSystemService& SystemControl() { return ServiceInForce<tSystemService>(); }
