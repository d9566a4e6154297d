/*
 * Checks the free functions that turn an inserted disc into something playable: its size into a
 * disc type, a frame rate text into a display rate, a drive letter into a device node, and a
 * device with its type into player command lines. The first three tests are tables of input and
 * expected result, compared with EXPECT_EQ so that one failing row does not hide the rows after
 * it. The last test builds one set of commands and inspects its parts. The functions get their
 * inputs as arguments, so no drive is needed.
 */
#include "frontend/media/TGX_InsertedDisc.h"

#include <gtest/gtest.h>

#include <limits>

// Neighbouring rows pin both limits: 8536247500 is still a DVD and 8536247501 a Blu-ray, while
// 50050629632 already counts as 4K. Zero and negative sizes fall to DVD.
TEST(InsertedDiscLogic, SizeGivesTheDiscType)
{
    const struct
    {
        qint64 size;
        tDiscTypes type;
    } cases[] = {
        {-1, dtDVD},
        {0, dtDVD},
        {8536247500LL, dtDVD},
        {8536247501LL, dtBluray},
        {50050629631LL, dtBluray},
        {50050629632LL, dt4KUltraHD},
        {std::numeric_limits<qint64>::max(), dt4KUltraHD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsertedDiscType(c.size), c.type) << c.size;
}

TEST(InsertedDiscLogic, FrameRateCodesPickTheirRate)
{
    tSettings s;
    s.FPS23 = 23;
    s.FPS24 = 24;
    s.FPS25 = 25;
    s.FPS29 = 29;
    s.FPS30 = 30;
    s.FPS50 = 50;
    s.FPS59 = 59;
    // 61 instead of 60 shows that the rate comes from the settings and not from the text. It is
    // also the result for a text that is no exact code, such as "24 " with its blank.
    s.FPS60 = 61;
    const struct
    {
        const char* fps;
        quint32 rate;
    } cases[] = {{"23", 23}, {"24", 24}, {"25", 25}, {"29", 29}, {"30", 30}, {"50", 50}, {"59", 59}, {"60", 61},
        {"23.976", 61}, {"", 61}, {" 24", 61}, {"24 ", 61}, {"abc", 61}};
    for (const auto& c : cases)
        EXPECT_EQ(InsertedDiscRate(QString::fromUtf8(c.fps), s), c.rate) << c.fps;
}

// Letters count from D in either case, so Z gives 'Z' - 'D' = 22. A device node passes through
// unchanged, but anything added to it gives an empty text.
TEST(InsertedDiscLogic, DrivesAndDeviceNodes)
{
    const struct
    {
        const char* drive;
        const char* device;
    } cases[] = {
        {"D", "/dev/sr0"},
        {"e", "/dev/sr1"},
        {"Z", "/dev/sr22"},
        {"C", ""},
        {"", ""},
        {"DD", ""},
        {"/dev/sr0", "/dev/sr0"},
        {"/dev/../etc/passwd", ""},
        {"/dev/sr0; rm", ""},
        {"sr0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpticalDeviceOfDrive(QString::fromUtf8(c.drive)), QString::fromUtf8(c.device)) << c.drive;
}

TEST(InsertedDiscLogic, CommandsKeepTheDeviceAsOneArgument)
{
    tPDVD pdvd;
    pdvd.Filepath = "/opt/PowerDVD20/PowerDVD";
    pdvd.OtherOptions = "/fullscreen_mode_on \"/x y\"";
    const tInsertedDiscCommands c = BuildInsertedDiscCommands("/dev/sr1", "/dev/sr1", dtBluray, pdvd);
    // The text form puts ":\" behind the device; the argument list has the bare device, and "/x y"
    // loses its quotes but stays one argument.
    EXPECT_EQ(c.PDVD.Text(), " BD /dev/sr1:\\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on \"/x y\"");
    EXPECT_EQ(c.PDVD.Arguments(), QStringList({"BD", "/dev/sr1", "/LaunchProgram", "PowerDVDCinema", "/fullscreen_mode_on", "/x y"}));
    EXPECT_EQ(c.DVDFab.Arguments(), QStringList({"/dev/sr1", "/fullscreen", "/close"}));
    EXPECT_EQ(c.PotPlayer.Arguments(), QStringList({"dvd:/dev/sr1", "/current"}));
    // Comparing addresses requires a reference into c, not a copy.
    EXPECT_EQ(&InsertedDiscCommand(c, TMT), &c.PDVD);
    EXPECT_EQ(&InsertedDiscCommand(c, W10MTV), &c.PDVD);
    EXPECT_EQ(&InsertedDiscCommand(c, MPCBE), &c.MPC);
    EXPECT_EQ(InsertedDiscLaunchText(TMT, "Launching"), "Launching PowerDVD");
    EXPECT_EQ(InsertedDiscLaunchText(MPCBE, "Launching"), "Launching 'Media Player Classic'");
    // The name stops at the minute, so the 5 seconds are dropped.
    EXPECT_EQ(PlayDiscLogFileName("/p/", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "/p/Logs/DebugLog_PlayDisc_2026-01-02_0304.txt");
}
