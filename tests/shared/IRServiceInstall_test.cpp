// The infrared input service's install and removal verbs: the unit file, the systemctl steps
// (recorded, no shell), the output in Logs/ of the program folder, and the refusals.
#include "shared/TGX_IRService.h"
#include "shared/TGX_IRServiceInstall.h"
#include "tests/support/FakeServiceBackend.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ir_service_install_test {

// Stands in for the command runner: a call starts no process and appends the program and its
// arguments, joined by spaces, to ran. A test can so compare whole command lines in their order.
struct tRecorder
{
    QStringList ran;
    bool started = true;
    // The returned function holds a pointer to this recorder, so the recorder must outlive it.
    // With started false the result has Started false and exit code -1, which plays a machine
    // without the program; the call is recorded all the same.
    tCommandRunner Runner()
    {
        return [this](const QString& Program, const QStringList& Args) {
            ran.append(Program + " " + Args.join(' '));
            tCommandResult r;
            r.Started = started;
            r.ExitCode = started ? 0 : -1;
            return r;
        };
    }
};

} // namespace ir_service_install_test

using namespace ir_service_install_test;

TEST(IRServiceInstall, WritesTheUnitEnablesAndStartsItThenRemovesIt)
{
    TestProgramDir program;
    QTemporaryDir units;
    // The unit file goes to the folder named here, so the test writes into a temporary folder and
    // not into the machine's systemd set-up.
    qputenv("TGX_SYSTEMD_UNIT_DIR", units.path().toUtf8());
    const QString exe = program.file("TGX Remote Handler/TGX_MCE_IR_Service");
    tRecorder rec;
    QStringList report;
    // without the service's program nothing is installed
    EXPECT_FALSE(InstallIRService(program.path(), report, rec.Runner()));
    // The refusal comes ahead of the first systemctl call, even the version query.
    EXPECT_TRUE(rec.ran.isEmpty());
    EXPECT_TRUE(report.join('\n').contains("The service program is not available"));

    program.write("TGX Remote Handler/TGX_MCE_IR_Service", "#!/bin/sh\n");
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    report.clear();
    EXPECT_TRUE(InstallIRService(program.path(), report, rec.Runner()));
    // The reload stands before enable and start, because systemd has to read the new unit file
    // before it can act on its name.
    EXPECT_EQ(rec.ran, QStringList({"systemctl --version", "systemctl daemon-reload", "systemctl enable TGX_MCE_IR_Svc.service", "systemctl start TGX_MCE_IR_Svc.service"}));
    QFile unit(units.path() + "/TGX_MCE_IR_Svc.service");
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QByteArray text = unit.readAll();
    unit.close();
    // The path holds spaces ("TGX Remote Handler"), so it must stand in quotes; systemd would
    // otherwise end the program name at the first space.
    EXPECT_TRUE(text.contains("ExecStart=\"" + exe.toUtf8() + "\"\n")) << text.toStdString();
    EXPECT_TRUE(QFile::exists(program.file("Logs/TGX_MCE_IR_Service_Install.txt")));
    // A log name built on an empty program folder would land here, at the root of the file system.
    EXPECT_FALSE(QFile::exists("/TGX_MCE_IR_Service_Install.txt"));

    rec.ran.clear();
    report.clear();
    EXPECT_TRUE(UninstallIRService(program.path(), report, rec.Runner()));
    // Stop and disable run while systemd still knows the unit; the reload at the end makes it
    // forget the deleted file.
    EXPECT_EQ(rec.ran, QStringList({"systemctl stop TGX_MCE_IR_Svc.service", "systemctl disable TGX_MCE_IR_Svc.service", "systemctl daemon-reload"}));
    EXPECT_FALSE(QFile::exists(units.path() + "/TGX_MCE_IR_Svc.service"));

    // no systemctl: "not available"
    tRecorder none;
    none.started = false;
    report.clear();
    EXPECT_FALSE(InstallIRService(program.path(), report, none.Runner()));
    EXPECT_TRUE(report.join('\n').contains("systemctl is not available")) << report.join('\n').toStdString();
    qunsetenv("TGX_SYSTEMD_UNIT_DIR");
}

TEST(IRServiceInstall, StatusAndStateThroughTheServiceLayer)
{
    ScopedFakeServiceBackend fake;
    EXPECT_FALSE(CheckSvcStatus());
    EXPECT_EQ(CheckSvcState(true, true), ssStopped); // not there: nothing to do
    using F = FakeServiceBackend;
    fake->Add("tgx_mce_ir_svc", {F::S(kServiceRunning), F::S(kServiceRunning), F::S(kServiceStopped)});
    EXPECT_TRUE(CheckSvcStatus());
    // the state read before acting; stopping waits for the stopped state
    fake->scripts["tgx_mce_ir_svc"] = {F::S(kServiceRunning), F::S(kServiceRunning), F::S(kServiceStopped)};
    // The first flag asks for a stop, the second for a start. The result is Running although the
    // script ends in Stopped, since it tells the state found before the action.
    EXPECT_EQ(CheckSvcState(true, false), ssRunning);
    EXPECT_TRUE(fake->calls.contains("stop tgx_mce_ir_svc"));
    fake->calls.clear();
    fake->scripts["tgx_mce_ir_svc"] = {F::S(kServiceStopped), F::S(kServiceStopped), F::S(kServiceRunning)};
    EXPECT_EQ(CheckSvcState(false, true), ssStopped);
    EXPECT_TRUE(fake->calls.contains("start tgx_mce_ir_svc"));
    fake->calls.clear();
    // With both flags false the state is reported and the running service is left alone.
    fake->scripts["tgx_mce_ir_svc"] = {F::S(kServiceRunning), F::S(kServiceRunning)};
    EXPECT_EQ(CheckSvcState(false, false), ssRunning);
    EXPECT_FALSE(fake->calls.contains("stop tgx_mce_ir_svc"));
}
