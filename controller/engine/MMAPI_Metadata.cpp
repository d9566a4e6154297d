/*
 * Fetches a movie's metadata and writes metadata files and artwork beside the media or below
 * MovieCache. GetMovie requests one movie, removes two path elements and, when asked, saves
 * pictures in the cache (controller) or passes the document to WriteMovieFiles (exporter).
 * ExportDiscLocations walks the discs of a title document that is already loaded and writes it to
 * the location of each disc side, with the title's artwork. Both save through WriteMetadataFile,
 * which applies the Overwrite and TestExport options and asks UsableLocalPath whether a Windows
 * path may be used at all. Failures are logged to both logs and counted as export errors.
 */
#include "controller/engine/MMAPI_Metadata.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Restriction.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "shared/TGX_XMLGetters.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {


// Follows the names down one level each and stops at the first one missing. The null node is then
// returned, and callers read its text without a check.
tXMLNode Path(const tXMLNode& from, std::initializer_list<const char*> names)
{
    tXMLNode e = from;
    for (const char* n : names) {
        if (e.isNull()) break;
        e = e.firstChildElement(QString::fromLatin1(n));
    }
    return e;
}

// The file name of a Windows path, without its extension.
QString FileTitle(const QString& path)
{
    // Only the last dot counts: "D:\Films\Heat.1995.mkv" gives "Heat.1995".
    const QString name = path.mid(ExtractFilePath(path).size());
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot >= 0 ? name.left(dot) : name;
}

QString WithBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('\\');
}

void MovieArtwork(TLogWindow& Memo, const QString& Id, const QString& front, const QString& folder, const QString& fanart)
{
    // Must be declared before the first ExportArtFile and live until the last, as the reuse lasts
    // for its scope.
    const tPictureReuse reuse; // the poster gives the front cover and the folder picture
    const QString poster = QStringLiteral("Movie Poster"), other = QStringLiteral("All Other");
    // The abort flag is read again before each picture, since it can be set while the one before
    // is being made.
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, front, QStringLiteral("MoviePoster"), poster, 4, TGXME.OverwriteArt, other, QString());
    // The folder picture has an overwrite option of its own, apart from the one for the cover and
    // the backdrop.
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, folder, QStringLiteral("MovieFolder"), poster, 4, TGXME.OverwriteFolderJpg, QStringLiteral("FolderJPG"), QString());
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, fanart, QStringLiteral("MovieBackdrop"), QStringLiteral("Movie Backdrop"), 4, TGXME.OverwriteArt, other, QString());
}

