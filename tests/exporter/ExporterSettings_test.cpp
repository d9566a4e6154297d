// The exporter's settings store: first start, values missing from an existing key, values of
// the wrong type, the sync-folder text both ways, the save rules and the write order, and the
// owner-only hive file.
#include "exporter/TGXME_Settings.h"
#include "exporter/TGXME_Vars.h"

#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_Logging.h"
#include "platform/RegistryStore.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The same key is opened by the helper that plants values and by the test that reads the saved
// ones back, so both work on what the loader sees.
const QString kSettingsKey = cTGXEBaseRegPath + cTGXESettingsSubKey;

// Creates the key if needed and stores each value under its own registry type; a type that is
// neither DWORD nor binary goes in as text. A failed ASSERT leaves only this helper, so the
// calling test would run on.
void WriteValues(const QList<QPair<QString, RegValue>>& values)
{
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
    for (const auto& [name, v] : values) {
        if (v.type == REG_DWORD)
            reg.WriteDWord(name, quint32(v.number));
        else if (v.type == REG_BINARY)
            reg.WriteBinaryData(name, v.bytes);
        else
            reg.WriteString(name, v.text);
    }
}

} // namespace

// No value is planted before the load, so the key itself is absent. That case has its own
// defaults: TestExport comes out true and DebugLogging false, the reverse of what an existing key
// gives for missing values.
TEST(ExporterSettings, FirstStartTakesTheKeyMissingColumn)
{
    TestProgramDir dir;
    // A marker set before the load, so that a load which emptied or replaced the list would show.
    TGXME.SyncFolders = {QStringLiteral("/kept/")};
    LoadExporterSettings();
    EXPECT_TRUE(TGXME.TestExport);
    EXPECT_FALSE(DebugLogging.load());
    EXPECT_TRUE(TGXE.ShowSysTrayBalloonHint);
    EXPECT_TRUE(TGXME.ExportArtwork);
    EXPECT_EQ(TGXME.PCNameIP, "Localhost");
    EXPECT_EQ(TGXME.APIConnTimeout, 10);
    EXPECT_EQ(TGXME.APIReadTimeout, 180);
    EXPECT_EQ(TGXME.TVOutputMode, "Collapsed");
    EXPECT_EQ(TGXME.ChangesSince, "Last Run");
    EXPECT_EQ(TGXE.ExportInterval, 5);
    EXPECT_TRUE(TGXE.WatchedSyncFreq.isEmpty());
    EXPECT_FALSE(TGXME.ChangesOnly);
    // The sync-folder list is left as it was.
    EXPECT_EQ(TGXME.SyncFolders, QStringList{"/kept/"});
}

TEST(ExporterSettings, AnExistingKeyTakesTheDefaultColumnAndIgnoresWrongTypes)
{
    TestProgramDir dir;
    // Five values have a type other than the one their setting is read as; only APIReadTimeout is
    // a proper number. Writing them also creates the key, which moves all the other settings to
    // the defaults for missing values.
    WriteValues({{QStringLiteral("APIConnTimeout"), RegValue::String(QStringLiteral("abc"))},
        {QStringLiteral("ExportInterval"), RegValue::String(QStringLiteral("7"))}, {QStringLiteral("ChangesOnly"), RegValue::String(QStringLiteral("1"))},
        {QStringLiteral("PCNameIP"), RegValue::DWord(5)}, {QStringLiteral("TestExport"), RegValue::Binary("\x01")},
        {QStringLiteral("APIReadTimeout"), RegValue::DWord(1)}});
    LoadExporterSettings();
    // Missing values: the default column (TestExport false, DebugLogging true).
    EXPECT_FALSE(TGXME.TestExport);
    EXPECT_TRUE(DebugLogging.load());
    // Wrong types read as the default; a stored 1 stays 1 (the floor is the dialog's).
    EXPECT_EQ(TGXME.APIConnTimeout, 10);
    // The stored text "7" would convert to a number, yet 5 is expected: the type decides, not
    // whether the text can be parsed.
    EXPECT_EQ(TGXE.ExportInterval, 5);
    EXPECT_FALSE(TGXME.ChangesOnly);
    EXPECT_EQ(TGXME.PCNameIP, "Localhost");
    EXPECT_EQ(TGXME.APIReadTimeout, 1);
    // With the key present, a missing list loads as empty instead of being left alone as on a
    // first start.
    EXPECT_TRUE(TGXME.SyncFolders.isEmpty());
}

