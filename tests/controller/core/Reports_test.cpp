// The watch-history reports as tables: rows, filters, cell texts, sorting and deletion.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_ReportSort.h"
#include "controller/core/QHB_Reports.h"
#include "controller/core/QHB_UserAdmin.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ControllerSamples;

namespace {

// Passed as &DayText wherever rows are built, so the expected dates can be made with the same
// FixedDateText.
QString DayText(TDateTime t)
{
    return FixedDateText(t);
}

// Users 0 and 1, a deleted user 7; a TV title T3 with two seasons; events of both sources.
TReportSourceData Data()
{
    TReportSourceData d;
    // User 7 is left out on purpose: an event and a watch list entry below refer to it, and the
    // reports have to show "Prev User ID 7".
    d.UserDB.Users = {User(0), User(1)};
    d.Titles = {Title(1), Title(2), Title(3)};
    d.Titles[0].Rated = "PG-13";
    tEpisode e;
    e.Name = "Second season, second episode";
    // Title 3 already has a season with the episode "Pilot", so this one lands at index 1. Its
    // first episode has no name and its second is e, which the event with positions 1, 1 finds.
    d.Titles[2].Season.append({2, {tEpisode{}, e}, {}, {}});
    tWatchedEvent played = Event(3, 1, "T1", 45100);
    // In milliseconds: 90000 is 1.5 minutes, shown as "2".
    played.Position = 90000;
    tWatchedEvent toggled = Event(100004, 7, "T3", 45101, 1, 1);
    toggled.ManuallyToggled = true;
    toggled.Watched = false;
    // Neither the title "gone" nor season 5 exists, so the title and episode cells have to stay
    // empty without failing the row.
    tWatchedEvent missing = Event(12, 0, "gone", 45102, 5, 0);
    tWatchedEvent toggled2 = Event(13, 1, "T3", 45103, 0, 0);
    toggled2.ManuallyToggled = true;
    d.UserDB.WatchEvents = {played, toggled, missing, toggled2};
    // One id has six digits and one has a single digit, to show that watch list ids are neither
    // cut nor padded.
    d.UserDB.WatchLists = {ListEntry(100001, 1, "T2"), ListEntry(2, 7, "T1")};
    return d;
}

// value() gives an empty text for a column a row does not have, so a short row shows up as a
// failed comparison rather than an index out of range.
QStringList Column(const QList<TReportRow>& rows, int c)
{
    QStringList out;
    for (const TReportRow& r : rows) out.append(r.Cells.value(c));
    return out;
}

} // namespace

TEST(WatchReports, TheColumnsOfBothReports)
{
    QStringList headers;
    QList<int> widths;
    // The comma operator makes both appends the body of the loop, so names and widths are
    // collected in the same column order.
    for (const TReportColumn& c : WatchEventColumns()) headers << c.Header, widths << c.Width;
    EXPECT_EQ(headers, (QStringList{"WEID", "User Name", "Date & Time", "Title", "Rated", "Episode Info", "Position", "Watch Status", "Source", "Duration", "Computer"}));
    EXPECT_EQ(widths, (QList<int>{65, 145, 220, 310, 70, 185, 85, 135, 80, 90, 165}));
    headers.clear();
    widths.clear();
    for (const TReportColumn& c : WatchListColumns()) headers << c.Header, widths << c.Width;
    EXPECT_EQ(headers, (QStringList{"WLID", "User Name", "Title"}));
    EXPECT_EQ(widths, (QList<int>{80, 175, 600}));
    EXPECT_EQ(ReportTypeItems(), (QStringList{"Watch Events", "WatchLists"}));
    EXPECT_EQ(ReportSourceItems(), (QStringList{"All Sources", "Played", "Toggled"}));
}

