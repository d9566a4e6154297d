// The real TGX program playing titles of a stored fixture library in the stub player: a
// one-disc title starts at once, a two-disc title asks and Down + Enter plays the second
// disc, Cancel plays nothing and gives the grid back, a series disc asks for the season and
// then the episode, an HD DVD folder goes to PowerDVD; each play's debug log holds its lines
// in order. Every picker is kept as a screenshot.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// Saves one flat colour as a 120 x 170 cover at quality 90 and creates the parent folders first,
// since QImage::save does not create them.
void Jpeg(const QString& path, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage img(120, 170, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path, "JPG", 90);
}

// The message box in front of the window: its text, empty when there is none.
QString MessageBoxText(HWND window)
{
    const QString d = DescribeProgWindow(window);
    // The newlines and tabs in the pattern tie it to one whole line of the description, so a
    // control whose text merely contains "MessageBox" does not count as a box.
    if (!d.contains("\nModal\tMessageBox\n"))
        return QString();
    // The search pattern is 11 characters long: a newline, the nine of "ModalText" and a tab. That
    // is the 11 in the next line. With the match at 20 and the next newline at 40, the text starts
    // at 31 and is 40 - 20 - 11 = 9 characters long. The search for the end starts at + 1 so that
    // it does not find the newline the match begins with. Line breaks in the box arrive as a
    // backslash and an n and are turned back into real ones, so tests can compare them.
    const qsizetype at = d.indexOf("\nModalText\t");
    return at < 0 ? QString() : d.mid(at + 11, d.indexOf('\n', at + 1) - at - 11).replace("\\n", "\n");
}

// A library of one title; PowerDVD is the stub player.
struct PlayProgram : TgxProgramRun
{
    // Write replaces its title list with the one title it is given and saves the result.
    tMovieDB db;
    QString pdvd; // PowerDVD's program: the stub player unless a test sets another

    // The id serves as title text, as folder name and as part of the Windows path, so a test's
    // Disc calls should use the same id at the start of their rel. Calling this also writes the
    // cover to disk, under the name that ImgFolder holds.
    tTitle Title(const QString& id, tDiscTypes type)
    {
        tTitle t;
        t.ID = id;
        t.Title = t.SortTitle = "Title " + id;
        t.Directory = "M:\\Media\\" + id;
        t.ImgFolder = "folder.jpg";
        t.MediaType = mtMovie;
        t.DiscType = type;
        t.Online = true;
        t.Year = 2010;
        t.Runtime = 100;
        t.FPS = "23.976";
        Jpeg(dir.file("Media/" + id + "/folder.jpg"), qRgb(40, 80, 160));
        return t;
    }
    // A disc folder with its marker folder, in the library's Windows form.
    tDiscInfo Disc(const QString& name, const QString& rel, const char* marker, tContainers c)
    {
        // rel uses forward slashes because it is first a real path below the test folder. "TWO/D2"
        // with "BDMV" creates Media/TWO/D2/BDMV, while the stored location becomes
        // M:\Media\TWO\D2, without the marker folder.
        QDir().mkpath(dir.file("Media/" + rel + "/" + marker));
        tDiscInfo d;
        d.Name = name;
        d.Loc = "M:\\Media\\" + QString(rel).replace('/', '\\');
        d.Container = c;
        return d;
    }
    // Puts everything the program reads at startup on disk, so it has to run before Start, and
    // pdvd has to be set before it. The video argument is raw configuration text: each of its
    // lines must bring its own CR LF. Returns whether the database file exists and is not empty.
    bool Write(const tTitle& t, const QByteArray& video = {})
    {
        db.Title = {t};
        SaveMovieDBFile(dir.file("TGX_MovieDB.bin"), db);
        // The link's name matters: the tests expect "pdvd" as the first field of a recorded player
        // start. The link is made even when a test sets another program, but then the
        // configuration does not point to it.
        QFile::link(BuildTreeFile("tests/tgx-stubplayer"), dir.file("StubBin/pdvd"));
        // Maps the library's Windows root to the test folder. This is why the tests expect
        // M:\Media paths in the play log but real paths on the player's command line.
        dir.write("PathMap.ini", ("M:\\Media=" + dir.file("Media") + "\n").toUtf8());
        // The video lines follow PDVDFilePath directly so that they fall into the [Video Playback
        // Options] section; the blank line and the next section header come only after them. Debug
        // logging is switched on because the tests read the play's log.
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Movie Folders]\r\nMovieFolder_1=M:\\Media\\\r\n\r\n"
                             "[Movie Library Scanning]\r\nAutoScan=False\r\nLocalArt=True\r\n\r\n"
                             "[Video Playback Options]\r\nPDVDFilePath=" +
                (pdvd.isEmpty() ? dir.file("StubBin/pdvd") : pdvd).toUtf8() + "\r\n" + video + "\r\n"
                                                                                               "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
        return QFileInfo(dir.file("TGX_MovieDB.bin")).size() > 0;
    }
    // Waits until the picker shows the header, fully faded in.
    bool PickerShows(HWND window, const QString& header)
    {
        return WaitUntil(
            [&] {
                // One description serves all three checks, so visibility, opacity and header
                // belong to the same moment. The header is what tells the season picker from the
                // episode picker, as both are recognised by the same background control.
                const auto c = DescribeControls(window);
                return c.value("ImageSelectDiscBackground").Shown && c.value("ImageSelectDiscBackground").Opacity > 0.99 &&
                    c.value("SelectDisc_Label_Header").Text == header;
            },
            20, 30000);
    }
};

