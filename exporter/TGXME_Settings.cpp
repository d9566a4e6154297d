/*
 * Moves the exporter's settings between three places: the registry, the memory in TGXE, TGXME and
 * DebugLogging, and the texts of the settings dialog. Loading goes from the registry to memory
 * through typed readers, with a default for each value. Saving takes two calls in a fixed order:
 * KeepExporterSettings puts the dialog's values into memory, then WriteExporterSettings stores
 * what ExporterSettingsWrites reads back from memory. Called the other way round, the registry
 * would get the previous values. The sync folders pass through a pair of functions that join and
 * split one bar-separated text.
 */
#include "exporter/TGXME_Settings.h"

#include "exporter/TGXME_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_Logging.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/StrToInt.h"

#include <functional>

namespace {

// Readers over the open Settings key: the value when it exists with its own type, else the
// default.
struct tReader
{
    // A reference to the caller's registry object, whose key must stay open as long as the reader
    // is used.
    TRegistry& Reg;

    QString Str(const QString& Name, const QString& Default) const
    {
        // A DWORD stored under a text's name counts as missing, so the caller gets the default and
        // not a number turned into text.
        RegValue v;
        if (!Reg.ReadValue(Name, v) || (v.type != REG_SZ && v.type != REG_EXPAND_SZ)) return Default;
        return v.text;
    }
    qint32 Int(const QString& Name, qint32 Default) const
    {
        RegValue v;
        if (!Reg.ReadValue(Name, v) || v.type != REG_DWORD) return Default;
        // Narrowing through quint32 keeps the bit pattern, so a negative number survives the round
        // trip: -1 is written as 4294967295 and comes back here as -1.
        return qint32(quint32(v.number));
    }
    bool Bool(const QString& Name, bool Default) const
    {
        RegValue v;
        if (!Reg.ReadValue(Name, v) || v.type != REG_DWORD) return Default;
        // Anything but zero is true, so a stored 2 reads as true; the writer itself stores 1 or 0.
        return quint32(v.number) != 0;
    }
};

} // namespace

// The bar after the last folder matters: SplitSyncFolders drops the last piece, which is then the
// empty one behind that bar. "A/" and "B/" become "A/|B/|".
QString SyncFoldersText(const QStringList& Folders)
{
    QString text;
    for (const QString& f : Folders) text += f + QLatin1Char('|');
    return text;
}

QStringList SplitSyncFolders(const QString& Text)
{
    QStringList pieces = Text.split(QLatin1Char('|'));
    // split keeps empty parts and returns at least one piece, so there is something to remove even
    // for an empty text, which gives an empty list. "A/|B/|" splits into "A/", "B/" and "", and
    // the last one goes.
    pieces.removeLast();
    return pieces;
}

