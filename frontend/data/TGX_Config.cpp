/*
 * Reads TGX.cfg into a tSettings record, writes it back, and puts loaded or changed settings into
 * effect. Loading starts from defaults, decodes the bytes, splits them into lines and hands each
 * key and value to applyKey, which uses a table of setters or tries the folder, link and device
 * keys. Saving builds the INI text in memory, encodes it as the loaded file was encoded, and
 * replaces the file. LoadConfig sets ConfigFileEncoding and ConfigFileUnreadable, which steer
 * later saves, so it has to run first. Key names stand in both the table and the writer, and the
 * two must agree.
 */
#include "frontend/data/TGX_Config.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "frontend/data/TGX_Services.h"
#include "shared/TGX_SharedLog.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Translations.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Section names matter to the writer alone. The reader goes by the key of a line and passes over
// these headings, as they hold no "=". A key therefore has to be unique in the whole file, not
// just within its section.
const QString kSecSettings = QStringLiteral("Tanager Showcase Configuration Settings");
const QString kSecHubkeeper = QStringLiteral("Tanager Hubkeeper Settings");
const QString kSecMovieFolders = QStringLiteral("Movie Folders");
const QString kSecMovieScanning = QStringLiteral("Movie Library Scanning");
const QString kSecMusicFolders = QStringLiteral("Music Folders");
const QString kSecMusicScanning = QStringLiteral("Music Library Scanning");
const QString kSecStartup = QStringLiteral("Startup & Logging Options");
const QString kSecAudio = QStringLiteral("Audio Settings");
const QString kSecISO = QStringLiteral("ISO Mounting Options");
const QString kSecVideo = QStringLiteral("Video Playback Options");
const QString kSecDisplay = QStringLiteral("Display Settings");
const QString kSecRemote = QStringLiteral("MCE Remote Configuration");
const QString kSecLinks = QStringLiteral("External Links");
const QString kSecWOL = QStringLiteral("Event Handlers - Wake on LAN");
const QString kSecVera = QStringLiteral("Event Handlers - Mi Casa Verde");

// The nine link slots the file keeps, in writer order.
constexpr int kStoredSlots[] = {1, 2, 3, 4, 6, 8, 9, 10, 11};

// Pads to two digits: slot 1 gives "Link01" and slot 11 gives "Link11". The fixed width keeps one
// slot's key from being the start of another's, which the startsWith test in applyLinkSlotKey
// relies on; unpadded, "Link1" would also match the keys of slots 10 and 11.
QString slotKey(int n) { return QStringLiteral("Link%1").arg(n, 2, 10, QLatin1Char('0')); }

