// The screen-free parts of the key dispatcher and the pointer input.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "platform/Exceptions.h"
#include "platform/ui/UiImage.h"
#include "tests/support/TempDir.h"
#include "frontend/data/TGX_PointerLogic.h"
#include "shared/TGX_VirtualKeys.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
// Times in the key logic are counted in days, so one second is 1/86400, and t0 + 2 * kSecond lies
// two seconds after t0.
constexpr double kSecond = 1.0 / 86400;
}

// Some rows are reached by number as well as by name, so that inserting or moving a row in the
// enumeration fails here.
TEST(KeyLogic, RowNamesFollowTheDeclarationOrder)
{
    EXPECT_EQ(RowTypeName(RowMode), "RowMode");
    EXPECT_EQ(RowTypeName(RowA), "RowA");
    EXPECT_EQ(RowTypeName(RowDefLanguage), "RowDefLanguage");
    EXPECT_EQ(RowTypeName(RowSetScreenSaverInterval), "RowSetScreenSaverInterval");
    EXPECT_EQ(RowTypeName(static_cast<tRowTypes>(66)), "RowSyncErrorPrompt");
    EXPECT_EQ(RowTypeName(static_cast<tRowTypes>(89)), "RowContest");
    EXPECT_EQ(RowTypeName(RowPause), "RowPause");
    EXPECT_EQ(static_cast<int>(RowPause), 93);
    EXPECT_EQ(RowTypeName(RowExit), "RowExit");
    EXPECT_EQ(static_cast<int>(RowExit), kRowTypesCount - 1);
    // A number past the last row comes back as its digits instead of a name.
    EXPECT_EQ(RowTypeName(static_cast<tRowTypes>(96)), "96");
    // every name is distinct and starts with "Row"
    QStringList names;
    for (int i = 0; i < kRowTypesCount; ++i)
        names << RowTypeName(static_cast<tRowTypes>(i));
    // removeDuplicates returns how many entries it removed, so 0 proves the names distinct.
    EXPECT_EQ(names.removeDuplicates(), 0);
    for (const QString& n : names)
        EXPECT_TRUE(n.startsWith("Row")) << n.toStdString();
}

// The row is the remainder of item by rows: 9 in a grid of 5 rows leaves 4, which is RowE. Only
// remainders 0 to 4 have a cover row of their own, so 5 and 6 in a grid of 7 fall back to RowA. A
// negative item and a row count of 0 give RowA as well, the latter without a division by zero.
TEST(KeyLogic, GetRowMapsEntriesToCoverRows)
{
    struct Case
    {
        int item, rows;
        tRowTypes row;
    };
    const Case cases[] = {{0, 5, RowA}, {5, 5, RowA}, {10, 5, RowA}, {4, 5, RowE}, {9, 5, RowE}, {1, 5, RowB},
        {3, 4, RowD}, {5, 7, RowA}, {6, 7, RowA}, {4, 7, RowE}, {-1, 3, RowA}, {7, 0, RowA},
        {1, 2, RowB}, {2, 2, RowA}};
    for (const auto& c : cases)
        EXPECT_EQ(GetRow(c.item, c.rows), c.row) << c.item << " / " << c.rows;
}

TEST(KeyLogic, RowsGoToTheirScreenGroups)
{
    EXPECT_EQ(RowKeyPart(RowTop), tRowKeyPart::MainScreen);
    EXPECT_EQ(RowKeyPart(RowE), tRowKeyPart::MainScreen);
    EXPECT_EQ(RowKeyPart(RowAdvFilterMaxYear), tRowKeyPart::Panels);
    EXPECT_EQ(RowKeyPart(RowBoxFanArtZoom), tRowKeyPart::Details);
    EXPECT_EQ(RowKeyPart(RowMusicSongListEdit), tRowKeyPart::MusicPhoto);
    EXPECT_EQ(RowKeyPart(RowSaveAsPlaylist), tRowKeyPart::None); // its text field takes the keys
    EXPECT_EQ(RowKeyPart(RowSetTGXSkin), tRowKeyPart::Settings);
    EXPECT_EQ(RowKeyPart(RowPrivPol), tRowKeyPart::Prompts);
    EXPECT_EQ(RowKeyPart(RowExit), tRowKeyPart::Prompts);
    EXPECT_EQ(RowKeyPart(RowPause), tRowKeyPart::None);
    // Counting the rows without a group catches a new row that was added to the enumeration but
    // not assigned to a screen.
    int none = 0;
    for (int i = 0; i < kRowTypesCount; ++i)
        none += RowKeyPart(static_cast<tRowTypes>(i)) == tRowKeyPart::None;
    EXPECT_EQ(none, 5); // RowBottom, RowLoading, RowPause, RowSaveAsPlaylist, RowContest
}