// The movie file and artwork of the exporter, by the movie's path type.
void WriteMovieFiles(TLogWindow& Memo, const QString& Id, const QString& Title, const tMetadataDocument& doc)
{
    const tXMLNode personal = doc.Root().firstChildElement(u"Personal");
    const QString path = personal.firstChildElement(u"Path").text();
    const tXMLNode typeElement = personal.firstChildElement(u"PathType");
    // A missing PathType counts as "-1", the offline case: the movie is skipped with a line in the
    // run log, and no error is counted.
    const QString type = typeElement.isNull() ? QStringLiteral("-1") : typeElement.text();
    QString folder, file, front, folderJpg, fanart;
    if (type == QLatin1String("-1")) {
        LogRun(Memo, QStringLiteral("        SKIPPING:  My Movies Collection Management indicates that this Location is offline or invalid."));
        return;
    }
    // Type 1 is a folder holding one movie, so the file names are fixed.
    if (type == QLatin1String("1")) {
        folder = path;
        file = WithBackslash(path) + QStringLiteral("mmMovie.xml");
        front = WithBackslash(path) + QStringLiteral("mymovies-front.jpg");
        folderJpg = WithBackslash(path) + QStringLiteral("folder.jpg");
        fanart = WithBackslash(path) + QStringLiteral("fanart.jpg");
    } else if (type == QLatin1String("2")) {
        // Type 2 is a media file, and its name goes into each output so that movies sharing a
        // folder stay apart: "D:\Films\Heat.mkv" gives "Heat.mmMovie.xml",
        // "Heat.mymovies-front.jpg", "Heat.jpg" and "Heat-fanart.jpg" in "D:\Films".
        folder = ExtractFilePath(path);
        // The size test keeps a folder that is nothing but a separator.
        if (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))) folder.chop(1);
        file = ChangeFileExt(path, QStringLiteral(".mmMovie.xml"));
        const QString base = ChangeFileExt(path, QString());
        front = base + QStringLiteral(".mymovies-front.jpg");
        folderJpg = base + QStringLiteral(".jpg");
        fanart = base + QStringLiteral("-fanart.jpg");
    } else {
        LogRun(Memo, QStringLiteral("          [ERROR]  Unhandled File Path Type:  ") + DoubleQuoted(type));
        LogErr(Memo, QStringLiteral("[ERROR]  Unhandled File Path Type:  ") + DoubleQuoted(type));
        LogErr(Memo, QStringLiteral("         While Processing Movie:  ") + Title);
        CountEngineError(false);
        return;
    }
    // Checked ahead of the write, so a missing folder gives one clear error and no attempt at the
    // artwork.
    if (!LocalFolderExists(folder)) {
        LogRun(Memo, QStringLiteral("          [ERROR]  Directory Does Not Exist:  ") + DoubleQuoted(folder));
        LogErr(Memo, QStringLiteral("[ERROR]  Directory Does Not Exist:  ") + DoubleQuoted(folder));
        LogErr(Memo, QStringLiteral("         While Processing Movie:  ") + Title);
        CountEngineError(false);
        return;
    }
    QString error;
    switch (WriteMetadataFile(doc, file, false, &error)) {
    case tMetadataWrite::Skipped:
        LogRun(Memo, QStringLiteral("          SKIPPED (File exists, Force Update XML Metadata disabled):  ") + file);
        break;
    case tMetadataWrite::Failed:
        LogRun(Memo, QStringLiteral("          ") + TGXME.SAVEString + QStringLiteral(":  ") + file);
        // Ends in GetMovie's catch block, which logs and counts the error and returns an empty
        // movie; the artwork is not reached.
        throw EWriteError(error);
    default:
        // Saved and TestRun both arrive here, so a test run lists its files although nothing was
        // written.
        LogRun(Memo, QStringLiteral("          ") + TGXME.SAVEString + QStringLiteral(":  ") + file);
    }
    // Also done when the metadata file was skipped, because pictures follow their own overwrite
    // options.
    if (TGXME.ExportArtwork) MovieArtwork(Memo, Id, front, folderJpg, fanart);
}

} // namespace

QString SmbToUnc(const QString& Location)
{
    if (!Location.startsWith(QLatin1String("smb:"), Qt::CaseInsensitive)) return Location;
    QString out = Location.mid(4);
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return out;
}

bool LocalFolderExists(const QString& WindowsFolder)
{
    // The order matters: the disk is asked only about a path that UsableLocalPath has accepted.
    return !WindowsFolder.isEmpty() && UsableLocalPath(WindowsFolder) && QFileInfo(MapPath(WindowsFolder)).isDir();
}

bool UsableLocalPath(const QString& WindowsPath)
{
    // The exporter writes beside the media only where the path map leads: a location the API
    // names that no entry maps (\\host\share\dir, smb://host/dir) is no local path.
    if (!InController() && !PathIsMapped(WindowsPath)) return false;
    const QString local = MapPath(WindowsPath);
    // A mapping that yields a relative path is refused, as it would depend on the current
    // directory.
    if (!QDir::isAbsolutePath(local)) return false;
    // Both the Windows form and the mapped form are split, the former at either separator. Only a
    // whole part ".." is refused: "D:\Films\..\x" fails, while a name such as "A..B" passes.
    const QStringList parts = WindowsPath.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts) +
        local.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !parts.contains(QStringLiteral(".."));
}

