/*
 * Checks the registry helper functions against keys and values written through TRegistry, or
 * through the helpers themselves and then read back. Each test builds a TestProgramDir before it
 * touches the registry, and three of them then call seed() for a common set of values. Failures
 * take three forms that a caller has to tell apart: a marker result such as "ERROR", 512, false or
 * an empty string, a prompt to the user when saving fails, and an exception when the stored type
 * or the given text does not fit.
 */
#include <gtest/gtest.h>
#include "platform/Exceptions.h"
#include "tests/support/FakePrompt.h"
#include "shared/TGX_Registry.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>

namespace {
// A few values of every kind under HKEY_CURRENT_USER "Test\Key".
void seed()
{
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Test\\Key", true));
    reg.WriteString("Text", "Some text");
    // With two bytes a character and the terminating NUL, 255 characters take (255 + 1) * 2 = 512
    // bytes and just fill the reader's buffer, while the 256 of the next value need 514.
    reg.WriteString("Len255", QString(255, 'x'));
    reg.WriteString("Len256", QString(256, 'y'));
    // The NUL is added as a QChar because a plain literal would end the string there and drop the
    // second half.
    reg.WriteString("WithNul", QString("before") + QChar(0) + "after");
    reg.WriteString("Empty", "");
    reg.WriteDWord("One", 1);
    reg.WriteDWord("Zero", 0);
    reg.WriteDWord("Max", 0xFFFFFFFFu);
    // The length is given because the third byte is zero; without it the array would stop after
    // two bytes.
    reg.WriteBinaryData("Bin", QByteArray("\x0A\xBC\x00\xFF", 4));
    reg.WriteExpandString("Expand", "%PATH%");
}

// The registry root below a plain file: nothing can be created there.
class UnwritableRegistry
{
public:
    // old_ is set in the initializer list, before the body changes the variable, so the destructor
    // can put the earlier root back. Declare the object after tmp: locals are destroyed in reverse
    // order, so the root is restored before tmp goes away.
    explicit UnwritableRegistry(const TestProgramDir& tmp) : old_(qgetenv("TGX_REGISTRY_ROOT"))
    {
        tmp.write("plainfile", "x");
        qputenv("TGX_REGISTRY_ROOT", tmp.file("plainfile").toUtf8());
    }
    ~UnwritableRegistry() { qputenv("TGX_REGISTRY_ROOT", old_); }

private:
    QByteArray old_;
};
} // namespace

// The last argument selects the conversion: an empty one reads text, "Hex" turns binary data or a
// DWORD into hex digits, and the other spellings tried are refused. A failure comes back as the
// text "ERROR" rather than an empty string, since "Empty" rightly gives an empty one.
TEST(Registry, ReadRegEntryTextAndHex)
{
    TestProgramDir tmp;
    seed();
    struct
    {
        const char* value;
        const char* type;
        QString expect;
    } cases[] = {
        {"Text", "", "Some text"},
        {"Empty", "", ""},
        {"Len255", "", QString(255, 'x')},
        {"Len256", "", "ERROR"},   // 514 bytes do not fit the 512-byte buffer
        {"WithNul", "", "before"}, // text up to the first NUL
        {"Missing", "", "ERROR"},
        {"One", "Hex", "01000000"}, // a DWORD in stored (little-endian) byte order
        {"Max", "Hex", "FFFFFFFF"},
        {"Bin", "Hex", "0ABC00FF"}, // upper-case, no separators
        {"Text", "Hex", "ERROR"},   // not binary nor DWORD
        {"Expand", "Hex", "ERROR"},
        {"Missing", "Hex", "ERROR"},
        {"Bin", "hex", "ERROR"}, // any other source type
        {"Text", "String", "ERROR"},
    };
    for (auto& c : cases)
        EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "Test\\Key", c.value, c.type), c.expect) << c.value << "/" << c.type;
    EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "Test\\Missing", "Text", ""), "ERROR");
    EXPECT_EQ(ReadRegEntry(HKEY_LOCAL_MACHINE, "Test\\Key", "Text", ""), "ERROR"); // other hive
    EXPECT_EQ(ReadRegEntry(HKEY_USERS, "Test\\Key", "Text", ""), "ERROR");
}

