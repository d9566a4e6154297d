#pragma once
// Launcher links: the catalogue in Links/LinkOptions.json and the link slots built from it.
// Links are plain values: every holder (the settings, their backup copy, the fixed mode-bar
// links) owns its own copy, so discarding edited settings restores the links as well.
#include <QString>
#include <QList>
#include <QStringList>
#include <cstdint>

// The kinds of link. The ordinals are stored nowhere; files use the member names.
enum class tLinkTypes : std::uint8_t {
    ltNone,
    ltApp,
    ltURL,
    ltShw,
    ltCustom_URL,
    ltCustom_App,
    ltPlayer
};

// Member name of a link type ("ltApp"); ReadLinkType returns false for an unknown name.
QString LinkTypeName(tLinkTypes t);
bool ReadLinkType(const QString& name, tLinkTypes& out);

struct tLink
{
    QString fId; // catalogue identifier; empty for a user-built link
    tLinkTypes fType = tLinkTypes::ltNone;
    QString fName;   // display name
    QString fIcon;   // icon file name
    QString fPath;   // program path or URL
    QString fParams; // command-line parameters, or the search string of a URL

    bool operator==(const tLink&) const = default;
};

struct tLinkOptions
{
    QList<tLink> fLinks; // catalogue entries in file order
};

// The catalogue (empty until LoadLinkOptions found a file) and the two fixed mode-bar links
// reached only by hot keys. Main thread only.
// Reset by ResetLinksGlobals.
struct tLinksState
{
    tLinkOptions LinkOptions;
    tLink HDHomeRunLink;
    tLink SteamLink;
};
inline tLinksState LinksState;
// The names the code uses.
inline tLinkOptions& LinkOptions = LinksState.LinkOptions;
inline tLink& HDHomeRunLink = LinksState.HDHomeRunLink;
inline tLink& SteamLink = LinksState.SteamLink;

// Puts every global of this header back to its first value (locks excepted); the tests run
// it before every test.
#include "platform/GlobalsReset.h"
inline void ResetLinksGlobals()
{
    LinksState = tLinksState{};
}
inline const tGlobalsResetRegistrar LinksGlobalsRegistrar{ResetLinksGlobals};

// Reads the catalogue file into a new object assigned to LinkOptions; a missing file leaves
// LinkOptions empty. A file that cannot be parsed raises EJSONException (LinkOptions unchanged).
void LoadLinkOptions(const QString& FileName);
// Parses catalogue JSON text (bytes as read from the file, a byte-order mark selects the
// encoding). Raises EJSONException on malformed text.
tLinkOptions ParseLinkOptions(const QByteArray& bytes);
// Writes a catalogue as JSON (used by tests and tools).
QByteArray LinkOptionsToJson(const tLinkOptions& options);

// Fills Link. Without ID it becomes a user-built link (icon "LinkIcon_" + Icon + ".png");
// with an ID it copies the catalogue entry with that identifier (the last one on duplicates)
// and keeps its contents when the catalogue has no such entry.
void AddLink(tLink& Link, const QString& ID, tLinkTypes LinkType, const QString& Name,
    const QString& Icon, const QString& Path, const QString& Params);
