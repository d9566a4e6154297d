// The controller's settings store: reading with its two kinds of defaults, the fixed engine
// settings, the dialog's save rules and write order, and the scrambled share password.
#include "controller/core/QHB_Settings.h"
#include "platform/SystemInfo.h"
#include "shared/TGX_Logging.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

// The helper and the direct checks below use this key under HKEY_CURRENT_USER. The reload test
// sets TGXME.BaseRegPath to the same base path, so that LoadConfig reads the key that was written
// here.
const QString kSettingsKey = cQHBBaseRegPath + cSettingsSubKey;

// Plants one raw value past the dialog's save rules. The registry type picks the write call, and a
// type other than REG_DWORD or REG_BINARY is written as a string. A failed ASSERT returns from
// this helper only, so the calling test goes on.
void WriteValue(const QString& name, const RegValue& v)
{
    TRegistry reg(HKEY_CURRENT_USER);
    // The true creates the key when it is missing. One call is therefore enough to move LoadConfig
    // from the key-missing values to the default of each value.
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
    if (v.type == REG_DWORD)
        reg.WriteDWord(name, quint32(v.number));
    else if (v.type == REG_BINARY)
        reg.WriteBinaryData(name, v.bytes);
    else
        reg.WriteString(name, v.text);
}

// Dialog input chosen to differ from the defaults, for example 20 and 240 against 10 and 180, so
// that a reload that fell back to defaults would be noticed. OverrideUsername is not set here, and
// a save of these texts as they stand takes the login name.
tSettingsDialogTexts Dialog()
{
    tSettingsDialogTexts d;
    d.ShareUsername = QStringLiteral("typed");
    // The euro sign is outside Latin-1 and takes three bytes in UTF-8, so a scramble working on
    // Latin-1 bytes would lose it.
    d.SharePassword = QStringLiteral("pa\u00dfw\u00f6rd \u20ac");
    d.StartMinimized = true;
    d.AutoStart = true;
    d.DebugLogging = false;
    d.ShowSysTrayBalloonHint = false;
    d.PCNameIP = QStringLiteral("192.168.1.5");
    d.APIKey = QStringLiteral("KEY");
    d.UserName = QString();
    d.Password = QString();
    d.APIConnTimeout = QStringLiteral("20");
    d.APIReadTimeout = QStringLiteral("240");
    d.ShowMMAPICalls = true;
    d.ExportMoviePosters = false;
    d.SuppressOfflineEpisodeErrors = true;
    d.ChangesSince = QStringLiteral("1 Week");
    d.ExportInterval = QStringLiteral("15");
    d.FullRefreshFreq = QStringLiteral("Monthly");
    // The day is a text whose form goes with the frequency: "31" here with Monthly, "Thu" in the
    // defaults with Weekly.
    d.FullRefreshDay = QStringLiteral("31");
    d.FullRefreshTime = QStringLiteral("23:00");
    return d;
}

// Checks the engine settings that must come out the same from every load, whether the key is
// missing, partly filled, filled with foreign names or written by the dialog. A test that calls
// LoadConfig should end with this check.
void ExpectFixedEngineSettings()
{
    EXPECT_FALSE(TGXME.RestrictExport);
    EXPECT_TRUE(TGXME.ExportArtwork);
    EXPECT_TRUE(TGXME.Overwrite);
    EXPECT_TRUE(TGXME.OverwriteFolderJpg);
    EXPECT_TRUE(TGXME.OverwriteTVSeriesArt);
    EXPECT_TRUE(TGXME.OverwriteArt);
    EXPECT_EQ(TGXME.TVOutputMode, "Collapsed");
    EXPECT_TRUE(TGXME.ChangesOnly);
    EXPECT_FALSE(TGXME.ScanMovieID);
}

} // namespace

