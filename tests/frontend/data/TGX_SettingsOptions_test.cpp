// Option texts, the folder-row scroll rule and the settings drop-down menus.
#include <gtest/gtest.h>
#include "tests/support/TempDir.h"
#include "platform/Pump.h"
#include "frontend/data/TGX_Languages.h"
#include "tests/support/FakeServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "shared/TGX_Translations.h"
#include <QAction>
#include <QDir>
#include <QMenu>

// The rows run from 2 to 8. With up to seven folders the row is simply index + 2. With more, the
// first three folders take rows 2 to 4, the last three take rows 6 to 8, and the ones between
// share row 5 while the list scrolls. With ten folders, indexes 3 to 6 all give row 5.
TEST(SettingsOptions, GetFolderMenuRowTables)
{
    const struct
    {
        int folders;
        // Shorter lists leave zeros at the end of this array. The loop stops at folders, so those
        // zeros are not compared.
        int rows[10];
    } tables[] = {
        {10, {2, 3, 4, 5, 5, 5, 5, 6, 7, 8}},
        {7, {2, 3, 4, 5, 6, 7, 8}},
        {8, {2, 3, 4, 5, 5, 6, 7, 8}},
        {3, {2, 3, 4}},
    };
    for (const auto& t : tables) {
        for (int i = 0; i < t.folders; ++i) {
            EXPECT_EQ(GetFolderMenuRow(i, t.folders), t.rows[i]) << t.folders << " folders, index " << i;
            // GetFolderMenuRow also leaves its result in the global FolderXIndex as a zero-based
            // position, so this check has to follow the call directly. Index 6 of ten folders
            // gives row 5 and FolderXIndex 3.
            EXPECT_EQ(FolderXIndex, t.rows[i] - 2);
        }
    }
}

TEST(SettingsOptions, EnabledSeasonAndLinkTypeTexts)
{
    EXPECT_EQ(GetEnabledText(true), "Enabled");
    EXPECT_EQ(GetEnabledText(false), "Disabled");
    EXPECT_EQ(GetSeasonButtonsText(1), "Banners (Colored)");
    EXPECT_EQ(GetSeasonButtonsText(2), "Banners (Blue)");
    EXPECT_EQ(GetSeasonButtonsText(3), "Buttons (Colored)");
    EXPECT_EQ(GetSeasonButtonsText(4), "Buttons (Blue)");
    // Values outside 1 to 4 fall back to the text of value 1.
    EXPECT_EQ(GetSeasonButtonsText(0), "Banners (Colored)");
    EXPECT_EQ(GetSeasonButtonsText(9), "Banners (Colored)");
    // The expected texts come from a default tTranslations, so this test needs the global
    // Translation to hold the defaults. That is why tests that load other texts call
    // resetToEnglish() at the end.
    const tTranslations t;
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltNone), t.fNone);
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltApp), t.fM09_Exe);
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltURL), t.fM09_URL);
    // ltShw has no text of its own and shares the one for ltURL.
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltShw), t.fM09_URL);
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltCustom_URL), t.fM09_CustomURL);
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltCustom_App), t.fM09_CustomApp);
    EXPECT_EQ(GetURLAppText(tLinkTypes::ltPlayer), "Player");
}

