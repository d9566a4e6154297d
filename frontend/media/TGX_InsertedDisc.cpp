/*
 * Works out how to play the disc in an optical drive: its size gives a disc type, the type picks a
 * player from the settings, and the player picks a program path, a launch text and one of the
 * command lines built together beforehand. Each command token pairs a display text with the real
 * arguments, so the text can show a drive letter while the program receives the device node.
 * Separate helpers read a disc.inf from a folder, name the debug log and map a drive letter to a
 * device. Nothing here starts a program, and results depend on the arguments passed in and, for
 * disc.inf, on the file system.
 */
#include "frontend/media/TGX_InsertedDisc.h"
#include "frontend/media/TGX_VideoSystem.h"

#include "platform/CaseInsensitiveFile.h"
#include "platform/Processes.h"
#include "shared/TGX_Enum.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Our own words: each is an argument.
tCmdToken Words(const QString& text) { return {text, text.split(QLatin1Char(' '), Qt::SkipEmptyParts)}; }

// A device node as one argument that never reads as an option.
QString NodeArg(const QString& device) { return device.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + device : device; }

} // namespace

tDiscTypes InsertedDiscType(qint64 Size)
{
    // Both limits are inclusive and the larger must be tested first. A size of 25000000000 falls
    // between them and gives dtBluray; zero or a negative size ends up as dtDVD.
    if (Size >= 50050629632LL)
        return dt4KUltraHD;
    if (Size >= 8536247501LL)
        return dtBluray;
    return dtDVD;
}

QString InsertedDiscTypeLine(tDiscTypes Type)
{
    switch (Type) {
    case dt4KUltraHD: return QStringLiteral("Disc Type:  Determined Disc is most likely a 4K Ultra HD Blu-ray");
    case dtBluray: return QStringLiteral("Disc Type:  Determined Disc is most likely a Blu-ray");
    default: return QStringLiteral("Disc Type:  Determined Disc is most likely a DVD");
    }
}

tPlayers InsertedDiscPlayer(const tSettings& S, tDiscTypes Type)
{
    if (Type == dt4KUltraHD)
        return S.Player4UHD;
    if (Type == dtBluray)
        return S.Player4BluRays;
    return S.Player4DVDs;
}

tInsertedDiscCommands BuildInsertedDiscCommands(const QString& Drive, const QString& Device, tDiscTypes Type, const tPDVD& PDVD)
{
    const bool dvd = Type == dtDVD;
    const QString node = NodeArg(Device);
    const QString root = Drive + QStringLiteral(":\\");
    tInsertedDiscCommands c;

    // AUTOPLAY needs both the setting and a version of 16 or lower, as derived from the program
    // path.
    const bool autoPlay = PowerDVDVersion(PDVD.Filepath) <= 16 && PDVD.AutoPlay;
    const int lp = static_cast<int>(PDVD.LaunchProgram);
    // The range check keeps a stored value outside the enum from indexing past the name table; the
    // name is then empty.
    const QString lpName = lp >= 0 && lp < int(TEnumInfo<tPDVDLP>::Names.size()) ? QString::fromLatin1(TEnumInfo<tPDVDLP>::Names[lp]) : QString();
    c.PDVD.Tokens = {Words(autoPlay ? QStringLiteral(" AUTOPLAY ") : QStringLiteral(" ")),
        Words(QString(dvd ? QStringLiteral("DVD") : QStringLiteral("BD")) + QLatin1Char(' ')), {root + QLatin1Char(' '), {node}},
        {QStringLiteral("/LaunchProgram ") + lpName, {QStringLiteral("/LaunchProgram"), lpName}}};
    if (!PDVD.OtherOptions.isEmpty())
        c.PDVD.Tokens.append({QStringLiteral(" ") + PDVD.OtherOptions, SplitCommandLine(PDVD.OtherOptions)});

    c.MPC.Tokens = {{QStringLiteral(" ") + root, {node}}, Words(QStringLiteral(" /fullscreen /play /close"))};
    c.DVDFab.Tokens = {{QStringLiteral(" ") + root, {node}}, Words(QStringLiteral(" /fullscreen /close"))};
    // A disc address whatever the disc.
    c.VLC.Tokens = {Words(QStringLiteral(" --fullscreen")),
        {QStringLiteral(" dvd:///") + Drive + QStringLiteral(":/"),
            {QStringLiteral("dvd://") + (Device.startsWith(QLatin1Char('/')) ? Device : QLatin1Char('/') + Device)}}};
    // dvd is true for dtDVD alone, so a 4K disc takes the /Bluray switch too.
    c.JRiver.Tokens = {Words(QStringLiteral(" /Mode Theater /PlayReplace ") + (dvd ? QStringLiteral("/DVDVideo ") : QStringLiteral("/Bluray "))),
        {Drive + QLatin1Char(':'), {node}}};
    // The dvd: prefix already keeps this argument from starting with a dash, so Device goes in
    // without NodeArg.
    c.PotPlayer.Tokens = {{QStringLiteral(" dvd:") + Drive, {QStringLiteral("dvd:") + Device}}, Words(QStringLiteral(" /current"))};
    return c;
}

