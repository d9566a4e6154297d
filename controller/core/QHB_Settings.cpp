/*
 * Moves the controller's settings between the registry, the settings dialog and the global
 * variables, with one table that says for each setting its type, defaults and place in memory.
 * LoadConfig runs through the table and stores what it reads, then sets the engine's fixed values.
 * For a save, SettingsFromDialog corrects the dialog's texts and builds a list of writes without
 * storing anything; KeepSettingsInMemory and WriteSettingsToRegistry then each apply that list to
 * their own side. A write carries the value in both forms, because the share password is scrambled
 * in the registry and plain in memory.
 */
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/SystemInfo.h"
#include "shared/TGX_Logging.h"

#include <functional>

namespace {

// ---- Scramble

quint16 nextKey(quint16 key, quint8 scrambled)
{
    // The next key depends on the scrambled byte, which both directions have at hand, so
    // scrambling and unscrambling run through the same keys. The result is cut to 16 bits and
    // wraps.
    return quint16((quint32(key) + scrambled) * cScrambleMultiplier + cScrambleAddend);
}

int hexDigit(QChar c)
{
    // Knows upper-case digits only; UnscrambleText converts its input before it asks.
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// ---- The settings table

enum class tKind {
    Bool,
    Int,
    Text
};

// One stored setting: its registry name and type, its value when the Settings key exists but
// the value does not, its value on a first start (no Settings key), and where it lives in
// memory. Listed in the order LoadConfig reads them.
struct tSettingDef
{
    const char* Name;
    tKind Kind;
    std::function<QVariant()> Default;
    std::function<QVariant()> KeyMissing;
    std::function<void(const QVariant&)> Keep;
};

QVariant b(bool v) { return QVariant(v); }
QVariant i(qint32 v) { return QVariant(v); }
QVariant t(const char* v) { return QVariant(QString::fromUtf8(v)); }

const QList<tSettingDef>& settingsTable()
{
    // Default and KeyMissing are functions, so the login name is looked up when it is needed and
    // not when the table is built. The two differ for DebugLogging alone: on when its value is
    // missing from an existing key, off on a first start. The names are also the registry names,
    // so renaming one loses the value users have stored.
    static const QList<tSettingDef> table = {
        {"OverrideUsername", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { QHB.OverrideUsername = v.toBool(); }},
        {"ShareUsername", tKind::Text, [] { return QVariant(DefaultShareUsername()); }, [] { return QVariant(DefaultShareUsername()); },
            [](const QVariant& v) { TGXME.ShareUsername = v.toString(); }},
        {"SharePassword", tKind::Text, [] { return t(""); }, [] { return t(""); },
            [](const QVariant& v) { TGXME.SharePassword = v.toString(); }},
        {"StartMinimized", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { QHB.StartMinimized = v.toBool(); }},
        {"AutoStart", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { QHB.AutoStart = v.toBool(); }},
        {"DebugLogging", tKind::Bool, [] { return b(true); }, [] { return b(false); },
            [](const QVariant& v) { DebugLogging.store(v.toBool()); }},
        {"ShowSysTrayBalloonHint", tKind::Bool, [] { return b(true); }, [] { return b(true); },
            [](const QVariant& v) { QHB.ShowSysTrayBalloonHint = v.toBool(); }},
        {"PCNameIP", tKind::Text, [] { return t("Localhost"); }, [] { return t("Localhost"); },
            [](const QVariant& v) { TGXME.PCNameIP = v.toString(); }},
        {"APIKey", tKind::Text, [] { return t(""); }, [] { return t(""); },
            [](const QVariant& v) { TGXME.APIKey = v.toString(); }},
        {"UserName", tKind::Text, [] { return t(""); }, [] { return t(""); },
            [](const QVariant& v) { TGXME.Username = v.toString(); }},
        {"Password", tKind::Text, [] { return t(""); }, [] { return t(""); },
            [](const QVariant& v) { TGXME.Password = v.toString(); }},
        {"APIConnTimeout", tKind::Int, [] { return i(10); }, [] { return i(10); },
            [](const QVariant& v) { TGXME.APIConnTimeout = v.toInt(); }},
        {"APIReadTimeout", tKind::Int, [] { return i(180); }, [] { return i(180); },
            [](const QVariant& v) { TGXME.APIReadTimeout = v.toInt(); }},
        {"ShowMMAPICalls", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { TGXME.ShowMMAPICalls = v.toBool(); }},
        {"ExportMoviePosters", tKind::Bool, [] { return b(true); }, [] { return b(true); },
            [](const QVariant& v) { TGXME.ExportMoviePosters = v.toBool(); }},
        {"SuppressOfflineEpisodeErrors", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { TGXME.SuppressOfflineEpisodeErrors = v.toBool(); }},
        {"ChangesSince", tKind::Text, [] { return t("Last Run"); }, [] { return t("Last Run"); },
            [](const QVariant& v) { TGXME.ChangesSince = v.toString(); }},
        {"ExportInterval", tKind::Int, [] { return i(5); }, [] { return i(5); },
            [](const QVariant& v) { QHB.ExportInterval = v.toInt(); }},
        {"FullRefreshFreq", tKind::Text, [] { return t("Weekly"); }, [] { return t("Weekly"); },
            [](const QVariant& v) { QHB.FullRefreshFreq = v.toString(); }},
        {"FullRefreshDay", tKind::Text, [] { return t("Thu"); }, [] { return t("Thu"); },
            [](const QVariant& v) { QHB.FullRefreshDay = v.toString(); }},
        {"FullRefreshTime", tKind::Text, [] { return t("02:00"); }, [] { return t("02:00"); },
            [](const QVariant& v) { QHB.FullRefreshTime = v.toString(); }},
        {"TestExport", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { TGXME.TestExport = v.toBool(); }},
        {"ExportTVOnly", tKind::Bool, [] { return b(false); }, [] { return b(false); },
            [](const QVariant& v) { TGXME.ExportTVOnly = v.toBool(); }},
    };
    return table;
}

const tSettingDef& settingDef(const QString& name)
{
    // The reference returned points into the static table and stays valid. An unknown name is a
    // programming error and throws.
    for (const tSettingDef& d : settingsTable())
        if (name == QLatin1String(d.Name)) return d;
    throw EArgumentException(QStringLiteral("No setting ") + name);
}

// Bool and Int share REG_DWORD, so the type check in readSetting cannot tell them apart.
quint32 registryType(tKind kind) { return kind == tKind::Text ? REG_SZ : REG_DWORD; }

// The value of d in the open key: its content when it is stored with d's type, else d's
// default (a value of another type is noted in the debug log).
QVariant readSetting(const TRegistry& reg, const tSettingDef& d, QStringList& notes)
{
    // The notes are collected and not logged here, because DebugLogging is itself one of the
    // settings being read.
    const QString name = QString::fromLatin1(d.Name);
    RegValue v;
    if (!reg.ReadValue(name, v)) return d.Default();
    // An ExportInterval stored as the text "10", for example, is not converted: the setting
    // becomes 5 and a note is kept.
    if (v.type != registryType(d.Kind)) {
        notes.append(QStringLiteral("Setting ") + name + QStringLiteral(" is stored with registry type ") +
            QString::number(v.type) + QStringLiteral(", not ") + QString::number(registryType(d.Kind)) +
            QStringLiteral("; its default is used"));
        return d.Default();
    }
    switch (d.Kind) {
    // Any number but 0 counts as true, although storedForm writes only 0 and 1.
    case tKind::Bool: return QVariant(quint32(v.number) != 0);
    // Going through quint32 keeps the bit pattern, so a stored 0xFFFFFFFF reads as -1, the reverse
    // of what storedForm does.
    case tKind::Int: return QVariant(qint32(quint32(v.number)));
    case tKind::Text: break;
    }
    // The one setting stored scrambled. Stored text with a character that is no hex digit in a
    // complete pair comes back empty.
    if (name == QLatin1String("SharePassword")) return QVariant(UnscrambleText(v.text, cShareScrambleKey));
    return QVariant(v.text);
}

// The export-engine settings the controller holds fixed, whatever the registry says.
void setFixedEngineSettings()
{
    // No row of the settings table stores into these fields, so a registry value with such a name
    // has no effect.
    TGXME.RestrictExport = false;
    TGXME.ExportArtwork = true;
    TGXME.Overwrite = true;
    TGXME.OverwriteFolderJpg = true;
    TGXME.OverwriteArt = true;
    TGXME.OverwriteTVSeriesArt = true;
    TGXME.TVOutputMode = QStringLiteral("Collapsed");
    TGXME.ChangesOnly = true;
    TGXME.ScanMovieID = false;
}

RegValue storedForm(const tSettingDef& d, const QVariant& value)
{
    // The counterpart of readSetting: a change to the stored form of a kind has to be made in
    // both, or saved values fall back to their defaults on the next load.
    switch (d.Kind) {
    case tKind::Bool: return RegValue::DWord(value.toBool() ? 1 : 0);
    case tKind::Int: return RegValue::DWord(quint32(value.toInt()));
    case tKind::Text: break;
    }
    if (QLatin1String(d.Name) == QLatin1String("SharePassword"))
        return RegValue::String(ScrambleText(value.toString(), cShareScrambleKey));
    return RegValue::String(value.toString());
}

} // namespace

QString ScrambleText(const QString& Text, quint16 StartKey)
{
    const QByteArray bytes = Text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    quint16 key = StartKey;
    static const char digits[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // The high byte of the key masks the character. With key 0x1234 the letter A, 0x41,
        // becomes 0x41 ^ 0x12 = 0x53 and is written as "53".
        const quint8 c = quint8(quint8(ch) ^ quint8(key >> 8));
        // Has to follow the masking, since it takes the scrambled byte and sets the key for the
        // next one.
        key = nextKey(key, c);
        out.append(QLatin1Char(digits[c >> 4]));
        out.append(QLatin1Char(digits[c & 15]));
    }
    return out;
}

QString UnscrambleText(const QString& Scrambled, quint16 StartKey)
{
    const QString text = Scrambled.toUpper();
    QByteArray plain;
    plain.reserve(text.size() / 2);
    quint16 key = StartKey;
    // Takes two digits at a time; a single digit left at the end is ignored.
    for (qsizetype p = 0; p + 1 < text.size(); p += 2) {
        const int hi = hexDigit(text.at(p)), lo = hexDigit(text.at(p + 1));
        // One bad digit drops the whole text, so no partly decoded password is returned.
        if (hi < 0 || lo < 0) return QString();
        const quint8 c = quint8(hi * 16 + lo);
        // The same XOR undoes the mask: 0x53 ^ 0x12 gives 0x41 again. The key moves on with c, the
        // scrambled byte, and not with the plain one.
        plain.append(char(c ^ quint8(key >> 8)));
        key = nextKey(key, c);
    }
    // The bytes are converted together at the end, because a character may take several UTF-8
    // bytes.
    return QString::fromUtf8(plain);
}

QString DefaultShareUsername() { return LoginUserName(); }

void LoadConfig()
{
    QStringList notes;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        // The other branch is taken whenever the key cannot be opened, and every setting then gets
        // its first-start value.
        if (reg.OpenKeyReadOnly(TGXME.BaseRegPath + cSettingsSubKey)) {
            for (const tSettingDef& d : settingsTable()) d.Keep(readSetting(reg, d, notes));
            reg.CloseKey();
        } else {
            for (const tSettingDef& d : settingsTable()) d.Keep(d.KeyMissing());
        }
    }
    setFixedEngineSettings();
    // Written after the whole table has been stored, so DebugLogging already holds its loaded
    // value.
    for (const QString& note : notes) WriteDebugLog(note);
    WriteDebugLog(QStringLiteral("Config Loaded"));
}

