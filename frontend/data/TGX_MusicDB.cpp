/*
 * Loads the music library from a binary record stream or, when that file is absent, from an XML
 * copy, and saves it to both. A load decodes into a local library and moves it into MusicDB under
 * CriticalSection_DBLoad only once it is accepted; a fault or a refused file also drops the sync
 * snapshot. A save copies and numbers MusicDB on the asking thread, then encodes and writes that
 * copy there or on a worker thread, so that an older save cannot replace a newer one. The next
 * queue entry and the selected cover are also chosen here.
 */
#include "frontend/data/TGX_MusicDB.h"
#include "shared/TGX_XMLGetters.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QDeadlineTimer>
#include <QWaitCondition>

#include <atomic>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr qint64 cCopyBuffer = 1048576;

// The whole file through a 1 MiB copy buffer.
QByteArray ReadFileInChunks(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    QByteArray bytes;
    // The size only sets how much is reserved. The loop below reads until read() returns 0, so the
    // result is complete even when the size was reported as 0 or the file has grown.
    const qint64 total = f.size();
    if (total > 0)
        bytes.reserve(static_cast<qsizetype>(total));
    QByteArray chunk(cCopyBuffer, Qt::Uninitialized);
    for (;;) {
        const qint64 got = f.read(chunk.data(), cCopyBuffer);
        if (got < 0)
            throw EReadError(QStringLiteral("Stream read error"));
        if (got == 0)
            break;
        bytes.append(chunk.constData(), static_cast<qsizetype>(got));
    }
    return bytes;
}

QDomElement FirstChild(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name);
}

// Takes every direct child element whatever its name, so one loop serves the A, AA, C, G, Y and P
// lists. A missing list arrives as a null element and gives an empty result; the Count attribute
// that WriteList adds is not consulted.
QStringList ChildTexts(const QDomElement& parent)
{
    QStringList out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e.text());
    return out;
}

