/*
 * Produces the texts shown in the settings rows and fills the pop-up menus from which their values
 * are chosen. The menus live in one set created on first use; a single populating pass adds their
 * items and records most of them in the global item lists. A chosen item travels as a QAction to
 * the settings screens service, where its tag or text tells what was picked. Translated texts are
 * read when a row or menu is built, so the translation must be loaded before that.
 */
#include "frontend/data/TGX_SettingsOptions.h"
#include "platform/ProgramDir.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Logging.h"
#include <QAction>
#include <QDir>
#include <QLocale>
#include <QMenu>

QString GetEnabledText(bool Enabled) { return Enabled ? Translation->fEnabled : Translation->fDisabled; }

QString GetSeasonButtonsText(int i)
{
    const auto t = Translation.get();
    switch (i) {
    case 2: return t->fM07_SeasonButtons_2_Banners_Blue;
    case 3: return t->fM07_SeasonButtons_3_Buttons_Colored;
    case 4: return t->fM07_SeasonButtons_4_Buttons_Blue;
    // Covers 1 as well as every value outside 2 to 4, so an unexpected number still gets a text.
    default: return t->fM07_SeasonButtons_1_Banners_Colored;
    }
}

QString GetURLAppText(tLinkTypes LinkType)
{
    const auto t = Translation.get();
    switch (LinkType) {
    case tLinkTypes::ltNone: return t->fNone;
    case tLinkTypes::ltApp: return t->fM09_Exe;
    case tLinkTypes::ltURL:
    case tLinkTypes::ltShw: return t->fM09_URL;
    case tLinkTypes::ltCustom_URL: return t->fM09_CustomURL;
    case tLinkTypes::ltCustom_App: return t->fM09_CustomApp;
    case tLinkTypes::ltPlayer: return QStringLiteral("Player");
    }
    // Reached only by a value that is no listed member; the switch has no default, which lets the
    // compiler warn when a new link type is not handled.
    return QString();
}

namespace {
QString extractFileName(const QString& path)
{
    // Accepts both separators and cuts after the later one: "C:\Apps/x.exe" gives "x.exe". Without
    // a separator both searches return -1 and the whole path is returned; a path ending in a
    // separator gives an empty text.
    const int i = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? path : path.mid(i + 1);
}
} // namespace

QString GetLinkText(const tLink& Link, const QString& LinkNum, const QString& TextType, const QString& Previous)
{
    const auto t = Translation.get();
    // The detail rows are labelled with the first letter of the translated word for a link: with
    // "Link" and slot number "07" the prefix is "L-07 ".
    const QString L = t->fM09_Link.left(1);
    const bool customURL = Link.fType == tLinkTypes::ltCustom_URL;
    const bool customApp = Link.fType == tLinkTypes::ltCustom_App;
    const QString prefix = L + QLatin1Char('-') + LinkNum + QLatin1Char(' ');

    if (TextType == QLatin1String("Link")) {
        QString s = t->fM09_Link + QLatin1Char(' ') + LinkNum + QStringLiteral(":  ") + GetURLAppText(Link.fType);
        // The part after the dash depends on the type: custom URLs show their parameter text,
        // custom apps only the file name of their path, catalogue links their name, and an empty
        // slot nothing.
        if (customURL)
            s += QStringLiteral(" - ") + Link.fParams;
        else if (customApp)
            s += QStringLiteral(" - ") + extractFileName(Link.fPath);
        else if (Link.fType != tLinkTypes::ltNone)
            s += QStringLiteral(" - ") + Link.fName;
        return s;
    }
    if (TextType == QLatin1String("Icon")) {
        // Only custom links have detail rows. For other types this and the two branches below
        // return an empty text, not Previous.
        if (!customURL && !customApp) return QString();
        QString s = prefix + t->fM09_Icon + QStringLiteral(":  ") + Link.fIcon;
        if (Link.fIcon.isEmpty()) s += QStringLiteral("<Please Select>");
        return s;
    }
    if (TextType == QLatin1String("URLExe")) {
        if (customURL) return prefix + t->fM09_URL + QStringLiteral(":  ") + Link.fPath;
        if (customApp) return prefix + t->fM09_Exe + QStringLiteral(":  ") + Link.fPath;
        return QString();
    }
    if (TextType == QLatin1String("SearchParams")) {
        if (customURL) return prefix + t->fM09_WebsiteTitleSearchString + QStringLiteral(":  ") + Link.fParams;
        if (customApp) return prefix + t->fM09_ExeParams + QStringLiteral(":  ") + Link.fParams;
        return QString();
    }
    return Previous;
}

