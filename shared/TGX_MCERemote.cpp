/*
 * Compares the buttons set for four roles with the receiver's mapping in the registry and, on an
 * update with administrator rights, writes a changed mapping, the kernel keymap and desktop
 * shortcuts. ConfigureMCERemote reads the live value and a backup as hex text, picks one as
 * baseline and parses it into records; CheckRole edits those records in place, and they are joined
 * again for writing. The mapping is written only after the backup has been read back. One log
 * object goes through the steps and is written out as they finish. WriteMCEStockMapping is a
 * separate path that puts the stock mapping and its keymap in place and reports in lines of text.
 */
#include "shared/TGX_MCERemote.h"
#include "platform/PrivateFiles.h"

#include "platform/Clock.h"
#include "platform/ElevatedRunner.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/RegistryStore.h"
#include "platform/SystemInfo.h"
#include "shared/TGX_MCEKeymap.h"
#include "shared/TGX_MCERemoteTables.h"
#include "shared/TGX_MCEShortcuts.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// A read that returns this text counts as "no such value"; steps 4, 5 and 8 decide by comparing
// with it. An empty text therefore counts as a value that is present.
const QString kError = QStringLiteral("ERROR");

// The receiver's key as the log names it.
QString LoggedKey() { return QStringLiteral("HKEY_LOCAL_MACHINE\\") + MCERemoteKey; }

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QString ReadHex(const QString& value) { return ReadRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, value, QStringLiteral("Hex")); }

bool WriteHex(const QString& value, const QString& hex) { return WriteRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, value, hex); }

// One role: its word in the log, its setting, its flag, and the keyboard record it needs.
struct tRole
{
    const char* Word;
    // Pointers to members let one CheckRole serve all the roles: it reads the button's name
    // through this one and sets the result flag through the next.
    QString tMCERemoteSettings::*Setting;
    bool tMCERegRecord::*Changed;
    // Two-digit hex texts, compared as text with the record's fields. The pair also has to be in
    // kChordKeys for the button to reach the Linux keymap: "05" with "25" becomes KEY_PROG1 there,
    // while a chord unknown to that table is left out.
    const char* Modifier;
    const char* Key;
};
// Checked in this order on one shared list of records. When two roles are set to the same button,
// the later one finds the record the earlier one has just set and rewrites it.
const tRole kRoles[] = {
    {"Launch", &tMCERemoteSettings::ButtonLaunch, &tMCERegRecord::ChangedLaunch, "05", "25"},
    {"Close", &tMCERemoteSettings::ButtonClose, &tMCERegRecord::ChangedClose, "04", "3D"},
    {"Music", &tMCERemoteSettings::ButtonMusic, &tMCERegRecord::ChangedMusic, "05", "26"},
    {"Movie", &tMCERemoteSettings::ButtonMovie, &tMCERegRecord::ChangedMovie, "05", "24"},
};

// The run's debug log. After each step the file holds every line so far: the run starts a new
// file and appends the lines of each step to it, which leaves the same file as rewriting the
// whole list each time without truncating a file (which file systems flush to disk).
class tMCEDebugLog
{
public:
    tMCEDebugLog(bool on, const QString& file) : on_(on), file_(file) {}
    void Add(const QString& line)
    {
        // Only gathered here; nothing reaches the file before the next Write.
        if (on_) pending_ += line + QStringLiteral("\r\n");
    }
    void Write()
    {
        if (!on_) return;
        // The first Write opens the file, and it stays open until the log object ends. When
        // opening fails, the gathered lines are kept and the next Write tries again.
        if (!f_.isOpen()) {
            const QString dir = QFileInfo(file_).absolutePath();
            if (!QFileInfo(dir).isDir()) QDir().mkpath(dir);
            // Removed and not just truncated, because open applies the permissions passed to it
            // only when it creates the file; an old file would keep its own.
            QFile::remove(file_);
            f_.setFileName(file_);
            // The check's log names the machine's devices and settings: owner-only, as every log.
            if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner)) return;
            KeepFileOwnerOnly(f_.handle());
            KeepLogsFolderOwnerOnly(file_);
        }
        f_.write(pending_.toUtf8());
        // Hands the lines to the system at once, so they are in the file even if the program ends
        // abruptly in a later step.
        f_.flush();
        pending_.clear();
    }
    bool On() const { return on_; }

