/*
 * Walks a folder tree for flag files and carries them out against My Movies. Walk recurses through
 * the folders and hands each match to PushFlagFile, which sends the watched state and then marks
 * the file as processed, or to MovieIdFile, which fetches pictures and deletes the file. Both
 * change the file only after the server has answered, so a failed one is met again by the next
 * scan. Files are held as tFlagFile lines and written back whole from them.
 */
#include "controller/engine/MMAPI_Watched.h"
#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Connection.h"
#include "controller/engine/MMAPI_Episode.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {


// The keys are searched in the lower-cased file name, so they must be lower-case themselves.
// "tgx_notwatched.txt" does not contain "tgx_watched.txt", so a not-watched file does not fall
// into the watched branch that is tested first.
const QString kWatchedKey = QStringLiteral("tgx_watched.txt");
const QString kNotWatchedKey = QStringLiteral("tgx_notwatched.txt");
const QString kMovieIdKey = QStringLiteral("mmmovieid.txt");
const QString kMovieIdName = QStringLiteral("mmMovieID.txt");
const QString kSuccessPad = QStringLiteral("           ");

// One line of a flag file: UTF-8 when valid, else Latin-1.
QString DecodeLine(const QByteArray& Line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(Line);
    return utf8.hasError() ? QString::fromLatin1(Line) : text;
}

tFlagFile ReadFlagFile(const QString& Path)
{
    QFile file(MapPath(Path));
    if (!file.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file \"") + Path + QStringLiteral("\". ") + file.errorString());
    return ParseFlagFile(file.readAll());
}

// The file is replaced as a whole, so a failed write does not leave half of its lines.
void SaveFlagFile(const QString& Path, const tFlagFile& File)
{
    QString error;
    if (!AtomicWriteFile(MapPath(Path), File.Bytes(), &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"") + Path + QStringLiteral("\". ") + error);
}

struct tScan
{
    TLogWindow& Memo;
    const tWatchedScanOptions& Options;
    QString Indent;
};

// A flag file larger than a flag file can be is not read: one error, left as it is.
bool TooLarge(tScan& s, const QString& Path)
{
    if (QFileInfo(MapPath(Path)).size() <= kMaxFlagFileBytes) return false;
    LogRun(s.Memo, s.Indent + kSuccessPad + QStringLiteral("[ERROR] The file is larger than 64 KiB and was not read"));
    LogErr(s.Memo, QStringLiteral("[ERROR] Flag file larger than 64 KiB, not read:  ") + Path);
    LogErr(s.Memo, QString());
    CountEngineError(true);
    return true;
}

// One watched (Clear false) or not-watched (Clear true) flag file.
void PushFlagFile(tScan& s, const QString& Path, bool Clear)
{
    LogRun(s.Memo, QString());
    LogRun(s.Memo, s.Indent + QStringLiteral("   Found:  ") + Path);
    if (TooLarge(s, Path)) return;
    tFlagFile file = ReadFlagFile(Path);
    const QString id = file.Value(QStringLiteral("ID")).trimmed();
    const QString episodeId = file.Value(QStringLiteral("EpisodeID")).trimmed();
    // Comes before the ids are looked at, so a processed file without an id raises no error.
    if (FlagFileProcessed(file)) {
        LogRun(s.Memo, s.Indent + QStringLiteral("           SKIPPING - Already Processed"));
        return;
    }
    const QString success = s.Indent + kSuccessPad + (Clear ? QStringLiteral("* Successfully marked as Not Watched *") : QStringLiteral("* Successfully marked as Watched *"));
    bool pushed = false;
    if (!episodeId.isEmpty()) {
        LogRun(s.Memo, s.Indent + QStringLiteral("   EpiID:  ") + episodeId);
        pushed = UpdateWatchedFlag(s.Memo, episodeId, Clear);
        if (pushed) {
            LogRun(s.Memo, success);
            // The path without the flag ending is the episode's base path:
            // "Show.S01E02.TGX_Watched.txt" gives "Show.S01E02" in the same folder. The metadata
            // is exported again there once the server has taken the new state.
            const QString base = ReplaceFirstNoCase(Path, Clear ? QStringLiteral(".TGX_NotWatched.txt") : QStringLiteral(".TGX_Watched.txt"), QString());
            ExportEpisodeMetadata(s.Memo, episodeId, base, true, QString());
        }
    } else if (!id.isEmpty()) {
        LogRun(s.Memo, s.Indent + QStringLiteral("      ID:  ") + id);
        pushed = UpdateWatchedFlag(s.Memo, id, Clear);
        if (pushed) LogRun(s.Memo, success);
    } else {
        LogRun(s.Memo, s.Indent + QStringLiteral("      ID:  MISSING - Run a Full Sync in TGX v2.2 or newer to fix"));
        LogErr(s.Memo, QStringLiteral("ID MISSING:  Run a Full Sync in TGX v2.2 or newer to fix"));
        LogErr(s.Memo, QStringLiteral("             ") + Path);
        LogErr(s.Memo, QString());
        CountEngineError(true);
        // Leaves without a mark, so the file is reported until it gets an id.
        return;
    }
    if (!pushed) {
        LogRun(s.Memo, s.Indent + QStringLiteral("           [ERROR] My Movies API Call Failed - Please Review Error Log For Details"));
        LogErr(s.Memo, QStringLiteral("[ERROR] The following title encountered the error listed above:"));
        LogErr(s.Memo, episodeId.isEmpty() ? QStringLiteral("        ID:  ") + id : QStringLiteral("        EpiID:  ") + episodeId);
        LogErr(s.Memo, QStringLiteral("        ") + Path);
        LogErr(s.Memo, QString());
        if (Clear) CountEngineError(true);
        return;
    }
    MarkFlagFileProcessed(file);
    SaveFlagFile(Path, file);
}

