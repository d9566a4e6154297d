// Finding and closing other programs: our registered windows by a text in their title,
// processes by the exact name of their executable, short texts refused.
#include <gtest/gtest.h>
#include "tests/support/BuildTree.h"
#include "tests/support/FakePrompt.h"

#include "frontend/shell/TGX_ProgControl.h"
#include "platform/Processes.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// The tests look up and close other programs through child processes they start themselves from a
// small helper binary, which either registers a window under a given title or sleeps under a
// chosen executable name. Name matching, the process list and the right to end a process are also
// checked on hand-filled entries and a made-up folder. A RuntimeDir has to be constructed before a
// Window, because the child inherits XDG_RUNTIME_DIR when it starts. Each wrapper kills its child
// and waits for it in its destructor.
QString Helper() { return BuildTreeFile("tools/proc-helper/proc-helper"); }

// The old value is read by the member initializer, so it is saved before the constructor body
// overwrites the variable. Declared first in a test, the object is destroyed last, after the
// children that use the folder have been stopped.
struct RuntimeDir
{
    QTemporaryDir dir;
    QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    RuntimeDir() { qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8()); }
    ~RuntimeDir()
    {
        // A null array means the variable was not set at all, which differs from set but empty;
        // only the first case removes it again.
        if (old.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old);
    }
};

// A copy of the helper under a name of the test's choosing, started with Args.
struct NamedProcess
{
    QTemporaryDir dir;
    QString path;
    QProcess p;
    NamedProcess(const QString& name, const QStringList& args)
    {
        path = dir.filePath(name);
        QFile::copy(Helper(), path);
        // The copy has to be executable by its owner, or the start below would fail.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        p.start(path, args);
    }
    ~NamedProcess()
    {
        // This body runs before the members are destroyed, so the child has been killed and waited
        // for when the temporary folder with its executable is removed.
        p.kill();
        p.waitForFinished(3000);
    }
    bool Listed() const
    {
        // The comparison goes by process id, so another process that happens to carry the same
        // name does not count.
        for (const TProcessEntry& e : ListProcesses())
            if (e.ProcessId == p.processId())
                return true;
        return false;
    }
};

// The constructor returns once the helper has printed READY, so a test can look for the window
// straight away. Reading that line also takes it out of the output: what a test reads later starts
// with the first command the window received.
struct Window
{
    QProcess p;
    Window(const QString& title)
    {
        p.start(Helper(), {"window", "SomeClass", title});
        // EXPECT is used because the fatal ASSERT macros return from the function and do not
        // compile in a constructor.
        EXPECT_TRUE(p.waitForStarted(5000) && p.waitForReadyRead(5000));
        EXPECT_EQ(p.readLine().trimmed(), "READY");
    }
    ~Window()
    {
        p.kill();
        p.waitForFinished(3000);
    }
};

} // namespace

TEST(ProcessExists, FindsASpawnedProgramInAnyLetterCase)
{
    NamedProcess proc("tgx-probe-f27", {"sleep", "20000"});
    ASSERT_TRUE(proc.p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return proc.Listed(); }, 5, 5000));
    // Letter case, an added ".exe" and a full path all still find the process, while a name one
    // character shorter or longer does not. An empty name matches nothing.
    const struct
    {
        QString name;
        bool found;
    } cases[] = {
        {"tgx-probe-f27", true},
        {"TGX-PROBE-F27", true},
        {"Tgx-Probe-F27.exe", true},
        {"TGX-PROBE-F27.EXE", true},
        {proc.path, true},
        {proc.path.toUpper(), true},
        {"tgx-probe-f2", false}, // no prefix
        {"tgx-probe-f27x", false},
        {"probe", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessExists(c.name), c.found) << c.name.toStdString();
    proc.p.kill();
    // kill() only sends the signal; the wait makes sure the process is gone before the name is
    // looked up again.
    proc.p.waitForFinished(3000);
    EXPECT_FALSE(ProcessExists("tgx-probe-f27"));
}