TEST(Registry, GetRegEntry)
{
    TestProgramDir tmp;
    seed();
    EXPECT_EQ(GetRegEntry(HKEY_CURRENT_USER, "Test\\Key", "One"), 1);
    EXPECT_EQ(GetRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Zero"), 0);
    // The DWORD comes back as a signed int, so 0xFFFFFFFF reads as -1.
    EXPECT_EQ(GetRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Max"), -1);
    EXPECT_EQ(GetRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Missing"), 512); // not 0
    EXPECT_EQ(GetRegEntry(HKEY_CURRENT_USER, "Test\\Nope", "One"), 512);
    // A value that is not an integer reaches the caller as a registry fault.
    EXPECT_THROW(GetRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Text"), ERegistryException);
    EXPECT_THROW(GetRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Bin"), ERegistryException);
}

TEST(Registry, WriteRegEntryBinary)
{
    TestProgramDir tmp;
    seed();
    struct
    {
        const char* hex;
        QByteArray stored;
    } cases[] = {
        {"0102", QByteArray("\x01\x02", 2)},
        {"0102F", QByteArray("\x01\x02", 2)}, // odd last character ignored
        {"abCD", QByteArray("\xAB\xCD", 2)},  // either letter case
        {"", QByteArray()},
        {"7", QByteArray()},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(WriteRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Written", QString(c.hex))) << c.hex;
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKeyReadOnly("Test\\Key"));
        EXPECT_EQ(reg.GetDataType("Written"), TRegDataType::rdBinary) << c.hex;
        EXPECT_EQ(reg.ReadBinaryData("Written"), c.stored) << c.hex;
    }
    // The last case, "7", has no complete pair and left a zero-length binary value. That value
    // exists, so the hex text is empty rather than "ERROR".
    EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Written", "Hex"), "");

    // A pair that is not hexadecimal is a conversion fault; nothing is written.
    try {
        // The first pair, 01, is valid and only the second fails, so the check after the handler
        // shows that a fault in a later pair leaves no partly written value.
        WriteRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Bad", QString("01G2"));
        ADD_FAILURE() << "no fault";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'$G2' is not a valid integer value");
    }
    EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "Test\\Key", "Bad", "Hex"), "ERROR");
    // The key is not created.
    EXPECT_FALSE(WriteRegEntry(HKEY_CURRENT_USER, "Test\\NotThere", "V", QString("01")));
    EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("Test\\NotThere"));
}

TEST(Registry, WriteRegEntryInteger)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    // The unsigned argument selects the integer overload, which creates a missing key; the
    // overload taking hex text returns false instead.
    EXPECT_TRUE(WriteRegEntry(HKEY_CURRENT_USER, "New\\Key", "Count", 0x01020304u)); // key created
    EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "New\\Key", "Count", "Hex"), "04030201");
    EXPECT_EQ(GetRegEntry(HKEY_CURRENT_USER, "New\\Key", "Count"), 0x01020304);
    EXPECT_TRUE(prompts->shown.isEmpty());

    UnwritableRegistry broken(tmp);
    EXPECT_FALSE(WriteRegEntry(HKEY_LOCAL_MACHINE, "SOFTWARE\\Policies\\X", "NoLockScreen", 1u));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "[ERROR] Could not save NoLockScreen to Registry Key:\r\n  SOFTWARE\\Policies\\X");
}

TEST(Registry, MatchRegEntry)
{
    TestProgramDir tmp;
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Packages\\Vendor.Player_1.0_x64__abc123", true));
    // The leading backslash makes the path start at the root of the hive; without it the path
    // would be taken relative to the key opened just before.
    ASSERT_TRUE(reg.OpenKey("\\Packages\\Other.App_2.0", true));
    ASSERT_TRUE(reg.OpenKey("\\Packages\\Vendor.Player_1.0_x64__abc123\\Deeper_xyz", true));
    ASSERT_TRUE(reg.OpenKey("\\Leaf", true));
    reg.WriteString("abc123", "a value, not a key");
    struct
    {
        const char* key;
        const char* sub;
        bool expect;
    } cases[] = {
        {"Packages", "abc123", true},
        {"Packages", "Other.App", true},
        {"Packages", "ABC123", false}, // letter case matters
        {"Packages", "xyz", false},    // only direct sub-keys
        {"Packages", "", false},
        {"Leaf", "abc123", false}, // no sub-keys
        {"Missing", "a", false},
    };
    for (auto& c : cases) EXPECT_EQ(MatchRegEntry(HKEY_CURRENT_USER, c.key, c.sub), c.expect) << c.key << "/" << c.sub;
}

