/*
 * Checks how the program answers Windows-style questions about the machine on Linux: whether the
 * user is an administrator, which SID a user has, and how the PC is kept awake. Administrator
 * rights are tested on a registry folder inside a temporary directory, by changing what stands at
 * its path. The SID tests build identifiers by hand and compare text, buffer size and error code.
 * The power tests install a fake inhibitor for their scope, then try the Linux one with
 * unreachable buses.
 */
#include <gtest/gtest.h>
#include "platform/SystemInfo.h"
#include "tests/support/FakePowerInhibitor.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

TEST(IsAdministrator, WriteAccessToTheMachineHive)
{
    TestProgramDir tmp; // TGX_REGISTRY_ROOT = <tmp>/registry
    EXPECT_EQ(MachineHiveDirectory(), tmp.path() + "registry/machine/");
    EXPECT_TRUE(IsAdministrator()); // missing hive, writable parent
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "registry/machine"));
    EXPECT_TRUE(IsAdministrator());
    // Clears the path so that a plain file can take the folder's place.
    ASSERT_TRUE(QDir().rmdir(tmp.path() + "registry/machine"));
    tmp.write("registry/machine", "not a folder");
    EXPECT_FALSE(IsAdministrator());
    // Root passes permission checks regardless of the mode bits, so a read-only folder proves
    // nothing there.
    if (::geteuid() != 0) {
        QFile::remove(tmp.path() + "registry/machine");
        ASSERT_TRUE(QDir().mkpath(tmp.path() + "registry/machine"));
        QFile::setPermissions(tmp.path() + "registry/machine", QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(IsAdministrator());
        // Gives write access back, so the folder does not stay read-only for the cleanup.
        QFile::setPermissions(tmp.path() + "registry/machine", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(Sid, TextFormsAndBufferSize)
{
    QString text;
    quint32 len = 1000;
    TSid sid = SidOfUser(1000);
    ASSERT_TRUE(ConvertSid(sid, text, len));
    EXPECT_EQ(text, "S-1-22-1-1000");

    TSid nt; // S-1-5-21-1-2-3-500
    nt.IdentifierAuthority = {0, 0, 0, 0, 0, 5};
    nt.SubAuthority = {21, 1, 2, 3, 500};
    ASSERT_TRUE(ConvertSid(nt, text, len));
    EXPECT_EQ(text, "S-1-5-21-1-2-3-500");

    TSid wide;
    // The six bytes are big-endian. A value that needs more than 32 bits is written as 12 hex
    // digits, while 0xffffffff below still fits and is written in decimal.
    wide.IdentifierAuthority = {0, 1, 0, 0, 0xab, 0x0c};
    wide.SubAuthority = {7};
    ASSERT_TRUE(ConvertSid(wide, text, len));
    EXPECT_EQ(text, "S-1-0x00010000ab0c-7");

    TSid big;
    big.IdentifierAuthority = {0, 0, 0xff, 0xff, 0xff, 0xff};
    ASSERT_TRUE(ConvertSid(big, text, len));
    EXPECT_EQ(text, "S-1-4294967295");

    qint32 err = 0;
    // 2 * (28 + 60) - 1 = 175, one byte less than needed for five subauthorities. The failed call
    // puts 176 into the variable, so the same call then succeeds.
    quint32 small = 2 * (28 + 12 * 5) - 1;
    text = "unchanged";
    EXPECT_FALSE(ConvertSid(nt, text, small, &err));
    EXPECT_EQ(small, 2u * (28 + 12 * 5));
    EXPECT_EQ(err, 122);
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(ConvertSid(nt, text, small, &err));

    TSid bad = nt;
    bad.Revision = 2;
    EXPECT_FALSE(ConvertSid(bad, text, len, &err));
    EXPECT_EQ(err, 1337);

    EXPECT_EQ(GetCurrentUserSid(), QString("S-1-22-1-%1").arg(::geteuid()));
}

TEST(KeepPCAwake, HoldsAndReleasesThroughTheInhibitor)
{
    ScopedFakePowerInhibitor fake;
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(KeepPCAwake(true));
    EXPECT_TRUE(fake->held);
    EXPECT_TRUE(KeepPCAwake(false));
    EXPECT_FALSE(fake->held);
    fake->ok = false;
    EXPECT_FALSE(KeepPCAwake(true));
    // A refusal is shown to the user as well as returned; the holding and releasing before it
    // showed no prompt.
    EXPECT_EQ(prompts->shown, QStringList({"[KeepPCAwake] EOSError: no service"}));
}

TEST(KeepPCAwake, TheLinuxInhibitorComesBackWhenTheInstalledOneGoes)
{
    IPowerInhibitor* real = &PowerInhibitor();
    {
        ScopedFakePowerInhibitor fake;
        EXPECT_EQ(&PowerInhibitor(), &fake.get());
    }
    EXPECT_EQ(&PowerInhibitor(), real);
}

TEST(KeepPCAwake, NoBusFailsQuickly)
{
    auto dbus = CreateLinuxPowerInhibitor("unix:path=/nonexistent/system_bus_socket", "unix:path=/nonexistent/session_bus_socket");
    QString error;
    EXPECT_FALSE(dbus->Inhibit("test", error));
    EXPECT_FALSE(error.isEmpty());
    // Called although nothing is held, as a caller may do after a failed Inhibit.
    dbus->Release();
}
