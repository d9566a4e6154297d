// The readable copy TGX_MovieDB.xml of the movie library, written by a save in debug mode
// for inspection; nothing reads it back.
#include "library/TGX_MovieDBFile.h"

#include "shared/TGX_Types_Shared.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace {

QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString Int(qint32 v) { return QString::number(v); }

// Writes the library through one stream writer, w_, in a single pass from top to bottom. Each
// helper closes every element it opens, so an element's place in the document depends only on when
// its helper is called. A start without its matching end would shift everything written after it
// one level deeper.
class XmlCopy
{
public:
    // The device is borrowed, not owned: it must be open already and outlive this object.
    // Auto-formatting adds the line breaks and indentation that make the copy readable.
    explicit XmlCopy(QIODevice* device) : w_(device) { w_.setAutoFormatting(true); }

    void Write(const tMovieDB& db, const QString& version)
    {
        w_.writeStartDocument(QStringLiteral("1.0"));
        w_.writeStartElement(QStringLiteral("TGX_Database"));
        // The root's Titles attribute is the number of titles, taken from the list itself and not
        // from the recorded Integrity counts; the element of the same name further down holds the
        // titles.
        w_.writeAttribute(QStringLiteral("Titles"), QString::number(db.Title.size()));
        w_.writeAttribute(QStringLiteral("TGXVer"), version);
        List(QStringLiteral("Genres"), QStringLiteral("G"), db.MyGenres);
        List(QStringLiteral("Categories"), QStringLiteral("C"), db.MyCats);
        w_.writeStartElement(QStringLiteral("Titles"));
        for (const auto& t : db.Title) Title(t);
        // The first end closes Titles, the second TGX_Database.
        w_.writeEndElement();
        w_.writeEndElement();
        w_.writeEndDocument();
    }

private:
    // The writer escapes the value, so "A & B" is written as "A &amp; B". An empty value still
    // gives an element, which shows that the field was blank.
    void Text(const QString& name, const QString& value) { w_.writeTextElement(name, value); }

    // For long texts that may contain markup: inside a CDATA section "<b>" stays readable as it
    // is, where Text would write it escaped.
    void CData(const QString& name, const QString& value)
    {
        w_.writeStartElement(name);
        w_.writeCDATA(value); // splits a "]]>" over two sections itself
        w_.writeEndElement();
    }

    // The outer element is written for an empty list too; only the items are missing then.
    void List(const QString& name, const QString& item, const QStringList& values)
    {
        w_.writeStartElement(name);
        for (const auto& v : values) Text(item, v);
        w_.writeEndElement();
    }

    // <name attr="value">text</name>
    void Tagged(const QString& name, const QString& attr, const QString& value, const QString& text)
    {
        w_.writeStartElement(name);
        // The attribute has to come before the text, because the first characters end the start
        // tag.
        w_.writeAttribute(attr, value);
        w_.writeCharacters(text);
        w_.writeEndElement();
    }

    // Members without a name are skipped, so an element can hold fewer items than the list has
    // members, or none at all.
    void Crew(const QString& name, const QString& item, const QList<tCrewMember>& members)
    {
        w_.writeStartElement(name);
        for (const auto& m : members)
            if (!m.Name.isEmpty()) Text(item, m.Name);
        w_.writeEndElement();
    }

