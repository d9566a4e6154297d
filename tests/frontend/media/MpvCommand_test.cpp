// What mpv is given in the place of a player that is not installed: every kind of media in
// mpv's own forms, through the path map.
#include "frontend/media/TGX_MpvCommand.h"
#include "platform/PathMap.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Maps M:\Movies to a temporary folder for one test. PathMap is a single shared instance, so it is
// cleared on the way in and again on the way out; otherwise later tests would see this mapping.
struct MappedMovies
{
    QTemporaryDir tmp;
    MappedMovies()
    {
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\Movies"), Movies());
        // Besides the mount point this is the one media folder that exists on disk; the HD DVD row
        // expects it in its result. The other rows get their arguments though their files and
        // folders are not there.
        QDir().mkpath(Movies() + "/HD/HVDVD_TS");
        QDir().mkpath(Mount());
    }
    ~MappedMovies() { PathMap::instance().clear(); }
    QString Movies() const { return tmp.path() + "/movies"; }
    QString Mount() const { return tmp.path() + "/mnt/disc"; }
};

} // namespace

TEST(MpvCommand, EveryKindOfMediaInMpvsForms)
{
    MappedMovies m;
    const QString mv = m.Movies();
    tPlayerCmdSettings unmounted;
    unmounted.UseVCD = false;
    tPlayerCmdSettings mounted;
    mounted.UseVCD = true;
    mounted.VCDDriveLetter = "J";
    // The slash at the end must not reach mpv: the mounted rows expect the mount point without it.
    mounted.MountPoint = m.Mount() + "/";
    struct Case
    {
        const char* what;
        // A reference to one of the two settings above, which have to outlive the table.
        const tPlayerCmdSettings& s;
        tDiscTypes type;
        tContainers container;
        // The chapter is passed on unshifted, unlike the title: "2" gives --start=#2, and an empty
        // chapter gives no start option. The playlist name is copied as it stands, so "800" is not
        // padded to "00800".
        QString location, mpls, titNum, chpNum;
        QStringList args;
    };
    // The "./" in front of -x.mp4 keeps mpv from reading the file name as an option.
    const Case cases[] = {
        {"a file", unmounted, dtDVD, ctMKV, "M:\\Movies\\A.mkv", "", "", "", {mv + "/A.mkv"}},
        {"a file named like an option", unmounted, dtDVD, ctMP4, "-x.mp4", "", "", "", {"./-x.mp4"}},
        {"a DVD folder", unmounted, dtDVD, ctDVDFolder, "M:\\Movies\\D\\", "", "", "", {"dvd://", "--dvd-device=" + mv + "/D"}},
        {"a Blu-ray folder", unmounted, dtBluray, ctBRFolder, "M:\\Movies\\B", "", "", "", {"bd://", "--bluray-device=" + mv + "/B"}},
        {"a DVD image opened by mpv", unmounted, dtDVD, ctISO, "M:\\Movies\\I.iso", "", "", "", {"dvd://", "--dvd-device=" + mv + "/I.iso"}},
        {"a 4K image opened by mpv", unmounted, dt4KUltraHD, ctISO, "M:\\Movies\\U.iso", "", "", "",
            {"bd://", "--bluray-device=" + mv + "/U.iso"}},
        {"an image of another kind", unmounted, dtDigitalCopy, ctISO, "M:\\Movies\\C.iso", "", "", "", {mv + "/C.iso"}},
        {"a mounted DVD image", mounted, dtDVD, ctISO, "M:\\Movies\\I.iso", "", "", "", {"dvd://", "--dvd-device=" + m.Mount()}},
        {"a mounted Blu-ray image", mounted, dtBluray, ctISO, "M:\\Movies\\I.iso", "", "", "",
            {"bd://", "--bluray-device=" + m.Mount()}},
        // the disc's title 3 is mpv's title 2
        {"a DVD episode", unmounted, dtDVD, ctDVDFolder, "M:\\Movies\\S1", "", "3", "2",
            {"dvd://2", "--dvd-device=" + mv + "/S1", "--start=#2"}},
        {"a DVD episode from its first chapter", unmounted, dtDVD, ctDVDFolder, "M:\\Movies\\S1", "", "4", "", {"dvd://3", "--dvd-device=" + mv + "/S1"}},
        {"a Blu-ray episode", unmounted, dtBluray, ctBRFolder, "M:\\Movies\\S2", "00801", "", "",
            {"bd://mpls/00801", "--bluray-device=" + mv + "/S2"}},
        {"a Blu-ray episode in a mounted image", mounted, dtBluray, ctISO, "M:\\Movies\\S.iso", "800", "", "",
            {"bd://mpls/800", "--bluray-device=" + m.Mount()}},
        {"an HD DVD folder: its streams' folder", unmounted, dtHDDVD, ctHDDVDFolder, "M:\\Movies\\HD", "", "", "", {mv + "/HD/HVDVD_TS"}},
        {"an episode file keeps no disc address", unmounted, dtDVD, ctMKV, "M:\\Movies\\E.mkv", "", "", "", {mv + "/E.mkv"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MpvMediaArguments(c.s, c.type, c.container, c.location, c.mpls, c.titNum, c.chpNum), c.args) << c.what;
}

TEST(MpvCommand, FullScreenWithoutConsoleWithItsSocketAndSilentWithoutSound)
{
    EXPECT_EQ(MpvBaseArguments("/run/user/1000/tgx-mpv.sock"),
        QStringList({"--fs", "--no-terminal", "--force-window=yes", "--audio-fallback-to-null=yes",
            "--input-ipc-server=/run/user/1000/tgx-mpv.sock"}));
    // An empty socket path leaves the option out instead of passing it without a value.
    EXPECT_FALSE(MpvBaseArguments(QString()).join(' ').contains("--input-ipc-server"));
    // a display without direct rendering: the plain X11 output at once
    EXPECT_EQ(MpvBaseArguments("/s", true),
        QStringList({"--fs", "--no-terminal", "--force-window=yes", "--audio-fallback-to-null=yes", "--vo=x11", "--input-ipc-server=/s"}));
    // The device may be a drive's node or the folder a disc is mounted on; both are passed
    // unchanged.
    EXPECT_EQ(MpvDiscArguments("/dev/sr0", dtDVD), QStringList({"dvd://", "--dvd-device=/dev/sr0"}));
    EXPECT_EQ(MpvDiscArguments("/media/disc", dtBluray), QStringList({"bd://", "--bluray-device=/media/disc"}));
    EXPECT_EQ(MpvTrailerArguments("https://example.org/t.mp4"), QStringList({"https://example.org/t.mp4"}));
}
