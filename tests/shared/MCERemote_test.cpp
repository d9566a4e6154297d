// The MCE remote's receiver mapping: the tables and their lookups, the record codec, the
// check and update against a temporary machine hive (golden logs, backups, shortcuts, keymap),
// the stock mapping, and the keymap checked by the kernel tool's own parser where it exists.
#include <gtest/gtest.h>

#include "platform/DesktopEntry.h"
#include "platform/RegistryStore.h"
#include "shared/TGX_MCEKeymap.h"
#include "shared/TGX_MCERemote.h"
#include "shared/TGX_MCERemoteTables.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

#include <QFileInfo>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

// The 41 stock records written out from the stock table, independently of the code.
const QString kStock = QStringLiteral(
    "0100000004001E"
    "0200000004001F"
    "03000000040020"
    "04000000040021"
    "05000000040022"
    "06000000040023"
    "07000000040024"
    "08000000040025"
    "09000000040026"
    "00000000040027"
    "0B000000040028"
    "0A000000040029"
    "1D000000040225"
    "1C000000040220"
    "1F000000040051"
    "1E000000040052"
    "2100000004004F"
    "20000000040050"
    "22000000040028"
    "4E000000010802"
    "0F000000010902"
    "23000000012402"
    "3B000000010402"
    "1600000001B000"
    "1800000001B100"
    "1700000001B200"
    "1400000001B300"
    "1500000001B400"
    "1A00000001B500"
    "1B00000001B600"
    "1900000001B700"
    "6E00000001CD00"
    "1000000001E900"
    "1100000001EA00"
    "0E00000001E200"
    "26000000018D00"
    "12000000019C00"
    "13000000019D00"
    "0C000000038200"
    "29000000038300"
    "2A000000038200");