std::uint8_t GetFolderMenuRow(int folderindex, int NumFolders)
{
    int row;
    // Seven rows, 2 to 8, are available. Up to seven folders map directly; with more, the first
    // four and last three keep fixed rows and those between all share the middle row 5, so the
    // list scrolls behind it. With 10 folders, indexes 0 to 3 give rows 2 to 5, 4 to 6 give row 5,
    // and 7 to 9 give rows 6 to 8.
    if (NumFolders <= 7 || folderindex <= 3)
        row = folderindex + 2;
    else if (folderindex > NumFolders - 4)
        row = folderindex - NumFolders + 9;
    else
        row = 5;
    FolderXIndex = row - 2;
    return static_cast<std::uint8_t>(row);
}

// The menus get no parent widget, so the unique pointers are their only owners.
tSettingsMenus::tSettingsMenus()
    : Settings_PopupMenu_LinkOptions(std::make_unique<QMenu>()),
      Settings_PopupMenu_LinkOptionsCustom(std::make_unique<QMenu>()),
      Settings_PopupMenu_Player(std::make_unique<QMenu>()),
      Settings_PopupMenu_EncPlayer(std::make_unique<QMenu>()),
      Settings_PopupMenu_PDVDLP(std::make_unique<QMenu>()),
      Settings_PopupMenu_MCELaunch(std::make_unique<QMenu>()),
      Settings_PopupMenu_MCEClose(std::make_unique<QMenu>()),
      Settings_PopupMenu_MCEMusic(std::make_unique<QMenu>()),
      Settings_PopupMenu_MCEMovie(std::make_unique<QMenu>()),
      Settings_PopupMenu_Languages(std::make_unique<QMenu>()),
      Settings_PopupMenu_TGXSkins(std::make_unique<QMenu>())
{
    Settings_PopupMenu_LinkOptions->setObjectName(QStringLiteral("Settings_PopupMenu_LinkOptions"));
    Settings_PopupMenu_LinkOptionsCustom->setObjectName(QStringLiteral("Settings_PopupMenu_LinkOptionsCustom"));
    Settings_PopupMenu_Player->setObjectName(QStringLiteral("Settings_PopupMenu_Player"));
    Settings_PopupMenu_EncPlayer->setObjectName(QStringLiteral("Settings_PopupMenu_EncPlayer"));
    Settings_PopupMenu_PDVDLP->setObjectName(QStringLiteral("Settings_PopupMenu_PDVDLP"));
    Settings_PopupMenu_MCELaunch->setObjectName(QStringLiteral("Settings_PopupMenu_MCELaunch"));
    Settings_PopupMenu_MCEClose->setObjectName(QStringLiteral("Settings_PopupMenu_MCEClose"));
    Settings_PopupMenu_MCEMusic->setObjectName(QStringLiteral("Settings_PopupMenu_MCEMusic"));
    Settings_PopupMenu_MCEMovie->setObjectName(QStringLiteral("Settings_PopupMenu_MCEMovie"));
    Settings_PopupMenu_Languages->setObjectName(QStringLiteral("Settings_PopupMenu_Languages"));
    Settings_PopupMenu_TGXSkins->setObjectName(QStringLiteral("Settings_PopupMenu_TGXSkins"));
}

// Defined here because the header only forward-declares QMenu, and deleting through the unique
// pointers needs the complete type.
tSettingsMenus::~tSettingsMenus() = default;

// The first call creates widgets, so it must come after the application object exists and run on
// the GUI thread.
tSettingsMenus& SettingsMenus()
{
    // Lives until the program ends and is never destroyed: widgets must not outlive the
    // application object, which a static one would.
    static tSettingsMenus* menus = new tSettingsMenus;
    return *menus;
}

QString MenuItemTag(const QAction* item) { return item ? item->data().toString() : QString(); }

