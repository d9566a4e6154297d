/*
 * Lists the services of the machine and reads, starts, stops and reconfigures them by running
 * systemctl and parsing its text output. The manager fills its list from a backend when it becomes
 * active, and each service object in that list goes back through the manager to the same backend
 * for its own queries and changes. Starting and stopping merely queue a job, so waiting is done by
 * polling the status until the wanted state appears or the checkpoint stops moving. The manager
 * must be active before the list can be rebuilt or the lock taken; going inactive drops the list
 * and releases the lock. Service objects belong to the manager, and callers hold plain pointers
 * that a rebuild makes invalid.
 */
#include "platform/ServiceManager.h"

#include "platform/Pump.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Borrowed, not owned; null means that the built-in systemd backend is used.
IServiceBackend* g_backend = nullptr;

// A job of systemd that has not ended after this long counts as stuck.
constexpr qint64 kJobLimitMs = 90 * 1000;
// The wait hint the systemd backend reports for a pending unit.
constexpr unsigned kSystemdWaitHintMs = 500;

// Runs one systemctl process per request and keeps two things between requests: the lock file
// object and, for units in transition, when the transition was first seen. The latter makes up the
// progress counter that systemd does not supply but TServiceInfo::WaitFor needs.
class tSystemdBackend final : public IServiceBackend
{
public:
    tSystemdBackend(tCommandRunner Runner, bool UserUnits, const QString& LockFile)
        : run_(std::move(Runner)), user_(UserUnits), lockFile_(LockFile)
    {
        if (!run_)
            run_ = LinuxCommandRunner(30000);
        // The shared folder is taken just for system units and when this process can write there;
        // otherwise the user's runtime folder serves, or the temp folder if there is none. Two
        // processes exclude each other only if they arrive at the same path.
        if (lockFile_.isEmpty()) {
            const QString system = QStringLiteral("/run/lock");
            const QString folder = !user_ && QFileInfo(system).isWritable()
                ? system
                : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            lockFile_ = (folder.isEmpty() ? QDir::tempPath() : folder) + QStringLiteral("/TGX_ServiceManager.lock");
        }
    }

    // Two passes: the units systemd has loaded, with their real state, then the installed unit
    // files that the first pass did not name, which are reported as stopped. The set of seen names
    // keeps a service from appearing twice.
    QList<tServiceEntry> Enumerate() override
    {
        QList<tServiceEntry> out;
        QSet<QString> seen;
        const tCommandResult units = Systemctl({"list-units", "--type=service", "--all", "--no-legend", "--plain", "--no-pager"});
        if (!units.Started)
            throw EOSError(QStringLiteral("systemctl is not available"));
        for (const QByteArray& raw : units.Output.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The columns are unit, load, active, sub and description. "cron.service loaded active
            // running Background jobs" gives the name "cron" (8 characters of suffix cut), the
            // state "active" from f[2] and the display name "Background jobs". A unit without a
            // description has four fields and gets an empty display name.
            if (f.size() < 4 || !f[0].endsWith(QLatin1String(".service")))
                continue;
            tServiceEntry e;
            e.ServiceName = f[0].chopped(8);
            e.DisplayName = f.mid(4).join(QLatin1Char(' '));
            // For a pending unit this counts as a status read too and raises its checkpoint.
            e.Status = StatusOf(f[2], e.ServiceName);
            seen.insert(e.ServiceName);
            out.append(e);
        }
        const tCommandResult files = Systemctl({"list-unit-files", "--type=service", "--no-legend", "--no-pager"});
        for (const QByteArray& raw : files.Output.split('\n')) {
            const QStringList f = QString::fromUtf8(raw).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Names with '@' are templates or their instances; a template such as "getty@.service"
            // cannot run without an instance name. Loaded instances have already come from the
            // first pass.
            if (f.isEmpty() || !f[0].endsWith(QLatin1String(".service")) || f[0].contains(QLatin1Char('@')))
                continue;
            const QString name = f[0].chopped(8);
            if (seen.contains(name))
                continue;
            tServiceEntry e;
            e.ServiceName = e.DisplayName = name;
            e.Status = StatusOf(QStringLiteral("inactive"), name);
            seen.insert(name);
            out.append(e);
        }
        return out;
    }

