/*
 * Builds the command that starts a chosen player on a title, in two parallel forms: a
 * Windows-style text and a list of arguments with local paths. BuildPlayerCommand decides whether
 * the location is a drive letter or a path, gathers source and option tokens for a Blu-ray
 * episode, a DVD episode or a whole disc, and has AssembleCommand put them in the player's order.
 * Each token carries its piece of both forms, so the text and the arguments come from one list and
 * must be changed together. Only CurrentPlayerCmdSettings reads the global settings; the builders
 * work on the copy handed to them.
 */
#include "frontend/media/TGX_PlayerCmdLine.h"

#include "frontend/media/TGX_BlurayPlaylist.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/DiscMounter.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Processes.h"
#include "platform/Pump.h"

#include <QRegularExpression>
#include <iterator>

TGX_DECLARE_EXCEPTION(EStringListError, EListError)

namespace {

const QString kArgQuote = QStringLiteral("\"");

// A piece of our own text: its words are the arguments.
tCmdToken Lit(const QString& text) { return {text, text.split(QLatin1Char(' '), Qt::SkipEmptyParts)}; }

// A path handed over as one argument; it never reads as an option.
QString PathArg(const QString& local)
{
    // A relative name such as "-x.mkv" becomes "./-x.mkv", the same file; an absolute local path
    // starts with a slash and passes unchanged.
    return local.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + local : local;
}

// "dvd:///" or "bluray:///" joined to a local path.
QString UrlArg(const QString& scheme, const QString& local)
{
    return scheme + QStringLiteral("://") + (local.startsWith(QLatin1Char('/')) ? local : QLatin1Char('/') + local);
}

// Joins without a separator, so every token's text has to bring its own blanks.
QString TokensText(const QList<tCmdToken>& tokens)
{
    QString s;
    for (const tCmdToken& t : tokens)
        s += t.Text;
    return s;
}

// The location of one command and its two spellings. Loc is a bare drive letter when an image
// plays from the virtual drive, else the path as given; the forms that append ":" rely on the
// letter. S is a reference, so a builder must not outlive its settings.
struct tBuilder
{
    const tPlayerCmdSettings& S;
    bool ISO = false;
    QString Loc;

    // The local path of a location or file.
    QString Local(const QString& windows) const
    {
        // Trailing slashes go before the lookup, but a lone "/" stays: "/mnt/disc//" becomes
        // "/mnt/disc".
        QString p = MapPath(windows);
        while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
            p.chop(1);
        return ResolveCaseInsensitive(p);
    }
    // The local folder behind a drive form (Loc + ":\"): the mount point of a mounted image.
    QString Drive() const
    {
        // A known mount point wins over the letter, and loses one trailing slash so that callers
        // can append "/..." to it. Without one the letter is mapped like any other path: "E" is
        // looked up as "E:\".
        if (ISO && S.UseVCD && !S.MountPoint.isEmpty())
            return S.MountPoint.size() > 1 && S.MountPoint.endsWith(QLatin1Char('/')) ? S.MountPoint.chopped(1)
                                                                                      : S.MountPoint;
        return Local(Loc + QStringLiteral(":\\"));
    }

    // Quotes stand in the text only; the argument is a list element of its own, so blanks in the
    // path need none.
    tCmdToken QuotedLoc() const { return {QStringLiteral(" ") + kArgQuote + Loc + kArgQuote, {PathArg(Local(Loc))}}; }
    tCmdToken DriveRoot() const { return {QStringLiteral(" ") + Loc + QStringLiteral(":\\"), {PathArg(Drive())}}; }
};

} // namespace

// The list is indexed by the enum's number, so a change in the order of tPlayers needs the same
// change here. A number outside the list gives an empty name.
QString GetPlayerName(tPlayers Player)
{
    static const char* const names[] = {"PowerDVD", "Media Player Classic", "MPC-BE", "PlayerFab", "JRiver",
        "VLC", "PotPlayer", "TotalMedia Theatre", "Movies & TV"};
    const int i = static_cast<int>(Player);
    return i >= 0 && i < int(std::size(names)) ? QString::fromUtf8(names[i]) : QString();
}

