// The update archive's extraction: only the listed entries, each through a temporary file;
// archives that are damaged, hold other or escaping entries, or lack a listed one are refused
// without touching the folder. The new program's wait for the old one.
#include <gtest/gtest.h>

#include "frontend/shell/TGX_UpgradeInstall.h"
#include "platform/LoadableModule.h"
#include "tests/support/TempDir.h"
#include "tests/support/UpdateZip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

TEST(UpdateArchive, ExtractsOnlyACompleteArchiveOfTheListedEntries)
{
    struct tCase
    {
        const char* name;
        std::function<bool(const QString& zip)> make;
        bool ok;
        const char* errorPart;
    };
    const QList<tCase> cases = {
        {"good archive", [](const QString& z) { return WriteUpdateZip(z, {{"TGX", "#!new"}}); }, true, ""},
        {"good archive with a folder entry", [](const QString& z) { return WriteUpdateZip(z, {{"sub/", ""}, {"TGX", "#!new"}}); }, true, ""},
        {"not a zip",
            [](const QString& z) {
                QFile f(z);
                return f.open(QIODevice::WriteOnly) && f.write("plain text, no archive") > 0;
            },
            false, "Not a readable zip"},
        {"truncated",
            [](const QString& z) {
                if (!WriteUpdateZip(z, {{"TGX", QByteArray(5000, 'x')}}))
                    return false;
                QFile f(z);
                return f.resize(f.size() / 2);
            },
            false, "Not a readable zip"},
        {"extra entry", [](const QString& z) { return WriteUpdateZip(z, {{"TGX", "#!new"}, {"other", "x"}}); }, false, "not part of the update"},
        {"escaping entry", [](const QString& z) { return WriteUpdateZip(z, {{"TGX", "#!new"}, {"../TGX", "x"}}); }, false,
            "not part of the update"},
        {"absolute entry", [](const QString& z) { return WriteUpdateZip(z, {{"/tmp/TGX", "x"}}); }, false, "not part of the update"},
        {"lacks TGX", [](const QString& z) { return WriteUpdateZip(z, {{"docs/", ""}}); }, false, "lacks TGX"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramDir dir;
        dir.write("TGX", "#!old");
        const QString zip = dir.file("u.zip");
        ASSERT_TRUE(c.make(zip));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        QString why;
        EXPECT_EQ(ExtractUpdateArchive(zip, dir.path(), {"TGX"}, why), c.ok) << why.toStdString();
        EXPECT_TRUE(why.contains(c.errorPart)) << why.toStdString();
        EXPECT_EQ(dir.read("TGX"), c.ok ? QByteArray("#!new") : QByteArray("#!old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "no temporary file stays";
        EXPECT_FALSE(QFileInfo::exists(dir.file("sub")));
        if (c.ok) {
            EXPECT_TRUE(QFileInfo(dir.file("TGX")).isExecutable());
        }
    }
}

TEST(UpdateArchive, AFolderThatCannotBeWrittenLeavesTheProgramAsItWas)
{
    TestProgramDir dir;
    dir.write("TGX", "#!old");
    const QString zip = dir.file("u.zip");
    ASSERT_TRUE(WriteUpdateZip(zip, {{"TGX", "#!new"}}));
    // The temporary file's name is taken by a folder: the write fails as in a read-only folder.
    QDir().mkpath(dir.file("TGX.new/x"));
    QString why;
    EXPECT_FALSE(ExtractUpdateArchive(zip, dir.path(), {"TGX"}, why));
    EXPECT_TRUE(why.startsWith("Cannot write")) << why.toStdString();
    EXPECT_EQ(dir.read("TGX"), QByteArray("#!old"));
}

// A file left under the temporary name as a link (to a file of the user's, or to nowhere) is
// never followed: the link goes, the file it names keeps its bytes, and the program is
// replaced in one step (the old program's file stays whole for whoever still has it open).
TEST(UpdateArchive, ALinkUnderTheTemporaryNameIsNotFollowed)
{
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        TestProgramDir dir;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.path() + "/victim";
        if (!dangling) {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the user's file");
        }
        dir.write("TGX", "#!old");
        ASSERT_TRUE(QFile::link(victim, dir.file("TGX.new")));
        QFile old(dir.file("TGX"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        const QString zip = dir.file("u.zip");
        ASSERT_TRUE(WriteUpdateZip(zip, {{"TGX", "#!new"}}));
        QString why;
        EXPECT_TRUE(ExtractUpdateArchive(zip, dir.path(), {"TGX"}, why)) << why.toStdString();
        EXPECT_EQ(dir.read("TGX"), QByteArray("#!new"));
        EXPECT_FALSE(QFileInfo(dir.file("TGX")).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(dir.file("TGX.new")));
        if (dangling) {
            EXPECT_FALSE(QFileInfo::exists(victim)) << "a file was made where the link pointed";
        } else {
            QFile v(victim);
            ASSERT_TRUE(v.open(QIODevice::ReadOnly));
            EXPECT_EQ(v.readAll(), QByteArray("the user's file"));
        }
        EXPECT_EQ(old.readAll(), QByteArray("#!old")) << "the old program was changed in place";
    }
}

TEST(UpdateArchive, WithoutItsModuleNothingIsWrittenAndTheReasonIsGiven)
{
    TestProgramDir dir;
    dir.write("TGX", "#!old");
    const QString zip = dir.file("u.zip");
    ASSERT_TRUE(WriteUpdateZip(zip, {{"TGX", "#!new"}}));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    QTemporaryDir empty;
    SetModuleFolders({empty.path()});
    QString why;
    const bool extracted = ExtractUpdateArchive(zip, dir.path(), {"TGX"}, why);
    SetModuleFolders({});
    EXPECT_FALSE(extracted);
    EXPECT_TRUE(why.contains("the module TGX_UpdateArchive.so cannot be loaded")) << why.toStdString();
    EXPECT_EQ(dir.read("TGX"), QByteArray("#!old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    // With the module found again the same archive is installed.
    why.clear();
    EXPECT_TRUE(ExtractUpdateArchive(zip, dir.path(), {"TGX"}, why)) << why.toStdString();
    EXPECT_EQ(dir.read("TGX"), QByteArray("#!new"));
}

TEST(UpdateRestart, TheNewProgramWaitsForTheOldProcessToEnd)
{
    // A process of its own session (reaped by the system, not by this test) stands for the
    // old program.
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached("sleep", {"0.5"}, QString(), &pid));
    QByteArray a0 = "TGX", a1 = "--wait-for-pid", a2 = QByteArray::number(pid);
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    WaitForOldInstance(3, argv, 20000);
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "returns once the old process is gone";
    // Without the switch, or for a process that is gone, there is nothing to wait for.
    char* plain[] = {a0.data()};
    QElapsedTimer t;
    t.start();
    WaitForOldInstance(1, plain, 20000);
    WaitForOldInstance(3, argv, 20000);
    EXPECT_LT(t.elapsed(), 10000);
}
