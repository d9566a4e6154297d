// Disc images and inserted discs on an offscreen main form: the mount with its checks and
// log lines, the same and a different image, the disc tool's wait, the virtual drive list,
// the drive let go at the end, and discs arriving in an optical drive, with what starts.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_DiscDriveVars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_WindowMessages.h"
#include "platform/PathMap.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_Translations.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDiscMounter.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FakeSystemEvents.h"
#include "tests/support/TempDir.h"
#include "tests/frontend/views/PlayForm.h"
#include "frontend/shell/TGX_TitlePlay.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Runs the mount and disc-playing code of tTitlePlay on an offscreen form, with the mounter, the
// prompts and the program start replaced by fakes. SetUp sends the MountDisc and PlayInsertedDisc
// hooks back into the real tTitlePlay, so a click or a device signal takes its whole path down to
// StartProgram, which only records. A test sets Settings and the mounter's fields first, makes the
// call, then compares started, Fakes().Calls, mounter->calls and the log files. Settings, MovieDB,
// TitleIndex and TakingABreak are shared state the code reads, so loops that play or mount
// repeatedly must reset what the last round left behind.
class DiscDriveForm : public PlayFormTest
{
protected:
    // The settings and the Media folder are ready before the form starts. The hooks and the timer
    // come after it because they work on the form, and the recorded calls are cleared last so that
    // nothing from start-up is counted by a test.
    void SetUp() override
    {
        PreparePlay();
        Settings.UseVCD = true;
        Settings.VCDDriveLetter = "J";
        Settings.VCDFilePath = "/usr/bin/udisksctl";
        Settings.ISOMountTimeout = 30;
        QDir().mkpath(program.path() + "Media");
        StartPlayForm();
        // Records the request and then does the real mount, so a test sees both that the hook was
        // asked and what the mount did.
        Fakes().MountDisc = [this](const QString& loc, const QString& lf) {
            Fakes().Calls << "MountDisc:" + loc;
            return tTitlePlay(*form).MountDisc(loc, lf);
        };
        Fakes().PlayInsertedDisc = [this](const QString& d) {
            Fakes().Calls << "PlayInsertedDisc:" + d;
            tTitlePlay(*form).PlayInsertedDisc(d);
        };
        // Starts no process. The program's file name and its arguments are joined with bars, for
        // example "mpchc|/dev/sr0|/fullscreen|/play|/close"; the folder is dropped so that
        // expectations do not depend on the temporary path.
        Fakes().StartProgram = [this](const QString& p, const QStringList& args, bool) -> quint32 {
            started << QFileInfo(p).fileName() + "|" + args.join("|");
            return 0;
        };
        // The user comes back from a player at once.
        auto* back = new QTimer(form.get());
        // An interval of zero fires whenever the event loop gets a turn, so code that processes
        // events while it waits for the break to end is let go. The form is the timer's parent and
        // deletes it.
        back->setInterval(0);
        QObject::connect(back, &QTimer::timeout, form.get(), [] {
            if (TakingABreak && !NowPlaying)
                TakingABreak = false;
        });
        back->start();
        Fakes().Calls.clear();
    }
    // The file holds five bytes only, so the ISOSize of 4700000000 in the mount log is the fake
    // mounter's answer and not the size of this file.
    QString Image(const QString& name)
    {
        QFile f(program.path() + "Media/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("image");
        return program.path() + "Media/" + name;
    }
    // Adds a title with a single ISO disc and returns its index, which holds until MovieDB is
    // replaced.
    int AddISOTitle(const QString& id, const QString& loc, tDiscTypes type)
    {
        tTitle t;
        t.ID = id;
        t.Title = "Title " + id;
        t.Runtime = 100;
        t.DiscType = type;
        tDiscInfo d;
        d.Name = "Disc 1";
        d.Loc = loc;
        d.Container = ctISO;
        t.DiscInfo = {d};
        t.Directory = program.path() + "Media";
        MovieDB.Title << t;
        return MovieDB.Title.size() - 1;
    }
    QString MountLog() const { return program.read("Logs/mount.txt"); }
    // Empty parts are skipped so that the line end closing the log adds no entry, and the last
    // element is the last line written.
    QStringList MountLogLines() const { return MountLog().split("\r\n", Qt::SkipEmptyParts); }
    // Counts entries equal to the whole text, so a mount has to be asked for with its path, as in
    // "Mount:" + iso.
    int MounterCalls(const QString& what) { return int(mounter->calls.count(what)); }
    // Joins the disc logs in name order. Tests that look at one play at a time empty the Logs
    // folder first, or lines of an earlier play would be found too.
    QString DiscLog() const
    {
        QDir d(program.path() + "Logs");
        QString all;
        for (const QString& f : d.entryList({"DebugLog_PlayDisc_*.txt"}, QDir::Files, QDir::Name))
            all += program.read("Logs/" + f);
        return all;
    }
    // The path comes back without a closing slash, so callers add their own before a file name.
    QString Folder(const QString& name)
    {
        QDir().mkpath(program.path() + name);
        return program.path() + name;
    }

    ScopedFakeDiscMounter mounter;
};

// A mount counts as done after five good tests of the drive. With the one look before the mount
// command that makes six TestDrive entries, while the same image asked for again needs the look
// alone.
TEST_F(DiscDriveForm, AnImageMountsAfterFiveGoodTestsAndTheSameImageRunsNoCommandAgain)
{
    const QString iso = Image("Film.iso");
    const QString lf = program.path() + "Logs/mount.txt";
    ASSERT_TRUE(tTitlePlay(*form).MountDisc(iso, lf));
    EXPECT_EQ(mounter->calls, QStringList({"TestDrive", "Mount:" + iso, "TestDrive", "TestDrive", "TestDrive", "TestDrive", "TestDrive"}));
    EXPECT_EQ(MountLogLines(), QStringList({"Mounting ISO:  /l=J \"" + iso + "\"", "Sleeping 0 seconds", "1) Checking for successful mount...", "    * ISOSize=4700000000", "    * Good Mount Count: 1", "2) Checking for successful mount...", "    * ISOSize=4700000000", "    * Good Mount Count: 2", "3) Checking for successful mount...", "    * ISOSize=4700000000", "    * Good Mount Count: 3", "4) Checking for successful mount...", "    * ISOSize=4700000000", "    * Good Mount Count: 4", "5) Checking for successful mount...", "    * ISOSize=4700000000", "    * Good Mount Count: 5", "Disc mounted"}));
    // A fresh mount leaves LastMountedFile empty; it is the second call, which finds the image
    // already in the drive, that fills it.
    EXPECT_EQ(LastMountedFile, QString());

    // The same image again (any letter case): no command, the answer at once.
    mounter->calls.clear();
    // Without the old log, the lines compared below can only come from the second call.
    QFile::remove(lf);
    // Everything is put in capitals and the program folder is then put back as it was, so only the
    // tail differs: "Media/Film.iso" becomes "MEDIA/FILM.ISO".
    ASSERT_TRUE(tTitlePlay(*form).MountDisc(iso.toUpper().replace(program.path().toUpper(), program.path()), lf));
    EXPECT_EQ(mounter->calls, QStringList({"TestDrive"}));
    // The remembered name has the letter case of the first mount, not that of the second request.
    EXPECT_EQ(LastMountedFile, iso);
    EXPECT_EQ(MountLogLines(), QStringList({"A Disc is currently mounted, checking if it is the right disc..."}));
    // The mount's status stays up for the play that follows.
    EXPECT_EQ(form->LabelProcessing->Text(), "Mounting disc image");
}

TEST_F(DiscDriveForm, ADifferentImageIsUnmountedFirstAndAFailedUnmountStillMounts)
{
    // The space, the apostrophe and the double quotes in the second name must reach the mounter
    // and the log unchanged.
    const QString a = Image("A.iso"), b = Image("B b's \"x\".iso");
    const QString lf = program.path() + "Logs/mount.txt";
    // Puts an image in the drive directly, so there is no Mount entry for it in the calls.
    mounter->image = a;
    ASSERT_TRUE(tTitlePlay(*form).MountDisc(b, lf));
    // The look finds the wrong image, the unmount follows, one test sees the drive empty, and only
    // then is the new image mounted. The good tests after the mount are left out of this
    // comparison.
    EXPECT_EQ(mounter->calls.mid(0, 4), QStringList({"TestDrive", "Unmount", "TestDrive", "Mount:" + b}));
    const QStringList lines = MountLogLines();
    // An ISOSize of -1 means that nothing is in the drive, so a single check is enough to call the
    // disc unmounted.
    EXPECT_EQ(lines.mid(0, 8), QStringList({"A Disc is currently mounted, checking if it is the right disc...", "Wrong disc mounted, unmounting...", "     /usr/bin/udisksctl /l=J /u", "1) Checking for successful unmount...", "    * ISOSize=-1", "Disc unmounted", "Sleeping 0 seconds", "Mounting ISO:  /l=J \"" + b + "\""}));
    EXPECT_EQ(mounter->image, b);

    // An unmount that does not take: logged, then the new image is mounted all the same.
    QFile::remove(lf);
    mounter->calls.clear();
    mounter->refuseUnmount = true;
    // The checks run at most timeout + 1 times. A value of 4 gives five failing unmount checks,
    // and it is also the least that still leaves room for the five good tests the mount needs
    // afterwards.
    Settings.ISOMountTimeout = 4;
    ASSERT_TRUE(tTitlePlay(*form).MountDisc(a, lf));
    EXPECT_EQ(MounterCalls("Unmount"), 1);
    EXPECT_EQ(mounter->calls.indexOf("Mount:" + a), 7); // after the first test, the unmount and five checks
    const QString log = MountLog();
    // A refused unmount logs its reason and is still followed by the checks, unlike a refused
    // mount, which ends at once.
    EXPECT_TRUE(log.contains("    ! busy\r\n1) Checking for successful unmount...")) << log.toStdString();
    EXPECT_TRUE(log.contains("5) Checking for successful unmount...\r\n    * ISOSize=4700000000\r\n[ERROR] COULD NOT UNMOUNT DISC\r\n"));
    EXPECT_TRUE(log.contains("Disc mounted"));
}

// Feeds the mounter a fixed list of answers per row to pin the counting rule: a bad answer sets
// the count back to zero, five good ones in a row end the wait, and the wait gives up after
// timeout + 1 checks.
TEST_F(DiscDriveForm, GoodTestsMustComeFiveInARowWithinTheTimeout)
{
    const QString iso = Image("Film.iso");
    const QString lf = program.path() + "Logs/mount.txt";
    // Sizes as TestDrive reports them: 1000 is a disc that can be read, -1 is an empty drive.
    const qint64 g = 1000, bad = -1;
    const struct
    {
        int timeout;
        QList<qint64> answers; // after the first test of the drive
        bool mounted;
        // Tests of the drive after the mount. The first row needs 2 + 5 = 7 and the second 5 + 5 =
        // 10. The third stops at 6 + 1 = 7 with an answer left over, and the last gets 0 + 1 = 1,
        // too few for five good ones.
        int checks;
    } cases[] = {
        {30, {g, bad, g, g, g, g, g}, true, 7},           // answers once, fails, then counts again from one
        {30, {g, g, g, g, bad, g, g, g, g, g}, true, 10}, // four good are not enough
        {6, {g, bad, g, bad, g, bad, g, bad}, false, 7},  // flipping never gets there: timeout + 1 checks
        {0, {g, g, g, g, g}, false, 1},
    };
    for (const auto& c : cases) {
        // With the image of the last row still in the drive, the next call would take it for the
        // right disc and skip the checks.
        mounter->image.clear();
        mounter->calls.clear();
        // The bad answer in front is used up by the look before the mount, which lines up the
        // row's own answers with the checks after it.
        mounter->driveAnswers = QList<qint64>{bad} + c.answers;
        Settings.ISOMountTimeout = c.timeout;
        QFile::remove(lf);
        EXPECT_EQ(tTitlePlay(*form).MountDisc(iso, lf), c.mounted) << c.timeout;
        // The one added is the look before the mount.
        EXPECT_EQ(MounterCalls("TestDrive"), 1 + c.checks) << c.timeout;
        const QString log = MountLog();
        EXPECT_EQ(log.count("Checking for successful mount..."), c.checks);
        EXPECT_EQ(log.contains("Disc mounted"), c.mounted);
    }
    mounter->image.clear();
    // The look takes the first answer, one good test counts 1, the next bad one resets the count
    // to 0, and five good ones finish the mount.
    mounter->driveAnswers = {bad, g, bad, g, g, g, g, g};
    Settings.ISOMountTimeout = 30;
    QFile::remove(lf);
    ASSERT_TRUE(tTitlePlay(*form).MountDisc(iso, lf));
    // A failed check is marked with "!" instead of "*" and shows the count after its reset.
    EXPECT_TRUE(MountLog().contains("    * Good Mount Count: 1\r\n2) Checking for successful mount...\r\n    * ISOSize=-1\r\n    ! Good Mount Count: 0\r\n"));
}

// A mount the mounter refuses (udisks2 absent or unreachable, a bad image) leaves nothing
// mounted: no check can succeed, so the result is false at once, with the reason logged.
TEST_F(DiscDriveForm, RefusedMountsGiveFalseAtOnceWithTheReason)
{
    const QString lf = program.path() + "Logs/mount.txt";
    // A timeout of 3 would allow four checks, so the count of zero below shows that a refusal
    // skips the checks and does not merely run out of time.
    Settings.ISOMountTimeout = 3;
    mounter->refuseMount = true;
    EXPECT_FALSE(tTitlePlay(*form).MountDisc(Image("Film.iso"), lf));
    EXPECT_TRUE(MountLog().contains("    ! refused\r\n"));
    EXPECT_EQ(MountLog().count("Checking for successful mount..."), 0);
    EXPECT_EQ(MounterCalls("TestDrive"), 1); // only the look at what is in the drive before
    EXPECT_TRUE(QString::fromUtf8(program.read("TGX_ErrorLog.txt"))
                    .contains("[MountDisc] The disc image could not be mounted: refused"));
    // The refusal goes to the two logs only; MountDisc shows no box for it.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// After a good mount, a Blu-ray or 4K title waits for DISC.INF at the mount point, for up to 60
// checks, provided that the disc tool is installed. RedFoxEnhanced has to be on for the rows and
// is switched off only for the last part.
TEST_F(DiscDriveForm, OnlyBlurayTitlesWaitForTheDiscToolsFile)
{
    const QString iso = Image("Film.iso");
    const QString lf = program.path() + "Logs/mount.txt";
    // A real folder is needed because the file is looked for on disk.
    const QString mp = Folder("mnt/virtual");
    mounter->mountPoint = mp;
    const struct
    {
        tDiscTypes type;
        bool tool;
        bool file;
        // Numbered waiting lines in the log: none for a DVD, all 60 when the file never comes,
        // none when it is there at the first look.
        int waits;
        const char* last;
    } cases[] = {
        {dtDVD, true, false, 0, "Disc mounted"},
        {dtBluray, true, false, 60, "[ERROR] Red Fox Processing Complete Verification timeout!"},
        {dt4KUltraHD, true, true, 0, "Red Fox Processing Complete Verified"},
        {dtBluray, false, false, 0, "Red Fox processing not awaited: the disc tool that writes disc.inf is not installed"},
    };
    for (const auto& c : cases) {
        // A new library for each row makes the added title the first one. MountDisc is given no
        // title, so TitleIndex must point at it before the call.
        MovieDB = tMovieDB();
        TitleIndex = AddISOTitle("T", iso, c.type);
        mounter->image.clear();
        mounter->discTool = c.tool;
        QFile::remove(mp + "/DISC.INF");
        // Opening for writing creates an empty file, which is enough: the wait asks for its
        // presence, not its content. The name in capitals is accepted as well.
        if (c.file)
            QFile(mp + "/DISC.INF").open(QIODevice::WriteOnly);
        QFile::remove(lf);
        // This holds for the row that times out too: a missing file is logged as an error but does
        // not turn a good mount into a failed one.
        ASSERT_TRUE(tTitlePlay(*form).MountDisc(iso, lf));
        EXPECT_EQ(MountLog().count(") Verifying Red Fox processing complete..."), c.waits) << int(c.type);
        // value() gives an empty string for an index out of range, so an empty log fails the
        // comparison instead of crashing.
        EXPECT_EQ(MountLogLines().value(MountLogLines().size() - 1), QString::fromUtf8(c.last)) << int(c.type);
    }
    // Off: no wait whatever the title.
    Settings.RedFoxEnhanced = false;
    mounter->image.clear();
    QFile::remove(lf);
    ASSERT_TRUE(tTitlePlay(*form).MountDisc(iso, lf));
    // The title is still the Blu-ray of the last row, without the tool. With the setting off, not
    // even the line saying that the wait was left out is written.
    EXPECT_EQ(MountLogLines().value(MountLogLines().size() - 1), "Disc mounted");
}

// Follows a title from PlayClick through the MountDisc hook to the player, which must be given the
// mount point.
TEST_F(DiscDriveForm, AnISOTitlePlaysFromTheMountPoint)
{
    const QString iso = Image("Film.iso");
    const int t = AddISOTitle("T1", iso, dtDVD);
    Settings.Player4DVDs = MPCHC;
    TitleIndex = t;
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    ASSERT_EQ(started.size(), 1) << Fakes().Calls.join("\n").toStdString() << prompts->shown.join("\n").toStdString();
    // The player gets the real mount point, while its command line in the log further down names
    // the drive as J:\.
    EXPECT_EQ(started.first(), "mpchc|/media/tgx/VIRTUAL|/fullscreen|/play|/close");
    EXPECT_TRUE(Fakes().Calls.contains("MountDisc:" + iso));
    QDir d(program.path() + "Logs");
    const QStringList logs = d.entryList({"DebugLog_PlayClick_*.txt"});
    ASSERT_EQ(logs.size(), 1);
    const QString log = program.read("Logs/" + logs.first());
    // PlayClick hands its own log to the mount, so the mount's lines stand in the play log and not
    // in mount.txt.
    EXPECT_TRUE(log.contains("Mounting ISO:  /l=J \"" + iso + "\"\r\n"));
    EXPECT_TRUE(log.contains(" * Player Commandline= J:\\ /fullscreen /play /close")) << log.toStdString();

    // Played again: nothing is mounted a second time.
    started.clear();
    mounter->calls.clear();
    tTitlePlay(*form).PlayClick(QString(), t, -1, -1, false);
    EXPECT_EQ(started, QStringList({"mpchc|/media/tgx/VIRTUAL|/fullscreen|/play|/close"}));
    // Only the mount command is counted, since the look at the drive still happens on the second
    // play.
    EXPECT_EQ(MounterCalls("Mount:" + iso), 0);
}

// GetVCDDrives fills OpticalDrives and the drive menu from a registry mask, or with J alone when
// there is no mask, and chooses a letter only if none is set.
TEST_F(DiscDriveForm, TheDriveListComesFromTheMaskOrIsTheOneDriveJ)
{
    // With no letter set, the call has to choose one and write it back to the settings.
    Settings.VCDDriveLetter.clear();
    tTitlePlay(*form).GetVCDDrives();
    ASSERT_EQ(OpticalDrives.size(), 1);
    EXPECT_EQ(OpticalDrives[0].DriveLetter, QChar('J'));
    EXPECT_EQ(OpticalDrives[0].Name, "J:\\");
    EXPECT_EQ(Settings.VCDDriveLetter, "J");
    QMenu* menu = Settings_PopupMenu_Drive();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "J:\\");
    menu->actions()[0]->trigger();
    EXPECT_TRUE(Fakes().Calls.contains("DrivePopupClick:J:\\")) << Fakes().Calls.join(",").toStdString();

    // A mask of our own: each drive in order; a letter already chosen stays.
    ASSERT_TRUE(WriteRegEntry(HKEY_CURRENT_USER, "Software\\Elaborate Bytes\\VirtualCloneDrive", "VCDDriveMask", quint32((1u << 4) | (1u << 10) | (1u << 25))));
    tTitlePlay(*form).GetVCDDrives();
    QStringList names;
    for (const tOpticalDrive& d : OpticalDrives)
        names << d.Name;
    // Each set bit is a letter counted from A = 0: bit 4 is E, bit 10 is K and bit 25 is Z.
    EXPECT_EQ(names, QStringList({"E:\\", "K:\\", "Z:\\"}));
    // The menu fetched before is refilled in place: three entries and not four, so the old J entry
    // is gone.
    EXPECT_EQ(menu->actions().size(), 3);
    // J is kept although it is not among the three drives found now.
    EXPECT_EQ(Settings.VCDDriveLetter, "J");
    Settings.VCDDriveLetter.clear();
    tTitlePlay(*form).GetVCDDrives();
    EXPECT_EQ(Settings.VCDDriveLetter, "E");
}

// Each row after the first switches off one of the three conditions, so that each is shown to stop
// the unmount by itself.
TEST_F(DiscDriveForm, TheVirtualDriveIsLetGoAtTheEndOnlyWhenSoSetAndMounted)
{
    const QString udisks = program.path() + "vlc"; // any program file that exists
    Settings.VCDFilePath = udisks;
    // The folder must exist here, because a missing mount point would stop the unmount in every
    // row.
    mounter->mountPoint = Folder("mnt/v");
    const struct
    {
        bool useVCD, unmountOnExit, mounted;
        int unmounts;
    } cases[] = {{true, true, true, 1}, {true, false, true, 0}, {false, true, true, 0}, {true, true, false, 0}};
    for (const auto& c : cases) {
        Settings.UseVCD = c.useVCD;
        Settings.UnmountOnExit = c.unmountOnExit;
        mounter->image = c.mounted ? "/x.iso" : "";
        mounter->calls.clear();
        tTitlePlay(*form).UnmountVirtualDrive();
        EXPECT_EQ(MounterCalls("Unmount"), c.unmounts) << c.useVCD << c.unmountOnExit << c.mounted;
    }
    // A mount point that has gone: nothing to let go.
    mounter->image = "/x.iso";
    // This folder is never created. The other conditions all hold, so its absence alone prevents
    // the unmount.
    mounter->mountPoint = program.path() + "gone";
    mounter->calls.clear();
    Settings.UseVCD = Settings.UnmountOnExit = true;
    tTitlePlay(*form).UnmountVirtualDrive();
    EXPECT_EQ(MounterCalls("Unmount"), 0);
}

// Sends an arrival signal for discs of four sizes and checks that the size alone picks the disc
// type, the player and its command line.
TEST_F(DiscDriveForm, ArrivingDiscsStartThePlayerForTheirSize)
{
    form->FWndProcPrevious = form.get();
    StartupFinished = true;
    TFakeSystemEvents events;
    form->ConnectSystemEvents(&events);
    // Three different players, so the started program tells which disc type was chosen.
    Settings.Player4DVDs = MPCHC;
    Settings.Player4BluRays = JRiver;
    Settings.Player4UHD = VLC;
    // Keeps the larger discs from waiting for the disc tool's file.
    Settings.RedFoxEnhanced = false;
    // the players play on (mpv's end would give the screen back at once)
    Fakes().PlayerRunning = [] { return true; };
    const struct
    {
        // The rows stand at the limits: 8536247500 bytes is still a DVD, one byte more is a
        // Blu-ray, and 50050629632 is a 4K disc. A size of -1, which could not be read, is treated
        // as a DVD.
        qint64 size;
        QString start;
        const char* typeLine;
        // The log writes the device like a drive, "/dev/sr0:\", whereas the program started gets
        // plain "/dev/sr0". The last row uses this field to check the size line instead.
        const char* commandLine;
    } cases[] = {
        {8536247500LL, "mpchc|/dev/sr0|/fullscreen|/play|/close", "Disc Type:  Determined Disc is most likely a DVD",
            "MPC Commandline= /dev/sr0:\\ /fullscreen /play /close"},
        {8536247501LL, "jriver|/Mode|Theater|/PlayReplace|/Bluray|/dev/sr0", "Disc Type:  Determined Disc is most likely a Blu-ray",
            "JRiver Commandline= /Mode Theater /PlayReplace /Bluray /dev/sr0:"},
        // VLC does not run as root: mpv plays the disc in its place
        {50050629632LL,
            VLCRefusesToRun() ? MpvStart() + "bd://|--bluray-device=/dev/sr0" : QString("vlc|-I|dummy|--fullscreen|dvd:///dev/sr0"),
            "Disc Type:  Determined Disc is most likely a 4K Ultra HD Blu-ray", "VLC Commandline= --fullscreen dvd:////dev/sr0:/"},
        {-1, "mpchc|/dev/sr0|/fullscreen|/play|/close", "Disc Type:  Determined Disc is most likely a DVD", "Disc Size:  -1 bytes"},
    };
    for (const auto& c : cases) {
        mounter->discs["/dev/sr0"] = tInsertedDisc{"/dev/sr0", QString(), c.size};
        started.clear();
        QDir(program.path() + "Logs").removeRecursively();
        QDir().mkpath(program.path() + "Logs");
        // The handler runs within the emit, so the start is already recorded on the next line.
        emit events.VolumeArrived("/dev/sr0", true);
        EXPECT_EQ(started, QStringList{c.start}) << c.size;
        const QString log = DiscLog();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.typeLine) + "\r\n")) << c.size;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.commandLine) + "\r\n")) << log.toStdString();
        EXPECT_TRUE(TakingABreak);
        EXPECT_FALSE(NowPlaying);
        // The break begun by this disc must not still be on when the next one arrives.
        TakingABreak = false;
    }
    EXPECT_TRUE(QFile::exists(program.path() + "Logs/DebugLog_PlayDisc_2026-03-14_2000.txt"));
    const QString log = DiscLog();
    // The log of the last row, size -1, is the one left: -1 / 1073741824 gives
    // -9.31322574615479E-10. The command lines of the other players are logged before the launch,
    // not just that of the chosen one.
    const QStringList order = {" *** BEGIN OF PLAYDISC DEBUG LOG ***", "Disc Size:  -1 bytes", "Disc Size:  -9.31322574615479E-10 gibbibytes",
        "Disc Type:  Determined Disc is most likely a DVD", "PowerDVD Commandline=", "MPC Commandline=", "VLC Commandline=",
        "DVDFab Commandline= /dev/sr0:\\ /fullscreen /close", "JRiver Commandline= /Mode Theater /PlayReplace /DVDVideo /dev/sr0:",
        "PotPlayer Commandline= dvd:/dev/sr0 /current", "Launching 'Media Player Classic'", " *** END OF PLAYDISC DEBUG LOG ***"};
    qsizetype at = 0;
    for (const QString& line : order) {
        // Each search starts behind the last match, so the lines must come in this order, though
        // others may stand between them.
        const qsizetype p = log.indexOf(line, at);
        ASSERT_GE(p, 0) << line.toStdString() << "\n"
                        << log.toStdString();
        at = p + line.size();
    }
    form->FWndProcPrevious = nullptr;
}

