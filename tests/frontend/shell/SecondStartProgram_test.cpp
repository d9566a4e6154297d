// The real TGX started again over its library: with nothing changed since the full import, the
// automatic sync keeps the saved library (the same file) and the snapshot byte for byte and,
// with the debug log on, logs the lines of a sync that found nothing; a changed document is
// imported and saved.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Pump.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>

namespace {

qint64 InodeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
}

// One start with the given logging lines: waits until the sync has committed its snapshot
// anew, then closes the program. False when it did not get there.
bool StartUntilSnapshot(TgxProgramRun& run, const QByteArray& logging)
{
    run.WriteConfig(TgxProgramRun::LibraryConfig(), logging);
    const qint64 old = InodeOf(run.dir.file("TGX_SmartSync.bin"));
    if (!run.Start())
        return false;
    const bool committed = WaitUntil(
        [&] {
            const qint64 now = InodeOf(run.dir.file("TGX_SmartSync.bin"));
            return now >= 0 && now != old;
        },
        20, 60000);
    const HWND window = run.Window();
    return window != 0 && run.Stop(window) && committed;
}

// The lines of the sync's own logs (Logs/DebugLog_<date>.txt) without the dated header.
QStringList SyncLogLines(const TgxProgramRun& run)
{
    QStringList lines = run.SyncLog().split("\r\n");
    return lines.mid(3);
}

} // namespace

TEST(TGXProgramSecondStart, UnchangedLibraryKeepsItsFilesAndAChangedDocumentIsSaved)
{
    TgxProgramRun run;
    ASSERT_TRUE(run.GenerateLibrary(30));
    const QByteArray logsOff = "DebugLogging=False\r\nPerformanceLogging=False\r\n";
    // The full import: what it deleted (flag files the documents agree with) is no change for
    // the starts that follow.
    ASSERT_TRUE(StartUntilSnapshot(run, logsOff)) << run.AllLogs().toStdString();
    const QByteArray library = run.dir.read("TGX_MovieDB.bin");
    const QByteArray snapshot = run.dir.read("TGX_SmartSync.bin");
    ASSERT_GT(library.size(), 0);
    ASSERT_GT(snapshot.size(), 0);
    const qint64 libraryFile = InodeOf(run.dir.file("TGX_MovieDB.bin"));
    ASSERT_TRUE(LoadMovieDBbin(run.dir.file("TGX_MovieDB.bin"), cMovieDBVersion, QString(), QString()));
    const qsizetype titles = MovieDB.Title.size();
    MovieDB = tMovieDB();

    const struct
    {
        const char* name;
        QByteArray logging;
    } starts[] = {
        {"logs off", logsOff},
        {"debug log on", "DebugLogging=True\r\nPerformanceLogging=False\r\n"},
        {"both logs on", "DebugLogging=True\r\nPerformanceLogging=True\r\n"},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        QDir logs(run.dir.file("Logs"));
        for (const QString& name : logs.entryList({"DebugLog_2*.txt"}, QDir::Files))
            logs.remove(name);
        ASSERT_TRUE(StartUntilSnapshot(run, s.logging)) << run.AllLogs().toStdString();
        EXPECT_EQ(run.dir.read("TGX_MovieDB.bin"), library);
        EXPECT_EQ(InodeOf(run.dir.file("TGX_MovieDB.bin")), libraryFile) << "the unchanged library was written again";
        EXPECT_EQ(run.dir.read("TGX_SmartSync.bin"), snapshot);
        const QStringList lines = SyncLogLines(run);
        if (!s.logging.startsWith("DebugLogging=True")) {
            EXPECT_TRUE(run.SyncLog().isEmpty());
            continue;
        }
        // Every step of a sync that found nothing, in order, and no folder imported.
        const QStringList steps = {"Loaded Previous Movie SmartSync Directory Snapshot \"TGX_SmartSync.bin\"",
            "Saved New Movie SmartSync Directory Snapshot \"TGX_SmartSync.bin\"",
            "Comparing Old vs New Movie Directory Snapshots", "Completed Directory Snapshot Comparison",
            "Removing Discs/Titles that no longer exist:", "Completed Removing Discs/Titles that no longer exist",
            "Adding New/Updated Discs and Titles", "Completed Adding New/Updated Discs and Titles", "Evaluating Box Sets:",
            "DONE"};
        qsizetype at = 0;
        for (const QString& step : steps) {
            const qsizetype found = lines.indexOf(step, at);
            EXPECT_GE(found, at) << step.toStdString() << "\n"
                                 << lines.join('\n').toStdString();
            at = std::max(at, found + 1);
        }
        EXPECT_TRUE(lines.filter("Changed").isEmpty()) << lines.filter("Changed").join('\n').toStdString();
        EXPECT_TRUE(lines.filter("Processing Directory").isEmpty());
        EXPECT_FALSE(lines.filter("No new data to add from ").isEmpty());
    }

    // A document changed: its title is imported and the library saved with it.
    QDirIterator it(run.dir.file("Media/Movies"), {"mymovies.xml"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    const QString document = it.next();
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    const qsizetype start = xml.indexOf("<LocalTitle>");
    const qsizetype end = xml.indexOf("</LocalTitle>");
    ASSERT_TRUE(start >= 0 && end > start);
    xml.replace(start, end - start, "<LocalTitle>A Title Changed Since");
    const qsizetype idAt = xml.indexOf("<ID>") + 4;
    const QString id = QString::fromUtf8(xml.mid(idAt, xml.indexOf("</ID>") - idAt));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(xml), xml.size());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    f.close();
    ASSERT_TRUE(StartUntilSnapshot(run, logsOff)) << run.AllLogs().toStdString();
    EXPECT_NE(run.dir.read("TGX_SmartSync.bin"), snapshot);
    MovieDB = tMovieDB();
    ASSERT_TRUE(LoadMovieDBbin(run.dir.file("TGX_MovieDB.bin"), cMovieDBVersion, QString(), QString()));
    EXPECT_EQ(MovieDB.Title.size(), titles);
    int named = 0;
    for (const tTitle& t : MovieDB.Title)
        if (t.ID == id) {
            ++named;
            EXPECT_EQ(t.Title, "A Title Changed Since");
        }
    EXPECT_EQ(named, 1);
    MovieDB = tMovieDB();
}