private:
    bool on_;
    QString file_;
    QString pending_;
    QFile f_;
};

void LogRecords(tMCEDebugLog& log, const QList<tMCECodeRecord>& records)
{
    // Spares building a line per record when nothing would be logged.
    if (!log.On()) return;
    for (int i = 0; i < records.size(); ++i) log.Add(MCECodeRecordLine(i + 1, records.at(i)));
}

// Checks one role against the records and, when it differs, gives its button the role's
// record (appending one when the button has none).
void CheckRole(const tRole& role, const tMCERemoteSettings& settings, QList<tMCECodeRecord>& records, tMCERegRecord& info, tMCEDebugLog& log)
{
    const QString word = QString::fromLatin1(role.Word);
    // A reference into info, so each assignment below goes straight into the result the caller
    // returns. It is cleared first because the early return must leave the flag false.
    bool& changed = info.*role.Changed;
    changed = false;
    const QString setting = settings.*role.Setting;
    if (setting.isEmpty() || setting == QLatin1String("None")) {
        log.Add(QStringLiteral(" * ") + word + QStringLiteral(" button set to None, not checking against Registry"));
        return;
    }
    const QString code = GetButtonIDFromRemoteButtonTable(setting);
    log.Add(QStringLiteral(" * Configured ") + word + QStringLiteral(" Button ") + Quoted(setting) + QStringLiteral(" has Button ID ") + Quoted(code));
    // A button name the table does not know leaves the records alone and the flag false.
    if (code != QLatin1String("Unknown")) {
        const QString modifier = QString::fromLatin1(role.Modifier), key = QString::fromLatin1(role.Key);
        qsizetype found = -1;
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records.at(i).ButtonID == code) {
                // The first record of the button decides; later ones with the same ButtonID stay
                // as they are.
                found = i;
                break;
            }
        if (found < 0) {
            // Holds only the button's ID for now. Setting changed makes the block further down
            // fill in the other fields.
            tMCECodeRecord added;
            added.ButtonID = code;
            records.append(added);
            found = records.size() - 1;
            changed = true;
        } else {
            const tMCECodeRecord& r = records.at(found);
            // The three parts are compared and not the whole MCECode. For Launch the record must
            // have type "04", modifier "05" and key "25".
            if (r.KeyType != QLatin1String("04") || r.KeyModifier != modifier || r.KeyHIDVal != key) {
                changed = true;
                log.Add(QStringLiteral(" * Found same Button [") + QStringLiteral("%1").arg(found + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("] ") +
                    Quoted(setting) + QStringLiteral(" with a different configuration in the Registry"));
            }
        }
        if (changed) {
            // Taken by index only now: the append above may have moved the list's storage, which
            // would leave an earlier reference dangling.
            tMCECodeRecord& r = records[found];
            r.KeyType = QStringLiteral("04");
            r.KeyModifier = modifier;
            r.KeyHIDVal = key;
            DescribeMCECodeRecord(r);
            // Rebuilt so that the code agrees with the fields just set; MCERecordScancode later
            // reads its zero bytes. Button "0D" in the Launch role gives "0D" + "000000" + "04" +
            // "05" + "25" = "0D000000040525", 14 digits for 7 bytes.
            r.MCECode = r.ButtonID + QStringLiteral("000000") + r.KeyType + r.KeyModifier + r.KeyHIDVal;
        }
    }
    log.Add(QStringLiteral(" * ") + word + (changed ? QStringLiteral(" button configuration does not match") : QStringLiteral(" button configuration matches")));
}

