// Any bytes as a series document (*.mmSeries.xml) read into a series title the way the
// import does: the series fields, then its genres and persons.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "shared/TGX_XMLGetters.h"

int Fuzz_mmxml_series(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDomDocument doc;
    if (!LoadXMLDocument(bytes, doc)) return 0;
    const QDomElement root = doc.documentElement();

    MovieDB = tMovieDB();
    tTitle t;
    t.ID = QStringLiteral("ID");
    t.TVSeriesParent = true;
    t.MediaType = mtTV;
    t.SeriesInfo.XMLLoaded = ParseMMXML_Series(root, t);
    FUZZ_CHECK(t.SeriesInfo.XMLLoaded);
    const QDomElement genres = root.firstChildElement(QStringLiteral("Genres"));
    if (!genres.isNull()) ParseMMXML_GenreCats(genres, t.Genres, MovieDB.MyGenres);
    ParseMMXML_Persons(root.firstChildElement(QStringLiteral("Persons")), t.CastCrew);
    return 0;
}
