// The real TGX program playing a disc-image title: the image is set up and mounted by the
// mounting program (a script in StubBin that stands for udisksctl and writes down each call),
// the stub player gets the mount point, a second play mounts nothing, and the program's end
// lets the loop device go. The mounting screen is kept as a screenshot.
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
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

struct DiscImageProgram : TgxProgramRun
{
    QString mountPoint; // a real mount point, so that the drive test reads a size

    bool Write()
    {
        mountPoint = QStorageInfo(dir.path()).rootPath();
        // udisksctl: the loop device is /dev/loop9, mounted at the mount point above.
        const QString log = dir.file("udisksctl.log");
        dir.write("StubBin/udisksctl",
            ("#!/bin/sh\n"
             "printf '%s\\n' \"$*\" >> '" +
                log +
                "'\n"
                "case \"$1\" in\n"
                "  loop-setup) echo \"Mapped file $4 as /dev/loop9.\" ;;\n"
                "  mount) echo \"Mounted /dev/loop9 at " +
                mountPoint +
                "\" ;;\n"
                "  unmount|loop-delete) ;;\n"
                "  *) exit 1 ;;\n"
                "esac\n")
                .toUtf8());
        QFile::setPermissions(dir.file("StubBin/udisksctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::link(BuildTreeFile("tests/tgx-stubplayer"), dir.file("StubBin/pdvd"));
        QDir().mkpath(dir.file("Media/ISO"));
        dir.write("Media/ISO/film.iso", QByteArray(4096, '\0'));
        QImage cover(120, 170, QImage::Format_RGB32);
        cover.fill(qRgb(160, 60, 40));
        cover.save(dir.file("Media/ISO/folder.jpg"), "JPG", 90);

        tTitle t;
        t.ID = "ISO1";
        t.Title = t.SortTitle = "Image Title";
        t.Directory = "M:\\Media\\ISO";
        t.ImgFolder = "folder.jpg";
        t.MediaType = mtMovie;
        t.DiscType = dtDVD;
        t.Online = true;
        t.Year = 2011;
        t.Runtime = 90;
        tDiscInfo d;
        d.Name = "Disc 1";
        d.Loc = "M:\\Media\\ISO\\film.iso";
        d.Container = ctISO;
        t.DiscInfo = {d};
        tMovieDB db;
        db.Title = {t};
        SaveMovieDBFile(dir.file("TGX_MovieDB.bin"), db);
        dir.write("PathMap.ini", ("M:\\Media=" + dir.file("Media") + "\n").toUtf8());
        dir.write("TGX.cfg", "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                             "[Movie Folders]\r\nMovieFolder_1=M:\\Media\\\r\n\r\n"
                             "[Movie Library Scanning]\r\nAutoScan=False\r\nLocalArt=True\r\n\r\n"
                             "[Video Playback Options]\r\nPDVDFilePath=" +
                dir.file("StubBin/pdvd").toUtf8() + "\r\n\r\n"
                                                    "[ISO Mounting Options]\r\nVCDFilePath=" +
                dir.file("StubBin/udisksctl").toUtf8() + "\r\n\r\n"
                                                         "[Display Settings]\r\nGUIVerboseLevel=vtVerbose\r\n\r\n"
                                                         "[Startup & Logging Options]\r\nDebugLogging=True\r\n\r\n");
        return QFileInfo(dir.file("TGX_MovieDB.bin")).size() > 0;
    }
    QStringList MounterCalls() const { return Lines(dir.file("udisksctl.log")); }
};

} // namespace

TEST(TGXProgramDiscImage, AnImageTitleMountsOncePlaysFromTheMountPointAndIsLetGoAtTheEnd)
{
    DiscImageProgram fx;
    ASSERT_TRUE(fx.Write());
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);

    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    // While the drive is checked the mounting texts show.
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("2) Checking for successful mount..."); }, 20, 30000))
        << fx.AllLogs().toStdString();
    const auto controls = DescribeControls(window);
    EXPECT_EQ(controls.value("LabelProcessing").Text, "Mounting disc image");
    KeepScreenshot(GrabWindowImage(window), "disc-image-mounting");

    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 30000)) << fx.AllLogs().toStdString();
    const QString iso = fx.dir.file("Media/ISO/film.iso");
    EXPECT_EQ(fx.MounterCalls().value(0), "loop-setup -r -f " + iso + " --no-user-interaction");
    EXPECT_EQ(fx.MounterCalls().value(1), "mount -b /dev/loop9 --no-user-interaction");
    EXPECT_EQ(fx.PlayerStarts().first(),
        "pdvd\tAUTOPLAY\tDVD\t" + fx.mountPoint + "\t/LaunchProgram\tPowerDVDCinema\t/fullscreen_mode_on");
    ASSERT_TRUE(fx.BackFromPlayer(window, 1)) << fx.AllLogs().toStdString();
    const QString log = fx.PlayLog();
    EXPECT_TRUE(log.contains("Mounting ISO:  /l=J \"M:\\Media\\ISO\\film.iso\"\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("5) Checking for successful mount...\r\n    * ISOSize="));
    EXPECT_TRUE(log.contains("Disc mounted\r\n"));
    EXPECT_TRUE(log.contains(" * Player Commandline= AUTOPLAY DVD J:\\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on"));
    KeepScreenshot(SettledScreen(window), "disc-image-after-play");

    // Played again: the image is in the drive already.
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 20000));
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayerStarts().size() == 2; }, 20, 30000)) << fx.AllLogs().toStdString();
    ASSERT_TRUE(fx.BackFromPlayer(window, 2));
    EXPECT_EQ(fx.MounterCalls().filter("loop-setup").size(), 1);
    EXPECT_TRUE(fx.PlayLog().contains("A Disc is currently mounted, checking if it is the right disc..."));

    EXPECT_TRUE(fx.Stop(window));
    const QStringList calls = fx.MounterCalls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.mid(calls.size() - 2),
        QStringList({"unmount -b /dev/loop9 --no-user-interaction", "loop-delete -b /dev/loop9 --no-user-interaction"}));
}

