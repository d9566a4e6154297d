// Any bytes as an episode document (*.mmEpisode.xml): season and episode numbers taken
// from the document as the import takes them, the episode read into a series title, then
// its flag files looked up and its file name formed.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "shared/TGX_XMLGetters.h"

int Fuzz_mmxml_episode(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDomDocument doc;
    if (!LoadXMLDocument(bytes, doc)) return 0;
    const QDomElement root = doc.documentElement();
    const QDomElement global = root.firstChildElement(QStringLiteral("Global"));
    const int S = GetNodeIntDef(global, QStringLiteral("SeasonNumber"), -1);
    const int E = GetNodeIntDef(global, QStringLiteral("EpisodeNumber"), -1);

    MovieDB = tMovieDB();
    tTitle t;
    t.ID = QStringLiteral("ID");
    t.Title = QStringLiteral("Fuzz: Series");
    t.Directory = QStringLiteral("Z:\\nowhere\\Fuzz");
    t.TVSeriesParent = true;
    tSeason season;
    season.SeaNum = S;
    tEpisode blank;
    blank.EpiNum = E;
    season.Episodes = {blank};
    t.Season = {season};
    MovieDB.Title = {t};

    tDirDiscInfo disc;
    disc.Container = ctMKV;
    disc.Loc = QStringLiteral("Z:\\nowhere\\Fuzz\\episode.mkv");
    disc.XML = QStringLiteral("Z:\\nowhere\\Fuzz\\episode.mmEpisode.xml");
    disc.TVSeries = true;
    disc.EpWatched = disc.EpNotWatched = true;
    tDirectoryRec folder;
    folder.Directory = QStringLiteral("Z:\\nowhere\\Fuzz");
    folder.DiscInfo = {disc};
    Directories = {folder};

    tEpisode& ep = MovieDB.Title[0].Season[0].Episodes[0];
    FUZZ_CHECK(ParseMMXML_Episode(root, S, E, ep));
    ProcessEpisodeFlagFiles(ep, 0, 0, 0, 0, 0);
    (void)FullEpisodeFilename(0, 0, 0);
    Directories.clear();
    return 0;
}
