// The engine's logs: banners in 115 columns, the run and errors logs with their header blocks,
// the separators, and the file-name cleaner.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Text.h"

#include <stdexcept>

// All widths follow from the longest line L: the inner width u is L plus the margin on both sides,
// the full width v adds the border on both sides, and the indent is (115 - v) div 2. Only the left
// is indented; each line ends at the box's right edge.
TEST(LogBanner, BoxesAreCentredIn115Columns)
{
    struct Case
    {
        QStringList lines;
        // Blanks on either side of the longest line. A margin of 2 also brings one blank row above
        // and below the text, a margin of 1 brings none.
        int margin;
        // A double border is two characters wide at the sides and two rows high at the top and
        // bottom.
        bool dbl;
        QChar border;
        QStringList expect;
    };
    const QString sp = QStringLiteral(" ");
    const Case cases[] = {
        // Single border, margin 1: v = 4 + 5 = 9, indent (115 - 9) div 2 = 53.
        {{QStringLiteral("Hello")}, 1, false, '*',
            {QString(53, ' ') + QString(9, '*'), QString(53, ' ') + QStringLiteral("* Hello *"), QString(53, ' ') + QString(9, '*')}},
        // Double border, margin 2, a shorter line centred, empty lines left out: L = 6, u = 10,
        // v = 14, indent 50.
        {{QStringLiteral("abcdef"), QString(), QStringLiteral("abc"), QString(), QString()}, 2, true, '!',
            {QString(50, ' ') + QString(14, '!'), QString(50, ' ') + QString(14, '!'),
                QString(50, ' ') + QStringLiteral("!!") + QString(10, ' ') + QStringLiteral("!!"),
                QString(50, ' ') + QStringLiteral("!!  abcdef  !!"), QString(50, ' ') + QStringLiteral("!!   abc    !!"),
                QString(50, ' ') + QStringLiteral("!!") + QString(10, ' ') + QStringLiteral("!!"),
                QString(50, ' ') + QString(14, '!'), QString(50, ' ') + QString(14, '!')}},
        // A blank line is a line; odd differences put the extra blank after the text.
        {{QStringLiteral("abcd"), sp, QStringLiteral("a")}, 1, false, '#',
            {QString(53, ' ') + QString(8, '#'), QString(53, ' ') + QStringLiteral("# abcd #"),
                QString(53, ' ') + QStringLiteral("#      #"), QString(53, ' ') + QStringLiteral("#  a   #"),
                QString(53, ' ') + QString(8, '#')}},
    };
    for (const Case& c : cases) EXPECT_EQ(BannerLines(c.lines, c.margin, c.dbl, c.border), c.expect) << c.lines.join('|').toStdString();

    // A box wider than 115 columns has no indent, and no line is cut.
    const QString wide(120, QLatin1Char('x'));
    const QStringList box = BannerLines({wide}, 1, false, '*');
    // 120 characters + 2 of margin + 2 of border = 124; 115 - 124 is negative and must count as no
    // indent.
    EXPECT_EQ(box.at(0), QString(124, '*'));
    EXPECT_EQ(box.at(1), QStringLiteral("* ") + wide + QStringLiteral(" *"));
    // Exactly 115 wide: no indent either; 113 wide: one blank.
    EXPECT_EQ(BannerLines({QString(111, 'y')}, 1, false, '*').at(0), QString(115, '*'));
    // 109 + 4 = 113, and (115 - 113) div 2 = 1.
    EXPECT_EQ(BannerLines({QString(109, 'y')}, 1, false, '*').at(0), QLatin1Char(' ') + QString(113, '*'));
}

using EngineLogs = EngineTest;

// The first flag sends a banner to the run log and the second repeats it in the window; with the
// first off, the window gets the banner although the second is off too. The sizes add up from call
// to call, so the order of the calls matters.
TEST_F(EngineLogs, BannersGoToTheRunLogOrTheWindowOnly)
{
    LogBanner(memo, true, true, {QStringLiteral("Exporting Disc Titles")}, 1, false, '*');
    EXPECT_EQ(RunLog(), BannerLines({QStringLiteral("Exporting Disc Titles")}, 1, false, '*'));
    EXPECT_EQ(memo.Lines(), RunLog());
    LogBanner(memo, true, false, {QStringLiteral("Quiet")}, 1, false, '*');
    EXPECT_EQ(memo.Lines().size(), 3);
    EXPECT_EQ(RunLog().size(), 6);
    LogBanner(memo, false, false, {QStringLiteral("Console")}, 1, true, '*');
    // One text line in a double border with margin 1 takes 2 + 1 + 2 = 5 lines, on top of the 3
    // from the first banner.
    EXPECT_EQ(memo.Lines().size(), 3 + 5);
    EXPECT_EQ(RunLog().size(), 6);
}