// Takes a snapshot of the global settings. A mount point passed in takes precedence; the disc
// mounter is asked only when it is empty.
tPlayerCmdSettings CurrentPlayerCmdSettings(const QString& MountPoint)
{
    tPlayerCmdSettings s;
    s.UseVCD = Settings.UseVCD;
    s.VCDDriveLetter = Settings.VCDDriveLetter;
    s.PDVD = Settings.PDVD;
    s.DVDFabVersion = Settings.DVDFabVersion;
    // A mounted image stands where the virtual drive's letter does.
    s.MountPoint = MountPoint.isEmpty() ? DiscMounter().MountPoint() : MountPoint;
    return s;
}

QString tPlayerCommand::Text() const { return TokensText(Tokens); }

// A token may add no argument, one or several: a lone blank adds none, "/dvdpos 3#1" adds two.
QStringList tPlayerCommand::Arguments() const
{
    QStringList a;
    for (const tCmdToken& t : Tokens)
        a += t.Args;
    return a;
}

// Reads the version from the two characters before the last separator: "PowerDVD16\x.exe" gives
// 16, "PowerDVD 9\x.exe" gives 9, but "PowerDVD9\x.exe" ends in "D9" and gives 0. A path too short
// for two characters gives 0 as well.
int PowerDVDVersion(const QString& Filepath)
{
    const int cut = std::max(Filepath.lastIndexOf(QLatin1Char('\\')), Filepath.lastIndexOf(QLatin1Char('/')));
    if (cut < 2)
        return 0;
    static const QRegularExpression number(QStringLiteral("^ ?[+-]?\\d+$"));
    const QString last2 = Filepath.mid(cut - 2, 2);
    return number.match(last2).hasMatch() ? last2.trimmed().toInt() : 0;
}