TEST(SettingsOptions, GetLinkTextCases)
{
    auto tr = std::make_shared<tTranslations>();
    tr->fM09_Link = "Link";
    tr->fM09_Icon = "Icon";
    tr->fM09_URL = "URL";
    tr->fM09_Exe = "Program";
    tr->fM09_WebsiteTitleSearchString = "Search";
    tr->fM09_ExeParams = "Params";
    tr->fM09_CustomURL = "Custom URL";
    tr->fM09_CustomApp = "Custom Program";
    tr->fNone = "None";
    // GetLinkText takes its words from the global Translation, so the texts must be installed
    // before the first call.
    Translation.set(tr);
    // The name "n" must not appear in any result: a custom URL is shown by its last value, "Cam",
    // and a custom program by the file name of its path, so "/usr/bin/kodi" gives "kodi".
    const tLink url{"", tLinkTypes::ltCustom_URL, "n", "", "http://cam/", "Cam"};
    const tLink app{"", tLinkTypes::ltCustom_App, "n", "LinkIcon_X.png", "/usr/bin/kodi", "--fs"};
    // A link from the catalogue is shown by its name. Its icon and path are filled in here to
    // prove that the Icon and URLExe texts still come back empty.
    const tLink cat{"c4a8", tLinkTypes::ltApp, "Kodi", "i", "/usr/bin/kodi", ""};
    const tLink none;
    const struct
    {
        const tLink* link;
        const char* type;
        const char* text;
    } cases[] = {
        {&url, "Link", "Link 9:  Custom URL - Cam"},
        {&app, "Link", "Link 9:  Custom Program - kodi"},
        {&cat, "Link", "Link 9:  Program - Kodi"},
        {&none, "Link", "Link 9:  None"},
        {&url, "Icon", "L-9 Icon:  <Please Select>"},
        {&app, "Icon", "L-9 Icon:  LinkIcon_X.png"},
        {&cat, "Icon", ""},
        {&url, "URLExe", "L-9 URL:  http://cam/"},
        {&app, "URLExe", "L-9 Program:  /usr/bin/kodi"},
        {&cat, "URLExe", ""},
        {&url, "SearchParams", "L-9 Search:  Cam"},
        {&app, "SearchParams", "L-9 Params:  --fs"},
        {&none, "SearchParams", ""},
        {&cat, "Other", "kept"},
    };
    // The fourth argument comes back only for an unknown type such as "Other". A known type with
    // nothing to show gives an empty text, not "kept".
    for (const auto& c : cases) EXPECT_EQ(GetLinkText(*c.link, "9", c.type, "kept"), c.text) << c.type;
    // A copy is changed and installed, so the object already in use is not altered.
    tr = std::make_shared<tTranslations>(*tr);
    tr->fM09_Link.clear();
    Translation.set(tr);
    // The "L" in "L-9" is the first letter of fM09_Link. With that text empty the letter is
    // dropped and the rest of the line stays the same.
    EXPECT_EQ(GetLinkText(url, "9", "Icon"), "-9 Icon:  <Please Select>");
    Translation.resetToEnglish();
}