TEST(Registry, ProgramKeyStrings)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    EXPECT_EQ(ReadTGXRegStr("CloudTokens", "GooglePhotosToken"), ""); // key missing
    EXPECT_TRUE(WriteTGXRegStr("CloudTokens", "GooglePhotosToken", "4B7218"));
    EXPECT_EQ(ReadTGXRegStr("CloudTokens", "GooglePhotosToken"), "4B7218");
    EXPECT_EQ(ReadTGXRegStr("CloudTokens", "Other"), "");                   // value missing
    EXPECT_EQ(ReadTGXRegStr("cloudtokens", "googlephotostoken"), "4B7218"); // names ignore case
    EXPECT_TRUE(WriteTGXRegStr("", "Top", "level"));
    EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "Software\\TanagerWorks\\Tanager Showcase", "Top", ""), "level");
    EXPECT_EQ(ReadRegEntry(HKEY_CURRENT_USER, "Software\\TanagerWorks\\Tanager Showcase\\CloudTokens",
                  "GooglePhotosToken", ""),
        "4B7218");
    EXPECT_TRUE(prompts->shown.isEmpty());

    // A value that is not text is a fault for the caller.
    ASSERT_TRUE(WriteRegEntry(HKEY_CURRENT_USER, TGXRegKeyPath + "CloudTokens", "Number", 5u));
    // A missing key or value yields an empty string, but a DWORD under the name throws, so callers
    // must be ready for both.
    EXPECT_THROW(ReadTGXRegStr("CloudTokens", "Number"), ERegistryException);

    UnwritableRegistry broken(tmp);
    EXPECT_FALSE(WriteTGXRegStr("CloudTokens", "GooglePhotosToken", "x"));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "[ERROR] Could not save GooglePhotosToken to Registry Key:\r\n"
                                 "  Software\\TanagerWorks\\Tanager Showcase\\CloudTokens");
}

// The result tells whether a sub-key was deleted: false for a value's name, a parent that cannot
// be opened, an empty name or a sub-key already gone. The value "Name" is read again after the
// deletion to show that the parent kept its own values.
TEST(Registry, DeleteTGXRegKeyDeletesKeysNotValues)
{
    TestProgramDir tmp;
    ASSERT_TRUE(WriteTGXRegStr("Parent", "Name", "a value called Name"));
    ASSERT_TRUE(WriteTGXRegStr("Parent\\Child\\Grandchild", "v", "1"));
    ASSERT_TRUE(WriteTGXRegStr("Parent\\Child", "w", "2"));

    EXPECT_FALSE(DeleteTGXRegKey("Parent", "Name")); // a value, not a sub-key
    EXPECT_EQ(ReadTGXRegStr("Parent", "Name"), "a value called Name");
    EXPECT_FALSE(DeleteTGXRegKey("Missing", "Child")); // key cannot be opened
    EXPECT_FALSE(DeleteTGXRegKey("Parent", ""));       // never the key itself
    EXPECT_TRUE(DeleteTGXRegKey("Parent", "Child"));   // with everything below it
    EXPECT_EQ(ReadTGXRegStr("Parent\\Child", "w"), "");
    EXPECT_EQ(ReadTGXRegStr("Parent\\Child\\Grandchild", "v"), "");
    EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists(TGXRegKeyPath + "Parent\\Child"));
    EXPECT_EQ(ReadTGXRegStr("Parent", "Name"), "a value called Name");
    EXPECT_FALSE(DeleteTGXRegKey("Parent", "Child")); // already gone
}