// A missing, malformed or out-of-range number reads as 0 instead of failing the whole load: " 12 "
// gives 12, "12a" gives 0.
qint32 DecimalAttribute(const QDomElement& e, const QString& name)
{
    bool ok = false;
    const qint32 v = e.attribute(name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Genre elements named `tag` directly under `parent` and under its "Genres" child.
void ReadGenres(const QDomElement& parent, const QString& tag, QStringList& genres, QStringList* mapped)
{
    auto take = [&](const QDomElement& holder) {
        for (QDomElement g = holder.firstChildElement(tag); !g.isNull(); g = g.nextSiblingElement(tag)) {
            genres.append(g.text());
            // Appended in step with genres, so that mapped[i] belongs to genres[i]; an element
            // without M adds an empty string to keep the positions equal.
            if (mapped)
                mapped->append(g.attribute(QStringLiteral("M")));
        }
    };
    // WriteGenres puts the elements under a Genres child. Elements directly under the parent are
    // accepted as well and come first in the list.
    take(parent);
    const QDomElement nested = FirstChild(parent, QStringLiteral("Genres"));
    if (!nested.isNull())
        take(nested);
}

// A small XML writer for the copy, writing UTF-8 straight away: two-space indentation,
// texts and attribute values escaped; characters XML 1.0 cannot carry (control characters
// other than tab, line feed and carriage return) are left out.
class XmlOut
{
public:
    explicit XmlOut(qsizetype expectedBytes) { out_.reserve(static_cast<std::size_t>(expectedBytes)); }
    void Declaration() { out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    // Leaves the start tag unfinished so that Attribute can still add to it; the next Open, Close
    // or TextAndClose finishes it. The name is kept as a pointer, not copied, so it must live
    // until the element is closed, as the string literals used here do.
    void Open(const char* name)
    {
        if (tagOpen_) {
            out_ += ">\n";
            tagOpen_ = false;
        }
        Indent();
        out_ += '<';
        out_ += name;
        stack_.push_back(name);
        tagOpen_ = true;
    }
    // Valid only straight after Open or another Attribute. Nothing checks this: after a child or a
    // text has been written, the attribute would land in the element's content.
    void Attribute(const char* name, const QString& value)
    {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        Escape(value, true);
        out_ += '"';
    }
    void Attribute(const char* name, qint64 value)
    {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += std::to_string(value);
        out_ += '"';
    }
    void Close()
    {
        // The name is popped before Indent runs, so the end tag lines up with its start tag. An
        // element that got no content is still open at this point and is closed as "/>".
        const char* name = stack_.back();
        stack_.pop_back();
        if (tagOpen_)
            out_ += "/>\n";
        else {
            Indent();
            out_ += "</";
            out_ += name;
            out_ += ">\n";
        }
        // The parent now has content, so its own Close must write a full end tag and not "/>".
        tagOpen_ = false;
    }
    // An element holding only text (written as <Name>text</Name>, also when empty).
    void TextElement(const char* name, const QString& value)
    {
        Open(name);
        TextAndClose(value);
    }
    // Text content of the element just opened (with its attributes), then its end tag.
    void TextAndClose(const QString& value)
    {
        const char* name = stack_.back();
        stack_.pop_back();
        // No line break or indentation goes between the tags and the text, because a parser would
        // hand that white space back as part of the value.
        out_ += '>';
        Escape(value, false);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
        tagOpen_ = false;
    }
    QByteArray Bytes() const { return QByteArray(out_.data(), static_cast<qsizetype>(out_.size())); }
    std::size_t Size() const { return out_.size(); }

private:
    // Two spaces for each element still open. Open calls this before pushing its name, so the root
    // starts at column 0 and its children at column 2.
    void Indent() { out_.append(2 * stack_.size(), ' '); }
    void Escape(const QString& value, bool attribute)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(value.constData());
        const qsizetype n = value.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char32_t c = p[i];
            if (c < 0x80) {
                switch (c) {
                case u'&': out_ += "&amp;"; break;
                case u'<': out_ += "&lt;"; break;
                case u'>': out_ += "&gt;"; break;
                case u'"': out_ += attribute ? "&quot;" : "\""; break;
                // A parser turns a raw tab or line feed inside an attribute into a space, so there
                // they are written as character references; in element text they survive as they
                // are. A raw carriage return would be read back as a line feed in either place,
                // hence its reference in both.
                case u'\t': out_ += attribute ? "&#9;" : "\t"; break;
                case u'\n': out_ += attribute ? "&#10;" : "\n"; break;
                case u'\r': out_ += "&#13;"; break;
                default:
                    if (c >= 0x20)
                        out_ += static_cast<char>(c); // else not representable in XML 1.0
                    break;
                }
                continue;
            }
            char32_t code = c;
            // Joins a surrogate pair into one code point, and ++i consumes the second half. For
            // D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half without its partner
            // becomes U+FFFD, since a surrogate has no valid UTF-8 form.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000)
                code = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
            else if (c >= 0xD800 && c < 0xE000)
                code = 0xFFFD; // a lone surrogate
            // The leading byte carries the length and the top bits, each following byte six more
            // bits. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            if (code < 0x800) {
                out_ += static_cast<char>(0xC0 | (code >> 6));
                out_ += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out_ += static_cast<char>(0xE0 | (code >> 12));
                out_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out_ += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out_ += static_cast<char>(0xF0 | (code >> 18));
                out_ += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                out_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out_ += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
    }

    std::string out_;
    std::vector<const char*> stack_;
    bool tagOpen_ = false;
};

void WriteList(XmlOut& w, const char* name, const char* item, const QStringList& values)
{
    w.Open(name);
    w.Attribute("Count", qint64(values.size()));
    for (const QString& v : values)
        w.TextElement(item, v);
    w.Close();
}

void WriteGenres(XmlOut& w, const char* item, const QStringList& genres, const QStringList& mapped)
{
    w.Open("Genres");
    for (qsizetype i = 0; i < genres.size(); ++i) {
        w.Open(item);
        // A genre without a mapped partner still gets an empty M, so both lists have the same
        // length when ReadGenres reads them back.
        w.Attribute("M", i < mapped.size() ? mapped[i] : QString());
        w.TextAndClose(genres[i]);
    }
    w.Close();
}

TGX_MusicDB::RandomIndex& RandomSource()
{
    static TGX_MusicDB::RandomIndex source;
    return source;
}

// Both ends are inclusive. A generator set through SetRandomIndex takes precedence; otherwise each
// draw makes a new engine seeded from the clock, so no state is carried from one draw to the next.
qint32 DrawIndex(qint32 low, qint32 high)
{
    if (RandomSource())
        return RandomSource()(low, high);
    std::mt19937 engine(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<qint32>(low, high)(engine);
}
} // namespace

namespace TGX_MusicDB {
QByteArray EncodeMusicDB(const tAlbums& db)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // LoadMusicDB passes the same cMusicDBVersion to ReadFrom, so the written and the expected
    // version change together. A file saved under another number is then refused and set aside at
    // the next load.
    TQueltDynamic::WriteTo(buffer, db, TypeInfo<tAlbums>(), cMusicDBVersion, {}, true);
    buffer.close();
    return bytes;
}

QByteArray BuildMusicDBXml(const tAlbums& db, const QString& tgxVersion)
{
    // A first guess of the size, so that the text is rarely moved while it grows.
    qsizetype expected = 4096;
    // Counts characters plus a flat allowance for the markup around each value. The figure only
    // steers the reservation: a wrong guess costs memory or a reallocation, never a wrong result.
    auto add = [&expected](const QStringList& l) {
        for (const QString& v : l)
            expected += v.size() + 16;
    };
    add(db.Artists), add(db.AlbumArtists), add(db.Composers), add(db.Genres), add(db.Years), add(db.Playlists);
    for (const tMusic& album : db.Albums) {
        expected += 160 + album.ID.size() + album.Album.size() + album.Location.size() + 24 * album.AlbumGenres.size();
        for (const tTracks& t : album.Tracks)
            expected += 120 + t.Title.size() + t.Location.size() + t.Year.size() + t.TrackNumber.size() +
                (t.Artist.isEmpty() ? 0 : t.Artist.first().size()) + 24 * t.Genres.size() +
                20 * t.Composers.size() + 2 * t.Genres.join(QString()).size();
    }
    // The extra quarter leaves room for escapes and for characters that need several bytes in
    // UTF-8: a guess of 40000 reserves 50000.
    XmlOut w(expected + expected / 4);
    w.Declaration();
    w.Open("TGX_Music_DB");
    w.Attribute("Tracks", qint64(db.TrackCount));
    w.Attribute("CDs", qint64(db.Albums.size()));
    w.Attribute("TGXVer", tgxVersion);
    WriteList(w, "Artists", "A", db.Artists);
    WriteList(w, "AlbumArtists", "AA", db.AlbumArtists);
    WriteList(w, "Composers", "C", db.Composers);
    WriteList(w, "Genres", "G", db.Genres);
    WriteList(w, "Years", "Y", db.Years);
    WriteList(w, "Playlists", "P", db.Playlists);
    w.Open("Albums");
    for (const tMusic& album : db.Albums) {
        w.Open("CD");
        w.Attribute("L", qint64(album.PlayTime));
        w.Attribute("ID", album.ID);
        w.Attribute("N", album.Album);
        w.TextElement("Loc", album.Location);
        // Only the first album artist goes into the copy, and likewise only the first artist of a
        // track below. A library read back from XML therefore holds at most one of each, while the
        // record stream is given the whole lists.
        w.TextElement("AA", album.AlbumArtist.isEmpty() ? QString() : album.AlbumArtist.first());
        WriteGenres(w, "AG", album.AlbumGenres, album.AlbumMappedGenres);
        w.TextElement("AY", album.AlbumYear);
        w.Open("Tracks");
        for (const tTracks& t : album.Tracks) {
            w.Open("Tr");
            w.Attribute("Y", t.Year);
            w.Attribute("L", qint64(t.PlayTime));
            w.Attribute("N", t.TrackNumber);
            w.Attribute("T", t.Title);
            w.Attribute("A", t.Artist.isEmpty() ? QString() : t.Artist.first());
            w.TextElement("Loc", t.Location);
            WriteGenres(w, "G", t.Genres, t.MappedGenres);
            for (const QString& c : t.Composers)
                w.TextElement("C", c);
            w.Close();
        }
        w.Close(); // Tracks
        w.Close(); // CD
    }
    w.Close(); // Albums
    w.Close(); // TGX_Music_DB
    return w.Bytes();
}

bool ReadMusicDBXml(const QByteArray& xml, tAlbums& db)
{
    QDomDocument doc;
    QString message;
    if (!LoadXMLDocument(xml, doc, &message))
        throw EXMLDocError(message);
    const QDomElement root = doc.documentElement();
    // Either attribute name is accepted, TGXVer first. With neither present the version is an
    // empty string, which sorts below the minimum, so the document is refused.
    const QString version = root.hasAttribute(QStringLiteral("TGXVer")) ? root.attribute(QStringLiteral("TGXVer"))
                                                                        : root.attribute(QStringLiteral("ZKQVer"));
    if (QString::compare(version, MusicDBXmlMinimumVersion, Qt::CaseSensitive) < 0)
        return false;

    tAlbums out;
    out.Artists = ChildTexts(FirstChild(root, QStringLiteral("Artists")));
    out.AlbumArtists = ChildTexts(FirstChild(root, QStringLiteral("AlbumArtists")));
    out.Composers = ChildTexts(FirstChild(root, QStringLiteral("Composers")));
    out.Genres = ChildTexts(FirstChild(root, QStringLiteral("Genres")));
    out.Years = ChildTexts(FirstChild(root, QStringLiteral("Years")));
    out.Playlists = ChildTexts(FirstChild(root, QStringLiteral("Playlists")));
    // Taken from the attribute as written, not counted from the Tr elements read below.
    out.TrackCount = DecimalAttribute(root, QStringLiteral("Tracks"));

    const QDomElement albums = FirstChild(root, QStringLiteral("Albums"));
    for (QDomElement cd = albums.firstChildElement(QStringLiteral("CD")); !cd.isNull();
         cd = cd.nextSiblingElement(QStringLiteral("CD"))) {
        tMusic album;
        album.ID = cd.attribute(QStringLiteral("ID"));
        album.Album = cd.attribute(QStringLiteral("N"));
        album.PlayTime = DecimalAttribute(cd, QStringLiteral("L"));
        album.Location = FirstChild(cd, QStringLiteral("Loc")).text();
        const QString albumArtist = FirstChild(cd, QStringLiteral("AA")).text();
        // The writer emits an empty AA when there is no album artist. Skipping it restores an
        // empty list instead of a list with one empty name; the track artist below is treated the
        // same way.
        if (!albumArtist.isEmpty())
            album.AlbumArtist.append(albumArtist);
        ReadGenres(cd, QStringLiteral("AG"), album.AlbumGenres, &album.AlbumMappedGenres);
        album.AlbumYear = FirstChild(cd, QStringLiteral("AY")).text();
        const QDomElement tracks = FirstChild(cd, QStringLiteral("Tracks"));
        for (QDomElement tr = tracks.firstChildElement(); !tr.isNull(); tr = tr.nextSiblingElement()) {
            tTracks t;
            t.TrackNumber = tr.attribute(QStringLiteral("N"));
            const QString artist = tr.attribute(QStringLiteral("A"));
            if (!artist.isEmpty())
                t.Artist.append(artist);
            t.Title = tr.attribute(QStringLiteral("T"));
            t.Year = tr.attribute(QStringLiteral("Y"));
            t.PlayTime = DecimalAttribute(tr, QStringLiteral("L"));
            t.Location = FirstChild(tr, QStringLiteral("Loc")).text();
            ReadGenres(tr, QStringLiteral("G"), t.Genres, &t.MappedGenres);
            for (QDomElement c = tr.firstChildElement(QStringLiteral("C")); !c.isNull();
                 c = c.nextSiblingElement(QStringLiteral("C")))
                t.Composers.append(c.text());
            album.Tracks.append(t);
        }
        out.Albums.append(album);
    }
    // The caller's library is replaced only here, so a refused version or an exception further up
    // leaves it as it was.
    db = std::move(out);
    return true;
}

void SetRandomIndex(RandomIndex generator)
{
    RandomSource() = std::move(generator);
}
} // namespace TGX_MusicDB

namespace {

QString MusicErrorLogFile()
{
    return ErrorLogFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_ErrorLog.txt")) : ErrorLogFile;
}

// The snapshot of the last music sync describes the library of the file beside it; without
// that library it would hide every folder from the next smart sync, which would then save an
// empty library. Dropped, the next sync rebuilds the library from the folders.
void DropMusicSnapshot()
{
    // A failed removal is only logged, and the load goes on.
    const QString snapshot = MusicSyncFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_MusicSync.bin")) : MusicSyncFile;
    if (QFile::exists(snapshot) && !QFile::remove(snapshot))
        AppendString(MusicErrorLogFile(), QStringLiteral("[LoadMusicDB] Could not remove ") + snapshot);
}

// A library file that could not be read is kept aside (only the last one) before anything
// can write over it, the snapshot goes, and the error log says so (as for the movie database:
// no message box holds the start-up for it).
void SetAsideDamagedMusicDB(const QString& binFile, const QString& fault)
{
    const QString damaged = binFile + QStringLiteral(".damaged");
    // QFile::rename does not overwrite an existing file, so the one kept from an earlier fault has
    // to go first.
    QFile::remove(damaged);
    // A failed rename changes only the wording of the log entry; the snapshot is dropped either
    // way.
    const bool kept = QFile::rename(binFile, damaged);
    DropMusicSnapshot();
    AppendString(MusicErrorLogFile(), LogSafeText(fault + QStringLiteral(" - ") + binFile + (kept ? QStringLiteral(" is kept as ") : QStringLiteral(" could not be kept as ")) + damaged + QStringLiteral("; the next music sync rebuilds the library from the music folders")));
}

} // namespace

// Reading and decoding run without the lock, which is held only to move in the result and set the
// flags, so other threads are not blocked during slow file access. Faults are collected first and
// handled after the try block.
void LoadMusicDB()
{
    const bool autoScan = Settings.AutoScan;
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        MusicLoaded = false;
        MusicLoading = true;
        MusicSyncRequired = false;
    }
    std::optional<QString> fault;
    const QString binFile = ProgramPath(MusicDBFileName);
    const QString xmlFile = ProgramPath(MusicDBXmlFileName);
    bool binRefused = false; // a stream of another version
    try {
        // The stream file wins whenever it exists. The XML copy is read only in its absence, not
        // as a second attempt after the stream was refused or failed.
        if (QFileInfo(binFile).isFile()) {
            QByteArray bytes = ReadFileInChunks(binFile);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            tAlbums loaded;
            const bool accepted = TQueltDynamic::ReadFrom(buffer, loaded, TypeInfo<tAlbums>(), cMusicDBVersion);
            QMutexLocker lock(&CriticalSection_DBLoad);
            if (accepted)
                MusicDB = std::move(loaded);
            else if (!autoScan)
                MusicSyncRequired = true;
            // Only noted here; the file is moved aside after the try block, once the lock has been
            // released.
            binRefused = !accepted;
            MusicLoaded = !MusicSyncRequired;
        } else if (QFileInfo(xmlFile).isFile()) {
            tAlbums loaded;
            const bool accepted = TGX_MusicDB::ReadMusicDBXml(ReadFileInChunks(xmlFile), loaded);
            QMutexLocker lock(&CriticalSection_DBLoad);
            if (accepted) {
                MusicDB = std::move(loaded);
                MusicLoaded = !MusicSyncRequired;
            } else {
                // A copy that is too old is refused without an exception. The XML file stays where
                // it is; only the snapshot goes.
                if (!autoScan)
                    MusicSyncRequired = true;
                DropMusicSnapshot();
            }
        } else {
            // No library at all (never synced, or the file went): nothing may look synced.
            DropMusicSnapshot();
        }
    } catch (const std::exception& e) {
        fault = FormatFault(QStringLiteral("LoadMusicDB"), e);
    } catch (...) {
        fault = FormatFault(QStringLiteral("LoadMusicDB"), Exception(QStringLiteral("Unknown fault")));
    }
    if (fault) {
        // A damaged file: nothing of it is kept in memory; a music sync rebuilds the library.
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            // MusicDB may still hold the library of an earlier load, because a fault while
            // decoding touches only the local one. It is emptied so that the flags and the content
            // agree.
            MusicDB = tAlbums();
            MusicLoaded = false;
            MusicSyncRequired = true;
        }
        // With the stream file present the fault is put down to it, since the XML copy is read
        // only when that file is absent. A faulty XML copy is logged but not moved.
        if (QFileInfo(binFile).isFile()) {
            SetAsideDamagedMusicDB(binFile, *fault);
        } else {
            DropMusicSnapshot();
            AppendString(MusicErrorLogFile(), LogSafeText(*fault));
        }
    } else if (binRefused) {
        SetAsideDamagedMusicDB(binFile, QStringLiteral("[LoadMusicDB] The file holds a record stream of another version"));
    }
    // Runs after a failed load too, then on the empty library. A fault here leaves the load flags
    // alone and is logged only when no earlier one was.
    try {
        BuildMappedGenreList();
        UpdateMappedTrackGenres();
    } catch (const std::exception& e) {
        if (!fault)
            AppendString(MusicErrorLogFile(), LogSafeText(FormatFault(QStringLiteral("LoadMusicDB"), e)));
    }
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        // Cleared last, so MusicLoading still covers the genre mapping, although MusicLoaded may
        // already be true by then.
        MusicLoading = false;
    }
}