// Nothing is written before LoadConfig, so the settings key does not exist and the values for a
// missing key apply. They differ from the defaults of single values in DebugLogging, which is off
// here.
TEST(ControllerSettings, FirstStartTakesTheKeyMissingValues)
{
    ControllerFolder folder;
    // Starts from the opposite of the expected value, so that the false below can come only from
    // LoadConfig.
    DebugLogging = true;
    LoadConfig();
    EXPECT_FALSE(DebugLogging);
    EXPECT_FALSE(QHB.OverrideUsername);
    EXPECT_EQ(TGXME.ShareUsername, LoginUserName());
    // Backs up the comparison above, which would also hold if both names were empty.
    EXPECT_FALSE(TGXME.ShareUsername.isEmpty());
    EXPECT_EQ(TGXME.SharePassword, "");
    EXPECT_FALSE(QHB.StartMinimized);
    EXPECT_FALSE(QHB.AutoStart);
    EXPECT_TRUE(QHB.ShowSysTrayBalloonHint);
    EXPECT_EQ(TGXME.PCNameIP, "Localhost");
    EXPECT_EQ(TGXME.APIConnTimeout, 10);
    EXPECT_EQ(TGXME.APIReadTimeout, 180);
    EXPECT_TRUE(TGXME.ExportMoviePosters);
    EXPECT_EQ(TGXME.ChangesSince, "Last Run");
    EXPECT_EQ(QHB.ExportInterval, 5);
    EXPECT_EQ(QHB.FullRefreshFreq, "Weekly");
    EXPECT_EQ(QHB.FullRefreshDay, "Thu");
    EXPECT_EQ(QHB.FullRefreshTime, "02:00");
    EXPECT_FALSE(TGXME.TestExport);
    EXPECT_FALSE(TGXME.ExportTVOnly);
    ExpectFixedEngineSettings();
    // The only line is the closing one: values that are absent are not noted, unlike values stored
    // with a wrong type.
    EXPECT_EQ(folder.debugLines(), QStringList{"Config Loaded"});
}

// One planted value makes the key exist, and the others then fall back one by one. The 1 is read
// back as it is, although a dialog save would raise it to 3.
TEST(ControllerSettings, AnExistingKeyTakesEachValuesDefault)
{
    ControllerFolder folder;
    WriteValue(QStringLiteral("APIConnTimeout"), RegValue::DWord(1)); // the floor is the dialog's
    LoadConfig();
    EXPECT_TRUE(DebugLogging); // missing from an existing key: on
    EXPECT_EQ(TGXME.APIConnTimeout, 1);
    EXPECT_EQ(TGXME.APIReadTimeout, 180);
    EXPECT_EQ(TGXME.PCNameIP, "Localhost");
    EXPECT_EQ(TGXME.ShareUsername, LoginUserName());
    ExpectFixedEngineSettings();
}

// Three values are planted with a type that is not theirs, and nothing is converted: the text "20"
// gives the default 10, not 20. ExportInterval has its right type and is read as 30, which shows
// that one bad value does not spoil the rest.
TEST(ControllerSettings, ValuesOfAnotherTypeReadAsTheirDefaultsAndAreNoted)
{
    ControllerFolder folder;
    WriteValue(QStringLiteral("APIConnTimeout"), RegValue::String(QStringLiteral("20")));
    WriteValue(QStringLiteral("PCNameIP"), RegValue::DWord(7));
    // Zero bytes taken as a number would mean off, so the true expected below proves that the
    // default was used and not the data.
    WriteValue(QStringLiteral("DebugLogging"), RegValue::Binary(QByteArray(8, '\0')));
    WriteValue(QStringLiteral("ExportInterval"), RegValue::DWord(30));
    // Names the controller does not store change none of its fixed settings.
    WriteValue(QStringLiteral("Overwrite"), RegValue::DWord(0));
    WriteValue(QStringLiteral("TVOutputMode"), RegValue::String(QStringLiteral("Expanded")));
    WriteValue(QStringLiteral("ChangesOnly"), RegValue::DWord(0));
    LoadConfig();
    EXPECT_EQ(TGXME.APIConnTimeout, 10);
    EXPECT_EQ(TGXME.PCNameIP, "Localhost");
    EXPECT_TRUE(DebugLogging);
    EXPECT_EQ(QHB.ExportInterval, 30);
    ExpectFixedEngineSettings();
    const QStringList debug = folder.debugLines();
    // Three notes and the closing line; the foreign names planted above cause none. The notes come
    // in the order in which LoadConfig reads the values, not in the order of the writes. The type
    // numbers are the Windows ones: 1 is REG_SZ, 3 is REG_BINARY and 4 is REG_DWORD.
    ASSERT_EQ(debug.size(), 4);
    EXPECT_TRUE(debug[0].startsWith("Setting DebugLogging is stored with registry type 3")) << debug[0].toStdString();
    EXPECT_TRUE(debug[1].startsWith("Setting PCNameIP is stored with registry type 4")) << debug[1].toStdString();
    EXPECT_TRUE(debug[2].startsWith("Setting APIConnTimeout is stored with registry type 1")) << debug[2].toStdString();
    EXPECT_EQ(debug[3], "Config Loaded");
}

