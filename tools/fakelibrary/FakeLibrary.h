/*
 * Writes a synthetic media library to disk from an Options value. Generate builds a Generator and
 * calls Run, which makes the title folders, then noise, music and, in the demo form, photos, and
 * finally counts the folders on disk. A title's number decides its kind (i % 10), while year,
 * running time, rating and watched state come from one seeded random generator, so the order of
 * the calls to Base is part of the result. The XML functions turn plain structs into bytes and
 * touch no files; Generator's small helpers write those bytes and keep Stats in step. In the demo
 * form they also note full paths in Stats::demo for the pictures and media to be made later.
 */
#pragma once
// Fake media library generator: folders with DVD, Blu-ray and HD DVD structures, ISO
// placeholders, video files of a few bytes, TV box sets with episode marks, exported
// series and episode documents, box sets with children, two-sided discs, flag files,
// "do not add" markers, nested and empty folders, noise folders, and music folders with
// playlists. Every title folder carries a My Movies style title document.
//
// The demo form (Options::demo) keeps that layout with invented titles, people and dates and
// lists in Stats::demo what makes it look real: the pictures (covers, fan art, series art,
// cast photos, album covers, photos), the playable clips and the tagged music tracks, each
// at the place the library's documents name it. Drawing and encoding them is the demo
// content writer's job (DemoContent.h); here they are small placeholders.
//
// Header-only so that the command-line tool, tests and benchmarks share it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>
#include <utility>

namespace FakeLibrary {

struct Options
{
    // A folder that already holds something is not emptied: files of the same name are
    // overwritten, and older subfolders show up in Stats::folders.
    QString out;       // folder to write into (created)
    QString locPrefix; // text put before the library-relative location in documents;
                       // empty: the output folder + "/". A prefix that starts with
                       // "/" (a local path) joins the rest with "/", any other with "\"
    int titles = 40;   // number of title folders
    int music = 0;     // number of music albums
    // Starts the random generator and also ends every title id, so libraries with different seeds
    // don't share ids.
    quint32 seed = 1;
    bool noise = true; // empty folders, recycle bins, skipped structures
    bool demo = false; // the demo form: see the top of this file
    QString photos;    // demo: folder of the cast and crew photos (the program folder's Photos/)
};

// What the demo form still needs drawn or encoded (full paths).
struct DemoArt
{
    // A placeholder already lies here when the entry is listed, so the library is complete without
    // the drawing step.
    QString path;
    QString kind;  // "front", "back", "folder", "fanart", "poster", "banner", "still", "person", "album", "photo"
    QString title; // the main text on the picture
    // What it holds depends on the kind: the year on a front, the description on a back, the show
    // on a still, the artist on an album.
    QString line;  // a second, smaller text
    int seed = 0;  // colours and shapes
};
// The suffix of the path matters later: WriteDemoContent counts a finished .mkv or .mp4 as a clip
// and anything else as a track.
struct DemoClip
{
    QString path; // .mkv or .mp4
    QString title;
    int seed = 0;
};
struct DemoTrack
{
    QString path;                            // .mp3 or .flac
    // The keys go to ffmpeg as "-metadata key=value", so they must be names it knows.
    QList<std::pair<QString, QString>> tags; // title, artist, album_artist, album, track, genre, date, composer
    // A full path that is also listed in DemoContent::art, so the real cover is drawn before the
    // track is encoded.
    QString cover;                           // picture embedded in the file
    int seed = 0;
};
// The order between the lists matters to the writer, which finishes art before it reads the covers
// for tracks.
struct DemoContent
{
    QList<DemoArt> art;
    QList<DemoClip> clips;
    QList<DemoTrack> tracks;
};

struct Stats
{
    // Counted on disk at the end of Run, without the output folder itself.
    int folders = 0;
    // A document is written through File and therefore also counts in files.
    int documents = 0;
    // Counts writes, not distinct paths, so a placeholder written a second time adds one more.
    // Cast photos are left out, as PersonPhotos passes no Stats.
    int files = 0;
    DemoContent demo;
};

struct Episode
{
    int season = 1, episode = 1;
    // With none given, TitleXml uses the episode's position on its disc, starting at 1.
    QString titleNumber;    // DVD title number ("" for none)
    QString mpls;           // Blu-ray playlist
    bool asChapter = false; // mark on a chapter element instead of the title element
    // Text, because it goes into the attributes as it stands, leading zeros included.
    QString hours = "00", minutes = "42", seconds = "00";
};

struct Disc
{
    QString name;      // "Disc 1"
    QString locationA; // side A location as written in the document
    QString discIdA;
    // Decides whether TitleXml writes the two side B elements. Without it, discIdB is ignored.
    QString locationB; // side B of a two-sided disc ("" for none)
    QString discIdB;
    QString changerSlot;
    // Written under side A, also on a two-sided disc.
    QList<Episode> episodes;
};

// The short form of a disc, written below PersonalData. A title without entries in TitleDoc::discs
// still says here where its media lies.
struct DiscLocation
{
    QString name; // "Disc 1"
    QString locationA, locationB;
};

struct Person
{
    // A number as the document wants it. Base gives actors 1, directors 2 and writers 3.
    int type = 1;
    QString name, role;
};

// The input of TitleXml. The defaults make a valid plain DVD title, so a caller sets just what
// differs; several optional texts vanish from the document when they are empty.
struct TitleDoc
{
    QString id, localTitle, sortTitle;
    QString type = "DVD"; // DVD, Blu-ray, HD DVD, 4K Ultra HD
    QString mediaType = "Movie";
    QString edition, country = "United States", barcode;
    // A negative collectionNumber leaves the element out, while 0 is written.
    int year = 2000, runtime = 100, rating = 3, collectionNumber = -1;
    bool watched = false;
    QString description;
    QString releaseDate = "5/14/2004", added = "3/1/2019 10:00:00";
    QString tvWebServiceId, webServiceId, imdb;
    // A child needs parentId as well, since its ParentTitle element is written whenever
    // boxSetChild is set.
    bool boxSetParent = false, boxSetChild = false;
    QString parentId;
    // Written whenever it isn't empty; the boxSetParent flag is not asked.
    QStringList childIds;
    QStringList studios, genres, categories;
    QList<Person> persons;
    QList<DiscLocation> discLocations;
    QList<Disc> discs;
    int ratingValue = 4;
    QString fps = "23.976", format = "1080p";
    QString localTrailer; // the location of the title's trailer; none when empty
};

// Creates missing folders and replaces an existing file. Empty bytes are allowed and make a
// zero-length file, which the flag files use. The counter goes up only after the file could be
// opened.
inline void WriteFile(const QString& path, const QByteArray& bytes, Stats* st = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        if (st) st->files++;
    }
}

