/*
 * Writes the play queue to an extended M3U file and turns such a file back into a queue. Saving
 * builds the path and the text, writes the file, and only then adds it to MusicDB.Playlists.
 * Playing decodes the bytes, splits them into lines, keeps the lines that name tracks and searches
 * for each one inside the library's track paths, so an entry may be just a part of a Location.
 * Both directions work on the shared MusicDB and report exceptions rather than pass them on.
 */
#include "frontend/media/TGX_Playlists.h"

#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const QString kPlaylistCrLf = QStringLiteral("\r\n");

QString Slashed(QString s) { return s.replace(QLatin1Char('\\'), QLatin1Char('/')); }

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

QString RelativeTrackPath(const QString& Path, const QStringList& MusicFolders)
{
    QString path = Path;
    for (const QString& folder : MusicFolders) {
        if (folder.isEmpty())
            continue;
        // Slashed swaps one character for one, so an offset found in the converted text also fits
        // the original path, which keeps its own separators. With the folder "D:\Music",
        // "d:/music/A/1.mp3" becomes "/A/1.mp3": the separator after the folder stays.
        const qsizetype at = Slashed(path).indexOf(Slashed(folder), 0, Qt::CaseInsensitive);
        if (at >= 0)
            path.remove(at, folder.size());
    }
    return path;
}

QByteArray PlaylistFileText(const QList<tQueue>& Queue, const tAlbums& DB, bool Relative, const QStringList& MusicFolders)
{
    QString text = QStringLiteral("#EXTM3U") + kPlaylistCrLf;
    for (const tQueue& q : Queue) {
        // The album index is checked before the track index, because the track check reads that
        // album's list.
        if (q.TitleIndex < 0 || q.TitleIndex >= DB.Albums.size() || q.Track < 0 || q.Track >= DB.Albums.at(q.TitleIndex).Tracks.size())
            continue;
        const tTracks& track = DB.Albums.at(q.TitleIndex).Tracks.at(q.Track);
        text += kPlaylistCrLf;
        text += QStringLiteral("#EXTINF:") + QString::number(track.PlayTime) + QStringLiteral(", ") +
            track.Artist.join(QStringLiteral(" & ")) + QStringLiteral(" - ") + track.Title + kPlaylistCrLf;
        text += (Relative ? RelativeTrackPath(track.Location, MusicFolders) : track.Location) + kPlaylistCrLf;
    }
    return text.toUtf8();
}