bool TitleFileOfLocation(const QString& Type, const QString& Location, QString& File, QString& ArtBase)
{
    // For type 1, "D:\Films\Heat" gives the file "D:\Films\Heat\mmTitle.xml" and the art base
    // "D:\Films\Heat\", with its closing backslash.
    if (Type == QLatin1String("1")) {
        File = Location + QStringLiteral("\\mmTitle.xml");
        ArtBase = Location + QLatin1Char('\\');
        return true;
    }
    // For type 2, "D:\Films\Heat.iso" gives "D:\Films\Heat.mmTitle.xml", while the art base keeps
    // the full name, extension included.
    if (Type == QLatin1String("2")) {
        File = ChangeFileExt(Location, QStringLiteral(".mmTitle.xml"));
        ArtBase = Location;
        return true;
    }
    // File and ArtBase are left untouched for an unknown type, so callers must test the result
    // first.
    return false;
}

tMetadataWrite WriteMetadataFile(const tMetadataDocument& Doc, const QString& File, bool Indented, QString* Error)
{
    // An unusable path becomes an empty string, which the checks below treat as not existing and,
    // outside a test run, as a failure.
    const QString local = UsableLocalPath(File) ? MapPath(File) : QString();
    // Comes before the test-run check, so a test run also reports the files a real run would leave
    // alone.
    if (!local.isEmpty() && QFileInfo::exists(local) && !TGXME.Overwrite) return tMetadataWrite::Skipped;
    if (TGXME.TestExport) return tMetadataWrite::TestRun;
    if (local.isEmpty()) {
        if (Error) *Error = QStringLiteral("The path is not accessible: ") + File;
        return tMetadataWrite::Failed;
    }
    if (!AtomicWriteFile(local, Doc.Bytes(Indented), Error)) return tMetadataWrite::Failed;
    return tMetadataWrite::Saved;
}