    // Asks for two properties by name and picks them out by prefix, so the order in which
    // systemctl prints them does not matter.
    tServiceStatus Query(const QString& ServiceName) override
    {
        const tCommandResult r = Systemctl({"show", "-p", "LoadState", "-p", "ActiveState", Unit(ServiceName)});
        if (!r.Started)
            throw EOSError(QStringLiteral("systemctl is not available"));
        QString load, active;
        for (const QByteArray& raw : r.Output.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("LoadState=")))
                load = line.mid(10);
            else if (line.startsWith(QLatin1String("ActiveState=")))
                active = line.mid(12);
        }
        // The exit code alone is not enough: "systemctl show" can succeed for an unknown unit and
        // tell of it only through LoadState=not-found.
        if (r.ExitCode != 0 || load == QLatin1String("not-found") || load.isEmpty())
            throw EOSError(QStringLiteral("The specified service does not exist as an installed service"));
        return StatusOf(active, ServiceName);
    }

    // Returns once the job is queued, not when the service runs; TServiceInfo::WaitFor does the
    // waiting.
    void Start(const QString& ServiceName) override { Job(QStringLiteral("start"), ServiceName); }

    void Control(const QString& ServiceName, tServiceControl Control) override
    {
        // Matches StatusOf, which announces stop as the one accepted control, so TServiceInfo
        // refuses pause and continue before they get here.
        if (Control != tServiceControl::Stop)
            throw Exception(QStringLiteral("Not implemented"));
        Job(QStringLiteral("stop"), ServiceName);
    }

    // enabled: started at boot (automatic); masked: cannot be started (disabled); a unit that
    // is not enabled but can be started by hand or by another unit: manual.
    TServiceStartup StartType(const QString& ServiceName) override
    {
        const QString s = EnabledState(ServiceName);
        if (s == QLatin1String("enabled") || s == QLatin1String("enabled-runtime"))
            return ssAutomatic;
        if (s == QLatin1String("masked") || s == QLatin1String("masked-runtime"))
            return ssDisabled;
        static const QStringList manual = {"disabled", "static", "indirect", "generated", "transient", "linked",
            "linked-runtime", "alias"};
        if (manual.contains(s))
            return ssManual;
        // A state outside the lists, such as "bad", raises an error rather than being passed off
        // as one of the three start types.
        throw Exception(QStringLiteral("Service Start Type unknown"));
    }

    // Reads the present state first and derives from it which steps are needed. Both flags come
    // from one word, so at most one of them is set; the prefix test also covers "masked-runtime"
    // and "enabled-runtime".
    void SetStartType(const QString& ServiceName, TServiceStartup Value) override
    {
        const QString s = EnabledState(ServiceName);
        const bool masked = s.startsWith(QLatin1String("masked"));
        const bool enabled = s.startsWith(QLatin1String("enabled"));
        switch (Value) {
        case ssAutomatic:
            // systemctl refuses to enable a masked unit, so the mask has to go first.
            if (masked)
                Change(QStringLiteral("unmask"), ServiceName);
            Change(QStringLiteral("enable"), ServiceName);
            break;
        case ssManual:
            if (masked)
                Change(QStringLiteral("unmask"), ServiceName);
            if (enabled)
                Change(QStringLiteral("disable"), ServiceName);
            break;
        case ssDisabled:
            // not started at boot once it is unmasked again
            if (enabled)
                Change(QStringLiteral("disable"), ServiceName);
            Change(QStringLiteral("mask"), ServiceName);
            break;
        }
    }

    // Every service unit that wants, requires or is bound to this one, through other units
    // (targets) as well; the unit itself and units of other kinds are left out.
    QStringList Dependents(const QString& ServiceName) override
    {
        const QString unit = Unit(ServiceName);
        // --all expands units of every kind, not just targets, and --plain prints a list instead
        // of a drawn tree. The lines are still indented by depth, hence the trimming below.
        const tCommandResult r = Systemctl({"list-dependencies", "--reverse", "--all", "--plain", "--no-legend", "--no-pager", unit});
        if (!r.Started)
            throw EOSError(QStringLiteral("systemctl is not available"));
        if (r.ExitCode != 0)
            throw EOSError(Why(r, QStringLiteral("list-dependencies")));
        QStringList out;
        for (const QByteArray& raw : r.Output.split('\n')) {
            const QString name = QString::fromUtf8(raw).trimmed();
            // The output begins with the unit that was asked about.
            if (name == unit || !name.endsWith(QLatin1String(".service")))
                continue;
            const QString service = name.chopped(8);
            // A service reached along several dependency paths is printed several times.
            if (!out.contains(service))
                out.append(service);
        }
        return out;
    }

    void Lock() override
    {
        if (!lock_) {
            lock_ = std::make_unique<QLockFile>(lockFile_);
            lock_->setStaleLockTime(0); // stale only when its holder has ended
        }
        // The lock does not nest: a second Lock through this backend fails even if the same caller
        // holds it.
        if (lock_->isLocked())
            throw EOSError(QStringLiteral("The service database is locked."));
        // Zero means no waiting. LockFailedError says that another holder has the file; other
        // errors, such as a folder that cannot be written, are reported as denied access.
        if (!lock_->tryLock(0)) {
            const QLockFile::LockError e = lock_->error();
            throw EOSError(e == QLockFile::LockFailedError ? QStringLiteral("The service database is locked.")
                                                           : QStringLiteral("Access is denied."));
        }
    }

    void Unlock() override
    {
        if (lock_ && lock_->isLocked())
            lock_->unlock();
    }

    // the window stays alive meanwhile
    void Sleep(int Ms) override
    {
        // The condition is never true, so it cannot cut the wait short. With sleeps disabled the
        // call returns at once.
        if (!SleepsDisabled())
            WaitUntil([] { return false; }, 10, Ms);
    }