// The two branches use different defaults for two settings. With the key present but the value
// missing, DebugLogging is true and TestExport false; with no key at all, DebugLogging is false
// and TestExport true. A new setting needs a line in both branches, or it keeps its earlier memory
// value when the key is missing.
void LoadExporterSettings()
{
    TRegistry reg(HKEY_CURRENT_USER);
    // Opened read-only, so looking for the key does not create it; WriteExporterSettings does
    // that.
    if (reg.OpenKeyReadOnly(cTGXEBaseRegPath + cTGXESettingsSubKey)) {
        const tReader r{reg};
        TGXE.StartMinimized = r.Bool(QStringLiteral("StartMinimized"), false);
        TGXE.AutoStart = r.Bool(QStringLiteral("AutoStart"), false);
        DebugLogging.store(r.Bool(QStringLiteral("DebugLogging"), true));
        TGXE.ShowSysTrayBalloonHint = r.Bool(QStringLiteral("ShowSysTrayBalloonHint"), true);
        TGXME.PCNameIP = r.Str(QStringLiteral("PCNameIP"), QStringLiteral("Localhost"));
        TGXME.APIKey = r.Str(QStringLiteral("APIKey"), QString());
        TGXME.Username = r.Str(QStringLiteral("UserName"), QString());
        TGXME.Password = r.Str(QStringLiteral("Password"), QString());
        // Taken as stored: the floors for the two time-outs are applied in KeepExporterSettings,
        // not here, so a stored 1 is used as 1.
        TGXME.APIConnTimeout = r.Int(QStringLiteral("APIConnTimeout"), 10);
        TGXME.APIReadTimeout = r.Int(QStringLiteral("APIReadTimeout"), 180);
        TGXME.ShowMMAPICalls = r.Bool(QStringLiteral("ShowMMAPICalls"), false);
        TGXME.RestrictExport = r.Bool(QStringLiteral("RestrictExport"), false);
        TGXME.ExportArtwork = r.Bool(QStringLiteral("ExportArtwork"), true);
        TGXME.Overwrite = r.Bool(QStringLiteral("Overwrite"), false);
        TGXME.OverwriteFolderJpg = r.Bool(QStringLiteral("OverwriteFolderJpg"), false);
        TGXME.OverwriteTVSeriesArt = r.Bool(QStringLiteral("OverwriteTVSeriesArt"), false);
        TGXME.OverwriteArt = r.Bool(QStringLiteral("OverwriteArt"), false);
        TGXME.SuppressOfflineEpisodeErrors = r.Bool(QStringLiteral("SuppressOfflineEpisodeErrors"), false);
        TGXME.TVOutputMode = r.Str(QStringLiteral("TVOutputMode"), QStringLiteral("Collapsed"));
        TGXME.ChangesOnly = r.Bool(QStringLiteral("ChangesOnly"), false);
        TGXME.ChangesSince = r.Str(QStringLiteral("ChangesSince"), QStringLiteral("Last Run"));
        TGXE.ExportInterval = r.Int(QStringLiteral("ExportInterval"), 5);
        TGXE.WatchedSyncFreq = r.Str(QStringLiteral("WatchedSyncFreq"), QString());
        TGXE.WatchedSyncDay = r.Str(QStringLiteral("WatchedSyncDay"), QString());
        TGXE.WatchedSyncTime = r.Str(QStringLiteral("WatchedSyncTime"), QString());
        TGXME.ScanMovieID = r.Bool(QStringLiteral("ScanMovieID"), false);
        // This value and ExportTVOnly have no field in the dialog's texts and no entry in
        // ExporterSettingsWrites, so a save leaves what is stored for them alone.
        TGXME.TestExport = r.Bool(QStringLiteral("TestExport"), false);
        TGXME.ExportTVOnly = r.Bool(QStringLiteral("ExportTVOnly"), false);
        TGXME.SyncFolders = SplitSyncFolders(r.Str(QStringLiteral("SyncFolders"), QString()));
        reg.CloseKey();
        return;
    }
    // First start: the key-missing column; the sync-folder list stays as it is.
    TGXE.StartMinimized = false;
    TGXE.AutoStart = false;
    DebugLogging.store(false);
    TGXE.ShowSysTrayBalloonHint = true;
    TGXME.PCNameIP = QStringLiteral("Localhost");
    TGXME.APIKey.clear();
    TGXME.Username.clear();
    TGXME.Password.clear();
    TGXME.APIConnTimeout = 10;
    TGXME.APIReadTimeout = 180;
    TGXME.ShowMMAPICalls = false;
    TGXME.RestrictExport = false;
    TGXME.ExportArtwork = true;
    TGXME.Overwrite = false;
    TGXME.OverwriteFolderJpg = false;
    TGXME.OverwriteTVSeriesArt = false;
    TGXME.OverwriteArt = false;
    TGXME.SuppressOfflineEpisodeErrors = false;
    TGXME.TVOutputMode = QStringLiteral("Collapsed");
    TGXME.ChangesOnly = false;
    TGXME.ChangesSince = QStringLiteral("Last Run");
    TGXE.ExportInterval = 5;
    TGXE.WatchedSyncFreq.clear();
    TGXE.WatchedSyncDay.clear();
    TGXE.WatchedSyncTime.clear();
    TGXME.ScanMovieID = false;
    TGXME.TestExport = true;
    TGXME.ExportTVOnly = false;
}

void KeepExporterSettings(tExporterDialogTexts& d)
{
    // The floors come first because the edits are parsed again further down. "2" becomes "3" and
    // memory gets 3; "abc" counts as 10, passes the test, stays in the edit as typed and puts 10
    // into memory.
    if (StrToIntDef(d.APIConnTimeout, 10) < 3) d.APIConnTimeout = QStringLiteral("3");
    if (StrToIntDef(d.APIReadTimeout, 180) < 120) d.APIReadTimeout = QStringLiteral("120");
    TGXE.StartMinimized = d.StartMinimized;
    DebugLogging.store(d.DebugLogging);
    TGXE.AutoStart = d.AutoStart;
    TGXE.ShowSysTrayBalloonHint = d.ShowSysTrayBalloonHint;
    TGXME.PCNameIP = d.PCNameIP;
    TGXME.APIKey = d.APIKey;
    TGXME.Username = d.UserName;
    TGXME.Password = d.Password;
    TGXME.APIConnTimeout = StrToIntDef(d.APIConnTimeout, 10);
    TGXME.APIReadTimeout = StrToIntDef(d.APIReadTimeout, 180);
    TGXME.ShowMMAPICalls = d.ShowMMAPICalls;
    TGXME.RestrictExport = d.RestrictExport;
    TGXME.ExportArtwork = d.ExportArtwork;
    TGXME.Overwrite = d.Overwrite;
    TGXME.OverwriteFolderJpg = d.OverwriteFolderJpg;
    TGXME.OverwriteTVSeriesArt = d.OverwriteTVSeriesArt;
    TGXME.OverwriteArt = d.OverwriteArt;
    TGXME.SuppressOfflineEpisodeErrors = d.SuppressOfflineEpisodeErrors;
    TGXME.TVOutputMode = d.TVOutputMode;
    TGXME.ChangesOnly = d.ChangesOnly;
    TGXME.ChangesSince = d.ChangesSince;
    // There is no floor here: "0" goes through as 0, and a text that is not a number becomes 5.
    TGXE.ExportInterval = StrToIntDef(d.ExportInterval, 5);
    TGXE.WatchedSyncFreq = d.WatchedSyncFreq;
    TGXE.WatchedSyncDay = d.WatchedSyncDay;
    TGXE.WatchedSyncTime = d.WatchedSyncTime;
    TGXME.ScanMovieID = d.ScanMovieID;
    TGXME.SyncFolders = d.SyncFolders;
}