TEST(WatchReports, EventRowsWithEveryCell)
{
    const QList<TReportRow> rows = BuildReportRows(Data(), {}, &DayText);
    // An ASSERT, because the lines below index the rows. With no sorting they come in the order of
    // the events in Data().
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].Cells, (QStringList{"00003", "User 1", FixedDateText(45100), QStringLiteral("Title 1 \u00e9"), "PG-13", "", "2", "Watched", "Played", "95 Min", "LIVINGROOM"}));
    // A deleted user, a WEID of six digits, episode info by positions, a toggled event.
    EXPECT_EQ(rows[1].Id, 100004);
    // The cell shows only the last five digits, 100004 as "00004", while Id keeps the full number.
    // A toggled event has no duration text.
    EXPECT_EQ(rows[1].Cells, (QStringList{"00004", "Prev User ID 7", FixedDateText(45101), QStringLiteral("Title 3 \u00e9"), "", "Second season, second episode", "0", "Not Watched", "Toggled", "", "LIVINGROOM"}));
    // A title that is not in the library, positions out of range.
    EXPECT_EQ(Column({rows[2]}, 3), QStringList{""});
    EXPECT_EQ(Column({rows[2]}, 5), QStringList{""});
    // Positions 0, 0 are valid and mean the first episode of the first season, not a missing
    // value.
    EXPECT_EQ(Column({rows[3]}, 5), QStringList{"Pilot"});
}

TEST(WatchReports, Filters)
{
    const TReportSourceData d = Data();
    // The filter is report type, user and source. The empty user means no restriction, which is
    // different from user 0.
    const QList<TReportRow> toggled = BuildReportRows(d, {rtWatchEvents, {}, rsToggled}, &DayText);
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_EQ(Column(toggled, 8), (QStringList{"Toggled", "Toggled"}));
    EXPECT_EQ(Column(toggled, 9), (QStringList{"", ""}));
    EXPECT_EQ(Column(BuildReportRows(d, {rtWatchEvents, {}, rsPlayed}, &DayText), 0), (QStringList{"00003", "00012"}));
    EXPECT_EQ(Column(BuildReportRows(d, {rtWatchEvents, 1, rsAllSources}, &DayText), 0), (QStringList{"00003", "00013"}));
    // Both filters have to match: events 3 and 13 belong to user 1, and of these only 13 was
    // toggled.
    EXPECT_EQ(Column(BuildReportRows(d, {rtWatchEvents, 1, rsToggled}, &DayText), 0), (QStringList{"00013"}));
    // An unknown user gives an empty report, not an unfiltered one.
    EXPECT_TRUE(BuildReportRows(d, {rtWatchEvents, 99, rsAllSources}, &DayText).isEmpty());

    // Watch lists: the plain id, the source filter plays no part.
    const QList<TReportRow> lists = BuildReportRows(d, {rtWatchLists, {}, rsPlayed}, &DayText);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].Cells, (QStringList{"100001", "User 1", QStringLiteral("Title 2 \u00e9")}));
    EXPECT_EQ(lists[1].Cells, (QStringList{"2", "Prev User ID 7", QStringLiteral("Title 1 \u00e9")}));
    EXPECT_EQ(Column(BuildReportRows(d, {rtWatchLists, 7, rsAllSources}, &DayText), 0), QStringList{"2"});

    const auto users = ReportUserItems(d.UserDB.Users);
    // Data() has users 0 and 1, but only user 1 is offered as a choice.
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].first, "1) User 1");
    EXPECT_EQ(users[0].second, 1);
}