private:
    // The single way to systemctl for this class, so the choice between user and system units is
    // made here alone. Args is a copy, and the caller's list stays as it was.
    tCommandResult Systemctl(QStringList Args)
    {
        if (user_)
            Args.prepend(QStringLiteral("--user"));
        return run_(QStringLiteral("systemctl"), Args);
    }
    // Accepts both forms: "cron" becomes "cron.service", and "cron.service" stays as it is.
    static QString Unit(const QString& Name)
    {
        return Name.endsWith(QLatin1String(".service")) ? Name : Name + QStringLiteral(".service");
    }
    // A job of systemd: it runs on after the call (polkit asks for the right itself).
    void Job(const QString& Verb, const QString& ServiceName) { Run({QStringLiteral("--no-block"), Verb, Unit(ServiceName)}, Verb); }
    // A change of the unit's files (polkit asks for the right itself for system units).
    void Change(const QString& Verb, const QString& ServiceName) { Run({Verb, Unit(ServiceName)}, Verb); }
    // systemctl with Args; its refusal raised with its own message.
    void Run(const QStringList& Args, const QString& Verb)
    {
        const tCommandResult r = Systemctl(Args);
        if (!r.Started)
            throw EOSError(QStringLiteral("systemctl is not available"));
        if (r.ExitCode != 0)
            throw EOSError(Why(r, Verb));
    }
    // Prefers what systemctl wrote to its error output. If that is blank, the text is built from
    // verb and code, for example "systemctl stop failed with exit code 5".
    static QString Why(const tCommandResult& r, const QString& Verb)
    {
        const QString why = QString::fromUtf8(r.Errors).trimmed();
        return why.isEmpty() ? QStringLiteral("systemctl %1 failed with exit code %2").arg(Verb).arg(r.ExitCode) : why;
    }
    // What "systemctl is-enabled" says of the unit (its exit code is not 0 for most states).
    QString EnabledState(const QString& ServiceName)
    {
        const tCommandResult r = Systemctl({"is-enabled", Unit(ServiceName)});
        if (!r.Started)
            throw EOSError(QStringLiteral("systemctl is not available"));
        const QString s = QString::fromUtf8(r.Output).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
        // No state word at all means that the query itself failed, so the error output is raised,
        // or a fixed text if that is blank as well.
        if (s.isEmpty())
            throw EOSError(QString::fromUtf8(r.Errors).trimmed().isEmpty()
                    ? QStringLiteral("The specified service does not exist as an installed service")
                    : QString::fromUtf8(r.Errors).trimmed());
        return s;
    }
    // The status of a unit in ActiveState: while it is pending, the checkpoint rises with each
    // read until the job has run for 90 s.
    tServiceStatus StatusOf(const QString& Active, const QString& Name)
    {
        tServiceStatus s;
        // Set in every state, stopped included. The pause and continue bit is missing, which makes
        // ServicePause and ServiceContinue throw.
        s.ControlsAccepted = saStop;
        if (Active == QLatin1String("active") || Active == QLatin1String("reloading") || Active == QLatin1String("refreshing"))
            s.CurrentState = kServiceRunning;
        else if (Active == QLatin1String("activating"))
            s.CurrentState = kServiceStartPending;
        else if (Active == QLatin1String("deactivating"))
            s.CurrentState = kServiceStopPending;
        else
            s.CurrentState = kServiceStopped; // inactive, failed, maintenance, anything else
        if (s.CurrentState == kServiceStartPending || s.CurrentState == kServiceStopPending) {
            tPending& p = pending_[Name];
            // A new entry has an invalid timer. A change of direction, say from start pending to
            // stop pending, also restarts the clock and the count, so each transition gets its own
            // 90 s.
            if (!p.Since.isValid() || p.State != s.CurrentState) {
                p.Since.start();
                p.State = s.CurrentState;
                p.CheckPoint = 0;
            }
            // The first read gives 1, the next 2 and so on. After 90 s the number stands still,
            // two reads in a row agree, and WaitFor gives up.
            if (p.Since.elapsed() < kJobLimitMs)
                ++p.CheckPoint;
            s.CheckPoint = p.CheckPoint;
            s.WaitHint = kSystemdWaitHintMs;
        } else {
            // Forgetting the settled unit lets its next job start with a fresh clock; an old start
            // time would make that job look stuck at once.
            pending_.remove(Name);
        }
        return s;
    }

    struct tPending
    {
        QElapsedTimer Since;
        unsigned State = 0;
        unsigned CheckPoint = 0;
    };
    tCommandRunner run_;
    bool user_;
    QString lockFile_;
    std::unique_ptr<QLockFile> lock_;
    // Keyed by the name as passed in. Enumerate and the service objects it feeds both use the name
    // without suffix and so share one entry.
    QHash<QString, tPending> pending_;
};

} // namespace