// mpv plays an arriving disc in the configured player's place: when it ends without playing,
// at once or long after, the box says why; when it played, nothing is said.
TEST_F(DiscDriveForm, ADiscsPlayerThatEndsWithoutPlayingIsReportedWheneverItEnds)
{
    form->FWndProcPrevious = form.get();
    StartupFinished = true;
    TFakeSystemEvents events;
    form->ConnectSystemEvents(&events);
    Settings.Player4DVDs = PDVD;
    // This program does not exist, which is why mpv takes its place.
    Settings.PDVD.Filepath = program.path() + "missing/PowerDVD.exe";
    Settings.RedFoxEnhanced = false;
    // A scene is set so that the last part can show that a failed start does not send it.
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart = "5";
    mounter->discs["/dev/sr0"] = tInsertedDisc{"/dev/sr0", QString(), 100};
    const QString reason = "Couldn't open DVD device: /dev/sr0 (exit code 2)";
    const QString heading = "Unable to run " + program.path() + "mpv ";
    // Captured by reference, so the test can end the player between two steps.
    bool running = true;
    Fakes().PlayerRunning = [&] { return running; };

    // It played: no box.
    emit events.VolumeArrived("/dev/sr0", true);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().startsWith(MpvStart())) << started.first().toStdString();
    // Playing the disc must have set this callback, since the test calls it next to end the
    // player.
    ASSERT_TRUE(Fakes().PlayerEnds);
    running = false;
    // An empty reason means that the disc did play.
    Fakes().PlayerEnds(QString());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    // It ends without playing long after the routine: the box.
    running = true;
    emit events.VolumeArrived("/dev/sr0", true);
    ASSERT_EQ(started.size(), 2);
    running = false;
    Fakes().PlayerEnds(reason);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith(heading)) << prompts->shown.first().toStdString();
    EXPECT_TRUE(prompts->shown.first().endsWith("\r\n\r\n" + reason)) << prompts->shown.first().toStdString();
    EXPECT_FALSE(TakingABreak);

    // It ends without playing as the routine waits for it: the box, no break and no scene.
    prompts->shown.clear();
    Fakes().Calls.clear();
    // Now the failure is found while PlayInsertedDisc is still waiting for the player, so the box
    // is up when the emit returns and PlayerEnds is not called.
    Fakes().PlayerFailure = [&] { return reason; };
    emit events.VolumeArrived("/dev/sr0", true);
    ASSERT_EQ(started.size(), 3);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().endsWith("\r\n\r\n" + reason)) << prompts->shown.first().toStdString();
    EXPECT_FALSE(TakingABreak);
    EXPECT_FALSE(Fakes().Calls.join(" ").contains("MiCasaVerde:5"));
    EXPECT_TRUE(DiscLog().contains("[ERROR] " + reason));
    form->FWndProcPrevious = nullptr;
}