// In ExportLogWrite the first flag picks the errors log over the run log, and the last asks for an
// echo in the window. The run line written first opens no header; the first error does.
TEST_F(EngineLogs, TheErrorsHeaderOpensOncePerRun)
{
    ExportLogWrite(memo, false, QStringLiteral("run line"), true);
    ExportLogWrite(memo, true, QStringLiteral("first error"), true);
    ExportLogWrite(memo, true, QStringLiteral("second error"), false);
    const QString stars(89, '*');
    const QStringList header = {QString(), stars,
        QStringLiteral("Below are the Errors that occurred during the Export that began at 3/14/2026 8:00:00 PM"), stars, QString()};
    EXPECT_EQ(ErrorLog(), header + QStringList({QStringLiteral("first error"), QStringLiteral("second error")}));
    EXPECT_EQ(RunLog(), QStringList{QStringLiteral("run line")});
    EXPECT_EQ(memo.Lines(), QStringList{QStringLiteral("run line")}); // errors are never echoed
    // The next run opens a new block.
    TGXME.ExportErrHeaderDue = true;
    // Set before the next error is written, as the new header has to carry the new start time.
    TGXME.ExportBeginTime = QStringLiteral("3/15/2026 8:00:00 PM");
    ExportLogWrite(memo, true, QStringLiteral("third error"), true);
    EXPECT_EQ(ErrorLog().size(), 2 * 5 + 3);
    // The first block's five header lines and two errors fill 0 to 6; the second header starts
    // with its blank line at 7, which puts its sentence at 9.
    EXPECT_EQ(ErrorLog().at(9), QStringLiteral("Below are the Errors that occurred during the Export that began at 3/15/2026 8:00:00 PM"));

    // The watched-flag scan: 87 asterisks, "Scan", its own files.
    TGXME.SyncLogging = true;
    // The scan has its own header flag and start time beside the export's, while SyncLogging alone
    // turns the same ExportLogWrite calls towards the scan's files.
    TGXME.SyncErrHeaderDue = true;
    ExportLogWrite(memo, true, QStringLiteral("scan error"), true);
    ExportLogWrite(memo, false, QStringLiteral("scan line"), true);
    const QString stars87(87, '*');
    EXPECT_EQ(FileLines(TGXME.SyncErrLogFile),
        (QStringList{QString(), stars87, QStringLiteral("Below are the Errors that occurred during the Scan that began at 3/14/2026 9:00:00 PM"),
            stars87, QString(), QStringLiteral("scan error")}));
    EXPECT_EQ(FileLines(TGXME.SyncMsgLogFile), QStringList{QStringLiteral("scan line")});
    // Writing the header clears the flag; a flag left set would open another header at the next
    // error.
    EXPECT_FALSE(TGXME.SyncErrHeaderDue);
    // Still the one line from the start of the test: the scan line did not reach the export's run
    // log.
    EXPECT_EQ(RunLog(), QStringList{QStringLiteral("run line")});
}

TEST_F(EngineLogs, LinesAreUtf8WithCrLf)
{
    LogToFile(memo, dir.file(QStringLiteral("Logs/x.log")), QStringLiteral("J\u00f6rg \u2013 caf\u00e9"), false);
    LogToFile(memo, dir.file(QStringLiteral("Logs/x.log")), QString(), false);
    // Compared as raw bytes, so that encoding and line ends both show. The empty second text still
    // writes its own CR LF, hence the two pairs at the end.
    EXPECT_EQ(dir.read(QStringLiteral("Logs/x.log")), QByteArray("J\xc3\xb6rg \xe2\x80\x93 caf\xc3\xa9\r\n\r\n"));
    EXPECT_TRUE(memo.Lines().isEmpty());
}

TEST_F(EngineLogs, Separators)
{
    LogSectionSeparator(memo, false);
    LogTitleSeparator(memo);
    LogSectionSeparator(memo);
    // The three calls are checked as one sequence, so a blank line gained or lost between
    // neighbouring separators fails here.
    EXPECT_EQ(RunLog(), (QStringList{QString(115, '/'), QString(), QString(115, '-'), QString(), QString(115, '/'), QString()}));
    EXPECT_EQ(memo.Lines(), RunLog());
}

TEST(CleanFileName, RemovesTheCharactersFileNamesCannotHold)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Alien", "Alien"},
        {"Mission: Impossible", "Mission Impossible"},
        {"What? \"Really\" <yes>|no*", "What Really yesno"},
        {"AC/DC \\ Live", "ACDC  Live"},
        {"..", ".."},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CleanFileName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Letters beyond ASCII are kept; only the colon goes.
    EXPECT_EQ(CleanFileName(QStringLiteral("Am\u00e9lie: \u00c0 Paris")), QStringLiteral("Am\u00e9lie \u00c0 Paris"));
}

TEST(LogWindow, RepackKeepsTheLinesAndRunsMeanwhileWithoutThem)
{
    TLogWindow memo;
    // Blank lines in the middle and at the end, text beyond Latin-1 and a 300-character line would
    // expose a Repack that drops, merges or re-encodes lines.
    const QStringList lines{QStringLiteral("first"), QString(), QStringLiteral("  ID 1 - Title: Ünïcode ✓"), QString(300, QLatin1Char('*')), QString()};
    for (const QString& l : lines) memo.Add(l);
    // Connected after the lines were added, so the count covers Repack alone: listeners must not
    // hear of the lines leaving and coming back.
    int signalled = 0;
    QObject::connect(&memo, &TLogWindow::LineAdded, [&] { ++signalled; });
    QObject::connect(&memo, &TLogWindow::LastReplaced, [&] { ++signalled; });
    QObject::connect(&memo, &TLogWindow::Cleared, [&] { ++signalled; });
    // No list has size -1, so a 0 afterwards proves both that the callable ran and that it found
    // the window empty.
    qsizetype seen = -1;
    memo.Repack([&] { seen = memo.Lines().size(); });
    EXPECT_EQ(seen, 0); // the lines were let go of meanwhile
    EXPECT_EQ(memo.Lines(), lines);
    EXPECT_EQ(signalled, 0);
    // A fault meanwhile leaves the lines as they were and is passed on.
    EXPECT_THROW(memo.Repack([] { throw std::runtime_error("meanwhile"); }), std::runtime_error);
    EXPECT_EQ(memo.Lines(), lines);
    // With no callable to run, Repack must still bring the lines back.
    memo.Repack({});
    EXPECT_EQ(memo.Lines(), lines);
}
