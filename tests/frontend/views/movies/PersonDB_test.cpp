// The person database: Persons.xml converted into TGX_PersonDB.bin (bytes checked), a file of
// another version converted again, the binary file preferred, and bad input refused.
#include "frontend/views/movies/TGX_PersonDB.h"

#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Appends the value least significant byte first on whatever machine the test runs, so 2 becomes
// 02 00 00 00 and the expected bytes don't depend on the host.
void Put32(QByteArray& b, qint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// The length counts UTF-16 units, not bytes, and each unit then takes two bytes. "Bo" becomes 02
// 00 00 00 42 00 6F 00, and an empty string is four zero bytes.
void PutString(QByteArray& b, const QString& s)
{
    Put32(b, s.size());
    for (QChar ch : s) {
        char c[2];
        qToLittleEndian(ch.unicode(), c);
        b.append(c, 2);
    }
}

// The second person has no Image and no Bio, which must load as empty strings, and the escaped
// ampersand must arrive as a plain one.
const char* kTwoPersons = R"(<?xml version="1.0" encoding="utf-8"?>
<Persons RecordCount="2">
  <Person><Name>Ann Lee</Name><Image>ann.jpg</Image><Bio>Born &amp; raised.</Bio></Person>
  <Person><Name>Bo</Name></Person>
</Persons>
)";

class PersonDB : public ::testing::Test
{
protected:
    TestProgramDir program;
    ScopedScriptedPrompts prompts;

    QByteArray Bin() const { return program.read("TGX_PersonDB.bin"); }
    bool BinExists() const { return QFile::exists(program.file("TGX_PersonDB.bin")); }
};

} // namespace

TEST_F(PersonDB, XmlIsConvertedToTheBinaryFile)
{
    program.write("Persons.xml", kTwoPersons);
    LoadPersonData();
    // A wrong count ends the test here, before the indexing below could run past the list.
    ASSERT_EQ(Persons.ID.size(), 2);
    EXPECT_EQ(Persons.ID[0].Name, "Ann Lee");
    EXPECT_EQ(Persons.ID[0].Image, "ann.jpg");
    EXPECT_EQ(Persons.ID[0].Bio, "Born & raised.");
    EXPECT_EQ(Persons.ID[1].Name, "Bo");
    EXPECT_EQ(Persons.ID[1].Bio, "");
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();

    // The size is passed because the fourth byte is zero and would otherwise end the literal after
    // three bytes.
    QByteArray expected("\x01\x01\x01\x00", 4);
    Put32(expected, 2);
    // The number before each person's three strings is the MMID. The XML supplies none, so it is
    // written as 0.
    Put32(expected, 0);
    PutString(expected, "Ann Lee");
    PutString(expected, "ann.jpg");
    PutString(expected, "Born & raised.");
    Put32(expected, 0);
    PutString(expected, "Bo");
    PutString(expected, "");
    PutString(expected, "");
    expected.append(QByteArray(24, '\0')); // padding, two dates, LastAddedID
    PutString(expected, "");               // PCName
    // Both sides are compared as hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(Bin().toHex().toStdString(), expected.toHex().toStdString());
}

// The two files hold different people, so the single entry "Cy" can only have come from the binary
// file.
TEST_F(PersonDB, BinaryFileIsReadAndTheXmlIgnored)
{
    tPersons p;
    p.ID.append({7, "Cy", "cy.jpg", "bio"});
    p.LastAddedID = 7;
    p.PCName = "HTPC";
    p.LastUpdatedPersons = 45000.5;
    program.write("TGX_PersonDB.bin", EncodePersons(p));
    program.write("Persons.xml", kTwoPersons);
    LoadPersonData();
    ASSERT_EQ(Persons.ID.size(), 1);
    EXPECT_EQ(Persons.ID[0].MMID, 7);
    EXPECT_EQ(Persons.ID[0].Name, "Cy");
    EXPECT_EQ(Persons.PCName, "HTPC");
    EXPECT_EQ(Persons.LastAddedID, 7);
    EXPECT_EQ(Persons.LastUpdatedPersons, 45000.5);
    EXPECT_EQ(Bin(), EncodePersons(p)); // not rewritten
}