namespace {
// The saves: numbered as they take their copy of the library; the number of the newest one
// whose file is in place; the save threads that have not ended.
QMutex g_savesLock;
QWaitCondition g_savesIdle;
quint64 g_savesTaken = 0;
// Atomic because MusicDBSavedSince and the writer use it without g_savesLock, which guards the two
// plain counters beside it.
std::atomic<quint64> g_savesWritten{0};
int g_saveThreads = 0;
} // namespace

// With a mark of 4, the next save gets number 5, and MusicDBSavedSince(4) turns true once 5 or a
// later one is in place. Save 4 ending late does not satisfy it, as 4 > 4 is false.
quint64 MusicDBSaveMark()
{
    QMutexLocker l(&g_savesLock);
    return g_savesTaken;
}

bool MusicDBSavedSince(quint64 mark)
{
    return g_savesWritten.load() > mark;
}

bool MusicDBSaveRunning()
{
    QMutexLocker l(&g_savesLock);
    return g_saveThreads > 0;
}

bool WaitForMusicDBSaves(int timeoutMs)
{
    // A negative timeout counts as 0, which makes this a plain check of the current state.
    QDeadlineTimer deadline(std::max(0, timeoutMs));
    QMutexLocker l(&g_savesLock);
    // wait() gives up g_savesLock while it sleeps, so a finishing thread can lower the count. The
    // loop tests again after each wake-up because one of several threads ending also wakes it; on
    // a timeout the count is looked at once more.
    while (g_saveThreads > 0)
        if (!g_savesIdle.wait(&g_savesLock, deadline))
            return g_saveThreads == 0;
    return true;
}