// The PowerDVD arguments depend on the version in the path: 12 and 16 begin with AUTOPLAY, 17 does
// not. A player without a command of its own, TMT here, is served by PowerDVD.
TEST_F(DiscDriveForm, PowerDVDCommandsByVersionAndThePlayersWithoutACommandOfTheirOwn)
{
    Settings.RedFoxEnhanced = false;
    QDir().mkpath(program.path() + "PowerDVD12");
    // Only version 12 gets a file, so the two paths under /opt count as not installed and fall to
    // mpv.
    QFile::link(BuildTreeFile("tests/tgx-stubplayer"), program.path() + "PowerDVD12/pdvd");
    const struct
    {
        const char* filepath;
        tPlayers player;
        // 9000000000 is above the DVD limit and gives "BD"; 100 gives "DVD".
        qint64 size;
        const char* text;
        QString start;
    } cases[] = {
        {"/opt/PowerDVD16/pdvd", PDVD, 9000000000LL, "PowerDVD Commandline= AUTOPLAY BD /dev/sr0:\\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on",
            MpvStart() + "bd://|--bluray-device=/dev/sr0"}, // not installed: mpv
        {"/opt/PowerDVD17/pdvd", PDVD, 100, "PowerDVD Commandline= DVD /dev/sr0:\\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on",
            MpvStart() + "dvd://|--dvd-device=/dev/sr0"},
        {"PowerDVD12/pdvd", TMT, 100, "PowerDVD Commandline= AUTOPLAY DVD /dev/sr0:\\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on",
            "pdvd|AUTOPLAY|DVD|/dev/sr0|/LaunchProgram|PowerDVDCinema|/fullscreen_mode_on"},
    };
    for (const auto& c : cases) {
        QString path = QString::fromUtf8(c.filepath);
        // Absolute paths are used as they are, the others are put under the program folder.
        Settings.PDVD.Filepath = path.startsWith('/') ? path : program.path() + path;
        // Both disc types get the same player, so the size changes the command but not the player.
        Settings.Player4DVDs = Settings.Player4BluRays = c.player;
        mounter->discs["/dev/sr0"] = tInsertedDisc{"/dev/sr0", QString(), c.size};
        started.clear();
        QDir(program.path() + "Logs").removeRecursively();
        QDir().mkpath(program.path() + "Logs");
        tTitlePlay(*form).PlayInsertedDisc("D");
        EXPECT_EQ(started, QStringList{c.start}) << c.filepath;
        EXPECT_TRUE(DiscLog().contains(QString::fromUtf8(c.text) + "\r\n")) << DiscLog().toStdString();
        TakingABreak = false;
    }
    // The log is that of the last row, so a disc set to TMT is announced as a PowerDVD launch.
    EXPECT_TRUE(DiscLog().contains("Launching PowerDVD\r\n"));
}