    // Used for both titles and episodes. It adds no element around its groups, so Act, Dir and the
    // others become direct children of whatever element is open at the call.
    void CastCrew(const tCastCrew& cc)
    {
        w_.writeStartElement(QStringLiteral("Act"));
        for (const auto& a : cc.Actors) {
            // The actor's name is the element's text and the role only an attribute, so a role
            // without a name is left out, while a name without a role is kept with an empty R.
            if (a.Actor.isEmpty()) continue;
            Tagged(QStringLiteral("A"), QStringLiteral("R"), a.Role, a.Actor);
        }
        w_.writeEndElement();
        Crew(QStringLiteral("Dir"), QStringLiteral("D"), cc.Crew.Director);
        Crew(QStringLiteral("Wri"), QStringLiteral("W"), cc.Crew.Writer);
        Crew(QStringLiteral("Pro"), QStringLiteral("P"), cc.Crew.Producer);
        Crew(QStringLiteral("Cin"), QStringLiteral("C"), cc.Crew.Cinematography);
        Crew(QStringLiteral("Edi"), QStringLiteral("E"), cc.Crew.Editor);
        Crew(QStringLiteral("Mus"), QStringLiteral("M"), cc.Crew.Music);
        Crew(QStringLiteral("Snd"), QStringLiteral("S"), cc.Crew.Sound);
        Crew(QStringLiteral("Art"), QStringLiteral("A"), cc.Crew.Art);
    }

    // The season number is handed in by the caller from the season that holds the episode. It is
    // repeated on each episode, so that one found by a text search shows its season without
    // scrolling up.
    void Episode(const tEpisode& e, qint32 seaNum)
    {
        w_.writeStartElement(QStringLiteral("E"));
        w_.writeAttribute(QStringLiteral("ID"), e.ID);
        w_.writeAttribute(QStringLiteral("Ctry"), e.Country);
        w_.writeAttribute(QStringLiteral("FA"), e.FirstAired);
        w_.writeAttribute(QStringLiteral("N"), e.Name);
        w_.writeAttribute(QStringLiteral("R"), e.Rating);
        w_.writeAttribute(QStringLiteral("RT"), e.Runtime);
        // RT is the runtime as stored text, RTS the separate number of seconds; neither is worked
        // out from the other here.
        w_.writeAttribute(QStringLiteral("RTS"), Int(e.RuntimeInSeconds));
        w_.writeAttribute(QStringLiteral("W"), Bool(e.Watched));
        w_.writeAttribute(QStringLiteral("WTGX"), Bool(e.WatchedTGX));
        w_.writeAttribute(QStringLiteral("MPLS"), e.MPLS);
        w_.writeAttribute(QStringLiteral("Title"), e.TitNum);
        w_.writeAttribute(QStringLiteral("Chapter"), e.ChpNum);
        w_.writeAttribute(QStringLiteral("L"), e.Loc);
        w_.writeAttribute(QStringLiteral("C"), GetEnumName(e.Container));
        w_.writeAttribute(QStringLiteral("A"), Int(e.AbsNum));
        w_.writeAttribute(QStringLiteral("E"), Int(e.EpiNum));
        w_.writeAttribute(QStringLiteral("S"), Int(seaNum));
        // The attributes end here: the first child element closes the start tag, so a new
        // attribute must be added above this line and a new child element below it.
        CData(QStringLiteral("Desc"), e.Description);
        Text(QStringLiteral("IMDB"), e.IMDB);
        Text(QStringLiteral("Img"), e.ImgEpisode);
        CastCrew(e.CastCrew);
        w_.writeEndElement();
    }