namespace {
// The library as it was when a save was asked for, numbered in that order. The copy is taken
// on the thread that asks (the one that changes MusicDB), under the lock that guards the
// changes other threads make: a save thread never reads MusicDB itself, which the screens
// change without that lock.
struct tMusicDBSnapshot
{
    tAlbums Library;
    quint64 Number = 0;
};

tMusicDBSnapshot TakeMusicDBSnapshot()
{
    // Both locks are held together so that copy and number match: a higher number never stands for
    // an older library. Code that needs both must take them in this order, or two threads could
    // block each other.
    QMutexLocker lock(&CriticalSection_DBLoad);
    QMutexLocker l(&g_savesLock);
    return tMusicDBSnapshot{MusicDB, ++g_savesTaken}; // implicitly shared: a cheap copy that stays unchanged
}

// Writes a snapshot unless a newer one is already in place: the files always end with the
// library of the save asked for last, whatever order the save threads run in.
bool WriteMusicDBSnapshot(const tMusicDBSnapshot& save)
{
    static QMutex saveLock; // one save at a time
    QMutexLocker serial(&saveLock);
    // Tested under saveLock, so no other save can slip in between the test and the write. If save
    // 6 ran before save 5, save 5 finds 6 >= 5 and reports success without writing.
    if (g_savesWritten.load() >= save.Number)
        return true;
    // Both forms are built before either file is touched, so a fault while encoding leaves the old
    // pair in place.
    const QByteArray bin = TGX_MusicDB::EncodeMusicDB(save.Library);
    const QByteArray xml = TGX_MusicDB::BuildMusicDBXml(save.Library, TGXVersion);
    if (!AtomicWriteFile(ProgramPath(MusicDBFileName), bin))
        return false;
    // Stored between the two writes: a save counts as done once the stream file is in place. If
    // the XML copy then fails, the result is false although MusicDBSavedSince already sees the
    // save.
    g_savesWritten.store(save.Number); // only a newer snapshot gets here: the numbers only grow
    return AtomicWriteFile(ProgramPath(MusicDBXmlFileName), xml);
}
} // namespace