// Writes the keymap of the records just written and logs where it is.
void WriteKeymap(const QList<tMCECodeRecord>& records, tMCEDebugLog& log)
{
    // Called after the registry has been written. A failure here ends up in the log only: it
    // neither undoes the mapping nor changes the message the user gets.
    const tMCEKeymap map = BuildMCEKeymap(records);
    const QString file = MCEKeymapFile();
    log.Add(QStringLiteral("Writing Linux Keymap for the Kernel's IR Receiver: ") + Quoted(file));
    for (const QString& l : map.LeftOut) log.Add(l);
    QString error;
    if (WriteMCEKeymap(map.Toml, &error))
        log.Add(QStringLiteral(" * Keymap written with ") + QString::number(map.Keys) + QStringLiteral(" keys.  Load it with: ir-keytable -c -w ") + Quoted(file));
    else
        log.Add(QStringLiteral("   [ERROR] Failed to write the keymap: ") + error);
    log.Add(QStringLiteral(" "));
}

// One shortcut of step 11 with its closing line and, when saved, its message.
void MakeShortcut(const QString& arguments, const QString& folder, const QString& created, const QString& notCreated, const QString& message, tMCEDebugLog& log)
{
    // The lambda passes the lines reported while the link is made into this run's log, ahead of
    // the closing line.
    const bool saved = CreateDesktopShellLink(arguments, folder, [&log](const QString& l) { log.Add(l); });
    log.Add(saved ? created : notCreated);
    log.Write();
    // A shortcut that was not created shows no message; only the log tells of it.
    if (saved) ShowMessage(message);
}

} // namespace

