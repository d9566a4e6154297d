// Launcher links: AddLink, the catalogue reader and the shipped catalogue.
#include <gtest/gtest.h>
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Links.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
// Gives each test the same three-entry catalogue in the global LinkOptions, which AddLink searches
// and LoadLinkOptions replaces. The reset afterwards keeps a catalogue loaded by one test from
// reaching tests that do not use this fixture.
class LinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first and third entries share the id "ab12" on purpose, for the duplicate case;
        // tests also refer to the entries by index.
        LinkOptions.fLinks = {
            tLink{"ab12", tLinkTypes::ltURL, "First", "LinkIcon_A.png", "https://a.example/", "a"},
            tLink{"cd34", tLinkTypes::ltApp, "App", "LinkIcon_B.png", "/usr/bin/app", "-x"},
            tLink{"ab12", tLinkTypes::ltShw, "Second", "LinkIcon_C.png", "https://c.example/", "c"},
        };
    }
    void TearDown() override { LinkOptions = tLinkOptions(); }
};
} // namespace

TEST_F(LinksTest, AddLinkCases)
{
    // Every text field is filled, so a link that was left alone can be told from one that was
    // cleared.
    const tLink filled{"zz99", tLinkTypes::ltApp, "Old", "i", "/p", "q"};
    struct Case
    {
        const char* what;
        tLink start;
        QString id;
        tLink expected;
    };
    // The expected links are copies taken from the catalogue at this point. An id that is found
    // copies the whole entry, an unknown one leaves the link as it was, and an empty one builds
    // the link from the other arguments, where the icon "Ring" becomes "LinkIcon_Ring.png".
    const Case cases[] = {
        {"copies the entry", tLink(), "cd34", LinkOptions.fLinks[1]},
        {"last duplicate wins", tLink(), "ab12", LinkOptions.fLinks[2]},
        {"unknown id keeps a new link empty", tLink(), "ffff", tLink()},
        {"unknown id keeps contents", filled, "ffff", filled},
        {"ids compare exactly", filled, "AB12", filled},
        {"user-built link", filled, "", tLink{"", tLinkTypes::ltCustom_App, "Ring Doorbell (Win10 App)", "LinkIcon_Ring.png", "/usr/bin/xdg-open", "p"}},
    };
    for (const auto& c : cases) {
        tLink l = c.start;
        // Every row passes the same spare arguments. They must show up just in the row with the
        // empty id; in the others they would reveal a mix-up between catalogue and arguments.
        AddLink(l, c.id, tLinkTypes::ltCustom_App, "Ring Doorbell (Win10 App)", "Ring", "/usr/bin/xdg-open", "p");
        EXPECT_EQ(l, c.expected) << c.what;
    }
    // With the catalogue emptied, "cd34", which matched above, is an unknown id like any other.
    LinkOptions = tLinkOptions();
    tLink l = filled;
    AddLink(l, "cd34", tLinkTypes::ltNone, "", "", "", "");
    EXPECT_EQ(l, filled) << "no catalogue loaded";
}

TEST_F(LinksTest, CatalogueReadAndWritten)
{
    const tLinkOptions parsed = ParseLinkOptions(LinkOptionsToJson(LinkOptions));
    EXPECT_EQ(parsed.fLinks, LinkOptions.fLinks);
    // A document without "links" is an empty catalogue and no error.
    EXPECT_TRUE(ParseLinkOptions("{}").fLinks.isEmpty());
    // An absent type reads as ltNone and the unknown key "extra" is ignored.
    const tLinkOptions partial = ParseLinkOptions(R"({"links":[{"id":"1234","name":"N","extra":5}]})");
    ASSERT_EQ(partial.fLinks.size(), 1);
    EXPECT_EQ(partial.fLinks[0].fType, tLinkTypes::ltNone);
    EXPECT_EQ(partial.fLinks[0].fName, "N");
    // Leniency ends where a value is present but wrong: "links" that is no array, or a type name
    // that is not known, throws instead of falling back to a default.
    EXPECT_THROW(ParseLinkOptions("{\"links\": 3}"), EJSONException);
    EXPECT_THROW(ParseLinkOptions("{\"links\": [{\"type\": \"ltBogus\"}]}"), EJSONException);
    EXPECT_THROW(ParseLinkOptions("not json"), EJSONException);
}

TEST_F(LinksTest, LoadLinkOptionsFromFile)
{
    TestProgramDir dir;
    // A missing file raises no exception, and the three entries from SetUp stay.
    LoadLinkOptions(dir.file("Links/LinkOptions.json")); // missing: catalogue untouched
    EXPECT_EQ(LinkOptions.fLinks.size(), 3);
    dir.write("Links/LinkOptions.json", R"({"links":[{"id":"9999","type":"ltPlayer","name":"VLC"}]})");
    LoadLinkOptions(dir.file("Links/LinkOptions.json"));
    // Loading replaces the catalogue: one entry is left, not three plus one.
    ASSERT_EQ(LinkOptions.fLinks.size(), 1);
    EXPECT_EQ(LinkOptions.fLinks[0].fType, tLinkTypes::ltPlayer);
}

TEST_F(LinksTest, ShippedCatalogueMakesSense)
{
    // Reads the catalogue from the source tree, so an edit to that file is checked against the
    // rules below.
    LoadLinkOptions(SourceTreeFile("programfiles/Links/LinkOptions.json"));
    ASSERT_GE(LinkOptions.fLinks.size(), 10);
    QSet<QString> ids;
    for (const tLink& l : LinkOptions.fLinks) {
        EXPECT_EQ(l.fId.size(), 4) << l.fName.toStdString();
        // AddLink takes the last of several entries with the same id, so a duplicate would hide
        // the earlier one without any error.
        EXPECT_FALSE(ids.contains(l.fId)) << l.fId.toStdString();
        ids.insert(l.fId);
        EXPECT_NE(l.fType, tLinkTypes::ltNone);
        EXPECT_TRUE(l.fIcon.startsWith("LinkIcon_") && l.fIcon.endsWith(".png"));
        // The form of the path depends on the type: web links need https, and applications need a
        // path below /usr/. Other types are not checked.
        if (l.fType == tLinkTypes::ltURL || l.fType == tLinkTypes::ltShw) {
            EXPECT_TRUE(l.fPath.startsWith("https://")) << l.fName.toStdString();
        }
        if (l.fType == tLinkTypes::ltApp) {
            EXPECT_TRUE(l.fPath.startsWith("/usr/")) << l.fName.toStdString();
        }
    }
    // Ids that must go on leading to these names; renaming an entry or giving it a new id fails
    // here.
    const struct
    {
        const char* id;
        const char* name;
    } defaults[] = {
        {"6f51", "Amazon Prime Video"},
        {"dbd5", "Disney+"},
        {"401f", "ESPN+"},
        {"719f", "HDHomeRun (Win10 App)"},
        {"ba42", "Netflix (Win10 App)"},
        {"b568", "Pandora Music (Win10 App)"},
        {"729c", "Steam (Big Picture mode)"},
    };
    for (const auto& d : defaults) {
        tLink l;
        // The blank arguments are not used when the id is found. If it is missing, the link stays
        // empty and the name check fails.
        AddLink(l, d.id, tLinkTypes::ltNone, "", "", "", "");
        EXPECT_EQ(l.fName, d.name) << d.id;
    }
}
