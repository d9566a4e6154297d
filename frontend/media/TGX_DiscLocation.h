#pragma once
// The check that a title's recorded location holds playable media before it is played, and
// the wait for a server woken by a magic packet.
#include "platform/GlobalsReset.h"
#include "shared/TGX_Types_Shared.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// A play parked until its server wakes; an empty Server means nothing is parked.
struct tWOLPlayQueue
{
    QString Server;
    QDateTime StartTime;
    int TitleIndex = -1, Season = -1, Episode = -1, DiscNum = -1;
    tContainers Container = ctUnknown;
    QString Location;
    QString LogFile;
    quint32 TempColor1 = 0, TempColor2 = 0;
    // Empties the queue (log file and colours stay).
    void Reset();
};
inline tWOLPlayQueue WOLPlayQueue;

// Whether a server answers; tests install their own.
class IServerPing
{
public:
    virtual ~IServerPing() = default;
    virtual bool Ping(const QString& Server) = 0;
};
IServerPing& ServerPing();
void SetServerPing(std::unique_ptr<IServerPing> Ping); // nullptr: the real ping

inline void ResetDiscLocationGlobals()
{
    WOLPlayQueue = tWOLPlayQueue();
    SetServerPing(nullptr);
}
inline const tGlobalsResetRegistrar DiscLocationGlobalsRegistrar{ResetDiscLocationGlobals};

// What one check works on besides the location itself.
struct tDiscCheck
{
    QList<tDiscInfo> Discs; // the title's discs
    QString LogFile;
    // The wake of one device (number 1..11) for the server; True when a packet went out.
    std::function<bool(int Device, const QString& Server)> SendMagicPacket;
    int MaxDepth = 8; // sub-folder levels searched below the recorded location
};

// True when playable media were found; may correct Container and Location (Windows form);
// WOL is set when a packet went out and the caller must park the play.
bool ValidateDiscLocation(tDiscCheck& Check, int TI, int D, tContainers& Container, QString& Location, bool& WOL,
    int Depth = 0);

// The default wake of the check: sends the packet to the device's MAC and, when it went
// out, parks the play in WOLPlayQueue (server, time, location, log file).
bool SendMagicPacketAndPark(int Device, const QString& Server, const QString& Location, const QString& LogFile);

// The 5 s a wait-screen message stays up (50 pauses of 100 ms, the UI kept alive).
void PumpedPause();

// The share test the wait runs on a copy of the queue taken on the main thread.
struct tWOLProbe
{
    QString Server;
    QString ShareFolder;
    QString LogFile;
};
struct tWOLProbeResult
{
    bool ServerOnline = false;
    bool ShareOnline = false;
};
tWOLProbe WOLProbeOf(const tWOLPlayQueue& Queue, const QList<tDiscInfo>& Discs);
tWOLProbeResult RunWOLProbe(const tWOLProbe& Probe);

// One tick of the wait. Returns what the caller does next.
enum class tWOLTickOutcome {
    Idle,
    Resumed,
    TimedOut,
    Again
};
struct tWOLTickHooks
{
    std::function<QList<tDiscInfo>(int TitleIndex)> Discs;
    std::function<void()> HideWaitScreen;
    std::function<void(const QString& Line)> AddStatusLine;
};
tWOLTickOutcome Timer_WOLTimeoutTick(const tWOLTickHooks& Hooks);