QList<QPair<QString, RegValue>> ExporterSettingsWrites()
{
    const auto b = [](bool v) { return RegValue::DWord(v ? 1u : 0u); };
    // A negative value wraps to an unsigned one, which tReader::Int turns back.
    const auto i = [](qint32 v) { return RegValue::DWord(quint32(v)); };
    const auto s = [](const QString& v) { return RegValue::String(v); };
    // Names and types must match those in LoadExporterSettings: a value written under another type
    // would be read as missing and replaced by its default.
    return {
        {QStringLiteral("StartMinimized"), b(TGXE.StartMinimized)},
        {QStringLiteral("DebugLogging"), b(DebugLogging.load())},
        {QStringLiteral("AutoStart"), b(TGXE.AutoStart)},
        {QStringLiteral("ShowSysTrayBalloonHint"), b(TGXE.ShowSysTrayBalloonHint)},
        {QStringLiteral("PCNameIP"), s(TGXME.PCNameIP)},
        {QStringLiteral("APIKey"), s(TGXME.APIKey)},
        {QStringLiteral("UserName"), s(TGXME.Username)},
        {QStringLiteral("Password"), s(TGXME.Password)},
        {QStringLiteral("APIConnTimeout"), i(TGXME.APIConnTimeout)},
        {QStringLiteral("APIReadTimeout"), i(TGXME.APIReadTimeout)},
        {QStringLiteral("ShowMMAPICalls"), b(TGXME.ShowMMAPICalls)},
        {QStringLiteral("RestrictExport"), b(TGXME.RestrictExport)},
        {QStringLiteral("ExportArtwork"), b(TGXME.ExportArtwork)},
        {QStringLiteral("Overwrite"), b(TGXME.Overwrite)},
        {QStringLiteral("OverwriteFolderJpg"), b(TGXME.OverwriteFolderJpg)},
        {QStringLiteral("OverwriteTVSeriesArt"), b(TGXME.OverwriteTVSeriesArt)},
        {QStringLiteral("OverwriteArt"), b(TGXME.OverwriteArt)},
        {QStringLiteral("SuppressOfflineEpisodeErrors"), b(TGXME.SuppressOfflineEpisodeErrors)},
        {QStringLiteral("TVOutputMode"), s(TGXME.TVOutputMode)},
        {QStringLiteral("ChangesOnly"), b(TGXME.ChangesOnly)},
        {QStringLiteral("ChangesSince"), s(TGXME.ChangesSince)},
        {QStringLiteral("ExportInterval"), i(TGXE.ExportInterval)},
        {QStringLiteral("WatchedSyncFreq"), s(TGXE.WatchedSyncFreq)},
        {QStringLiteral("WatchedSyncDay"), s(TGXE.WatchedSyncDay)},
        {QStringLiteral("WatchedSyncTime"), s(TGXE.WatchedSyncTime)},
        {QStringLiteral("ScanMovieID"), b(TGXME.ScanMovieID)},
        {QStringLiteral("SyncFolders"), s(SyncFoldersText(TGXME.SyncFolders))},
    };
}

// Success is noted after the last write, so a failure halfway gives false, while the values
// written before it are not taken back here.
bool WriteExporterSettings()
{
    bool ok = false;
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(cTGXEBaseRegPath + cTGXESettingsSubKey, true)) {
            for (const auto& [name, value] : ExporterSettingsWrites()) {
                // The list holds two types, DWORDs and strings, so whatever is not a DWORD goes
                // out as text.
                if (value.type == REG_DWORD)
                    reg.WriteDWord(name, quint32(value.number));
                else
                    reg.WriteString(name, value.text);
            }
            reg.CloseKey();
            ok = true;
        }
    } catch (const Exception&) {
        ok = false;
    }
    // Placed behind the try block so that a key that did not open and a write that threw share one
    // message.
    if (!ok) ShowMessage(QStringLiteral("[ERROR] Could not save Settings to Registry"));
    return ok;
}