// Looks for each entry as plain text after the end of the previous match; other text may lie
// between them. On failure *missing receives the first entry not found from there on, even if it
// occurs earlier in the text. It is left alone on success.
bool InOrder(const QString& text, const QStringList& lines, QString* missing)
{
    qsizetype at = 0;
    for (const QString& l : lines) {
        const qsizetype p = text.indexOf(l, at);
        if (p < 0) {
            *missing = l;
            return false;
        }
        // Stepping past the match means a repeated entry needs its own occurrence: in "A B A" the
        // list B, A is found, but B, A, A fails at the last one.
        at = p + l.size();
    }
    return true;
}

} // namespace

TEST(TGXProgramPlay, OneDiscTitleStartsAtOnceAndLogsThePlay)
{
    PlayProgram fx;
    // The lambda is evaluated before Write runs, so the cover and the disc folder already exist
    // when the database is saved.
    ASSERT_TRUE(fx.Write([&] {
        tTitle t = fx.Title("ONE", dtDVD);
        t.DiscInfo = {fx.Disc("Disc 1", "ONE/Disc", "VIDEO_TS", ctDVDFolder)};
        return t;
    }()));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    // Waiting for a settled screen makes sure the play key reaches the finished grid and not a
    // screen that is still being built.
    const QImage grid = SettledScreen(window);
    KeepScreenshot(grid, "play-grid");

    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    // No key is sent after Play, so a picker waiting for an answer would make this wait run out.
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.AllLogs().toStdString();
    const QString loc = fx.dir.file("Media/ONE/Disc");
    EXPECT_TRUE(fx.PlayerStarts().first().startsWith("pdvd\t" + loc)) << fx.PlayerStarts().first().toStdString();
    KeepScreenshot(GrabWindowImage(window), "play-one-disc-launching");
    ASSERT_TRUE(fx.BackFromPlayer(window)) << fx.AllLogs().toStdString();
    // This text is the end of the last entry checked below. Waiting for it first keeps the order
    // check from reading a log that is still being written.
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("Logging Watch Event with Duration 0minutes"); }, 20, 10000))
        << fx.PlayLog().toStdString();
    QString missing;
    // Several entries are only the fixed beginning of a line, because what follows differs between
    // runs, such as the player's command line with the test folder in it.
    EXPECT_TRUE(InOrder(fx.PlayLog(),
        {"PlayClick Debug Log Generated ", QString(75, '-'), " *** BEGIN OF PLAYCLICK DEBUG LOG ***", " * Disc Number=0",
            " * Disc Location=M:\\Media\\ONE\\Disc", " * Disc Type=dtDVD", " * Container=ctDVDFolder",
            "] Validating Disc Location: M:\\Media\\ONE\\Disc", "             * Player=PDVD",
            "             * Player Commandline=", "] Launching 'PowerDVD'", "              * Started PDVD: ",
            "]  *** END OF PLAYCLICK DEBUG LOG ***", "]    Focused has returned to TGX, playback ended",
            "]      Processing Movie Return",
            "]            Automark Watched Threshold not met, Logging Watch Event with Duration 0minutes"},
        &missing))
        << missing.toStdString() << "\n"
        << fx.PlayLog().toStdString();
    // Counted after the return from the player, so a second start during the play or on the way
    // back would show up here.
    EXPECT_EQ(fx.PlayerStarts().size(), 1);
    EXPECT_TRUE(fx.Stop(window));
}