// A stored text cannot hold a line break: it would end the line and start another.
QString oneLine(const QString& s)
{
    // Text without a break goes back as it is. Otherwise the breaks are dropped and nothing takes
    // their place, so "a", CR LF, "b" is stored as "ab".
    if (!s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n'))) return s;
    QString out = s;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

// Serves both the plain boolean keys and the flags inside a WOLDevice value, so the two are
// spelled alike in the file.
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The run-time library's integer reader: optional leading blanks, an optional sign, decimal
// digits or a hexadecimal number after "$", "x" or "0x"; nothing may follow; 32-bit range.
bool delphiStrToInt(const QString& text, qint32& out)
{
    // The output is assigned on success alone, so a caller's preset value survives a false return.
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
    bool neg = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        neg = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // The prefix is looked for after the sign, so "-$10" reads as -16. A leading zero without an x
    // has no special meaning: "010" is decimal 10, which is what lets readZeroPlus put a "0" in
    // front of a value.
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Empty text, a lone sign and a bare prefix such as "0x" stop here because no digit follows. A
    // plain "0" gets past, since the prefix test needs an x behind the zero.
    if (i >= n) return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        int d;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
            d = c.toLower().unicode() - 'a' + 10;
        else
            return false;
        // The limit is tested after each digit so that a long row of digits cannot overflow the
        // 64-bit sum. Before a step v is at most 2^32, so even a hexadecimal step stays below
        // 2^37.
        v = v * base + d;
        if (v > (qint64(1) << 32)) return false;
    }
    // Unsigned hexadecimal is taken as a bit pattern: "$FFFFFFFF" gives -1, while the same number
    // in decimal, 4294967295, fails the range test below. Hexadecimal with a minus sign goes
    // through that range test too.
    if (base == 16 && v <= 0xFFFFFFFFLL && !neg) {
        out = static_cast<qint32>(static_cast<quint32>(v)); // hex fills all 32 bits
        return true;
    }
    // The sign is applied before the range test because the range is not symmetric: -2147483648
    // fits, but 2147483648 does not.
    if (neg) v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return false;
    out = static_cast<qint32>(v);
    return true;
}

EConvertError notAnInteger(const QString& text)
{
    // Builds the exception and leaves the throwing to the caller. ReadConfigText catches it and
    // adds the name of the setting, which is not known here.
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// "0+" integers: the text "0" followed by the value (an empty value reads 0). A fault quotes
// the value as the file has it.
qint32 readZeroPlus(const QString& value)
{
    // "25" becomes "025" and reads 25, an empty value becomes "0", and "x1F" becomes "0x1F" and
    // reads 31. A sign or a blank ends up behind the zero, so "-5" becomes "0-5" and raises
    // EConvertError.
    const QString t = QStringLiteral("0") + value;
    qint32 v = 0;
    if (!delphiStrToInt(t, v)) throw notAnInteger(value);
    return v;
}

// "0+" integers that may carry a minus sign (the modes whose -2 and -3 are remapped).
qint32 readZeroPlusSigned(const QString& value)
{
    // The minus sign has to be handled first, because behind the added zero it would be a fault.
    // "-2" comes back as -2, and normaliseAfterLine turns it into 1 once the line has been
    // applied.
    if (value.startsWith(QLatin1Char('-'))) {
        qint32 v = 0;
        if (!delphiStrToInt(value, v)) throw notAnInteger(value);
        return v;
    }
    return readZeroPlus(value);
}

// Delays and intervals in seconds become timer intervals in milliseconds (32-bit): larger
// values are read as the largest that fits.
constexpr qint32 kMaxTimerSeconds = std::numeric_limits<qint32>::max() / 1000;

// The cap works out at 2147483 seconds, as the division drops the remainder. SetWorkingCopies
// multiplies by 1000, and 2147483000 still fits in 32 bits. The cap does not hide faults: text
// that is no number still raises in readZeroPlus.
qint32 readZeroPlusSeconds(const QString& value)
{
    return std::min(readZeroPlus(value), kMaxTimerSeconds);
}

// Bad or empty text is no fault here: it gives def and nothing is reported. Without the added
// zero, a minus sign is accepted as well, so "-1" reads as -1.
qint32 readIntDef(const QString& value, qint32 def)
{
    qint32 v = 0;
    return delphiStrToInt(value, v) ? v : def;
}

// A TDateTime counts days, with the time of day as the fraction, so a fraction of 0.5 gives
// 43200000 ms. Rounding to whole milliseconds absorbs floating-point noise. The remainder catches
// a fraction just below 1, which rounds up to 86400000 and also counts as midnight.
bool isMidnight(TDateTime v)
{
    const double frac = std::fabs(v - std::trunc(v));
    const qint64 ms = static_cast<qint64>(std::llround(frac * 86400000.0)) % 86400000;
    return ms == 0;
}

// Leaves the time out at midnight. The LastQHBSync entry of the key table reads this text back
// with TryParseFixedDateTime, so any change of form here has to be one that function accepts.
QString dateTimeText(TDateTime v)
{
    if (isMidnight(v)) return FixedDateText(v);
    return FixedDateText(v) + QLatin1Char(' ') + FixedTimeText(v);
}

// Reads into a local first, so a rejected name cannot disturb the field, which keeps its default
// or the value of an earlier line. The rejection is silent: no fault is raised, and the key still
// counts as recognised.
template <typename E>
void readName(const QString& value, E& field, bool (*reader)(const QString&, E&))
{
    E v{};
    if (reader(value, v)) field = v; // a text that is no member name leaves the field
}

// Brings values with a narrower range than their type back into it, or maps them to the ones in
// use. ReadConfigText calls it after each line, so an odd value does not outlast the line that set
// it. A threshold of 60 becomes 75, 120 becomes 100, and 85 stays.
void normaliseAfterLine(tSettings& S)
{
    if (S.AutomarkWatchedThreshold < 75) S.AutomarkWatchedThreshold = 75;
    if (S.AutomarkWatchedThreshold > 100) S.AutomarkWatchedThreshold = 100;
    if (S.CoverProfile == QLatin1String("Default") || S.CoverProfile == QLatin1String("Quillmark"))
        S.CoverProfile = QStringLiteral("TGX");
    if (S.VisualizerMode == -2 || S.VisualizerMode == -3) S.VisualizerMode = 1;
    if (S.MusicScreenSaverMode == -2 || S.MusicScreenSaverMode == -3) S.MusicScreenSaverMode = 1;
}

using tKeySetter = std::function<void(tSettings&, const QString&)>;

// The keys of one value each, by name, with the way each value is read into the settings.
const QHash<QString, tKeySetter>& PlainKeys()
{
    using Setter = tKeySetter;
    // Each maker takes a pointer to a member and returns a setter for that field. The pointer is
    // captured by value because the setters live on in a static table after these local makers are
    // gone. The second argument is the result for text that is no boolean; it plays no part when
    // the key is absent, as the setter is then not called.
    auto boolKey = [](bool tSettings::*f, bool def = false) -> Setter {
        return [f, def](tSettings& s, const QString& v) { s.*f = StrToBoolDef(v, def); };
    };
    // The text is stored exactly as it stands after the "=", blanks included.
    auto textKey = [](QString tSettings::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { s.*f = v; };
    };
    // When the reader raises, the assignment does not take place, so the field keeps what it held.
    // The fault text in ReadConfigText counts on this when it says that the default is used.
    auto zeroPlus = [](std::int32_t tSettings::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { s.*f = readZeroPlus(v); };
    };
    auto seconds = [](std::int32_t tSettings::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { s.*f = readZeroPlusSeconds(v); };
    };
    // Goes through the signed 32-bit reader and then the cast, so "x80000000" is read as
    // -2147483648 and stored as 2147483648.
    auto zeroPlusU = [](std::uint32_t tSettings::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { s.*f = static_cast<std::uint32_t>(readZeroPlus(v)); };
    };
    auto sortKey = [](tSort tSettings::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { readName<tSort>(v, s.*f, ReadSort); };
    };
    auto playerKey = [](tPlayers tSettings::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { readName<tPlayers>(v, s.*f, ReadPlayers); };
    };
    // Names that become part of a file path: a separator or ".." is refused (the field keeps
    // its value and the refusal is logged).
    auto safeNameKey = [](QString tSettings::*f) -> Setter {
        // A refused name still counts as a recognised key, because applyKey returns true once the
        // setter has run. The text comes straight from the file, so it passes through LogSafeText
        // before it is put in the log line.
        return [f](tSettings& s, const QString& v) {
            if (IsSafeFileNamePart(v))
                s.*f = v;
            else
                SharedLogFault(QStringLiteral("[LoadConfig] Refused name \"%1\"").arg(LogSafeText(v)));
        };
    };
    // The member pointer belongs to the inner record, so the setter walks down to MiCasaVerde
    // itself. The makers above take members of tSettings and could not reach these fields.
    auto veraKey = [](QString tEvtHan_MiCasaVerde::*f) -> Setter {
        return [f](tSettings& s, const QString& v) { s.EventHandlers.MiCasaVerde.*f = v; };
    };

    // Built on the first call and shared by later ones. Lookup is by exact case, so "useqhb" is an
    // unknown key. Key and field names may differ, as with "DebugLogging" and Debug, so the text
    // here has to match the one in ConfigFileBytes, not the field. A key missing here is skipped
    // on loading without a message.
    static const QHash<QString, Setter> table = [&] {
        QHash<QString, Setter> t;
        t.insert(QStringLiteral("PrivacyPolNotifyDate"), zeroPlus(&tSettings::PrivPolNotifyDate));
        t.insert(QStringLiteral("UseQHB"), boolKey(&tSettings::UseQHB));
        t.insert(QStringLiteral("QHBNameOrIP"), textKey(&tSettings::QHBNameOrIP));
        // Bad text gives 1 and no fault, unlike the zeroPlus entries.
        t.insert(QStringLiteral("QHBTimeout"), [](tSettings& s, const QString& v) { s.QHBTimeout = readIntDef(v, 1); });
        // A date that does not parse is replaced by the never-synced value, not left at what the
        // field held.
        t.insert(QStringLiteral("LastQHBSync"), [](tSettings& s, const QString& v) {
            TDateTime d = 0;
            s.LastQHBSync = TryParseFixedDateTime(v, d) ? d : NeverSyncedDateTime();
        });
        // Bad text gives -1. ConfigFileBytes stores the selected user under this key, and
        // SaveConfig treats a negative SelUser as no user.
        t.insert(QStringLiteral("LastUserID"), [](tSettings& s, const QString& v) { s.LastUserID = readIntDef(v, -1); });
        t.insert(QStringLiteral("UserPromptOnStartup"), boolKey(&tSettings::UserPromptOnStartup));
        t.insert(QStringLiteral("AutoScan"), boolKey(&tSettings::AutoScan));
        t.insert(QStringLiteral("LocalArt"), boolKey(&tSettings::LocalArt));
        t.insert(QStringLiteral("ShowTitlesMissingXML"), boolKey(&tSettings::ImportTitlesMissingXML));
        t.insert(QStringLiteral("ProcessMyMoviesXML"), boolKey(&tSettings::ImportMyMoviesXML));
        t.insert(QStringLiteral("SyncOfflineTitles"), boolKey(&tSettings::SyncOfflineTitles));
        t.insert(QStringLiteral("KeepOfflineTitles"), boolKey(&tSettings::KeepOfflineTitles));
        t.insert(QStringLiteral("CreateEpiFiles"), boolKey(&tSettings::CreateEpiFiles));
        t.insert(QStringLiteral("LocalAlbumArt"), boolKey(&tSettings::LocalAlbumArt));
        t.insert(QStringLiteral("MusicGenreMappingEnabled"), boolKey(&tSettings::MusicGenreMappingEnabled));
        t.insert(QStringLiteral("DefaultSort"), sortKey(&tSettings::DefaultSort));
        t.insert(QStringLiteral("DefaultMoviesSort"), sortKey(&tSettings::DefaultMoviesSort));
        t.insert(QStringLiteral("DefaultTVSeriesSort"), sortKey(&tSettings::DefaultTVSeriesSort));
        t.insert(QStringLiteral("DefaultMusicSort"), sortKey(&tSettings::DefaultMusicSort));
        t.insert(QStringLiteral("DefaultDocsSort"), sortKey(&tSettings::DefaultDocsSort));
        t.insert(QStringLiteral("DefaultOtherSort"), sortKey(&tSettings::DefaultOtherSort));
        t.insert(QStringLiteral("DefaultShowWatched"), boolKey(&tSettings::DefaultShowWatched));
        t.insert(QStringLiteral("DefaultMediaType"), [](tSettings& s, const QString& v) { readName<tMediaType>(v, s.DefaultMediaType, ReadMediaType); });
        t.insert(QStringLiteral("DefaultDiscType"), zeroPlus(&tSettings::DefaultDiscType));
        t.insert(QStringLiteral("StartInMusicMode"), boolKey(&tSettings::StartInMusicMode));
        t.insert(QStringLiteral("PerformanceLogging"), boolKey(&tSettings::PerfMon));
        t.insert(QStringLiteral("DebugLogging"), boolKey(&tSettings::Debug));
        t.insert(QStringLiteral("CheckForUpdates"), boolKey(&tSettings::CheckForUpdates));
        t.insert(QStringLiteral("CheckForAnyDVDUpdates"), boolKey(&tSettings::CheckForAnyDVDUpdates));
        t.insert(QStringLiteral("Frequency"), zeroPlus(&tSettings::Frequency));
        t.insert(QStringLiteral("Speakers"), zeroPlus(&tSettings::Speakers));
        t.insert(QStringLiteral("ISOMountTimeout"), zeroPlus(&tSettings::ISOMountTimeout));
        t.insert(QStringLiteral("RedFoxEnhanced"), boolKey(&tSettings::RedFoxEnhanced));
        t.insert(QStringLiteral("RedFoxDelay"), zeroPlus(&tSettings::RedFoxDelay));
        // For this key and UnmountOnExit, text that is no boolean reads as True; the other boolean
        // keys of the table fall back to False.
        t.insert(QStringLiteral("UseVCD"), boolKey(&tSettings::UseVCD, true));
        t.insert(QStringLiteral("VCDDriveLetter"), textKey(&tSettings::VCDDriveLetter));
        t.insert(QStringLiteral("VCDFilePath"), textKey(&tSettings::VCDFilePath));
        t.insert(QStringLiteral("UnmountOnExit"), boolKey(&tSettings::UnmountOnExit, true));
        t.insert(QStringLiteral("Player4DVDs"), playerKey(&tSettings::Player4DVDs));
        t.insert(QStringLiteral("Player4BluRays"), playerKey(&tSettings::Player4BluRays));
        t.insert(QStringLiteral("Player4UHD"), playerKey(&tSettings::Player4UHD));
        t.insert(QStringLiteral("Player4EncMedia"), playerKey(&tSettings::Player4EncMedia));
        t.insert(QStringLiteral("Player4DVDEpisodes"), playerKey(&tSettings::Player4DVDEpisodes));
        t.insert(QStringLiteral("Player4BluRayEpisodes"), playerKey(&tSettings::Player4BluRayEpisodes));
        t.insert(QStringLiteral("AutoplayNextEpisode"), boolKey(&tSettings::AutoplayNextEpisode));
        t.insert(QStringLiteral("PlayInsertedDiscs"), boolKey(&tSettings::PlayInsertedDiscs));
        t.insert(QStringLiteral("ClosePlayer"), [](tSettings& s, const QString& v) { s.PDVD.ClosePlayer = StrToBoolDef(v, false); });
        t.insert(QStringLiteral("AutomarkWatched"), boolKey(&tSettings::AutomarkWatched));
        // Two rules apply in turn: bad text becomes 85 here, while a readable number outside 75 to
        // 100 is pulled to the nearer end by normaliseAfterLine.
        t.insert(QStringLiteral("AutomarkWatchedThreshold"), [](tSettings& s, const QString& v) { s.AutomarkWatchedThreshold = readIntDef(v, 85); });
        t.insert(QStringLiteral("PDVDFilePath"), [](tSettings& s, const QString& v) { s.PDVD.Filepath = v; });
        t.insert(QStringLiteral("PDVDAutoPlay"), [](tSettings& s, const QString& v) { s.PDVD.AutoPlay = StrToBoolDef(v, false); });
        t.insert(QStringLiteral("PDVDLP"), [](tSettings& s, const QString& v) { readName<tPDVDLP>(v, s.PDVD.LaunchProgram, ReadPDVDLP); });
        t.insert(QStringLiteral("PDVDOtherOptions"), [](tSettings& s, const QString& v) { s.PDVD.OtherOptions = v; });
        t.insert(QStringLiteral("AdjRefreshRate"), boolKey(&tSettings::AdjRefreshRate));
        t.insert(QStringLiteral("FPSDefault"), zeroPlusU(&tSettings::FPSDefault));
        t.insert(QStringLiteral("FPS23"), zeroPlusU(&tSettings::FPS23));
        t.insert(QStringLiteral("FPS24"), zeroPlusU(&tSettings::FPS24));
        t.insert(QStringLiteral("FPS25"), zeroPlusU(&tSettings::FPS25));
        t.insert(QStringLiteral("FPS29"), zeroPlusU(&tSettings::FPS29));
        t.insert(QStringLiteral("FPS30"), zeroPlusU(&tSettings::FPS30));
        t.insert(QStringLiteral("FPS50"), zeroPlusU(&tSettings::FPS50));
        t.insert(QStringLiteral("FPS59"), zeroPlusU(&tSettings::FPS59));
        t.insert(QStringLiteral("FPS60"), zeroPlusU(&tSettings::FPS60));
        t.insert(QStringLiteral("Language"), safeNameKey(&tSettings::Language));
        t.insert(QStringLiteral("Region"), textKey(&tSettings::Region));
        t.insert(QStringLiteral("GUIVerboseLevel"), [](tSettings& s, const QString& v) { readName<tVerboseTypes>(v, s.GUIVerboseLevel, ReadVerboseTypes); });
        t.insert(QStringLiteral("Force235AspectRatio"), boolKey(&tSettings::Force235AspectRatio));
        t.insert(QStringLiteral("CoverProfile"), safeNameKey(&tSettings::CoverProfile));
        t.insert(QStringLiteral("TGXSkin"), safeNameKey(&tSettings::TGXSkin));
        t.insert(QStringLiteral("ShowClock"), boolKey(&tSettings::ShowClock));
        t.insert(QStringLiteral("IconBarTrans"), [](tSettings& s, const QString& v) { s.IconBarTrans = readIntDef(v, 10); });
        t.insert(QStringLiteral("DVDRows"), zeroPlus(&tSettings::DVDRows));
        t.insert(QStringLiteral("ShowOverlays"), boolKey(&tSettings::ShowOverlays));
        t.insert(QStringLiteral("WrapCovers"), boolKey(&tSettings::WrapCovers));
        t.insert(QStringLiteral("SeasonButtonStyle"), zeroPlus(&tSettings::SeasonButtons));
        t.insert(QStringLiteral("EnhancedTVSeriesView"), boolKey(&tSettings::EnhancedTVSeriesView));
        t.insert(QStringLiteral("NestMovies"), boolKey(&tSettings::NestMovies));
        t.insert(QStringLiteral("UseMoviePosters"), boolKey(&tSettings::UseMoviePosters));
        t.insert(QStringLiteral("CDRows"), zeroPlus(&tSettings::CDRows));
        t.insert(QStringLiteral("ShowHelp"), boolKey(&tSettings::ShowHelp));
        t.insert(QStringLiteral("MTAllBackground"), textKey(&tSettings::MTAllBackground));
        // A second name for the field of the line above. The writer uses MTAllBackground alone, so
        // a file with this name loses it at the next save. If a file holds both, the later line
        // wins.
        t.insert(QStringLiteral("FanArtBackground"), textKey(&tSettings::MTAllBackground));
        t.insert(QStringLiteral("MTMoviesBackground"), textKey(&tSettings::MTMoviesBackground));
        t.insert(QStringLiteral("MTTVSeriesBackground"), textKey(&tSettings::MTTVSeriesBackground));
        t.insert(QStringLiteral("MTMusicBackground"), textKey(&tSettings::MTMusicBackground));
        t.insert(QStringLiteral("MTDocsBackground"), textKey(&tSettings::MTDocsBackground));
        t.insert(QStringLiteral("MTOtherBackground"), textKey(&tSettings::MTOtherBackground));
        t.insert(QStringLiteral("DetailsDelay"), seconds(&tSettings::DetailsDelay));
        t.insert(QStringLiteral("KeepPCAwake"), boolKey(&tSettings::KeepPCAwake));
        t.insert(QStringLiteral("ScreensaverEnabled"), boolKey(&tSettings::ScreenSaver));
        t.insert(QStringLiteral("ScreensaverDelay"), seconds(&tSettings::ScreenSaverDelay));
        t.insert(QStringLiteral("ScreensaverInterval"), seconds(&tSettings::ScreenSaverInterval));
        t.insert(QStringLiteral("ScreensaverTitles"), boolKey(&tSettings::ScreenSaverTitle));
        t.insert(QStringLiteral("ScreensaverUnwatchedOnly"), boolKey(&tSettings::ScreenSaverUnwatchedOnly));
        t.insert(QStringLiteral("ScreensaverMaxParRating"), zeroPlus(&tSettings::ScreenSaverMaxParRating));
        // This mode and MusicScreensaverMode need the signed reader, since readZeroPlus would
        // raise on "-2" before normaliseAfterLine could map it to 1.
        t.insert(QStringLiteral("VisualizerMode"), [](tSettings& s, const QString& v) { s.VisualizerMode = readZeroPlusSigned(v); });
        t.insert(QStringLiteral("MusicScreensaverDelay"), seconds(&tSettings::MusicScreenSaverDelay));
        t.insert(QStringLiteral("MusicScreensaverMode"), [](tSettings& s, const QString& v) { s.MusicScreenSaverMode = readZeroPlusSigned(v); });
        t.insert(QStringLiteral("UseAdvRemoteMapper"), boolKey(&tSettings::UseAdvRemoteMapper));
        t.insert(QStringLiteral("ButtonLaunch"), textKey(&tSettings::ButtonLaunch));
        t.insert(QStringLiteral("ButtonMovie"), textKey(&tSettings::ButtonMovie));
        t.insert(QStringLiteral("ButtonMusic"), textKey(&tSettings::ButtonMusic));
        t.insert(QStringLiteral("ButtonClose"), textKey(&tSettings::ButtonClose));
        t.insert(QStringLiteral("ShowRemote"), boolKey(&tSettings::ShowRemote));
        t.insert(QStringLiteral("BrowserForURLs"), textKey(&tSettings::BrowserForURLs));
        t.insert(QStringLiteral("WOLTimeout"), [](tSettings& s, const QString& v) { s.EventHandlers.WakeOnLAN.Timeout = readIntDef(v, 300); });
        t.insert(QStringLiteral("MiCasaVerde_ControllerIPName"), veraKey(&tEvtHan_MiCasaVerde::ControllerIPName));
        t.insert(QStringLiteral("MiCasaVerde_PowerOn"), veraKey(&tEvtHan_MiCasaVerde::PowerOn));
        t.insert(QStringLiteral("MiCasaVerde_TGXStart"), veraKey(&tEvtHan_MiCasaVerde::TGXStart));
        t.insert(QStringLiteral("MiCasaVerde_PlaybackStart"), veraKey(&tEvtHan_MiCasaVerde::PlaybackStart));
        t.insert(QStringLiteral("MiCasaVerde_MoviePlaybackStart"), veraKey(&tEvtHan_MiCasaVerde::MoviePlaybackStart));
        t.insert(QStringLiteral("MiCasaVerde_CreditsEndStart"), veraKey(&tEvtHan_MiCasaVerde::CreditsEndStart));
        t.insert(QStringLiteral("MiCasaVerde_PlaybackPaused"), veraKey(&tEvtHan_MiCasaVerde::PlaybackPaused));
        t.insert(QStringLiteral("MiCasaVerde_MoviePlaybackStop"), veraKey(&tEvtHan_MiCasaVerde::MoviePlaybackStop));
        t.insert(QStringLiteral("MiCasaVerde_PlaybackStop"), veraKey(&tEvtHan_MiCasaVerde::PlaybackStop));
        t.insert(QStringLiteral("MiCasaVerde_TGXClose"), veraKey(&tEvtHan_MiCasaVerde::TGXClose));
        t.insert(QStringLiteral("MiCasaVerde_PowerOff"), veraKey(&tEvtHan_MiCasaVerde::PowerOff));
        return t;
    }();
    return table;
}

// A key of a link slot ("Link" + slot + "_LinkType", "_ID", and for the user's slots "_Icon",
// "_Path", "_Params"); false when Key is none.
bool applyLinkSlotKey(const QString& key, const QString& value, tSettings& S)
{
    // The loop looks for the slot whose padded key starts the text. Slot numbers that the file
    // does not keep, such as "Link05", match nothing and end in the false at the bottom.
    for (int n : kStoredSlots) {
        const QString base = slotKey(n);
        if (!key.startsWith(base)) continue;
        const QString rest = key.mid(base.size());
        tLink& link = S.Links.Slot(n);
        if (rest == QLatin1String("_LinkType")) {
            // The local has no value until ReadLinkType succeeds, so it is copied on success
            // alone. An unknown type name leaves the slot's type as it was, yet the key counts as
            // handled.
            tLinkTypes t;
            if (ReadLinkType(value, t)) link.fType = t;
            return true;
        }
        if (rest == QLatin1String("_ID")) {
            // The writer stores an identifier, " - " and the link's name. The first four
            // characters are the identifier; the name is there for a person reading the file and
            // is ignored. For "719f - Some name" the lookup uses "719f". An empty value leaves the
            // slot untouched.
            const QString id = value.left(4);
            if (!id.isEmpty()) AddLink(link, id, tLinkTypes::ltNone, QString(), QString(), QString(), QString());
            return true;
        }
        // Slots 8 to 11 take their own icon, path and parameters from the file. For a lower slot
        // these endings fall through to the false below.
        if (n >= 8) {
            if (rest == QLatin1String("_Icon")) {
                link.fIcon = value;
                return true;
            }
            if (rest == QLatin1String("_Path")) {
                link.fPath = value;
                return true;
            }
            if (rest == QLatin1String("_Params")) {
                link.fParams = value;
                return true;
            }
        }
        // No other slot can match the same key, so the search ends here and the key is reported as
        // unknown.
        return false;
    }

    return false;
}

// A wake-on-LAN device ("WOLDevice" + number = MAC,PC,start,playback,resume); false when Key is
// none.
bool applyWOLDeviceKey(const QString& key, const QString& value, tSettings& S)
{
    // The prefix is nine characters long and the rest must be a number: "WOLDevice3" gives 3. A
    // key with this prefix and no valid number raises a fault that quotes the part after the
    // prefix.
    if (key.left(9) == QLatin1String("WOLDevice")) {
        const QString numText = key.mid(9);
        qint32 num = 0;
        if (!delphiStrToInt(numText, num)) throw notAnInteger(numText);
        const QStringList parts = value.split(QLatin1Char(','));
        // A value with fewer than five parts leaves the device as it was, without a fault, but the
        // key counts as recognised. Parts after the fifth are ignored.
        if (parts.size() < 5) return true;
        // The number comes from the file and is used as an index just below, so it has to be
        // checked first. "WOLDevice12" is skipped silently.
        if (num < tWOLDevices::Low || num > tWOLDevices::High) return true; // the table holds 1..11
        tWOLDevice& d = S.EventHandlers.WakeOnLAN.Devices[num];
        d.MACAddress = parts[0];
        d.PCName = parts[1];
        d.WakeOnTGXStart = StrToBoolDef(parts[2], false);
        d.WakeOnPlayback = StrToBoolDef(parts[3], false);
        d.WakeOnResuming = StrToBoolDef(parts[4], false);
        return true;
    }
    return false;
}

// Applies one key; false when the key is none of the file's keys. Raises EConvertError for a
// value that does not parse.
bool applyKey(const QString& key, const QString& value, tSettings& S)
{
    // The table is asked first because it matches whole names. The families of keys that follow
    // are matched by prefix, with a number in the name, and so cannot stand in the table.
    const QHash<QString, tKeySetter>& table = PlainKeys();

    if (const auto it = table.constFind(key); it != table.constEnd()) {
        (*it)(S, value);
        return true;
    }
    if (key == QLatin1String("Version")) return true; // written only, never read

    // Folders keep file order; the number after the underscore is not used.
    if (key.startsWith(QLatin1String("MovieFolder_")) || key == QLatin1String("ScanFolder")) {
        // Each line adds one entry, even when the value is empty or repeats an earlier folder.
        // Reading a text twice into the same settings would therefore list its folders twice, so
        // the caller has to start from a fresh record.
        S.Folders.append(tScannedFolders{value, false});
        return true;
    }
    if (key.startsWith(QLatin1String("MusicFolder_")) || key == QLatin1String("ScanMusicFolder")) {
        S.MusicFolders.append(tScannedFolders{value, false});
        return true;
    }

    // Link keys and device keys share no prefix, so trying one before the other cannot change the
    // outcome. A key that neither knows makes applyKey return false, and the caller skips the line
    // without a message.
    if (applyLinkSlotKey(key, value, S))
        return true;
    return applyWOLDeviceKey(key, value, S);
}

void reportLoadFault(const QString& faultText)
{
    // Puts the same marker in front of each load fault. LoadConfig calls this once for each
    // distinct fault in the file and also for an exception that ends the load.
    const QString text = QStringLiteral("[LoadConfig] ") + faultText;
    ShowMessage(text);
}

} // namespace

// ---------------------------------------------------------------------------------------
// tMyMemIniFile

void tMyMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // Sections and keys are matched without regard to case and kept in the order of their first
    // write, which becomes the order in the file. Writing an existing key replaces its value in
    // place and keeps its position and spelling.
    IniSection* sec = nullptr;
    for (auto& s : sections_)
        if (s.Name.compare(Section, Qt::CaseInsensitive) == 0) {
            sec = &s;
            break;
        }
    if (!sec) {
        // A section comes into being with its first key, so one that gets no keys, such as Movie
        // Folders with an empty folder list, does not appear in the file. The pointer is taken
        // after the append, since an append may move the list's elements.
        sections_.append({Section, {}});
        sec = &sections_.last();
    }
    for (auto& kv : sec->Keys) {
        if (kv.first.compare(Ident, Qt::CaseInsensitive) == 0) {
            kv.second = Value;
            return;
        }
    }
    sec->Keys.append({Ident, Value});
}

