// Any bytes as a movie document (*.mmMovie.xml), read for a scanned folder whose disc kind
// comes from the first byte, and as data of the My Movies API.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "shared/TGX_XMLGetters.h"

// Parses one document twice: into a library title that has a scanned folder, then into an empty
// title with no folder.
int Fuzz_mmxml_movie(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const tContainers kind = tContainers(data[0] % (int(ctUnknown) + 1));
    // An input is one kind byte followed by the XML, so a bare document used as a seed would lose
    // its first character.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QDomDocument doc;
    if (!LoadXMLDocument(bytes, doc)) return 0;
    const QDomElement root = doc.documentElement();

    // The library is global; resetting it keeps titles of an earlier input out, so a failure can
    // be repeated from its own input.
    MovieDB = tMovieDB();
    tDirDiscInfo disc;
    disc.Container = kind;
    disc.Loc = kind == ctISO ? QStringLiteral("Z:\\nowhere\\Fuzz\\Film.iso") : QStringLiteral("Z:\\nowhere\\Fuzz\\Film.mkv");
    disc.XML = QStringLiteral("Z:\\nowhere\\Fuzz\\Film.mmMovie.xml");
    tDirectoryRec folder;
    folder.Directory = QStringLiteral("Z:\\nowhere\\Fuzz");
    folder.DiscInfo = {disc};
    folder.Artwork = {QStringLiteral("Z:\\nowhere\\Fuzz\\Film.jpg"), QStringLiteral("Z:\\nowhere\\Fuzz\\fanart.jpg")};
    Directories = {folder};

    tTitle scanned;
    scanned.ID = QStringLiteral("ID");
    scanned.Title = QStringLiteral("Film");
    scanned.Directory = folder.Directory;
    MovieDB.Title = {scanned};
    const tDirectoryRec copy = folder;
    FUZZ_CHECK(ParseMMXML_Movie(root, disc.XML, copy, MovieDB.Title[0], 0));

    tTitle api;
    // Here an empty folder and index -1 stand in for the scan, and the title must still end up
    // with exactly one disc.
    FUZZ_CHECK(ParseMMXML_Movie(root, QStringLiteral("MMAPI"), tDirectoryRec(), api, -1));
    FUZZ_CHECK(api.DiscInfo.size() == 1);
    Directories.clear();
    return 0;
}
