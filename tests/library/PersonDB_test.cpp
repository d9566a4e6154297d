// The person database file converted and read by the library core alone, in a folder the
// caller names: Persons.xml becomes TGX_PersonDB.bin, the binary file wins afterwards, a damaged
// one raises and is left as it is.
#include "library/TGX_PersonDB.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WritePeople(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadPeople(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(LibraryPersonDB, PeopleFileIsConvertedThenReadBack)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath("TGX_PersonDB.bin"), xml = dir.filePath("Persons.xml");
    WritePeople(xml, "<Persons RecordCount='2'><Person><Name>Ann Lee</Name><Image>ann.jpg</Image>"
                     "<Bio>Born &amp; raised.</Bio></Person><Person><Name>Bo</Name></Person></Persons>");
    tPersons p;
    EXPECT_TRUE(LoadPersonDB(bin, xml, p));
    ASSERT_EQ(p.ID.size(), 2);
    EXPECT_EQ(p.ID[0].Bio, "Born & raised.");
    EXPECT_EQ(ReadPeople(bin), EncodePersons(p));

    // The binary file is read from now on, even when the document changes or goes.
    WritePeople(xml, "<Persons RecordCount='1'><Person><Name>Other</Name></Person></Persons>");
    tPersons again;
    EXPECT_TRUE(LoadPersonDB(bin, xml, again));
    ASSERT_EQ(again.ID.size(), 2);
    QFile::remove(xml);
    tPersons third;
    EXPECT_TRUE(LoadPersonDB(bin, xml, third));
    EXPECT_EQ(third.ID[1].Name, "Bo");
}

TEST(LibraryPersonDB, BadFiles)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath("TGX_PersonDB.bin"), xml = dir.filePath("Persons.xml");
    tPersons p;
    EXPECT_FALSE(LoadPersonDB(bin, xml, p)); // neither file
    EXPECT_FALSE(QFile::exists(bin));

    WritePeople(xml, "<P RecordCount='1000001'><a/></P>");
    EXPECT_ANY_THROW(LoadPersonDB(bin, xml, p));
    EXPECT_FALSE(QFile::exists(bin));

    tPersons one;
    one.ID.append({7, "Cy", "cy.jpg", "bio"});
    const QByteArray damaged = EncodePersons(one).left(20);
    WritePeople(bin, damaged);
    WritePeople(xml, "<P><a><Name>1</Name></a></P>");
    EXPECT_ANY_THROW(LoadPersonDB(bin, xml, p));
    EXPECT_EQ(ReadPeople(bin), damaged); // left alone, the document not converted over it
}