std::unique_ptr<IServiceBackend> CreateSystemdServiceBackend(tCommandRunner Runner, bool UserUnits, const QString& LockFile)
{
    return std::make_unique<tSystemdBackend>(std::move(Runner), UserUnits, LockFile);
}

// The systemd backend is built on the first call and lives until the program ends, even while an
// installed backend takes precedence.
IServiceBackend& ServiceBackend()
{
    static const std::unique_ptr<IServiceBackend> systemd = CreateSystemdServiceBackend();
    return g_backend ? *g_backend : *systemd;
}

// The caller keeps ownership and must keep the object alive while it is in use; null restores
// systemd. A manager picks its backend when constructed, so existing managers are not switched
// over.
void SetServiceBackend(IServiceBackend* Backend)
{
    g_backend = Backend;
}

// ---------------------------------------------------------------------------------------
TServiceInfo::TServiceInfo(TServiceManager* Manager, int Index, const tServiceEntry& Entry)
    : FIndex(Index), FServiceManager(Manager), FServiceStatus(Entry.Status), FServiceName(Entry.ServiceName),
      FDisplayName(Entry.DisplayName)
{
}

IServiceBackend& TServiceInfo::Backend() const
{
    return FServiceManager->Backend();
}

void TServiceInfo::Query()
{
    FServiceStatus = Backend().Query(FServiceName);
}

// Without FLive this is the status from the enumeration or from the latest Query, which may be out
// of date.
TServiceState TServiceInfo::State()
{
    if (FLive)
        Query();
    const unsigned s = FServiceStatus.CurrentState;
    if (s < kServiceStopped || s > kServicePaused)
        throw Exception(QStringLiteral("Service State unknown"));
    // The enum lies one below the state numbers, so state number 1 becomes enum value 0. The range
    // test above must come first, because the cast would accept anything.
    return static_cast<TServiceState>(s - 1);
}

unsigned TServiceInfo::Accepts()
{
    if (FLive)
        Query();
    return FServiceStatus.ControlsAccepted & 7u;
}

void TServiceInfo::QueryConfig()
{
    // If this throws, neither the cached type nor the flag is touched.
    FStartType = Backend().StartType(FServiceName);
    FConfigQueried = true;
}

TServiceStartup TServiceInfo::StartType()
{
    if (FLive || !FConfigQueried)
        QueryConfig();
    return FStartType;
}