// A save gives two results, the texts for the dialog and the values to write. A number under its
// floor is corrected in both: "2" is shown as "3" and stored as 3. A text that is no number stays
// on show, and only the stored value falls back: "abc" stores 10.
TEST(ControllerSettings, SaveRulesOfTheTimeOutsAndTheInterval)
{
    const struct
    {
        const char *conn, *read, *interval;
        const char *connShown, *readShown;
        // The floors are 3 and 120 for the two time-outs. The interval has none, so 0 and -1 are
        // stored as typed, and only a text that is no number gives 5.
        qint32 connStored, readStored, intervalStored;
    } cases[] = {
        {"20", "240", "15", "20", "240", 20, 240, 15},
        {"2", "60", "0", "3", "120", 3, 120, 0},
        {"abc", "xyz", "abc", "abc", "xyz", 10, 180, 5},
        {"", "", "", "", "", 10, 180, 5},
        {"-4", "119", "-1", "3", "120", 3, 120, -1},
        {"3", "120", " 7", "3", "120", 3, 120, 7},
        {"$A", "0x100", "1e3", "$A", "0x100", 10, 256, 5},
        {"99999999999", "180", "5", "99999999999", "180", 10, 180, 5},
    };
    // Hexadecimal texts count as numbers: "0x100" stores 256 and stays as typed, being above 120.
    // "99999999999" does not fit into 32 bits and counts as no number, so 10 is stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conn);
        tSettingsDialogTexts d = Dialog();
        d.APIConnTimeout = QString::fromUtf8(c.conn);
        d.APIReadTimeout = QString::fromUtf8(c.read);
        d.ExportInterval = QString::fromUtf8(c.interval);
        const tSettingsSave save = SettingsFromDialog(d, QStringLiteral("login"));
        EXPECT_EQ(save.Dialog.APIConnTimeout, c.connShown);
        EXPECT_EQ(save.Dialog.APIReadTimeout, c.readShown);
        QMap<QString, QVariant> values;
        // The map loses the write order, which the next test checks. A name missing from the
        // writes would read as 0, a number that only the row with interval "0" expects.
        for (const tSettingWrite& w : save.Writes) values[w.Name] = w.Value;
        EXPECT_EQ(values["APIConnTimeout"].toInt(), c.connStored);
        EXPECT_EQ(values["APIReadTimeout"].toInt(), c.readStored);
        EXPECT_EQ(values["ExportInterval"].toInt(), c.intervalStored);
    }
}