// A repeated press replaces the last character instead of adding one, which is why the text stays
// one character long. The presses are a second apart and run over five seconds in total, so the
// time limit is measured from the previous press of the key, not from the first.
TEST(KeyLogic, PhoneKeypadCyclesThroughTheLetters)
{
    tArrayLastNumPress s;
    const double t0 = 45000.5;
    // "2" four times quickly: 2 a b c; a fifth press gives "2", a sixth "a"
    const char* expected[] = {"2", "a", "b", "c", "2", "a"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ProcessNumKeyPress(s, 2, t0 + i * kSecond), QString(expected[i])) << i;
    // "1" four times quickly ends at "1" again
    tArrayLastNumPress one;
    for (int i = 0; i < 4; ++i)
        ProcessNumKeyPress(one, 1, t0 + i * 0.5 * kSecond);
    EXPECT_EQ(one.SearchString, "1");
    // 1.3 s later the key starts again and appends
    ProcessNumKeyPress(one, 1, t0 + 1.5 * kSecond + 1.3 * kSecond);
    EXPECT_EQ(one.SearchString, "11");
}

// Each key has its own time and count, so pressing 3 in between does not end the series of key 2.
// The repeat removes the last character of the text, whichever key wrote it: "23" becomes "2" and
// then "2a".
TEST(KeyLogic, PhoneKeypadRepeatIsPerKeyAndKeepsAnEmptyText)
{
    tArrayLastNumPress s;
    const double t0 = 45000.5;
    ProcessNumKeyPress(s, 2, t0);                 // "2"
    ProcessNumKeyPress(s, 3, t0 + 0.3 * kSecond); // "23"
    // 2 again within 1.296 s of the first 2: a repeat of key 2 (the "3" goes, "a" comes)
    EXPECT_EQ(ProcessNumKeyPress(s, 2, t0 + 0.6 * kSecond), "2a");
    tArrayLastNumPress empty;
    // The key looks as if it had been pressed once while the text is empty. The repeat then has no
    // character to remove, and must still add "p" and raise the count to 2.
    empty.Num[7] = {t0, 1};
    EXPECT_EQ(ProcessNumKeyPress(empty, 7, t0 + 0.1 * kSecond), "p");
    EXPECT_EQ(empty.Num[7].Count, 2);
}

// TypeAheadClock runs before each character, since it decides whether the old text is still valid.
// At 3 s the "a" survives and "b" joins it; at 7 s the last character is 4 s old and the text is
// cleared.
TEST(KeyLogic, TypeAheadTextLastsThreeAndAHalfSeconds)
{
    tArrayLastNumPress s;
    const double t0 = 45000.5;
    TypeAheadClock(s, t0);
    ApplySearchChar(s, QChar('a'), t0);
    TypeAheadClock(s, t0 + 3 * kSecond);
    ApplySearchChar(s, QChar('b'), t0 + 3 * kSecond);
    EXPECT_EQ(s.SearchString, "ab");
    TypeAheadClock(s, t0 + 7 * kSecond);
    EXPECT_EQ(s.SearchString, "");
    // Slot 10 holds the time for typed text, apart from the digit keys, and clearing the text sets
    // it to the current time.
    EXPECT_DOUBLE_EQ(s.Num[10].Time, t0 + 7 * kSecond);
}

// A key matches when it begins with the typed text, and the lowest index wins: "h" stops at Heat
// although heathers fits too. Text longer than the key does not match, and letter case is also
// ignored for accented letters.
TEST(KeyLogic, TypeAheadFindsTheFirstKeyIgnoringCase)
{
    const QStringList keys = {"Alien", "aliens", "Brazil", "Heat", "heathers", "Élan"};
    EXPECT_EQ(FindTypeAhead(keys, "ALI"), 0);
    EXPECT_EQ(FindTypeAhead(keys, "aliens"), 1);
    EXPECT_EQ(FindTypeAhead(keys, "Heath"), 4);
    EXPECT_EQ(FindTypeAhead(keys, "h"), 3);
    EXPECT_EQ(FindTypeAhead(keys, "élan"), 5);
    EXPECT_EQ(FindTypeAhead(keys, "Zulu"), -1);
    EXPECT_EQ(FindTypeAhead(keys, "Heathersss"), -1);
    EXPECT_EQ(FindTypeAhead({}, "a"), -1);
}