void TServiceInfo::SetStartType(TServiceStartup Value)
{
    // Compares against a fresh reading, not the cache, since another program may have changed the
    // type. If nothing needs changing, the method returns without the lock and so works even where
    // locking is not allowed.
    QueryConfig();
    if (FStartType == Value)
        return;
    // Stays outside the try block: if the lock is refused because this manager already holds it,
    // the handler must not release that earlier lock. It follows that a caller must not hold the
    // manager's lock when calling this method.
    FServiceManager->Lock();
    try {
        Backend().SetStartType(FServiceName, Value);
        // Reached only after the backend succeeded, so a failed change leaves the cached type as
        // read.
        FStartType = Value;
    } catch (...) {
        FServiceManager->Unlock();
        throw;
    }
    FServiceManager->Unlock();
}

// Collects into a local list, so a dependent that the manager does not list raises "Service not
// found" and leaves FDependents as it was. The pointers are borrowed from the manager and become
// invalid with its next rebuild.
void TServiceInfo::SearchDependents()
{
    QList<TServiceInfo*> found;
    for (const QString& name : Backend().Dependents(FServiceName))
        found.append(FServiceManager->ServiceByName(name));
    FDependents = found;
    // none found: asked again next time
    FDependentsSearched = !found.isEmpty();
}

int TServiceInfo::DependentCount()
{
    if (!FDependentsSearched)
        SearchDependents();
    return int(FDependents.size());
}

TServiceInfo* TServiceInfo::Dependents(int Index)
{
    if (!FDependentsSearched)
        SearchDependents();
    if (Index < 0 || Index >= FDependents.size())
        throw Exception(QStringLiteral("Index out of bounds"));
    return FDependents[Index];
}

// Unlike the other controls this one has no check beforehand; a refusal comes from the backend.
void TServiceInfo::ServiceStart(bool Wait)
{
    Backend().Start(FServiceName);
    if (Wait)
        WaitFor(kServiceRunning);
}

void TServiceInfo::ServiceStop(bool Wait)
{
    // Without FLive the accepted controls come from the stored status, not from a new query.
    if (!(Accepts() & saStop))
        throw Exception(QStringLiteral("Service cannot be Stopped"));
    Backend().Control(FServiceName, tServiceControl::Stop);
    if (Wait)
        WaitFor(kServiceStopped);
}

void TServiceInfo::ServicePause(bool Wait)
{
    if (!(Accepts() & saPauseContinue))
        throw Exception(QStringLiteral("Service cannot be paused"));
    Backend().Control(FServiceName, tServiceControl::Pause);
    if (Wait)
        WaitFor(kServicePaused);
}

void TServiceInfo::ServiceContinue(bool Wait)
{
    if (!(Accepts() & saPauseContinue))
        throw Exception(QStringLiteral("Service cannot be continued"));
    Backend().Control(FServiceName, tServiceControl::Continue);
    if (Wait)
        WaitFor(kServiceRunning);
}

// Polls until the wanted state is reached and sets no total time limit: it goes on as long as the
// checkpoint differs between two reads. With a wait hint of 500 it looks about twice a second;
// with a hint of 0 it waits 5000 ms between reads.
void TServiceInfo::WaitFor(unsigned Wanted)
{
    Query();
    while (FServiceStatus.CurrentState != Wanted) {
        const unsigned checkPoint = FServiceStatus.CheckPoint;
        Backend().Sleep(FServiceStatus.WaitHint ? int(FServiceStatus.WaitHint) : 5000);
        Query();
        // Tested before the checkpoint, because a service that has just arrived need not have
        // moved its checkpoint and would otherwise be reported as stuck.
        if (FServiceStatus.CurrentState == Wanted)
            break;
        if (FServiceStatus.CheckPoint == checkPoint)
            throw Exception(QStringLiteral("Service did not react within timeframe given"));
    }
}

// Brings the service to a settled state first, then takes the steps from there to the target,
// waiting for each to finish. A target already reached needs no step.
void TServiceInfo::SetState(TServiceState Target)
{
    // State() refreshes only when FLive is set; otherwise the decision would rest on an old
    // snapshot.
    if (!FLive)
        Query();
    switch (State()) {
    case ssStartPending:
    case ssContinuePending: WaitFor(kServiceRunning); break;
    case ssStopPending: WaitFor(kServiceStopped); break;
    case ssPausePending: WaitFor(kServicePaused); break;
    default: break;
    }
    // Uses the stored status, which State() or WaitFor has just renewed, and shifts it by one as
    // State() does.
    const TServiceState now = static_cast<TServiceState>(FServiceStatus.CurrentState - 1);
    switch (Target) {
    case ssStopped:
        if (now != ssStopped)
            ServiceStop(true);
        break;
    case ssRunning:
        if (now == ssStopped)
            ServiceStart(true);
        else if (now == ssPaused)
            ServiceContinue(true);
        break;
    case ssPaused:
        if (now == ssStopped) {
            ServiceStart(true);
            // A stopped service must run before it can be paused. If the pause fails, it is
            // stopped again and the error passed on. With the systemd backend this happens each
            // time: the service starts, ServicePause throws "Service cannot be paused", and the
            // service is stopped.
            try {
                ServicePause(true);
            } catch (...) {
                ServiceStop(true);
                throw;
            }
        } else if (now == ssRunning) {
            ServicePause(true);
        }
        break;
    default: throw Exception(QStringLiteral("Cannot set a transitional state in TServiceInfo."));
    }
}

