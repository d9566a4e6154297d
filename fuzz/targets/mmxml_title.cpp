// Any bytes as a My Movies title document, parsed in whole-title mode and in
// folder-disc mode against a folder entry whose kind comes from the first byte.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "shared/TGX_XMLGetters.h"

#include <QDomDocument>

int Fuzz_mmxml_title(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte is used three times: its remainder picks the kind, 0x80 sets CreateEpiFiles
    // and 0x40 sets TVSeries. They are not independent, as the remainder covers the whole byte:
    // 0xC0 sets both flags and makes the kind 192 % (ctUnknown + 1).
    const tContainers kind = tContainers(data[0] % (int(ctUnknown) + 1));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QDomDocument doc;
    if (!LoadXMLDocument(bytes, doc)) return 0;
    const QDomElement root = doc.documentElement();

    MovieDB = tMovieDB();
    TVParents.clear();
    LastMountedFile = QStringLiteral("Z:\\nowhere\\disc.iso");
    CreateEpiFiles = data[0] & 0x80;
    tTitle t;
    t.ID = QStringLiteral("ID");
    t.Title = QStringLiteral("Fuzz: Title");
    t.Directory = QStringLiteral("Z:\\nowhere\\Fuzz");
    // Two equal titles, one for each mode: index 0 is parsed as a whole title, index 1 as a
    // folder's disc.
    MovieDB.Title = {t, t};

    tDirDiscInfo disc;
    disc.Container = kind;
    disc.Loc = kind == ctISO ? QStringLiteral("Z:\\nowhere\\Fuzz\\disc.iso") : QStringLiteral("Z:\\nowhere\\Fuzz");
    disc.XML = QStringLiteral("Z:\\nowhere\\Fuzz\\mymovies.xml");
    disc.TVSeries = data[0] & 0x40;
    disc.EpWatched = disc.EpNotWatched = true;
    tDirectoryRec folder;
    folder.Directory = QStringLiteral("Z:\\nowhere\\Fuzz");
    folder.DiscInfo = {disc};
    folder.Artwork = {QStringLiteral("Z:\\nowhere\\Fuzz\\folder.jpg"), QStringLiteral("Z:\\nowhere\\Fuzz\\disc.jpg")};
    Directories = {folder};

    QStringList errors, rentals;
    ParseMMXML_Title(QStringLiteral("MyMoviesAPI"), root, 0, -1, -1, TVParents, errors, rentals);
    ParseMMXML_Title(disc.XML, root, 1, 0, 0, TVParents, errors, rentals);
    // The repeat is deliberate: it meets the seasons, episodes and TVParents entries that the
    // first pass left, instead of a blank title.
    ParseMMXML_Title(disc.XML, root, 1, 0, 0, TVParents, errors, rentals);
    const tTitle& parsed = MovieDB.Title[1];
    for (int s = 0; s < parsed.Season.size(); ++s)
        for (int e = 0; e < parsed.Season[s].Episodes.size(); ++e) {
            // A copy, so what the flag files change in ep stays out of the parsed title that the
            // loops walk.
            tEpisode ep = parsed.Season[s].Episodes[e];
            ProcessEpisodeFlagFiles(ep, 1, s, e, 0, 0);
            (void)FullEpisodeFilename(1, s, e);
        }
    // Unlike the episodes above, the library's own title is passed here, after the loops have
    // finished reading it.
    ProcessFlagFiles(MovieDB.Title[1], 0);
    return 0;
}