namespace {

// The source of a Blu-ray episode (MPLS names its playlist): the playlist file for the players
// that open one, else the playlist's stream files (all of them for PowerDVD and VLC, the
// first for the others).
QList<tCmdToken> BlurayEpisodeSource(const tBuilder& b, tPlayers Player, const QString& MPLS)
{
    const bool ISO = b.ISO;
    const QString& Loc = b.Loc;
    const QString playlist = QStringLiteral("\\BDMV\\PLAYLIST\\") + MPLS + QStringLiteral(".mpls");
    // These players get the playlist itself, without a check that it exists. Drive "E" and
    // playlist "00800" give "E:\BDMV\PLAYLIST\00800.mpls" in quotes.
    if (Player == MPCHC || Player == MPCBE || Player == JRiver || Player == PotPlayer) {
        if (ISO)
            return {{QStringLiteral(" ") + kArgQuote + Loc + QStringLiteral(":") + playlist + kArgQuote,
                {PathArg(LocalPlaylistFile(CaseInsensitiveChild(b.Drive(), QStringLiteral("BDMV")), MPLS))}}};
        else
            return {{QStringLiteral(" ") + kArgQuote + Loc + playlist + kArgQuote,
                {PathArg(LocalPlaylistFile(CaseInsensitiveChild(b.Local(Loc), QStringLiteral("BDMV")), MPLS))}}};
    } else {
        const QString bdmv = ISO ? Loc + QStringLiteral(":\\BDMV\\") : Loc + QStringLiteral("\\BDMV\\");
        const QString localBDMV = ISO ? CaseInsensitiveChild(b.Drive(), QStringLiteral("BDMV")) : LocalBDMVFolder(bdmv);
        // A disc that is still being mounted or prepared: its playlist may come late.
        const QString wanted = LocalPlaylistFile(localBDMV, MPLS);
        // Looks again every second, at most 60 times, and then goes on even without the playlist.
        // A playlist already there costs no wait; otherwise the caller is held here for up to
        // about a minute.
        for (int failed = 0; !FileExistsCI(wanted) && failed < 60; ++failed)
            SleepMs(1000);
        const tStreamFiles streams = GetStreamFiles(bdmv, localBDMV, MPLS);
        // Must come before first(), which is undefined on an empty list. Nothing here catches the
        // exception, so it reaches the callers of BuildPlayerCommand and GetPlayerCmdLine.
        if (streams.Windows.isEmpty())
            throw EStringListError(QStringLiteral("List index out of bounds (0)"));
        // Local is read at the same indexes as Windows, and only Windows is checked for being
        // empty, so both lists must run in parallel.
        QString files = streams.Windows.first();
        QStringList args = {PathArg(streams.Local.first())};
        if (Player == PDVD || Player == VLC)
            for (int i = 1; i < streams.Windows.size(); ++i) {
                // Closes one quote and opens the next; the outer pair is added at the return, so
                // two files end up as "a" "b".
                files += kArgQuote + QStringLiteral(" ") + kArgQuote + streams.Windows[i];
                args.append(PathArg(streams.Local[i]));
            }
        return {{QStringLiteral(" ") + kArgQuote + files + kArgQuote, args}};
    }
}

// The source and options of a DVD episode (TitNum, ChpNum) for the players that address one;
// PowerDVD, JRiver and PotPlayer cannot, and play the whole disc (DVDEpi turns false).
void DVDEpisodeTokens(const tBuilder& b, tPlayers Player, const QString& TitNum, const QString& ChpNum,
    QList<tCmdToken>& Source, QList<tCmdToken>& Options, bool& DVDEpi)
{
    const bool ISO = b.ISO;
    const QString& Loc = b.Loc;
    // Without a chapter the title starts at its first: title 3 gives "/dvdpos 3#1".
    const QString chapter = ChpNum.isEmpty() ? QStringLiteral("1") : ChpNum;
    Source = {ISO ? b.DriveRoot() : b.QuotedLoc()};
    switch (Player) {
    case MPCHC:
    case MPCBE:
        Options = {{QStringLiteral(" /dvdpos ") + TitNum + QStringLiteral("#") + chapter,
            {QStringLiteral("/dvdpos"), TitNum + QStringLiteral("#") + chapter}}};
        break;
    case DVDFab:
        Options = {{QStringLiteral(" /title ") + kArgQuote + TitNum + kArgQuote, {QStringLiteral("/title"), TitNum}}};
        break;
    case VLC:
        if (ISO)
            Options = {{QStringLiteral(" dvd:///") + Loc + QStringLiteral(":/#") + TitNum,
                {UrlArg(QStringLiteral("dvd"), b.Drive()) + QStringLiteral("/#") + TitNum}}};
        else
            Options = {{QStringLiteral(" dvd:///") + kArgQuote + Loc + kArgQuote + QStringLiteral("/#") + TitNum,
                {UrlArg(QStringLiteral("dvd"), b.Local(Loc)) + QStringLiteral("/#") + TitNum}}};
        Source.clear();
        break;
    case PDVD:
    case JRiver:
    case PotPlayer:
        // The cleared flag makes BuildPlayerCommand go on to WholeDiscTokens, which replaces the
        // source set above.
        DVDEpi = false; // no episode addressing: the whole disc
        break;
    default:
        break;
    }
}

// The source and options of a whole disc: a DVD or Blu-ray folder, a disc image, or a file.
void WholeDiscTokens(const tBuilder& b, tPlayers Player, tDiscTypes DiscType, tContainers Container,
    QList<tCmdToken>& Source, QList<tCmdToken>& Options)
{
    const tPlayerCmdSettings& S = b.S;
    const QString& Loc = b.Loc;
    // Stands for plain files and for each folder case below that sets nothing else.
    Source = {b.QuotedLoc()};
    if (Container == ctDVDFolder) {
        if (Player == MPCHC || Player == MPCBE)
            Options = {Lit(QStringLiteral(" /dvd"))};
        else if (Player == VLC) {
            Options = {{QStringLiteral(" dvd:///") + kArgQuote + Loc + kArgQuote, {UrlArg(QStringLiteral("dvd"), b.Local(Loc))}}};
            Source.clear();
        } else if (Player == JRiver)
            Source = {{QStringLiteral(" ") + kArgQuote + Loc + QStringLiteral("\\VIDEO_TS\\VIDEO_TS.dvd;1") + kArgQuote,
                {PathArg(CaseInsensitiveChild(b.Local(Loc), QStringLiteral("VIDEO_TS")) + QStringLiteral("/VIDEO_TS.dvd;1"))}}};
    } else if (Container == ctBRFolder) {
        if (Player == VLC) {
            Options = {{QStringLiteral(" bluray:///") + kArgQuote + Loc + kArgQuote, {UrlArg(QStringLiteral("bluray"), b.Local(Loc))}}};
            Source.clear();
        } else if (Player == JRiver)
            Source = {{QStringLiteral(" ") + kArgQuote + Loc + QStringLiteral("\\BDMV\\index.bluray;1") + kArgQuote,
                {PathArg(CaseInsensitiveChild(b.Local(Loc), QStringLiteral("BDMV")) + QStringLiteral("/index.bluray;1"))}}};
    } else if (Container == ctISO) {
        const bool bluray = DiscType == dtBluray || DiscType == dt4KUltraHD;
        // Only the argument half is used: the cases below pair it with their own drive text.
        const tCmdToken driveArg = {QString(), {PathArg(b.Drive())}};
        switch (Player) {
        case MPCHC:
        case MPCBE:
        case DVDFab:
        case TMT:
            Source = {b.DriveRoot()};
            break;
        case VLC:
            if (DiscType == dtDVD)
                Source = {{QStringLiteral(" dvd:///") + Loc + QStringLiteral(":"), {UrlArg(QStringLiteral("dvd"), b.Drive())}}};
            else if (bluray)
                Source = {{QStringLiteral(" bluray:///") + Loc + QStringLiteral(":"),
                    {UrlArg(QStringLiteral("bluray"), b.Drive())}}};
            else
                Source = {{QStringLiteral(" ") + kArgQuote + Loc + kArgQuote, driveArg.Args}};
            break;
        case JRiver:
            Source = {{QStringLiteral(" ") + Loc + QStringLiteral(":"), driveArg.Args}};
            if (DiscType == dtDVD)
                Options = {Lit(QStringLiteral(" /DVDVideo"))};
            else if (bluray)
                Options = {Lit(QStringLiteral(" /Bluray"))};
            break;
        case PotPlayer:
            // The path needs no PathArg, because the switch in front keeps it from being read as
            // an option.
            Source = {{QStringLiteral(" /dvd:") + Loc, {QStringLiteral("/dvd:") + b.Drive()}}};
            break;
        case PDVD: {
            // A version that could not be read counts as 0 and so passes the limit of 16.
            const bool autoPlay = PowerDVDVersion(S.PDVD.Filepath) <= 16 && S.PDVD.AutoPlay;
            // The pieces carry trailing blanks, since the drive follows without a leading one: a
            // Blu-ray with autoplay gives " AUTOPLAY BDR E:\", without it " BDR E:\".
            Source = {Lit(autoPlay ? QStringLiteral(" AUTOPLAY ") : QStringLiteral(" "))};
            if (DiscType == dtDVD)
                Source.append(Lit(QStringLiteral("DVD ")));
            else if (bluray)
                Source.append(Lit(QStringLiteral("BDR ")));
            Source.append({Loc + QStringLiteral(":\\"), driveArg.Args});
            break;
        }
        default:
            break;
        }
    }
}

// PowerDVD's options: the program it launches and the user's other options.
QList<tCmdToken> PowerDVDOptions(const tPlayerCmdSettings& S)
{
    QList<tCmdToken> Options;
    const int lp = static_cast<int>(S.PDVD.LaunchProgram);
    // A number outside the name table gives an empty name; the switch is still passed, followed by
    // an empty argument.
    const QString name = lp >= 0 && lp < int(TEnumInfo<tPDVDLP>::Names.size())
        ? QString::fromLatin1(TEnumInfo<tPDVDLP>::Names[lp])
        : QString();
    Options = {{QStringLiteral(" /LaunchProgram ") + name, {QStringLiteral("/LaunchProgram"), name}}};
    if (!S.PDVD.OtherOptions.isEmpty())
        Options.append({QStringLiteral(" ") + S.PDVD.OtherOptions, SplitCommandLine(S.PDVD.OtherOptions)});
    return Options;
}

// The player's command line: source and options in the player's order, with its fixed
// switches.
tPlayerCommand AssembleCommand(const tPlayerCmdSettings& S, tPlayers Player, const QList<tCmdToken>& Source,
    const QList<tCmdToken>& Options)
{
    tPlayerCommand cmd;
    QList<tCmdToken>& r = cmd.Tokens;
    switch (Player) {
    case PDVD:
        r = Source + Options;
        break;
    case MPCHC:
    case MPCBE:
        r = Source + Options;
        r.append(Lit(QStringLiteral(" /fullscreen /play /close")));
        break;
    case DVDFab:
        r = Source + Options;
        if (S.DVDFabVersion <= 6)
            r.append(Lit(QStringLiteral(" /fullscreen /close")));
        break;
    case JRiver:
        // JRiver and VLC take their options ahead of the source, unlike PowerDVD, MPC and DVDFab
        // above.
        r = QList<tCmdToken>{Lit(QStringLiteral(" /Mode Theater /PlayReplace"))} + Options + Source;
        break;
    case VLC:
        r = QList<tCmdToken>{Lit(QStringLiteral(" --fullscreen --play-and-exit"))} + Options + Source;
        break;
    case PotPlayer:
        r = Options + Source;
        r.append(Lit(QStringLiteral(" /current")));
        break;
    case TMT:
        // Options are left out here; none of the token builders makes any for TMT.
        r = QList<tCmdToken>{Lit(QStringLiteral(" -Metro"))} + Source;
        break;
    // A player without a case gets an empty command, whatever source was built for it.
    default:
        break;
    }
    return cmd;
}

} // namespace