// Writes the elements in a fixed order. Each writeStartElement needs its own writeEndElement, so
// anything added has to keep the pairs balanced or everything after it lands one level too deep or
// too high.
inline QByteArray TitleXml(const TitleDoc& t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("Title");
    // Attributes have to be written straight after their start element, before the first child
    // element.
    if (t.boxSetParent) w.writeAttribute("IsBoxSetParent", "True");
    if (t.boxSetChild) w.writeAttribute("IsBoxSetChild", "True");
    w.writeTextElement("ID", t.id);
    w.writeTextElement("WebServiceID", t.webServiceId);
    if (!t.tvWebServiceId.isEmpty()) w.writeTextElement("TVWebServiceID", t.tvWebServiceId);
    w.writeTextElement("LocalTitle", t.localTitle);
    w.writeTextElement("SortTitle", t.sortTitle);
    w.writeTextElement("Type", t.type);
    w.writeTextElement("MediaType", t.mediaType);
    if (!t.edition.isEmpty()) w.writeTextElement("Edition", t.edition);
    w.writeTextElement("Country", t.country);
    if (!t.barcode.isEmpty()) w.writeTextElement("Barcode", t.barcode);
    if (t.collectionNumber >= 0) w.writeTextElement("CollectionNumber", QString::number(t.collectionNumber));
    w.writeTextElement("ProductionYear", QString::number(t.year));
    w.writeTextElement("ReleaseDate", t.releaseDate);
    w.writeTextElement("Added", t.added);
    w.writeTextElement("RunningTime", QString::number(t.runtime));
    w.writeTextElement("Rating", QString::number(t.rating));
    w.writeTextElement("Watched", t.watched ? "True" : "False");
    if (!t.imdb.isEmpty()) w.writeTextElement("IMDB", t.imdb);
    w.writeTextElement("Description", t.description);
    w.writeTextElement("AspectRatio", "2.35:1");
    w.writeTextElement("VideoStandard", "NTSC");
    if (t.boxSetChild) {
        w.writeStartElement("ParentTitle");
        w.writeAttribute("ID", t.parentId);
        w.writeEndElement();
    }
    if (!t.childIds.isEmpty()) {
        w.writeStartElement("ChildTitles");
        for (const QString& c : t.childIds) {
            w.writeStartElement("Title");
            w.writeAttribute("ID", c);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // The list elements from here on are written even when the list is empty, unlike ChildTitles
    // above.
    w.writeStartElement("Studios");
    for (const QString& s : t.studios) w.writeTextElement("Studio", s);
    w.writeEndElement();
    w.writeStartElement("AudioTracks");
    w.writeStartElement("AudioTrack");
    w.writeAttribute("Language", "English");
    w.writeAttribute("Type", "Dolby Digital");
    w.writeAttribute("Channels", "5.1");
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement("Subtitles");
    w.writeStartElement("Subtitle");
    w.writeAttribute("Language", "English");
    w.writeEndElement();
    w.writeEndElement();
    if (!t.localTrailer.isEmpty()) {
        w.writeStartElement("LocalTrailer");
        w.writeTextElement("URL", t.localTrailer);
        w.writeTextElement("Type", "0");
        w.writeEndElement();
    }
    w.writeStartElement("ParentalRating");
    w.writeTextElement("Value", QString::number(t.ratingValue));
    w.writeTextElement("Description", "Violence");
    w.writeEndElement();
    w.writeStartElement("MediaInformation");
    w.writeAttribute("FPS", t.fps);
    w.writeAttribute("Format", t.format);
    w.writeEndElement();
    w.writeStartElement("Persons");
    for (const Person& p : t.persons) {
        w.writeStartElement("Person");
        w.writeAttribute("Type", QString::number(p.type));
        w.writeTextElement("Name", p.name);
        if (!p.role.isEmpty()) w.writeTextElement("Role", p.role);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement("Genres");
    for (const QString& g : t.genres) w.writeTextElement("Genre", g);
    w.writeEndElement();
    w.writeStartElement("Categories");
    for (const QString& c : t.categories) w.writeTextElement("Category", c);
    w.writeEndElement();
    w.writeStartElement("PersonalData");
    w.writeAttribute("Online", "True");
    w.writeAttribute("Location", "Shelf A");
    w.writeStartElement("DiscLocations");
    for (const DiscLocation& d : t.discLocations) {
        w.writeStartElement("Disc");
        w.writeAttribute("Name", d.name);
        w.writeAttribute("TypeA", "1");
        w.writeAttribute("LocationA", d.locationA);
        // The attributes for side B are there on every disc, with empty values when it has just
        // one side.
        w.writeAttribute("TypeB", d.locationB.isEmpty() ? "" : "1");
        w.writeAttribute("LocationB", d.locationB);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement("Discs");
    for (const Disc& d : t.discs) {
        w.writeStartElement("Disc");
        w.writeTextElement("Name", d.name);
        w.writeTextElement("ChangerSlot", d.changerSlot);
        w.writeTextElement("DiscIdSideA", d.discIdA);
        w.writeTextElement("LocationSideA", d.locationA);
        if (!d.locationB.isEmpty()) {
            w.writeTextElement("DiscIdSideB", d.discIdB);
            w.writeTextElement("LocationSideB", d.locationB);
        }
        w.writeStartElement("TitlesSideA");
        // Restarts for each disc, so three episodes without a title number become 1, 2 and 3 on
        // each.
        int n = 1;
        for (const Episode& e : d.episodes) {
            w.writeStartElement("Title");
            w.writeAttribute("Number", e.titleNumber.isEmpty() ? QString::number(n) : e.titleNumber);
            // Puts the attributes on whichever element was opened last. It must therefore be
            // called right after a writeStartElement, which is how the same code serves both the
            // title and the chapter.
            auto marks = [&] {
                w.writeAttribute("ContainsEpisode", "True");
                w.writeAttribute("TVSeason", QString::number(e.season));
                w.writeAttribute("TVEpisode", QString::number(e.episode));
                w.writeAttribute("Hours", e.hours);
                w.writeAttribute("Minutes", e.minutes);
                w.writeAttribute("Seconds", e.seconds);
                if (!e.mpls.isEmpty()) w.writeAttribute("MPLS", e.mpls);
            };
            if (!e.asChapter)
                marks();
            else {
                w.writeStartElement("Chapter");
                w.writeAttribute("Number", "1");
                marks();
                w.writeEndElement();
            }
            w.writeEndElement();
            ++n;
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The demo's series say more: where and when they ran, how long an episode is.
struct SeriesMore
{
    // The network is written in every series document, the country and status only when set.
    QString network = "NBC", country, status;
    int runtime = -1; // minutes of an episode; -1 for none
};

// Builds a series document. The id is the link to the episode documents, which repeat it as
// SerieWebServiceID; the title also serves as the sort title.
inline QByteArray SeriesXml(const QString& id, const QString& title, const QString& description = "A series.",
    const QString& firstAired = "9/22/2004", const SeriesMore& more = {})
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("Series");
    w.writeStartElement("Global");
    w.writeTextElement("WebServiceID", id);
    w.writeTextElement("Rating", "7.5");
    w.writeTextElement("OriginalNetwork", more.network);
    if (!more.country.isEmpty()) w.writeTextElement("OriginalCountry", more.country);
    if (!more.status.isEmpty()) w.writeTextElement("OriginalStatus", more.status);
    if (more.runtime >= 0) w.writeTextElement("OriginalRunningTime", QString::number(more.runtime));
    w.writeTextElement("FirstAired", firstAired);
    w.writeTextElement("Added", "3/1/2019");
    w.writeEndElement();
    w.writeStartElement("LanguageSpecific");
    w.writeTextElement("Title", title);
    w.writeTextElement("SortTitle", title);
    w.writeTextElement("Description", description);
    w.writeEndElement();
    w.writeStartElement("Genres");
    w.writeTextElement("Genre", "Drama");
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// path: the episode's media file as the exporter writes it (Personal/Path); empty for none.
inline QByteArray EpisodeXml(const QString& seriesId, int season, int episode, const QString& name, const QString& path = {},
    const QString& description = {}, const QString& firstAired = {}, const QString& rating = {})
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("Episode");
    w.writeStartElement("Global");
    // The series id, season and episode joined: series 80005, season 1, episode 2 becomes
    // 80005-1-2.
    w.writeTextElement("WebServiceID", QString("%1-%2-%3").arg(seriesId).arg(season).arg(episode));
    w.writeTextElement("SerieWebServiceID", seriesId);
    w.writeTextElement("SeasonNumber", QString::number(season));
    w.writeTextElement("EpisodeNumber", QString::number(episode));
    if (!rating.isEmpty()) w.writeTextElement("Rating", rating);
    w.writeEndElement();
    w.writeStartElement("LanguageSpecific");
    w.writeTextElement("Title", name);
    if (!description.isEmpty()) w.writeTextElement("Description", description);
    w.writeEndElement();
    // The whole CountrySpecific element depends on the date, so it never appears empty.
    if (!firstAired.isEmpty()) {
        w.writeStartElement("CountrySpecific");
        w.writeTextElement("FirstAired", firstAired);
        w.writeEndElement();
    }
    w.writeStartElement("Personal");
    w.writeTextElement("Watched", "False");
    if (!path.isEmpty()) w.writeTextElement("Path", path);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Meant for a single Run: the counters, the random generator and the set of people carry on from
// where they stand. Paths are handed around relative to the output folder with "/", and the
// helpers below turn them into full paths or document locations.
class Generator
{
public:
    explicit Generator(const Options& o) : o_(o), rng_(o.seed)
    {
        // Made absolute here, so the paths noted for the demo stay valid if the working folder
        // changes.
        root_ = QDir(o.out).absolutePath();
        // The prefix is joined without a separator, so a given one has to bring its own at the
        // end.
        prefix_ = o.locPrefix.isEmpty() ? root_ + "/" : o.locPrefix;
    }

    // The titles come first and in rising order because each draws from the random generator; a
    // smaller count gives the beginning of the larger library.
    Stats Run()
    {
        QDir().mkpath(root_ + "/Movies");
        for (int i = 0; i < o_.titles; ++i) Title(i);
        if (o_.noise) Noise();
        for (int a = 0; a < o_.music; ++a) {
            if (o_.demo)
                DemoAlbum(a);
            else
                Album(a);
        }
        if (o_.demo) DemoPictures();
        // Folders are counted last and from disk, since one mkpath can create several levels at
        // once. The Hidden filter brings in folders such as ".thumbs".
        st_.folders = 0;
        QDirIterator it(root_, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            st_.folders++;
        }
        return st_;
    }

private:
    // Location text of a library-relative path: joined with "/" below a local prefix, with
    // backslashes below a Windows one.
    QString Loc(const QString& rel) const
    {
        QString r = rel;
        return prefix_ + (prefix_.startsWith('/') ? r : r.replace('/', '\\'));
    }
    void Dir(const QString& rel) { QDir().mkpath(root_ + "/" + rel); }
    // Demo: a picture to draw at rel (a placeholder is written now).
    void Art(const QString& rel, const QString& kind, const QString& title, const QString& line, int seed)
    {
        // The placeholder is counted as a file here. Replacing it by the drawn picture later
        // leaves Stats unchanged.
        File(rel, Picture());
        st_.demo.art.append({root_ + "/" + rel, kind, title, line, seed});
    }
    // Demo: the four pictures every title folder may hold under their folder-level names,
    // and the same under a media file's base name when it has one.
    void TitleArt(const QString& dir, const TitleDoc& t, int seed, const QString& base = {})
    {
        const QString year = QString::number(t.year);
        // One round without a base, two with it: the base Tron adds Tron.mymovies-front.jpg,
        // Tron.jpg and Tron-fanart.jpg beside the folder-level names. Both rounds use the same
        // texts and seed, so WriteDemoContent draws each picture once and writes it twice.
        for (const QString& b : base.isEmpty() ? QStringList{QString()} : QStringList{QString(), base}) {
            const QString pre = dir + "/" + (b.isEmpty() ? QString() : b + ".");
            Art(pre + "mymovies-front.jpg", "front", t.localTitle, year, seed);
            Art(pre + "mymovies-back.jpg", "back", t.localTitle, t.description, seed);
            Art(dir + "/" + (b.isEmpty() ? QString("folder.jpg") : b + ".jpg"), "folder", t.localTitle, year, seed);
            Art(dir + "/" + (b.isEmpty() ? QString("fanart.jpg") : b + "-fanart.jpg"), "fanart", t.localTitle, QString(), seed);
        }
    }
    // Demo: a media file that is a short playable clip.
    void Clip(const QString& rel, const QString& title, int seed)
    {
        // Outside the demo this is all that happens, so the media file stays a few bytes long.
        File(rel);
        if (o_.demo) st_.demo.clips.append({root_ + "/" + rel, title, seed});
    }
    // Demo: a photo of every person of the title, once per name.
    void PersonPhotos(const TitleDoc& t)
    {
        if (!o_.demo || o_.photos.isEmpty()) return;
        for (const Person& p : t.persons) {
            // The photo folder may lie outside the output folder, which is why this path does not
            // go through File or Art.
            const QString file = QDir(o_.photos).absoluteFilePath(p.name + ".jpg");
            // A person in several titles gets one photo, and its entry keeps the role from the
            // first of them.
            if (people_.contains(file)) continue;
            people_.insert(file);
            WriteFile(file, Picture());
            // The seed comes from the name, so the colours belong to the person and not to the
            // title; the remainder keeps it between 0 and 999.
            st_.demo.art.append({file, "person", p.name, p.role, int(qHash(p.name) % 1000)});
        }
    }
    // The length 4 is spelled out because the first byte is zero: taken as a C string, the
    // placeholder would be empty. Passing "" replaces this default and makes a zero-length file.
    void File(const QString& rel, const QByteArray& bytes = QByteArray("\0\1\2\3", 4)) { WriteFile(root_ + "/" + rel, bytes, &st_); }
    // A small plain JPEG, so artwork in a generated library opens like the real thing.
    static const QByteArray& Picture()
    {
        // fromRawData copies nothing and relies on the literal living as long as the program. The
        // size has to be given, as the data contains zero bytes, and must be kept equal to the
        // literal's length.
        static const QByteArray jpeg = QByteArray::fromRawData(
            "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x01\x00\x60\x00\x60\x00\x00\xff\xdb\x00\x43\x00\x10\x0b\x0c\x0e\x0c\x0a\x10"
            "\x0e\x0d\x0e\x12\x11\x10\x13\x18\x28\x1a\x18\x16\x16\x18\x31\x23\x25\x1d\x28\x3a\x33\x3d\x3c\x39\x33\x38\x37\x40\x48\x5c\x4e\x40"
            "\x44\x57\x45\x37\x38\x50\x6d\x51\x57\x5f\x62\x67\x68\x67\x3e\x4d\x71\x79\x70\x64\x78\x5c\x65\x67\x63\xff\xdb\x00\x43\x01\x11\x12"
            "\x12\x18\x15\x18\x2f\x1a\x1a\x2f\x63\x42\x38\x42\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63"
            "\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\xff\xc0"
            "\x00\x11\x08\x00\x3c\x00\x28\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x1f\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00"
            "\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\xff\xc4\x00\xb5\x10\x00\x02\x01\x03\x03\x02\x04\x03\x05"
            "\x05\x04\x04\x00\x00\x01\x7d\x01\x02\x03\x00\x04\x11\x05\x12\x21\x31\x41\x06\x13\x51\x61\x07\x22\x71\x14\x32\x81\x91\xa1\x08\x23"
            "\x42\xb1\xc1\x15\x52\xd1\xf0\x24\x33\x62\x72\x82\x09\x0a\x16\x17\x18\x19\x1a\x25\x26\x27\x28\x29\x2a\x34\x35\x36\x37\x38\x39\x3a"
            "\x43\x44\x45\x46\x47\x48\x49\x4a\x53\x54\x55\x56\x57\x58\x59\x5a\x63\x64\x65\x66\x67\x68\x69\x6a\x73\x74\x75\x76\x77\x78\x79\x7a"
            "\x83\x84\x85\x86\x87\x88\x89\x8a\x92\x93\x94\x95\x96\x97\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7"
            "\xb8\xb9\xba\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xf1"
            "\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xff\xc4\x00\x1f\x01\x00\x03\x01\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x01"
            "\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\xff\xc4\x00\xb5\x11\x00\x02\x01\x02\x04\x04\x03\x04\x07\x05\x04\x04\x00\x01\x02\x77\x00"
            "\x01\x02\x03\x11\x04\x05\x21\x31\x06\x12\x41\x51\x07\x61\x71\x13\x22\x32\x81\x08\x14\x42\x91\xa1\xb1\xc1\x09\x23\x33\x52\xf0\x15"
            "\x62\x72\xd1\x0a\x16\x24\x34\xe1\x25\xf1\x17\x18\x19\x1a\x26\x27\x28\x29\x2a\x35\x36\x37\x38\x39\x3a\x43\x44\x45\x46\x47\x48\x49"
            "\x4a\x53\x54\x55\x56\x57\x58\x59\x5a\x63\x64\x65\x66\x67\x68\x69\x6a\x73\x74\x75\x76\x77\x78\x79\x7a\x82\x83\x84\x85\x86\x87\x88"
            "\x89\x8a\x92\x93\x94\x95\x96\x97\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xc2\xc3\xc4"
            "\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9"
            "\xfa\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00\xe6\xe8\xa2\x8a\xea\x30\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2"
            "\x80\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2\x80\x0a\x28\xa2"
            "\x80\x3f\xff\xd9",
            676);
        return jpeg;
    }
    // Counts the document on top of the file, so a count of plain files is files minus documents.
    void Doc(const QString& rel, const QByteArray& xml)
    {
        File(rel, xml);
        st_.documents++;
    }

    // Demo titles are made up; so are their people.
    static QString DemoTitle(int i)
    {
        static const char* titles[] = {"The Quiet Harbour", "Neon Meridian", "Paper Lanterns", "Glass Orchard", "The Long Tide",
            "Copper Sky", "Midnight Cartographer", "Salt and Ember", "Northbound", "The Clockmaker's Garden", "Velvet Static",
            "Lantern Bay", "Iron Meadow", "A Map of Small Rooms", "Silver Current", "The Ninth Window", "Hollow Pines",
            "Amber Signal", "The Glass Road", "Paper Moon Motel", "Tidewater", "The Last Orchard", "Kite Weather",
            "Winter Arcade"};
        // From 24 on a number keeps titles apart: 24 is "The Quiet Harbour 2". The 24 must match
        // the length of the array.
        return QString::fromLatin1(titles[i % 24]) + (i >= 24 ? QString(" %1").arg(i / 24 + 1) : QString());
    }
    static QString DemoShow(int i)
    {
        static const char* shows[] = {"Harbour Watch", "Lamplighters", "The Orchard House", "Northern Line", "Tin Roof Radio",
            "Quayside"};
        // Each ten titles use two shows, one for number 4 and one for number 5: titles 4, 5, 14,
        // 15, 24 and 25 take the six in order, and 34 starts again with the first.
        return QString::fromLatin1(shows[(i / 10 * 2 + (i % 10 == 5 ? 1 : 0)) % 6]);
    }
    static QString DemoName(int i)
    {
        static const char* first[] = {"Ada", "Ben", "Clara", "Dev", "Elena", "Felix", "Greta", "Hugo", "Ines", "Jonah",
            "Kira", "Leo", "Mara", "Nils", "Olive", "Pavel", "Quinn", "Rosa", "Sami", "Tess"};
        static const char* last[] = {"Marlow", "Okafor", "Lindqvist", "Ramires", "Achterberg", "Castellan", "Whitlock",
            "Novak", "Brandt", "Ferreira", "Halloran", "Ishida", "Moreau", "Petrakis", "Sorensen", "Vance", "Quill"};
        // The last names move by 7 for each step and by one more after every 20, so a first name
        // meets a new last name on its next turn: 0 is Ada Marlow, 20 is Ada Castellan.
        return QString::fromLatin1(first[i % 20]) + " " + QString::fromLatin1(last[(i * 7 + i / 20) % 17]);
    }

    QString Word(int i) const
    {
        // The demo has its own list, so none of the titles below appear in it.
        if (o_.demo) return DemoTitle(i);
        static const char* words[] = {"Heat", "Alien", "Brazil", "Casino", "Fargo", "Memento", "Ronin", "Tron",
            "Vertigo", "Zodiac", "Gravity", "Jaws", "Psycho", "Rocky", "Sicario", "Up"};
        // From 16 on the words repeat with a number: 16 is "Heat 1".
        return QString::fromLatin1(words[i % 16]) + (i >= 16 ? QString(" %1").arg(i / 16) : QString());
    }

    // Fills the fields common to all kinds of title; Title then changes what its kind needs. Each
    // call takes four random numbers, demo or not, so adding or dropping a draw here changes all
    // titles after it.
    TitleDoc Base(int i, const QString& name)
    {
        TitleDoc t;
        // The number in hexadecimal with 8 digits and the seed with 12 decimal ones: i = 26 with
        // seed 1 gives {0000001a-0000-4000-8000-000000000001}.
        t.id = QString("{%1-0000-4000-8000-%2}").arg(i, 8, 16, QChar('0')).arg(o_.seed, 12, 10, QChar('0'));
        t.localTitle = name;
        t.sortTitle = name;
        // Years run from 1950 to 2019, running times from 80 to 159 minutes and ratings from 0 to
        // 5, because bounded() leaves out its upper limit.
        t.year = 1950 + int(rng_.bounded(70));
        t.runtime = 80 + int(rng_.bounded(80));
        t.rating = int(rng_.bounded(6));
        t.watched = rng_.bounded(3) == 0;
        t.description = name + " is a film about things.";
        t.webServiceId = QString::number(1000 + i);
        t.imdb = QString("tt%1").arg(100000 + i);
        // The small remainders here and below make titles share studios, genres and people, so
        // that grouping by them gives groups of more than one.
        t.studios = {"Studio " + QString::number(i % 7)};
        t.genres = {i % 2 ? "Drama" : "Action", i % 3 ? "Thriller" : "Comedy"};
        t.categories = {i % 4 ? "Kids" : "Adults"};
        t.persons = {{1, "Actor " + QString::number(i % 50), "Lead"},
            {1, "Actor " + QString::number((i + 7) % 50), "Friend"},
            {2, "Director " + QString::number(i % 20), ""},
            {3, "Writer " + QString::number(i % 30), ""}};
        // Replaces the plain values from above, after the random numbers are drawn, so year,
        // running time and rating are the same in both forms.
        if (o_.demo) {
            static const char* roles[] = {"Captain Ilse Moran", "The Stranger", "Dr. Aurel Fenn", "Young Nora", "Mayor Quist",
                "The Ferryman", "Detective Hale", "Wren"};
            static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            // Box set children come with numbers such as 6001, which are brought back to a small k
            // here.
            const int k = i % 1000;
            t.persons = {{1, DemoName(k), roles[k % 8]}, {1, DemoName(k + 5), roles[(k + 3) % 8]},
                {1, DemoName(k + 11), roles[(k + 5) % 8]}, {2, DemoName(k + 3), ""}, {3, DemoName(k + 8), ""},
                {4, DemoName(k + 13), ""}};
            // Days end at 28, so any month can take them. For k = 5 the date is 2/8 of the title's
            // year.
            const int day = 1 + (k * 7) % 28, month = 1 + (k * 5) % 12;
            t.releaseDate = QString("%1/%2/%3").arg(month).arg(day).arg(t.year);
            t.added = QString("%1/%2/2024 20:15:00").arg(1 + k % 12).arg(1 + k % 27);
            t.description = QString("In the %1 of %2, %3 returns to a town that remembers more than it says. "
                                    "Old letters, a missing ferry and one long night change everything.")
                                .arg(k % 2 ? "late summer" : "first snow")
                                .arg(t.year)
                                .arg(t.persons.first().name);
            t.studios = {QString("Lantern Works %1").arg(months[k % 12])};
        }
        return t;
    }

    // Makes one title folder and its documents. The media locations have to be set on t before
    // TitleXml is called, which is why the document is written near the end of each case.
    void Title(int i)
    {
        // Series folders of the demo carry the series' name.
        const QString name = o_.demo && (i % 10 == 4 || i % 10 == 5) ? DemoShow(i) : Word(i);
        // The number in brackets keeps folders apart when a name comes back, as the shows of the
        // demo do.
        const QString dir = "Movies/" + QString("%1 (%2)").arg(name).arg(i);
        // Before the switch, so each kind takes its random numbers at the same point.
        TitleDoc t = Base(i, name);
        switch (i % 10) {
        case 0: { // video file with an exported title document and named artwork
            Dir(dir);
            Clip(dir + "/" + name + ".mkv", name, i);
            File(dir + "/" + name + ".jpg", Picture());
            File(dir + "/" + name + ".mymovies-front.jpg", Picture());
            // With the name as base the pictures lie both under the folder-level names and beside
            // the video under its own name.
            if (o_.demo) TitleArt(dir, t, i, name);
            t.type = "Blu-ray";
            // The empty third value means there is no side B.
            t.discLocations = {{"Disc 1", Loc(dir + "/" + name + ".mkv"), {}}};
            Doc(dir + "/" + name + ".mmTitle.xml", TitleXml(t));
            break;
        }
        case 1: { // DVD folder with the folder document
            Dir(dir + "/VIDEO_TS");
            File(dir + "/VIDEO_TS/VIDEO_TS.IFO");
            File(dir + "/folder.jpg", Picture());
            File(dir + "/mymovies-front.jpg", Picture());
            if (o_.demo) {
                TitleArt(dir, t, i);
                // Its trailer: a clip in a folder that scans leave out.
                const QString trailer = dir + "/Extras/" + name + " Trailer.mp4";
                // A zero-length marker, which leaves Extras out of a scan as in the excluded
                // folder of case 9.
                File(dir + "/Extras/tgx.dna", "");
                // 500 is added so the trailer gets its own colours and tune.
                Clip(trailer, name + " (Trailer)", i + 500);
                t.localTrailer = Loc(trailer);
            }
            // A disc structure is located by the title folder and not by VIDEO_TS inside it.
            t.discLocations = {{"Disc 1", Loc(dir), {}}};
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 2: { // Blu-ray folder
            Dir(dir + "/BDMV");
            File(dir + "/BDMV/index.bdmv");
            File(dir + "/BDMV/fanart.jpg", Picture());
            if (o_.demo) {
                TitleArt(dir, t, i);
                Art(dir + "/BDMV/fanart.jpg", "fanart", t.localTitle, QString(), i);
            }
            t.type = "Blu-ray";
            t.discLocations = {{"Disc 1", Loc(dir), {}}};
            Doc(dir + "/mmTitle.xml", TitleXml(t));
            break;
        }
        case 3: { // ISO image; every other one a two-sided disc, one image per side
            Dir(dir);
            // True for 13, 33 and 53; numbers 3, 23 and 43 get a single image.
            if (i % 20 == 13) {
                Disc disc;
                disc.name = "Disc 1";
                disc.locationA = Loc(dir + "/" + name + " Side A.iso");
                disc.discIdA = QString("SIDEA%1").arg(i);
                disc.locationB = Loc(dir + "/" + name + " Side B.iso");
                disc.discIdB = QString("SIDEB%1").arg(i);
                File(dir + "/" + name + " Side A.iso");
                File(dir + "/" + name + " Side B.iso");
                t.discs << disc;
                // The two sides appear twice in the document, in full under Discs and as a
                // location under PersonalData, and both have to name the same files.
                t.discLocations = {{disc.name, disc.locationA, disc.locationB}};
            } else {
                File(dir + "/" + name + ".iso");
                t.discLocations = {{"Disc 1", Loc(dir + "/" + name + ".iso"), {}}};
            }
            if (o_.demo) TitleArt(dir, t, i);
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 4: { // TV box set on ISO images, episodes marked on the discs
            const QString show = o_.demo ? DemoShow(i) : "Show " + QString::number(i);
            // The document's title gets the season, while the folder keeps the plain name chosen
            // above.
            t.localTitle = show + ": Season 1";
            t.sortTitle = t.localTitle;
            t.mediaType = "TV Series";
            t.tvWebServiceId = QString::number(70000 + i);
            for (int d = 1; d <= 2; ++d) {
                const QString iso = dir + QString("/%1 S1 D%2.iso").arg(show).arg(d);
                File(iso);
                Disc disc;
                disc.name = QString("Disc %1").arg(d);
                disc.locationA = Loc(iso);
                disc.discIdA = QString("DISCID%1%2").arg(i).arg(d);
                for (int e = 1; e <= 3; ++e) {
                    Episode ep;
                    // Episode numbers run on over the discs while title numbers start again: the
                    // first title of disc 2 is episode 4.
                    ep.episode = (d - 1) * 3 + e;
                    ep.titleNumber = QString::number(e);
                    disc.episodes << ep;
                }
                t.discs << disc;
                t.discLocations << DiscLocation{disc.name, disc.locationA, {}};
            }
            if (o_.demo) TitleArt(dir, t, i);
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 5: { // exported series with episode files, flags and season art
            const QString show = o_.demo ? DemoShow(i) : "Series " + QString::number(i);
            // The series document and the three episode documents are tied together by this id.
            const QString sid = QString::number(80000 + i);
            Dir(dir);
            // No title document is written for this kind; of t, just the year and the people are
            // used.
            if (o_.demo) {
                const QString about = QString("Each week the people of %1 open one more door. A quiet drama in three parts.")
                                          .arg(show);
                Doc(dir + "/" + show + ".mmSeries.xml",
                    SeriesXml(sid, show, about, QString("%1/%2/%3").arg(1 + i % 12).arg(1 + i % 28).arg(t.year),
                        {"Lantern One", "United Kingdom", "Ended", 44}));
                Art(dir + "/" + show + ".poster.jpg", "poster", show, "Season 1", i);
                Art(dir + "/" + show + ".backdrop.jpg", "fanart", show, QString(), i);
                Art(dir + "/" + show + ".banner.jpg", "banner", show, QString(), i);
                // The season pictures use the next seed, so they differ from those of the series.
                Art(dir + "/" + show + ".Season01.poster.jpg", "poster", show, "Season 1", i + 1);
                Art(dir + "/" + show + ".Season01.banner.jpg", "banner", show, "Season 1", i + 1);
                PersonPhotos(t);
            } else {
                Doc(dir + "/" + show + ".mmSeries.xml", SeriesXml(sid, show));
                File(dir + "/" + show + ".Season01.poster.jpg", Picture());
            }
            static const char* episodes[] = {"The Arrival", "Low Water", "What the Lighthouse Saw"};
            for (int e = 1; e <= 3; ++e) {
                // Media file, document, still and flag share this base name, for example "Harbour
                // Watch.S01E02", which is what ties them to one episode.
                const QString base = dir + QString("/%1.S01E%2").arg(show).arg(e, 2, 10, QChar('0'));
                const QString epName = o_.demo ? QString::fromLatin1(episodes[e - 1]) : QString("Episode %1").arg(e);
                Clip(base + ".mkv", show + " - " + epName, i * 10 + e);
                // In the demo the days are a week apart and the third episode falls in the
                // following year: for i = 5 they are 6/13, 6/20 and then 6/27 a year later.
                Doc(base + ".mmEpisode.xml",
                    o_.demo ? EpisodeXml(sid, 1, e, epName, Loc(base + ".mkv"), epName + ": another door opens.",
                                  QString("%1/%2/%3").arg(1 + i % 12).arg(1 + (i + 7 * e) % 28).arg(t.year + (e == 3 ? 1 : 0)),
                                  QString("7.%1").arg(e + 4))
                            : EpisodeXml(sid, 1, e, epName, Loc(base + ".mkv")));
                if (o_.demo) Art(base + ".jpg", "still", epName, show, i * 10 + e);
                // Just the first episode gets the marker, so the season is partly watched.
                if (e == 1) File(base + ".TGX_Watched.txt", "");
            }
            break;
        }
        case 6: { // box set parent with two nested children
            t.boxSetParent = true;
            t.mediaType = "Movie";
            // Two more calls to Base take eight random numbers more than other kinds, which shifts
            // the values of all later titles.
            TitleDoc kids[2] = {Base(i * 1000 + 1, name + " Part 1"), Base(i * 1000 + 2, name + " Part 2")};
            for (int k = 0; k < 2; ++k) {
                // Own ids for the children: i * 1000 + k + 1 is also the number of a later
                // title folder (6001 and 6002 for i = 6), whose document would share the id.
                kids[k].id = QString("{%1-%2-4000-8000-%3}").arg(i, 8, 16, QChar('0')).arg(k + 1, 4, 16, QChar('0')).arg(o_.seed, 12, 10, QChar('0'));
                kids[k].boxSetChild = true;
                kids[k].parentId = t.id;
                // The parent's document lists these ids, so it can't be written until the loop is
                // done.
                t.childIds << kids[k].id;
                const QString kd = dir + QString("/Part %1").arg(k + 1);
                Clip(kd + "/movie.mp4", kids[k].localTitle, i * 10 + k + 1);
                if (o_.demo) {
                    // Each part has its own seed and so its own artwork, and the same seed goes to
                    // its clip.
                    TitleArt(kd, kids[k], i * 10 + k + 1);
                    PersonPhotos(kids[k]);
                }
                kids[k].discLocations = {{"Disc 1", Loc(kd + "/movie.mp4"), {}}};
                Doc(kd + "/mymovies.xml", TitleXml(kids[k]));
            }
            Doc(dir + "/mmTitle.xml", TitleXml(t));
            File(dir + "/folder.jpg", Picture());
            if (o_.demo) TitleArt(dir, t, i);
            break;
        }
        case 7: { // flags beside a folder document
            Dir(dir);
            Clip(dir + "/" + name + ".mp4", name, i);
            if (o_.demo) TitleArt(dir, t, i);
            // Both flags are empty files; the name alone carries the meaning.
            File(dir + "/TGX_Watched.txt", "");
            File(dir + "/TGX_WatchList.txt", "");
            // Rental for 7, 27 and 47, Standard for 17, 37 and 57.
            t.edition = i % 20 == 7 ? "Rental" : "Standard";
            t.discLocations = {{"Disc 1", Loc(dir + "/" + name + ".mp4"), {}}};
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 8: { // HD DVD folder nested in a grouping folder
            // Used in place of dir in this case, so the title lies one level deeper than the
            // others and dir is never created.
            const QString deep = "Movies/Collection " + QString::number(i) + "/" + QString("%1 (%2)").arg(name).arg(i);
            Dir(deep + "/HVDVD_TS");
            File(deep + "/HVDVD_TS/FEATURE_1.EVO");
            if (o_.demo) TitleArt(deep, t, i);
            t.type = "HD DVD";
            t.discLocations = {{"Disc 1", Loc(deep), {}}};
            Doc(deep + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 9: { // offline title, or a folder excluded by tgx.dna
            Dir(dir);
            if (o_.demo) TitleArt(dir, t, i);
            // No disc location is set and no media file is written beside it, which is what makes
            // the title an offline one.
            Doc(dir + "/mmTitle.xml", TitleXml(t));
            // For 19, 39 and so on the marker is added, with a film in a subfolder that a scan
            // should not find.
            if (i % 20 == 19) {
                File(dir + "/tgx.dna", "");
                File(dir + "/Hidden/film.mkv");
            }
            break;
        }
        }
        // The series case has already handled its people itself.
        if (i % 10 != 5) PersonPhotos(t);
    }

    void Noise()
    {
        // One call makes all three levels, none of which holds a file.
        Dir("Movies/Empty Folder/Deeper/Deepest");
        Dir("Movies/$RECYCLE.BIN/S-1-5");
        File("Movies/$RECYCLE.BIN/S-1-5/old.mkv");
        Dir("Movies/.thumbs");
        File("Movies/.thumbs/x.mkv");
        Dir("Movies/Text Only");
        File("Movies/Text Only/readme.txt", "hello");
        // The suffix is close to .mp3 and .mp4 but is neither, so a loose comparison would show up
        // here.
        File("Movies/Text Only/notes.mp", "x");
    }

    void Album(int a)
    {
        // Thirteen artists take turns: albums 0 and 13 both go to Artist 0, with their own album
        // folders.
        const QString dir = QString("Music/Artist %1/Album %2").arg(a % 13).arg(a);
        for (int n = 1; n <= 4; ++n)
            File(dir + QString("/%1 Track %2.%3").arg(n, 2, 10, QChar('0')).arg(n).arg(n % 2 ? "mp3" : "flac"));
        File(dir + "/cover.jpg", Picture());
        // Albums 0, 3, 6 and so on get a playlist that names the first track relative to its own
        // folder.
        if (a % 3 == 0) File(dir + "/Album.m3u", "01 Track 1.mp3\r\n");
        // Albums 4, 9, 14 and so on carry the marker for folders to leave out.
        if (a % 5 == 4) File(dir + "/tgx.dna", "");
    }

    // Demo: an album of four tagged tracks with its cover, in folders by artist.
    void DemoAlbum(int a)
    {
        static const struct
        {
            const char *artist, *album, *genre, *year, *composer;
            const char* tracks[4];
        } albums[] = {
            {"The Harbour Lights", "Evening Ferries", "Indie", "2019", "Mara Lindqvist",
                {"Departure Bell", "Salt on the Window", "Gulls at Nine", "Last Crossing"}},
            {"Static Bloom", "Night Radio", "Electronic", "2021", "Dev Okafor",
                {"Frequency", "Tuning In", "Long Wave", "Sign Off"}},
            {"Greta Novak Trio", "Small Hours", "Jazz", "2017", "Greta Novak",
                {"Blue Kettle", "Quarter Past Two", "Streetlamp Waltz", "Dawn Chorus"}},
            {"Copper Sky Band", "Open Country", "Folk", "2023", "Hugo Brandt",
                {"Fence Line", "Prairie Wind", "River Road", "Home by Dark"}},
        };
        const auto& al = albums[a % 4];
        // From the fifth album on the four records come round again under a numbered name: 4 is
        // "Evening Ferries 2", so its folder is a new one.
        const QString album = QString::fromLatin1(al.album) + (a >= 4 ? QString(" %1").arg(a / 4 + 1) : QString());
        const QString dir = QString("Music/%1/%2").arg(QString::fromLatin1(al.artist), album);
        // A full path, because it is passed to ffmpeg as an input. It has to name the same file as
        // the Art call below.
        const QString cover = root_ + "/" + dir + "/Folder.jpg";
        Art(dir + "/Folder.jpg", "album", album, QString::fromLatin1(al.artist), a);
        for (int n = 1; n <= 4; ++n) {
            // Whole albums alternate, mp3 for even and flac for odd numbers, and the suffix later
            // picks the codec.
            const QString ext = a % 2 ? "flac" : "mp3";
            const QString title = QString::fromLatin1(al.tracks[n - 1]);
            const QString rel = dir + QString("/%1 %2.%3").arg(n, 2, 10, QChar('0')).arg(title, ext);
            File(rel);
            // Listed after the placeholder is written. The seed a * 10 + n gives each track of an
            // album its own tune.
            st_.demo.tracks.append({root_ + "/" + rel,
                {{"title", title}, {"artist", QString::fromLatin1(al.artist)}, {"album_artist", QString::fromLatin1(al.artist)},
                    {"album", album}, {"track", QString("%1/4").arg(n)}, {"genre", QString::fromLatin1(al.genre)},
                    {"date", QString::fromLatin1(al.year)}, {"composer", QString::fromLatin1(al.composer)}},
                cover, a * 10 + n});
        }
    }

    // Demo: a folder of photos for a slideshow.
    void DemoPictures()
    {
        static const char* places[] = {"Harbour at Dawn", "Pine Ridge", "Old Town Steps", "Lighthouse Point", "Salt Flats",
            "Orchard Lane", "Northern Lake", "Night Market"};
        // The bound has to match the number of places. Each photo takes its position as the seed,
        // so the eight differ in colour.
        for (int p = 0; p < 8; ++p)
            Art(QString("Pictures/Summer Trip/p%1 %2.jpg").arg(p + 1).arg(places[p]), "photo", places[p], QString(), p);
    }

    Options o_;
    // Declared right after the options and started from their seed; only Base draws from it.
    QRandomGenerator rng_;
    QString root_, prefix_;
    Stats st_;
    // Full paths of the photos already listed, which is how PersonPhotos finds a person again in a
    // later title.
    QSet<QString> people_;
};

// Uses a fresh Generator for each call, so calls with equal options draw the same random values.
inline Stats Generate(const Options& o) { return Generator(o).Run(); }

} // namespace FakeLibrary
