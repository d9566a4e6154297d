// A large library (thousands of titles, a stream of many megabytes: on a machine of four cores
// or more it is decoded in parts on several threads) synced by the real TGX from the real
// controller: the wall shows it, the library the front end saves holds every title of the
// controller's in the library's canonical order, and a start on that saved library shows every
// title it lists.
#include "frontend/views/movies/TGX_TitleList.h"
#include "library/TGX_SortMovieDB.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/support/ServedLibrary.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

namespace {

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
    const tMovieDB library = ServedLibrary(2600);
    const QByteArray bytes = LibraryStream(library);
    ASSERT_GT(bytes.size(), 8 << 20);
    TQHBProgramRun qhb;
    ASSERT_TRUE(StartControllerWith(qhb, bytes)) << qhb.Output().toStdString();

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

    // The saved library, read back in one piece, holds every title the controller sent, in the
    // library's canonical order (the order a merge of changes leaves too), with their texts.
    tMovieDB canonical = library;
    SortMovieDB(canonical);
    tMovieDB saved;
    QueltDynamicDetail::SetReadInParts({qint64(1) << 62, 1});
    const bool read = QueltDynBinLoad(run.dir.file(QStringLiteral("TGX_MovieDB.bin")), saved, TypeInfo<tMovieDB>(), cMovieDBVersion);
    QueltDynamicDetail::SetReadInParts({});
    ASSERT_TRUE(read);
    EXPECT_EQ(TitleIDs(saved), TitleIDs(canonical));
    ASSERT_EQ(saved.Title.size(), canonical.Title.size());
    for (qsizetype i = 0; i < canonical.Title.size(); i += 97) {
        EXPECT_EQ(saved.Title[i].Title, canonical.Title[i].Title) << i;
        EXPECT_EQ(saved.Title[i].Description, canonical.Title[i].Description) << i;
    }
    EXPECT_EQ(saved.Title.last().Description, canonical.Title.last().Description);

    // Started again without the controller, on the library it saved: the same wall.
    run.dir.write(QStringLiteral("TGX.cfg"), Config(false));
    ASSERT_TRUE(run.Start());
    const HWND again = run.Window(60000);
    ASSERT_TRUE(again);
    ASSERT_TRUE(WaitUntil([&] { return WallCount(again) > 0; }, 20, 60000)) << run.DebugLog().toStdString();
    // No user chosen: every title the library lists at its top level (a collection none of
    // whose members the library holds is not listed).
    tTitleListFilters filters;
    filters.CurrentYear = QDate::currentDate().year();
    filters.AdvFilMaxYear = filters.CurrentYear + 1;
    tTitleListState state;
    state.Watched = [](int, bool) { return false; };
    state.OnWatchList = [](int) { return false; };
    const qsizetype listed = BuildTitleList(canonical.Title, nullptr, filters, state, TitleListLocale()).size();
    EXPECT_GT(listed, library.Title.size() * 9 / 10);
    EXPECT_EQ(WallCount(again), listed);
    EXPECT_TRUE(run.Stop(again));
}
