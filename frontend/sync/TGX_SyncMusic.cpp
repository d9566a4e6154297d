/*
 * Brings the library in MusicDB in line with the configured music folders. SyncMusic scans the
 * folders, compares the records with the snapshot of the last sync, passes the differences to the
 * removal and the import, then completes, saves and shows the library. The comparison edits both
 * snapshots in place: the old one becomes the removal list and the new one the import list, so it
 * must run before either step. The new snapshot is written only after the library's save is
 * confirmed, because a snapshot ahead of the library would hide files that still have to be
 * imported.
 */
#include "frontend/sync/TGX_SyncMusic.h"

#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Tags.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_FolderScan.h"
#include "library/TGX_FolderScan_List.h"
#include "platform/AtomicFile.h"
#include "platform/Network.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <memory>

QByteArray EncodeMusicSync(const tMusicDirectories& dirs)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(buf, dirs, TypeInfo<tMusicDirectories>(), cMusicSyncVersion, {}, true);
    return buf.data();
}

// Decodes into a local first, so a failed read leaves dirs empty instead of half filled. False
// means the bytes were not accepted as a snapshot of cMusicSyncVersion.
bool DecodeMusicSync(const QByteArray& bytes, tMusicDirectories& dirs)
{
    tMusicDirectories decoded;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    dirs.clear();
    if (!TQueltDynamic::ReadFrom(buf, decoded, TypeInfo<tMusicDirectories>(), cMusicSyncVersion)) return false;
    dirs = std::move(decoded);
    return true;
}

