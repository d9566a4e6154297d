#pragma once
// Fake media library generator: folders with DVD, Blu-ray and HD DVD structures, ISO
// placeholders, video files of a few bytes, TV box sets with episode marks, exported
// series and episode documents, box sets with children, two-sided discs, flag files,
// "do not add" markers, nested and empty folders, noise folders, and music folders with
// playlists. Every title folder carries a My Movies style title document.
//
// Header-only so that the command-line tool, tests and benchmarks share it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

namespace FakeLibrary {

struct Options
{
    QString out;       // folder to write into (created)
    QString locPrefix; // text put before the library-relative location in documents;
                       // empty: the output folder + "/". A prefix that starts with
                       // "/" (a local path) joins the rest with "/", any other with "\"
    int titles = 40;   // number of title folders
    int music = 0;     // number of music albums
    quint32 seed = 1;
    bool noise = true; // empty folders, recycle bins, skipped structures
};

struct Stats
{
    int folders = 0;
    int documents = 0;
    int files = 0;
};

struct Episode
{
    int season = 1, episode = 1;
    QString titleNumber;    // DVD title number ("" for none)
    QString mpls;           // Blu-ray playlist
    bool asChapter = false; // mark on a chapter element instead of the title element
    QString hours = "00", minutes = "42", seconds = "00";
};

struct Disc
{
    QString name;      // "Disc 1"
    QString locationA; // side A location as written in the document
    QString discIdA;
    QString locationB; // side B of a two-sided disc ("" for none)
    QString discIdB;
    QString changerSlot;
    QList<Episode> episodes;
};

struct DiscLocation
{
    QString name; // "Disc 1"
    QString locationA, locationB;
};

struct Person
{
    int type = 1;
    QString name, role;
};

struct TitleDoc
{
    QString id, localTitle, sortTitle;
    QString type = "DVD"; // DVD, Blu-ray, HD DVD, 4K Ultra HD
    QString mediaType = "Movie";
    QString edition, country = "United States", barcode;
    int year = 2000, runtime = 100, rating = 3, collectionNumber = -1;
    bool watched = false;
    QString description;
    QString releaseDate = "5/14/2004", added = "3/1/2019 10:00:00";
    QString tvWebServiceId, webServiceId, imdb;
    bool boxSetParent = false, boxSetChild = false;
    QString parentId;
    QStringList childIds;
    QStringList studios, genres, categories;
    QList<Person> persons;
    QList<DiscLocation> discLocations;
    QList<Disc> discs;
    int ratingValue = 4;
    QString fps = "23.976", format = "1080p";
};

inline void WriteFile(const QString& path, const QByteArray& bytes, Stats* st = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        if (st) st->files++;
    }
}