namespace {
QStringList texts(const QMenu* m)
{
    QStringList l;
    for (const QAction* a : m->actions()) l.append(a->text());
    return l;
}
// Finds a submenu by its title. Plain entries with the same text are passed over, and the result
// is null when no submenu matches.
QMenu* group(const QMenu* m, const QString& title)
{
    for (QAction* a : m->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}
} // namespace

TEST(SettingsOptions, PopulateDropDownMenus)
{
    TestProgramDir dir;
    dir.write("Languages/English.json", "{}");
    dir.write("Languages/Deutsch.json", "{}");
    QDir(dir.path()).mkpath("Skins/TGX Default");
    QDir(dir.path()).mkpath("Skins/Dark");
    QDir(dir.path()).mkpath("Skins/.hidden");
    // The custom link is there to be left out: the Apps group checked below must hold Kodi alone.
    LinkOptions.fLinks = {
        tLink{"a001", tLinkTypes::ltApp, "Kodi", "", "", ""},
        tLink{"u001", tLinkTypes::ltURL, "Netflix", "", "", ""},
        tLink{"s001", tLinkTypes::ltShw, "IMDb", "", "", ""},
        tLink{"p001", tLinkTypes::ltPlayer, "VLC", "", "", ""},
        tLink{"c001", tLinkTypes::ltCustom_App, "Hidden", "", "", ""},
        tLink{"u002", tLinkTypes::ltURL, "YouTube", "", "", ""},
    };
    Fakes().Reset();
    PopulateDropDownMenus();
    tSettingsMenus& m = SettingsMenus();

    EXPECT_EQ(texts(m.Settings_PopupMenu_LinkOptions.get()), QStringList({"None", "Apps", "Players", "URLs", "Show URLs"}));
    EXPECT_EQ(texts(m.Settings_PopupMenu_LinkOptionsCustom.get()),
        QStringList({"None", "Custom Program", "Custom URL", "Apps", "Players", "URLs", "Show URLs"}));
    EXPECT_EQ(texts(group(m.Settings_PopupMenu_LinkOptions.get(), "URLs")), QStringList({"Netflix", "YouTube"}));
    EXPECT_EQ(texts(group(m.Settings_PopupMenu_LinkOptions.get(), "Apps")), QStringList({"Kodi"}));
    EXPECT_EQ(texts(group(m.Settings_PopupMenu_LinkOptionsCustom.get(), "Players")), QStringList({"VLC"}));
    // Entries made from links carry the link's first value as their tag, while the fixed entries
    // carry the name of the link type, such as "ltNone".
    EXPECT_EQ(MenuItemTag(group(m.Settings_PopupMenu_LinkOptions.get(), "Show URLs")->actions().first()), "s001");
    EXPECT_EQ(MenuItemTag(m.Settings_PopupMenu_LinkOptionsCustom->actions()[1]), "ltCustom_App");
    EXPECT_EQ(MenuItemTag(m.Settings_PopupMenu_LinkOptions->actions()[0]), "ltNone");

    EXPECT_EQ(texts(m.Settings_PopupMenu_Player.get()),
        QStringList({"PowerDVD", "MPC-HC", "MPC-BE", "DVDFab Player", "JRiver", "VideoLAN/VLC", "PotPlayer", "ArcSoft TMT 6"}));
    EXPECT_EQ(EncPlayerMenuItems.size(), 9);
    // Qt reads a single & in an action text as a shortcut marker, so a visible ampersand has to be
    // doubled.
    EXPECT_EQ(EncPlayerMenuItems.last()->text(), "Win10 Movies && TV");
    EXPECT_EQ(texts(m.Settings_PopupMenu_PDVDLP.get()), QStringList({"PowerDVD", "PowerDVDCinema", "PowerCinema"}));
    EXPECT_EQ(texts(m.Settings_PopupMenu_MCELaunch.get()),
        QStringList({"None", "Windows", "Music", "Green", "Videos", "Blue", "Recorded TV", "Red", "Pictures", "Yellow", "Guide"}));
    EXPECT_EQ(texts(m.Settings_PopupMenu_MCEClose.get()), QStringList({"None", "Red", "Recorded TV", "Record"}));
    EXPECT_EQ(MCEMusicMenuItems.size(), 9);
    // The two menus are only compared with each other; the size check above fixes the music list
    // at nine items.
    EXPECT_EQ(texts(m.Settings_PopupMenu_MCEMusic.get()), texts(m.Settings_PopupMenu_MCEMovie.get()));
    // English.json was written first, yet Deutsch comes first, and the names have lost their
    // extension. The skins below are ordered the same way, and the folder starting with a dot is
    // left out.
    EXPECT_EQ(texts(m.Settings_PopupMenu_Languages.get()), QStringList({"Deutsch", "English"}));
    EXPECT_EQ(texts(m.Settings_PopupMenu_TGXSkins.get()), QStringList({"Dark", "TGX Default"}));

    // Items call their menu's handler, which the settings screens install later.
    QAction* chosen = nullptr;
    Fakes().PlayerPopupClick = [&](QAction* a) { chosen = a; };
    // trigger() runs the handler before it returns, so chosen can be checked without pumping
    // events.
    DVDPlayerMenuItems[5]->trigger();
    EXPECT_EQ(chosen, DVDPlayerMenuItems[5]);
    m.Settings_PopupMenu_Languages->actions()[0]->trigger();
    EXPECT_TRUE(Fakes().Calls.contains("LanguagePopupClick:Deutsch"));

    // Languages and skins are filled only once.
    PopulateDropDownMenus();
    // A second fill would append to the menu and give four entries instead of two.
    EXPECT_EQ(m.Settings_PopupMenu_Languages->actions().size(), 2);
    Fakes().Reset();
    LinkOptions = tLinkOptions();
}

TEST(SettingsOptions, LoadLanguagesAndTheLoaderThread)
{
    TestProgramDir dir;
    dir.write("Languages/Deutsch.json", "{\"none\":\"Keine\"}");
    dir.write("Languages/Francais.json", "{\"none\":\"Aucun\"}");
    Settings.Language = "Deutsch";
    // An empty name means the language in Settings.Language, here Deutsch.
    LoadLanguages("");
    EXPECT_EQ(Translation->fNone, "Keine");
    LoadLanguages("Francais");
    EXPECT_EQ(Translation->fNone, "Aucun");
    // A language without a file leaves the loaded texts in place.
    LoadLanguages("Missing");
    EXPECT_EQ(Translation->fNone, "Aucun");

    LoadTranslations::Start("");
    // The texts are still French at this point, so the wait can only succeed once the started load
    // has delivered the German ones.
    EXPECT_TRUE(WaitUntil([] { return Translation->fNone == "Keine"; }, 1, 10000));
    dir.write("Languages/Broken.json", "{");
    LoadTranslations::Start("Broken");
    // A failed load gives no change to wait for, so a fixed number of event rounds runs before
    // checking that the German texts are still there.
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(Translation->fNone, "Keine");
    Translation.resetToEnglish();
    Settings = tSettings();
}