    // Writes one title in a fixed order of elements. The short item names are reused with
    // different meanings, such as S for a studio, a web service, a subtitle and a season, so an
    // item can only be read together with its parent element.
    void Title(const tTitle& t)
    {
        w_.writeStartElement(QStringLiteral("Title"));
        w_.writeAttribute(QStringLiteral("Name"), t.Title);
        Text(QStringLiteral("ID"), t.ID);
        Text(QStringLiteral("PID"), t.PID);
        Text(QStringLiteral("Sort"), t.SortTitle);
        Text(QStringLiteral("Directory"), t.Directory);
        Text(QStringLiteral("ColNum"), Int(t.CollectionNum));
        Text(QStringLiteral("Barcode"), t.Barcode);
        Text(QStringLiteral("Country"), t.Country);
        List(QStringLiteral("Studios"), QStringLiteral("S"), t.Studios);
        w_.writeStartElement(QStringLiteral("WebServiceIDs"));
        // Element and attribute share the name S: service "X" with ID "42" becomes <S
        // S="X">42</S>.
        for (const auto& ws : t.WebServiceIDs) Tagged(QStringLiteral("S"), QStringLiteral("S"), ws.Service, ws.ID);
        w_.writeEndElement();
        Text(QStringLiteral("TVSPar"), Bool(t.TVSeriesParent));
        Text(QStringLiteral("SE"), Bool(t.ShowEpisodes));
        // SeriesInfo is present for every title but filled only for a series parent; for other
        // titles it stays empty, even if the record holds values.
        w_.writeStartElement(QStringLiteral("SeriesInfo"));
        if (t.TVSeriesParent) {
            const tSeries& s = t.SeriesInfo;
            Text(QStringLiteral("OrigRunTime"), Int(s.OrigRunTime));
            Text(QStringLiteral("DiscRunTime"), Int(s.DiscRunTime));
            Text(QStringLiteral("OrigNetwork"), s.OrigNetwork);
            Text(QStringLiteral("OrigStatus"), s.OrigStatus);
            Text(QStringLiteral("FirstAired"), s.FirstAired);
            Text(QStringLiteral("OrigAirTime"), s.OrigAirTime);
            Text(QStringLiteral("OrigCountry"), s.OrigCountry);
            Text(QStringLiteral("ImgBanner"), s.ImgSeriesBanner);
        }
        w_.writeEndElement();
        Text(QStringLiteral("IMDB"), t.IMDB);
        Text(QStringLiteral("Media"), GetEnumName(t.MediaType));
        Text(QStringLiteral("Lent"), Bool(t.Lent));
        Text(QStringLiteral("DiscLoc"), t.DiscLoc);
        Text(QStringLiteral("Online"), Bool(t.Online));
        Text(QStringLiteral("SBSPar"), Bool(t.SeriesBoxSetParent));
        Text(QStringLiteral("SBSKid"), Bool(t.SeriesBoxSetChild));
        Text(QStringLiteral("Ed"), t.Edition);
        Text(QStringLiteral("AspRat"), t.AspectRatio);
        Text(QStringLiteral("FPS"), t.FPS);
        Text(QStringLiteral("Fmt"), t.Format);
        Text(QStringLiteral("VidStd"), t.VideoStandard);
        w_.writeStartElement(QStringLiteral("AudioTracks"));
        for (const auto& a : t.AudioTracks) {
            // An empty element takes the attributes that follow and is closed by the writer
            // itself. An end call inside this loop would close AudioTracks instead.
            w_.writeEmptyElement(QStringLiteral("AT"));
            w_.writeAttribute(QStringLiteral("C"), a.Channels);
            w_.writeAttribute(QStringLiteral("T"), a.AudioType);
            w_.writeAttribute(QStringLiteral("L"), a.Language);
        }
        w_.writeEndElement();
        w_.writeStartElement(QStringLiteral("Subtitles"));
        for (const auto& s : t.Subtitles) {
            // As with the audio tracks, no end call belongs to this element; the one after the
            // loop closes Subtitles.
            w_.writeEmptyElement(QStringLiteral("S"));
            w_.writeAttribute(QStringLiteral("L"), s);
        }
        w_.writeEndElement();
        Text(QStringLiteral("DT"), GetEnumName(t.DiscType));
        List(QStringLiteral("Children"), QStringLiteral("C"), t.ChildTitles);
        w_.writeStartElement(QStringLiteral("Discs"));
        for (const auto& d : t.DiscInfo) {
            w_.writeStartElement(QStringLiteral("D"));
            w_.writeAttribute(QStringLiteral("C"), GetEnumName(d.Container));
            w_.writeAttribute(QStringLiteral("T"), Bool(d.TVSeries));
            w_.writeAttribute(QStringLiteral("N"), d.Name);
            w_.writeAttribute(QStringLiteral("L"), d.Loc);
            // Only dsB gives "B"; every other value of Side is written as "A".
            w_.writeAttribute(QStringLiteral("S"), d.Side == dsB ? QStringLiteral("B") : QStringLiteral("A"));
            w_.writeAttribute(QStringLiteral("CS"), d.ChangerSlot);
            // The disc's ID is the element's text, so it follows the last attribute.
            w_.writeCharacters(d.ID);
            w_.writeEndElement();
        }
        w_.writeEndElement();
        w_.writeStartElement(QStringLiteral("Seasons"));
        for (const auto& s : t.Season) {
            w_.writeStartElement(QStringLiteral("S"));
            w_.writeAttribute(QStringLiteral("S"), Int(s.SeaNum));
            Text(QStringLiteral("Poster"), s.ImgPoster);
            Text(QStringLiteral("Banner"), s.ImgBanner);
            w_.writeStartElement(QStringLiteral("Episodes"));
            // Episodes without a name are left out, so a season with ten records of which two have
            // no name shows eight. The season itself is written even if none remain.
            for (const auto& e : s.Episodes)
                if (!e.Name.isEmpty()) Episode(e, s.SeaNum);
            // The first end closes Episodes, the second the season's S; the one after the loop
            // closes Seasons.
            w_.writeEndElement();
            w_.writeEndElement();
        }
        w_.writeEndElement();
        Text(QStringLiteral("ImgFol"), t.ImgFolder);
        Text(QStringLiteral("ImgFrnt"), t.ImgFront);
        Text(QStringLiteral("ImgCovFrnt"), t.ImgCoverFront);
        Text(QStringLiteral("ImgCovBack"), t.ImgCoverBack);
        Text(QStringLiteral("ImgFanArt"), t.ImgFanArt);
        Text(QStringLiteral("Year"), Int(t.Year));
        // Numbers are written as they are, so a runtime of 0 appears as "0" and not as an empty
        // element.
        Text(QStringLiteral("Runtime"), Int(t.Runtime));
        Text(QStringLiteral("RelDate"), t.ReleaseDate);
        Text(QStringLiteral("AddDate"), t.AddedDate);
        Text(QStringLiteral("Watched"), Bool(t.Watched));
        Text(QStringLiteral("WatchedTGX"), Bool(t.WatchedTGX));
        Text(QStringLiteral("BoxSetWatched"), Bool(t.BoxSetWatched));
        Text(QStringLiteral("WatchList"), Bool(t.WatchList));
        // Description and extras go out as CDATA, like an episode's description, while the
        // remaining texts of the title are escaped.
        CData(QStringLiteral("Desc"), t.Description);
        CData(QStringLiteral("Extras"), t.ExtraFeatures);
        Text(QStringLiteral("Stars"), Int(t.Stars));
        Text(QStringLiteral("RatingID"), Int(t.RatingID));
        Text(QStringLiteral("Rated"), t.Rated);
        Text(QStringLiteral("RatedDesc"), t.RatedDesc);
        Text(QStringLiteral("Adult"), Bool(t.RatedAdult));
        Text(QStringLiteral("TVRating"), Bool(t.TVRating));
        List(QStringLiteral("Genres"), QStringLiteral("G"), t.Genres);
        List(QStringLiteral("Categories"), QStringLiteral("C"), t.Cats);
        // The title's own cast and crew, placed directly below Title; those of an episode stand
        // inside its E element.
        CastCrew(t.CastCrew);
        w_.writeStartElement(QStringLiteral("Trailers"));
        for (const auto& tr : t.Trailers) Tagged(QStringLiteral("T"), QStringLiteral("T"), tr.TrailerType, tr.TrailerLoc);
        w_.writeEndElement();
        Text(QStringLiteral("YTTID"), t.YouTubeTrailerID);
        w_.writeEndElement();
    }

    // Shared by all the methods above: its current position in the document is the only state they
    // pass on to each other.
    QXmlStreamWriter w_;
};

} // namespace

QByteArray BuildMovieDBXml(const tMovieDB& db, const QString& tgxVersion)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The temporary writer is gone at the end of this statement, before the buffer it writes to is
    // closed.
    XmlCopy(&buffer).Write(db, tgxVersion);
    buffer.close();
    return bytes;
}