// Reads fps and label from the tool's file on the disc. The file name and the keys match in any
// letter case, the first fps wins, a value keeps a later "=" (so "Label=A=B" gives "A=B"), and
// lines without a key or "=" are passed over.
TEST_F(DiscDriveForm, TheDiscToolsFileGivesRateAndLabel)
{
    Settings.RedFoxEnhanced = true;
    Settings.AdjRefreshRate = true;
    // Three different numbers show which setting was used: fps=24 gives 24, fps=25 gives 50, and
    // the other rows, 23.976 and no fps at all among them, give 59.
    Settings.FPS24 = 24;
    Settings.FPS25 = 50;
    Settings.FPS60 = 59;
    Settings.Player4DVDs = MPCHC;
    Settings.GUIVerboseLevel = tVerboseTypes::vtVerbose;
    const QString root = Folder("disc");
    mounter->discs["/dev/sr0"] = tInsertedDisc{"/dev/sr0", root, 4000000000LL};
    const struct
    {
        const char* name;
        QByteArray content;
        const char* rate; // what the display is set to ("" none)
        const char* label;
    } cases[] = {
        {"disc.inf", "type=DVD\r\nfps=24\r\nlabel=MY FILM\r\n", "SetRefreshRate:24", "MY FILM"},
        {"Disc.INF", "fps=23.976\nlabel=Other\n", "SetRefreshRate:59", "Other"},
        {"disc.inf", "FPS=25\r\nfps=24\r\nno equals here\r\n=orphan\r\nLabel=A=B\r\n", "SetRefreshRate:50", "A=B"},
        {"disc.inf", "", "SetRefreshRate:59", ""},
        {"disc.inf", QByteArray("\x00\xff\xfe=\x01\x02fps", 9), "SetRefreshRate:59", ""},
        {nullptr, "", "SetRefreshRate:59", ""},
    };
    for (const auto& c : cases) {
        // Removes the file of the last row, whose name may differ in letter case only, so that two
        // never lie side by side.
        for (const QString& f : QDir(root).entryList(QDir::Files))
            QFile::remove(root + "/" + f);
        if (c.name) {
            QFile f(root + "/" + c.name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QDir(program.path() + "Logs").removeRecursively();
        QDir().mkpath(program.path() + "Logs");
        Fakes().Calls.clear();
        started.clear();
        tTitlePlay(*form).PlayInsertedDisc("/dev/sr0");
        EXPECT_EQ(Fakes().Calls.filter("SetRefreshRate"), QStringList{QString::fromUtf8(c.rate)}) << c.content.toStdString();
        EXPECT_EQ(started.size(), 1);
        const QString log = DiscLog();
        // The label is logged whenever the file exists, even if it is empty, and left out when
        // there is no file.
        EXPECT_EQ(log.contains("RF Label=" + QString::fromUtf8(c.label) + "\r\n"), c.name != nullptr) << log.toStdString();
        // At 4000000000 bytes the disc is a DVD, so this line comes without a wait, even in the
        // row without a file.
        EXPECT_TRUE(log.contains("Red Fox Processing Complete Verified\r\n"));
        TakingABreak = false;
    }
}

// The folder stays empty, so with the tool installed the wait runs through all 60 checks, and
// without it there is no wait. The disc is played both times.
TEST_F(DiscDriveForm, ABlurayWaitsForTheDiscToolOnlyWhenItIsInstalled)
{
    Settings.RedFoxEnhanced = true;
    Settings.Player4BluRays = MPCHC;
    // 30000000000 bytes lies between the DVD limit and the 4K limit, so this is a Blu-ray.
    mounter->discs["/dev/sr0"] = tInsertedDisc{"/dev/sr0", Folder("bd"), 30000000000LL};
    mounter->discTool = true;
    tTitlePlay(*form).PlayInsertedDisc("D");
    EXPECT_EQ(DiscLog().count(") Verifying Red Fox processing complete..."), 60);
    EXPECT_TRUE(DiscLog().contains("60) Verifying Red Fox processing complete...\r\n[ERROR] Red Fox Processing Complete Verification timeout!\r\n"));
    QDir(program.path() + "Logs").removeRecursively();
    QDir().mkpath(program.path() + "Logs");
    mounter->discTool = false;
    TakingABreak = false;
    tTitlePlay(*form).PlayInsertedDisc("D");
    EXPECT_EQ(DiscLog().count("Verifying Red Fox"), 0);
    EXPECT_TRUE(DiscLog().contains("Red Fox processing not awaited: the disc tool that writes disc.inf is not installed\r\n"));
    EXPECT_EQ(started.size(), 2);
}

TEST_F(DiscDriveForm, LoopDevicesOtherDevicesAndRepeatedArrivalsStartNothingMore)
{
    form->FWndProcPrevious = form.get();
    StartupFinished = true;
    TFakeSystemEvents events;
    form->ConnectSystemEvents(&events);
    Settings.Player4DVDs = MPCHC;
    Settings.RedFoxEnhanced = false;
    Settings.EventHandlers.MiCasaVerde.MoviePlaybackStart = "12";
    mounter->discs["/dev/sr0"] = tInsertedDisc{"/dev/sr0", QString(), 4000000000LL};
    // The loop device has a disc of its own, so it is ignored for what it is and not for being
    // empty.
    mounter->discs["/dev/loop3"] = tInsertedDisc{"/dev/loop3", QString(), 4000000000LL};
    emit events.VolumeArrived("/dev/loop3", true);
    emit events.VolumeArrived("/dev/sdb1", false);
    tTitlePlay(*form).PlayInsertedDisc("/dev/loop3");
    tTitlePlay(*form).PlayInsertedDisc("../../etc");
    EXPECT_TRUE(started.isEmpty());
    // The loop device is turned away before the mounter is even asked about it.
    EXPECT_FALSE(mounter->calls.contains("InsertedDisc:/dev/loop3"));

    // The same disc announced again while it is being prepared: ignored.
    int again = 0;
    // Called while the disc is being looked up, so the second signal arrives in the middle of the
    // first play. The counter lets it happen once; otherwise an accepted repeat would signal again
    // without end.
    mounter->onInsertedDisc = [&](const QString&) {
        if (again++ == 0)
            emit events.VolumeArrived("/dev/sr0", true);
    };
    emit events.VolumeArrived("/dev/sr0", true);
    EXPECT_EQ(started.size(), 1);
    // The direct calls above go past the hook and are not recorded, so the single entry is the
    // accepted arrival.
    EXPECT_EQ(Fakes().Calls.filter("PlayInsertedDisc:D").size(), 1); // the hook drops the second
    EXPECT_EQ(MounterCalls("InsertedDisc:/dev/sr0"), 1);
    EXPECT_TRUE(Fakes().Calls.contains("MiCasaVerde:12"));
    EXPECT_TRUE(DiscLog().contains("Triggering Mi Casa Verde Scene 12 on Movie Playback Start\r\n  Scene Command Sent Successfully to "));
    EXPECT_FALSE(NowPlaying);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    form->FWndProcPrevious = nullptr;
}
