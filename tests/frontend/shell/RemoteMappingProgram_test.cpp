// The front end's remote mapping: read from "TGX Remote Handler/" of the program folder on
// a thread of its own during start-up, faults in the error log; the dump tool prints the
// same records for that folder as for the fixture.
#include <gtest/gtest.h>
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

#include "frontend/data/TGX_SettingsScreensService.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "platform/Pump.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace remote_mapping_program_test {

const QString kFixture = SourceTreeFile("tests/fixtures/remcon/three-profiles/");

// The fixture mapping as the front end's installation holds it.
void CopyFixture(const TestProgramDir& dir)
{
    const QString handler = dir.file("TGX Remote Handler/");
    QDir().mkpath(handler + "Profiles");
    QFile::copy(kFixture + "TGX_AdvRemMapCfg.xml", handler + "TGX_AdvRemMapCfg.xml");
    for (const QString& f : QDir(kFixture + "Profiles").entryList(QDir::Files)) QFile::copy(kFixture + "Profiles/" + f, handler + "Profiles/" + f);
}

QByteArray Expected()
{
    QFile f(SourceTreeFile("tests/fixtures/remcon/three-profiles.dump"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace remote_mapping_program_test

using namespace remote_mapping_program_test;

TEST(RemoteMapping, FrontEndLoadsOnAThreadAndLogsFaults)
{
    TestProgramDir dir;
    CopyFixture(dir);
    WireServices();
    ErrorLogFile = dir.file("TGX_ErrorLog.txt");
    SettingsScreens().BGLoadRemoteConfig();
    ASSERT_TRUE(WaitForRemoteConfig(30000));
    EXPECT_EQ(DumpRemoteControl(RemCon).toUtf8(), Expected());
    EXPECT_FALSE(QFile::exists(dir.file("TGX_ErrorLog.txt")));

    dir.write("TGX Remote Handler/Profiles/TGX.rcp", "<TGX_AdvRemMapPrfl><Mode>");
    SettingsScreens().BGLoadRemoteConfig();
    ASSERT_TRUE(WaitForRemoteConfig(30000));
    EXPECT_EQ(RemCon.Mode.size(), 3);
    EXPECT_TRUE(RemCon.Mode[2].Button.isEmpty());
    const QString log = QString::fromUtf8(dir.read("TGX_ErrorLog.txt"));
    EXPECT_TRUE(log.startsWith("[LoadRemoteConfig] " + dir.file("TGX Remote Handler/Profiles/TGX.rcp") + ": not well-formed XML"))
        << log.toStdString();
    ErrorLogFile.clear();
}

TEST(RemoteMapping, RealProgramAndDumpTool)
{
    TgxProgramRun run;
    CopyFixture(run.dir);
    QProcess dump;
    dump.start(BuildTreeFile("tools/remcon-dump/remcon-dump"), {run.dir.file("TGX Remote Handler")});
    ASSERT_TRUE(dump.waitForFinished(60000));
    EXPECT_EQ(dump.readAllStandardOutput(), Expected());

    // A profile file that is no document: the running front end notes it in its error log.
    run.dir.write("TGX Remote Handler/Profiles/TGX.rcp", "\x01\x02 not xml");
    run.WriteConfig();
    ASSERT_TRUE(run.Start());
    const HWND window = run.Window();
    ASSERT_NE(window, 0u);
    const QString expected = "[LoadRemoteConfig] " + run.dir.file("TGX Remote Handler/Profiles/TGX.rcp") + ": not well-formed XML";
    EXPECT_TRUE(WaitUntil([&] { return QString::fromUtf8(run.dir.read("TGX_ErrorLog.txt")).contains(expected); }, 20, 30000))
        << run.dir.read("TGX_ErrorLog.txt").toStdString();
    EXPECT_TRUE(run.Stop(window));
}
