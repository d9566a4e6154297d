// The players' command texts and argument lists for every kind of media.
#include "frontend/media/TGX_PlayerCmdLine.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "tests/frontend/media/MplsBuilder.h"
#include "tests/support/FakePrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The enumerator values double as indexes into the table in KindName(), and Rows() lists these
// seven kinds in this order for each player. A new kind therefore needs a case in Build(), a name
// in KindName(), a row per player and a matching line in Texts.
enum tKind {
    kDVD,
    kBR,
    kMounted,
    kUnmounted,
    kFile,
    kDVDEpi,
    kBREpi
};

// One expectation of the player/kind table. The placeholders keep a row independent of the
// temporary folder and of the film's name, so two tests can run the same rows with different
// names; Fill() puts the real paths in.
struct tRow
{
    tPlayers player;
    tKind kind;
    const char* text; // {L}: the location passed
    QStringList args; // {l}: its local path, {m}: the mount point
};

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open ends
// only this helper and marks the test as failed; the caller carries on.
void Write(const QString& file, const QByteArray& bytes)
{
    // QFile::open() does not create missing folders, so the parent path has to exist first.
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A disc folder with DVD and Blu-ray structures, reached through the path map as
// M:\Movies\<name>, and a mounted image's folder.
class Discs
{
public:
    // Each name becomes one disc folder. With "Film", the location M:\Movies\Film is reached
    // locally as <tmp>/movies/Film.
    explicit Discs(const QStringList& names)
    {
        // The path map is a single instance shared by all tests in the process, so mappings left
        // by an earlier test are dropped before this one's is added.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\Movies"), Movies());
        for (const QString& n : names)
            MakeDisc(Movies() + QLatin1Char('/') + n);
        // The mount point gets the same disc structure, because an episode on a mounted image is
        // looked up there: its playlist must be readable below Mount() to find the clips.
        MakeDisc(Mount());
    }
    // Runs on every way out of the test, also after a failed ASSERT. The body runs before tmp_ is
    // destroyed, so the mapping is gone before the folder it points to.
    ~Discs() { PathMap::instance().clear(); }
    QString Movies() const { return tmp_.path() + QStringLiteral("/movies"); }
    // The blank in the folder name is deliberate test data: a mount point that were split at
    // blanks would no longer equal the single {m} argument in Rows().
    QString Mount() const { return tmp_.path() + QStringLiteral("/mnt/E disc"); }

private:
    // Lays out only what the expectations rest on. Playlist 00800 names two clips, 00023 and
    // 00024, and that is why an episode row can expect two stream files in that order. The
    // VIDEO_TS.dvd and index.bluray entries that JRiver is given are not created, so those
    // arguments are built without such files being there.
    static void MakeDisc(const QString& d)
    {
        QDir().mkpath(d + QStringLiteral("/VIDEO_TS"));
        Write(d + QStringLiteral("/BDMV/PLAYLIST/00800.mpls"), BuildMpls({{"00023", "M2TS"}, {"00024", "M2TS"}}));
        // The extension is in upper case on disk. The expected texts spell it .m2ts, while the
        // local arguments in s1 and s2 must come out as .M2TS, which matters on a case-sensitive
        // file system.
        Write(d + QStringLiteral("/BDMV/STREAM/00023.M2TS"), "x");
        Write(d + QStringLiteral("/BDMV/STREAM/00024.M2TS"), "x");
    }
    QTemporaryDir tmp_;
};

// The common starting point; tests change single fields of the copy they get. An ISO counts as
// mounted while UseVCD is true. An empty mount makes the local path of the drive come from the
// path map instead.
tPlayerCmdSettings BaseSettings(const QString& mount)
{
    tPlayerCmdSettings s;
    s.UseVCD = true;
    s.VCDDriveLetter = QStringLiteral("E");
    // The version is read from the folder name: PowerDVD14 gives 14, which is below 17, so
    // AutoPlay still puts AUTOPLAY in front of a mounted disc.
    s.PDVD.Filepath = QStringLiteral("C:\\Program Files\\CyberLink\\PowerDVD14\\PowerDVD.exe");
    s.PDVD.AutoPlay = true;
    s.PDVD.LaunchProgram = PowerDVDCinema;
    s.PDVD.OtherOptions = QStringLiteral("/fullscreen_mode_on");
    // Version 6 makes PlayerFab get /fullscreen and /close; from the expectations for 7 and 9,
    // those versions get neither.
    s.DVDFabVersion = 6;
    s.MountPoint = mount;
    return s;
}

// Turns a row's kind into the actual call. The last four arguments are location, playlist, title
// and chapter, so "3" in third place is a title and "00800" in second place a playlist. The base
// has no extension; image and file kinds append theirs here, and LocationOf() has to append the
// same ones.
tPlayerCommand Build(const tRow& r, const QString& base, const QString& mount)
{
    tPlayerCmdSettings s = BaseSettings(mount);
    switch (r.kind) {
    case kDVD: return BuildPlayerCommand(s, r.player, dtDVD, ctDVDFolder, base, {}, {}, {});
    case kBR: return BuildPlayerCommand(s, r.player, dtBluray, ctBRFolder, base, {}, {}, {});
    case kMounted: return BuildPlayerCommand(s, r.player, dtBluray, ctISO, base + ".iso", {}, {}, {});
    case kUnmounted:
        // The one difference from kMounted: without the virtual drive the image file itself is
        // handed to the player instead of the drive.
        s.UseVCD = false;
        return BuildPlayerCommand(s, r.player, dtBluray, ctISO, base + ".iso", {}, {}, {});
    case kFile: return BuildPlayerCommand(s, r.player, dtDVD, ctMKV, base + ".mkv", {}, {}, {});
    // No chapter is given, and the MPC rows expect "3#1": a title without a chapter starts at
    // chapter 1.
    case kDVDEpi: return BuildPlayerCommand(s, r.player, dtDVD, ctDVDFolder, base, {}, "3", {});
    case kBREpi: return BuildPlayerCommand(s, r.player, dtBluray, ctBRFolder, base, "00800", {}, {});
    }
    // Reached only for a value outside the enumerators; the switch has no default.
    return {};
}

QString LocationOf(tKind k, const QString& base)
{
    return k == kMounted || k == kUnmounted ? base + ".iso" : k == kFile ? base + ".mkv"
                                                                         : base;
}

// The options each player gets whatever the medium. PDa and MPCa go behind the location, JRa and
// VLCa in front of it. PDa repeats LaunchProgram and OtherOptions from BaseSettings(), so the two
// have to change together.
const QStringList PDa = {"/LaunchProgram", "PowerDVDCinema", "/fullscreen_mode_on"};
const QStringList MPCa = {"/fullscreen", "/play", "/close"};
const QStringList JRa = {"/Mode", "Theater", "/PlayReplace"};
const QStringList VLCa = {"--fullscreen", "--play-and-exit"};
// The two clips of playlist 00800, in playlist order and with the extension as MakeDisc() writes
// it.
const QString s1 = QStringLiteral("{l}/BDMV/STREAM/00023.M2TS"), s2 = QStringLiteral("{l}/BDMV/STREAM/00024.M2TS");
const QString PL = QStringLiteral("{l}/BDMV/PLAYLIST/00800.mpls");

std::vector<tRow> Rows()
{
    // On a Blu-ray episode, the MPC players, JRiver and PotPlayer get the playlist file; PowerDVD
    // and VLC get both clips, PlayerFab and TMT only the first. On a DVD episode only the MPC
    // players, PlayerFab and VLC use the title; the others get the same arguments as for the whole
    // DVD folder.
    return {
        // PowerDVD
        {PDVD, kDVD, nullptr, QStringList{"{l}"} + PDa},
        {PDVD, kBR, nullptr, QStringList{"{l}"} + PDa},
        {PDVD, kMounted, nullptr, QStringList{"AUTOPLAY", "BDR", "{m}"} + PDa},
        {PDVD, kUnmounted, nullptr, QStringList{"{l}"} + PDa},
        {PDVD, kFile, nullptr, QStringList{"{l}"} + PDa},
        {PDVD, kDVDEpi, nullptr, QStringList{"{l}"} + PDa},
        {PDVD, kBREpi, nullptr, QStringList{s1, s2} + PDa},
        // MPC-HC and MPC-BE
        {MPCHC, kDVD, nullptr, QStringList{"{l}", "/dvd"} + MPCa},
        {MPCHC, kBR, nullptr, QStringList{"{l}"} + MPCa},
        {MPCHC, kMounted, nullptr, QStringList{"{m}"} + MPCa},
        {MPCHC, kUnmounted, nullptr, QStringList{"{l}"} + MPCa},
        {MPCHC, kFile, nullptr, QStringList{"{l}"} + MPCa},
        {MPCHC, kDVDEpi, nullptr, QStringList{"{l}", "/dvdpos", "3#1"} + MPCa},
        {MPCHC, kBREpi, nullptr, QStringList{PL} + MPCa},
        {MPCBE, kDVD, nullptr, QStringList{"{l}", "/dvd"} + MPCa},
        {MPCBE, kBR, nullptr, QStringList{"{l}"} + MPCa},
        {MPCBE, kMounted, nullptr, QStringList{"{m}"} + MPCa},
        {MPCBE, kUnmounted, nullptr, QStringList{"{l}"} + MPCa},
        {MPCBE, kFile, nullptr, QStringList{"{l}"} + MPCa},
        {MPCBE, kDVDEpi, nullptr, QStringList{"{l}", "/dvdpos", "3#1"} + MPCa},
        {MPCBE, kBREpi, nullptr, QStringList{PL} + MPCa},
        // PlayerFab before version 7
        {DVDFab, kDVD, nullptr, {"{l}", "/fullscreen", "/close"}},
        {DVDFab, kBR, nullptr, {"{l}", "/fullscreen", "/close"}},
        {DVDFab, kMounted, nullptr, {"{m}", "/fullscreen", "/close"}},
        {DVDFab, kUnmounted, nullptr, {"{l}", "/fullscreen", "/close"}},
        {DVDFab, kFile, nullptr, {"{l}", "/fullscreen", "/close"}},
        {DVDFab, kDVDEpi, nullptr, {"{l}", "/title", "3", "/fullscreen", "/close"}},
        {DVDFab, kBREpi, nullptr, {s1, "/fullscreen", "/close"}},
        // JRiver
        {JRiver, kDVD, nullptr, JRa + QStringList{"{l}/VIDEO_TS/VIDEO_TS.dvd;1"}},
        {JRiver, kBR, nullptr, JRa + QStringList{"{l}/BDMV/index.bluray;1"}},
        {JRiver, kMounted, nullptr, JRa + QStringList{"/Bluray", "{m}"}},
        {JRiver, kUnmounted, nullptr, JRa + QStringList{"{l}"}},
        {JRiver, kFile, nullptr, JRa + QStringList{"{l}"}},
        {JRiver, kDVDEpi, nullptr, JRa + QStringList{"{l}/VIDEO_TS/VIDEO_TS.dvd;1"}},
        {JRiver, kBREpi, nullptr, JRa + QStringList{PL}},
        // VLC
        {VLC, kDVD, nullptr, VLCa + QStringList{"dvd://{l}"}},
        {VLC, kBR, nullptr, VLCa + QStringList{"bluray://{l}"}},
        {VLC, kMounted, nullptr, VLCa + QStringList{"bluray://{m}"}},
        {VLC, kUnmounted, nullptr, VLCa + QStringList{"{l}"}},
        {VLC, kFile, nullptr, VLCa + QStringList{"{l}"}},
        {VLC, kDVDEpi, nullptr, VLCa + QStringList{"dvd://{l}/#3"}},
        {VLC, kBREpi, nullptr, VLCa + QStringList{s1, s2}},
        // PotPlayer
        {PotPlayer, kDVD, nullptr, {"{l}", "/current"}},
        {PotPlayer, kBR, nullptr, {"{l}", "/current"}},
        {PotPlayer, kMounted, nullptr, {"/dvd:{m}", "/current"}},
        {PotPlayer, kUnmounted, nullptr, {"{l}", "/current"}},
        {PotPlayer, kFile, nullptr, {"{l}", "/current"}},
        {PotPlayer, kDVDEpi, nullptr, {"{l}", "/current"}},
        {PotPlayer, kBREpi, nullptr, {PL, "/current"}},
        // TotalMedia Theatre
        {TMT, kDVD, nullptr, {"-Metro", "{l}"}},
        {TMT, kBR, nullptr, {"-Metro", "{l}"}},
        {TMT, kMounted, nullptr, {"-Metro", "{m}"}},
        {TMT, kUnmounted, nullptr, {"-Metro", "{l}"}},
        {TMT, kFile, nullptr, {"-Metro", "{l}"}},
        {TMT, kDVDEpi, nullptr, {"-Metro", "{l}"}},
        {TMT, kBREpi, nullptr, {"-Metro", s1}},
        // Movies & TV: never a command
        {W10MTV, kDVD, nullptr, {}},
        {W10MTV, kBR, nullptr, {}},
        {W10MTV, kMounted, nullptr, {}},
        {W10MTV, kUnmounted, nullptr, {}},
        {W10MTV, kFile, nullptr, {}},
        {W10MTV, kDVDEpi, nullptr, {}},
        {W10MTV, kBREpi, nullptr, {}},
    };
}

// The command texts, in the same order as Rows().
const char* const Texts[] = {
    R"( "{L}" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( "{L}" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( AUTOPLAY BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( "{L}" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( "{L}" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( "{L}" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( "{L}\BDMV\STREAM\00023.m2ts" "{L}\BDMV\STREAM\00024.m2ts" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)",
    R"( "{L}" /dvd /fullscreen /play /close)",
    R"( "{L}" /fullscreen /play /close)",
    R"( E:\ /fullscreen /play /close)",
    R"( "{L}" /fullscreen /play /close)",
    R"( "{L}" /fullscreen /play /close)",
    R"( "{L}" /dvdpos 3#1 /fullscreen /play /close)",
    R"( "{L}\BDMV\PLAYLIST\00800.mpls" /fullscreen /play /close)",
    R"( "{L}" /dvd /fullscreen /play /close)",
    R"( "{L}" /fullscreen /play /close)",
    R"( E:\ /fullscreen /play /close)",
    R"( "{L}" /fullscreen /play /close)",
    R"( "{L}" /fullscreen /play /close)",
    R"( "{L}" /dvdpos 3#1 /fullscreen /play /close)",
    R"( "{L}\BDMV\PLAYLIST\00800.mpls" /fullscreen /play /close)",
    R"( "{L}" /fullscreen /close)",
    R"( "{L}" /fullscreen /close)",
    R"( E:\ /fullscreen /close)",
    R"( "{L}" /fullscreen /close)",
    R"( "{L}" /fullscreen /close)",
    R"( "{L}" /title "3" /fullscreen /close)",
    R"( "{L}\BDMV\STREAM\00023.m2ts" /fullscreen /close)",
    R"( /Mode Theater /PlayReplace "{L}\VIDEO_TS\VIDEO_TS.dvd;1")",
    R"( /Mode Theater /PlayReplace "{L}\BDMV\index.bluray;1")",
    R"( /Mode Theater /PlayReplace /Bluray E:)",
    R"( /Mode Theater /PlayReplace "{L}")",
    R"( /Mode Theater /PlayReplace "{L}")",
    R"( /Mode Theater /PlayReplace "{L}\VIDEO_TS\VIDEO_TS.dvd;1")",
    R"( /Mode Theater /PlayReplace "{L}\BDMV\PLAYLIST\00800.mpls")",
    R"( --fullscreen --play-and-exit dvd:///"{L}")",
    R"( --fullscreen --play-and-exit bluray:///"{L}")",
    R"( --fullscreen --play-and-exit bluray:///E:)",
    R"( --fullscreen --play-and-exit "{L}")",
    R"( --fullscreen --play-and-exit "{L}")",
    R"( --fullscreen --play-and-exit dvd:///"{L}"/#3)",
    R"( --fullscreen --play-and-exit "{L}\BDMV\STREAM\00023.m2ts" "{L}\BDMV\STREAM\00024.m2ts")",
    R"( "{L}" /current)",
    R"( "{L}" /current)",
    R"( /dvd:E /current)",
    R"( "{L}" /current)",
    R"( "{L}" /current)",
    R"( "{L}" /current)",
    R"( "{L}\BDMV\PLAYLIST\00800.mpls" /current)",
    R"( -Metro "{L}")",
    R"( -Metro "{L}")",
    R"( -Metro E:\)",
    R"( -Metro "{L}")",
    R"( -Metro "{L}")",
    R"( -Metro "{L}")",
    R"( -Metro "{L}\BDMV\STREAM\00023.m2ts")",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Serves only the trace messages of failing rows. The array is indexed by the enumerator value
// without a range check, so its order must stay that of tKind.
const char* KindName(tKind k)
{
    static const char* const n[] = {"DVD folder", "Blu-ray folder", "mounted image", "unmounted image", "media file",
        "DVD episode", "Blu-ray episode"};
    return n[k];
}

// The string is taken by value, so the row's own text stays untouched. QString::replace() is
// case-sensitive by default, which keeps {L} and {l} apart, and it replaces every occurrence, as
// the two-clip texts need.
QString Fill(QString s, const QString& L, const QString& l, const QString& m)
{
    return s.replace(QStringLiteral("{L}"), L).replace(QStringLiteral("{l}"), l).replace(QStringLiteral("{m}"), m);
}

} // namespace

TEST(PlayerCmdLine, EveryPlayerAndKindOfMediaAsText)
{
    Discs discs({QStringLiteral("Film")});
    ScopedScriptedPrompts prompts;
    const std::vector<tRow> rows = Rows();
    // Must stop the test, not just report, because the loop indexes Texts with the row number. It
    // checks the count only; a wrong order shows up as failing rows.
    ASSERT_EQ(rows.size(), std::size(Texts));
    for (size_t i = 0; i < rows.size(); ++i) {
        const tRow& r = rows[i];
        SCOPED_TRACE(GetPlayerName(r.player).toStdString() + ", " + KindName(r.kind));
        const QString L = LocationOf(r.kind, QStringLiteral("M:\\Movies\\Film"));
        // Texts contains only {L}, so the other two replacements are passed as empty strings.
        EXPECT_EQ(Build(r, QStringLiteral("M:\\Movies\\Film"), discs.Mount()).Text(),
            Fill(QString::fromUtf8(Texts[i]), L, QString(), QString()));
    }
    // A row that could not read its playlist would have left a message here; on failure the
    // messages are printed.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// Uses a film name with blanks, double quotes and a part that looks like an option. Whole lists
// are compared, so a name that is split, loses its quotes or is escaped fails the row.
TEST(PlayerCmdLine, ArgumentsKeepABlankAndAQuoteInOneArgument)
{
    const QString name = QStringLiteral("My \"Big\" Film -x");
    Discs discs({name});
    ScopedScriptedPrompts prompts;
    const QString base = QStringLiteral("M:\\Movies\\") + name;
    const std::vector<tRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const tRow& r = rows[i];
        SCOPED_TRACE(GetPlayerName(r.player).toStdString() + ", " + KindName(r.kind));
        const QString L = LocationOf(r.kind, base);
        // The local counterpart of L. For kFile, M:\Movies\<name>.mkv becomes
        // <tmp>/movies/<name>.mkv, joined with a forward slash.
        const QString l = discs.Movies() + QLatin1Char('/') + LocationOf(r.kind, name);
        const tPlayerCommand cmd = Build(r, base, discs.Mount());
        QStringList expected;
        for (const QString& a : r.args)
            expected.append(Fill(a, L, l, discs.Mount()));
        EXPECT_EQ(cmd.Arguments(), expected);
        // The text form is unchanged by what the location holds.
        EXPECT_EQ(cmd.Text(), Fill(QString::fromUtf8(Texts[i]), L, QString(), QString()));
    }
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// Covers what the regular table can't: other disc types, chapters, episodes on mounted images and
// changed settings. Only the text form is compared, so the expected strings are written out
// without placeholders.
TEST(PlayerCmdLine, DiscTypesEpisodesAndSettingsOfTheEdgeCases)
{
    Discs discs({QStringLiteral("Film")});
    ScopedScriptedPrompts prompts;
    const QString D = QStringLiteral("M:\\Movies\\Film");
    const QString I = QStringLiteral("M:\\Movies\\Film.iso");
    struct Row
    {
        const char* name;
        // Adjusts the settings of this row alone; the loop applies it to a fresh BaseSettings()
        // copy, so no change reaches the next row.
        std::function<void(tPlayerCmdSettings&)> change;
        tPlayers player;
        tDiscTypes disc;
        tContainers container;
        // Same order as the last four parameters of BuildPlayerCommand(). An empty {} in a row
        // means that no playlist, title or chapter is given.
        QString loc, mpls, tit, chp;
        const char* text;
    };
    // Rows without a change still need something to call, since calling an empty std::function
    // throws.
    auto same = [](tPlayerCmdSettings&) {};
    // The returned lambda keeps only the pointer. That holds because the rows pass string
    // literals, which live as long as the program.
    auto pdvdFolder = [](const char* f) {
        return [f](tPlayerCmdSettings& s) { s.PDVD.Filepath = QString::fromUtf8(f); };
    };
    const Row rows[] = {
        {"mounted DVD, PowerDVD", same, PDVD, dtDVD, ctISO, I, {}, {}, {},
            R"( AUTOPLAY DVD E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"mounted DVD, VLC", same, VLC, dtDVD, ctISO, I, {}, {}, {}, R"( --fullscreen --play-and-exit dvd:///E:)"},
        {"mounted DVD, JRiver", same, JRiver, dtDVD, ctISO, I, {}, {}, {}, R"( /Mode Theater /PlayReplace /DVDVideo E:)"},
        {"mounted 4K, PowerDVD", same, PDVD, dt4KUltraHD, ctISO, I, {}, {}, {},
            R"( AUTOPLAY BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"mounted 4K, VLC", same, VLC, dt4KUltraHD, ctISO, I, {}, {}, {}, R"( --fullscreen --play-and-exit bluray:///E:)"},
        {"mounted 4K, JRiver", same, JRiver, dt4KUltraHD, ctISO, I, {}, {}, {}, R"( /Mode Theater /PlayReplace /Bluray E:)"},
        {"mounted HD DVD, PowerDVD", same, PDVD, dtHDDVD, ctISO, I, {}, {}, {},
            R"( AUTOPLAY E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"mounted HD DVD, VLC", same, VLC, dtHDDVD, ctISO, I, {}, {}, {}, R"( --fullscreen --play-and-exit "E")"},
        {"mounted HD DVD, JRiver", same, JRiver, dtHDDVD, ctISO, I, {}, {}, {}, R"( /Mode Theater /PlayReplace E:)"},
        {"HD DVD folder, MPC-HC", same, MPCHC, dtHDDVD, ctHDDVDFolder, D, {}, {}, {}, R"( "M:\Movies\Film" /fullscreen /play /close)"},
        {"unmounted image, VLC: no prefix", [](tPlayerCmdSettings& s) { s.UseVCD = false; }, VLC, dtDVD, ctISO, I, {}, {}, {},
            R"( --fullscreen --play-and-exit "M:\Movies\Film.iso")"},
        {"DVD episode with a chapter", same, MPCBE, dtDVD, ctDVDFolder, D, {}, "12", "5",
            R"( "M:\Movies\Film" /dvdpos 12#5 /fullscreen /play /close)"},
        {"DVD episode, TMT", same, TMT, dtDVD, ctDVDFolder, D, {}, "12", "5", R"( -Metro "M:\Movies\Film")"},
        {"DVD episode on a mounted image, MPC-HC", same, MPCHC, dtDVD, ctISO, I, {}, "3", "2",
            R"( E:\ /dvdpos 3#2 /fullscreen /play /close)"},
        {"DVD episode on a mounted image, VLC", same, VLC, dtDVD, ctISO, I, {}, "3", {},
            R"( --fullscreen --play-and-exit dvd:///E:/#3)"},
        {"DVD episode on a mounted image, PlayerFab", same, DVDFab, dtDVD, ctISO, I, {}, "3", {},
            R"( E:\ /title "3" /fullscreen /close)"},
        {"DVD episode on a mounted image, PowerDVD: whole disc", same, PDVD, dtDVD, ctISO, I, {}, "3", {},
            R"( AUTOPLAY DVD E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"DVD episode on a mounted image, PotPlayer: whole disc", same, PotPlayer, dtDVD, ctISO, I, {}, "3", {},
            R"( /dvd:E /current)"},
        {"Blu-ray episode on a mounted image, MPC-HC", same, MPCHC, dtBluray, ctISO, I, "00800", {}, {},
            R"( "E:\BDMV\PLAYLIST\00800.mpls" /fullscreen /play /close)"},
        {"Blu-ray episode on a mounted image, PowerDVD", same, PDVD, dtBluray, ctISO, I, "00800", {}, {},
            R"( "E:\BDMV\STREAM\00023.m2ts" "E:\BDMV\STREAM\00024.m2ts" /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"Blu-ray episode wins over a title number", same, MPCHC, dtBluray, ctBRFolder, D, "00800", "3", {},
            R"( "M:\Movies\Film\BDMV\PLAYLIST\00800.mpls" /fullscreen /play /close)"},
        {"PowerDVD 16 plays automatically", pdvdFolder("C:\\CyberLink\\PowerDVD16\\PowerDVD.exe"), PDVD, dtBluray, ctISO, I,
            {}, {}, {}, R"( AUTOPLAY BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD 17 never", pdvdFolder("C:\\CyberLink\\PowerDVD17\\PowerDVD.exe"), PDVD, dtBluray, ctISO, I, {}, {}, {},
            R"( BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD 21 on a Linux path", pdvdFolder("/opt/PowerDVD21/powerdvd"), PDVD, dtDVD, ctISO, I, {}, {}, {},
            R"( DVD E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD folder without digits", pdvdFolder("C:\\CyberLink\\PowerDVD\\PowerDVD.exe"), PDVD, dtBluray, ctISO, I, {},
            {}, {}, R"( AUTOPLAY BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD folder of one character", pdvdFolder("7\\PowerDVD.exe"), PDVD, dtBluray, ctISO, I, {}, {}, {},
            R"( AUTOPLAY BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD without a path", pdvdFolder(""), PDVD, dtBluray, ctISO, I, {}, {}, {},
            R"( AUTOPLAY BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD 14 with AutoPlay off", [](tPlayerCmdSettings& s) { s.PDVD.AutoPlay = false; }, PDVD, dtBluray, ctISO, I,
            {}, {}, {}, R"( BDR E:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"},
        {"PowerDVD without other options",
            [](tPlayerCmdSettings& s) {
                // With no other options the text has to end right behind the launch program,
                // without a trailing blank.
                s.PDVD.OtherOptions.clear();
                s.PDVD.LaunchProgram = PowerCinema;
            },
            PDVD, dtDVD, ctDVDFolder, D, {}, {}, {}, R"( "M:\Movies\Film" /LaunchProgram PowerCinema)"},
        {"PlayerFab 7", [](tPlayerCmdSettings& s) { s.DVDFabVersion = 7; }, DVDFab, dtDVD, ctDVDFolder, D, {}, {}, {},
            R"( "M:\Movies\Film")"},
        {"empty drive letter", [](tPlayerCmdSettings& s) { s.VCDDriveLetter.clear(); }, MPCHC, dtDVD, ctISO, I, {}, {}, {},
            R"( :\ /fullscreen /play /close)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tPlayerCmdSettings s = BaseSettings(discs.Mount());
        // Has to come before the build, which sees only the settings passed to it.
        r.change(s);
        EXPECT_EQ(BuildPlayerCommand(s, r.player, r.disc, r.container, r.loc, r.mpls, r.tit, r.chp).Text(),
            QString::fromUtf8(r.text));
    }
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// A location that starts with a dash would be read as an option by the player, so the argument
// form puts "./" in front of it. The text form stays as it is and only has quotes around it.
TEST(PlayerCmdLine, APathNeverBecomesAnOption)
{
    ScopedScriptedPrompts prompts;
    // With no mappings, the locations reach the arguments as given, apart from the "./".
    PathMap::instance().clear();
    tPlayerCmdSettings s = BaseSettings(QString());
    const tPlayerCommand vlc = BuildPlayerCommand(s, VLC, dtDVD, ctMKV, QStringLiteral("-rf \"x\".mkv"), {}, {}, {});
    EXPECT_EQ(vlc.Text(), QStringLiteral(R"( --fullscreen --play-and-exit "-rf "x".mkv")"));
    EXPECT_EQ(vlc.Arguments(), QStringList({"--fullscreen", "--play-and-exit", "./-rf \"x\".mkv"}));
    // The prefix also applies to a folder, and the options the builder adds itself, such as /dvd,
    // stay without it.
    const tPlayerCommand mpc = BuildPlayerCommand(s, MPCHC, dtDVD, ctDVDFolder, QStringLiteral("--help"), {}, {}, {});
    EXPECT_EQ(mpc.Arguments(), QStringList({"./--help", "/dvd", "/fullscreen", "/play", "/close"}));
    // Non-ASCII stays one argument, unchanged.
    const tPlayerCommand pot = BuildPlayerCommand(s, PotPlayer, dtDVD, ctMKV, QStringLiteral("/srv/Amélie 東京.mkv"), {}, {}, {});
    // An absolute path starts with a slash, not a dash, so it gets no prefix.
    EXPECT_EQ(pot.Arguments(), QStringList({"/srv/Amélie 東京.mkv", "/current"}));
}

TEST(PlayerCmdLine, AMountedImageWithoutAMountPointUsesThePathMap)
{
    ScopedScriptedPrompts prompts;
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("E:\\"), QStringLiteral("/media/disc"));
    const tPlayerCommand cmd =
        BuildPlayerCommand(BaseSettings(QString()), VLC, dtBluray, ctISO, QStringLiteral("M:\\x.iso"), {}, {}, {});
    EXPECT_EQ(cmd.Arguments(), QStringList({"--fullscreen", "--play-and-exit", "bluray:///media/disc"}));
    // No Discs object cleans up in this test, so the mapping is removed by hand.
    PathMap::instance().clear();
}

// The BDMV folder exists but has no PLAYLIST folder, so reading 00801.mpls fails. The players that
// need the clip names must report this once and throw, so that no command for a wrong or empty
// list of clips comes back.
TEST(PlayerCmdLine, AMissingPlaylistIsWaitedForThenReportedAndNothingIsBuilt)
{
    QTemporaryDir tmp;
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("M:\\Movies"), tmp.path());
    QDir().mkpath(tmp.path() + QStringLiteral("/Film/BDMV"));
    ScopedScriptedPrompts prompts;
    // W10MTV is among them although its command is always empty in Rows(): the playlist is read
    // for it as well, and the failure is not hidden.
    for (tPlayers p : {PDVD, DVDFab, VLC, TMT, W10MTV}) {
        SCOPED_TRACE(GetPlayerName(p).toStdString());
        // Clears the previous player's message, so that the count of one below applies to this
        // player alone.
        prompts->shown.clear();
        EXPECT_THROW(BuildPlayerCommand(BaseSettings(QString()), p, dtBluray, ctBRFolder, QStringLiteral("M:\\Movies\\Film"),
                         QStringLiteral("00801"), {}, {}),
            EListError);
        // An assertion that ends the test, because the next check reads shown[0].
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown[0].startsWith(
            QStringLiteral(R"([GetStream] EFOpenError: Cannot open file "M:\Movies\Film\BDMV\PLAYLIST\00801.mpls".)")));
    }
    // The players that open the playlist themselves do not read it.
    prompts->shown.clear();
    // The playlist is just as missing here, yet the command is built and nothing is shown: this
    // player gets the path without the file being opened.
    EXPECT_EQ(BuildPlayerCommand(BaseSettings(QString()), MPCHC, dtBluray, ctBRFolder, QStringLiteral("M:\\Movies\\Film"),
                  QStringLiteral("00801"), {}, {})
                  .Text(),
        QStringLiteral(R"( "M:\Movies\Film\BDMV\PLAYLIST\00801.mpls" /fullscreen /play /close)"));
    EXPECT_TRUE(prompts->shown.isEmpty());
    PathMap::instance().clear();
}

TEST(PlayerCmdLine, NamesAndTheRunningProgramsSettings)
{
    const char* const names[] = {"PowerDVD", "Media Player Classic", "MPC-BE", "PlayerFab", "JRiver", "VLC", "PotPlayer",
        "TotalMedia Theatre", "Movies & TV"};
    // The names follow the numeric order of tPlayers, so a player inserted in the middle of that
    // enum shifts this list.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(GetPlayerName(static_cast<tPlayers>(i)), QString::fromUtf8(names[i]));
    // The value 9 lies just past the ninth name and must give an empty string.
    EXPECT_EQ(GetPlayerName(static_cast<tPlayers>(9)), QString());

    // Two digits at the end of the folder name are needed: PowerDVD16 gives 16, while PowerDVD9
    // gives 0, the same as a path without any folder.
    EXPECT_EQ(PowerDVDVersion(QStringLiteral("C:\\X\\PowerDVD16\\PowerDVD.exe")), 16);
    EXPECT_EQ(PowerDVDVersion(QStringLiteral("C:\\X\\PowerDVD9\\PowerDVD.exe")), 0);
    EXPECT_EQ(PowerDVDVersion(QStringLiteral("PowerDVD.exe")), 0);

    // GetPlayerCmdLine() takes no settings argument and works from this global object. The other
    // tests pass their own settings and do not depend on it.
    Settings.UseVCD = true;
    Settings.VCDDriveLetter = QStringLiteral("F");
    Settings.DVDFabVersion = 9;
    // Version 9 adds no options, so the drive is the whole text.
    EXPECT_EQ(GetPlayerCmdLine(DVDFab, dtDVD, ctISO, QStringLiteral("x.iso"), {}, {}, {}), QStringLiteral(R"( F:\)"));
    // The PowerDVD fields are not set in this test; AUTOPLAY, PowerDVDCinema and
    // /fullscreen_mode_on come from what Settings already holds.
    EXPECT_EQ(GetPlayerCmdLine(PDVD, dtDVD, ctISO, QStringLiteral("x.iso"), {}, {}, {}),
        QStringLiteral(R"( AUTOPLAY DVD F:\ /LaunchProgram PowerDVDCinema /fullscreen_mode_on)"));
}
