// The disc-path validation over a small library and a media tree reached through the path map.
#include "controller/core/QHB_ValidatePaths.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Progress.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/PathMap.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

tDiscInfo Disc(const QString& name, const QString& typ, const QString& loc)
{
    tDiscInfo d;
    d.Name = name;
    d.Typ = typ;
    d.Loc = loc;
    return d;
}

tTitle Title(qint32 num, const QString& name, const QList<tDiscInfo>& discs)
{
    tTitle t;
    t.CollectionNum = num;
    t.Title = name;
    t.DiscInfo = discs;
    return t;
}

const QString kStars = QStringLiteral("        *******************************************");

// Six lines: blank, stars, heading, stars, then two blanks. The tests splice this in front of the
// expected body and also use its size in the line count, so it has to match the real output line
// for line.
QStringList Banner()
{
    return {QString(), kStars, QStringLiteral("        * Validating All Disc File & Folder Paths *"), kStars, QString(), QString()};
}

QStringList Finish() { return {QString(), QString(), kStars, QStringLiteral("        * FINISHED Validating File & Folder Paths *"), kStars}; }

} // namespace

class ValidatePaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path map is one shared instance, so mappings left by another test are dropped before
        // M: is pointed at this test's temporary media folder; TearDown clears it again.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        // What exists decides the results: Alien is a folder and Heat.iso a file. Other M: paths
        // in these tests, such as M:\Gone, are missing.
        QDir().mkpath(dir.file(QStringLiteral("media/Movies/Alien")));
        dir.write(QStringLiteral("media/Movies/Heat.iso"), "x");
        TGXME.MovieDB.Title.clear();
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        TGXME.MovieDB.Title.clear();
    }
    TestProgramDir dir;
    TLogWindow memo;
    TProgressModel progress;
};

TEST_F(ValidatePaths, ALibraryWithoutDiscs)
{
    // Neither disc yields a line: one is the episode entry with an empty location, the other has
    // no type, so its missing folder goes unreported. With nothing invalid, the all-valid message
    // appears.
    TGXME.MovieDB.Title = {Title(1, QStringLiteral("Harbour Lights"), {Disc(QStringLiteral(" * View Episodes * "), QStringLiteral("1"), QString())}),
        Title(2, QStringLiteral("No Type"), {Disc(QStringLiteral("Disc 1"), QString(), QStringLiteral("M:\\Gone"))})};
    ValidateDiscPaths(memo, progress);
    EXPECT_EQ(memo.Lines(), (Banner() + QStringList{QString(), QString(), QStringLiteral("  All File & Folder Paths are Valid")} + Finish()));
    EXPECT_EQ(progress.Position(), 2);
    EXPECT_EQ(progress.Max(), 2);
}

TEST_F(ValidatePaths, EveryKindOfLocation)
{
    // Types 1 and 6 are tested as folders and type 2 as a file, so disc 2 of Heat fails although
    // M:\Movies\Alien exists. Type 3 is listed as OK with its type number and its location is not
    // looked up. The collection number shows five digits: 7 becomes 00007 and 123456 keeps its
    // last five, 23456.
    TGXME.MovieDB.Title = {Title(7, QStringLiteral("Alien"),
                               {Disc(QStringLiteral("Disc 1"), QStringLiteral("1"), QStringLiteral("M:\\Movies\\Alien")),
                                   Disc(QStringLiteral("Disc 2"), QStringLiteral("6"), QStringLiteral("M:\\Movies\\Alien 2"))}),
        Title(123456, QStringLiteral("Heat"),
            {Disc(QStringLiteral("Disc 1"), QStringLiteral("2"), QStringLiteral("M:\\Movies\\Heat.iso")),
                Disc(QStringLiteral("Disc 2"), QStringLiteral("2"), QStringLiteral("M:\\Movies\\Alien")),
                Disc(QStringLiteral("Changer"), QStringLiteral("3"), QStringLiteral("slot 4"))})};
    ValidateDiscPaths(memo, progress);
    // The title column is 66 characters wide (5 + 61 for Alien, 4 + 62 for Heat) and the disc
    // column 50 (6 + 44). Error lines leave the disc name unpadded, and the closing list pads
    // neither.
    const QString alien = QStringLiteral("Alien") + QString(61, QLatin1Char(' '));
    const QString heat = QStringLiteral("Heat") + QString(62, QLatin1Char(' '));
    const QString disc1 = QStringLiteral("Disc 1") + QString(44, QLatin1Char(' '));
    const QStringList expected = Banner() +
        QStringList{
            "  OK  [00007]  " + alien + "  " + disc1 + "  M:\\Movies\\Alien",
            "",
            "[ERROR]  [00007]  " + alien + "  Disc 2",
            "    [INVALID DIRECTORY]: M:\\Movies\\Alien 2",
            "",
            "  OK  [23456]  " + heat + "  " + disc1 + "  M:\\Movies\\Heat.iso",
            "",
            "[ERROR]  [23456]  " + heat + "  Disc 2",
            "    [INVALID FILE PATH]: M:\\Movies\\Alien",
            "",
            "  OK  [23456]  " + heat + "  Changer - Location Type 3",
            "",
            "",
            "  There were 2 Invalid File or Folder Paths:",
            "  " + QString(40, QLatin1Char('-')),
            "    [00007]  Alien  (Disc 2)",
            "             M:\\Movies\\Alien 2",
            "    [23456]  Heat  (Disc 2)",
            "             M:\\Movies\\Alien",
        } +
        Finish();
    EXPECT_EQ(memo.Lines(), expected);
}

TEST_F(ValidatePaths, TheSummaryLine)
{
    struct Case
    {
        int invalid;
        QString head, dashes;
    };
    // The dashes number 39 plus the digits of the count: 40 for 1 and 9, 41 for 10, 42 for 100.
    // The wording turns singular for 1.
    const Case cases[] = {
        {1, "  There was 1 Invalid File or Folder Path:", "  " + QString(40, QLatin1Char('-'))},
        {9, "  There were 9 Invalid File or Folder Paths:", "  " + QString(40, QLatin1Char('-'))},
        {10, "  There were 10 Invalid File or Folder Paths:", "  " + QString(41, QLatin1Char('-'))},
        {100, "  There were 100 Invalid File or Folder Paths:", "  " + QString(42, QLatin1Char('-'))},
    };
    for (const Case& c : cases) {
        QList<tDiscInfo> discs;
        for (int i = 0; i < c.invalid; ++i) discs << Disc(QStringLiteral("D%1").arg(i), QStringLiteral("1"), QStringLiteral("M:\\Gone\\%1").arg(i));
        TGXME.MovieDB.Title = {Title(1, QStringLiteral("X"), discs)};
        ValidateDiscPaths(memo, progress);
        const QStringList& lines = memo.Lines();
        const qsizetype at = lines.indexOf(c.head);
        ASSERT_GE(at, 0) << c.invalid;
        EXPECT_EQ(lines.value(at + 1), c.dashes);
        // An invalid disc takes four lines (blank, error, path, blank) and two more in the closing
        // list; the fixed 4 are two blanks, heading and dashes. For 10 discs that is 6 + 40 + 4 +
        // 20 + 5 = 75. The memo is reused between cases, so the equality also requires a run to
        // start with an emptied log.
        EXPECT_EQ(lines.size(), Banner().size() + 4 * c.invalid + 4 + 2 * c.invalid + Finish().size());
    }
}