// With Update false the registry is only read: the records change in memory alone, and the
// returned flags tell which roles differ from the live mapping. With Update true the comparison is
// made against the baseline chosen in step 5.
tMCERegRecord ConfigureMCERemote(bool Update, const tMCERemoteSettings& S)
{
    tMCERegRecord info;
    const QString K = LoggedKey();
    // A check and an update have files of their own, so neither replaces the other's log.
    // ProgramFolder has to end with a slash, as none is added.
    tMCEDebugLog log(S.Debug, S.ProgramFolder + QStringLiteral("Logs/") + (Update ? QStringLiteral("DebugLog_MCERegUpdate.txt") : QStringLiteral("DebugLog_MCERegCheck.txt")));

    // 1. The log's header.
    if (log.On()) {
        const QDateTime now = Clock().Now();
        const QLocale locale = QLocale::system();
        log.Add(QStringLiteral("Debug Log Generated ") + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral(" with TGX v") + S.Version);
        log.Add(QString(65, QLatin1Char('-')));
        log.Add(QStringLiteral(" "));
        log.Write();
    }

    // 2. Rights.
    info.IsAdmin = IsAdministrator();
    log.Add(info.IsAdmin ? QStringLiteral("TGX Run as Administrator") : QStringLiteral("TGX does not have Administrator rights"));
    log.Add(QStringLiteral(" "));
    log.Add(QStringLiteral("Reading ") + K + QStringLiteral(": ") + MCEMappingValue);
    // The coming read is announced and written out first, so the file shows where a run stopped if
    // it never got past it.
    log.Write();

    // 3. The live mapping.
    QString working = ReadHex(MCEMappingValue);
    log.Add(QStringLiteral(" * Registry Value=") + Quoted(working));
    log.Add(QStringLiteral(" "));
    log.Add(QStringLiteral("Reading ") + K + QStringLiteral(": ") + MCEBackupValue);
    log.Write();

    // 4. The backups: ours, else the other tool's.
    QString backup = ReadHex(MCEBackupValue);
    log.Add(QStringLiteral(" * Registry Value=") + Quoted(backup));
    log.Add(QStringLiteral(" "));
    // Stands for this program's own backup only. When just the other tool's backup exists the flag
    // stays false, although the variable backup then holds that one; step 5 relies on the
    // difference.
    info.RegBackedUp = backup != kError;
    if (!info.RegBackedUp) {
        log.Add(QStringLiteral(" * Checking for pre-existing backup from Advanced MCE Remote Mapper"));
        log.Add(QStringLiteral("   * Reading ") + K + QStringLiteral(": ") + MCEOtherBackupValue);
        backup = ReadHex(MCEOtherBackupValue);
        log.Add(QStringLiteral("     * Registry Value=") + Quoted(backup));
        log.Add(QStringLiteral(" "));
    }
    log.Write();

    // 5. The baseline of an update: the mapping as it was before the front end first changed it.
    if (Update) {
        if (info.RegBackedUp) {
            // Starting from the backup keeps updates from piling up: when Launch moves from one
            // button to another, the first button gets its original record back. It also means a
            // role can be flagged as changed although the live mapping already has it.
            working = backup;
            log.Add(QStringLiteral("Using Backup Values as baseline for applying new changes to Registry"));
        } else {
            const bool other = backup != kError;
            if (other) log.Add(QStringLiteral("Copying existing Advanced MCE Remote Mapper backup as source for new TGX Backup"));
            log.Add(QStringLiteral("Creating Backup: ") + K + QStringLiteral(": ") + MCEBackupValue);
            // The other tool's backup is preferred to the live value, which may already carry
            // changes.
            const QString source = other ? backup : working;
            // The && keeps the text "ERROR" from being stored as a backup when neither value could
            // be read. The result only chooses the log line; step 8 decides by reading the value
            // again.
            const bool written = source != kError && WriteHex(MCEBackupValue, source);
            log.Add(written ? QStringLiteral(" * Backup written successfully") : QStringLiteral(" * Backup failed"));
            log.Add(QStringLiteral(" "));
            if (other) {
                working = backup;
                log.Add(QStringLiteral("Using Advanced MCE Remote Mapper Backup Values as baseline for applying new changes to Registry"));
            } else {
                log.Add(QStringLiteral("Using current Registry Values as baseline for applying new changes to Registry"));
            }
        }
        log.Write();
    }

    // 6. The records.
    QList<tMCECodeRecord> records = ParseMCECodes(working);
    log.Add(QStringLiteral(" "));
    log.Add(QStringLiteral("Converting Registry Binary Byte String to ") + QString::number(records.size()) + QStringLiteral(" MCE Code Records:"));
    LogRecords(log, records);
    log.Add(QStringLiteral(" "));
    log.Add(QStringLiteral("Checking if Configured Buttons match the Registry:"));
    log.Write();

    // 7. The roles.
    for (const tRole& role : kRoles) CheckRole(role, S, records, info, log);
    log.Write();

    // 8 to 11: the update itself.
    if (Update && info.IsAdmin) {
        // An update without administrator rights skips everything in this block and goes on to
        // step 12, so its caller gets just the flags.
        log.Add(QStringLiteral(" "));
        log.Add(QStringLiteral("Re-verifying Registry Backup Exists Before Applying Registry Updates:"));
        log.Add(QStringLiteral(" * Reading ") + K + QStringLiteral(": ") + MCEBackupValue);
        // Read back from the registry instead of relying on the earlier write, because the next
        // write replaces the live mapping and the backup is what a later update starts from.
        const QString again = ReadHex(MCEBackupValue);
        info.RegBackedUp = again != kError;
        log.Add(QStringLiteral(" * Registry Value=") + Quoted(again));
        log.Add(QStringLiteral(" "));
        if (!info.RegBackedUp) {
            log.Add(QStringLiteral(" "));
            log.Add(QStringLiteral("[ERROR] Failed to back up original registry value.  Aborting update."));
            log.Add(QStringLiteral(" "));
            log.Write();
            // The mapping and the keymap are not touched in this case, but the shortcuts further
            // down are still made.
            ShowMessage(Translation->fErrorRegistryBackupFailed);
        } else {
            log.Add(QStringLiteral(" "));
            log.Add(QStringLiteral("Backup exists."));
            log.Add(QStringLiteral(" "));
            log.Add(QStringLiteral("New Values to Write to Registry:"));
            LogRecords(log, records);
            log.Add(QStringLiteral(" "));
            // Covers the whole list, so records no role has changed are written back along with
            // the edited ones.
            const QString value = JoinMCECodes(records);
            log.Add(QStringLiteral("Converting ") + QString::number(records.size()) + QStringLiteral(" MCE Code Records to Registry Binary Byte String"));
            log.Add(QStringLiteral("Registry Value=") + Quoted(value));
            log.Add(QStringLiteral(" "));
            log.Add(QStringLiteral("Writing Updates to ") + K + QStringLiteral(": ") + MCEMappingValue);
            const bool written = WriteHex(MCEMappingValue, value);
            log.Add(written ? QStringLiteral(" * Registry updated successfully.  Please reboot to apply MCE Remote Control configuration changes.")
                            : QStringLiteral("   [ERROR] Failed to update registry with new MCE Remote Control configuration."));
            log.Add(QStringLiteral(" "));
            // Only after a successful write, so the keymap does not describe records the registry
            // never received.
            if (written) WriteKeymap(records, log);
            log.Write();
            // Depends on the registry write alone; a keymap that could not be written still gives
            // the success message.
            ShowMessage(written ? Translation->fRegistryUpdateSucceeded : Translation->fErrorRegistryUpdateFailed);
        }

        // 11. The shortcuts, also after a failed backup.
        log.Add(QStringLiteral("Beginning Shortcut Creation Routine:"));
        MakeShortcut(QString(), S.ProgramFolder, QStringLiteral(" * TGX default shortcut created successfully"),
            QStringLiteral(" * Default Shortcut was not created"), QStringLiteral("Default link has been created ..."), log);
        MakeShortcut(QStringLiteral(" -Music"), S.ProgramFolder, QStringLiteral(" * TGX Music shortcut created successfully"),
            QStringLiteral(" * Music Shortcut was not created"), QStringLiteral("Music link has been created ..."), log);
        MakeShortcut(QStringLiteral(" -Movie"), S.ProgramFolder, QStringLiteral(" * TGX Movie shortcut created successfully"),
            QStringLiteral(" * Movie Shortcut was not created"), QStringLiteral("Movie link has been created ..."), log);
    }

    // 12. The end.
    log.Add(QStringLiteral(" "));
    // Marks a run that went through to its end; a log without this line stopped earlier.
    log.Add(QStringLiteral("END OF DEBUG LOG"));
    log.Write();
    // After an update with administrator rights RegBackedUp comes from the second read in step 8.
    // Otherwise it is still the answer of step 4, taken before step 5 tried to create a backup.
    return info;
}

