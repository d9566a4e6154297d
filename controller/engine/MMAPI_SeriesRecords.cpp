/*
 * Maintains the series records of the library in TGXME.MovieDB. StoreSeriesRecord finds or appends
 * the record of a GUID and fills it from the series' XML, deriving year and new mark through
 * SeriesYear and SeriesIsNew; PlaceholderSeries only builds a record and leaves storing it to the
 * caller.
 */
#include "controller/engine/MMAPI_SeriesRecords.h"

#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "library/MyMoviesXML.h"

#include <QMutexLocker>
#include <QRegularExpression>

int FindSeriesRecord(const QString& GUID) { return FindTitleByID(GUID, true); }

int SeriesYear(const QString& FirstAired)
{
    // "6/15/2004" splits into three parts and gives 2004; "2004-06-15" stays one part and gives
    // 9999.
    const QStringList parts = FirstAired.split(QRegularExpression(QStringLiteral("[/ ]")));
    if (parts.size() < 3) return 9999;
    bool ok = false;
    const int year = parts.at(2).toInt(&ok);
    return ok ? year : 9999;
}

bool SeriesIsNew(const QString& AddedDate, TDateTime Now)
{
    if (AddedDate.size() != 8) return false;
    bool okY = false, okM = false, okD = false;
    const int y = AddedDate.left(4).toInt(&okY), m = AddedDate.mid(4, 2).toInt(&okM), d = AddedDate.mid(6, 2).toInt(&okD);
    if (!okY || !okM || !okD || !QDate::isValid(y, m, d)) return false;
    // A TDateTime counts days, so 672 hours are 28 of them: a series added on 20240101 stops being
    // new when 20240129 begins.
    return Now < EncodeDelphiDate(y, m, d) + 672.0 / 24.0;
}

tTitle PlaceholderSeries(const QString& GUID)
{
    tTitle t;
    t.ID = GUID;
    t.TVSeriesID = GUID;
    t.TVSeriesParent = true;
    t.Title = kPlaceholderSeriesTitle;
    t.SortTitle = QStringLiteral("0 ") + kPlaceholderSeriesTitle;
    t.Description = QStringLiteral("Episode metadata file loaded prior to loading TV Series metadata file.");
    t.CollectionNum = 0;
    t.Stars = 0;
    t.SeriesInfo = tSeries();
    t.ReleaseDate = QStringLiteral("99990101");
    t.AddedDate = QStringLiteral("99990101");
    t.Country = QStringLiteral("United States");
    t.TVRating = true;
    t.RatingID = -1;
    t.RatedAdult = false;
    t.Rated.clear();
    t.RatedDesc.clear();
    return t;
}

int StoreSeriesRecord(const tXMLNode& Series, const QString& GUID, const QString& FileTitle)
{
    // Held to the end, since the index and the reference below hold only while the title list is
    // unchanged.
    QMutexLocker lock(&DatabaseLock);
    QList<tTitle>& titles = TGXME.MovieDB.Title;
    int i = FindSeriesRecord(GUID);
    if (i < 0) {
        tTitle t;
        t.ID = GUID;
        t.TVSeriesParent = true;
        t.TVSeriesID = GUID;
        t.ShowEpisodes = false;
        t.InDrive = false;
        t.MediaType = mtTV;
        t.Lent = false;
        t.Online = true;
        t.SeriesBoxSetParent = false;
        t.SeriesBoxSetChild = false;
        t.Runtime = 0;
        t.Watched = false;
        t.WatchedTGX = false;
        t.WatchList = false;
        i = AppendTitle(t);
    }
    // Taken after AppendTitle, as growing the list may move its records. A record that already
    // existed keeps its flags, such as Watched.
    tTitle& t = titles[i];
    t.SeriesInfo.XMLLoaded = ParseMMXML_Series(Series, t);
    ++TGXME.RecordsFilled;
    const tXMLNode genres = Series.firstChildElement(u"Genres");
    // Without a Genres element the record keeps the genres it has; the same goes for Persons.
    if (!genres.isNull()) ParseMMXML_GenreCats(genres, t.Genres, TGXME.MovieDB.MyGenres);
    const tXMLNode persons = Series.firstChildElement(u"Persons");
    if (!persons.isNull()) ParseMMXML_Persons(persons, t.CastCrew);
    // Country and year come from SeriesInfo, so ParseMMXML_Series has to run first.
    t.Country = t.SeriesInfo.OrigCountry;
    t.Year = SeriesYear(t.SeriesInfo.FirstAired);
    t.New = SeriesIsNew(t.AddedDate, EngineNow());
    t.ImgFolder = FileTitle + QStringLiteral(".poster.jpg");
    t.ImgFront = t.ImgFolder;
    t.ImgFanArt = FileTitle + QStringLiteral(".backdrop.jpg");
    t.SeriesInfo.ImgSeriesBanner = FileTitle + QStringLiteral(".banner.jpg");
    return i;
}