QString PlaylistFileName(const QString& Folder, const QString& Name)
{
    if (Name.isEmpty() || Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')))
        return QString();
    QString file = Folder;
    if (!file.isEmpty() && !IsSeparator(file.back())) {
        // the folder's own kind of separator
        const bool windows = file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/'));
        // "C:\Lists" with the name "Rock" gives "C:\Lists\Rock.M3U8"; a folder that holds both
        // kinds of separator, or neither, gets "/".
        file += windows ? QLatin1Char('\\') : QLatin1Char('/');
    }
    file += Name;
    if (!file.toLower().contains(QStringLiteral(".m3u")))
        file += QStringLiteral(".M3U8");
    return file;
}

QStringList ReadPlaylistLines(const QByteArray& Bytes)
{
    QString text;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(Bytes.mid(3));
    } else if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        // The two mark bytes choose the byte order and are cut off before decoding, so they do not
        // end up in the first line.
        QStringDecoder decoder(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder.decode(Bytes.mid(2));
    } else {
        // Stateless makes a multi-byte character cut off at the end of the data count as an error,
        // instead of being held back for a further call; the Windows-1252 reading then takes over.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder.decode(Bytes);
        if (decoder.hasError())
            text = FromWindows1252(Bytes); // written by a Windows program in its code page
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one line end: without this step "a\r\nb" would give an empty line between "a"
        // and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end; text that does end with one gets no extra empty
    // line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList PlaylistEntries(const QStringList& Lines)
{
    QStringList entries;
    for (const QString& line : Lines) {
        if (line.size() <= 1 || line.startsWith(QLatin1Char('#')))
            continue;
        // Only one level is dropped: "../Rock/a.mp3" becomes "Rock/a.mp3", but "../../a.mp3"
        // becomes "../a.mp3". The remainder is what gets searched for in the track paths.
        if (line.startsWith(QStringLiteral("..\\")) || line.startsWith(QStringLiteral("../")))
            entries.append(line.mid(3));
        else
            entries.append(line);
    }
    return entries;
}

QList<tQueue> MatchPlaylistEntries(const QStringList& Entries, const tAlbums& DB)
{
    QList<tQueue> result;
    if (Entries.isEmpty())
        return result;
    // Every track location, lower-cased with "/" for "\", in UTF-8 (a substring of the
    // bytes is a substring of the text), one after another, each ended by a line feed (which
    // no entry holds); a found entry maps back to its track by offset.
    QByteArray all;
    // starts[k] is the byte offset in the joined text at which the path of tracks[k] begins. The
    // two grow together and starts stays ascending, which the binary search below depends on.
    std::vector<qsizetype> starts;
    std::vector<tQueue> tracks;
    for (int a = 0; a < DB.Albums.size(); ++a) {
        const tMusic& album = DB.Albums.at(a);
        for (int t = 0; t < album.Tracks.size(); ++t) {
            starts.push_back(all.size());
            tracks.push_back(tQueue{a, t, false});
            all += Slashed(album.Tracks.at(t).Location.toLower()).toUtf8();
            all += '\n';
        }
    }
    // The entries are independent: long playlists are matched on a few threads, each on a
    // stretch of entries, and the results joined in entry order.
    auto matchRange = [&](qsizetype first, qsizetype last, QList<tQueue>& out) {
        for (qsizetype e = first; e < last; ++e) {
            const QString& entry = Entries.at(e);
            if (entry.isEmpty())
                continue;
            const QByteArray needle = Slashed(entry.toLower()).toUtf8();
            // A line feed in the needle could match across the end of one path into the next, so
            // such an entry is skipped.
            if (needle.contains('\n'))
                continue;
            qsizetype from = 0;
            while (from < all.size()) {
                const void* hit = memmem(all.constData() + from, size_t(all.size() - from), needle.constData(), size_t(needle.size()));
                if (!hit)
                    break;
                const qsizetype at = static_cast<const char*>(hit) - all.constData();
                // The last start not beyond the hit belongs to the track that was hit. With starts
                // 0, 20 and 45, a hit at 30 makes upper_bound point to index 2, so k is 1. The
                // first start is 0, so k cannot fall below 0.
                const size_t k = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
                out.append(tracks[k]);
                // a track counts once per entry
                from = k + 1 < starts.size() ? starts[k + 1] : all.size();
            }
        }
    };
    const qsizetype n = Entries.size();
    // One thread per 32 entries, at least one and at most one per processor: 31 entries run on the
    // calling thread, 100 entries on up to three. hardware_concurrency may return 0, hence the
    // inner max.
    const int threads = int(std::clamp<qsizetype>(n / 32, 1, std::max(1u, std::thread::hardware_concurrency())));
    if (threads == 1) {
        matchRange(0, n, result);
        return result;
    }
    // Sized before the threads start, since each thread holds a reference to its own element and a
    // growing vector would move them.
    std::vector<QList<tQueue>> parts(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    // The bounds meet without gap or overlap: 100 entries on three threads give 0 to 33, 33 to 66
    // and 66 to 100. The threads only read the shared data and write to separate lists, so no lock
    // is needed.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(matchRange, n * t / threads, n * (t + 1) / threads, std::ref(parts[size_t(t)]));
    // The threads use this function's local variables by reference, so they must all have ended
    // before the results are read or the function returns.
    for (std::thread& w : workers)
        w.join();
    for (const QList<tQueue>& p : parts)
        result.append(p);
    return result;
}

bool SavePlaylist(const QString& Folder, const QString& Name, bool Relative)
{
    try {
        const QString file = PlaylistFileName(Folder, Name);
        if (file.isEmpty())
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The name is not a plain file name").arg(Name));
        QStringList folders;
        for (const tScannedFolders& f : Settings.MusicFolders)
            folders.append(f.Folder);
        // Comes before any change to MusicDB: when the write throws, the list of playlists is
        // still as it was.
        AtomicWriteFileOrThrow(MapPath(file), PlaylistFileText(MediaPlayerQueue, MusicDB, Relative, folders));
        // The path is stored unmapped, because PlayPlaylist maps it itself when it opens the file.
        MusicDB.Playlists.append(file);
        new UpdateMusicDB();
        MusicScreens().CreatePlaylistLabels();
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Playlist_Button_SaveClick"), e);
        return false;
    }
}

void PlayPlaylist()
{
    try {
        if (PlaylistIndex < 0 || PlaylistIndex >= MusicDB.Playlists.size())
            throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(PlaylistIndex));
        const QString path = MusicDB.Playlists.at(PlaylistIndex);
        // The old queue is given up before the file is looked at, so a missing or unreadable
        // playlist does not bring it back.
        ClearMediaPlayerQueue();
        QFile file(MapPath(path));
        if (!QFileInfo(file.fileName()).isFile()) {
            MessageDlg(QStringLiteral("[ERROR] Playlist file does not exist:") + kPlaylistCrLf + path, TMsgDlgType::mtError, mbOK);
        } else {
            if (!file.open(QIODevice::ReadOnly))
                throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
            const QList<tQueue> found = MatchPlaylistEntries(PlaylistEntries(ReadPlaylistLines(file.readAll())), MusicDB);
            for (const tQueue& q : found) {
                const tTracks& track = MusicDB.Albums.at(q.TitleIndex).Tracks.at(q.Track);
                if (TrackFileExists(track.Location))
                    AppendTrackToQueue(q.TitleIndex, q.Track);
                else
                    MessageDlg(MissingFileMessage(track.Title), TMsgDlgType::mtError, mbOK);
            }
        }
        // Also reached after the message about a missing playlist file; a file that exists but
        // cannot be opened throws past it.
        StartAndShowMusic();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("PlayPlaylist"), e);
    }
}