TEST(ExporterSettings, SyncFoldersAreStoredWithASeparatorAfterEachFolder)
{
    EXPECT_EQ(SyncFoldersText({"A/", "B/"}), "A/|B/|");
    EXPECT_EQ(SyncFoldersText({}), "");
    // The bar ends a folder rather than parting two, so text after the last bar is dropped: "a"
    // gives no folder, "|" gives one empty folder, and "a||b|" gives "a", an empty one and "b".
    const struct
    {
        const char* stored;
        QStringList folders;
    } cases[] = {
        {"", {}},
        {"|", {""}},
        {"a", {}},
        {"a||b|", {"a", "", "b"}},
        {"A/|B/|", {"A/", "B/"}},
        {"/media/tv/", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitSyncFolders(QString::fromUtf8(c.stored)), c.folders) << c.stored;
}

// Saving takes two steps: KeepExporterSettings moves the dialog's texts into the globals, then
// WriteExporterSettings stores the globals.
TEST(ExporterSettings, SaveAppliesTheFloorsAndWritesInOrder)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    // Each row holds the three typed texts, the two timeout texts expected afterwards, and the
    // three values. Low timeouts are raised in both places: "2" becomes 3 and "60" becomes 120.
    // Unreadable text stays in the box while the value takes its default, and the interval has no
    // such floor, so 0 stays 0.
    const struct
    {
        const char *conn, *read, *interval;
        const char *connEdit, *readEdit;
        int connValue, readValue, intervalValue;
    } cases[] = {
        {"2", "60", "1", "3", "120", 3, 120, 1},
        {"abc", "xyz", "x", "abc", "xyz", 10, 180, 5},
        {"15", "300", "0", "15", "300", 15, 300, 0},
        {"", "", "", "", "", 10, 180, 5},
    };
    // The globals keep what the last row leaves, 10, 180 and 5, and that is what gets written
    // below; a new last row would change the stored timeout expected there.
    for (const auto& c : cases) {
        tExporterDialogTexts d;
        d.APIConnTimeout = QString::fromUtf8(c.conn);
        d.APIReadTimeout = QString::fromUtf8(c.read);
        d.ExportInterval = QString::fromUtf8(c.interval);
        d.SyncFolders = {"/media/a/", "/media/b/"};
        d.TVOutputMode = QStringLiteral("Structured");
        KeepExporterSettings(d);
        EXPECT_EQ(d.APIConnTimeout, QString::fromUtf8(c.connEdit)) << c.conn;
        EXPECT_EQ(d.APIReadTimeout, QString::fromUtf8(c.readEdit)) << c.read;
        EXPECT_EQ(TGXME.APIConnTimeout, c.connValue) << c.conn;
        EXPECT_EQ(TGXME.APIReadTimeout, c.readValue) << c.read;
        EXPECT_EQ(TGXE.ExportInterval, c.intervalValue) << c.interval;
    }
    ASSERT_TRUE(WriteExporterSettings());
    QStringList names;
    for (const auto& w : ExporterSettingsWrites()) names << w.first;
    // The joined names pin both the set of values and their order, so adding or moving a setting
    // means changing this text.
    EXPECT_EQ(names.join(','), "StartMinimized,DebugLogging,AutoStart,ShowSysTrayBalloonHint,PCNameIP,APIKey,UserName,Password,APIConnTimeout,"
                               "APIReadTimeout,ShowMMAPICalls,RestrictExport,ExportArtwork,Overwrite,OverwriteFolderJpg,OverwriteTVSeriesArt,"
                               "OverwriteArt,SuppressOfflineEpisodeErrors,TVOutputMode,ChangesOnly,ChangesSince,ExportInterval,WatchedSyncFreq,"
                               "WatchedSyncDay,WatchedSyncTime,ScanMovieID,SyncFolders");
    // Reads the store directly, so the stored form itself is checked and not just that saving and
    // loading agree.
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kSettingsKey));
    EXPECT_EQ(reg.ReadString("SyncFolders"), "/media/a/|/media/b/|");
    EXPECT_EQ(reg.ReadString("TVOutputMode"), "Structured");
    EXPECT_EQ(reg.ReadInteger("APIConnTimeout"), 10);
    EXPECT_FALSE(reg.ValueExists("TestExport"));
    EXPECT_FALSE(reg.ValueExists("LastRun"));
    // The password is stored in clear: the hive is kept owner-only.
    const QFile::Permissions p = QFileInfo(RegistryHiveFile(HKEY_CURRENT_USER)).permissions();
    EXPECT_EQ(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    // Read back: the same folders, and TestExport now missing from an existing key.
    TGXME.SyncFolders.clear();
    LoadExporterSettings();
    EXPECT_EQ(TGXME.SyncFolders, (QStringList{"/media/a/", "/media/b/"}));
    EXPECT_FALSE(TGXME.TestExport);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(ExporterSettings, AnUnwritableStoreIsReported)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    SetRegistryAccessFault([](const QString&, bool write) { return write; });
    // EXPECT rather than ASSERT, because leaving the test here would skip the call that takes the
    // fault out again.
    EXPECT_FALSE(WriteExporterSettings());
    SetRegistryAccessFault({});
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] Could not save Settings to Registry"});
}