void tMyMemIniFile::WriteInteger(const QString& Section, const QString& Ident, qint64 Value)
{
    // The 64-bit parameter takes both the signed and the unsigned 32-bit settings, so a large FPS
    // value is not turned into a negative number on its way to text.
    WriteString(Section, Ident, QString::number(Value));
}

void tMyMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, boolText(Value));
}

QByteArray tMyMemIniFile::ToBytes() const
{
    // Lines end in CR LF and a blank line closes each section. Line breaks are removed from values
    // alone; section and key names are written as given. The result is UTF-8 without a byte order
    // mark, which EncodeConfigBytes takes as its input.
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    for (const auto& s : sections_) {
        text += QLatin1Char('[') + s.Name + QLatin1Char(']') + crlf;
        for (const auto& kv : s.Keys) text += kv.first + QLatin1Char('=') + oneLine(kv.second) + crlf;
        text += crlf;
    }
    return text.toUtf8();
}

// Writes the plain UTF-8 bytes and raises if the write fails. TGXConfigSave does not come through
// here, because it has to apply the encoding of the loaded file first.
void tMyMemIniFile::UpdateFile() const { AtomicWriteFileOrThrow(fileName_, ToBytes()); }

// ---------------------------------------------------------------------------------------
// Writing

QString ConfigFileName() { return ProgramPath(QStringLiteral("TGX.cfg")); }