TEST(TGXProgramPlay, TwoDiscTitleAsksCancelPlaysNothingDownEnterPlaysDiscTwo)
{
    PlayProgram fx;
    ASSERT_TRUE(fx.Write([&] {
        tTitle t = fx.Title("TWO", dtBluray);
        t.DiscInfo = {fx.Disc("Disc 1", "TWO/D1", "BDMV", ctBRFolder), fx.Disc("Disc 2", "TWO/D2", "BDMV", ctBRFolder)};
        return t;
    }()));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    // Kept as the reference for the comparison after Cancel.
    const QImage grid = SettledScreen(window);

    // Cancel: Down twice reaches it; Enter plays nothing and gives the grid back.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(fx.PickerShows(window, "Select Disc to Play")) << fx.AllLogs().toStdString();
    auto controls = DescribeControls(window);
    // The label is the disc's name followed by a text for its container, here ctBRFolder.
    EXPECT_EQ(controls.value("DiscLabel_0").Text, "Disc 1 (BR Folder)");
    EXPECT_EQ(controls.value("DiscLabel_1").Text, "Disc 2 (BR Folder)");
    EXPECT_EQ(controls.value("SelectDisc_Label_Cancel").Text, "Cancel");
    KeepScreenshot(SettledScreen(window), "play-picker-discs");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_DOWN));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_DOWN));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !DescribeControls(window).value("ImageSelectDiscBackground").Shown; }, 20, 10000));
    // The end line shows that the cancelled play has run its course. Only then do the index in the
    // log and the empty list of player starts mean anything.
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 20, 30000));
    // -1 stands for no disc chosen; a real choice counts from 0.
    EXPECT_TRUE(fx.PlayLog().contains(" * Disc Index=-1"));
    const QImage afterCancel = SettledScreen(window);
    KeepScreenshot(afterCancel, "play-after-cancel");
    // A small difference is allowed instead of asking for identical pixels.
    EXPECT_LT(ScreenDifference(afterCancel, grid), 0.02);
    EXPECT_TRUE(fx.PlayerStarts().isEmpty());

    // Down + Enter: the second disc.
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 20000));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(fx.PickerShows(window, "Select Disc to Play"));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_DOWN));
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("DiscLabel_1").Text.size() > 0; }, 20, 5000));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.PlayLog().toStdString();
    const QString loc = fx.dir.file("Media/TWO/D2");
    // Compares the whole list, not just its first entry: exactly one start, with disc 2's real
    // path and the full arguments, which also shows that the cancelled play never started a player
    // later.
    EXPECT_EQ(fx.PlayerStarts(), QStringList{"pdvd\t" + loc + "\t/LaunchProgram\tPowerDVDCinema\t/fullscreen_mode_on"});
    ASSERT_TRUE(fx.BackFromPlayer(window, 2)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.Stop(window));
}