inline QByteArray TitleXml(const TitleDoc& t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("Title");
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
        int n = 1;
        for (const Episode& e : d.episodes) {
            w.writeStartElement("Title");
            w.writeAttribute("Number", e.titleNumber.isEmpty() ? QString::number(n) : e.titleNumber);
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

inline QByteArray SeriesXml(const QString& id, const QString& title)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("Series");
    w.writeStartElement("Global");
    w.writeTextElement("WebServiceID", id);
    w.writeTextElement("Rating", "7.5");
    w.writeTextElement("OriginalNetwork", "NBC");
    w.writeTextElement("FirstAired", "9/22/2004");
    w.writeTextElement("Added", "3/1/2019");
    w.writeEndElement();
    w.writeStartElement("LanguageSpecific");
    w.writeTextElement("Title", title);
    w.writeTextElement("SortTitle", title);
    w.writeTextElement("Description", "A series.");
    w.writeEndElement();
    w.writeStartElement("Genres");
    w.writeTextElement("Genre", "Drama");
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

inline QByteArray EpisodeXml(const QString& seriesId, int season, int episode, const QString& name)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("Episode");
    w.writeStartElement("Global");
    w.writeTextElement("WebServiceID", QString("%1-%2-%3").arg(seriesId).arg(season).arg(episode));
    w.writeTextElement("SerieWebServiceID", seriesId);
    w.writeTextElement("SeasonNumber", QString::number(season));
    w.writeTextElement("EpisodeNumber", QString::number(episode));
    w.writeEndElement();
    w.writeStartElement("LanguageSpecific");
    w.writeTextElement("Title", name);
    w.writeEndElement();
    w.writeStartElement("Personal");
    w.writeTextElement("Watched", "False");
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

class Generator
{
public:
    explicit Generator(const Options& o) : o_(o), rng_(o.seed)
    {
        root_ = QDir(o.out).absolutePath();
        prefix_ = o.locPrefix.isEmpty() ? root_ + "/" : o.locPrefix;
    }

    Stats Run()
    {
        QDir().mkpath(root_ + "/Movies");
        for (int i = 0; i < o_.titles; ++i) Title(i);
        if (o_.noise) Noise();
        for (int a = 0; a < o_.music; ++a) Album(a);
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
    void File(const QString& rel, const QByteArray& bytes = QByteArray("\0\1\2\3", 4)) { WriteFile(root_ + "/" + rel, bytes, &st_); }
    // A small plain JPEG, so artwork in a generated library opens like the real thing.
    static const QByteArray& Picture()
    {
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
    void Doc(const QString& rel, const QByteArray& xml)
    {
        File(rel, xml);
        st_.documents++;
    }

    QString Word(int i) const
    {
        static const char* words[] = {"Heat", "Alien", "Brazil", "Casino", "Fargo", "Memento", "Ronin", "Tron",
            "Vertigo", "Zodiac", "Gravity", "Jaws", "Psycho", "Rocky", "Sicario", "Up"};
        return QString::fromLatin1(words[i % 16]) + (i >= 16 ? QString(" %1").arg(i / 16) : QString());
    }

    TitleDoc Base(int i, const QString& name)
    {
        TitleDoc t;
        t.id = QString("{%1-0000-4000-8000-%2}").arg(i, 8, 16, QChar('0')).arg(o_.seed, 12, 10, QChar('0'));
        t.localTitle = name;
        t.sortTitle = name;
        t.year = 1950 + int(rng_.bounded(70));
        t.runtime = 80 + int(rng_.bounded(80));
        t.rating = int(rng_.bounded(6));
        t.watched = rng_.bounded(3) == 0;
        t.description = name + " is a film about things.";
        t.webServiceId = QString::number(1000 + i);
        t.imdb = QString("tt%1").arg(100000 + i);
        t.studios = {"Studio " + QString::number(i % 7)};
        t.genres = {i % 2 ? "Drama" : "Action", i % 3 ? "Thriller" : "Comedy"};
        t.categories = {i % 4 ? "Kids" : "Adults"};
        t.persons = {{1, "Actor " + QString::number(i % 50), "Lead"},
            {1, "Actor " + QString::number((i + 7) % 50), "Friend"},
            {2, "Director " + QString::number(i % 20), ""},
            {3, "Writer " + QString::number(i % 30), ""}};
        return t;
    }

    void Title(int i)
    {
        const QString name = Word(i);
        const QString dir = "Movies/" + QString("%1 (%2)").arg(name).arg(i);
        TitleDoc t = Base(i, name);
        switch (i % 10) {
        case 0: { // video file with an exported title document and named artwork
            Dir(dir);
            File(dir + "/" + name + ".mkv");
            File(dir + "/" + name + ".jpg", Picture());
            File(dir + "/" + name + ".mymovies-front.jpg", Picture());
            t.type = "Blu-ray";
            t.discLocations = {{"Disc 1", Loc(dir + "/" + name + ".mkv"), {}}};
            Doc(dir + "/" + name + ".mmTitle.xml", TitleXml(t));
            break;
        }
        case 1: { // DVD folder with the folder document
            Dir(dir + "/VIDEO_TS");
            File(dir + "/VIDEO_TS/VIDEO_TS.IFO");
            File(dir + "/folder.jpg", Picture());
            File(dir + "/mymovies-front.jpg", Picture());
            t.discLocations = {{"Disc 1", Loc(dir), {}}};
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 2: { // Blu-ray folder
            Dir(dir + "/BDMV");
            File(dir + "/BDMV/index.bdmv");
            File(dir + "/BDMV/fanart.jpg", Picture());
            t.type = "Blu-ray";
            t.discLocations = {{"Disc 1", Loc(dir), {}}};
            Doc(dir + "/mmTitle.xml", TitleXml(t));
            break;
        }
        case 3: { // ISO image; every other one a two-sided disc, one image per side
            Dir(dir);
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
                t.discLocations = {{disc.name, disc.locationA, disc.locationB}};
            } else {
                File(dir + "/" + name + ".iso");
                t.discLocations = {{"Disc 1", Loc(dir + "/" + name + ".iso"), {}}};
            }
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 4: { // TV box set on ISO images, episodes marked on the discs
            const QString show = "Show " + QString::number(i);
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
                    ep.episode = (d - 1) * 3 + e;
                    ep.titleNumber = QString::number(e);
                    disc.episodes << ep;
                }
                t.discs << disc;
                t.discLocations << DiscLocation{disc.name, disc.locationA, {}};
            }
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 5: { // exported series with episode files, flags and season art
            const QString show = "Series " + QString::number(i);
            const QString sid = QString::number(80000 + i);
            Dir(dir);
            Doc(dir + "/" + show + ".mmSeries.xml", SeriesXml(sid, show));
            File(dir + "/" + show + ".Season01.poster.jpg", Picture());
            for (int e = 1; e <= 3; ++e) {
                const QString base = dir + QString("/%1.S01E%2").arg(show).arg(e, 2, 10, QChar('0'));
                File(base + ".mkv");
                Doc(base + ".mmEpisode.xml", EpisodeXml(sid, 1, e, QString("Episode %1").arg(e)));
                if (e == 1) File(base + ".TGX_Watched.txt", "");
            }
            break;
        }
        case 6: { // box set parent with two nested children
            t.boxSetParent = true;
            t.mediaType = "Movie";
            TitleDoc kids[2] = {Base(i * 1000 + 1, name + " Part 1"), Base(i * 1000 + 2, name + " Part 2")};
            for (int k = 0; k < 2; ++k) {
                // Own ids for the children: i * 1000 + k + 1 is also the number of a later
                // title folder (6001 and 6002 for i = 6), whose document would share the id.
                kids[k].id = QString("{%1-%2-4000-8000-%3}").arg(i, 8, 16, QChar('0')).arg(k + 1, 4, 16, QChar('0')).arg(o_.seed, 12, 10, QChar('0'));
                kids[k].boxSetChild = true;
                kids[k].parentId = t.id;
                t.childIds << kids[k].id;
                const QString kd = dir + QString("/Part %1").arg(k + 1);
                File(kd + "/movie.mp4");
                kids[k].discLocations = {{"Disc 1", Loc(kd + "/movie.mp4"), {}}};
                Doc(kd + "/mymovies.xml", TitleXml(kids[k]));
            }
            Doc(dir + "/mmTitle.xml", TitleXml(t));
            File(dir + "/folder.jpg", Picture());
            break;
        }
        case 7: { // flags beside a folder document
            Dir(dir);
            File(dir + "/" + name + ".mp4");
            File(dir + "/TGX_Watched.txt", "");
            File(dir + "/TGX_WatchList.txt", "");
            t.edition = i % 20 == 7 ? "Rental" : "Standard";
            t.discLocations = {{"Disc 1", Loc(dir + "/" + name + ".mp4"), {}}};
            Doc(dir + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 8: { // HD DVD folder nested in a grouping folder
            const QString deep = "Movies/Collection " + QString::number(i) + "/" + QString("%1 (%2)").arg(name).arg(i);
            Dir(deep + "/HVDVD_TS");
            File(deep + "/HVDVD_TS/FEATURE_1.EVO");
            t.type = "HD DVD";
            t.discLocations = {{"Disc 1", Loc(deep), {}}};
            Doc(deep + "/mymovies.xml", TitleXml(t));
            break;
        }
        case 9: { // offline title, or a folder excluded by tgx.dna
            Dir(dir);
            Doc(dir + "/mmTitle.xml", TitleXml(t));
            if (i % 20 == 19) {
                File(dir + "/tgx.dna", "");
                File(dir + "/Hidden/film.mkv");
            }
            break;
        }
        }
    }

    void Noise()
    {
        Dir("Movies/Empty Folder/Deeper/Deepest");
        Dir("Movies/$RECYCLE.BIN/S-1-5");
        File("Movies/$RECYCLE.BIN/S-1-5/old.mkv");
        Dir("Movies/.thumbs");
        File("Movies/.thumbs/x.mkv");
        Dir("Movies/Text Only");
        File("Movies/Text Only/readme.txt", "hello");
        File("Movies/Text Only/notes.mp", "x");
    }

    void Album(int a)
    {
        const QString dir = QString("Music/Artist %1/Album %2").arg(a % 13).arg(a);
        for (int n = 1; n <= 4; ++n)
            File(dir + QString("/%1 Track %2.%3").arg(n, 2, 10, QChar('0')).arg(n).arg(n % 2 ? "mp3" : "flac"));
        File(dir + "/cover.jpg", Picture());
        if (a % 3 == 0) File(dir + "/Album.m3u", "01 Track 1.mp3\r\n");
        if (a % 5 == 4) File(dir + "/tgx.dna", "");
    }

    Options o_;
    QRandomGenerator rng_;
    QString root_, prefix_;
    Stats st_;
};

inline Stats Generate(const Options& o) { return Generator(o).Run(); }

} // namespace FakeLibrary