// The stock value after launch "Green" and close "Record": record 26 (button 17) changed in
// place, one record for 5C appended.
QString UpdatedStock()
{
    QString v = kStock;
    // A record is 7 bytes or 14 hex digits, so record 26 starts at digit 25 * 14 = 350. The button
    // code 17000000 stays; the rest becomes type 04, modifier 04 and key 3D, the chord for which
    // the keymap has KEY_CLOSE.
    v.replace(25 * 14, 14, QStringLiteral("1700000004043D"));
    return v + QStringLiteral("5C000000040525");
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // The old value is read in the initialisers, before the body overwrites it.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // An unset variable is unset again instead of being left behind with an empty value; had_ is
    // kept because old_ is empty in both cases.
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object, as a string literal
    // does.
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A program folder, a machine hive, an applications folder, scripted prompts and a still clock.
struct MCEMachine
{
    // Stands first because the value of data is built from its path; as the first member it is
    // also destroyed last, after the environment has been restored.
    TestProgramDir dir;
    ScopedEnv data{"XDG_DATA_HOME", (dir.path() + "data").toUtf8()};
    ScopedScriptedPrompts prompts;
    ScopedFakeClock clock;

    // Writes the hex text as binary data and creates the key where it is missing. A failed open
    // ends this method but not the calling test, since a gtest assertion returns from its own
    // function.
    void Set(const QString& value, const QString& hex) const
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(MCERemoteKey, true));
        reg.WriteBinaryData(value, QByteArray::fromHex(hex.toLatin1()));
    }
    // Gives the value as upper-case hex, or "ERROR" when the key or the value does not exist.
    QString Get(const QString& value) const { return ReadRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, value, "Hex"); }
    // By default the music and movie roles name no button, so a test sees just the roles it
    // passes. Debug is on because the tests read the logs, and the version must match the one in
    // DateLine.
    tMCERemoteSettings Settings(const QString& launch, const QString& close, const QString& music = "None", const QString& movie = "") const
    {
        tMCERemoteSettings s;
        s.ButtonLaunch = launch;
        s.ButtonClose = close;
        s.ButtonMusic = music;
        s.ButtonMovie = movie;
        s.Debug = true;
        s.ProgramFolder = dir.path();
        s.Version = "1.2.2024.0101";
        return s;
    }
    QString Apps() const { return dir.path() + "data/applications/"; }
    // The closing CR LF leaves an empty last element, which is removed. A missing log gives an
    // empty list in the same way.
    QStringList Log(bool update) const
    {
        const QString text = QString::fromUtf8(dir.read(update ? "Logs/DebugLog_MCERegUpdate.txt" : "Logs/DebugLog_MCERegCheck.txt"));
        QStringList lines = text.split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // The golden log with this run's values in place of its marks (without its comment line).
    QStringList Golden(const QString& name) const
    {
        QFile f(SourceTreeFile("tests/fixtures/mce/" + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QString text = QString::fromUtf8(f.readAll());
        text.replace("{STOCK}", kStock).replace("{UPDATED}", UpdatedStock()).replace("{KEYMAP}", MCEKeymapFile());
        text.replace("{PROGRAM}", dir.path()).replace("{APPS}", Apps());
        QStringList lines = text.split("\r\n");
        // The comment line of the fixture goes. What remains starts after the date line of a real
        // log, which the tests take off and compare on its own.
        lines.removeFirst();
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // Every file below the program folder (the hive, the logs and the shortcuts live there).
    QSet<QString> Files() const
    {
        // Paths relative to the program folder, hidden files included. Subtracting two such sets
        // gives the files that a call created.
        QSet<QString> files;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files.insert(it.next().mid(dir.path().size()));
        return files;
    }
};

// Refuses writes below a folder, as file modes would for another user, while it lives.
struct RefusedWrites
{
    explicit RefusedWrites(const QString& folder)
    {
        // Only writes are refused, so the mapping can still be read. The folder is captured by
        // value, because the hook is used after the constructor has returned.
        SetRegistryAccessFault([folder](const QString& path, bool write) { return write && path.startsWith(folder); });
    }
    ~RefusedWrites() { SetRegistryAccessFault({}); }
};

// Formats the fake clock's time with the system locale, so that the expected line holds under any
// regional setting of the test machine.
QString DateLine(const QDateTime& now)
{
    const QLocale l = QLocale::system();
    return "Debug Log Generated " + l.toString(now.date(), QLocale::ShortFormat) + " " + l.toString(now.time(), QLocale::ShortFormat) +
        " with TGX v1.2.2024.0101";
}

// Compares line by line, so that a failure names the first line that differs.
void ExpectLines(const QStringList& actual, const QStringList& expected)
{
    // Stops at the first line that differs. The sizes are compared after the common part, so a log
    // that merely ends early is reported as well.
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        ASSERT_EQ(actual.at(i).toStdString(), expected.at(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

// In the order of the prompts: the mapping, then the three shortcuts. Tests of partial success
// pick single texts by index.
const QStringList kSuccess = {"The remote mapping was updated.", "Default link has been created ...", "Music link has been created ...",
    "Movie link has been created ..."};

} // namespace

// ---- tables -----------------------------------------------------------------------------

TEST(MCERemoteTables, SizesOrderAndSeparators)
{
    ASSERT_EQ(RemoteButtonTable().size(), 71u);
    ASSERT_EQ(HIDTranslationTable().size(), 158u);
    QString previous;
    // The previous code starts out empty, so the first row must have a code too.
    for (const tRemoteButtonRow& r : RemoteButtonTable()) {
        EXPECT_GT(QString(r.Code), previous) << r.Code; // ascending, no duplicates
        previous = r.Code;
    }
    int plain = 0, named = 0;
    QSet<QString> codes;
    for (const tHIDTranslationRow& r : HIDTranslationTable()) {
        const QString key = r.Key, code = r.Code;
        // The exact run of 20 is tested first, as it begins with ten equal signs like the named
        // separators.
        if (key == QString(20, '='))
            ++plain;
        else if (key.startsWith("=========="))
            ++named;
        // A row with a code must be the only one with it and must name a Linux key. A row without
        // a code, such as a separator, has no Linux key.
        if (!code.isEmpty()) {
            EXPECT_FALSE(codes.contains(code)) << r.Code;
            codes.insert(code);
            EXPECT_TRUE(QString(r.LinuxKey).startsWith("KEY_")) << r.Key;
        } else {
            EXPECT_STREQ(r.LinuxKey, "") << r.Key;
        }
    }
    EXPECT_EQ(plain, 11);
    EXPECT_EQ(named, 2);
    EXPECT_STREQ(HIDTranslationTable()[0].Key, "(None)");
}

TEST(MCERemoteTables, LookupsCompareExactlyAndGiveUnknown)
{
    // One table drives four lookups through function pointers. Matching is exact: "5C" gives Green
    // while "5c" gives Unknown, and names in another case or language find nothing. The Linux key
    // lookup gives an empty text for a miss, not "Unknown".
    const struct
    {
        QString (*lookup)(const QString&);
        QString in, out;
    } cases[] = {
        {GetButtonFromRemoteButtonTable, "5C", "Green"},
        {GetButtonFromRemoteButtonTable, "17", "Record"},
        {GetButtonFromRemoteButtonTable, "6C", "Xbox Channel Up"},
        {GetButtonFromRemoteButtonTable, "5c", "Unknown"},
        {GetButtonFromRemoteButtonTable, "2B", "Unknown"},
        {GetButtonFromRemoteButtonTable, "", "Unknown"},
        {GetButtonIDFromRemoteButtonTable, "Green", "5C"},
        {GetButtonIDFromRemoteButtonTable, "Recorded TV", "48"},
        {GetButtonIDFromRemoteButtonTable, "Windows", "0D"},
        {GetButtonIDFromRemoteButtonTable, "green", "Unknown"},
        {GetButtonIDFromRemoteButtonTable, "GREEN", "Unknown"},
        {GetButtonIDFromRemoteButtonTable, "Pictures", "Unknown"},
        {GetButtonIDFromRemoteButtonTable, "Guide", "Unknown"},
        {GetButtonIDFromRemoteButtonTable, "Aucun", "Unknown"},
        {GetButtonIDFromRemoteButtonTable, QString(300, 'G'), "Unknown"},
        {GetKeyFromHidTranslationTable, "71", "F22"},
        {GetKeyFromHidTranslationTable, "0802", "Unknown"},
        {GetKeyFromHidTranslationTable, "0902", "Info"},
        {GetKeyFromHidTranslationTable, "8200", "Sleep"},
        {GetKeyFromHidTranslationTable, "4E", "PageDown"},
        {GetKeyFromHidTranslationTable, "b000", "Unknown"},
        {GetKeyFromHidTranslationTable, "B000", "Play"},
        {GetKeyFromHidTranslationTable, "ZZ", "Unknown"},
        // every row is compared and the last match holds: the empty code is the last separator's
        {GetKeyFromHidTranslationTable, "", "========== WM_APPCOMMAND=="},
        {GetLinuxKeyFromHidTranslationTable, "25", "KEY_8"},
        {GetLinuxKeyFromHidTranslationTable, "B700", "KEY_STOPCD"},
        {GetLinuxKeyFromHidTranslationTable, "0802", ""},
        {GetLinuxKeyFromHidTranslationTable, "", ""},
    };
    // The message is cut to 20 characters, as one input is 300 long.
    for (const auto& c : cases) EXPECT_EQ(c.lookup(c.in), c.out) << c.in.left(20).toStdString();
}

TEST(MCERemoteTables, ModifierTextsByTheLastHexDigit)
{
    // The digit is a bit field: 1 Ctrl, 2 Shift, 4 Alt, 8 Win, written in that order. So 0E is 2 +
    // 4 + 8 and gives "[Shift]+[Alt]+[Win]+".
    const QMap<QString, QString> cases = {
        {"00", ""},
        {"01", "[Ctrl]+"},
        {"02", "[Shift]+"},
        {"04", "[Alt]+"},
        {"05", "[Ctrl]+[Alt]+"},
        {"07", "[Ctrl]+[Shift]+[Alt]+"},
        {"08", "[Win]+"},
        {"09", "[Ctrl]+[Win]+"},
        {"0E", "[Shift]+[Alt]+[Win]+"},
        {"0F", "[Ctrl]+[Shift]+[Alt]+[Win]+"},
        {"15", "[Ctrl]+[Alt]+"}, // the bits 0x10 to 0x80 are not looked at
        {"F0", ""},
        {"0a", ""}, // the registry's hex form is upper case
        {"0G", ""},
        {"", ""},
    };
    for (auto it = cases.begin(); it != cases.end(); ++it) EXPECT_EQ(PopulateModifierKeys(it.key()), it.value()) << it.key().toStdString();
}

// ---- codec ------------------------------------------------------------------------------

TEST(MCERemoteCodec, StockMappingReadsAsTheTableSays)
{
    EXPECT_EQ(MCEStockMapping(), kStock);
    // 41 records of 14 digits.
    ASSERT_EQ(kStock.size(), 574);
    const QList<tMCECodeRecord> records = ParseMCECodes(kStock);
    ASSERT_EQ(records.size(), 41);
    const QStringList keyTexts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Return", "Escape", "[Shift]+8", "[Shift]+3", "Down", "Up",
        "Right", "Left", "Return", "Unknown", "Info", "Back", "Unknown", "Play", "Pause", "Record", "FastForward", "Rewind", "Next/Skip",
        "Previous/Replay", "Stop", "Play/Pause", "VolumeUp", "VolumeDown", "Mute", "TV Guide", "ChannelUp", "ChannelDown", "Sleep",
        "Wake", "Sleep"};
    for (int i = 0; i < 41; ++i) EXPECT_EQ(records[i].KeyStroke, keyTexts[i]) << i + 1;
    // Record 13 is 1D000000040225: button 1D, three more bytes of the button code, type 04,
    // modifier 02 (Shift) and key 25, which is the 8 key. Shift and 8 make the star on a US
    // keyboard.
    const tMCECodeRecord& star = records[12];
    EXPECT_EQ(star.ButtonID, "1D");
    EXPECT_EQ(star.Button, "Star (*)");
    EXPECT_EQ(star.KeyType, "04");
    EXPECT_EQ(star.KeyModifier, "02");
    EXPECT_EQ(star.KeyHIDVal, "25");
    EXPECT_EQ(star.ButtonType, "Keyboard Stroke");
    EXPECT_EQ(star.Key, "8");
    // The type byte chooses the description: 03 in 0C000000038200 is raw input, 01 in
    // 4E000000010802 a multimedia key.
    EXPECT_EQ(records[38].ButtonType, "Raw Input");
    EXPECT_EQ(records[19].ButtonType, "Multimedia Key");
    // Joining must give back the input exactly, since an update writes the joined records to the
    // registry.
    EXPECT_EQ(JoinMCECodes(records), kStock);
}

TEST(MCERemoteCodec, LengthsTailsAndOddTexts)
{
    const struct
    {
        QString value;
        int records;
        QString joined;
    } cases[] = {
        {"", 0, ""},
        {"ERROR", 0, ""},
        {"0", 0, ""},
        {"0100000004001", 0, ""},                             // 13 digits
        {"0100000004001E", 1, "0100000004001E"},              // 14
        {"0100000004001E7", 1, "0100000004001E"},             // 15: the last digit is dropped
        {"0100000004001E0200000004001", 1, "0100000004001E"}, // 27
        {"0100000004001e", 1, "0100000004001e"},              // lower case is kept as read
        {"XY000000099QQZ", 1, "XY000000099QQZ"},              // not hex: parsed, described as nothing
    };
    // Whole records are taken from the left and a remainder is dropped: 27 digits give one record
    // and 13 digits lose. "ERROR", the text read for a missing value, is shorter than a record and
    // so gives none.
    for (const auto& c : cases) {
        const QList<tMCECodeRecord> r = ParseMCECodes(c.value);
        EXPECT_EQ(r.size(), c.records) << c.value.toStdString();
        EXPECT_EQ(JoinMCECodes(r), c.joined) << c.value.toStdString();
    }
    // The length alone makes this a record. Its type 09 is not a known one, so the type and the
    // keystroke stay empty, while the unknown button gets the text "Unknown".
    const tMCECodeRecord odd = ParseMCECodeRecord("XY000000099QQZ");
    EXPECT_EQ(odd.Button, "Unknown");
    EXPECT_EQ(odd.ButtonType, "");
    EXPECT_EQ(odd.KeyStroke, "");
    // The lower-case key code 1e is kept in the record but not found in the table, which holds 1E.
    EXPECT_EQ(ParseMCECodeRecord("0100000004001e").Key, "Unknown");
    // Modifier 05 is 1 + 4, Ctrl and Alt, and key 25 is 8. The number is padded to two digits; 123
    // simply takes three.
    EXPECT_EQ(MCECodeRecordLine(7, ParseMCECodeRecord("5C000000040525")), "  [07] (5C000000040525) - Keyboard Stroke:  Green = [Ctrl]+[Alt]+8");
    EXPECT_EQ(MCECodeRecordLine(123, ParseMCECodeRecord("5C000000040525")).left(8), "  [123] ");

    // 100,000 records read and written back whole.
    const QString big = kStock.repeated(2439) + kStock.left(14 * 41); // 100,040 records
    // 2439 copies of 41 records make 99,999, and one more copy brings the total to 100,040.
    const QList<tMCECodeRecord> many = ParseMCECodes(big);
    EXPECT_EQ(many.size(), 100040);
    EXPECT_EQ(JoinMCECodes(many), big);
}

// ---- check and update -------------------------------------------------------------------

TEST(ConfigureMCERemote, GreenLaunchAndRecordCloseAgainstTheStockMapping)
{
    MCEMachine m;
    m.Set(MCEMappingValue, kStock);
    const tMCERemoteSettings s = m.Settings("Green", "Record");
    // Taken after the mapping is set, so the hive's own files do not count as new later.
    const QSet<QString> before = m.Files();

    // The check: both roles changed, nothing written.
    const tMCERegRecord checked = ConfigureMCERemote(false, s);
    EXPECT_TRUE(checked.IsAdmin);
    EXPECT_TRUE(checked.ChangedLaunch);
    EXPECT_TRUE(checked.ChangedClose);
    EXPECT_FALSE(checked.ChangedMusic);
    EXPECT_FALSE(checked.ChangedMovie);
    EXPECT_FALSE(checked.RegBackedUp);
    EXPECT_EQ(m.Get(MCEMappingValue), kStock);
    EXPECT_EQ(m.Get(MCEBackupValue), "ERROR");
    EXPECT_TRUE(m.prompts->shown.isEmpty());
    QStringList log = m.Log(false);
    ASSERT_FALSE(log.isEmpty());
    // The first line depends on the clock and the locale, so it is taken off here and the rest is
    // compared with the golden file.
    EXPECT_EQ(log.takeFirst(), DateLine(m.clock->now));
    ExpectLines(log, m.Golden("check-green-record.txt"));
    // A check may add its log and no other file.
    EXPECT_EQ(m.Files() - before, QSet<QString>({"Logs/DebugLog_MCERegCheck.txt"}));
    // The log names the machine's remote set-up: owner-only, as every log.
    EXPECT_EQ(QFileInfo(m.dir.file("Logs/DebugLog_MCERegCheck.txt")).permissions() &
            (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
        QFile::Permissions());

    // The update: backup made, record 26 changed in place, one record appended.
    const tMCERegRecord updated = ConfigureMCERemote(true, s);
    EXPECT_TRUE(updated.ChangedLaunch);
    EXPECT_TRUE(updated.ChangedClose);
    EXPECT_TRUE(updated.RegBackedUp);
    // The backup holds the value from before the update, so the original mapping can still be read
    // after the live value has changed.
    EXPECT_EQ(m.Get(MCEBackupValue), kStock);
    EXPECT_EQ(m.Get(MCEMappingValue), UpdatedStock());
    EXPECT_EQ(m.prompts->shown, kSuccess);
    log = m.Log(true);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.takeFirst(), DateLine(m.clock->now));
    ExpectLines(log, m.Golden("update-green-record.txt"));

    // The shortcuts and the keymap.
    const QString tgx = DesktopExecArgument(m.dir.path() + "TGX");
    // The program folder's path ends in a slash, which cleanPath takes off for the Path entry.
    const QString folder = QDir::cleanPath(m.dir.path());
    // The hot keys are the chords in the mapping: launch uses modifier 05 with key 25
    // (Ctrl+Alt+8), music 26 (9) and movie 24 (7). Shortcut and record must agree, or the button
    // would start nothing.
    EXPECT_EQ(QString::fromUtf8(m.dir.read("data/applications/TGX.desktop")),
        "[Desktop Entry]\nType=Application\nName=TGX\nComment=Tanager Showcase\nExec=" + tgx + "\nPath=" + folder + "\nX-TGX-HotKey=Ctrl+Alt+8\n");
    EXPECT_EQ(QString::fromUtf8(m.dir.read("data/applications/TGX Music.desktop")),
        "[Desktop Entry]\nType=Application\nName=TGX Music\nComment=Tanager Showcase Music Library\nExec=" + tgx + " -Music\nPath=" + folder +
            "\nX-TGX-HotKey=Ctrl+Alt+9\n");
    EXPECT_EQ(QString::fromUtf8(m.dir.read("data/applications/TGX Movie.desktop")),
        "[Desktop Entry]\nType=Application\nName=TGX Movie\nComment=Tanager Showcase Movie Library\nExec=" + tgx + " -Movie\nPath=" + folder +
            "\nX-TGX-HotKey=Ctrl+Alt+7\n");
    QFile golden(SourceTreeFile("tests/fixtures/mce/keymap-green-record.toml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QFile keymap(MCEKeymapFile());
    ASSERT_TRUE(keymap.open(QIODevice::ReadOnly));
    EXPECT_EQ(keymap.readAll(), golden.readAll());
    // The keymap lies under the machine hive's folder, so in this test it stays inside the
    // temporary program folder.
    EXPECT_EQ(MCEKeymapFile(), m.dir.path() + "registry/machine/rc_keymaps/TGX_MCE.toml");
    // Nothing was written outside the hive, the logs and the two target folders.
    for (const QString& f : m.Files() - before)
        EXPECT_TRUE(f.startsWith("registry/machine/") || f.startsWith("Logs/") || f.startsWith("data/applications/")) << f.toStdString();

    // A second update starts from the backup and writes the same value, with success again.
    m.prompts->shown.clear();
    // Each update is built on the backup, not on the previous result. A button given up in the
    // settings thus falls back to its original record instead of keeping an old chord.
    const tMCERegRecord again = ConfigureMCERemote(true, s);
    EXPECT_TRUE(again.ChangedLaunch); // measured against the backup's records
    EXPECT_EQ(m.Get(MCEMappingValue), UpdatedStock());
    EXPECT_EQ(m.Get(MCEBackupValue), kStock);
    EXPECT_EQ(m.prompts->shown, kSuccess);
    log = m.Log(true);
    EXPECT_TRUE(log.contains("Using Backup Values as baseline for applying new changes to Registry"));
    EXPECT_FALSE(log.contains(" * Checking for pre-existing backup from Advanced MCE Remote Mapper"));

    // The next check finds both roles mapped.
    const tMCERegRecord after = ConfigureMCERemote(false, s);
    // A check compares with the live value, which now holds both chords, while the update above
    // was measured against the backup.
    EXPECT_FALSE(after.ChangedLaunch);
    EXPECT_FALSE(after.ChangedClose);
    EXPECT_TRUE(after.RegBackedUp);
    log = m.Log(false);
    EXPECT_TRUE(log.contains(" * Launch button configuration matches"));
    EXPECT_TRUE(log.contains(" * Close button configuration matches"));
    EXPECT_FALSE(log.join("\n").contains("Found same Button"));
}

TEST(ConfigureMCERemote, TwoRolesOnOneButtonTheLaterWins)
{
    MCEMachine m;
    m.Set(MCEMappingValue, kStock);
    // Launch and music both name Blue, button 5E. Launch asks for key 25 and music for key 26.
    const tMCERemoteSettings s = m.Settings("Blue", "None", "Blue");
    ConfigureMCERemote(true, s);
    const QString value = m.Get(MCEMappingValue);
    EXPECT_EQ(value, kStock + "5E000000040526"); // one record, with the music chord
    const tMCERegRecord checked = ConfigureMCERemote(false, s);
    // Even straight after the update a check reports both roles as changed, so such settings do
    // not come to rest.
    EXPECT_TRUE(checked.ChangedLaunch);
    EXPECT_TRUE(checked.ChangedMusic);
    EXPECT_FALSE(checked.ChangedClose);
}

TEST(ConfigureMCERemote, SettingsThatNameNoButtonLeaveTheMappingAlone)
{
    MCEMachine m;
    m.Set(MCEMappingValue, kStock);
    const struct
    {
        QString launch, close, music, movie;
    } cases[] = {
        {"None", "", "Pictures", "Guide"},
        {"Ninguno", "Aucun", "green", QString(300, 'x')},
    };
    for (const auto& c : cases) {
        const tMCERegRecord r = ConfigureMCERemote(true, m.Settings(c.launch, c.close, c.music, c.movie));
        // "None" and an empty text switch a role off. Other names without a row in the button
        // table get the ID "Unknown" and change nothing either.
        EXPECT_FALSE(r.ChangedLaunch || r.ChangedClose || r.ChangedMusic || r.ChangedMovie);
        EXPECT_EQ(m.Get(MCEMappingValue), kStock); // written again, unchanged
        const QStringList log = m.Log(true);
        // The first row logs that launch is set to None. The second has "Ninguno", an unknown
        // name, and is logged as a match.
        EXPECT_TRUE(log.contains(" * Launch button configuration matches") || log.contains(" * Launch button set to None, not checking against Registry"));
    }
    // The log now holds the run of the second row, with "Aucun" as the close button.
    const QStringList log = m.Log(true);
    EXPECT_TRUE(log.contains(" * Configured Close Button \"Aucun\" has Button ID \"Unknown\""));
    EXPECT_TRUE(log.contains(" * Close button configuration matches"));
}

TEST(ConfigureMCERemote, ShortTailIsReadAsOneRecordAndDroppedOnWrite)
{
    MCEMachine m;
    m.Set(MCEMappingValue, "5C00000004052501"); // 16 digits: one record and a byte
    const tMCERegRecord checked = ConfigureMCERemote(false, m.Settings("Green", "None"));
    EXPECT_FALSE(checked.ChangedLaunch);
    ConfigureMCERemote(true, m.Settings("Green", "None"));
    // The backup keeps the value as it was, odd byte included. The live value is joined from the
    // parsed records and so loses it.
    EXPECT_EQ(m.Get(MCEBackupValue), "5C00000004052501");
    EXPECT_EQ(m.Get(MCEMappingValue), "5C000000040525");
}

TEST(ConfigureMCERemote, OtherToolsBackupBecomesOursAndTheBaseline)
{
    MCEMachine m;
    m.Set(MCEMappingValue, "5C000000040526"); // changed since by hand
    // 28 digits are the first two stock records, which makes this backup easy to tell from the
    // live value.
    m.Set(MCEOtherBackupValue, kStock.left(28));
    const tMCERegRecord r = ConfigureMCERemote(true, m.Settings("Green", "None"));
    EXPECT_TRUE(r.RegBackedUp);
    EXPECT_EQ(m.Get(MCEBackupValue), kStock.left(28));
    EXPECT_EQ(m.Get(MCEOtherBackupValue), kStock.left(28)); // only read
    // The result is the other tool's two records and the launch chord for 5C. The hand-made
    // 5C000000040526 is gone, because the live value was not the baseline.
    EXPECT_EQ(m.Get(MCEMappingValue), kStock.left(28) + "5C000000040525");
    const QStringList log = m.Log(true);
    EXPECT_TRUE(log.contains("Copying existing Advanced MCE Remote Mapper backup as source for new TGX Backup"));
    EXPECT_TRUE(log.contains("Using Advanced MCE Remote Mapper Backup Values as baseline for applying new changes to Registry"));

    // Our backup, once there, wins over both and is never replaced.
    m.Set(MCEBackupValue, kStock); // of another length than the live value
    ConfigureMCERemote(true, m.Settings("Green", "None"));
    // The full stock mapping is now the baseline, which shows that the other tool's shorter backup
    // no longer counts.
    EXPECT_EQ(m.Get(MCEMappingValue), kStock + "5C000000040525");
    EXPECT_EQ(m.Get(MCEBackupValue), kStock);
}

TEST(ConfigureMCERemote, MissingKeyOrValueFailsTheBackupYetMakesTheShortcuts)
{
    // The first pass has no key at all, the second a key that holds an unrelated value. Both must
    // end alike.
    for (const bool keyOnly : {false, true}) {
        MCEMachine m;
        if (keyOnly) m.Set("SomethingElse", "00");
        const tMCERemoteSettings s = m.Settings("Green", "Red", "Blue", "Yellow");
        const tMCERegRecord checked = ConfigureMCERemote(false, s);
        // No records are found, so each of the four roles still has to be mapped.
        EXPECT_TRUE(checked.ChangedLaunch && checked.ChangedClose && checked.ChangedMusic && checked.ChangedMovie);
        EXPECT_TRUE(m.Log(false).contains(" * Registry Value=\"ERROR\""));

        const tMCERegRecord updated = ConfigureMCERemote(true, s);
        EXPECT_FALSE(updated.RegBackedUp);
        EXPECT_EQ(m.Get(MCEMappingValue), "ERROR");
        EXPECT_EQ(m.Get(MCEBackupValue), "ERROR");
        // The failed backup stops the registry update before the mapping is written, so the first
        // success text is replaced by the error. The shortcuts do not depend on it and are still
        // made.
        EXPECT_EQ(m.prompts->shown, QStringList({Translation->fErrorRegistryBackupFailed, kSuccess[1], kSuccess[2], kSuccess[3]}));
        const QStringList log = m.Log(true);
        EXPECT_TRUE(log.contains(" * Backup failed"));
        EXPECT_TRUE(log.contains("[ERROR] Failed to back up original registry value.  Aborting update."));
        EXPECT_FALSE(log.contains("Backup exists."));
        EXPECT_TRUE(QFile::exists(m.Apps() + "TGX Movie.desktop"));
        // The keymap is built from a mapping that was written, so it is missing here.
        EXPECT_FALSE(QFile::exists(MCEKeymapFile()));
        EXPECT_EQ(log.last(), "END OF DEBUG LOG");
    }
}

TEST(ConfigureMCERemote, WithoutAdministratorRightsNothingIsWritten)
{
    MCEMachine m;
    m.Set(MCEMappingValue, kStock);
    const QString hive = RegistryHiveFile(HKEY_LOCAL_MACHINE);
    // The hive's bytes before both runs. Comparing the raw file afterwards also catches a rewrite
    // that leaves the values equal but the file different.
    const QByteArray bytes = [&] {
        QFile f(hive);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    tMCERegRecord checked, updated;
    {
        // The machine hive refuses writes, as its file modes would for another user.
        RefusedWrites refused(QFileInfo(hive).absolutePath());
        const tMCERemoteSettings s = m.Settings("Green", "Record");
        checked = ConfigureMCERemote(false, s);
        updated = ConfigureMCERemote(true, s);
    }
    EXPECT_FALSE(checked.IsAdmin);
    // Reading needs no rights, so the check still finds that the launch button is not mapped.
    EXPECT_TRUE(checked.ChangedLaunch);
    EXPECT_FALSE(updated.IsAdmin);
    EXPECT_TRUE(m.prompts->shown.isEmpty());
    QFile f(hive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_FALSE(QDir(m.Apps()).exists());
    EXPECT_FALSE(QFile::exists(MCEKeymapFile()));
    const QStringList log = m.Log(true);
    EXPECT_TRUE(log.contains("TGX does not have Administrator rights"));
    // Without rights the shortcuts are skipped too, unlike after a failed backup, where they are
    // still made.
    EXPECT_FALSE(log.contains("Beginning Shortcut Creation Routine:"));
}

TEST(ConfigureMCERemote, ApplicationsFolderThatCannotBeUsedIsOnlyLogged)
{
    MCEMachine m;
    m.Set(MCEMappingValue, kStock);
    // A plain file under the folder's name makes creating the folder fail, even for root.
    m.dir.write("data/applications", "a file where the folder belongs");
    ConfigureMCERemote(true, m.Settings("Green", "Record"));
    EXPECT_EQ(m.Get(MCEMappingValue), UpdatedStock());
    // The mapping is a success of its own. The three failed shortcuts appear in the log and bring
    // no prompt.
    EXPECT_EQ(m.prompts->shown, QStringList({kSuccess[0]}));
    const QStringList log = m.Log(true);
    EXPECT_EQ(log.count("    [ERROR] Save Failed"), 3);
    EXPECT_TRUE(log.contains(" * Default Shortcut was not created"));
    EXPECT_TRUE(log.contains(" * Music Shortcut was not created"));
    EXPECT_TRUE(log.contains(" * Movie Shortcut was not created"));

    // A missing folder is made.
    QFile::remove(m.dir.file("data/applications"));
    // The parent goes as well, so both levels of the folder have to be created.
    QDir(m.dir.file("data")).removeRecursively();
    m.prompts->shown.clear();
    ConfigureMCERemote(true, m.Settings("Green", "Record"));
    EXPECT_EQ(m.prompts->shown, kSuccess);
    EXPECT_TRUE(QFile::exists(m.Apps() + "TGX.desktop"));
}

TEST(ConfigureMCERemote, WithoutDebugNoLogIsWritten)
{
    MCEMachine m;
    m.Set(MCEMappingValue, kStock);
    tMCERemoteSettings s = m.Settings("Green", "Record");
    s.Debug = false;
    ConfigureMCERemote(false, s);
    ConfigureMCERemote(true, s);
    EXPECT_FALSE(QFile::exists(m.dir.file("Logs/DebugLog_MCERegCheck.txt")));
    EXPECT_FALSE(QFile::exists(m.dir.file("Logs/DebugLog_MCERegUpdate.txt")));
    // The switch governs the log alone; the update itself was carried out.
    EXPECT_EQ(m.Get(MCEMappingValue), UpdatedStock());
}

// ---- stock mapping and keymap ----------------------------------------------------------

TEST(MCEStockMapping, WrittenIntoAKeyThatIsCreated)
{
    MCEMachine m;
    QStringList report;
    // Nothing was set before, so the call has to create the key itself.
    ASSERT_TRUE(WriteMCEStockMapping(report)) << report.join('\n').toStdString();
    EXPECT_EQ(m.Get(MCEMappingValue), kStock);
    // The stock mapping is written without a backup. The update below then finds a value to back
    // up, which is why it works on a machine that had no mapping.
    EXPECT_EQ(m.Get(MCEBackupValue), "ERROR");
    EXPECT_TRUE(QFile::exists(MCEKeymapFile()));
    // From then on an update works.
    ConfigureMCERemote(true, m.Settings("Green", "Record"));
    EXPECT_EQ(m.Get(MCEMappingValue), UpdatedStock());
}

TEST(MCEKeymap, ScancodesFollowTheKernelsRc6MceRule)
{
    // Scancodes of the kernel's own rc6_mce keymap for some buttons.
    const QMap<QString, quint32> kernel = {{"00", 0x800f0400}, {"0C", 0x800f040c}, {"0F", 0x800f040f}, {"47", 0x800f0447},
        {"5C", 0x800f045c}, {"6E", 0x800f046e}};
    // The rest of the record is the same for all, so the button byte alone decides: 5C gives
    // 0x800f0400 + 0x5c = 0x800f045c.
    for (auto it = kernel.begin(); it != kernel.end(); ++it) {
        quint32 code = 0;
        ASSERT_TRUE(MCERecordScancode(ParseMCECodeRecord(it.key() + "000000040525"), code));
        EXPECT_EQ(code, it.value()) << it.key().toStdString();
    }
    quint32 code = 0;
    EXPECT_FALSE(MCERecordScancode(ParseMCECodeRecord("5C010000040525"), code)); // more than one byte
    // Lower-case hex is refused, as in the table lookups.
    EXPECT_FALSE(MCERecordScancode(ParseMCECodeRecord("5c000000040525"), code));

    // Where the kernel's keymap files are installed, the rule is checked against the file.
    QFile rc6(QStringLiteral("/lib/udev/rc_keymaps/rc6_mce.toml"));
    if (rc6.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(rc6.readAll());
        for (const char* line : {"0x800f045c = \"KEY_GREEN\"", "0x800f040c = \"KEY_SLEEP\"", "0x800f0447 = \"KEY_AUDIO\""})
            EXPECT_TRUE(text.contains(line)) << line;
    }
}

TEST(MCEKeymap, LinuxKeysOfRecordsAndLeftOutRecords)
{
    // The three role chords and the close chord get keys of their own: Ctrl+Alt+8 becomes
    // KEY_PROG1, Ctrl+Alt+7 KEY_PROG2, Ctrl+Alt+9 KEY_PROG3. Other records use the key of the HID
    // table, and an empty text means that no single key stands for the chord.
    const QMap<QString, QString> cases = {
        {"5C000000040525", "KEY_PROG1"},
        {"5C000000040524", "KEY_PROG2"},
        {"5C000000040526", "KEY_PROG3"},
        {"5C00000004043D", "KEY_CLOSE"},
        {"1D000000040225", "KEY_NUMERIC_STAR"},
        {"1C000000040220", "KEY_NUMERIC_POUND"},
        {"0B000000040028", "KEY_ENTER"},
        {"0B000000040128", ""}, // Ctrl+Return: no key of its own
        {"0F000000010902", "KEY_PROPS"},
        {"0C000000038200", "KEY_SLEEP"},
        {"4E000000010802", ""},
        {"4E000000020802", ""}, // another report type
    };
    for (auto it = cases.begin(); it != cases.end(); ++it)
        EXPECT_EQ(MCERecordLinuxKey(ParseMCECodeRecord(it.key())), it.value()) << it.key().toStdString();

    // The first record of a button holds; records without a key or scancode are left out.
    const tMCEKeymap map = BuildMCEKeymap(ParseMCECodes("5C0000000405255C000000040524"
                                                        "4E000000010802"
                                                        "5C010000040525"));
    // Of the four records the first remains. The second repeats its button, the third has no Linux
    // key, and the fourth has 01 in the second byte of the button code.
    EXPECT_EQ(map.Keys, 1);
    EXPECT_TRUE(map.Toml.contains("0x800f045c = \"KEY_PROG1\"\n"));
    EXPECT_FALSE(map.Toml.contains("KEY_PROG2"));
    // Each record left out is reported once, with its place in the mapping counted from 1. The
    // fourth is also Green, but its missing scancode is the reason given, not the earlier record.
    ASSERT_EQ(map.LeftOut.size(), 3);
    EXPECT_EQ(map.LeftOut[0], " * Record [02] (5C000000040524) Green: the button has an earlier record, left out of the keymap");
    EXPECT_EQ(map.LeftOut[1], " * Record [03] (4E000000010802) Print (HP) = Unknown: no Linux key, left out of the keymap");
    EXPECT_EQ(map.LeftOut[2], " * Record [04] (5C010000040525) Green: no scancode for its button code, left out of the keymap");
}

TEST(MCEKeymap, TheKernelToolReadsTheKeymaps)
{
    const QString tool = QStandardPaths::findExecutable("ir-keytable");
    if (tool.isEmpty()) GTEST_SKIP() << "ir-keytable is not installed: the keymaps are not checked by its parser";
    QTemporaryDir tmp;
    // The updated mapping, the stock mapping and a keymap without any record, which must still be
    // a valid file.
    const QList<QByteArray> maps = {BuildMCEKeymap(ParseMCECodes(UpdatedStock())).Toml, BuildMCEKeymap(ParseMCECodes(kStock)).Toml,
        BuildMCEKeymap({}).Toml};
    for (int i = 0; i < maps.size(); ++i) {
        const QString file = tmp.filePath(QString::number(i) + ".toml");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(maps[i]);
        // Closing writes out what is buffered, so that the tool reads the whole file.
        f.close();
        QProcess p;
        p.start(tool, {"--test-keymap=" + file});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << i;
        // The exit code alone would miss a misspelt key name, so the error output has to be empty
        // too.
        EXPECT_EQ(p.readAllStandardError(), QByteArray()) << i; // an unknown key name is only a warning
    }
}