// The period and comma keys move by 30 columns and the two bracket-side keys VK_OEM_6 and VK_OEM_4
// by 10, each column being as many items as there are rows: 3 + 30 * 2 = 63, 45 - 10 * 4 = 5.
// Results are held between 0 and count - 1, and an empty grid gives 0, not -1.
TEST(KeyLogic, GridJumpsMoveAndClamp)
{
    using namespace vk;
    struct Case
    {
        quint16 key;
        int item, count, rows, expected;
    };
    const Case cases[] = {
        {VK_MEDIA_NEXT_TRACK, 3, 50, 2, 49},
        {VK_MEDIA_PREV_TRACK, 33, 50, 2, 0},
        {VK_OEM_PERIOD, 3, 500, 2, 63},
        {VK_OEM_PERIOD, 480, 500, 2, 499},
        {VK_OEM_COMMA, 100, 500, 3, 10},
        {VK_OEM_COMMA, 50, 500, 3, 0},
        {VK_OEM_6, 5, 100, 4, 45},
        {VK_OEM_6, 90, 100, 4, 99},
        {VK_OEM_4, 45, 100, 4, 5},
        {VK_OEM_4, 5, 100, 4, 0},
        {VK_MEDIA_NEXT_TRACK, 0, 0, 2, 0},
        {VK_OEM_PERIOD, 0, 0, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridJumpIndex(c.key, c.item, c.count, c.rows), c.expected) << c.key << " from " << c.item;
}

// The result is a key code, 0 or -1, and callers must keep the last two apart. Commands 45 and 53
// lie just outside the mapped range and give -1, whereas 48 lies inside it and gives 0.
TEST(KeyLogic, ApplicationCommandsAndTheirKeys)
{
    struct Case
    {
        int command, key;
    };
    const Case cases[] = {{46, 250}, {47, 19}, {49, 190}, {50, 188}, {51, 221}, {52, 219},
        {1, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {48, 0},
        {0, -1}, {9, -1}, {10, -1}, {45, -1}, {53, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AppCommandKey(c.command), c.key) << c.command;
}

// Later equals signs belong to the value. An empty value is still a valid message, and only a text
// without any equals sign is invalid. For flags, "True" in either spelling and "-1" count as true,
// while other words such as "Yes" count as false.
TEST(KeyLogic, WorkerMessagesSplitAtTheFirstEqualsSign)
{
    auto m = SplitCallbackMessage("LabelProcessingStatus=Scanning a=b");
    EXPECT_TRUE(m.Valid);
    EXPECT_EQ(m.Target, "LabelProcessingStatus");
    EXPECT_EQ(m.Value, "Scanning a=b");
    m = SplitCallbackMessage("MMXMLParsingRunning=");
    EXPECT_TRUE(m.Valid);
    EXPECT_EQ(m.Value, "");
    EXPECT_FALSE(SplitCallbackMessage("NoEqualsSign").Valid);
    EXPECT_TRUE(CallbackBool("True"));
    EXPECT_TRUE(CallbackBool("true"));
    EXPECT_TRUE(CallbackBool("-1"));
    EXPECT_FALSE(CallbackBool("False"));
    EXPECT_FALSE(CallbackBool("0"));
    EXPECT_FALSE(CallbackBool("Yes"));
    EXPECT_FALSE(CallbackBool(""));
}

// The seconds and whatever follows them are dropped, including PM, and the hour is not padded.
// Text without a colon comes back unchanged.
TEST(KeyLogic, ClockShowsHoursAndMinutes)
{
    EXPECT_EQ(ClockText("10:15:41"), "10:15");
    EXPECT_EQ(ClockText("9:05:00 PM"), "9:05");
    EXPECT_EQ(ClockText("09:05:00"), "09:05");
    EXPECT_EQ(ClockText("0905"), "0905");
}

// A swipe needs enough width and little height: 150 across and 10 up passes, 50 across is too
// short, and 120 across with 300 down is too steep. A chevron returns to its starting side, so its
// direction comes from the middle point, 150 to the left or right of both ends.
TEST(PointerLogic, StrokesBecomeGestures)
{
    using P = QPointF;
    EXPECT_EQ(ClassifyStroke({P(500, 300), P(400, 305), P(300, 310)}), tGesture::SwipeLeft);
    EXPECT_EQ(ClassifyStroke({P(100, 300), P(250, 290)}), tGesture::SwipeRight);
    EXPECT_EQ(ClassifyStroke({P(100, 300), P(150, 300)}), tGesture::None); // too short
    EXPECT_EQ(ClassifyStroke({P(100, 100), P(220, 400)}), tGesture::None); // too steep
    EXPECT_EQ(ClassifyStroke({P(400, 100), P(250, 200), P(400, 300)}), tGesture::ChevronLeft);
    EXPECT_EQ(ClassifyStroke({P(100, 100), P(250, 200), P(100, 300)}), tGesture::ChevronRight);
    EXPECT_EQ(ClassifyStroke({P(100, 100)}), tGesture::None);
}

// The flag swaps the actions of the two swipes. Each chevron is checked with one flag value only.
TEST(PointerLogic, GesturesRunTheirActions)
{
    EXPECT_EQ(GestureAction(tGesture::SwipeLeft, true), tGestureAction::Left10);
    EXPECT_EQ(GestureAction(tGesture::SwipeRight, true), tGestureAction::Right10);
    EXPECT_EQ(GestureAction(tGesture::SwipeLeft, false), tGestureAction::Right10);
    EXPECT_EQ(GestureAction(tGesture::SwipeRight, false), tGestureAction::Left10);
    EXPECT_EQ(GestureAction(tGesture::ChevronLeft, false), tGestureAction::GotoFirst);
    EXPECT_EQ(GestureAction(tGesture::ChevronRight, true), tGestureAction::GotoLast);
    EXPECT_EQ(GestureAction(tGesture::None, true), tGestureAction::None);
}

TEST(PointerLogic, LoadBitmapFileTellsWhetherTheFileExists)
{
    TestProgramDir dir;
    ui::TImage image(nullptr, "Probe");
    EXPECT_FALSE(LoadBitmapFile(&image, dir.file("missing.png")));
    QImage px(4, 4, QImage::Format_ARGB32);
    px.fill(Qt::red);
    // The following load needs this file, so a failed save ends the test here.
    ASSERT_TRUE(px.save(dir.file("red.png")));
    EXPECT_TRUE(LoadBitmapFile(&image, dir.file("red.png")));
    dir.write("broken.png", "not a picture");
    // A file that exists but cannot be decoded raises an exception, while a missing one merely
    // returns false.
    EXPECT_THROW(LoadBitmapFile(&image, dir.file("broken.png")), EReadError);
}

// These shorter forms take their state from globals: with RowCount 3, item 4 leaves remainder 1,
// which is RowB.
TEST(KeyLogic, GlobalFormsUseRowCountAndLastNumPress)
{
    RowCount = 3;
    EXPECT_EQ(GetRow(4), RowB);
    // The key state outlives a single test, so it is cleared before use and again at the end. The
    // two presses of 9 follow each other at once, which makes the second a repeat that turns "9"
    // into "w".
    LastNumPress = tArrayLastNumPress();
    EXPECT_EQ(ProcessNumKeyPress(9), "9");
    EXPECT_EQ(ProcessNumKeyPress(9), "w");
    LastNumPress = tArrayLastNumPress();
}

// The default sort is read from the global Settings by media type, and an unknown type such as 42
// falls back to title ascending. Settings is reset first and last so that the changed defaults do
// not reach other tests.
TEST(KeyLogic, SortDefaultsAndTexts)
{
    Settings = tSettings();
    Settings.DefaultTVSeriesSort = SortAddedDes;
    Settings.DefaultBoxSort = SortColNumAsc;
    EXPECT_EQ(GetSortMethod(mtTV), SortAddedDes);
    EXPECT_EQ(GetSortMethod(mtCols), SortColNumAsc);
    EXPECT_EQ(GetSortMethod(static_cast<tMediaType>(42)), SortTitleAsc);
    EXPECT_EQ(GetSortText(SortTitleAsc), "By Title (Ascending)");
    EXPECT_EQ(GetSortText(SortColNumDes), "By Collection Number (Descending)");
    EXPECT_EQ(GetSortText(SortReleasedAsc), "By Disc Release Date (Ascending)");
    Settings = tSettings();
}