tSettingsSave SettingsFromDialog(const tSettingsDialogTexts& Dialog, const QString& LoginName)
{
    tSettingsSave save;
    // Works on a copy that goes back with the result, so the caller can show the corrected texts.
    save.Dialog = Dialog;
    tSettingsDialogTexts& d = save.Dialog;

    // Text that is no number counts as 10 and passes; "2" is replaced by "3". The value is then
    // read again from the corrected text.
    if (StrToIntDef(d.APIConnTimeout, 10) < 3) d.APIConnTimeout = QStringLiteral("3");
    const qint32 connTimeout = StrToIntDef(d.APIConnTimeout, 10);
    // The same with a least value of 120 and a fallback of 180: "60" becomes "120".
    if (StrToIntDef(d.APIReadTimeout, 180) < 120) d.APIReadTimeout = QStringLiteral("120");
    const qint32 readTimeout = StrToIntDef(d.APIReadTimeout, 180);

    // Without the override the login name is saved as ShareUsername, whatever the dialog's field
    // holds. TestExport and ExportTVOnly are in the settings table but not in this list, so saving
    // the dialog leaves their stored values alone.
    const QList<QPair<const char*, QVariant>> values = {
        {"OverrideUsername", d.OverrideUsername},
        {"ShareUsername", d.OverrideUsername ? d.ShareUsername : LoginName},
        {"SharePassword", d.SharePassword},
        {"StartMinimized", d.StartMinimized},
        {"DebugLogging", d.DebugLogging},
        {"AutoStart", d.AutoStart},
        {"ShowSysTrayBalloonHint", d.ShowSysTrayBalloonHint},
        {"PCNameIP", d.PCNameIP},
        {"APIKey", d.APIKey},
        {"UserName", d.UserName},
        {"Password", d.Password},
        {"APIConnTimeout", connTimeout},
        {"APIReadTimeout", readTimeout},
        {"ShowMMAPICalls", d.ShowMMAPICalls},
        {"ExportMoviePosters", d.ExportMoviePosters},
        {"SuppressOfflineEpisodeErrors", d.SuppressOfflineEpisodeErrors},
        {"ChangesSince", d.ChangesSince},
        {"ExportInterval", StrToIntDef(d.ExportInterval, 5)},
        {"FullRefreshFreq", d.FullRefreshFreq},
        {"FullRefreshDay", d.FullRefreshDay},
        {"FullRefreshTime", d.FullRefreshTime},
    };
    for (const auto& [name, value] : values) {
        // Every name in the list above needs a row in the settings table, or this throws and
        // nothing is returned to save.
        const tSettingDef& def = settingDef(QString::fromLatin1(name));
        save.Writes.append({QString::fromLatin1(name), value, storedForm(def, value)});
    }
    return save;
}