// A missing file and undecodable content both give false with dirs empty; a file that exists but
// cannot be opened throws EFOpenError. SyncMusic treats all three alike and rebuilds the library,
// but the exception is also logged and reported.
bool LoadMusicSyncFile(const QString& FileName, tMusicDirectories& dirs)
{
    dirs.clear();
    QFile f(FileName);
    if (!f.exists()) return false;
    if (!f.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    return DecodeMusicSync(f.readAll(), dirs);
}

void SaveMusicSyncFile(const QString& FileName, const tMusicDirectories& dirs)
{
    AtomicWriteFileOrThrow(FileName, EncodeMusicSync(dirs));
}

namespace {

const QString kPathQuote = QStringLiteral("\"");

// A library list that takes no entry twice (without regard to case); the lower-cased
// entries are kept aside so that adding stays cheap for large libraries.
class NoDupes
{
public:
    // Entries already in the list are taken as they are, even if they repeat; only later additions
    // are checked. The first spelling wins: after "Rock", adding "ROCK" changes nothing.
    explicit NoDupes(QStringList& list) : list_(list)
    {
        for (const QString& s : list_) seen_.insert(s.toLower());
    }
    void Add(const QString& s)
    {
        if (seen_.contains(s.toLower())) return;
        seen_.insert(s.toLower());
        list_.append(s);
    }

private:
    // Held by reference: the list must outlive this object, and nothing else may add to it
    // meanwhile, since seen_ would not know of the new entry.
    QStringList& list_;
    QSet<QString> seen_;
};

void AddNoDupes(QStringList& list, const QString& s)
{
    AddStrToArrayOfStr(s, list, true);
}

// Cleans entry by entry, keeping order and count; an entry that comes out empty stays in the list.
QStringList Sanitized(const QStringList& l)
{
    QStringList out;
    out.reserve(l.size());
    for (const QString& s : l) out.append(SanitizeString(s));
    return out;
}

bool IllegalInName(const QString& name)
{
    return name.contains(';') || name.contains('\\') || name.contains('/');
}

} // namespace

namespace TGX_SyncMusic {

void CompareMusicSnapshots(tMusicDirectories& New, tMusicDirectories& Old)
{
    for (tMusicDirRec& N : New) {
        tMusicDirRec* O = nullptr;
        for (tMusicDirRec& o : Old)
            if (o.Directory.compare(N.Directory, Qt::CaseInsensitive) == 0) {
                O = &o;
                break;
            }
        if (!O) continue; // a new folder: everything of it is imported
        bool reimport = false;
        for (qsizetype f = N.Files.size() - 1; f >= 0; --f) {
            const tMusicFileRec& F = N.Files[f];
            qsizetype found = -1;
            for (qsizetype e = O->Files.size() - 1; e >= 0; --e)
                if (O->Files[e].FileName.compare(F.FileName, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            if (found < 0) {
                reimport = true; // a file added to a known folder
                continue;
            }
            // A changed file leaves Old just like an unchanged one: its track is not removed
            // first, the import replaces it in place.
            if (O->Files[found].FileDate != F.FileDate) reimport = true;
            O->Files.removeAt(found);
        }
        // The import works by whole folder: one added or changed file keeps all files of the
        // folder in New, otherwise none. A folder that only lost files is not read again.
        if (!reimport) N.Files.clear();
        // Playlists are matched by name alone, without a date, because the library stores just
        // their paths. Known ones drop out of both sides, leaving the added ones in New and the
        // gone ones in Old.
        for (qsizetype p = N.Playlists.size() - 1; p >= 0; --p) {
            for (qsizetype e = O->Playlists.size() - 1; e >= 0; --e)
                if (O->Playlists[e].FileName.compare(N.Playlists[p].FileName, Qt::CaseInsensitive) == 0) {
                    O->Playlists.removeAt(e);
                    N.Playlists.removeAt(p);
                    break;
                }
        }
    }
}

// Expects Old as CompareMusicSnapshots left it; with a full snapshot it would remove every track
// listed there. Paths are built as Directory + FileName without a separator, so Directory has to
// end with one, as it does for the track locations the import writes.
void RemoveGoneMusic(const tMusicDirectories& Old, tAlbums& db)
{
    // Gone files by path; a track whose location matches exactly is taken before one that
    // differs only in letter case (two such files can live side by side).
    QHash<QString, int> exact, folded;
    // The value counts how many tracks may still be taken for a path, so one gone file removes one
    // track and not every track that matches.
    for (const tMusicDirRec& O : Old)
        for (const tMusicFileRec& E : O.Files) exact[O.Directory + E.FileName] += 1;
    if (!exact.isEmpty()) {
        for (tMusic& a : db.Albums)
            for (qsizetype t = 0; t < a.Tracks.size();) {
                // The index moves on only when nothing was removed, since removeAt shifts the next
                // track into the current place.
                auto it = exact.find(a.Tracks[t].Location);
                if (it != exact.end() && *it > 0) {
                    --*it;
                    a.Tracks.removeAt(t);
                } else {
                    ++t;
                }
            }
        // What found no exact match gets a second pass without regard to case. Example: Song.mp3
        // is gone while song.mp3 remains. The first pass takes the track of Song.mp3 and uses up
        // its count, so nothing is left here that could take song.mp3.
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            if (it.value() > 0) folded[it.key().toLower()] += it.value();
        if (!folded.isEmpty())
            for (tMusic& a : db.Albums)
                for (qsizetype t = 0; t < a.Tracks.size();) {
                    auto it = folded.find(a.Tracks[t].Location.toLower());
                    if (it != folded.end() && *it > 0) {
                        --*it;
                        a.Tracks.removeAt(t);
                    } else {
                        ++t;
                    }
                }
        // An album lives only through its tracks; one that lost its last track goes too.
        db.Albums.removeIf([](const tMusic& a) { return a.Tracks.isEmpty(); });
    }
    for (qsizetype o = Old.size() - 1; o >= 0; --o) {
        const tMusicDirRec& O = Old[o];
        for (qsizetype p = O.Playlists.size() - 1; p >= 0; --p) {
            const QString path = O.Directory + O.Playlists[p].FileName;
            for (qsizetype k = db.Playlists.size() - 1; k >= 0; --k)
                if (db.Playlists[k].compare(path, Qt::CaseInsensitive) == 0) {
                    db.Playlists.removeAt(k);
                    break;
                }
        }
    }
}

// Works in two stages. The files are first grouped into temporary albums by folder and album
// title; then each group gets its album artist and ID and is added to the library or merged into
// the album that has the same ID. The second stage has to wait because the album artist may depend
// on the artists of all tracks in the group.
void ImportMusic(const tMusicDirectories& New, tAlbums& db, const tTagReader& Tags, QStringList& Errors,
    QStringList& Debug, tImportProgress& Progress)
{
    QList<tMusic> temp;
    QHash<QString, qsizetype> byKey;
    QSet<QString> spoken;
    for (const QString& g : SpokenWordGenres) spoken.insert(g.toLower());
    NoDupes genres(db.Genres), years(db.Years), composers(db.Composers), artists(db.Artists),
        albumArtists(db.AlbumArtists);

    for (const tMusicDirRec& D : New) {
        const QString& path = D.Directory;
        // A bad path or name is only reported; the file is imported all the same. The path message
        // is repeated for each file and playlist in the folder.
        const bool badPath = path.contains(';');
        auto checkName = [&](const QString& name) {
            if (badPath) {
                Debug.append(QStringLiteral("      ! Illegal characters found in filepath: ") + path);
                Errors.append(QStringLiteral("Illegal characters found in filepath:  ") + path);
            }
            if (IllegalInName(name)) {
                Debug.append(QStringLiteral("      ! Illegal characters found in filename: ") + name);
                Errors.append(QStringLiteral("Illegal characters found in filename:  ") + path + QStringLiteral(" ") + kPathQuote + name + kPathQuote);
            }
        };
        for (const tMusicFileRec& F : D.Files) {
            checkName(F.FileName);
            // Both counters count files read, including those that replace a track already in the
            // library. SyncMusic therefore sets the library's TrackCount anew from the albums
            // afterwards.
            ++Progress.TrackCount;
            ++db.TrackCount;
            const tTagsRecord tag = Tags(path + F.FileName);
            const QString albumName = SanitizeString(tag.Album);
            // The folder is part of the key, so equal titles in different folders start as
            // separate groups. An album "Live" in CD1 and CD2 makes two groups here; if both have
            // the same first album artist, they meet again below through their ID.
            const QString key = albumName.toLower() + QLatin1Char('_') + path;
            qsizetype ai = byKey.value(key, -1);
            const bool first = ai < 0;
            if (first) {
                ai = temp.size();
                byKey.insert(key, ai);
                tMusic a;
                a.Location = path;
                a.Album = albumName;
                temp.append(a);
                ++Progress.AlbumCount;
            }
            // Taken only after the append above, which may move the elements of temp and would
            // leave an earlier reference dangling.
            tMusic& A = temp[ai];
            tTracks T;
            T.Location = path + F.FileName;
            for (const QString& s : Sanitized(tag.Artist)) AddNoDupes(T.Artist, s);
            for (const QString& s : Sanitized(tag.AlbumArtist)) AddNoDupes(A.AlbumArtist, s);
            T.Title = SanitizeString(tag.Title);
            for (const QString& g : Sanitized(tag.Genres)) {
                T.Genres.append(g);
                // The mapped genres start as a copy of the tagged ones; SyncMusic calls
                // UpdateMappedTrackGenres after the import.
                T.MappedGenres.append(g);
                genres.Add(g);
                if (spoken.contains(g.toLower())) A.SpokenWord = true;
            }
            const QString year = SanitizeString(tag.Year);
            // The recording date stands in for a missing year, and only the first four characters
            // count: "2004-05-17" gives "2004".
            T.Year = (year.isEmpty() ? SanitizeString(tag.RecDate) : year).left(4);
            // The first file of a group decides the album's year; the years of the later tracks
            // stay with the tracks and do not enter the library's year list.
            if (first) {
                A.AlbumYear = T.Year;
                if (!T.Year.isEmpty()) years.Add(T.Year);
            }
            for (const QString& c : Sanitized(tag.Composers)) {
                T.Composers.append(c);
                composers.Add(c);
            }
            T.TrackNumber = SanitizeString(tag.TrackNum);
            T.PlayTime = tag.Playtime;
            A.PlayTime += T.PlayTime;
            A.Tracks.append(T);
            if (Progress.TrackCount % 33 == 0) Progress.Every33(Progress, T);
            if (tag.UnreadableTags) Errors.append(QStringLiteral("Unreadable Tags in file ") + path + F.FileName);
        }
        for (const tMusicFileRec& P : D.Playlists) {
            checkName(P.FileName);
            AddNoDupes(db.Playlists, path + P.FileName);
        }
    }

    // Index of the library by album ID. Should an ID occur twice, the first album keeps it and
    // receives the merged tracks.
    QHash<QString, qsizetype> byID;
    for (qsizetype k = 0; k < db.Albums.size(); ++k)
        if (!byID.contains(db.Albums[k].ID)) byID.insert(db.Albums[k].ID, k);
    for (tMusic& A : temp) {
        // Without an album artist tag, up to three different track artists become the album
        // artists; from the fourth on it is "Various Artists". If the tracks name no artist at
        // all, the list stays empty and the ID starts with the underscore.
        if (A.AlbumArtist.isEmpty()) {
            QStringList all;
            for (const tTracks& t : A.Tracks)
                for (const QString& s : t.Artist) AddNoDupes(all, s);
            if (all.size() <= 3)
                A.AlbumArtist = all;
            else
                A.AlbumArtist = {QStringLiteral("Various Artists")};
        }
        const QString first = A.AlbumArtist.isEmpty() ? QString() : A.AlbumArtist.first();
        // Only the first album artist enters the ID, so groups that differ just in further artists
        // still merge.
        A.ID = RemoveSpecialChars(first.toLower()) + QLatin1Char('_') + RemoveSpecialChars(A.Album.toLower());
        for (const tTracks& t : A.Tracks)
            for (const QString& s : t.Artist) artists.Add(s);
        for (const QString& s : A.AlbumArtist) albumArtists.Add(s);
        const qsizetype at = byID.value(A.ID, -1);
        if (at < 0) {
            // The size before the append is the index the album is about to get. Registering it
            // lets a later group with the same ID merge into this album.
            byID.insert(A.ID, db.Albums.size());
            db.Albums.append(A);
            continue;
        }
        tMusic& E = db.Albums[at];
        if (E.AlbumYear.isEmpty()) E.AlbumYear = A.AlbumYear;
        for (const tTracks& t : A.Tracks) {
            // Looks for the track this one replaces: same title and same location, first by exact
            // path, then without regard to case. The exact search goes first so that of two files
            // differing only in letter case each finds its own track.
            qsizetype same = -1;
            for (qsizetype k = 0; k < E.Tracks.size() && same < 0; ++k)
                if (E.Tracks[k].Location == t.Location && E.Tracks[k].Title.compare(t.Title, Qt::CaseInsensitive) == 0) same = k;
            for (qsizetype k = 0; k < E.Tracks.size() && same < 0; ++k)
                if (E.Tracks[k].Location.compare(t.Location, Qt::CaseInsensitive) == 0 && E.Tracks[k].Title.compare(t.Title, Qt::CaseInsensitive) == 0)
                    same = k;
            if (same >= 0)
                E.Tracks[same] = t;
            else
                E.Tracks.append(t);
        }
        // Summed up anew, because adding the group's time would count replaced tracks twice.
        E.PlayTime = 0;
        for (const tTracks& t : E.Tracks) E.PlayTime += t.PlayTime;
    }
}

// Makes track numbers comparable as text: the part before a slash, padded with zeros to ten
// characters. "3/12" becomes "0000000003" and sorts before "0000000012", while plain text would
// put "12" before "3". An empty number gives ten zeros and sorts first; of a longer one the last
// ten characters count.
QString TrackOrderKey(const QString& TrackNumber)
{
    const qsizetype slash = TrackNumber.indexOf('/');
    const QString part = slash >= 0 ? TrackNumber.left(slash) : TrackNumber;
    return (QStringLiteral("0000000000") + part).right(10);
}

// Keys are built once per track instead of at each comparison. The sort is stable, so tracks with
// equal or missing numbers keep their order.
void SortAlbumTracks(tMusic& album)
{
    QList<std::pair<QString, tTracks>> keyed;
    keyed.reserve(album.Tracks.size());
    for (tTracks& t : album.Tracks) keyed.append({TrackOrderKey(t.TrackNumber), std::move(t)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    album.Tracks.clear();
    for (auto& k : keyed) album.Tracks.append(std::move(k.second));
}

// Lists the folder instead of asking for one name, so that "Folder.JPG" is found on a
// case-sensitive file system too.
bool FolderJpgExists(const QString& Folder)
{
    bool found = false;
    ListFolder(MapPath(Folder), [&](const tListedEntry& e) {
        if (!e.IsDir && e.Name.compare(QLatin1String("folder.jpg"), Qt::CaseInsensitive) == 0) found = true;
    });
    return found;
}

// Runs after removal and import, on the whole library and not just on what changed. A missing
// folder.jpg is therefore reported at each sync until the file is there.
void CompleteMusicLibrary(tAlbums& db, QStringList& Errors)
{
    SortStringArray(db.Artists, false);
    SortStringArray(db.AlbumArtists, false);
    SortStringArray(db.Composers, false);
    SortStringArray(db.Genres, false);
    SortStringArray(db.Years, false);
    SortStringArray(db.Playlists, true);
    for (tMusic& a : db.Albums) {
        if (!FolderJpgExists(a.Location)) Errors.append(QStringLiteral("Folder.jpg is missing in folder:  ") + a.Location);
        // Seeded with the genres the album already has, so running this at each sync adds no
        // repeats.
        NoDupes genres(a.AlbumGenres), mapped(a.AlbumMappedGenres);
        for (const tTracks& t : a.Tracks) {
            for (const QString& g : t.Genres) genres.Add(g);
            for (const QString& g : t.MappedGenres) mapped.Add(g);
        }
    }
    for (tMusic& a : db.Albums) SortAlbumTracks(a);
}

// Slots, Folders and Reachable go by the same index. An unreachable folder contributes its records
// from Old instead of its scan, so the comparison finds them unchanged and removes nothing.
// Without this, an unplugged drive would empty its part of the library. An index beyond the end of
// Reachable counts as reachable.
tMusicDirectories MergeMusicSlots(const QList<tMusicDirectories>& Slots, const QStringList& Folders,
    const QList<bool>& Reachable, const tMusicDirectories& Old, QStringList& Errors)
{
    tMusicDirectories merged;
    for (qsizetype i = 0; i < Slots.size(); ++i) {
        if (i < Reachable.size() && !Reachable[i] && i < Folders.size()) {
            const QString root = Folders[i];
            Errors.append(QStringLiteral("Music folder could not be reached, its tracks are kept:  ") + root);
            for (const tMusicDirRec& o : Old)
                if (o.Directory.startsWith(root, Qt::CaseInsensitive)) merged.append(o);
            continue;
        }
        merged += Slots[i];
    }
    return merged;
}

} // namespace TGX_SyncMusic

// ---------------------------------------------------------------------------------------

namespace {

// How long the sync waits for the library's save before it gives up on the new snapshot.
constexpr int kMusicSaveWaitMs = 120000;

// Gives the class name for the log; exceptions that do not derive from Exception are all named
// "Exception".
QString FaultClassOf(const std::exception& e)
{
    const Exception* ex = dynamic_cast<const Exception*>(&e);
    return ex ? ex->ClassName() : QStringLiteral("Exception");
}

QString MusicErrorLog()
{
    return ProgramPath(QStringLiteral("Logs/Music_Sync_Errors.txt"));
}

QString MusicSyncPath()
{
    return MusicSyncFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_MusicSync.bin")) : MusicSyncFile;
}

// Scans every music folder on the scan pool and waits, showing which still run. The
// slots in folder order, and which roots could be reached.
QList<tMusicDirectories> ScanMusicFolders(tMusicSyncHost& host, const tTranslations& tr, QStringList& roots,
    QList<bool>& reachable)
{
    int folders = 0;
    {
        // The Done flags are reset here, before the scans start, because the wait loop below ends
        // on them. roots and reachable are filled in the same order as the scan slots, which
        // MergeMusicSlots relies on.
        QMutexLocker lock(&CriticalSection_Settings);
        folders = int(Settings.MusicFolders.size());
        for (tScannedFolders& f : Settings.MusicFolders) {
            f.Done = false;
            roots.append(f.Folder);
            // A folder on a drive letter that is not there: its network drive is mapped again
            // before the scan looks.
            if (!QFileInfo(MapPath(f.Folder)).isDir() && !f.Folder.isEmpty()) {
                const QChar letter = f.Folder.at(0).toUpper();
                if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'))
                    RefreshMappedDrive(letter);
            }
            reachable.append(QFileInfo(MapPath(f.Folder)).isDir());
        }
    }
    {
        // The slots must exist before the first scan starts, since each scan is given its slot by
        // index.
        QMutexLocker lock(&CriticalSection_MapFiles);
        MusDirArray.clear();
        MusDirArray.resize(folders);
    }
    // No pointer is kept: from here on the sync learns of a scan only through its Done flag and
    // its slot in MusDirArray.
    for (int i = 0; i < folders; ++i) new MapMusicController(i);
    for (;;) {
        SleepMs(10);
        bool all = true;
        {
            QMutexLocker lock(&CriticalSection_Settings);
            QString status = tr.fBuildingDirList;
            for (const tScannedFolders& f : Settings.MusicFolders) {
                if (f.Done)
                    status += QStringLiteral("\r\n[    DONE     ]    ") + f.Folder;
                else {
                    all = false;
                    status += QStringLiteral("\r\n[SCANNING]    ") + f.Folder;
                }
            }
            if (host.MusicMode()) host.SetStatus(status);
        }
        // Pumped after the settings lock is released, so handlers that run here can take it. With
        // no music folders the loop ends after its first pass.
        Pump();
        if (all) break;
    }
    // Takes the results and empties the shared array, so the scan records do not stay in memory
    // after the sync.
    QMutexLocker lock(&CriticalSection_MapFiles);
    QList<tMusicDirectories> scanned = MusDirArray;
    MusDirArray.clear();
    return scanned;
}

// The tags of every file to import, read on worker threads.
TGX_SyncMusic::tTagReader PrefetchedTags(const tMusicDirectories& New)
{
    QStringList files;
    for (const tMusicDirRec& d : New)
        for (const tMusicFileRec& f : d.Files) files.append(d.Directory + f.FileName);
    // Blocks until every file is read. The results come in the order of the input, which is why
    // tags[k] belongs to files[k] below.
    const QList<tTagsRecord> tags = QtConcurrent::blockingMapped<QList<tTagsRecord>>(files, [](const QString& file) { return GetTags(file); });
    auto byFile = std::make_shared<QHash<QString, tTagsRecord>>();
    byFile->reserve(files.size());
    for (qsizetype k = 0; k < files.size(); ++k) byFile->insert(files[k], tags[k]);
    // The table is shared by pointer, so copies of the returned reader do not copy the tags. A
    // file that is not in it is read on the spot.
    return [byFile](const QString& file) {
        auto it = byFile->constFind(file);
        return it != byFile->constEnd() ? *it : GetTags(file);
    };
}

// The lines go to the music error log, owner-only like every file of the program folder.
void AppendErrors(const QStringList& errors)
{
    // No errors means no file: SyncMusic takes the existence of the log as the sign that there is
    // something to show.
    if (errors.isEmpty()) return;
    CreateOwnerOnlyFolder(QFileInfo(MusicErrorLog()).absolutePath());
    QStringList lines;
    lines.reserve(errors.size());
    for (const QString& e : errors) lines.append(LogSafeText(e));
    AppendList(MusicErrorLog(), lines);
}

} // namespace

// Runs the steps in a fixed order and returns true once the host's End was called after a full
// run. A failed load, import or snapshot save is reported on its own and the sync goes on; other
// exceptions end it with false, after End. It also returns false, without End, when OfferErrors
// declines.
bool SyncMusic(tMusicSyncHost host)
{
    using namespace TGX_SyncMusic;
    try {
        const auto tr = Translation.get();
        if (Settings.Debug)
            DebugLogFile = ProgramPath(QStringLiteral("Logs/DebugLog_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".txt"));
        host.SetStatus(QString());
        host.SetProcessing(tr->fSyncingMusic);
        Pump();
        host.Begin();
        // The log of the last sync has to go first, or its lines would be offered again after a
        // run without errors.
        QFile::remove(MusicErrorLog());
        QStringList errors, debug;

        QStringList roots;
        QList<bool> reachable;
        const QList<tMusicDirectories> scanned = ScanMusicFolders(host, *tr, roots, reachable);

        const QString snap = MusicSyncPath();
        tMusicDirectories old;
        bool loaded = false;
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            if (QFile::exists(snap)) {
                try {
                    loaded = LoadMusicSyncFile(snap, old);
                    SyncDebugLine(QStringLiteral(" "));
                    SyncDebugLine(QStringLiteral("Loaded Previous Music SmartSync Directory Snapshot ") + kPathQuote + QStringLiteral("TGX_MusicSync.bin") + kPathQuote);
                } catch (const std::exception& e) {
                    old.clear();
                    SyncDebugLine(QStringLiteral("[ERROR] ") + FaultClassOf(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                    SyncDebugLine(QStringLiteral("        Error Occured while loading TGX_MusicSync.bin"));
                    ReportError(QStringLiteral("Load TGX_MusicSync.bin"), e);
                }
            }
            // Without the records of the last sync (none, damaged or foreign) the library
            // is rebuilt from the folders.
            if (!loaded) {
                old.clear();
                MusicDB = tAlbums{};
            }
        }
        tMusicDirectories newDirs = MergeMusicSlots(scanned, roots, reachable, old, errors);
        // Copied before the comparison, which strips newDirs down to the files to import. The file
        // must hold the full state, or the next sync would take the missing records for new files.
        const tMusicDirectories snapshot = newDirs;
        SyncDebugLine(QStringLiteral(" "));
        SyncDebugLine(QStringLiteral("Comparing Old vs New Music Directory Snapshots"));
        CompareMusicSnapshots(newDirs, old);
        // The play queue points into the albums; a library that changes invalidates it.
        bool changed = !loaded;
        for (const tMusicDirRec& d : old) changed = changed || !d.Files.isEmpty();
        for (const tMusicDirRec& d : newDirs) changed = changed || !d.Files.isEmpty();
        if (changed) host.LibraryChanging();
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            RemoveGoneMusic(old, MusicDB);
        }
        old.clear();

        // The tags are read before CriticalSection_DBLoad is taken for the import, so the lock is
        // not held during the slow reading of files.
        const tTagReader tags = host.Tags ? host.Tags : PrefetchedTags(newDirs);
        tImportProgress progress;
        bool imported = true;
        progress.Every33 = [&](const tImportProgress& p, const tTracks& t) {
            if (host.MusicMode()) {
                host.SetCounts(p.AlbumCount, p.TrackCount);
                // Each ampersand is doubled, the Qt way of writing a literal one where a single
                // one marks a shortcut key.
                QString by = t.Artist.join(QStringLiteral(" & "));
                by.replace(QLatin1String("&"), QLatin1String("&&"));
                host.SetStatus(t.Title + QStringLiteral("\r\nby\r\n") + by);
            }
            Pump();
        };
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            try {
                ImportMusic(newDirs, MusicDB, tags, errors, debug, progress);
            } catch (const std::exception& e) {
                // The library keeps what was imported so far and is still completed and saved. The
                // flag only keeps the snapshot from being written, so the next sync sees the same
                // differences again.
                imported = false;
                ReportError(QStringLiteral("ImportMusic"), e);
            }
            // Cleared while the lists are sorted and the genres mapped, and set again only once
            // the library is complete.
            MusicLoaded = false;
            if (Settings.Debug) {
                const QString importLog = ProgramPath(QStringLiteral("Logs/DebugLog_MusicImport.txt"));
                for (const QString& d : debug) AppendString(importLog, LogSafeText(d));
            }
            CompleteMusicLibrary(MusicDB, errors);
            qint32 count = 0;
            for (const tMusic& a : MusicDB.Albums) count += qint32(a.Tracks.size());
            MusicDB.TrackCount = count;
            UpdateMappedTrackGenres();
            MusicLoaded = true;
        }
        newDirs.clear();
        AppendErrors(errors);
        // Taken before the save is started, so that even a save that finishes at once counts as
        // one since the mark.
        const quint64 saveMark = MusicDBSaveMark();
        host.SaveLibrary();
        // The snapshot follows the imported library once its file is in place: a sync that
        // failed or was ended before that leaves the old one, so the next sync imports the
        // changed folders again.
        WaitUntil([saveMark] { return MusicDBSavedSince(saveMark) || !MusicDBSaveRunning(); }, 10, kMusicSaveWaitMs);
        // Asked again because the wait also ends when no save is running any more or the time is
        // up, and neither proves that the library was written.
        const bool librarySaved = MusicDBSavedSince(saveMark);
        if (!librarySaved) SyncDebugLine(QStringLiteral("Library not saved: keeping the previous music SmartSync snapshot"));
        try {
            // Thrown for the handler just below: the failed import is logged like a failed
            // snapshot save, and the old snapshot file stays in place.
            if (!imported) throw Exception(QStringLiteral("the import did not finish"));
            if (librarySaved) SaveMusicSyncFile(snap, snapshot);
            SyncDebugLine(QStringLiteral(" "));
            SyncDebugLine(QStringLiteral("Saved New Music SmartSync Directory Snapshot ") + kPathQuote + QStringLiteral("TGX_MusicSync.bin") + kPathQuote);
        } catch (const std::exception& e) {
            SyncDebugLine(QStringLiteral("[ERROR] ") + FaultClassOf(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            SyncDebugLine(QStringLiteral("        Error Occured while saving TGX_MusicSync.bin"));
            ReportError(QStringLiteral("Save TGX_MusicSync.bin"), e);
        }
        BuildMappedGenreList();
        host.ShowLibrary();
        if (QFile::exists(MusicErrorLog()) && !host.OfferErrors()) return false;
        host.End();
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SyncMusic"), e);
        // End is called on this path too, so the host can finish what Begin started.
        host.End();
        return false;
    }
}