namespace {

using Handler = void (tSettingsScreensService::*)(QAction*);

// A menu item with its text and tag, calling the handler of its menu when chosen. The
// handler is looked up when the item fires, so services installed later are used.
QAction* addItem(QMenu* menu, const QString& text, Handler handler, const QString& tag = QString())
{
    QAction* a = menu->addAction(text);
    // Null, the default argument, means no tag and leaves the item's data unset; MenuItemTag then
    // returns an empty text for it.
    if (!tag.isNull()) a->setData(tag);
    // The action is also the context object, so the connection ends with it and the captured
    // pointer cannot dangle.
    QObject::connect(a, &QAction::triggered, a, [a, handler] { (SettingsScreens().*handler)(a); });
    return a;
}

QMenu* addGroup(QMenu* menu, const QString& text, Handler handler)
{
    QMenu* sub = menu->addMenu(text);
    // The group's own entry is connected to the same handler but carries no tag, so the handler
    // can tell it from a link by its empty MenuItemTag.
    QAction* a = sub->menuAction();
    QObject::connect(a, &QAction::triggered, a, [a, handler] { (SettingsScreens().*handler)(a); });
    return sub;
}

void addCatalogue(QMenu* menu)
{
    const Handler h = &tSettingsScreensService::LinkOptionsPopupClick;
    // The four groups are created before the links are read, which fixes their order and keeps a
    // group visible even when no link falls into it. LinkOptions must already be filled by then.
    QMenu* apps = addGroup(menu, QStringLiteral("Apps"), h);
    QMenu* players = addGroup(menu, QStringLiteral("Players"), h);
    QMenu* urls = addGroup(menu, QStringLiteral("URLs"), h);
    QMenu* shows = addGroup(menu, QStringLiteral("Show URLs"), h);
    for (const tLink& l : LinkOptions.fLinks) {
        QMenu* target = nullptr;
        switch (l.fType) {
        case tLinkTypes::ltApp: target = apps; break;
        case tLinkTypes::ltURL: target = urls; break;
        case tLinkTypes::ltShw: target = shows; break;
        case tLinkTypes::ltPlayer: target = players; break;
        default: break; // other kinds get no place
        }
        // The link's identifier becomes the tag, so the choice can be traced to its catalogue
        // entry without relying on the displayed name.
        if (target) addItem(target, l.fName, h, l.fId);
    }
}

void timedDebugLine(const QString& text)
{
    // Leaving early also means that the main form service is not asked for the time unless logging
    // is on.
    if (!DebugLogging) return;
    QLocale loc = QLocale::system();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // The bracket opened here is closed by the caller's text, which therefore starts with "] ". At
    // 1.5 seconds a line reads "[1.5000] Creating MCE Button Menus", with the decimal sign of the
    // system locale.
    DebugLogWrite(QLatin1Char('[') + loc.toString(MainForm().StartupElapsedSeconds(), 'f', 4) + text, QString(), false);
}

} // namespace