// Produces the complete file content from the record without touching the disk or the global
// settings; the version is the one thing taken from elsewhere. Each key written here needs a
// reader in PlainKeys or applyKey under the same name, or its value is lost at the next load.
QByteArray ConfigFileBytes(const tSettings& S, std::int32_t selUser)
{
    tMyMemIniFile ini(ConfigFileName());
    ini.Clear();
    // The embedded version text stands in while TGXVersion has not been filled.
    const QString version = TGXVersion.isEmpty() ? EmbeddedVersionText() : TGXVersion;

    ini.WriteString(kSecSettings, QStringLiteral("Version"), version);
    ini.WriteInteger(kSecSettings, QStringLiteral("PrivacyPolNotifyDate"), S.PrivPolNotifyDate);

    ini.WriteBool(kSecHubkeeper, QStringLiteral("UseQHB"), S.UseQHB);
    ini.WriteString(kSecHubkeeper, QStringLiteral("QHBNameOrIP"), S.QHBNameOrIP);
    ini.WriteInteger(kSecHubkeeper, QStringLiteral("QHBTimeout"), S.QHBTimeout);
    ini.WriteString(kSecHubkeeper, QStringLiteral("LastQHBSync"), dateTimeText(S.LastQHBSync));
    // The user passed in is stored, not S.LastUserID, so the record's own field may differ from
    // what the file gets.
    ini.WriteInteger(kSecHubkeeper, QStringLiteral("LastUserID"), selUser);
    ini.WriteBool(kSecHubkeeper, QStringLiteral("UserPromptOnStartup"), S.UserPromptOnStartup);

    // The number starts at 1 and keeps the keys apart: with equal names WriteString would replace
    // the previous folder instead of adding a line. The reader ignores the number and goes by the
    // order of lines, so the list order survives a round trip.
    for (int i = 0; i < S.Folders.size(); ++i)
        ini.WriteString(kSecMovieFolders, QStringLiteral("MovieFolder_%1").arg(i + 1), S.Folders[i].Folder);

    ini.WriteBool(kSecMovieScanning, QStringLiteral("AutoScan"), S.AutoScan);
    ini.WriteBool(kSecMovieScanning, QStringLiteral("LocalArt"), S.LocalArt);
    ini.WriteBool(kSecMovieScanning, QStringLiteral("ShowTitlesMissingXML"), S.ImportTitlesMissingXML);
    ini.WriteBool(kSecMovieScanning, QStringLiteral("ProcessMyMoviesXML"), S.ImportMyMoviesXML);
    ini.WriteBool(kSecMovieScanning, QStringLiteral("SyncOfflineTitles"), S.SyncOfflineTitles);
    ini.WriteBool(kSecMovieScanning, QStringLiteral("KeepOfflineTitles"), S.KeepOfflineTitles);
    ini.WriteBool(kSecMovieScanning, QStringLiteral("CreateEpiFiles"), S.CreateEpiFiles);

    for (int i = 0; i < S.MusicFolders.size(); ++i)
        ini.WriteString(kSecMusicFolders, QStringLiteral("MusicFolder_%1").arg(i + 1), S.MusicFolders[i].Folder);

    ini.WriteBool(kSecMusicScanning, QStringLiteral("LocalAlbumArt"), S.LocalAlbumArt);
    ini.WriteBool(kSecMusicScanning, QStringLiteral("MusicGenreMappingEnabled"), S.MusicGenreMappingEnabled);

    ini.WriteString(kSecStartup, QStringLiteral("DefaultSort"), SortName(S.DefaultSort));
    ini.WriteString(kSecStartup, QStringLiteral("DefaultMoviesSort"), SortName(S.DefaultMoviesSort));
    ini.WriteString(kSecStartup, QStringLiteral("DefaultTVSeriesSort"), SortName(S.DefaultTVSeriesSort));
    ini.WriteString(kSecStartup, QStringLiteral("DefaultMusicSort"), SortName(S.DefaultMusicSort));
    ini.WriteString(kSecStartup, QStringLiteral("DefaultDocsSort"), SortName(S.DefaultDocsSort));
    ini.WriteString(kSecStartup, QStringLiteral("DefaultOtherSort"), SortName(S.DefaultOtherSort));
    ini.WriteBool(kSecStartup, QStringLiteral("DefaultShowWatched"), S.DefaultShowWatched);
    ini.WriteString(kSecStartup, QStringLiteral("DefaultMediaType"), MediaTypeName(S.DefaultMediaType));
    ini.WriteInteger(kSecStartup, QStringLiteral("DefaultDiscType"), S.DefaultDiscType);
    ini.WriteBool(kSecStartup, QStringLiteral("StartInMusicMode"), S.StartInMusicMode);
    ini.WriteBool(kSecStartup, QStringLiteral("PerformanceLogging"), S.PerfMon);
    ini.WriteBool(kSecStartup, QStringLiteral("DebugLogging"), S.Debug);
    ini.WriteBool(kSecStartup, QStringLiteral("CheckForUpdates"), S.CheckForUpdates);
    ini.WriteBool(kSecStartup, QStringLiteral("CheckForAnyDVDUpdates"), S.CheckForAnyDVDUpdates);

    ini.WriteInteger(kSecAudio, QStringLiteral("Frequency"), S.Frequency);
    ini.WriteInteger(kSecAudio, QStringLiteral("Speakers"), S.Speakers);

    ini.WriteInteger(kSecISO, QStringLiteral("ISOMountTimeout"), S.ISOMountTimeout);
    ini.WriteBool(kSecISO, QStringLiteral("RedFoxEnhanced"), S.RedFoxEnhanced);
    ini.WriteInteger(kSecISO, QStringLiteral("RedFoxDelay"), S.RedFoxDelay);
    ini.WriteBool(kSecISO, QStringLiteral("UseVCD"), S.UseVCD);
    ini.WriteString(kSecISO, QStringLiteral("VCDDriveLetter"), S.VCDDriveLetter);
    ini.WriteString(kSecISO, QStringLiteral("VCDFilePath"), S.VCDFilePath);
    ini.WriteBool(kSecISO, QStringLiteral("UnmountOnExit"), S.UnmountOnExit);

    ini.WriteString(kSecVideo, QStringLiteral("Player4DVDs"), PlayersName(S.Player4DVDs));
    ini.WriteString(kSecVideo, QStringLiteral("Player4BluRays"), PlayersName(S.Player4BluRays));
    ini.WriteString(kSecVideo, QStringLiteral("Player4UHD"), PlayersName(S.Player4UHD));
    ini.WriteString(kSecVideo, QStringLiteral("Player4EncMedia"), PlayersName(S.Player4EncMedia));
    ini.WriteString(kSecVideo, QStringLiteral("Player4DVDEpisodes"), PlayersName(S.Player4DVDEpisodes));
    ini.WriteString(kSecVideo, QStringLiteral("Player4BluRayEpisodes"), PlayersName(S.Player4BluRayEpisodes));
    ini.WriteBool(kSecVideo, QStringLiteral("AutoplayNextEpisode"), S.AutoplayNextEpisode);
    ini.WriteBool(kSecVideo, QStringLiteral("PlayInsertedDiscs"), S.PlayInsertedDiscs);
    ini.WriteBool(kSecVideo, QStringLiteral("ClosePlayer"), S.PDVD.ClosePlayer);
    ini.WriteBool(kSecVideo, QStringLiteral("AutomarkWatched"), S.AutomarkWatched);
    // Written as it stands in the record. The range of 75 to 100 is enforced when the file is
    // read, not here.
    ini.WriteInteger(kSecVideo, QStringLiteral("AutomarkWatchedThreshold"), S.AutomarkWatchedThreshold);
    ini.WriteString(kSecVideo, QStringLiteral("PDVDFilePath"), S.PDVD.Filepath);
    ini.WriteBool(kSecVideo, QStringLiteral("PDVDAutoPlay"), S.PDVD.AutoPlay);
    ini.WriteString(kSecVideo, QStringLiteral("PDVDLP"), PDVDLPName(S.PDVD.LaunchProgram));
    ini.WriteString(kSecVideo, QStringLiteral("PDVDOtherOptions"), S.PDVD.OtherOptions);
    ini.WriteBool(kSecVideo, QStringLiteral("AdjRefreshRate"), S.AdjRefreshRate);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPSDefault"), S.FPSDefault);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS23"), S.FPS23);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS24"), S.FPS24);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS25"), S.FPS25);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS29"), S.FPS29);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS30"), S.FPS30);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS50"), S.FPS50);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS59"), S.FPS59);
    ini.WriteInteger(kSecVideo, QStringLiteral("FPS60"), S.FPS60);

    ini.WriteString(kSecDisplay, QStringLiteral("Language"), S.Language);
    ini.WriteString(kSecDisplay, QStringLiteral("Region"), S.Region);
    ini.WriteString(kSecDisplay, QStringLiteral("GUIVerboseLevel"), VerboseTypesName(S.GUIVerboseLevel));
    ini.WriteBool(kSecDisplay, QStringLiteral("Force235AspectRatio"), S.Force235AspectRatio);
    ini.WriteString(kSecDisplay, QStringLiteral("CoverProfile"), S.CoverProfile);
    ini.WriteString(kSecDisplay, QStringLiteral("TGXSkin"), S.TGXSkin);
    ini.WriteBool(kSecDisplay, QStringLiteral("ShowClock"), S.ShowClock);
    ini.WriteInteger(kSecDisplay, QStringLiteral("IconBarTrans"), S.IconBarTrans);
    ini.WriteInteger(kSecDisplay, QStringLiteral("DVDRows"), S.DVDRows);
    ini.WriteBool(kSecDisplay, QStringLiteral("ShowOverlays"), S.ShowOverlays);
    ini.WriteBool(kSecDisplay, QStringLiteral("WrapCovers"), S.WrapCovers);
    ini.WriteInteger(kSecDisplay, QStringLiteral("SeasonButtonStyle"), S.SeasonButtons);
    ini.WriteBool(kSecDisplay, QStringLiteral("EnhancedTVSeriesView"), S.EnhancedTVSeriesView);
    ini.WriteBool(kSecDisplay, QStringLiteral("NestMovies"), S.NestMovies);
    ini.WriteBool(kSecDisplay, QStringLiteral("UseMoviePosters"), S.UseMoviePosters);
    ini.WriteInteger(kSecDisplay, QStringLiteral("CDRows"), S.CDRows);
    ini.WriteBool(kSecDisplay, QStringLiteral("ShowHelp"), S.ShowHelp);
    ini.WriteString(kSecDisplay, QStringLiteral("MTAllBackground"), S.MTAllBackground);
    ini.WriteString(kSecDisplay, QStringLiteral("MTMoviesBackground"), S.MTMoviesBackground);
    ini.WriteString(kSecDisplay, QStringLiteral("MTTVSeriesBackground"), S.MTTVSeriesBackground);
    ini.WriteString(kSecDisplay, QStringLiteral("MTMusicBackground"), S.MTMusicBackground);
    ini.WriteString(kSecDisplay, QStringLiteral("MTDocsBackground"), S.MTDocsBackground);
    ini.WriteString(kSecDisplay, QStringLiteral("MTOtherBackground"), S.MTOtherBackground);
    // Delays are stored in seconds; the change to milliseconds happens in SetWorkingCopies.
    ini.WriteInteger(kSecDisplay, QStringLiteral("DetailsDelay"), S.DetailsDelay);
    ini.WriteBool(kSecDisplay, QStringLiteral("KeepPCAwake"), S.KeepPCAwake);
    ini.WriteBool(kSecDisplay, QStringLiteral("ScreensaverEnabled"), S.ScreenSaver);
    ini.WriteInteger(kSecDisplay, QStringLiteral("ScreensaverDelay"), S.ScreenSaverDelay);
    ini.WriteInteger(kSecDisplay, QStringLiteral("ScreensaverInterval"), S.ScreenSaverInterval);
    ini.WriteBool(kSecDisplay, QStringLiteral("ScreensaverTitles"), S.ScreenSaverTitle);
    ini.WriteBool(kSecDisplay, QStringLiteral("ScreensaverUnwatchedOnly"), S.ScreenSaverUnwatchedOnly);
    ini.WriteInteger(kSecDisplay, QStringLiteral("ScreensaverMaxParRating"), S.ScreenSaverMaxParRating);
    ini.WriteInteger(kSecDisplay, QStringLiteral("VisualizerMode"), S.VisualizerMode);
    ini.WriteInteger(kSecDisplay, QStringLiteral("MusicScreensaverDelay"), S.MusicScreenSaverDelay);
    ini.WriteInteger(kSecDisplay, QStringLiteral("MusicScreensaverMode"), S.MusicScreenSaverMode);

    ini.WriteBool(kSecRemote, QStringLiteral("UseAdvRemoteMapper"), S.UseAdvRemoteMapper);
    ini.WriteString(kSecRemote, QStringLiteral("ButtonLaunch"), S.ButtonLaunch);
    ini.WriteString(kSecRemote, QStringLiteral("ButtonMovie"), S.ButtonMovie);
    ini.WriteString(kSecRemote, QStringLiteral("ButtonMusic"), S.ButtonMusic);
    ini.WriteString(kSecRemote, QStringLiteral("ButtonClose"), S.ButtonClose);
    ini.WriteBool(kSecRemote, QStringLiteral("ShowRemote"), S.ShowRemote);

    ini.WriteString(kSecLinks, QStringLiteral("BrowserForURLs"), S.BrowserForURLs);
    for (int n : kStoredSlots) {
        // A slot is written in one of three forms: as the word ltNone, as an identifier with the
        // name behind it, or as type, icon, path and parameters. In slots 8 to 11 the identifier
        // form is limited to the types ltApp and ltURL; another type there is written in full even
        // when it has an identifier.
        const tLink& l = S.Links.Slot(n);
        const QString k = slotKey(n);
        if (l.fType == tLinkTypes::ltNone) {
            // An empty slot is written out and not left away, so that the reader sets its type to
            // none instead of leaving whatever the slot held before the file was read.
            ini.WriteString(kSecLinks, k + QStringLiteral("_LinkType"), QStringLiteral("ltNone"));
        } else if (!l.fId.isEmpty() && (n < 8 || l.fType == tLinkTypes::ltApp || l.fType == tLinkTypes::ltURL)) {
            // A catalogue link is stored by its identifier; one without it is stored whole.
            ini.WriteString(kSecLinks, k + QStringLiteral("_ID"), l.fId + QStringLiteral(" - ") + l.fName);
        } else {
            // The type has to be stored in this form because there is no identifier line from
            // which the link could be looked up again.
            ini.WriteString(kSecLinks, k + QStringLiteral("_LinkType"), LinkTypeName(l.fType));
            ini.WriteString(kSecLinks, k + QStringLiteral("_Icon"), l.fIcon);
            ini.WriteString(kSecLinks, k + QStringLiteral("_Path"), l.fPath);
            ini.WriteString(kSecLinks, k + QStringLiteral("_Params"), l.fParams);
        }
    }

    ini.WriteInteger(kSecWOL, QStringLiteral("WOLTimeout"), S.EventHandlers.WakeOnLAN.Timeout);
    // Each place in the table gets a line, used or not. An unused one is written as
    // ",,False,False,False", which still splits into the five parts applyWOLDeviceKey asks for and
    // reads back as an empty device.
    for (int n = tWOLDevices::Low; n <= tWOLDevices::High; ++n) {
        const tWOLDevice& d = S.EventHandlers.WakeOnLAN.Devices[n];
        // A wake flag means nothing without a MAC address, so the flags of such a device are
        // written as False whatever the record holds.
        const bool has = !d.MACAddress.isEmpty();
        ini.WriteString(kSecWOL, QStringLiteral("WOLDevice%1").arg(n),
            d.MACAddress + QLatin1Char(',') + d.PCName + QLatin1Char(',') + boolText(has && d.WakeOnTGXStart) + QLatin1Char(',') + boolText(has && d.WakeOnPlayback) + QLatin1Char(',') + boolText(has && d.WakeOnResuming));
    }

    const tEvtHan_MiCasaVerde& v = S.EventHandlers.MiCasaVerde;
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_ControllerIPName"), v.ControllerIPName);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_PowerOn"), v.PowerOn);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_TGXStart"), v.TGXStart);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_PlaybackStart"), v.PlaybackStart);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_MoviePlaybackStart"), v.MoviePlaybackStart);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_CreditsEndStart"), v.CreditsEndStart);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_PlaybackPaused"), v.PlaybackPaused);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_MoviePlaybackStop"), v.MoviePlaybackStop);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_PlaybackStop"), v.PlaybackStop);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_TGXClose"), v.TGXClose);
    ini.WriteString(kSecVera, QStringLiteral("MiCasaVerde_PowerOff"), v.PowerOff);
    return ini.ToBytes();
}