tMMAPIMovie GetMovie(TLogWindow& Memo, const QString& Id, const QString& Title, bool WriteFiles)
{
    tMMAPIMovie movie;
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovie&GUID=") + MMAPIValue(Id) + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    // Nothing is logged or counted at this point; the caller gets the movie without Ok, which is
    // set only as the last step of the try block.
    if (!reply.Ok || reply.Reply.isEmpty()) return movie;
    try {
        // The status is read from the head alone, so no document tree is built for a failed reply.
        TMMAPIReplyHead answer;
        if (!answer.Load(reply.Reply)) throw EXMLDocError(QStringLiteral("The reply is no XML document"));
        if (answer.Status() == QLatin1String("failed")) {
            const QString text = answer.RootText();
            LogRun(Memo, QStringLiteral("   [ERROR] Bad API Response for ID ") + Id + QStringLiteral(" - ") + Title);
            LogErr(Memo, QStringLiteral("[ERROR] Bad API Reponse (") + DoubleQuoted(text) + QStringLiteral(") for ID ") + Id + QStringLiteral(" - ") + Title);
            const QString lower = text.toLower();
            // The two known messages add a line of explanation to each log. Whatever the message,
            // one error is counted and the movie is returned without Ok.
            if (lower.contains(QLatin1String("does not contain a valid guid"))) {
                LogRun(Memo, QStringLiteral("           [+] Disc Title is missing Movie metadata in My Movies Collection Management"));
                LogErr(Memo, QStringLiteral("        This is because the [+] Disc Title's Movie metadata is missing in MMCM"));
            } else if (lower.contains(QLatin1String("movie was not found"))) {
                LogRun(Memo, QStringLiteral("           [+] Disc Title's attached Movie metadata is corrupt in My Movies Collection Management"));
                LogErr(Memo, QStringLiteral("        This is because the [+] Disc Title's Movie metadata is corrupt in MMCM"));
            }
            CountEngineError(false);
            return movie;
        }
        const QString element = ReplyElementText(reply.Reply, 0);
        QString error;
        if (element.isEmpty()) throw EXMLDocError(QStringLiteral("The reply holds no movie"));
        // The movie element becomes the root of a document of its own, so the lookups below start
        // at the movie and not at the reply's root.
        if (!movie.Doc.Build(element, &error)) throw EXMLDocError(error);
        const tXMLNode root = movie.Doc.Root();
        const tXMLNode personal = root.firstChildElement(u"Personal");
        // Removed before any file is written, so neither element reaches the saved metadata.
        // Without a Personal element the lookups give null nodes and nothing is removed.
        for (const QString& drop : {QStringLiteral("DunePaths"), QStringLiteral("PlayerPaths")}) {
            const tXMLNode e = personal.firstChildElement(drop);
            if (!e.isNull()) movie.Doc.Tree().RemoveChild(personal, e);
        }
        movie.LocalTrailer = personal.firstChildElement(u"LocalTrailer").text();
        movie.YouTubeTrailerId = Path(root, {"LanguageSpecific", "YoutubeTrailerId"}).text();
        if (WriteFiles) {
            // The controller stores pictures only; the metadata file is written by the exporter
            // alone.
            if (InController()) {
                if (TGXME.ExportArtwork) {
                    const QString path = personal.firstChildElement(u"Path").text();
                    // Id is appended directly, so MovieCache has to end with a separator.
                    const QString dir = TGXME.MovieCache + Id + QLatin1Char('\\');
                    if (path.isEmpty())
                        MovieArtwork(Memo, Id, dir + QStringLiteral("mymovies-front.jpg"), dir + QStringLiteral("folder.jpg"), dir + QStringLiteral("fanart.jpg"));
                    else {
                        // The cached pictures take the media's name whatever its path type: for
                        // "D:\Films\Heat.mkv" the cover is "Heat.mymovies-front.jpg" in the
                        // movie's cache folder.
                        const QString base = dir + FileTitle(path);
                        MovieArtwork(Memo, Id, base + QStringLiteral(".mymovies-front.jpg"), base + QStringLiteral(".jpg"), base + QStringLiteral("-fanart.jpg"));
                    }
                }
            } else {
                WriteMovieFiles(Memo, Id, Title, movie.Doc);
            }
        }
        movie.Ok = true;
    } catch (const Exception& e) {
        LogRun(Memo, QStringLiteral(" [GETMOVIE-ERROR] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
        LogErr(Memo, QStringLiteral("[ERROR] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
        LogErr(Memo, QStringLiteral("        In {GetMovie} - GUID: ") + Id + QStringLiteral(" - Title: ") + Title);
        CountEngineError(false);
        // Drops what was filled in before the exception, so the caller never sees a partly read
        // movie. Files already written stay.
        movie = tMMAPIMovie();
    }
    return movie;
}

bool ExportDiscLocations(TLogWindow& Memo, const QString& Id, tMetadataDocument& TitleDoc, const QString& Title)
{
    const tXMLNode root = TitleDoc.Root();
    bool isBoxSet = false;
    XMLTextToBool(root.attribute(u"IsBoxSetParent"), isBoxSet);
    const tXMLNode locations = Path(root, {"PersonalData", "DiscLocations"});
    bool skipped = false;
    QString artBase;
    // Without a DiscLocations element the first child is null and the loop does not run.
    for (tXMLNode disc = locations.firstChildElement(); !disc.isNull(); disc = disc.nextSiblingElement()) {
        const QString name = disc.attribute(QStringLiteral("Name"));
        for (const QString& side : {QStringLiteral("A"), QStringLiteral("B")}) {
            const QString typeName = QStringLiteral("Type") + side, locationName = QStringLiteral("Location") + side;
            const QString type = disc.attribute(typeName);
            if (!disc.hasAttribute(typeName)) {
                // Logged for side A only, so a disc with a single side is not reported as offline
                // for lacking side B.
                if (!InController() && side == QLatin1String("A")) LogRun(Memo, QStringLiteral("       Skipping Offline Disc:  ") + DoubleQuoted(name));
                skipped = true;
            }
            if (disc.hasAttribute(locationName)) {
                QString location = disc.attribute(locationName);
                LogRun(Memo, QStringLiteral("    Disc ") + DoubleQuoted(name) + QStringLiteral(" Type=") + DoubleQuoted(type) + QStringLiteral(" Location") + side + QLatin1Char('=') + location);
                // Converted after the log line, which shows the location as received, and before
                // the folder check and the file names, which need the Windows form.
                location = SmbToUnc(location);
                skipped = false;
                // With the restriction on, a location outside the watched folders gets neither a
                // title file nor artwork for this side.
                if (TGXME.RestrictExport && !InSyncFolders(location)) {
                    LogRun(Memo, QStringLiteral("       * SKIPPING:  Export Restriction enabled and Disc Location not in TGX Watched Sync Folder List"));
                    skipped = true;
                }
                if (!skipped) {
                    QString file, base;
                    if (!TitleFileOfLocation(type, location, file, base)) {
                        const QString line = QStringLiteral("[ERROR] Unknown Type=") + DoubleQuoted(type) + QStringLiteral(" for ") + location;
                        LogRun(Memo, line);
                        LogErr(Memo, line);
                        CountEngineError(false);
                    } else {
                        // The first location of a known type fixes the art base for the whole
                        // title; later sides pass the same base to ExportTitleArt.
                        if (artBase.isEmpty()) artBase = base;
                        if (!InController()) {
                            // An empty location of type 1 would still yield "\mmTitle.xml" and so
                            // a folder. Keeping the folder empty lets the error below say that the
                            // path is missing and not that it is inaccessible.
                            const QString folder = location.isEmpty() ? QString() : ExtractFilePath(file);
                            const bool there = LocalFolderExists(folder);
                            QString error;
                            // Without the folder the results follow the same order as in
                            // WriteMetadataFile: an existing file is skipped, then a test run
                            // passes, and only then is it a failure. A missing folder is therefore
                            // no error in a test run.
                            const tMetadataWrite w = there                                                      ? WriteMetadataFile(TitleDoc, file, true, &error)
                                : QFileInfo::exists(MapPath(file)) && !TGXME.Overwrite && UsableLocalPath(file) ? tMetadataWrite::Skipped
                                : TGXME.TestExport                                                              ? tMetadataWrite::TestRun
                                                                                                                : tMetadataWrite::Failed;
                            if (w == tMetadataWrite::Skipped)
                                LogRun(Memo, QStringLiteral("       SKIPPED (File already exists, Force Update XML Metadata disabled):  ") + file);
                            else
                                LogRun(Memo, QStringLiteral("       ") + TGXME.SAVEString + QStringLiteral(":  ") + file);
                            // A missing folder and a failed write are told apart because error is
                            // filled only by WriteMetadataFile, which is not called without the
                            // folder. Each case counts one error, however many lines it logs.
                            if (w == tMetadataWrite::Failed && !there) {
                                const QString sideText = QStringLiteral("        Disc ") + DoubleQuoted(name) + QStringLiteral(" Type=") + DoubleQuoted(type) +
                                    QStringLiteral(" Side ") + side;
                                if (folder.isEmpty()) {
                                    LogRun(Memo, QStringLiteral("       [ERROR] The Disc's File Path is missing."));
                                    LogErr(Memo, QStringLiteral("[ERROR] ") + Title + QStringLiteral(" - Disc File Path is missing."));
                                } else {
                                    LogRun(Memo, QStringLiteral("       [ERROR] The Disc's File Path is not accessible:  ") + folder);
                                    LogErr(Memo, QStringLiteral("[ERROR] ") + Title + QStringLiteral(" - Disc File Path is not accessible:  ") + folder);
                                }
                                LogErr(Memo, sideText);
                                CountEngineError(false);
                            } else if (w == tMetadataWrite::Failed) {
                                LogRun(Memo, QStringLiteral("[ERROR] Could not save the file:  ") + file);
                                LogErr(Memo, QStringLiteral("[EWriteError] ") + error);
                                CountEngineError(false);
                            }
                        }
                    }
                }
            }
            // Reached in the controller as well, where no title file was written for the side.
            if (!skipped) ExportTitleArt(Memo, Id, artBase, TitleDoc.Tree(), isBoxSet);
        }
    }
    return !skipped;
}