// The work is left to the verb run with administrator rights; the caller gets no result back from
// here.
void RestoreMCEDefaults() { RunAdminVerb(QStringLiteral("restore-mce-defaults")); }

// True only when both the registry value and the keymap were written. The registry comes first and
// is not rolled back, so false can also mean that the stock mapping is in place without its
// keymap. The backup values are neither read nor changed.
bool WriteMCEStockMapping(QStringList& Report)
{
    const QString stock = MCEStockMapping();
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // The true asks for the key to be created when it is missing, so a machine without it can
    // still receive the mapping.
    if (!reg.OpenKey(MCERemoteKey, true)) {
        Report.append(QStringLiteral("Cannot open or create the key ") + LoggedKey() + QStringLiteral(" (") + RegistryMachineHiveDir() +
            QStringLiteral(")"));
        return false;
    }
    try {
        // The stock mapping is hex text, two digits per byte, so each 14-digit record becomes 7
        // bytes in the registry.
        reg.WriteBinaryData(MCEMappingValue, QByteArray::fromHex(stock.toLatin1()));
    } catch (const ERegistryException& e) {
        Report.append(QStringLiteral("Cannot write ") + LoggedKey() + QStringLiteral(": ") + MCEMappingValue + QStringLiteral(": ") + e.Message());
        return false;
    }
    // A record takes 14 hex digits, so a text of 42 digits is reported as 3 records.
    Report.append(QStringLiteral("Wrote the stock mapping (") + QString::number(stock.size() / 14) + QStringLiteral(" records) to ") + LoggedKey() +
        QStringLiteral(": ") + MCEMappingValue);
    // Built from the same text that went into the registry, so both describe the same buttons.
    // Records without a scancode or key are reported but do not make the call fail.
    const tMCEKeymap map = BuildMCEKeymap(ParseMCECodes(stock));
    Report.append(map.LeftOut);
    QString error;
    if (!WriteMCEKeymap(map.Toml, &error)) {
        Report.append(QStringLiteral("Cannot write the keymap: ") + error);
        return false;
    }
    Report.append(QStringLiteral("Wrote the keymap with ") + QString::number(map.Keys) + QStringLiteral(" keys: ") + MCEKeymapFile());
    return true;
}