// Where udisks2 cannot be reached (here: no system bus; udisksctl itself when it is installed,
// else none at all), playing an image ends at once: the error on screen, the reason in the
// play's log and in the error log, no mount checks, no player.
TEST(TGXProgramDiscImage, WithoutUDisksTheImageFailsAtOnceWithTheErrorOnScreen)
{
    DiscImageProgram fx;
    ASSERT_TRUE(fx.Write());
    ASSERT_TRUE(QFile::remove(fx.dir.file("StubBin/udisksctl")));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    SettledScreen(window);

    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("LabelProcessingStatus").Text == "ERROR: Could not mount ISO"; },
        20, 30000))
        << fx.AllLogs().toStdString();
    EXPECT_TRUE(DescribeControls(window).value("LabelProcessingStatus").Shown);
    KeepScreenshot(GrabWindowImage(window), "disc-image-no-udisks");
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 20, 60000)) << fx.AllLogs().toStdString();

    const QString log = fx.PlayLog();
    EXPECT_TRUE(log.contains("Mounting ISO:  /l=J \"M:\\Media\\ISO\\film.iso\"\r\n    ! udisksctl")) << log.toStdString();
    EXPECT_TRUE(log.contains("[ERROR] COULD NOT MOUNT ISO")) << log.toStdString();
    EXPECT_FALSE(log.contains("Checking for successful mount")) << log.toStdString();
    const QString errors = QString::fromUtf8(fx.dir.read("TGX_ErrorLog.txt"));
    EXPECT_TRUE(errors.contains(QStandardPaths::findExecutable("udisksctl").isEmpty()
            ? "[MountDisc] The disc image could not be mounted: udisksctl is not installed"
            : "[MountDisc] The disc image could not be mounted: udisksctl loop-setup refused the image (exit code 1): "))
        << errors.toStdString();
    EXPECT_TRUE(fx.PlayerStarts().isEmpty());
    EXPECT_TRUE(fx.Stop(window));
}
