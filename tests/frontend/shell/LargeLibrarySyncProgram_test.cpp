// A large library (thousands of titles, a stream of many megabytes: on a machine of four cores
// or more it is decoded in parts on several threads) synced by the real TGX from the real
// controller: the wall shows it, the library the front end saves holds every title of the
// controller's in its order, and a start on that saved library shows every title.
#include "bench/LibraryBuilder.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// The count of titles the wall says it shows ("| N"), 0 before it shows.
int WallCount(HWND window)
{
    const QString total = DescribeControls(window).value(QStringLiteral("LabelTotalTitles")).Text;
    return total.startsWith(QStringLiteral("| ")) ? total.mid(2).toInt() : 0;
}

QByteArray Config(bool useController)
{
    return QByteArray("[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                      "[Tanager Hubkeeper Settings]\r\nUseQHB=") +
        (useController ? "True" : "False") +
        "\r\nQHBNameOrIP=127.0.0.1\r\nQHBTimeout=10\r\nUserPromptOnStartup=False\r\nLastUserID=1\r\n\r\n";
}

QStringList TitleIDs(const tMovieDB& db)
{
    QStringList ids;
    for (const tTitle& t : db.Title)
        ids << t.ID;
    return ids;
}

} // namespace

TEST(TGXProgramLargeLibrarySync, EveryTitleOfALargeLibraryReachesTheWallAndTheSavedLibrary)
{
    LibraryBuilder::Options o;
    o.Titles = 2600;
    tMovieDB library = LibraryBuilder::BuildLibrary(o);
    for (tTitle& t : library.Title)
        t.Sync = false;
    for (tUserAccount& u : library.UserDB.Users)
        u.PIN.clear();
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(b, library, TypeInfo<tMovieDB>(), cMovieDBVersion);
    }
    ASSERT_GT(bytes.size(), 8 << 20);

    TQHBProgramRun qhb;
    QDir().mkpath(qhb.dir.file(QStringLiteral("Data")));
    QDir().mkpath(qhb.dir.file(QStringLiteral("Logs")));
    qhb.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), bytes);
    ASSERT_TRUE(qhb.Start());
    {
        TSyncTestClient probe;
        ASSERT_TRUE(probe.Connect(qhb.port, 60000)) << qhb.Output().toStdString();
    }

    TgxProgramRun run;
    run.env.insert(QStringLiteral("TGX_QHB_PORT"), QString::number(qhb.port));
    run.dir.write(QStringLiteral("TGX.cfg"), Config(true));
    ASSERT_TRUE(run.Start());
    const HWND window = run.Window(60000);
    ASSERT_TRUE(window);
    if (!WaitUntil([&] { return WallCount(window) > 0; }, 20, 60000)) {
        KeepScreenshot(GrabWindowImage(window), QStringLiteral("large-library-sync-no-wall"));
        FAIL() << run.dir.read(QStringLiteral("Logs/DebugLog_QHB_Sync.txt")).toStdString() << "\nQHB: " << qhb.Output().toStdString();
    }
    ASSERT_TRUE(WaitUntil([&] { return run.FileSize(QStringLiteral("TGX_MovieDB.bin")) > 0; }, 20, 60000));
    ASSERT_TRUE(run.Stop(window));

    // The saved library, read back in one piece, holds every title the controller sent, in its
    // order, with their texts.
    tMovieDB saved;
    QueltDynamicDetail::SetReadInParts({qint64(1) << 62, 1});
    const bool read = QueltDynBinLoad(run.dir.file(QStringLiteral("TGX_MovieDB.bin")), saved, TypeInfo<tMovieDB>(), cMovieDBVersion);
    QueltDynamicDetail::SetReadInParts({});
    ASSERT_TRUE(read);
    EXPECT_EQ(TitleIDs(saved), TitleIDs(library));
    ASSERT_EQ(saved.Title.size(), library.Title.size());
    for (qsizetype i = 0; i < library.Title.size(); i += 97) {
        EXPECT_EQ(saved.Title[i].Title, library.Title[i].Title) << i;
        EXPECT_EQ(saved.Title[i].Description, library.Title[i].Description) << i;
    }
    EXPECT_EQ(saved.Title.last().Description, library.Title.last().Description);

    // Started again without the controller, on the library it saved: the same wall.
    run.dir.write(QStringLiteral("TGX.cfg"), Config(false));
    ASSERT_TRUE(run.Start());
    const HWND again = run.Window(60000);
    ASSERT_TRUE(again);
    ASSERT_TRUE(WaitUntil([&] { return WallCount(again) > 0; }, 20, 60000)) << run.DebugLog().toStdString();
    EXPECT_EQ(WallCount(again), library.Title.size()); // no user chosen: every title
    EXPECT_TRUE(run.Stop(again));
}