TEST(ProcessExists, NameAndPathMatching)
{
    TProcessEntry e;
    e.Name = "vlc";
    e.ExePath = "/usr/bin/vlc";
    // This entry carries ".exe" in its real file name. The ending is optional in one direction
    // only: "VLC.exe" finds "vlc", but "HDHomeRunView" does not find "HDHomeRunView.exe".
    TProcessEntry wine;
    wine.Name = "HDHomeRunView.exe";
    wine.ExePath = "/opt/hdhr/HDHomeRunView.exe";
    const struct
    {
        // The table holds references, so both entries must outlive it.
        const TProcessEntry& entry;
        QString name;
        bool match;
    } cases[] = {
        {e, "vlc", true},
        {e, "VLC.exe", true},
        {e, "/usr/bin/vlc", true},
        {e, "/USR/BIN/VLC", true},
        {e, "/usr/bin/vlc.exe", true},
        {e, "bin/vlc", false},
        {e, "vl", false},
        {e, "vlc media player", false},
        {e, "", false},
        {wine, "HDHomeRunView.exe", true},
        {wine, "hdhomerunview.EXE", true},
        {wine, "HDHomeRunView", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessNameMatches(c.entry, c.name), c.match) << c.name.toStdString();
}

// A /proc folder with a readable executable link, one whose link cannot be read (the command
// line names it), a kernel thread, an entry gone during the walk and names that are no ids.
TEST(ProcessList, FixtureFolderWithVanishedEntriesAndKernelThreads)
{
    QTemporaryDir proc;
    const auto mk = [&](const QString& rel) { QDir().mkpath(proc.filePath(rel)); };
    // A failed ASSERT in this lambda leaves only the lambda, and the test itself goes on.
    const auto write = [&](const QString& rel, const QByteArray& bytes) {
        QFile f(proc.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    mk("101");
    // The link's target need not exist, since only its path is read. The command line of 101 says
    // something else, which shows that the link wins.
    ASSERT_TRUE(QFile::link("/usr/bin/some-player", proc.filePath("101/exe")));
    write("101/cmdline", QByteArray("ignored\0", 8));
    mk("102");
    // The length is passed because the text contains NUL bytes; without it the array would end at
    // the first one and lose "--full". The name expected below is the last path part of the first
    // argument.
    write("102/cmdline", QByteArray("/opt/tuner/HDHomeRunView.exe\0--full\0", 37));
    mk("103");
    write("103/cmdline", QByteArray()); // a kernel thread
    mk("104");                          // gone: nothing left to read
    mk("self");
    mk("0");
    write("105", "not a folder");

    const QList<TProcessEntry> list = ListProcessesIn(proc.path());
    // This is fatal because the lines below index both entries. They also rely on 101 coming
    // before 102.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].ProcessId, 101);
    EXPECT_EQ(list[0].Name, "some-player");
    EXPECT_EQ(list[0].ExePath, "/usr/bin/some-player");
    EXPECT_EQ(list[1].ProcessId, 102);
    EXPECT_EQ(list[1].Name, "HDHomeRunView.exe");
    EXPECT_EQ(list[1].ExePath, "/opt/tuner/HDHomeRunView.exe");
    // The test created the folder itself, so the owner expected is its own effective user.
    EXPECT_EQ(list[1].Uid, static_cast<uint>(::geteuid()));
    EXPECT_TRUE(ListProcessesIn(proc.filePath("missing")).isEmpty());
}

TEST(ProcessList, OnlyOurOwnProcessesAreAskedToEnd)
{
    TProcessEntry e;
    e.ProcessId = 500;
    e.Uid = 1000;
    // The second argument is the asking user and the third the asking process. With made-up ids
    // the rule is checked without signalling a real process.
    EXPECT_TRUE(MayTerminate(e, 1000, 42));
    EXPECT_FALSE(MayTerminate(e, 1001, 42));  // another user's
    EXPECT_FALSE(MayTerminate(e, 0, 42));     // not even when we are root
    EXPECT_FALSE(MayTerminate(e, 1000, 500)); // never ourselves
}

TEST(CloseProgName, ClosesOurWindowMinimizedFirst)
{
    RuntimeDir runtime;
    ScopedScriptedPrompts prompts;
    Window player("Film.mkv - MPC-BE x64 1.6");
    Window other("Some Other Player");
    // A window matches on part of its title in any letter case: "mpc-be" is found inside "Film.mkv
    // - MPC-BE x64 1.6".
    EXPECT_TRUE(IsProgNameRunning("mpc-be"));
    EXPECT_FALSE(IsProgNameRunning("Nothing Like It"));
    CloseProgName("MPC-BE");
    // Waiting for the end first means that all output has been written before it is read.
    ASSERT_TRUE(player.p.waitForFinished(5000));
    const QList<QByteArray> lines = player.p.readAllStandardOutput().split('\n');
    EXPECT_EQ(lines.mid(0, 2), (QList<QByteArray>{"MINIMIZE", "CLOSE"}));
    // The other window is still there and answers.
    EXPECT_NE(FindProgWindow("SomeClass", "Some Other Player"), 0u);
    EXPECT_EQ(other.p.state(), QProcess::Running);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(CloseProgName, ClosesAProcessOfOurUserByItsExactName)
{
    RuntimeDir runtime;
    // This name is the victim's plus one letter, so it would be closed too if processes were
    // matched by prefix, as "tgx-victim-f27" begins both.
    NamedProcess near("tgx-victim-f27x", {"sleep", "20000"});
    NamedProcess victim("tgx-victim-f27", {"sleep", "20000"});
    ASSERT_TRUE(victim.p.waitForStarted(5000) && near.p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return victim.Listed() && near.Listed(); }, 5, 5000));
    EXPECT_TRUE(IsProgNameRunning("TGX-VICTIM-F27"));
    CloseProgName("TGX-Victim-F27.exe");
    EXPECT_TRUE(victim.p.waitForFinished(5000));
    // QProcess reports a child that died from a signal as CrashExit, whatever the signal was.
    EXPECT_EQ(victim.p.exitStatus(), QProcess::CrashExit); // ended by the signal
    EXPECT_EQ(near.p.state(), QProcess::Running);
}

TEST(CloseProgName, ShortTextsAreRefused)
{
    RuntimeDir runtime;
    // Both the window title and the process name below contain "ab", so either would be hit if the
    // short text were let through.
    Window window("ab x");
    NamedProcess ab("ab", {"sleep", "20000"});
    ASSERT_TRUE(ab.p.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return ab.Listed(); }, 5, 5000));
    // The padded " ab " has four characters but is still refused, so surrounding blanks do not
    // count towards the length. The limit lies between two characters and the three of "abx".
    for (const QString& text : {QString(), QString("ab"), QString(" ab "), QString("  ")}) {
        EXPECT_FALSE(ProgNameAccepted(text));
        EXPECT_FALSE(IsProgNameRunning(text)) << text.toStdString();
        CloseProgName(text);
    }
    EXPECT_TRUE(ProgNameAccepted("abx"));
    // Nothing was asked: a command the window gets afterwards is the first line it prints.
    const HWND h = FindProgWindow("SomeClass", "ab x");
    ASSERT_NE(h, 0u);
    // The raise serves as a marker: had one of the calls above reached the window, its MINIMIZE or
    // CLOSE line would come out before RAISE.
    ASSERT_TRUE(RaiseProgWindow(h));
    ASSERT_TRUE(window.p.waitForReadyRead(5000));
    EXPECT_EQ(window.p.readLine().trimmed(), "RAISE");
    EXPECT_EQ(ab.p.state(), QProcess::Running);
}