TEST(TGXProgramPlay, SeriesDiscAsksSeasonThenEpisode)
{
    PlayProgram fx;
    ASSERT_TRUE(fx.Write([&] {
        tTitle t = fx.Title("SER", dtDVD);
        t.MediaType = mtMovie;
        // The ctTVSeries container makes this single disc lead to the season picker, where the
        // other one-disc titles start at once.
        t.DiscInfo = {fx.Disc("All Seasons", "SER", "VIDEO_TS", ctTVSeries)};
        for (int s = 0; s < 3; ++s) {
            tSeason season;
            season.SeaNum = s + 1;
            // s counts from 0, so s != 1 leaves season 2 without episodes while seasons 1 and 3
            // get three each.
            for (int e = 0; s != 1 && e < 3; ++e) {
                tEpisode ep;
                ep.EpiNum = e + 1;
                // The ampersand is there for the label check further down, which expects it
                // doubled.
                ep.Name = e == 1 ? "Fish & Chips" : QString("Episode %1").arg(e + 1);
                ep.Runtime = "44";
                // The same length as Runtime, in seconds: 44 * 60 = 2640.
                ep.RuntimeInSeconds = 2640;
                const QString rel = QString("SER/S%1/E%2").arg(s + 1).arg(e + 1);
                // Disc is used here for the folder it creates and the Windows path it builds; the
                // rest of its result is dropped.
                ep.Loc = fx.Disc("", rel, "VIDEO_TS", ctDVDFolder).Loc;
                ep.Container = ctDVDFolder;
                // Title numbers run one ahead of episode numbers, so a mix-up of the two shows in
                // the log: episode 2 has e = 1 and title 3.
                ep.TitNum = QString::number(e + 2);
                ep.ChpNum = "1";
                season.Episodes << ep;
            }
            t.Season << season;
        }
        return t;
    }()));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);

    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(fx.PickerShows(window, "Select Season")) << fx.AllLogs().toStdString();
    auto controls = DescribeControls(window);
    EXPECT_EQ(controls.value("SeasonLabel_0").Text, "Season 1   (3 Episodes)");
    // Label numbers count the rows shown, not the seasons, so one Down from the first row lands on
    // season 3.
    EXPECT_EQ(controls.value("SeasonLabel_1").Text, "Season 3   (3 Episodes)"); // season 2 has none
    EXPECT_FALSE(controls.contains("SeasonLabel_2"));
    KeepScreenshot(SettledScreen(window), "play-picker-seasons");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_DOWN));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(fx.PickerShows(window, "Select Episode to Play")) << fx.PlayLog().toStdString();
    controls = DescribeControls(window);
    // In label text a single ampersand marks a shortcut letter, so a literal one has to be written
    // twice.
    EXPECT_EQ(controls.value("EpisodeLabel_1").Text, "Fish && Chips   (44)");
    KeepScreenshot(SettledScreen(window), "play-picker-episodes");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_DOWN));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.PlayLog().toStdString();
    // One Down in each picker gives season 3, episode 2. The path must be the episode's own
    // folder, not the series folder stored as the disc's location.
    EXPECT_TRUE(fx.PlayerStarts().first().startsWith("pdvd\t" + fx.dir.file("Media/SER/S3/E2")))
        << fx.PlayerStarts().first().toStdString();
    // The fixture sets no MPLS value, hence the gap before the comma. Title 3 for episode 2 comes
    // from TitNum.
    EXPECT_TRUE(fx.PlayLog().contains(" * Season 3, Episode 2\r\n * MPLS , Title Number 3, Chapter Number 1, ISO Episode=False"))
        << fx.PlayLog().toStdString();
    ASSERT_TRUE(fx.BackFromPlayer(window));
    EXPECT_TRUE(fx.Stop(window));
}

TEST(TGXProgramPlay, HDDVDFolderGoesToPowerDVD)
{
    PlayProgram fx;
    // The four extra settings name VLC for the other kinds of media, so a start of pdvd cannot
    // come from one of those choices.
    ASSERT_TRUE(fx.Write(
        [&] {
            tTitle t = fx.Title("HD", dtHDDVD);
            t.DiscInfo = {fx.Disc("Disc 1", "HD/Disc", "HVDVD_TS", ctHDDVDFolder)};
            return t;
        }(),
        "Player4DVDs=VLC\r\nPlayer4BluRays=VLC\r\nPlayer4UHD=VLC\r\nPlayer4EncMedia=VLC\r\n"));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.PlayerStarts().first().startsWith("pdvd\t")) << fx.PlayerStarts().first().toStdString();
    EXPECT_TRUE(fx.PlayLog().contains("             * Player=PDVD"));
    ASSERT_TRUE(fx.BackFromPlayer(window));
    EXPECT_TRUE(fx.Stop(window));
}

