// Watched and watch-list toggles: watch events and watch-list entries with a controller,
// the titles' flags and their flag files without one.
#include "frontend/views/movies/TGX_WatchedToggles.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/AtomicFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_UserDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <utility>

#include <sys/stat.h>

namespace {

// These names are appended to a base that brings its own separator: a folder with "\" for a title,
// or an episode's base name with "." for an episode, which gives a file beside the episode.
const QString kWatched = QStringLiteral("TGX_Watched.txt");
const QString kNotWatched = QStringLiteral("TGX_NotWatched.txt");
const QString kWatchList = QStringLiteral("TGX_WatchList.txt");

QString WatchedErrorLog()
{
    // The name is appended without a separator, so ProgramDir has to end with one.
    return ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile;
}

void LogLine(const QString& routine, const QString& text)
{
    AppendString(WatchedErrorLog(), QLatin1Char('[') + routine + QStringLiteral("] ") + text);
}

QString WithoutTrailingSeparator(const QString& path)
{
    // Takes off one separator of either kind, so that TitleFolderBase can add its own without
    // doubling it.
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

// The local file of a flag file path, its folder found without regard to case.
QString LocalFile(const QString& path)
{
    // Just the folder is matched without regard to case. The file name stays as written, because
    // the file may not exist yet.
    const QFileInfo fi(MapPath(path));
    return ResolveCaseInsensitive(fi.path()) + QLatin1Char('/') + fi.fileName();
}

bool FlagFileExists(const QString& path)
{
    return FileExistsCI(MapPath(path));
}

// Writes a flag file unless it exists; files outside the library folders are refused.
void WriteFlagFile(const QString& routine, const QString& path, const QList<QPair<QString, QString>>& lines)
{
    // The folder check comes before anything on the disk is touched, and a refusal goes to the
    // error log without an exception.
    if (!InsideLibraryFolder(path)) {
        LogLine(routine, QStringLiteral("Not written, outside the library folders: ") + path);
        return;
    }
    // An existing file is left as it is, so it keeps the date it was first written with.
    if (FlagFileExists(path))
        return;
    QString error;
    const QString file = LocalFile(path);
    // The caller is not told about a failure: it is logged, and the flag in the database stays
    // changed.
    if (!AtomicWriteFile(file, FlagFileText(lines), &error)) {
        LogLine(routine, QStringLiteral("Could not write ") + path + QStringLiteral(": ") + error);
        return;
    }
    // A flag file belongs with the media, which the household's other accounts (and the
    // exporter) read: readable as the umask allows, even below the program folder, whose own
    // files are kept owner-only.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(file).constData(), 0666 & ~mask);
}

void DeleteFlagFile(const QString& routine, const QString& path)
{
    // A missing file is the normal case, because SyncFlagFiles asks for deletions without
    // checking. Testing this first keeps such calls out of the log.
    if (!FlagFileExists(path))
        return;
    if (!InsideLibraryFolder(path)) {
        LogLine(routine, QStringLiteral("Not deleted, outside the library folders: ") + path);
        return;
    }
    // Here the file name is resolved too, unlike in LocalFile: the file exists, but perhaps in
    // other letter case.
    const QString local = ResolveCaseInsensitive(MapPath(path));
    if (!QFile::remove(local))
        LogLine(routine, QStringLiteral("Could not delete ") + path);
}

// Brings the watched and not-watched files of base (a folder + separator, or an episode
// base name + ".") in line with the front end's flag W and the metadata flag M.
void SyncFlagFiles(const QString& routine, const QString& base, const QString& idName, const QString& id, bool w, bool m)
{
    const QString watched = base + kWatched;
    const QString notWatched = base + kNotWatched;
    const QString when = FlagFileDateTime(WatchedClock());
    // A file is needed just where the front end's flag differs from the metadata. If the metadata
    // says not watched, switching to watched writes the watched file, and switching back makes
    // both agree again, which removes both files.
    if (w && !m) {
        WriteFlagFile(routine, watched, {{idName, id}, {QStringLiteral("Watched"), when}});
        DeleteFlagFile(routine, notWatched);
    } else if (!w && m) {
        DeleteFlagFile(routine, watched);
        WriteFlagFile(routine, notWatched, {{idName, id}, {QStringLiteral("NotWatched"), when}});
    } else {
        DeleteFlagFile(routine, watched);
        DeleteFlagFile(routine, notWatched);
    }
}

QString TitleFolderBase(const tTitle& t)
{
    return WithoutTrailingSeparator(t.Directory) + QLatin1Char('\\');
}

bool ValidEpisode(const tTitle& t, int season, int episode)
{
    // Both numbers are indexes from 0, so the -1 that stands for a whole title is not valid here.
    // Callers sort that case out first.
    return season >= 0 && season < t.Season.size() && episode >= 0 && episode < t.Season[season].Episodes.size();
}

// A whole set on the cover rows is left alone by the watched operations.
bool SetOnCoverRows(const tTitle& t, int season, int episode)
{
    // A -1 in either number means the whole title. A single episode is therefore not held back,
    // even when a cover row has the focus.
    const bool wholeTitle = season == -1 || episode == -1;
    const bool coverRow = Row >= RowA && Row <= RowE;
    return wholeTitle && coverRow && (t.SeriesBoxSetParent || t.TVSeriesParent || t.MediaType == mtCols);
}

const tUserAccount& SelectedUser()
{
    const auto& users = MovieDB.UserDB.Users;
    // Throws instead of returning a default, so no event or watch-list entry is stored for a wrong
    // user. The reference returned points into the user list and must not be kept across a change
    // to it.
    if (SelUser < 0 || SelUser >= users.size())
        throw ERangeError(QStringLiteral("No user is selected"));
    return users[SelUser];
}

void AppendWatchEvent(const tTitle& t, int duration, int position, int season, int episode, bool watched)
{
    tWatchedEvent e;
    e.WEID = NextWEID(MovieDB);
    e.UserID = SelectedUser().UserID;
    e.Timestamp = QDateTimeToDelphi(WatchedClock());
    e.TitID = t.ID;
    e.Season = season;
    e.Episode = episode;
    e.Duration = duration;
    e.Position = double(position);
    e.Watched = watched;
    // A duration of -1 marks a toggle made by hand; other values count as playback.
    e.ManuallyToggled = duration == -1;
    e.Source = QSysInfo::machineHostName();
    // Marks the event as not yet sent. The same mark is set on changed watch-list entries.
    e.Sync = true;
    MovieDB.UserDB.WatchEvents.append(e);
}

// The upload after a toggle with a controller; a failure is written to the error log, and
// the database is saved so that the unsent changes go up with the next sync.
void UploadAfterToggle(const QString& routine)
{
    // The exception ends here so that the save below runs whether or not the upload worked.
    try {
        ControllerSync().SyncUserDB(false);
    } catch (const std::exception& e) {
        LogLine(routine, QStringLiteral("Upload to the controller failed: ") + FaultText(e));
    }
    Databases().UpdateLocalMovieDB();
}

void RefreshBoxSet(int titleIndex)
{
    const tTitle& t = std::as_const(MovieDB.Title)[titleIndex];
    // A title with a PID refreshes the set that PID names. A set parent without one refreshes
    // itself if it has discs, and other titles need nothing.
    if (!t.PID.isEmpty())
        ToggleBoxSetWatchedStatus(t.PID);
    else if (t.SeriesBoxSetParent && !t.DiscInfo.isEmpty())
        ToggleBoxSetWatchedStatus(t.ID);
}

bool ValidTitleLogged(int titleIndex, const QString& routine)
{
    if (titleIndex >= 0 && titleIndex < MovieDB.Title.size())
        return true;
    DebugLogWrite(QLatin1Char('[') + routine + QStringLiteral("] No title at index ") + QString::number(titleIndex),
        QString(), false);
    return false;
}

void ToggleWithController(int i, int duration, int position, int season, int episode)
{
    // A copy of the id, so it does not depend on the title list staying unchanged through the
    // calls below.
    const QString id = MovieDB.Title[i].ID;
    if (season == -1 || episode == -1) {
        // The last argument is true here and false in RecordWatchEvent. The result goes into the
        // event, and this function sets no flag on the title itself.
        const bool state = GetWatchedStatus(i, -1, -1, -1.0, false, true);
        AppendWatchEvent(MovieDB.Title[i], duration, position, -1, -1, state);
        RefreshBoxSet(i);
        // There is no lookup of the collections that hold this title, so each collection in the
        // library is refreshed, after the event has been added.
        for (int c = 0; c < MovieDB.Title.size(); ++c)
            if (MovieDB.Title[c].MediaType == mtCols)
                ToggleMovColWatchedStatus(MovieDB.Title[c].ID);
    } else {
        // Checked before the event is added, so a wrong episode number leaves nothing to store or
        // upload.
        if (!ValidEpisode(MovieDB.Title[i], season, episode))
            throw ERangeError(QStringLiteral("No episode %1 in season %2").arg(episode).arg(season));
        const bool state = GetWatchedStatus(i, season, episode, -1.0, false, true);
        AppendWatchEvent(MovieDB.Title[i], duration, position, season, episode, state);
        ToggleSeriesWatchedStatus(id);
    }
    UploadAfterToggle(QStringLiteral("ToggleWatchedStatus"));
}

void ToggleWithFlagFiles(int i, int season, int episode)
{
    const QString routine = QStringLiteral("ToggleWatchedStatus");
    tTitle& t = MovieDB.Title[i];
    if (season == -1 || episode == -1) {
        // WatchedTGX is flipped while the metadata's Watched stays as it is, since SyncFlagFiles
        // needs both to decide which file belongs on the disk.
        t.WatchedTGX = !t.WatchedTGX;
        SyncFlagFiles(routine, TitleFolderBase(t), QStringLiteral("ID"), t.ID, t.WatchedTGX, t.Watched);
        RefreshBoxSet(i);
    } else {
        // The check has to come before the indexing below, and before a flag is changed.
        if (!ValidEpisode(t, season, episode))
            throw ERangeError(QStringLiteral("No episode %1 in season %2").arg(episode).arg(season));
        tEpisode& e = t.Season[season].Episodes[episode];
        e.WatchedTGX = !e.WatchedTGX;
        const QString base = FullEpisodeFilename(i, season, episode);
        SyncFlagFiles(routine, base + QLatin1Char('.'), QStringLiteral("EpisodeID"), e.ID, e.WatchedTGX, e.Watched);
        // The series' state follows from its episodes, so it is refreshed after the episode's flag
        // has been flipped.
        ToggleSeriesWatchedStatus(MovieDB.Title[i].ID);
    }
    Databases().UpdateLocalMovieDB();
}

} // namespace

QByteArray FlagFileText(const QList<QPair<QString, QString>>& Lines)
{
    QString text;
    // Gives one "name=value" line per pair, each ended by CR and LF, such as "ID=42" followed by
    // "Watched=" and the date. Values are not escaped, so they must not hold line breaks.
    for (const auto& line : Lines)
        text += line.first + QLatin1Char('=') + line.second + QStringLiteral("\r\n");
    return text.toUtf8();
}

QString FlagFileDateTime(const QDateTime& When)
{
    // The text follows the system's locale, so the same moment is written differently on machines
    // with other regional settings.
    const QLocale locale = QLocale::system();
    QString text = locale.toString(When.date(), QLocale::ShortFormat);
    // A time of exactly midnight is left out, and the date stands alone.
    if (When.time().msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + locale.toString(When.time(), QLocale::LongFormat);
    return text;
}

bool InsideLibraryFolder(const QString& Path)
{
    const QString mapped = MapPath(Path);
    // This has to come before cleanPath, which would resolve the ".." parts and hide them. Whole
    // path parts are compared, so a file named "a..b" passes.
    if (mapped.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return false;
    const QString file = QDir::cleanPath(mapped);
    for (const tScannedFolders& f : Settings.Folders) {
        // A blank entry has to be skipped: an empty root would become the prefix "/", which every
        // absolute path starts with. The test on the mapped root below guards against the same
        // thing.
        if (f.Folder.trimmed().isEmpty())
            continue;
        const QString root = QDir::cleanPath(MapPath(f.Folder));
        if (root.isEmpty())
            continue;
        // The separator at the end keeps a folder with a longer name out: "/media/films" must not
        // match "/media/films2/a.txt". A root that already ends in one, such as "/", is used as it
        // is.
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if (file.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void ToggleWatchedStatus2(int TitleIndex, int Duration, int Position, int Season, int Episode)
{
    try {
        // The index is checked before the title is read in the next step. A wrong one is logged
        // and shows no message.
        if (!ValidTitleLogged(TitleIndex, QStringLiteral("ToggleWatchedStatus")))
            return;
        if (SetOnCoverRows(MovieDB.Title[TitleIndex], Season, Episode))
            return;
        // Duration and Position matter just for the event stored with a controller; the flag files
        // have no place for them.
        if (UseQHB)
            ToggleWithController(TitleIndex, Duration, Position, Season, Episode);
        else
            ToggleWithFlagFiles(TitleIndex, Season, Episode);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ToggleWatchedStatus"), e));
    }
}

void RecordWatchEvent(int TitleIndex, int Duration, int Position, int Season, int Episode)
{
    try {
        if (!ValidTitleLogged(TitleIndex, QStringLiteral("ToggleWatchedStatus")))
            return;
        if (SetOnCoverRows(MovieDB.Title[TitleIndex], Season, Episode))
            return;
        // Without a controller no event is stored and no flag is changed, but the save and the
        // sync below still run.
        if (UseQHB) {
            const bool whole = Season == -1 || Episode == -1;
            if (!whole && !ValidEpisode(MovieDB.Title[TitleIndex], Season, Episode))
                throw ERangeError(QStringLiteral("No episode %1 in season %2").arg(Episode).arg(Season));
            // If either number is -1, both are stored as -1, so an event does not name a season
            // without an episode.
            const int s = whole ? -1 : Season;
            const int e = whole ? -1 : Episode;
            // Unlike the toggle, this passes false as the last argument, and no box set, series or
            // collection is refreshed afterwards.
            const bool state = GetWatchedStatus(TitleIndex, s, e, -1.0, false, false);
            AppendWatchEvent(MovieDB.Title[TitleIndex], Duration, Position, s, e, state);
        }
        // The save comes before the sync, so an exception from the sync finds the event already
        // stored. It then ends in the message below and not in the error log.
        Databases().UpdateLocalMovieDB();
        ControllerSync().SyncUserDB(false);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ToggleWatchedStatus"), e));
    }
}

void ToggleWatchList(int TitleIndex)
{
    const QString routine = QStringLiteral("ToggleWatchList");
    try {
        if (!ValidTitleLogged(TitleIndex, routine))
            return;
        tTitle& t = MovieDB.Title[TitleIndex];
        if (UseQHB) {
            const qint32 user = SelectedUser().UserID;
            const QLocale locale = QLocale::system();
            // Both ids are put in upper case with the same locale, so entries that differ just in
            // letter case count as the same title.
            const QString id = locale.toUpper(t.ID);
            bool found = false;
            for (tWatchListEntry& wl : MovieDB.UserDB.WatchLists)
                if (wl.UserID == user && locale.toUpper(wl.TitID) == id) {
                    // An entry switched off stays in the list with Selected false and is marked
                    // for sending, so the removal can reach the controller. Switching it on again
                    // reuses the entry.
                    wl.Selected = !wl.Selected;
                    wl.Sync = true;
                    found = true;
                    break;
                }
            // The first toggle of a title for this user adds an entry, which starts out selected.
            if (!found) {
                tWatchListEntry wl;
                wl.WLID = NextWLID(MovieDB);
                wl.UserID = user;
                wl.TitID = t.ID;
                wl.Selected = true;
                wl.Sync = true;
                MovieDB.UserDB.WatchLists.append(wl);
            }
            UploadAfterToggle(routine);
            return;
        }
        t.WatchList = !t.WatchList;
        const QString file = TitleFolderBase(t) + kWatchList;
        // The file's presence mirrors the flag: it is written when the title goes on the list and
        // deleted when it comes off.
        if (t.WatchList)
            WriteFlagFile(routine, file, {{QStringLiteral("WatchList"), FlagFileDateTime(WatchedClock())}});
        else
            DeleteFlagFile(routine, file);
        Databases().UpdateLocalMovieDB();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}