// Follows one save all the way: dialog texts to writes, writes to the registry, and from there
// back through LoadConfig into the globals.
TEST(ControllerSettings, SaveWritesTwentyOneValuesInOrderAndReloadsThem)
{
    ControllerFolder folder;
    tSettingsDialogTexts d = Dialog();
    d.OverrideUsername = false; // the login name of the moment, whatever the edit shows
    const tSettingsSave save = SettingsFromDialog(d, QStringLiteral("someone"));
    QStringList names;
    for (const tSettingWrite& w : save.Writes) names.append(w.Name);
    EXPECT_EQ(names, (QStringList{"OverrideUsername", "ShareUsername", "SharePassword", "StartMinimized", "DebugLogging", "AutoStart", "ShowSysTrayBalloonHint", "PCNameIP", "APIKey", "UserName", "Password", "APIConnTimeout", "APIReadTimeout", "ShowMMAPICalls", "ExportMoviePosters", "SuppressOfflineEpisodeErrors", "ChangesSince", "ExportInterval", "FullRefreshFreq", "FullRefreshDay", "FullRefreshTime"}));
    EXPECT_EQ(save.Writes[1].Value.toString(), "someone");
    // Each write carries two forms. Value is the plain one, which KeepSettingsInMemory uses, and
    // Stored is what goes into the registry, here the scrambled text.
    EXPECT_EQ(save.Writes[2].Value.toString(), d.SharePassword);
    EXPECT_EQ(save.Writes[2].Stored.text, ScrambleText(d.SharePassword, cShareScrambleKey));
    // Yes/no settings are stored as DWORD and texts as REG_SZ. LoadConfig takes a value of another
    // type for its default, so both sides must agree on these types.
    EXPECT_EQ(save.Writes[0].Stored.type, REG_DWORD);
    EXPECT_EQ(save.Writes[1].Stored.type, REG_SZ);

    ASSERT_TRUE(WriteSettingsToRegistry(save.Writes));
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kSettingsKey));
    EXPECT_EQ(reg.GetValueNames(), names); // nothing else: TestExport, ExportTVOnly and LastRun are not the dialog's
    EXPECT_EQ(reg.ReadString("SharePassword"), ScrambleText(d.SharePassword, cShareScrambleKey));
    EXPECT_NE(reg.ReadString("SharePassword"), d.SharePassword);

    // The file that holds the API password in plain text is the owner's alone.
    const QString hive = RegistryHiveFile(HKEY_CURRENT_USER);
    // The mask leaves out the owner's bits; the four read and write bits of group and others must
    // all be clear.
    EXPECT_EQ(QFileInfo(hive).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());

    ResetRegisteredGlobals(); // as at a new start, with the same registry
    // Must come before LoadConfig, which would otherwise look for the key under whatever path the
    // reset left.
    TGXME.BaseRegPath = cQHBBaseRegPath;
    LoadConfig();
    EXPECT_EQ(TGXME.ShareUsername, "someone");
    EXPECT_EQ(TGXME.SharePassword, d.SharePassword); // non-ASCII survives the scramble
    EXPECT_TRUE(QHB.StartMinimized);
    EXPECT_TRUE(QHB.AutoStart);
    // The default in an existing key is on, so this false must have been stored and read back.
    EXPECT_FALSE(DebugLogging);
    EXPECT_FALSE(QHB.ShowSysTrayBalloonHint);
    EXPECT_EQ(TGXME.PCNameIP, "192.168.1.5");
    EXPECT_EQ(TGXME.APIKey, "KEY");
    EXPECT_EQ(TGXME.APIConnTimeout, 20);
    EXPECT_EQ(TGXME.APIReadTimeout, 240);
    EXPECT_TRUE(TGXME.ShowMMAPICalls);
    EXPECT_FALSE(TGXME.ExportMoviePosters);
    EXPECT_TRUE(TGXME.SuppressOfflineEpisodeErrors);
    EXPECT_EQ(TGXME.ChangesSince, "1 Week");
    EXPECT_EQ(QHB.ExportInterval, 15);
    EXPECT_EQ(QHB.FullRefreshFreq, "Monthly");
    EXPECT_EQ(QHB.FullRefreshDay, "31");
    EXPECT_EQ(QHB.FullRefreshTime, "23:00");
    ExpectFixedEngineSettings();

    // The other branch of the name rule: with the override on, the typed name is stored and the
    // login name is ignored.
    tSettingsDialogTexts over = Dialog();
    over.OverrideUsername = true;
    EXPECT_EQ(SettingsFromDialog(over, QStringLiteral("someone")).Writes[1].Value.toString(), "typed");
}