TEST(WatchReports, CellTexts)
{
    const struct
    {
        // Minutes are ms / 60000, with halves going to the even number: 0.5 gives 0, 1.5 gives 2,
        // 2.5 gives 2 and 3.5 gives 4. A negative value that rounds to zero shows no minus sign,
        // 1e15 gives a result too large for 32 bits, and NaN and infinity give an empty text.
        double ms;
        const char* text;
    } positions[] = {{0, "0"}, {29999, "0"}, {30000, "0"}, {90000, "2"}, {150000, "2"}, {210000, "4"}, {-30000, "0"},
        {-90000, "-2"}, {1e15, "16666666667"}, {std::numeric_limits<double>::quiet_NaN(), ""}, {HUGE_VAL, ""}};
    for (const auto& p : positions) EXPECT_EQ(PositionMinutesText(p.ms), p.text) << p.ms;
    EXPECT_EQ(FiveDigitId(7), "00007");
    // Only the last five digits are kept, so different ids can share a text: 100000 looks like 0.
    // The cell must not be used to identify an event.
    EXPECT_EQ(FiveDigitId(100000), "00000");
    EXPECT_EQ(FiveDigitId(1234567), "34567");

    tTitle t = Title(3); // one season with the episode "Pilot"
    EXPECT_EQ(EpisodeInfoText(t, 0, 0), "Pilot");
    // The title has one season with one episode, so every pair here is outside, below zero or past
    // the end. INT_MAX guards against an index calculation that overflows.
    for (auto [s, e] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {INT_MAX, 0}})
        EXPECT_EQ(EpisodeInfoText(t, s, e), "") << s << "," << e;
}

TEST(WatchReports, HeaderSortsByTextTwiceAndKeepsTheOrderOfEqualTexts)
{
    QList<TReportRow> rows;
    const QStringList dates = {"12/1/2025 8:00:00 PM", "1/2/2026 9:00:00 AM", "3/1/2024 1:00:00 PM", "1/2/2026 9:00:00 AM"};
    for (int i = 0; i < dates.size(); ++i) rows.append({i, {QString::number(i), "x", dates[i]}});
    TReportSortState state;
    // The spans are left edge and width, so 300 lies within the third column, which runs from 212
    // to 432.
    const int column = PickSortColumn({{0, 65}, {66, 145}, {212, 220}}, 300);
    ASSERT_EQ(column, 2);
    SortReportRows(rows, column, state.Next(column));
    // "1/2/2026" comes before "12/1/2025" because "/" sorts before "2". Rows 1 and 3 have the same
    // text and keep their order.
    EXPECT_EQ(Column(rows, 0), (QStringList{"1", "3", "0", "2"})); // text order, not date order
    SortReportRows(rows, column, state.Next(column));
    // The second Next() on the same column turns the direction round. Equal rows still stay as 1,
    // 3, so descending is not simply the ascending list reversed, which would give 2, 0, 3, 1.
    EXPECT_EQ(Column(rows, 0), (QStringList{"2", "0", "1", "3"}));
    // Another column keeps the last direction (descending), case does not count.
    QList<TReportRow> names = {{0, {"b"}}, {1, {"A"}}, {2, {"a"}}, {3, {"B"}}};
    SortReportRows(names, 0, state.Next(0));
    EXPECT_EQ(Column(names, 0), (QStringList{"b", "B", "A", "a"}));
    SortReportRows(names, 0, state.Next(0));
    // Sorted from the previous result b, B, A, a, not from the original list; the equal pairs keep
    // the order they had there.
    EXPECT_EQ(Column(names, 0), (QStringList{"A", "a", "b", "B"}));

    QList<TReportRow> one = {{0, {"z"}}};
    SortReportRows(one, 0, false);
    EXPECT_EQ(one.size(), 1);
}

TEST(WatchReports, AReleaseNearAColumnEdgePicksNothing)
{
    // A release counts only when it is more than 10 pixels inside both edges. The first column
    // spans 0 to 65 and takes 11 to 54; the second spans 66 to 211 and takes 77 to 200.
    const QList<QPair<int, int>> spans = {{0, 65}, {66, 145}};
    const struct
    {
        int x;
        int column;
    } cases[] = {{5, -1}, {10, -1}, {11, 0}, {54, 0}, {55, -1}, {70, -1}, {76, -1}, {77, 1}, {200, 1}, {201, -1}, {400, -1}, {-3, -1}};
    for (const auto& c : cases) EXPECT_EQ(PickSortColumn(spans, c.x), c.column) << c.x;
}