// Runs wholly on the calling thread and is not counted in g_saveThreads, so WaitForMusicDBSaves
// and MusicDBSaveRunning take no notice of it.
bool SaveMusicDB()
{
    return WriteMusicDBSnapshot(TakeMusicDBSnapshot());
}

bool GetNextSong(qint32& Index)
{
    Index = -1;
    const QList<tQueue>& queue = MediaPlayerQueue;
    const qint32 count = static_cast<qint32>(queue.size());
    if (SongListShuffle) {
        // Narrows the draw to the span between the first and last unplayed entries, so fewer draws
        // hit a played one. With only entries 1 and 4 of six unplayed, the draw covers 1 to 4 and
        // is repeated on 2 or 3.
        qint32 first = -1, last = -1;
        for (qint32 i = 0; i < count; ++i)
            if (!queue[i].Played) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            return false;
        for (;;) {
            const qint32 i = DrawIndex(first, last);
            // The range is tested before the queue is indexed, because a generator set from
            // outside may return anything. Such a generator must reach an unplayed entry sooner or
            // later, as the loop has no other end.
            if (i >= first && i <= last && !queue[i].Played) {
                Index = i;
                return true;
            }
        }
    }
    // With a stream present the order is simply the entry after PlayingSongIndex, whether played
    // or not, without wrapping: in a queue of 3, index 2 gives 3 and so false, while -1 gives
    // entry 0. The sum is made in 64 bits so that adding 1 cannot overflow.
    if (BASSStream != 0) {
        const qint64 next = static_cast<qint64>(PlayingSongIndex) + 1;
        if (next >= 0 && next < count) {
            Index = static_cast<qint32>(next);
            return true;
        }
        return false;
    }
    for (qint32 i = 0; i < count; ++i)
        if (!queue[i].Played) {
            Index = i;
            return true;
        }
    return false;
}