// PowerDVD is not installed: mpv plays in its place (the stub player on the search path) with
// the disc in its own form, and the launch label names mpv.
TEST(TGXProgramPlay, MissingPlayerFallsBackToMpvAndTheLabelSaysSo)
{
    PlayProgram fx;
    // A Windows path that does not exist here stands for a missing installation. It must be set
    // before Write, which copies it into the configuration.
    fx.pdvd = "C:\\Program Files\\CyberLink\\PowerDVD\\PowerDVD.exe";
    ASSERT_TRUE(fx.Write([&] {
        tTitle t = fx.Title("MPV", dtDVD);
        t.DiscInfo = {fx.Disc("Disc 1", "MPV/Disc", "VIDEO_TS", ctDVDFolder)};
        return t;
    }()));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.AllLogs().toStdString();
    EXPECT_EQ(fx.PlayerStarts().first(), "mpv\t--fs\t--no-terminal\t--force-window=yes\t--audio-fallback-to-null=yes\t--input-ipc-server=" + fx.runtime.path() + "/tgx-mpv.sock\tdvd://\t--dvd-device=" + fx.dir.file("Media/MPV/Disc"));
    KeepScreenshot(GrabWindowImage(window), "play-mpv-fallback-launching");
    ASSERT_TRUE(fx.BackFromPlayer(window)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.PlayLog().contains("] Launching 'mpv'")) << fx.PlayLog().toStdString();
    EXPECT_FALSE(fx.PlayLog().contains("Launching 'PowerDVD'"));
    // The log has to name both the player that was configured and the one that took its place.
    EXPECT_TRUE(fx.PlayLog().contains("* PDVD is not installed, started mpv instead: "));
    EXPECT_TRUE(fx.Stop(window));
}

// A player that ends at once with an error: "Unable to run" with its reason in a box that Enter
// closes, no break after it, and the grid back.
TEST(TGXProgramPlay, PlayerThatFailsAtOnceShowsUnableToRun)
{
    PlayProgram fx;
    fx.pdvd = fx.dir.file("StubBin/badplayer");
    // Its sound server's complaint comes first; its own reason is its last error line.
    fx.dir.write("StubBin/badplayer", "#!/bin/sh\necho 'badplayer: audio output error: PulseAudio server connection failure' >&2\n"
                                      "echo 'badplayer: error: cannot open the disc: No medium found' >&2\nexit 4\n");
    // The script needs the execute permission to be started as a program. Without it the test
    // would meet a different failure from the exit code 4 it is about.
    QFile::setPermissions(fx.pdvd, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(fx.Write([&] {
        tTitle t = fx.Title("BAD", dtDVD);
        t.DiscInfo = {fx.Disc("Disc 1", "BAD/Disc", "VIDEO_TS", ctDVDFolder)};
        return t;
    }()));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    QString text;
    // The assignment inside the condition keeps the text that ended the wait, so the checks below
    // look at that same reading of the box.
    ASSERT_TRUE(WaitUntil([&] { return !(text = MessageBoxText(window)).isEmpty(); }, 20, 30000)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(text.startsWith("Unable to run " + fx.pdvd + " ")) << text.toStdString();
    // Checking the end of the text shows that the last error line was picked, not the sound
    // server's, and that the script's exit code was added. The blank line before it matches
    // because MessageBoxText restores the line breaks.
    EXPECT_TRUE(text.endsWith("\n\nbadplayer: error: cannot open the disc: No medium found (exit code 4)")) << text.toStdString();
    KeepScreenshot(GrabWindowImage(window), "play-unable-to-run");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    // The box must be gone before the settled screen is taken, or the screenshot would show it
    // instead of the grid.
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxText(window).isEmpty(); }, 20, 10000));
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 20, 30000));
    EXPECT_TRUE(fx.PlayLog().contains("* [ERROR] badplayer: error: cannot open the disc: No medium found (exit code 4)"))
        << fx.PlayLog().toStdString();
    // This line belongs to the return from a player that really ran; a failed start must not be
    // logged as playback that ended.
    EXPECT_FALSE(fx.PlayLog().contains("Focused has returned to TGX"));
    KeepScreenshot(SettledScreen(window), "play-after-unable-to-run");
    EXPECT_TRUE(fx.Stop(window));
}