// Run this after the translation and the link catalogue are loaded. The link, player and button
// menus gain their items on each call, while languages and skins are added only to an empty menu.
void PopulateDropDownMenus()
{
    tSettingsMenus& m = SettingsMenus();
    const auto t = Translation.get();

    timedDebugLine(QStringLiteral("] Populating External Links Menus"));
    {
        const Handler h = &tSettingsScreensService::LinkOptionsPopupClick;
        QMenu* menu = m.Settings_PopupMenu_LinkOptions.get();
        // Fixed choices are tagged with the link type's member name, which stays the same in every
        // language, unlike the displayed text.
        addItem(menu, t->fNone, h, QStringLiteral("ltNone"));
        addCatalogue(menu);

        QMenu* custom = m.Settings_PopupMenu_LinkOptionsCustom.get();
        addItem(custom, t->fNone, h, QStringLiteral("ltNone"));
        addItem(custom, t->fM09_CustomApp, h, QStringLiteral("ltCustom_App"));
        addItem(custom, t->fM09_CustomURL, h, QStringLiteral("ltCustom_URL"));
        addCatalogue(custom);
    }

    static const char* const players[] = {"PowerDVD", "MPC-HC", "MPC-BE", "DVDFab Player", "JRiver",
        "VideoLAN/VLC", "PotPlayer", "ArcSoft TMT 6"};
    timedDebugLine(QStringLiteral("] Creating DVD Players Menu"));
    for (const char* p : players)
        DVDPlayerMenuItems.append(addItem(m.Settings_PopupMenu_Player.get(), QString::fromLatin1(p), &tSettingsScreensService::PlayerPopupClick));
    timedDebugLine(QStringLiteral("] Creating Encoded Media Players Menu"));
    for (const char* p : players)
        EncPlayerMenuItems.append(addItem(m.Settings_PopupMenu_EncPlayer.get(), QString::fromLatin1(p), &tSettingsScreensService::PlayerPopupClick));
    // The encoded media menu has this ninth entry beyond the eight shared players. The doubled
    // ampersand is shown as one, since Qt reads a single one as a shortcut marker.
    EncPlayerMenuItems.append(addItem(m.Settings_PopupMenu_EncPlayer.get(), QStringLiteral("Win10 Movies && TV"), &tSettingsScreensService::PlayerPopupClick));

    // Walks the enumeration in value order, so new members appear in the menu by themselves,
    // labelled with the same names the configuration stores.
    for (int i = 0; i < EnumCount<tPDVDLP>(); ++i)
        PDVDLPMenuItems.append(addItem(m.Settings_PopupMenu_PDVDLP.get(), PDVDLPName(static_cast<tPDVDLP>(i)), &tSettingsScreensService::PDVDLPPopupClick));

    timedDebugLine(QStringLiteral("] Creating MCE Button Menus"));
    const QStringList launch = {t->fNone, QStringLiteral("Windows"), QStringLiteral("Music"), QStringLiteral("Green"),
        QStringLiteral("Videos"), QStringLiteral("Blue"), QStringLiteral("Recorded TV"),
        QStringLiteral("Red"), QStringLiteral("Pictures"), QStringLiteral("Yellow"), QStringLiteral("Guide")};
    const QStringList close = {t->fNone, QStringLiteral("Red"), QStringLiteral("Recorded TV"), QStringLiteral("Record")};
    // One list serves both the music and the movie button menus; it is the launch list without
    // "Windows" and "Guide".
    const QStringList mode = {t->fNone, QStringLiteral("Music"), QStringLiteral("Green"), QStringLiteral("Videos"),
        QStringLiteral("Blue"), QStringLiteral("Recorded TV"), QStringLiteral("Red"),
        QStringLiteral("Pictures"), QStringLiteral("Yellow")};
    for (const QString& s : launch) MCELaunchMenuItems.append(addItem(m.Settings_PopupMenu_MCELaunch.get(), s, &tSettingsScreensService::MCELaunchPopupClick));
    for (const QString& s : close) MCECloseMenuItems.append(addItem(m.Settings_PopupMenu_MCEClose.get(), s, &tSettingsScreensService::MCEClosePopupClick));
    for (const QString& s : mode) MCEMusicMenuItems.append(addItem(m.Settings_PopupMenu_MCEMusic.get(), s, &tSettingsScreensService::MCEMusicPopupClick));
    for (const QString& s : mode) MCEMovieMenuItems.append(addItem(m.Settings_PopupMenu_MCEMovie.get(), s, &tSettingsScreensService::MCEMoviePopupClick));

    timedDebugLine(QStringLiteral("] Loading Language Translation File"));
    if (m.Settings_PopupMenu_Languages->actions().isEmpty()) {
        const QDir dir(ProgramPath(QStringLiteral("Languages")));
        // The file name without its last suffix becomes the menu text: "English.json" is offered
        // as "English". A missing folder yields no entries, so the menu stays empty and the next
        // call looks again.
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            LanguageMenuItems.append(addItem(m.Settings_PopupMenu_Languages.get(), fi.completeBaseName(), &tSettingsScreensService::LanguagePopupClick));
    }

    timedDebugLine(QStringLiteral("] Getting Available Skins"));
    if (m.Settings_PopupMenu_TGXSkins->actions().isEmpty()) {
        const QDir dir(ProgramPath(QStringLiteral("Skins")));
        // Each subfolder counts as a skin, hidden ones included, except those whose name starts
        // with a dot, which the loop skips.
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (fi.fileName().startsWith(QLatin1Char('.'))) continue;
            TGXSkinsMenuItems.append(addItem(m.Settings_PopupMenu_TGXSkins.get(), fi.fileName(), &tSettingsScreensService::TGXSkinsPopupClick));
        }
    }
}