// A movie-id file: the movie's three pictures, then the file is consumed.
void MovieIdFile(tScan& s, const QString& Folder, const QString& Name)
{
    const QString path = Folder + Name;
    LogRun(s.Memo, s.Indent + QStringLiteral("   Found:  ") + path);
    if (TooLarge(s, path)) return;
    const QString id = ReadFlagFile(path).Value(QStringLiteral("ID")).trimmed();
    // One failure among the three pictures is enough to keep the file; the next scan then asks for
    // all three again.
    bool answered = true;
    if (!id.isEmpty()) {
        const bool plain = Name.compare(kMovieIdName, Qt::CaseInsensitive) == 0;
        // Cuts the 13 characters of "mmMovieID.txt" and the dot before them: "Heat.mmMovieID.txt"
        // has 18, so the first 4, "Heat", remain. The pictures are then "Heat.mymovies-front.jpg",
        // "Heat.jpg" and "Heat-fanart.jpg". A plain "mmMovieID.txt" gives the folder-wide names
        // instead.
        const QString base = plain ? QString() : Name.left(Name.size() - kMovieIdName.size() - 1);
        struct tTarget
        {
            QString Kind, Target, Label;
        };
        const tTarget targets[] = {
            {QStringLiteral("MoviePoster"), Folder + (plain ? QStringLiteral("mymovies-front.jpg") : base + QStringLiteral(".mymovies-front.jpg")),
                QStringLiteral("Movie Poster")},
            {QStringLiteral("MovieFolder"), Folder + (plain ? QStringLiteral("folder.jpg") : base + QStringLiteral(".jpg")), QStringLiteral("Movie Poster")},
            {QStringLiteral("MovieBackdrop"), Folder + (plain ? QStringLiteral("fanart.jpg") : base + QStringLiteral("-fanart.jpg")),
                QStringLiteral("Movie Backdrop")},
        };
        for (const tTarget& t : targets) {
            LogRun(s.Memo, QStringLiteral("           SAVING:  ") + t.Target);
            const qint32 errorsBefore = TGXME.SyncErrorCount.load();
            const bool got = ExportImage(s.Memo, id, t.Kind, t.Target, QString(), true);
            // An error counted means no answer came (or the picture could not be written):
            // the file stays for the next scan.
            if (TGXME.SyncErrorCount.load() != errorsBefore)
                answered = false;
            else if (!got)
                LogRun(s.Memo, QStringLiteral("           SKIPPING:  The requested ") + t.Label + QStringLiteral(" image does not exist in My Movies for this Title"));
        }
    }
    if (answered) QFile::remove(MapPath(path));
}

// Folder must end with its separator, since names are appended to it directly. The exception
// handler sits inside each call, so an error ends the rest of its own folder while the parent goes
// on with its next entry.
void Walk(TLogWindow& Memo, const QString& Folder, int Depth, const tWatchedScanOptions& Options)
{
    // Two blanks a level when verbose, so depth 3 is indented by 6; otherwise a fixed two.
    tScan s{Memo, Options, QString(2 * (Options.Verbose ? Depth : 1), QLatin1Char(' '))};
    // Subfolders go on in the style of the folder given: "/mnt/tv/" continues with "/", anything
    // else with a backslash.
    const QChar separator = Folder.endsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    try {
        QDir dir(MapPath(Folder));
        // The entries are read in full before the loop, which deletes and rewrites files in this
        // folder as it goes.
        QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        // Sorted without regard to case, with names equal that way ordered by exact comparison, so
        // the order does not depend on the file system.
        std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.fileName() < b.fileName();
        });
        for (const QFileInfo& entry : entries) {
            // Links are not followed; one that points to a folder above would send the walk round
            // in circles.
            if (entry.isSymLink()) continue;
            const QString name = entry.fileName();
            if (entry.isDir()) {
                // Applies to folders only: a file whose name begins with a dot is still matched
                // below.
                if (name.startsWith(QLatin1Char('.'))) continue;
                if (Options.Verbose) {
                    LogRun(Memo, QString());
                    LogRun(Memo, s.Indent + QStringLiteral("  Scanning Directory:  ") + Folder + name);
                }
                Walk(Memo, Folder + name + separator, Depth + 1, Options);
                if (Options.Verbose) LogRun(Memo, s.Indent + QStringLiteral("  Finished Scanning Directory:  ") + Folder + name);
                continue;
            }
            const QString lower = name.toLower();
            if (lower.contains(kWatchedKey)) {
                PushFlagFile(s, Folder + name, false);
            } else if (lower.contains(kNotWatchedKey)) {
                // Only clearing the flag needs the newer version. The file is left unmarked, so it
                // is taken up once the server has been upgraded.
                if (TGXME.MMAPIVersion < kMMAPIVersion53) {
                    const QString broken = QStringLiteral("This API call is broken in My Movies v") + TGXME.MyMoviesVer +
                        QStringLiteral(".  Please upgrade to My Movies v5.30 or newer");
                    LogRun(Memo, s.Indent + QStringLiteral("          SKIPPING - ") + broken + QLatin1Char('.'));
                    LogErr(Memo, broken + QLatin1Char(':'));
                    LogErr(Memo, s.Indent + Folder + name);
                    LogErr(Memo, QString());
                    CountEngineError(true);
                } else {
                    PushFlagFile(s, Folder + name, true);
                }
            } else if (TGXME.ScanMovieID && lower.contains(kMovieIdKey)) {
                MovieIdFile(s, Folder, name);
            }
        }
    } catch (const Exception& e) {
        const QString text = QStringLiteral("[ScanForWatchedFlags] ") + e.ClassName() + QStringLiteral(": ") + e.Message();
        // The error goes either to a message box or to the error log and count, not to both.
        if (Options.ShowErrorBox) {
            ShowMessage(text);
        } else {
            LogErr(Memo, text);
            LogErr(Memo, QString());
            CountEngineError(true);
        }
    }
}

} // namespace