tPlayerCommand BuildPlayerCommand(const tPlayerCmdSettings& S, tPlayers Player, tDiscTypes DiscType,
    tContainers Container, const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum)
{
    const bool BR_Epi = !MPLS.isEmpty();
    // A playlist outranks a title number: with both given, the episode is treated as Blu-ray.
    bool DVDEpi = !TitNum.isEmpty() && MPLS.isEmpty();
    const bool ISO = Container == ctISO;
    QList<tCmdToken> Source, Options;

    tBuilder b{S, ISO, QString()};
    if (ISO && S.UseVCD) {
        // With the virtual drive in use, the image's own path plays no part in the command; the
        // letter or its mount point stands for it.
        b.Loc = S.VCDDriveLetter;
    } else {
        b.Loc = Location;
        // Without the virtual drive the image is handed over as an ordinary file: ctMP4 matches no
        // disc branch in WholeDiscTokens, so the quoted path remains the source.
        if (ISO)
            Container = ctMP4;
    }

    if (BR_Epi)
        Source = BlurayEpisodeSource(b, Player, MPLS);
    if (!BR_Epi && DVDEpi)
        DVDEpisodeTokens(b, Player, TitNum, ChpNum, Source, Options, DVDEpi);
    // Has to be a separate test after the DVD step and not an else, because that step may have
    // cleared DVDEpi.
    if (!BR_Epi && !DVDEpi)
        WholeDiscTokens(b, Player, DiscType, Container, Source, Options);
    // Applies to episodes and whole discs alike. Nothing is lost by the assignment, as no step
    // above sets options for PowerDVD.
    if (Player == PDVD)
        Options = PowerDVDOptions(S);
    return AssembleCommand(S, Player, Source, Options);
}

// The text form only, from the current settings. For a Blu-ray episode it can wait and throw just
// as BuildPlayerCommand does.
QString GetPlayerCmdLine(tPlayers Player, tDiscTypes DiscType, tContainers Container, const QString& Location,
    const QString& MPLS, const QString& TitNum, const QString& ChpNum)
{
    return BuildPlayerCommand(CurrentPlayerCmdSettings(), Player, DiscType, Container, Location, MPLS, TitNum, ChpNum)
        .Text();
}