bool TGXConfigSave(tConfigSaver by)
{
    // Compared before anything is written and returned on both paths, so the caller learns that
    // the film list has to be rebuilt even when the save is held back. BackupSettings has to hold
    // the values from before the change for this to work.
    const bool reload = Settings.NestMovies != BackupSettings.NestMovies || Settings.UseMoviePosters != BackupSettings.UseMoviePosters;
    // A file that could not be read stays as it is until the user saves the settings.
    if (ConfigFileUnreadable && by != tConfigSaver::User) return reload;
    // The write comes before the flags. If it raises, Changed and Saved keep their values and
    // ConfigFileUnreadable stays set, so nothing claims a save that did not happen. Encoding with
    // ConfigFileEncoding keeps a file that came with a byte order mark in its own encoding.
    AtomicWriteFileOrThrow(ConfigFileName(), EncodeConfigBytes(ConfigFileBytes(Settings, SelUser), ConfigFileEncoding));
    ConfigFileUnreadable = false;
    Settings.Changed = false;
    Settings.Saved = true;
    return reload;
}

// ---------------------------------------------------------------------------------------
// Reading

QString DecodeConfigBytes(const QByteArray& bytes, tConfigFileEncoding* encoding)
{
    // The encoding is told from a byte order mark at the start of the data; without one the text
    // is taken as UTF-8. The result goes to the caller so that a later save can write the same
    // form. The pointer may be null when the caller has no use for it.
    const auto enc = QStringConverter::encodingForData(bytes);
    if (encoding) *encoding = enc ? tConfigFileEncoding{true, *enc} : tConfigFileEncoding{};
    QStringDecoder decoder(enc ? *enc : QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    // A mark left at the start would become part of the first line, and a setting standing there
    // would no longer match its key.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QByteArray EncodeConfigBytes(const QByteArray& utf8, const tConfigFileEncoding& encoding)
{
    // Without a mark the file was read as UTF-8, so the bytes can go out unchanged. Otherwise the
    // text is converted to the recorded encoding with its mark in front, which lets
    // DecodeConfigBytes recognise it next time.
    if (!encoding.Bom) return utf8;
    QStringEncoder encoder(encoding.Encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

int ReadConfigText(const QString& text, tSettings& S, QStringList* faults)
{
    // Lines end at CR LF, CR or LF.
    QStringList lines;
    {
        // Splits by hand so that the three line endings may be mixed in one file.
        int start = 0;
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                lines.append(text.mid(start, i - start));
                // Steps over the LF of a CR LF pair so that it does not add an empty line. In "a",
                // CR, LF, "b" the CR is at 1, i moves on to 2, and the next line starts at 3.
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
                start = i + 1;
            }
        }
        // Picks up a last line that has no ending. When the text ends with a line break, start
        // equals n and no empty line is added.
        if (start < n) lines.append(text.mid(start));
    }

    QSet<QString> reported;
    int recognised = 0;
    for (const QString& line : lines) {
        // A line without "=" or with "=" as its first character holds no setting and is skipped,
        // which covers headings and blank lines. Nothing is trimmed: in "UseQHB = True" the key is
        // "UseQHB " with the blank, and it is not recognised.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 1) {
            const QString key = line.left(eq);
            const QString value = line.mid(eq + 1); // everything after the first "="
            try {
                // The setting is applied at once, so for a key that occurs twice the later line
                // wins. The count tells the caller whether the text was a settings file at all;
                // bad values count too, because their keys were known.
                if (applyKey(key, value, S)) ++recognised;
            } catch (const std::exception& e) {
                ++recognised; // a known key with a bad value
                // The fault names the setting and the file, so that the user can mend it.
                const QString f = FaultText(e) + QStringLiteral(" (setting \"") + key +
                    QStringLiteral("\" in TGX.cfg; its default is used)");
                // The same fault is listed once, however often it occurs, so the user does not see
                // one message several times. A null list drops the texts but not the count.
                if (faults && !reported.contains(f)) {
                    reported.insert(f);
                    faults->append(f);
                }
            }
        }
        // Runs after skipped lines too, so defaults that need adjusting are put right as soon as
        // the text has a single line. Text with no lines leaves the record as it was.
        normaliseAfterLine(S);
    }
    return recognised;
}

namespace {
QString findOnPathOrOpt(const QStringList& names, const QString& optRoot, const QStringList& optPaths)
{
    // The search path is tried for all names before any place under optRoot, and within each list
    // the order is the preference. With a root of "/opt", the entry "vlc/bin/vlc" is tested as
    // "/opt/vlc/bin/vlc". An empty result means that nothing was found.
    for (const QString& n : names) {
        const QString p = QStandardPaths::findExecutable(n);
        if (!p.isEmpty()) return p;
    }
    for (const QString& rel : optPaths) {
        const QString p = optRoot + QLatin1Char('/') + rel;
        const QFileInfo fi(p);
        if (fi.isFile() && fi.isExecutable()) return p;
    }
    return QString();
}
} // namespace

void FindInstalledPlayers(tSettings& S, const QString& optRoot)
{
    // The player paths are not keys of the settings file, so they are looked up afresh on each
    // load. An empty path means that the program was not found. The 64-bit name stands first and
    // is preferred when both are there.
    S.MPCHCFilepath = findOnPathOrOpt({QStringLiteral("mpc-hc64"), QStringLiteral("mpc-hc")}, optRoot,
        {QStringLiteral("mpc-hc/mpc-hc64"), QStringLiteral("mpc-hc/mpc-hc")});
    S.MPCBEFilepath = findOnPathOrOpt({QStringLiteral("mpc-be64"), QStringLiteral("mpc-be")}, optRoot,
        {QStringLiteral("mpc-be/mpc-be64"), QStringLiteral("mpc-be/mpc-be")});
    S.DVDFabFilepath = findOnPathOrOpt({QStringLiteral("playerfab"), QStringLiteral("PlayerFab")}, optRoot,
        {QStringLiteral("PlayerFab/PlayerFab"), QStringLiteral("playerfab/playerfab")});
    S.DVDFabVersion = 0; // no version block to read on this system
    S.VLCFilepath = findOnPathOrOpt({QStringLiteral("vlc")}, optRoot, {QStringLiteral("vlc/bin/vlc"), QStringLiteral("vlc/vlc")});
    S.JRFilepath.clear();
    S.JRMCver = 0;
    // Counts down so that the highest installed version wins: with 31 and 33 present, 33 is taken.
    // Each number is tried on the search path and under optRoot before the next lower one. If none
    // is found, the path stays empty and the version 0.
    for (int n = 50; n >= 13; --n) {
        const QString name = QStringLiteral("mediacenter%1").arg(n);
        const QString p = findOnPathOrOpt({name}, optRoot, {name + QLatin1Char('/') + name});
        if (!p.isEmpty()) {
            S.JRFilepath = p;
            S.JRMCver = n;
            break;
        }
    }
    S.PPFilepath = findOnPathOrOpt({QStringLiteral("potplayer")}, optRoot, {QStringLiteral("potplayer/potplayer")});
    S.TMTFilepath.clear(); // no such program here
}

// Gives the full path of the tool, or an empty string when it is not on the search path.
// LoadConfig stores it as VCDFilePath when there is no settings file yet; afterwards the file's
// own value counts.
QString FindDiscImageMounter() { return QStandardPaths::findExecutable(QStringLiteral("udisksctl")); }

QStringList MissingProgramFolders()
{
    // A plain file with one of these names counts as missing, since a directory is asked for. The
    // slash is added for the message alone.
    QStringList missing;
    for (const char* folder : {"Languages", "Skins", "Cover Profiles", "Links"})
        if (!QFileInfo(ProgramPath(QString::fromLatin1(folder))).isDir())
            missing.append(QString::fromLatin1(folder) + QLatin1Char('/'));
    return missing;
}

QString MissingProgramFoldersText(const QString& Folder, const QStringList& Missing)
{
    // The folder names are joined with commas, so two missing ones read "Skins/, Links/". The
    // caller is expected to pass a list that is not empty, as the sentence is built either way.
    return QStringLiteral("TGX cannot find its program files in \"") + Folder + QStringLiteral("\".\r\n\r\nMissing folders: ") +
        Missing.join(QStringLiteral(", ")) +
        QStringLiteral("\r\n\r\nCopy the program files beside TGX (a build writes them to build/release/programfiles/) "
                       "and start TGX again.");
}

QStringList AvailableLanguages()
{
    // A language is named by its file without the final ".json", and the names come sorted. A
    // missing Languages folder gives an empty list and no error, which LoadConfig uses to tell a
    // missing set of program files from a new installation.
    QDir dir(ProgramPath(QStringLiteral("Languages")));
    QStringList names;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) names.append(fi.completeBaseName());
    return names;
}