// Returns a reference into C, so C must outlive the result; don't pass a temporary and keep the
// reference.
const tPlayerCommand& InsertedDiscCommand(const tInsertedDiscCommands& C, tPlayers Player)
{
    switch (Player) {
    case MPCHC:
    case MPCBE: return C.MPC;
    case DVDFab: return C.DVDFab;
    case VLC: return C.VLC;
    case JRiver: return C.JRiver;
    case PotPlayer: return C.PotPlayer;
    default: return C.PDVD;
    }
}

QString InsertedDiscProgramSetting(const tSettings& S, tPlayers Player)
{
    switch (Player) {
    case MPCHC: return S.MPCHCFilepath;
    case MPCBE: return S.MPCBEFilepath;
    case DVDFab: return S.DVDFabFilepath;
    case VLC: return S.VLCFilepath;
    case JRiver: return S.JRFilepath;
    case PotPlayer: return S.PPFilepath;
    default: return S.PDVD.Filepath;
    }
}

QString InsertedDiscLaunchText(tPlayers Player, const QString& Launching)
{
    switch (Player) {
    case MPCHC:
    case MPCBE: return Launching + QStringLiteral(" 'Media Player Classic'");
    case DVDFab: return Launching + QStringLiteral(" 'DVDFab Player'");
    case VLC: return Launching + QStringLiteral(" 'VideoLAN / VLC Media Player'");
    case JRiver: return Launching + QStringLiteral(" 'JRiver'");
    case PotPlayer: return Launching + QStringLiteral(" 'PotPlayer'");
    default: return Launching + QStringLiteral(" PowerDVD");
    }
}

// A directory named disc.inf does not count, whatever its letter case.
bool HasDiscInf(const QString& Folder)
{
    if (Folder.isEmpty())
        return false;
    const QString path = FindCaseInsensitive(Folder, QStringLiteral("disc.inf"));
    return !path.isEmpty() && QFileInfo(path).isFile();
}

tDiscInf ReadDiscInf(const QString& Folder)
{
    tDiscInf inf;
    if (!HasDiscInf(Folder))
        return inf;
    QFile f(FindCaseInsensitive(Folder, QStringLiteral("disc.inf")));
    if (!f.open(QIODevice::ReadOnly))
        return inf;
    // Set once the file opens, so Read can be true while FPS, Type and Label are all empty.
    inf.Read = true;
    // Caps the memory used; keys beyond the first 64 KB are not seen.
    const QByteArray bytes = f.read(64 * 1024);
    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\n|\r"));
    bool fps = false, type = false, label = false;
    for (const QString& line : text.split(lineEnds)) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign or with nothing before it.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        // Splits at the first equals sign only: "label=A=B" gives "A=B". Spaces are kept.
        const QString value = line.mid(eq + 1);
        // The first occurrence of a key wins. The flags, rather than a test for empty text, make
        // an empty first value count as well.
        if (!fps && name.compare(QLatin1String("fps"), Qt::CaseInsensitive) == 0) {
            inf.FPS = value;
            fps = true;
        } else if (!type && name.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0) {
            inf.Type = value;
            type = true;
        } else if (!label && name.compare(QLatin1String("label"), Qt::CaseInsensitive) == 0) {
            inf.Label = value;
            label = true;
        }
    }
    return inf;
}

quint32 InsertedDiscRate(const QString& FPS, const tSettings& S) { return RateForDiscFPS(FPS, S); }

QString PlayDiscLogFileName(const QString& ProgramDir, const QDateTime& Now)
{
    // ProgramDir must already end in a separator. The name resolves to the minute, so two calls
    // within one minute give the same file.
    return ProgramDir + QStringLiteral("Logs/DebugLog_PlayDisc_") + Now.toString(QStringLiteral("yyyy-MM-dd_hhmm")) + QStringLiteral(".txt");
}

QString OpticalDeviceOfDrive(const QString& Drive)
{
    static const QRegularExpression node(QStringLiteral("^/dev/[A-Za-z0-9_./-]+$"));
    // A device path passes through unchanged, but one containing ".." is rejected so it cannot
    // climb out of /dev.
    if (node.match(Drive).hasMatch() && !Drive.contains(QStringLiteral("..")))
        return Drive;
    if (Drive.size() == 1) {
        const QChar c = Drive.front().toUpper();
        // Letters count from D in either case: D gives /dev/sr0, e gives /dev/sr1, Z gives
        // /dev/sr22. A, B, C and other input yield an empty string.
        if (c >= QLatin1Char('D') && c <= QLatin1Char('Z'))
            return QStringLiteral("/dev/sr") + QString::number(c.unicode() - 'D');
    }
    return QString();
}