// ---------------------------------------------------------------------------------------
TServiceManager::TServiceManager(IServiceBackend* Backend) : FBackend(Backend ? Backend : &ServiceBackend()) {}

// Releases a lock that is still held, so that it does not outlast the manager.
TServiceManager::~TServiceManager()
{
    SetActive(false);
}

// Activation loads the list, deactivation drops it together with the lock; setting the present
// value again does nothing and does not refresh the list.
void TServiceManager::SetActive(bool Active)
{
    if (Active == FActive)
        return;
    if (!Active) {
        FServices.clear();
        Unlock();
        FActive = false;
        return;
    }
    if (!FMachineName.isEmpty())
        throw EOSError(QStringLiteral("The RPC server is unavailable"));
    // Set before the rebuild, which refuses to work on an inactive manager, and taken back if the
    // rebuild fails.
    FActive = true;
    try {
        RebuildServicesList();
    } catch (...) {
        FActive = false;
        throw;
    }
}

// The name is weighed only on activation, so it has to be fixed before that.
void TServiceManager::SetMachineName(const QString& Name)
{
    if (FActive)
        throw Exception(QStringLiteral("Cannot change machine name while active"));
    FMachineName = Name;
}

void TServiceManager::SetAllowLocking(bool Allow)
{
    if (FActive)
        throw Exception(QStringLiteral("Cannot change allow locking while active"));
    FAllowLocking = Allow;
}

// Destroys the present service objects, so pointers obtained from Services, ServiceByName or
// Dependents must not be used afterwards. If the enumeration throws, the list stays empty.
void TServiceManager::RebuildServicesList()
{
    if (!FActive)
        throw Exception(QStringLiteral("BuildServicesList only works when active"));
    FServices.clear();
    const QList<tServiceEntry> entries = FBackend->Enumerate();
    for (int i = 0; i < entries.size(); ++i)
        FServices.append(std::make_shared<TServiceInfo>(this, i, entries[i]));
}

TServiceInfo* TServiceManager::Services(int Index) const
{
    if (Index < 0 || Index >= FServices.size())
        throw Exception(QStringLiteral("Index out of bounds"));
    return FServices[Index].get();
}

// Ignores letter case and returns the first match. A missing name raises an error, so the result
// is never null.
TServiceInfo* TServiceManager::ServiceByName(const QString& Name) const
{
    for (const auto& s : FServices)
        if (s->ServiceName().compare(Name, Qt::CaseInsensitive) == 0)
            return s.get();
    throw Exception(QStringLiteral("Service not found"));
}

void TServiceManager::Lock()
{
    if (!FAllowLocking)
        throw Exception(QStringLiteral("Locking of the service manager not allowed!"));
    if (!FActive)
        throw EOSError(QStringLiteral("The handle is invalid."));
    FBackend->Lock();
    // Set only once the backend has granted the lock; Unlock relies on this to leave alone a lock
    // that this manager did not take.
    FLocked = true;
}

// Does nothing unless this manager holds the lock, so SetActive(false) may call it
// unconditionally.
void TServiceManager::Unlock()
{
    if (!FLocked)
        return;
    FLocked = false;
    FBackend->Unlock();
}

void TServiceManager::DeleteService(int)
{
    throw Exception(QStringLiteral("Not implemented"));
}

// Upper-case Latin letters sort before lower-case ones ("Zeta" before "alpha"), and equal names
// keep their order. Only the owning pointers move, so service pointers held by callers stay valid,
// while an index may now mean another service.
void TServiceManager::SortByDisplayName()
{
    std::stable_sort(FServices.begin(), FServices.end(),
        [](const auto& a, const auto& b) { return a->DisplayName().compare(b->DisplayName(), Qt::CaseSensitive) < 0; });
}
