#pragma once
// The services of the machine as objects: a manager lists them, finds one by name (ignoring
// letter case), and each service reports its state and can be started and stopped, waiting
// until it reaches the new state. The work is done by a service backend: the Linux one asks
// systemd (systemctl, argument lists, system units, or user units for tests); a fake replays
// status sequences. Every failure raises Exception (or EOSError for a failed system call)
// with the texts below.
#include "platform/CommandRunner.h"
#include "platform/Exceptions.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>

// ordinal n stands for the current-state value n + 1
enum TServiceState {
    ssStopped,
    ssStartPending,
    ssStopPending,
    ssRunning,
    ssContinuePending,
    ssPausePending,
    ssPaused
};
enum TServiceStartup {
    ssAutomatic,
    ssManual,
    ssDisabled
};
// The accepted controls, a set of bits.
enum TServiceAccept : unsigned {
    saStop = 1,
    saPauseContinue = 2,
    saShutdown = 4
};

// Current-state values.
inline constexpr unsigned kServiceStopped = 1, kServiceStartPending = 2, kServiceStopPending = 3, kServiceRunning = 4,
                          kServiceContinuePending = 5, kServicePausePending = 6, kServicePaused = 7;

struct tServiceStatus
{
    unsigned ServiceType = 0x10; // own process
    unsigned CurrentState = kServiceStopped;
    unsigned ControlsAccepted = 0;
    unsigned Win32ExitCode = 0;
    unsigned ServiceSpecificExitCode = 0;
    unsigned CheckPoint = 0;
    unsigned WaitHint = 0; // ms
};

struct tServiceEntry
{
    QString ServiceName, DisplayName;
    tServiceStatus Status;
};

enum class tServiceControl {
    Stop,
    Pause,
    Continue
};

// What a service manager needs of the system.
class IServiceBackend
{
public:
    virtual ~IServiceBackend() = default;
    // Every service, in the system's order (raises EOSError when the list cannot be read).
    virtual QList<tServiceEntry> Enumerate() = 0;
    virtual tServiceStatus Query(const QString& ServiceName) = 0;
    virtual void Start(const QString& ServiceName) = 0;
    virtual void Control(const QString& ServiceName, tServiceControl Control) = 0;
    // The start type (raises "Service Start Type unknown" for one without a counterpart).
    virtual TServiceStartup StartType(const QString& ServiceName) = 0;
    virtual void SetStartType(const QString& ServiceName, TServiceStartup Value) = 0;
    // The services that depend on this one, directly or through others (key names).
    virtual QStringList Dependents(const QString& ServiceName) = 0;
    // The lock that keeps two configuration changes apart (EOSError when another holds it).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The pause between two status reads of a wait (the fake only counts it).
    virtual void Sleep(int Ms) = 0;
};

// systemd through systemctl. UserUnits: the user's units ("systemctl --user"), for tests.
// LockFile: the file of the configuration lock (empty: /run/lock for system units, the
// user's runtime folder for user units).
std::unique_ptr<IServiceBackend> CreateSystemdServiceBackend(tCommandRunner Runner = {}, bool UserUnits = false,
    const QString& LockFile = QString());
// The backend a new manager uses: the installed one, else systemd's system units.
IServiceBackend& ServiceBackend();
// Installs a backend the caller keeps alive; nullptr restores systemd.
void SetServiceBackend(IServiceBackend* Backend);

class TServiceManager;

class TServiceInfo
{
public:
    TServiceInfo(TServiceManager* Manager, int Index, const tServiceEntry& Entry);
    virtual ~TServiceInfo() = default;

    QString ServiceName() const { return FServiceName; }
    QString DisplayName() const { return FDisplayName; }
    int Index() const { return FIndex; }
    bool Live() const { return FLive; }
    void SetLive(bool Live) { FLive = Live; }
    const tServiceStatus& Status() const { return FServiceStatus; }

    void Query();
    TServiceState State();
    void SetState(TServiceState State);
    unsigned Accepts();
    // Reads the configuration (the start type).
    void QueryConfig();
    TServiceStartup StartType();
    // Takes the manager's lock (AllowLocking) unless the value is the current one.
    void SetStartType(TServiceStartup Value);
    int DependentCount();
    TServiceInfo* Dependents(int Index);

    void ServiceStart(bool Wait);
    void ServiceStop(bool Wait);
    void ServicePause(bool Wait);
    void ServiceContinue(bool Wait);
    // Waits until the current state is Wanted (a current-state value), sleeping for the wait
    // hint (5000 ms when none) between reads; raises "Service did not react within
    // timeframe given" when a read shows the same checkpoint as the one before the sleep.
    void WaitFor(unsigned Wanted);

private:
    IServiceBackend& Backend() const;
    void SearchDependents();

    int FIndex = 0;
    TServiceManager* FServiceManager = nullptr;
    tServiceStatus FServiceStatus;
    QString FServiceName, FDisplayName;
    bool FDependentsSearched = false;
    QList<TServiceInfo*> FDependents; // entries of the same manager
    bool FLive = false;
    bool FConfigQueried = false;
    TServiceStartup FStartType = ssManual;
};

class TServiceManager
{
public:
    // Uses Backend (kept alive by the caller), else ServiceBackend().
    explicit TServiceManager(IServiceBackend* Backend = nullptr);
    virtual ~TServiceManager();
    TServiceManager(const TServiceManager&) = delete;
    TServiceManager& operator=(const TServiceManager&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Active);
    QString MachineName() const { return FMachineName; }
    void SetMachineName(const QString& Name);
    bool AllowLocking() const { return FAllowLocking; }
    void SetAllowLocking(bool Allow);

    void RebuildServicesList();
    int ServiceCount() const { return int(FServices.size()); }
    TServiceInfo* Services(int Index) const;
    TServiceInfo* ServiceByName(const QString& Name) const;
    // Takes the lock of the service configuration ("Locking of the service manager not
    // allowed!" unless AllowLocking); Unlock releases a held one.
    void Lock();
    void Unlock();
    void DeleteService(int Index);
    void SortByDisplayName();

    IServiceBackend& Backend() const { return *FBackend; }

private:
    IServiceBackend* FBackend;
    bool FActive = false;
    QString FMachineName;
    bool FAllowLocking = false;
    bool FLocked = false;
    QList<std::shared_ptr<TServiceInfo>> FServices;
};
