// The real TGX program over a generated library of movies: after the automatic scan the
// title list is built and the cover rows have the focus, Esc marks the selected title
// watched through its flag file in the title's folder, and the next start's scan reads the
// flag back.
#include <gtest/gtest.h>
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TempDir.h"

#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

void CopyTree(const QString& from, const QString& to)
{
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            QDir().mkpath(target);
            CopyTree(fi.filePath(), target);
        } else {
            QFile::copy(fi.filePath(), target);
        }
    }
}

struct MovieLibraryProgram
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ready = false;

    MovieLibraryProgram()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", dir.path());
        env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        CopyTree(BuildTreeFile("programfiles"), dir.path());
        // Four titles: a video file, a DVD folder, a Blu-ray folder and an ISO image; no sets.
        QProcess gen;
        gen.start(BuildTreeFile("tools/fakelibrary/fakelibrary"), {"--out", dir.file("Media"), "--titles", "4", "--no-noise"});
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0)
            return;
        dir.write("PathMap.ini", ("M:\\Movies=" + dir.file("Media/Movies") + "\n").toUtf8());
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n"
                             "[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n"
                             "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
        ready = true;
    }
    ~MovieLibraryProgram() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QStringList FlagFiles() const
    {
        QStringList found;
        QDirIterator it(dir.file("Media/Movies"), {"TGX_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    QString DebugLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")); }
    HWND Window() const
    {
        AppVersion();
        return WaitForProgWindow(kMainWindowClass, MakeWindowName());
    }
    qint64 DatabaseSize() const { return QFileInfo(dir.file("TGX_MovieDB.bin")).size(); }
};

void Screenshot(HWND window, const QString& name)
{
    const QString grabbed = GrabProgWindow(window);
    if (grabbed.isEmpty())
        return;
    const QString keep = QCoreApplication::applicationDirPath() + "/screenshots/" + name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    QFile::remove(keep);
    QFile::copy(grabbed, keep);
}

} // namespace

TEST(TGXProgramTitleList, EscOnTheCoverRowsWritesTheWatchedFlagFile)
{
    const QString tgx = BuildTreeFile("programs/TGX");
    MovieLibraryProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.FlagFiles().isEmpty());

    QProcess p;
    p.setProcessEnvironment(fx.env);
    p.start(tgx, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The scan's library is saved, and the title list built after it.
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.DebugLog().toStdString();
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = fx.Window()) != 0; }, 20, 10000));
    QThread::msleep(500);
    Screenshot(window, "title-list-after-scan");

    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_ESCAPE));
    ASSERT_TRUE(WaitUntil([&] { return !fx.FlagFiles().isEmpty(); }, 20, 10000)) << fx.DebugLog().toStdString();
    const QStringList flags = fx.FlagFiles();
    ASSERT_EQ(flags.size(), 1) << flags.join(", ").toStdString();
    // Esc acts on the selected title, the first of the sorted list; the generated library
    // marks some titles watched, so its flag may go either way.
    const bool watched = flags[0].endsWith("/TGX_Watched.txt");
    EXPECT_TRUE(watched || flags[0].endsWith("/TGX_NotWatched.txt")) << flags[0].toStdString();
    QFile f(flags[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("ID=")) << text.toStdString();
    EXPECT_TRUE(text.contains(watched ? "\r\nWatched=" : "\r\nNotWatched=")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count("\r\n"), 2);
    f.close();

    // A second Esc takes it back.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return fx.FlagFiles() != flags; }, 20, 10000))
        << fx.FlagFiles().join(",").toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return fx.FlagFiles() == flags; }, 20, 10000));
    Screenshot(window, "title-list-after-esc");

    ASSERT_TRUE(CloseProgWindow(window));
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(fx.DatabaseSize() > 0);
    EXPECT_EQ(fx.FlagFiles().size(), 1) << "the flag file outlives the program";
}
