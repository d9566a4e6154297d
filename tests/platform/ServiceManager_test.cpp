// The service layer over a backend that replays status sequences, the systemd backend over
// a recording command runner, and, where the machine runs a user systemd, a test user unit.
#include "platform/ServiceManager.h"
#include "tests/support/FakeServiceBackend.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace service_manager_test {

using F = FakeServiceBackend;

// The message of what Fn raises ("" when nothing).
QString Raised(const std::function<void()>& Fn)
{
    // Other exception types pass through and fail the test. An Exception with an empty message
    // would look the same as no exception, so the expected errors are compared by their text.
    try {
        Fn();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace service_manager_test

using namespace service_manager_test;

TEST(ServiceManager, ActivationLookupAndList)
{
    F fake;
    fake.Add("sshd", {F::S(kServiceRunning)}, "OpenSSH");
    fake.Add("TGX_MCE_IR_Svc", {F::S(kServiceStopped)}, "Infrared input");
    TServiceManager m(&fake);
    EXPECT_EQ(Raised([&] { m.RebuildServicesList(); }), "BuildServicesList only works when active");
    m.SetActive(true);
    EXPECT_EQ(m.ServiceCount(), 2);
    // Lookup ignores case, while the entry keeps the backend's spelling of the name.
    EXPECT_EQ(m.ServiceByName("tgx_mce_ir_svc")->ServiceName(), "TGX_MCE_IR_Svc");
    EXPECT_EQ(m.ServiceByName("TGX_MCE_IR_SVC")->Index(), 1);
    EXPECT_EQ(Raised([&] { m.ServiceByName("nothing"); }), "Service not found");
    // Two services give the indices 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(Raised([&] { m.Services(2); }), "Index out of bounds");
    EXPECT_EQ(Raised([&] { m.SetMachineName("other"); }), "Cannot change machine name while active");
    EXPECT_EQ(Raised([&] { m.SetAllowLocking(true); }), "Cannot change allow locking while active");
    // Locking was not allowed before activation, and the line above shows it can't be allowed now,
    // so the lock is refused.
    EXPECT_EQ(Raised([&] { m.Lock(); }), "Locking of the service manager not allowed!");
    EXPECT_EQ(Raised([&] { m.DeleteService(0); }), "Not implemented");
    EXPECT_EQ(m.ServiceByName("sshd")->State(), ssRunning);
    // Sorting moves entries without renumbering them: "Infrared input" comes before "OpenSSH" and
    // takes position 0, yet its Index stays 1, the place it had when the list was built.
    m.SortByDisplayName();
    EXPECT_EQ(m.Services(0)->DisplayName(), "Infrared input");
    EXPECT_EQ(m.Services(0)->Index(), 1);
    m.SetActive(false);
    EXPECT_EQ(m.ServiceCount(), 0);
    // a backend without systemctl: activation fails, nothing is found
    fake.failEnumerate = true;
    // A failed activation has to leave the manager inactive, or callers would see an active
    // manager with no list behind it.
    EXPECT_EQ(Raised([&] { m.SetActive(true); }), "systemctl is not available");
    EXPECT_FALSE(m.Active());
}

TEST(ServiceManager, WaitForAndSetStateTable)
{
    struct tCase
    {
        const char* Name;
        // The statuses the fake hands out in order. Activation takes the first for the list and
        // each "query svc" takes the next, so a script needs one entry more than the queries
        // expected. The arguments of F::S after the state are checkpoint, wait hint and accepted
        // controls.
        QList<tServiceStatus> Script;
        std::function<void(TServiceInfo&)> Act;
        QString Error;
        // The full record in order, sleeps included, so that a superfluous query or a wrong
        // waiting time fails the case too.
        QStringList Calls;
    };
    // Two traces. Unchanged checkpoint: the first query reads checkpoint 4 with hint 0, so the
    // wait is 5000 ms; the second still reads 4, and the wait gives up. Stop after a pending
    // start: SetState reads start pending, the wait for running reads checkpoint 2 and sleeps its
    // 50 ms, the next query reads running, and then the stop is sent and confirmed by one more
    // query.
    const tCase cases[] = {
        {"stop returns once a read shows it stopped",
            {F::S(kServiceRunning), F::S(kServiceStopPending, 1, 100), F::S(kServiceStopped)},
            [](TServiceInfo& s) { s.ServiceStop(true); }, "",
            {"stop svc", "query svc", "sleep 100", "query svc"}},
        {"a rising checkpoint keeps waiting",
            {F::S(kServiceRunning), F::S(kServiceStopPending, 1, 200), F::S(kServiceStopPending, 2, 200),
                F::S(kServiceStopPending, 3, 200), F::S(kServiceStopped)},
            [](TServiceInfo& s) { s.WaitFor(kServiceStopped); }, "",
            {"query svc", "sleep 200", "query svc", "sleep 200", "query svc", "sleep 200", "query svc"}},
        {"an unchanged checkpoint fails after one hint (5 s without one)",
            {F::S(kServiceRunning), F::S(kServiceStartPending, 4, 0), F::S(kServiceStartPending, 4, 0)},
            [](TServiceInfo& s) { s.WaitFor(kServiceRunning); }, "Service did not react within timeframe given",
            {"query svc", "sleep 5000", "query svc"}},
        {"stop without saStop sends nothing", {F::S(kServiceRunning, 0, 0, 0)}, [](TServiceInfo& s) { s.ServiceStop(true); },
            "Service cannot be Stopped", {}},
        {"pause and continue are not accepted", {F::S(kServiceRunning)}, [](TServiceInfo& s) { s.ServicePause(false); },
            "Service cannot be paused", {}},
        {"continue", {F::S(kServiceRunning)}, [](TServiceInfo& s) { s.ServiceContinue(false); }, "Service cannot be continued", {}},
        {"a transitional target", {F::S(kServiceRunning), F::S(kServiceRunning)},
            [](TServiceInfo& s) { s.SetState(ssStartPending); }, "Cannot set a transitional state in TServiceInfo.", {"query svc"}},
        {"set running from stopped starts and waits", {F::S(kServiceStopped), F::S(kServiceStopped), F::S(kServiceRunning)},
            [](TServiceInfo& s) { s.SetState(ssRunning); }, "", {"query svc", "start svc", "query svc"}},
        {"set stopped after a pending start waits for it first",
            {F::S(kServiceStopped), F::S(kServiceStartPending, 1, 50), F::S(kServiceStartPending, 2, 50), F::S(kServiceRunning),
                F::S(kServiceStopped)},
            [](TServiceInfo& s) { s.SetState(ssStopped); }, "",
            {"query svc", "query svc", "sleep 50", "query svc", "stop svc", "query svc"}},
        {"set running when running does nothing", {F::S(kServiceRunning), F::S(kServiceRunning)},
            [](TServiceInfo& s) { s.SetState(ssRunning); }, "", {"query svc"}},
        {"an unknown state value", {F::S(kServiceRunning), F::S(9)}, [](TServiceInfo& s) {
             // Reads the status 9, which matches no known state; one query is expected for this
             // and the State() call together.
             s.Query();
             s.State();
         },
            "Service State unknown", {"query svc"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fake and manager for each case, because the script is used up and the calls pile
        // up.
        F fake;
        fake.Add("svc", c.Script);
        TServiceManager m(&fake);
        m.SetActive(true);
        // The lookup sits inside the lambda as well, so a missing service would show up as a wrong
        // message instead of ending the test.
        EXPECT_EQ(Raised([&] { c.Act(*m.ServiceByName("svc")); }), c.Error);
        // Compared without clearing after activation: building the list must leave no entry in the
        // calls.
        EXPECT_EQ(fake.calls, c.Calls);
    }
}

TEST(ServiceManager, SystemdBackendMapsStatesAndRunsJobs)
{
    QStringList ran;
    QMap<QString, QByteArray> answers;
    // Shared by the commands of this runner, so setting it to 1 further down makes each later
    // command fail.
    int exitCode = 0;
    auto runner = [&](const QString& Program, const QStringList& Args) {
        ran.append(Program + " " + Args.join(' '));
        tCommandResult r;
        r.Started = true;
        r.ExitCode = exitCode;
        // Answers are keyed by the arguments joined with spaces, without the program. A command
        // with no answer gets empty output but still counts as started.
        r.Output = answers.value(Args.join(' '));
        return r;
    };
    // With false the commands go to the system's systemd, so the recorded lines further down carry
    // no --user.
    auto backend = CreateSystemdServiceBackend(runner, false);
    answers["list-units --type=service --all --no-legend --plain --no-pager"] =
        "sshd.service loaded active running OpenBSD Secure Shell server\n"
        "TGX_MCE_IR_Svc.service loaded failed failed Infrared input\n";
    answers["list-unit-files --type=service --no-legend --no-pager"] = "sshd.service enabled enabled\nother.service disabled enabled\n";
    TServiceManager m(backend.get());
    m.SetActive(true);
    // The two listings are merged by unit: sshd is in both and counts once, TGX_MCE_IR_Svc comes
    // from the loaded units and other from the unit files, which makes 3.
    ASSERT_EQ(m.ServiceCount(), 3);
    EXPECT_EQ(m.ServiceByName("tgx_mce_ir_svc")->State(), ssStopped);
    EXPECT_EQ(m.ServiceByName("sshd")->DisplayName(), "OpenBSD Secure Shell server");
    // A unit known from its file alone has no active state to report and counts as stopped.
    EXPECT_EQ(m.ServiceByName("other")->State(), ssStopped);

    struct tCase
    {
        QByteArray Active;
        TServiceState Want;
    };
    // Reloading still counts as running, since the service goes on working meanwhile. Failed, and
    // a word outside the known ones such as "maintenance", count as stopped.
    for (const tCase& c : {tCase{"active", ssRunning}, tCase{"activating", ssStartPending}, tCase{"deactivating", ssStopPending},
             tCase{"inactive", ssStopped}, tCase{"failed", ssStopped}, tCase{"reloading", ssRunning}, tCase{"maintenance", ssStopped}}) {
        answers["show -p LoadState -p ActiveState TGX_MCE_IR_Svc.service"] = "LoadState=loaded\nActiveState=" + c.Active + "\n";
        TServiceInfo* s = m.ServiceByName("TGX_MCE_IR_Svc");
        s->Query();
        EXPECT_EQ(s->State(), c.Want) << c.Active.constData();
        // Stop is the one control accepted whatever the state, so the layer refuses pause and
        // continue for systemd units.
        EXPECT_EQ(s->Accepts(), unsigned(saStop));
    }
    // a pending unit: a short hint and a rising checkpoint
    answers["show -p LoadState -p ActiveState TGX_MCE_IR_Svc.service"] = "LoadState=loaded\nActiveState=activating\n";
    TServiceInfo* s = m.ServiceByName("TGX_MCE_IR_Svc");
    s->Query();
    // Copied before the next query replaces the status. Both queries get the same text from
    // systemctl, so the backend itself must raise the checkpoint; with an unchanged one, WaitFor
    // would take a slow start for a hung service.
    const unsigned first = s->Status().CheckPoint;
    s->Query();
    EXPECT_GT(s->Status().CheckPoint, first);
    // A hint of 0 would make WaitFor fall back to sleeping 5 s between reads.
    EXPECT_GT(s->Status().WaitHint, 0u);
    // jobs go through systemctl without a shell
    ran.clear();
    s->ServiceStart(false);
    s->ServiceStop(false);
    // With --no-block systemctl returns once the job is queued; waiting is left to the layer,
    // which polls the status and can notice a lack of progress.
    EXPECT_EQ(ran, QStringList({"systemctl --no-block start TGX_MCE_IR_Svc.service", "systemctl --no-block stop TGX_MCE_IR_Svc.service"}));
    // a unit that is gone
    answers["show -p LoadState -p ActiveState TGX_MCE_IR_Svc.service"] = "LoadState=not-found\nActiveState=inactive\n";
    // The command still ends with exit code 0 here, so LoadState is what tells a missing unit from
    // a stopped one.
    EXPECT_EQ(Raised([&] { s->Query(); }), "The specified service does not exist as an installed service");
    // a refused job
    exitCode = 1;
    // The runner supplies no error text, so the test asks for some message without fixing its
    // wording.
    EXPECT_FALSE(Raised([&] { s->ServiceStart(false); }).isEmpty());
    // no systemctl at all
    auto none = CreateSystemdServiceBackend([](const QString&, const QStringList&) { return tCommandResult(); }, false);
    TServiceManager n(none.get());
    EXPECT_EQ(Raised([&] { n.SetActive(true); }), "systemctl is not available");
}

TEST(ServiceManager, StartTypeDependentsAndLock)
{
    F fake;
    fake.Add("svc", {F::S(kServiceRunning)});
    fake.Add("a", {F::S(kServiceRunning)});
    fake.Add("b", {F::S(kServiceStopped)});
    fake.startTypes["svc"] = ssManual;
    TServiceManager m(&fake);
    m.SetActive(true);
    TServiceInfo* s = m.ServiceByName("svc");
    // read once, then from the stored configuration unless live
    EXPECT_EQ(s->StartType(), ssManual);
    EXPECT_EQ(s->StartType(), ssManual);
    EXPECT_EQ(fake.calls, QStringList({"config svc"}));
    s->SetLive(true);
    // Live mode asks the backend again although a stored value exists, which brings the count from
    // 1 to 2.
    s->StartType();
    EXPECT_EQ(fake.calls.count("config svc"), 2);
    s->SetLive(false);
    // the current value locks nothing; another needs AllowLocking
    fake.calls.clear();
    s->SetStartType(ssManual);
    // The current type is read afresh before anything else. As it equals the wanted one, the call
    // ends there, even on a manager that may not lock.
    EXPECT_EQ(fake.calls, QStringList({"config svc"}));
    EXPECT_EQ(Raised([&] { s->SetStartType(ssAutomatic); }), "Locking of the service manager not allowed!");
    EXPECT_EQ(fake.startTypes["svc"], ssManual);

    TServiceManager l(&fake);
    // Has to come before activation, as the setting can't be changed on an active manager.
    l.SetAllowLocking(true);
    l.SetActive(true);
    TServiceInfo* t = l.ServiceByName("SVC");
    fake.calls.clear();
    t->SetStartType(ssAutomatic);
    // The order matters: the type is compared first, and the change happens strictly between lock
    // and unlock. The 0 is the number of ssAutomatic.
    EXPECT_EQ(fake.calls, QStringList({"config svc", "lock", "starttype svc 0", "unlock"}));
    EXPECT_EQ(t->StartType(), ssAutomatic);
    // a refused change releases the lock; a lock held elsewhere changes nothing
    fake.failChange = true;
    EXPECT_EQ(Raised([&] { t->SetStartType(ssDisabled); }), "Access is denied.");
    EXPECT_FALSE(fake.locked);
    // The stored type must follow a change that succeeded, not one that was merely tried.
    EXPECT_EQ(t->StartType(), ssAutomatic);
    fake.failChange = false;
    // Set directly on the fake, as if another program held the lock.
    fake.locked = true;
    fake.calls.clear();
    EXPECT_EQ(Raised([&] { t->SetStartType(ssDisabled); }), "The service database is locked.");
    // 2 is the number of ssDisabled; without the lock the change must not reach the backend.
    EXPECT_FALSE(fake.calls.contains("starttype svc 2"));
    fake.locked = false;
    // the manager's own lock: held until unlocked or made inactive
    l.Lock();
    // The lock does not nest: a second Lock by its own holder fails like one held by somebody
    // else.
    EXPECT_EQ(Raised([&] { l.Lock(); }), "The service database is locked.");
    l.SetActive(false);
    EXPECT_FALSE(fake.locked);
    // Locking is still allowed on this manager, but an inactive one has no open connection to
    // lock.
    EXPECT_EQ(Raised([&] { l.Lock(); }), "The handle is invalid.");

    // dependents: entries of the same manager; none found is asked again; an unknown one raises
    fake.dependents["svc"] = {"a", "B"};
    EXPECT_EQ(s->DependentCount(), 2);
    // The backend said "B"; the name is looked up without regard to case and gives the manager's
    // own entry "b".
    EXPECT_EQ(s->Dependents(1)->ServiceName(), "b");
    EXPECT_EQ(Raised([&] { s->Dependents(2); }), "Index out of bounds");
    // The count and both index calls share one request, since a list that was found is kept.
    EXPECT_EQ(fake.calls.count("dependents svc"), 1);
    TServiceInfo* a = m.ServiceByName("a");
    EXPECT_EQ(a->DependentCount(), 0);
    EXPECT_EQ(a->DependentCount(), 0);
    // An empty list is not kept, so each of the two counts asked the backend.
    EXPECT_EQ(fake.calls.count("dependents a"), 2);
    fake.dependents["b"] = {"gone"};
    EXPECT_EQ(Raised([&] { m.ServiceByName("b")->DependentCount(); }), "Service not found");
}

TEST(ServiceManager, SystemdStartTypesDependentsAndLockFile)
{
    QStringList ran;
    QMap<QString, tCommandResult> answers;
    auto runner = [&](const QString& Program, const QStringList& Args) {
        ran.append(Program + " " + Args.join(' '));
        tCommandResult r = answers.value(Args.join(' '));
        r.Started = true;
        // The value of a result no one filled in, which is what an unanswered command gets; it
        // becomes a success with empty output. The explicit exit codes of Answer pass unchanged.
        if (r.ExitCode == -1)
            r.ExitCode = 0;
        return r;
    };
    auto Answer = [](const QByteArray& Out, int Exit = 0, const QByteArray& Err = {}) {
        tCommandResult r;
        r.Output = Out;
        r.ExitCode = Exit;
        r.Errors = Err;
        return r;
    };
    QTemporaryDir tmp;
    // The lock file lives in the temporary folder, apart from one a real program may be using, and
    // the tests can check whether it exists.
    auto backend = CreateSystemdServiceBackend(runner, false, tmp.path() + "/services.lock");
    answers["list-units --type=service --all --no-legend --plain --no-pager"] = Answer(
        "svc.service loaded active running Svc\nkodi.service loaded active running Kodi\ngetty@tty1.service loaded active running Getty\n");
    TServiceManager m(backend.get());
    m.SetAllowLocking(true);
    m.SetActive(true);
    TServiceInfo* s = m.ServiceByName("svc");
    const QString isEnabled = "is-enabled svc.service";

    struct tRead
    {
        QByteArray Said;
        int Exit;
        QString Want; // start type number, or the error
    };
    // The word decides, not the exit code: "disabled" and "masked" come with exit code 1 and are
    // still valid answers. Units that can't be enabled, "static" and "indirect", read as manual
    // (1). No word at all means the unit is not installed.
    for (const tRead& c : {tRead{"enabled", 0, "0"}, tRead{"enabled-runtime", 0, "0"}, tRead{"disabled", 1, "1"},
             tRead{"static", 0, "1"}, tRead{"indirect", 0, "1"}, tRead{"masked", 1, "2"}, tRead{"masked-runtime", 1, "2"},
             tRead{"bad", 1, "Service Start Type unknown"}, tRead{"", 1, "The specified service does not exist as an installed service"}}) {
        answers[isEnabled] = Answer(c.Said + "\n", c.Exit);
        QString got;
        try {
            // Forces a new read; StartType alone would return the value stored by the previous
            // round.
            s->QueryConfig();
            got = QString::number(int(s->StartType()));
        } catch (const Exception& e) {
            got = e.Message();
        }
        EXPECT_EQ(got, c.Want) << c.Said.constData();
    }

    // each change: the systemctl verbs, under the lock file
    struct tChange
    {
        QByteArray From;
        TServiceStartup To;
        QStringList Verbs;
    };
    // A masked unit can't be enabled, so "masked" to automatic needs unmask before enable. To
    // manual, unmask alone is enough. To disabled, an enabled unit is first disabled and then
    // masked, while a static one has no enablement to remove and is just masked.
    for (const tChange& c : {tChange{"disabled", ssAutomatic, {"enable"}}, tChange{"masked", ssAutomatic, {"unmask", "enable"}},
             tChange{"enabled", ssManual, {"disable"}}, tChange{"masked", ssManual, {"unmask"}},
             tChange{"enabled", ssDisabled, {"disable", "mask"}}, tChange{"static", ssDisabled, {"mask"}}}) {
        answers[isEnabled] = Answer(c.From + "\n", c.From == "enabled" ? 0 : 1);
        ran.clear();
        s->SetStartType(c.To);
        QStringList changes;
        // The reads of the current type are left out, so what remains are the commands that change
        // the unit, in their order.
        for (const QString& r : ran)
            if (!r.contains("is-enabled"))
                changes.append(r);
        QStringList want;
        for (const QString& v : c.Verbs)
            want.append("systemctl " + v + " svc.service");
        EXPECT_EQ(changes, want) << c.From.constData() << " -> " << int(c.To);
        EXPECT_FALSE(QFile::exists(tmp.path() + "/services.lock"));
    }
    // a refused change names systemd's reason and leaves the lock free
    answers[isEnabled] = Answer("disabled\n", 1);
    answers["enable svc.service"] = Answer("", 1, "Failed to enable unit: Access denied\n");
    // The error text is passed on with its trailing line break removed.
    EXPECT_EQ(Raised([&] { s->SetStartType(ssAutomatic); }), "Failed to enable unit: Access denied");
    EXPECT_FALSE(QFile::exists(tmp.path() + "/services.lock"));

    // dependents through targets, services only, each once, the unit itself left out
    answers["list-dependencies --reverse --all --plain --no-legend --no-pager svc.service"] = Answer(
        "svc.service\n  kodi.service\n  multi-user.target\n    graphical.target\n    kodi.service\n  getty@tty1.service\n");
    // From the six lines, svc is the unit itself, the two targets are no services, and kodi
    // appears twice: kodi and getty@tty1 remain, in the order first seen.
    EXPECT_EQ(s->DependentCount(), 2);
    EXPECT_EQ(s->Dependents(0)->ServiceName(), "kodi");
    EXPECT_EQ(s->Dependents(1)->ServiceName(), "getty@tty1");
    answers["list-dependencies --reverse --all --plain --no-legend --no-pager kodi.service"] = Answer("kodi.service\n");
    EXPECT_EQ(m.ServiceByName("kodi")->DependentCount(), 0);

    // the lock file keeps two managers apart
    auto other = CreateSystemdServiceBackend(runner, false, tmp.path() + "/services.lock");
    TServiceManager n(other.get());
    n.SetAllowLocking(true);
    n.SetActive(true);
    m.Lock();
    EXPECT_TRUE(QFile::exists(tmp.path() + "/services.lock"));
    EXPECT_EQ(Raised([&] { n.Lock(); }), "The service database is locked.");
    m.Unlock();
    // Succeeds only if the first manager's Unlock really gave the lock file up.
    n.Lock();
    n.Unlock();
}

TEST(ServiceManager, UserUnitStartedAndStoppedThroughTheLayer)
{
    QProcess probe;
    probe.start("systemctl", {"--user", "is-system-running"});
    const bool ran = probe.waitForFinished(10000);
    const QByteArray state = probe.readAllStandardOutput().trimmed();
    // Exit code 1 is let through because a user systemd with some failed unit reports "degraded"
    // that way and can still run the test. An empty answer means that none could be reached.
    if (!ran || state.isEmpty() || state == "offline" || probe.exitCode() > 1) {
        std::printf("[ note ] no user systemd on this machine (\"%s\"): the user-unit test is skipped\n", state.constData());
        GTEST_SKIP();
    }
    const QString dir = QDir::homePath() + "/.config/systemd/user/";
    QDir().mkpath(dir);
    const QString unit = dir + "tgx-service-layer-test.service";
    QFile f(unit);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Unit]\nDescription=TGX service layer test\n[Service]\nExecStart=/bin/sleep 600\n");
    // Closing flushes the text to disk, which must happen before systemd is told to read it.
    f.close();
    // Needed before activation, so that the user systemd knows the new unit when the manager
    // builds its list.
    QProcess::execute("systemctl", {"--user", "daemon-reload"});
    // An empty runner leaves the backend to run the real systemctl, and true selects the user's
    // systemd.
    auto backend = CreateSystemdServiceBackend({}, true);
    TServiceManager m(backend.get());
    m.SetActive(true);
    TServiceInfo* s = m.ServiceByName("TGX-SERVICE-LAYER-TEST");
    // Waits until the unit runs, so the state below is the one the wait ended with.
    s->ServiceStart(true);
    EXPECT_EQ(s->State(), ssRunning);
    s->ServiceStop(true);
    EXPECT_EQ(s->State(), ssStopped);
    QFile::remove(unit);
    // Run after the file is removed, so that systemd forgets the unit.
    QProcess::execute("systemctl", {"--user", "daemon-reload"});
}