void KeepSettingsInMemory(const QList<tSettingWrite>& Writes)
{
    // Goes through the same Keep functions as LoadConfig, so both ways put a setting in the same
    // place. An unknown name throws after the writes before it have been kept.
    for (const tSettingWrite& w : Writes) settingDef(w.Name).Keep(w.Value);
}

bool WriteSettingsToRegistry(const QList<tSettingWrite>& Writes)
{
    bool ok = false;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        // The second argument lets the key be created, as is needed for the first save.
        if (reg.OpenKey(TGXME.BaseRegPath + cSettingsSubKey, true)) {
            try {
                for (const tSettingWrite& w : Writes) {
                    const RegValue& v = w.Stored;
                    // Stored already has its final form, including the scrambled password, so only
                    // the registry type is left to choose.
                    if (v.type == REG_DWORD)
                        reg.WriteDWord(w.Name, quint32(v.number));
                    else
                        reg.WriteString(w.Name, v.text);
                }
                // Reached only when every write went through. An ERegistryException skips it, but
                // the values written before that stay in the registry, and the key is still closed
                // below.
                ok = true;
            } catch (const ERegistryException&) {
            }
            reg.CloseKey();
        }
    }
    // Covers both a key that could not be opened and a write that failed, and waits until the
    // registry object is gone before it shows the message.
    if (!ok) ShowMessage(QStringLiteral("[ERROR] Could not save Settings to Registry"));
    return ok;
}
