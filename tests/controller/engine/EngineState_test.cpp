// The engine's export history record and its registry values.
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Types.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

#include <QtEndian>

// Pins the stored bytes of the history, so a change of layout shows up here before it makes
// existing files unreadable. The image is 52 bytes: 16 up to the end of the GUID text, a gap of 4
// and four dates of 8.
TEST(ExportHistory, StoredImageOfOneRecord)
{
    const tExportHist history = {{QStringLiteral("ab"), 1.5, 2.0, -3.25, 0}};
    const QByteArray bytes = RecordStream(history, cExportHistVersion);
    // The lengths are passed explicitly because the literals contain zero bytes; without them
    // "a\0b\0" would end after the "a".
    QByteArray expected("\x01\x01\x01\x00", 4);                              // format 1, no options, version 1
    expected += QByteArray("\x01\x00\x00\x00", 4);                           // one record
    expected += QByteArray("\x02\x00\x00\x00", 4) + QByteArray("a\0b\0", 4); // GUID: length and UTF-16 units
    expected += QByteArray(4, '\0');                                         // gap before the first date
    for (double d : {1.5, 2.0, -3.25, 0.0}) {
        char le[8];
        // Fixes the byte order, so the expected image is the same on any host.
        qToLittleEndian(d, le);
        expected += QByteArray(le, 8);
    }
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    tExportHist back;
    ASSERT_TRUE(ReadRecordStream(bytes, back, cExportHistVersion));
    EXPECT_TRUE(SameRecords(history, back));
    // The stream carries version 1, so a reader asking for 2 gets false.
    EXPECT_FALSE(ReadRecordStream(bytes, back, 2));
}

TEST(EngineRegistry, LastRunIsReadAndWrittenUnderTheProductKey)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    EXPECT_EQ(ReadLastRun(), EncodeDelphiDate(1753, 1, 1)); // no key
    EXPECT_EQ(NoLastRun(), -53688);                         // days before 1899-12-30

    // The fraction .625 is 15:00. The value is stored as the 8 raw bytes of the double, which the
    // type and size checks below confirm.
    ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), 45321.625));
    EXPECT_EQ(ReadLastRun(), 45321.625);
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(cQHBBaseRegPath));
    EXPECT_EQ(reg.GetDataType("LastRun"), TRegDataType::rdBinary);
    EXPECT_EQ(reg.GetDataSize("LastRun"), 8);

    reg.CloseKey();
    // The key was open for reading; it is reopened for writing, with false so that a missing key
    // is not created.
    ASSERT_TRUE(reg.OpenKey(cQHBBaseRegPath, false));
    reg.WriteString("LastRun", "yesterday");
    EXPECT_EQ(ReadLastRun(), NoLastRun()); // another type reads as absent
    // The right type but 4 bytes instead of 8: this also reads as no last run, and without a
    // message box.
    reg.WriteBinaryData("LastRun", QByteArray(4, '\1'));
    EXPECT_EQ(ReadLastRun(), NoLastRun());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(EngineRegistry, BooleansOfTheTestBoxesGoUnderSettings)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ASSERT_TRUE(WriteRegBool(QStringLiteral("\\Settings"), QStringLiteral("TestExport"), true));
    ASSERT_TRUE(WriteRegBool(QStringLiteral("\\Settings"), QStringLiteral("ExportTVOnly"), false));
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(cQHBBaseRegPath + "\\Settings"));
    RegValue v;
    ASSERT_TRUE(reg.ReadValue("TestExport", v));
    EXPECT_EQ(v.type, REG_DWORD);
    EXPECT_EQ(v.number, 1u);
    ASSERT_TRUE(reg.ReadValue("ExportTVOnly", v));
    EXPECT_EQ(v.number, 0u);

    // The hook returns true for writes and false for reads, so saving fails while the value can
    // still be read back. It stays in force until it is reset with a null below.
    SetRegistryAccessFault([](const QString&, bool write) { return write; });
    EXPECT_FALSE(WriteRegBool(QStringLiteral("\\Settings"), QStringLiteral("TestExport"), false));
    EXPECT_FALSE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), 1));
    SetRegistryAccessFault(nullptr);
    EXPECT_EQ(prompts->shown, (QStringList{"[ERROR] Could not save TestExport to Registry", "[ERROR] Could not save LastRun to Registry"}));
    ASSERT_TRUE(reg.ReadValue("TestExport", v));
    EXPECT_EQ(v.number, 1u); // the old value stays
}