// No registry write and no LoadConfig happens here, so the values can come only from
// KeepSettingsInMemory. It takes the same writes as the registry does but leaves the password
// unscrambled.
TEST(ControllerSettings, KeptInMemoryOnSave)
{
    ControllerFolder folder;
    const tSettingsSave save = SettingsFromDialog(Dialog(), QStringLiteral("login"));
    KeepSettingsInMemory(save.Writes);
    EXPECT_EQ(TGXME.SharePassword, Dialog().SharePassword);
    EXPECT_EQ(TGXME.ShareUsername, "login");
    EXPECT_EQ(TGXME.APIConnTimeout, 20);
    EXPECT_EQ(QHB.ExportInterval, 15);
    EXPECT_TRUE(QHB.StartMinimized);
}

TEST(ControllerSettings, ASettingsKeyThatCannotBeWrittenIsReported)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    // The callback answers true, meaning failure, for write access only; opening a key to read
    // still works.
    SetRegistryAccessFault([](const QString&, bool write) { return write; });
    const bool ok = WriteSettingsToRegistry(SettingsFromDialog(Dialog(), QStringLiteral("login")).Writes);
    // The fault stays set until it is replaced, so it is taken away right after the call and
    // cannot reach a later test.
    SetRegistryAccessFault(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] Could not save Settings to Registry"});
}

TEST(ShareScramble, RoundTripsAndDamagedTexts)
{
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("secret password"), QStringLiteral("\u00fc\u00f1\u00ee\u00e7\u00f8d\u00e9 \U0001F600"),
             QString(300, QLatin1Char('x'))}) {
        const QString s = ScrambleText(text, cShareScrambleKey);
        EXPECT_EQ(s.size(), text.toUtf8().size() * 2);
        EXPECT_EQ(s, s.toUpper());
        EXPECT_EQ(UnscrambleText(s, cShareScrambleKey), text);
        EXPECT_EQ(UnscrambleText(s.toLower(), cShareScrambleKey), text);
        // An empty text scrambles to an empty text, which has no pair to damage and equals its own
        // plain hex form, so the checks below cannot hold for it.
        if (!text.isEmpty()) {
            EXPECT_NE(s, QString::fromLatin1(text.toUtf8().toHex().toUpper()));
            EXPECT_EQ(UnscrambleText(s + QLatin1Char('7'), cShareScrambleKey), text);             // odd last digit ignored
            // One bad pair voids the whole text, whereas the single digit left over in the check
            // above is just dropped.
            EXPECT_EQ(UnscrambleText(s.left(s.size() - 2) + "G0", cShareScrambleKey), QString()); // a pair that is not hex
            // The XOR is computed as int, hence the cast back to quint16. It flips a single bit of
            // the start key, and that must already change the result.
            EXPECT_NE(UnscrambleText(s, quint16(cShareScrambleKey ^ 0x0100)), text);              // another start key
        }
    }
    EXPECT_EQ(ScrambleText(QString(), cShareScrambleKey), QString());
    EXPECT_EQ(UnscrambleText(QStringLiteral("0"), cShareScrambleKey), QString());
    // A pair is taken strictly as two hex digits, so a leading space, which StrToIntDef accepts,
    // is refused here.
    EXPECT_EQ(UnscrambleText(QStringLiteral(" 1"), cShareScrambleKey), QString());
}

// Leading spaces, a sign and the hex prefixes "$" and "0x" are accepted; trailing spaces,
// fractions and digits outside ASCII give the fall-back. The range is that of qint32: 2147483647
// passes, and 2147483648, one more, falls back.
TEST(ShareScramble, StrToIntDefTable)
{
    const struct
    {
        const char* text;
        qint32 value;
    } cases[] = {{"0", 0}, {"42", 42}, {"-42", -42}, {"+7", 7}, {"  12", 12}, {"12 ", -1}, {"", -1}, {" ", -1},
        {"1.5", -1}, {"$ff", 255}, {"0x10", 16}, {"$", -1}, {"2147483647", 2147483647}, {"2147483648", -1},
        {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1}, {"\u0661", -1}};
    for (const auto& c : cases) EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), -1), c.value) << c.text;
}