qint32 GetSelectedCDCover()
{
    // The answer when no selected cover is found: with a RowCount of 4 that is 12 in menus 2 and
    // 8, and 8 in the others.
    qint32 result = (MusicMenuIndex == 2 || MusicMenuIndex == 8) ? RowCount * 3 : RowCount * 2;
    try {
        for (qsizetype i = 0; i + 1 < CDCovers.Cover.size(); ++i)
            if (CDCovers.Cover[i].Selected) {
                result = static_cast<qint32>(i);
                break;
            }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetSelectedCDCover"), e);
    }
    return result;
}

// The object deletes itself through deleteLater after run() ends, so it must be created with new
// and its pointer not used past that point. The connection is made before start(), so that even a
// very short run is noticed.
BGLoadMusicDB::BGLoadMusicDB()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void BGLoadMusicDB::run()
{
    LoadMusicDB();
}

UpdateMusicDB::UpdateMusicDB()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The copy is taken before the thread starts, so changes made to MusicDB after the constructor
    // returns are not part of this save.
    const tMusicDBSnapshot save = TakeMusicDBSnapshot();
    m_library = save.Library;
    m_number = save.Number;
    {
        QMutexLocker l(&g_savesLock);
        // Counted before start(), so a wait begun right after construction already sees this
        // thread.
        ++g_saveThreads;
    }
    start();
}

void UpdateMusicDB::run()
{
    try {
        WriteMusicDBSnapshot(tMusicDBSnapshot{m_library, m_number});
        // Lets go of the shared copy now instead of when deleteLater destroys the object; until
        // then, changing MusicDB may force a real copy of the shared data.
        m_library = tAlbums();
    } catch (const std::exception& e) {
        AppendString(ErrorLogFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_ErrorLog.txt")) : ErrorLogFile,
            FormatFault(QStringLiteral("UpdateMusicDB"), e));
    }
    // Placed after the try block so that a save that failed with a caught exception is still
    // counted out; otherwise WaitForMusicDBSaves would run into its timeout each time.
    QMutexLocker l(&g_savesLock);
    --g_saveThreads;
    g_savesIdle.wakeAll();
}