// The first line with the name wins, and the value is all that follows its first "=": "ID=a=b"
// gives "a=b". The name is compared untrimmed, so "ID =5" is not found under "ID". A missing line
// and an empty value both give an empty text.
QString tFlagFile::Value(const QString& Name) const
{
    for (const QString& line : Lines) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq >= 0 && line.left(eq).compare(Name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

// Writes UTF-8 with CR LF after each line, whatever the file had before: a Latin-1 line is
// converted, and a last line without an end gets one.
QByteArray tFlagFile::Bytes() const
{
    QString text;
    for (const QString& line : Lines) text += line + QStringLiteral("\r\n");
    return text.toUtf8();
}

tFlagFile ParseFlagFile(const QByteArray& Bytes)
{
    QByteArray data = Bytes;
    // Left in place, the byte order mark would become part of the first line's name and Value
    // would not find it.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    tFlagFile file;
    const QList<QByteArray> lines = data.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r')) line.chop(1);
        // "ID=5" with a line end splits into "ID=5" and an empty rest, which is no line of its
        // own. Empty lines further up are kept, so saving does not drop them.
        if (i == lines.size() - 1 && line.isEmpty()) break; // the end of the last line
        file.Lines.append(DecodeLine(line));
    }
    return file;
}

void MarkFlagFileProcessed(tFlagFile& File)
{
    // The first line of a name decides, so an existing ProcessedV3_0 line (say "False") is
    // set in place; a line added after it would never be read and the mark pushed again.
    for (QString& line : File.Lines) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq >= 0 && line.left(eq).compare(QLatin1String("ProcessedV3_0"), Qt::CaseInsensitive) == 0) {
            line = QStringLiteral("ProcessedV3_0=True");
            return;
        }
    }
    File.Lines.append(QStringLiteral("ProcessedV3_0=True"));
}

// Anything but "True", in whatever case, counts as not processed, including a missing line.
bool FlagFileProcessed(const tFlagFile& File)
{
    return File.Value(QStringLiteral("ProcessedV3_0")).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Sets the address and credentials anew on each call, so it does not depend on an export run
// having prepared them. True means that the server answered with a Response whose status is "ok";
// an answer of another kind is logged and counted as an error here.
bool UpdateWatchedFlag(TLogWindow& Memo, const QString& ID, bool Clear)
{
    TGXME.SyncLogging = true;
    TGXME.BaseURL = MMAPIBaseURL();
    TGXME.Creds = MMAPIAuthParams();
    // "Exit" in place of credentials means that no call can be made, so it ends here before a URL
    // is built from it.
    if (TGXME.Creds == QLatin1String("Exit")) return false;
    const QString url = TGXME.BaseURL + (Clear ? QStringLiteral("ClearElementWatched&ID=") : QStringLiteral("ElementWatched&ID=")) + MMAPIValue(ID) + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok) return false;
    TMMAPIReplyHead head;
    if (head.Load(reply.Reply) && head.RootTag() == QLatin1String("Response") && head.Status() == QLatin1String("ok")) return true;
    LogErr(Memo, QStringLiteral("Bad API Response:  ") + MMAPIReplyForLog(reply.Reply));
    CountEngineError(true);
    return false;
}

void ScanForWatchedFlags(TLogWindow& Memo, const QString& Folder, int Index, int Depth, const tWatchedScanOptions& Options)
{
    Q_UNUSED(Index); // the folder's place in SyncFolders; the walk needs only the folder
    Walk(Memo, Folder, Depth, Options);
}