TEST_F(PersonDB, AnotherVersionIsConvertedAndRewritten)
{
    tPersons p;
    p.ID.append({7, "Old", "", ""});
    QByteArray other = EncodePersons(p);
    // Only the third byte changes, from 1 to 2. The rest stays a valid file, so the version alone
    // must trigger the conversion.
    other[2] = 2; // version 2
    program.write("TGX_PersonDB.bin", other);
    program.write("Persons.xml", kTwoPersons);
    LoadPersonData();
    ASSERT_EQ(Persons.ID.size(), 2);
    EXPECT_EQ(Persons.ID[0].Name, "Ann Lee");
    EXPECT_EQ(Bin().left(4), QByteArray("\x01\x01\x01\x00", 4));
    tPersons back;
    ASSERT_TRUE(DecodePersons(Bin(), back));
    EXPECT_EQ(back.ID.size(), 2);
    // a wrong format byte counts the same
    QByteArray wrongFormat = EncodePersons(p);
    wrongFormat[0] = 2;
    program.write("TGX_PersonDB.bin", wrongFormat);
    // Empties the global list left by the first load, so that the two entries checked next must
    // come from this one.
    Persons = tPersons{};
    LoadPersonData();
    EXPECT_EQ(Persons.ID.size(), 2);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(PersonDB, DamagedBinaryFileSkipsTheConversion)
{
    tPersons p;
    p.ID.append({7, "Cy", "cy.jpg", "bio"});
    // Twenty bytes end right after the name: 4 header, 4 count, 4 MMID, 4 length and 4 for "Cy".
    // The header is intact, so the file passes as the current version and fails only while the
    // person is read.
    const QByteArray damaged = EncodePersons(p).left(20);
    program.write("TGX_PersonDB.bin", damaged);
    program.write("Persons.xml", kTwoPersons);
    LoadPersonData();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[LoadPersonData] ")) << prompts->shown[0].toStdString();
    // The damaged file stays untouched and the usable Persons.xml isn't converted over it. The
    // user gets one message and an empty list.
    EXPECT_EQ(Bin(), damaged);
    EXPECT_TRUE(Persons.ID.isEmpty());
}

// RecordCount wins over the number of elements: 3 of five cuts the list, 5 of three adds two empty
// entries. Without the attribute the child elements are counted, whatever their tag. A count that
// is no number gives no entries and no message, while -1 and 1000001 are refused with a range
// error.
TEST_F(PersonDB, RecordCountDecidesTheEntries)
{
    const struct
    {
        const char* what;
        QByteArray xml;
        int entries;
        bool written;
        const char* message; // start of the message, empty: none
    } cases[] = {
        {"three of five", "<P RecordCount='3'><a><Name>1</Name></a><a><Name>2</Name></a><a><Name>3</Name></a><a><Name>4</Name></a><a/></P>", 3, true, ""},
        {"five of three", "<P RecordCount='5'><a><Name>1</Name></a><a/><a><Bio>b</Bio></a></P>", 5, true, ""},
        {"no count", "<P><a><Name>1</Name></a><b><Name>2</Name></b></P>", 2, true, ""},
        {"not a number", "<P RecordCount='x'><a><Name>1</Name></a></P>", 0, false, ""},
        {"no persons", "<P/>", 0, false, ""},
        {"empty file", "", 0, false, "[LoadPersonData] EXMLDocError: "},
        {"malformed", "<P><a><Name>1</Name></P>", 0, false, "[LoadPersonData] EXMLDocError: "},
        {"negative", "<P RecordCount='-1'><a/></P>", 0, false, "[LoadPersonData] ERangeError: "},
        {"huge", "<P RecordCount='2000000000'><a/></P>", 0, false, "[LoadPersonData] ERangeError: "},
        {"just above", "<P RecordCount='1000001'><a/></P>", 0, false, "[LoadPersonData] ERangeError: "},
    };
    for (const auto& c : cases) {
        // The list, the messages and the binary file all outlive a case. A binary file left over
        // from the previous one would be read in place of the new XML.
        Persons = tPersons{};
        prompts->shown.clear();
        QFile::remove(program.file("TGX_PersonDB.bin"));
        program.write("Persons.xml", c.xml);
        LoadPersonData();
        EXPECT_EQ(Persons.ID.size(), c.entries) << c.what;
        EXPECT_EQ(BinExists(), c.written) << c.what;
        if (*c.message) {
            ASSERT_EQ(prompts->shown.size(), 1) << c.what;
            EXPECT_TRUE(prompts->shown[0].startsWith(c.message)) << c.what << ": " << prompts->shown[0].toStdString();
        } else {
            EXPECT_TRUE(prompts->shown.isEmpty()) << c.what;
        }
    }
    // the five-of-three file keeps the empty entries, saved empty
    Persons = tPersons{};
    QFile::remove(program.file("TGX_PersonDB.bin"));
    program.write("Persons.xml", "<P RecordCount='5'><a><Name>1</Name></a><a/><a><Bio>b</Bio></a></P>");
    LoadPersonData();
    tPersons back;
    ASSERT_TRUE(DecodePersons(Bin(), back));
    ASSERT_EQ(back.ID.size(), 5);
    EXPECT_EQ(back.ID[2].Bio, "b");
    // Index 4 is one of the two entries that had no element in the XML, so it must survive the
    // round trip through the file.
    EXPECT_EQ(back.ID[4].Name, "");
}

TEST_F(PersonDB, NoFilesLeaveItEmpty)
{
    LoadPersonData();
    EXPECT_TRUE(Persons.ID.isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(BinExists());
}

// Loads the same large list by both routes, first through the XML conversion and then from the
// file that conversion wrote.
TEST_F(PersonDB, HundredThousandPersons)
{
    QByteArray xml = "<Persons RecordCount='100000'>";
    for (int i = 0; i < 100000; ++i)
        xml += "<p><Name>P" + QByteArray::number(i) + "</Name></p>";
    xml += "</Persons>";
    program.write("Persons.xml", xml);
    LoadPersonData();
    ASSERT_EQ(Persons.ID.size(), 100000);
    EXPECT_EQ(Persons.ID.last().Name, "P99999");
    // Without this the second load could do nothing and the checks below would still pass on the
    // old entries.
    Persons = tPersons{};
    LoadPersonData(); // now from the binary file
    ASSERT_EQ(Persons.ID.size(), 100000);
    EXPECT_EQ(Persons.ID[500].Name, "P500");
}