void SetWorkingCopies()
{
    // Copies settings into the globals and timers that the running program uses. It has to be
    // called after each load or change, as changing Settings alone does not reach them.
    QHBShareDir = QStringLiteral("\\\\") + Settings.QHBNameOrIP + QStringLiteral("\\QHB\\MovieCache\\");
    DebugLogging = Settings.Debug;
    PerfMon = Settings.PerfMon;
    CreateEpiFiles = Settings.CreateEpiFiles;
    // The settings hold seconds and the timers take milliseconds. The product stays within 32 bits
    // for values read from the file, because readZeroPlusSeconds caps them at 2147483; a value set
    // elsewhere has to respect the same limit.
    if (Settings.ScreenSaver) MainForm().EnableSlideShowTimer(Settings.ScreenSaverDelay * 1000);
    MainForm().SetDetailsTimerInterval(Settings.DetailsDelay * 1000);
}

bool LoadConfig()
{
    try {
        // The defaults go in first, because the file replaces just the settings it names, and a
        // bad value leaves its field alone.
        ResetSettingsToDefaults(Settings);
        // These two links are held outside the numbered slots and are not stored in the file, so
        // they are set up again on each load. Clearing them first keeps a second load from
        // building on the earlier contents.
        HDHomeRunLink = tLink();
        AddLink(HDHomeRunLink, QStringLiteral("719f"), tLinkTypes::ltNone, QStringLiteral("HDHomeRun (Win10 App)"), {}, {}, {});
        SteamLink = tLink();
        AddLink(SteamLink, QStringLiteral("729c"), tLinkTypes::ltNone, QStringLiteral("Steam (Big Picture mode)"), {}, {}, {});

        FindInstalledPlayers(Settings);

        // Both are reset before the file is looked at, so a new load does not inherit the encoding
        // or the block on saving from an earlier one.
        ConfigFileEncoding = tConfigFileEncoding();
        ConfigFileUnreadable = false;
        const QString fileName = ConfigFileName();
        if (QFileInfo::exists(fileName)) {
            QFile f(fileName);
            if (!f.open(QIODevice::ReadOnly))
                throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
            const QByteArray bytes = f.readAll();
            // Checked separately because readAll reports no failure of its own. Without this test
            // a failed read would look like a short or empty file.
            if (f.error() != QFileDevice::NoError)
                throw EReadError(QStringLiteral("Error reading \"%1\". %2").arg(fileName, f.errorString()));
            QStringList faults;
            // The encoding is recorded while the text is decoded, so it is known before a save can
            // follow. Bad values do not stop the load: each is reported and the rest of the file
            // still applies.
            const int recognised = ReadConfigText(DecodeConfigBytes(bytes, &ConfigFileEncoding), Settings, &faults);
            for (const QString& fault : faults) reportLoadFault(fault);
            if (recognised > 0) {
                Settings.Loaded = true;
            } else {
                // Empty, binary or in an encoding it does not name: the defaults stand in, and
                // the file is kept for the user to mend or to replace by saving the settings.
                ConfigFileUnreadable = true;
                // ConfigFileUnreadable makes TGXConfigSave skip saves that do not come from the
                // user, so the file is not replaced by defaults in passing. The fault goes both to
                // the log and to the screen. If ErrorLogFile is not set, a log in the program
                // folder is used.
                const QString fault = QStringLiteral("EReadError: No setting could be read from \"%1\"; "
                                                     "it is kept unchanged until the settings are saved")
                                          .arg(LogSafeText(fileName));
                AppendString(ErrorLogFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_ErrorLog.txt")) : ErrorLogFile,
                    QStringLiteral("[LoadConfig] ") + fault);
                reportLoadFault(fault);
            }
        } else {
            NewInstall = true;
            const QStringList languages = AvailableLanguages();
            const QStringList missing = MissingProgramFolders();
            // The message needs both signs, no language and a missing folder. If languages were
            // found but another folder is absent, the chooser is shown as usual.
            if (languages.isEmpty() && !missing.isEmpty())
                ShowMessage(MissingProgramFoldersText(ProgramDir(), missing));
            else
                StartupNotices().ShowLanguageChooser(languages);
            // Set before the save below, so that the path found goes into the new file. SaveConfig
            // catches its own failures and reports them, so a failed write does not make this load
            // return false.
            Settings.VCDFilePath = FindDiscImageMounter();
            // No PowerDVD program exists here: PDVD.Filepath stays empty.
            SaveConfig();
        }

        SetWorkingCopies();
        // The row count starts with the film rows; SaveConfig switches it to CDRows when it runs
        // in music mode.
        RowCount = Settings.DVDRows;
        return true;
    } catch (const std::exception& e) {
        // An exception ends the load before the working copies and RowCount are set, and false
        // tells the caller so. Settings may then hold defaults or a part of the file.
        reportLoadFault(FaultText(e));
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Saving

namespace {
// Link slots travel only where the preferences have room for them, and as copies.
template <typename Prefs>
void copyLinksToPreferences(const tLinks& links, Prefs& p)
{
    // The test is made at compile time: if the preferences type has no Links member that takes a
    // tLinks, the function does nothing. It has to be a template, since the discarded branch of a
    // plain function would still have to compile.
    if constexpr (requires { p.Links = links; }) p.Links = links;
}

void copySettingsToPreferences(const tSettings& S, tUserPreferences& P)
{
    // Copies field by field, so a new setting that is to follow the user needs a line here as well
    // as its key in the file. Settings tied to the machine, such as player choices and folder
    // lists, are not copied. Sync is set at the end whether or not any value differs.
    P.Language = S.Language;
    P.Region = S.Region;
    P.GUIVerboseLevel = S.GUIVerboseLevel;
    P.CoverProfile = S.CoverProfile;
    P.TGXSkin = S.TGXSkin;
    P.MTAllBackground = S.MTAllBackground;
    P.MTMoviesBackground = S.MTMoviesBackground;
    P.MTTVSeriesBackground = S.MTTVSeriesBackground;
    P.MTMusicBackground = S.MTMusicBackground;
    P.MTDocsBackground = S.MTDocsBackground;
    P.MTOtherBackground = S.MTOtherBackground;
    P.ShowClock = S.ShowClock;
    P.IconBarTrans = S.IconBarTrans;
    P.DVDRows = S.DVDRows;
    P.ShowOverlays = S.ShowOverlays;
    P.WrapCovers = S.WrapCovers;
    P.EnhancedTVSeriesView = S.EnhancedTVSeriesView;
    P.SeasonButtons = S.SeasonButtons;
    P.DetailsDelay = S.DetailsDelay;
    P.ScreenSaverDelay = S.ScreenSaverDelay;
    P.ScreenSaverInterval = S.ScreenSaverInterval;
    P.ScreenSaverTitle = S.ScreenSaverTitle;
    P.ScreenSaverUnwatchedOnly = S.ScreenSaverUnwatchedOnly;
    P.ScreenSaverMaxParRating = S.ScreenSaverMaxParRating;
    P.DefaultSort = S.DefaultSort;
    P.DefaultMoviesSort = S.DefaultMoviesSort;
    P.DefaultTVSeriesSort = S.DefaultTVSeriesSort;
    P.DefaultMusicSort = S.DefaultMusicSort;
    P.DefaultDocsSort = S.DefaultDocsSort;
    P.DefaultOtherSort = S.DefaultOtherSort;
    P.DefaultBoxSort = S.DefaultBoxSort;
    P.DefaultShowWatched = S.DefaultShowWatched;
    P.DefaultMediaType = S.DefaultMediaType;
    P.DefaultDiscType = S.DefaultDiscType;
    P.MusicGenreMappingEnabled = S.MusicGenreMappingEnabled;
    P.CDRows = S.CDRows;
    P.MusicScreenSaverDelay = S.MusicScreenSaverDelay;
    P.MusicScreenSaverMode = S.MusicScreenSaverMode;
    P.VisualizerMode = S.VisualizerMode;
    copyLinksToPreferences(S.Links, P);
    P.NestMovies = S.NestMovies;
    P.UseMoviePosters = S.UseMoviePosters;
    P.Sync = true;
}
} // namespace

void SaveConfig(tConfigSaver by)
{
    try {
        // The file is written first. If that raises, the steps after it are skipped and the
        // failure is reported at the bottom. By default reload reflects the film view settings; a
        // rebuild of the covers below can also set it.
        bool reload = TGXConfigSave(by);
        // The hub is used when it is switched on and a user is selected; a SelUser of -1 turns it
        // off for this session without changing the stored setting.
        UseQHB = Settings.UseQHB && SelUser >= 0;
        if (UseQHB) {
            auto& users = MovieDB.UserDB.Users;
            // SelUser comes from outside this function, so it is checked against the list before
            // it is used as an index. An index past the end raises: the file has been written by
            // then, but the working copies, the view and the audio are not brought up to date.
            if (SelUser < users.size()) {
                // The preferences have to be in the user's record before the two database calls
                // that follow, or those calls would work with the old values.
                copySettingsToPreferences(Settings, users[SelUser].Preferences);
                SleepMs(Settings.Debug ? 2000 : 200);
                Databases().UpdateLocalMovieDB();
                ControllerSync().SyncUserDB(false);
            } else {
                throw ERangeError(QStringLiteral("Range check error: no user %1").arg(SelUser));
            }
        }
        SetWorkingCopies();
        const tServiceMode mode = MainForm().CurrentMode();
        if (mode == tServiceMode::Movie) {
            // RowCount still holds the rows in use, so the comparison shows whether the setting
            // changed. It is updated in any case, but covers are built again just where some exist
            // already.
            if (RowCount != Settings.DVDRows) {
                RowCount = Settings.DVDRows;
                if (Views().CoverImagesExist()) {
                    Views().CreateDVDCovers();
                    reload = true;
                }
            }
            // Rebuilt covers and a changed nesting or poster setting both lead here. The selection
            // goes back to the first item, because the old index need not point to the same film
            // after sorting.
            if (reload) {
                MainForm().SetItemIndex(0);
                Views().SortMovies();
            }
        } else if (mode == tServiceMode::Music) {
            // Music mode takes its row count from its own setting and needs no comparison, as
            // nothing is rebuilt here.
            RowCount = Settings.CDRows;
        }
        // The audio output is started again when frequency or speakers differ from BackupSettings
        // and a stream exists. The order matters: playing music is stopped first, then BASS is
        // released, and then it is initialised again. Without a stream nothing is done here.
        if ((Settings.Frequency != BackupSettings.Frequency || Settings.Speakers != BackupSettings.Speakers) && Audio().AudioStreamExists()) {
            if (Audio().AudioStreamPlaying()) MusicScreens().StopMusic();
            Audio().FreeBASS();
            Audio().InitializeBASS();
        }
    } catch (const std::exception& e) {
        // Failures are reported here and not passed on, so callers such as LoadConfig go on after
        // a save that did not succeed.
        ReportError(QStringLiteral("SaveConfig"), e);
    }
}