TEST(WatchReports, DeletingRowsRemovesExactlyTheirEventsFromTheSavedFiles)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    {
        // The lock covers the changes to the shared database and is released at the end of the
        // block, before the calls below work on the same data.
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB = Library();
        // WEID 100000 shows as "00000", the same text as WEID 0.
        TGXME.MovieDB.UserDB.WatchEvents.append(Event(100000, 1, "T1", 45200));
        TGXME.MovieDB.UserDB.WatchEvents.append(Event(7, 1, "T2", 45201));
    }
    const QList<TReportRow> rows = BuildReportRows(CopyReportSourceData(), {}, &DayText);
    ASSERT_EQ(Column(rows, 0), (QStringList{"00000", "00001", "00002", "00000", "00007"}));
    // Rows 2 to 4 selected.
    QList<qint32> ids;
    // Collects ids, not cell texts: these rows hold 2, 100000 and 7. Deleting by the text "00000"
    // would also take WEID 0.
    for (int r = 2; r <= 4; ++r) ids.append(rows[r].Id);
    EXPECT_EQ(DeleteReportEntries(rtWatchEvents, ids), 3);
    ASSERT_TRUE(SaveDatabasesOrTell());
    // The events are saved in both files, inside the movie database and in a user database of its
    // own, so the deletion has to show in both. Each has its own record type and version, hence
    // the two ways of reading.
    for (const QString& file : {cMovieDBFileName, cUserDBFileName}) {
        tUserDB users;
        if (file == cMovieDBFileName) {
            tMovieDB db;
            ASSERT_TRUE(ReadRecordStream(folder.readData(file), db, cMovieDBVersion));
            users = db.UserDB;
        } else {
            ASSERT_TRUE(ReadRecordStream(folder.readData(file), users, cUserDBVersion));
        }
        QList<qint32> left;
        for (const tWatchedEvent& e : users.WatchEvents) left.append(e.WEID);
        // WEID 0 is still there although its text equals that of the deleted 100000.
        EXPECT_EQ(left, (QList<qint32>{0, 1})) << file.toStdString();
    }
    // Watch lists by their full id; an id that is gone removes nothing.
    EXPECT_EQ(DeleteReportEntries(rtWatchLists, {1, 55}), 1);
    EXPECT_EQ(CopyReportSourceData().UserDB.WatchLists.size(), 1);
}

TEST(WatchReports, TheReportSortsLikeItsRowsAndMakesTheSameTexts)
{
    // Column 8 holds just "Played" and "Toggled", twice each, so it also compares how the two
    // sorts order equal texts.
    for (int column : {0, 1, 2, 5, 8}) {
        for (bool ascending : {true, false}) {
            // Built anew for each combination; a report sorted before would bring its old order of
            // equal rows into the next sort.
            TReport report(Data(), {}, &DayText);
            report.Sort(column, ascending);
            QList<TReportRow> rows = BuildReportRows(Data(), {}, &DayText);
            SortReportRows(rows, column, ascending);
            ASSERT_EQ(report.RowCount(), rows.size());
            for (int r = 0; r < report.RowCount(); ++r) {
                // Ids are compared as well as cells, because rows with equal sort texts can be
                // told apart by them.
                EXPECT_EQ(report.Id(r), rows[r].Id) << column << ascending << r;
                EXPECT_EQ(report.RowCells(r), rows[r].Cells);
            }
        }
    }
    const TReport lists(Data(), {rtWatchLists, {}, rsAllSources}, &DayText);
    EXPECT_EQ(lists.ColumnCount(), 3);
    // Without a call to Sort the rows stay in source order, so the first entry of Data() comes
    // first, with its full id.
    EXPECT_EQ(lists.Cell(0, 0), "100001");
}
