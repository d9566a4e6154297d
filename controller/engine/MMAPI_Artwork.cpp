#include "controller/engine/MMAPI_Artwork.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Restriction.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_Pictures.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/AtomicFile.h"
#include "platform/PathMap.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>

namespace {


// The text of the first element at Path (element names from any "Title" element down).
QString TitleChildText(const QDomDocument& doc, const QStringList& path)
{
    const QDomNodeList titles = doc.elementsByTagName(QStringLiteral("Title"));
    for (int i = 0; i < titles.count(); ++i) {
        QDomElement e = titles.at(i).toElement();
        for (const QString& name : path) {
            e = e.firstChildElement(name);
            if (e.isNull()) break;
        }
        if (!e.isNull()) return e.text();
    }
    return QString();
}

bool TitleHas(const QDomDocument& doc, const QStringList& path)
{
    const QDomNodeList titles = doc.elementsByTagName(QStringLiteral("Title"));
    for (int i = 0; i < titles.count(); ++i) {
        QDomElement e = titles.at(i).toElement();
        for (const QString& name : path) {
            e = e.firstChildElement(name);
            if (e.isNull()) break;
        }
        if (!e.isNull()) return true;
    }
    return false;
}

QStringList Elements(const QString& path)
{
    return path.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
}

// In the controller a target must be MovieCache + one folder + a file name, without "." or
// ".." elements.
bool InsideMovieCache(const QString& target)
{
    const QString cache = TGXME.MovieCache;
    if (cache.isEmpty() || !target.startsWith(cache, Qt::CaseInsensitive)) return false;
    const QStringList rest = Elements(target.mid(cache.size()));
    if (rest.size() != 2) return false;
    for (const QString& e : rest)
        if (e == QLatin1String(".") || e == QLatin1String("..")) return false;
    return !Elements(cache).contains(QStringLiteral(".."));
}

// In the exporter a target's mapped form must be an absolute local path without "..".
bool UsableLocal(const QString& local)
{
    return QDir::isAbsolutePath(local) && !Elements(local).contains(QStringLiteral(".."));
}

bool FailedResponse(const QByteArray& body)
{
    qsizetype i = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < body.size() && (body.at(i) == ' ' || body.at(i) == '\t' || body.at(i) == '\r' || body.at(i) == '\n')) ++i;
    if (i >= body.size() || body.at(i) != '<') return false;
    static const QRegularExpression failed(QStringLiteral("<Response\\b[^>]*\\bstatus\\s*=\\s*[\"']failed[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    return failed.match(QString::fromUtf8(body.left(64 * 1024))).hasMatch();
}

// The pictures of the scope that lives on this thread (tPictureReuse), if any.
thread_local QHash<QString, QByteArray>* t_pictures = nullptr;

} // namespace

tPictureReuse::tPictureReuse()
{
    if (t_pictures) return;
    t_pictures = &pictures_;
    outermost_ = true;
}

tPictureReuse::~tPictureReuse()
{
    if (outermost_) t_pictures = nullptr;
}

QString APIImageType(const QString& ImageType)
{
    if (ImageType == QLatin1String("Folder") || ImageType == QLatin1String("BoxSet")) return QStringLiteral("FrontCover");
    if (ImageType == QLatin1String("MovieFolder") || ImageType == QLatin1String("MovColBoxSet")) return QStringLiteral("MoviePoster");
    if (ImageType == QLatin1String("TVBoxSet")) return QStringLiteral("TVPoster");
    return ImageType;
}

QString ShownArtPath(const QString& Target)
{
    const QString& cache = TGXME.MovieCache;
    if (cache.isEmpty()) return Target;
    const int at = int(Target.indexOf(cache, 0, Qt::CaseInsensitive));
    if (at < 0) return Target;
    return Target.left(at) + QStringLiteral("MovieCache\\") + Target.mid(at + cache.size());
}

bool ExportTitleArt(TLogWindow& Memo, const QString& Id, const QString& Base, const QDomDocument& TitleDoc, bool IsBoxSet)
{
    if (!TGXME.ExportArtwork || TGXME.TitleArtDone) return true;
    const tPictureReuse reuse;
    QString folder, front, back, backdrop, boxset;
    if (InController()) {
        const QString dir = TGXME.MovieCache + Id + QLatin1Char('\\');
        folder = dir + QStringLiteral("folder.jpg");
        front = dir + QStringLiteral("mymovies-front.jpg");
        back = dir + QStringLiteral("mymovies-back.jpg");
        backdrop = dir + QStringLiteral("fanart.jpg");
        boxset = dir + QStringLiteral("boxset.png");
    } else if (!Base.isEmpty()) {
        // A disc folder (a base ending in a separator) gets the fixed names inside it; an image
        // or video file gets names of its own beside it, which readers look up by the file's
        // name: Film.mkv gives Film.jpg, Film.mymovies-front.jpg, ... and Film-fanart.jpg.
        const bool file = !Base.endsWith(QLatin1Char('\\')) && !Base.endsWith(QLatin1Char('/'));
        const bool hasFront = TitleHas(TitleDoc, {QStringLiteral("Covers"), QStringLiteral("Front")});
        const bool hasBack = TitleHas(TitleDoc, {QStringLiteral("Covers"), QStringLiteral("Back")});
        const auto name = [&](const QString& fileExt, const QString& folderName) {
            return file ? ChangeFileExt(Base, fileExt) : Base + folderName;
        };
        if (hasFront) {
            folder = name(QStringLiteral(".jpg"), QStringLiteral("folder.jpg"));
            front = name(QStringLiteral(".mymovies-front.jpg"), QStringLiteral("mymovies-front.jpg"));
            boxset = name(QStringLiteral(".boxset.png"), QStringLiteral("boxset.png"));
        }
        if (hasBack) back = name(QStringLiteral(".mymovies-back.jpg"), QStringLiteral("mymovies-back.jpg"));
        backdrop = name(QStringLiteral("-fanart.jpg"), QStringLiteral("fanart.jpg"));
    }
    const QString allOther = QStringLiteral("All Other");
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, folder, QStringLiteral("Folder"), QStringLiteral("Front Cover"), 0, TGXME.OverwriteFolderJpg,
            QStringLiteral("FolderJPG"), QString());
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, front, QStringLiteral("FrontCover"), QStringLiteral("Front Cover"), 0, TGXME.OverwriteArt, allOther, QString());
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, back, QStringLiteral("BackCover"), QStringLiteral("Back Cover"), 0, TGXME.OverwriteArt, allOther, QString());
    if (IsBoxSet && !TGXME.AbortRequested)
        ExportArtFile(Memo, Id, boxset, QStringLiteral("BoxSet"), QStringLiteral("BoxSet Cover"), 0, TGXME.OverwriteArt, allOther, QString());
    if (TitleChildText(TitleDoc, {QStringLiteral("TVWebServiceID")}).isEmpty() && !TGXME.AbortRequested)
        ExportArtFile(Memo, Id, backdrop, QStringLiteral("Backdrop"), QStringLiteral("Backdrop"), 0, TGXME.OverwriteArt, allOther, QString());

    const QString movie = TitleChildText(TitleDoc, {QStringLiteral("MovieWebServiceID")});
    if (InController() && TGXME.ExportMoviePosters && !movie.isEmpty()) {
        const QString dir = TGXME.MovieCache + Id + QLatin1Char('\\');
        const QString label = QStringLiteral("Movie Poster");
        if (!TGXME.AbortRequested)
            ExportArtFile(Memo, movie, dir + QStringLiteral("movie-poster.jpg"), QStringLiteral("MoviePoster"), label, 0,
                TGXME.OverwriteArt, allOther, QString());
        if (!TGXME.AbortRequested)
            ExportArtFile(Memo, movie, dir + QStringLiteral("movie-folder.jpg"), QStringLiteral("MovieFolder"), label, 0,
                TGXME.OverwriteArt, allOther, QString());
        if (IsBoxSet && !TGXME.AbortRequested)
            ExportArtFile(Memo, movie, dir + QStringLiteral("movie-boxset.png"), QStringLiteral("MovColBoxSet"), label, 0,
                TGXME.OverwriteArt, allOther, QString());
    }
    TGXME.TitleArtDone = true;
    return true;
}

bool ExportArtFile(TLogWindow& Memo, const QString& Id, const QString& Target, const QString& ImageType,
    const QString& Label, int Indent, bool Overwrite, const QString& Kind, const QString& Season)
{
    // No target (a cover the title does not have, no artwork base) or one named after nothing
    // (a series whose title could not be had): nothing to ask for, no hidden picture.
    if (Target.isEmpty() || NamelessFile(Target)) return true;
    const QString indent(std::max(0, Indent), QLatin1Char(' '));
    const QString shown = ShownArtPath(Target);
    if (QFileInfo::exists(MapPath(Target)) && !Overwrite) {
        LogRun(Memo, indent + QStringLiteral("      SKIPPED:  File already exists, Force Update ") + Kind + QStringLiteral(" Artwork disabled - ") + shown);
        return true;
    }
    LogRun(Memo, indent + QStringLiteral("       ") + TGXME.SAVEString + QStringLiteral(":  ") + shown);
    if (TGXME.TestExport) return true;
    if (!ExportImage(Memo, Id, ImageType, Target, Season, false))
        LogRun(Memo, indent + QStringLiteral("     SKIPPING:  The requested ") + Label + QStringLiteral(" image does not exist in My Movies for this Title"));
    return true;
}

bool ExportImage(TLogWindow& Memo, const QString& Id, const QString& ImageType, const QString& Target,
    const QString& Season, bool Scan)
{
    const QString pad = Scan ? QString() : QStringLiteral("       ");
    QString url = TGXME.BaseURL + QStringLiteral("GetImage&ID=") + MMAPIValue(Id) + QStringLiteral("&Type=") +
        MMAPIValue(APIImageType(ImageType)) + TGXME.Creds;
    if (!Season.isEmpty()) url += QStringLiteral("&FilterBy=SeasonNumber&FilterValue=") + MMAPIValue(Season);

    const QString local = MapPath(Target);
    // A location no path-map entry maps is not written (see UsableLocalPath).
    bool usable = UsableLocal(local) && (InController() || PathIsMapped(Target));
    if (InController() && !InsideMovieCache(Target)) {
        LogRun(Memo, pad + QStringLiteral("[ERROR] Refused artwork file outside the MovieCache folder:  ") + Target);
        LogErr(Memo, QStringLiteral("[ERROR] Refused artwork file outside the MovieCache folder:  ") + Target);
        CountEngineError(Scan);
        return true;
    }
    const QString folder = ExtractFilePath(Target);
    const QString localFolder = usable ? QFileInfo(local).absolutePath() : QString();
    // A missing folder is created one level deep.
    if (usable && !QFileInfo(localFolder).isDir()) QDir().mkdir(localFolder);

    if (!InController() && TGXME.RestrictExport && !InSyncFolders(Target)) {
        LogRun(Memo, QStringLiteral("       * SKIPPING:  Export Restriction enabled and file Location not in TGX Watched Sync Folder List"));
        return true;
    }

    ShowMMAPICall(Memo, url);
    tMMAPIReply reply;
    if (const auto kept = t_pictures ? t_pictures->constFind(url) : QHash<QString, QByteArray>::const_iterator();
        t_pictures && kept != t_pictures->cend()) {
        reply.Ok = true;
        reply.Bytes = *kept;
    } else {
        reply = MMAPIGet(url, false);
        if (reply.Ok && t_pictures) t_pictures->insert(url, reply.Bytes);
    }
    if (!reply.Error.isEmpty()) {
        const QString error = MaskMMAPISecrets(reply.Error);
        LogRun(Memo, (Scan ? QString() : QStringLiteral("          ")) + error);
        LogErr(Memo, error);
        CountEngineError(Scan);
        return false;
    }
    if (FailedResponse(reply.Bytes)) return false;
    if (!usable || !QFileInfo(localFolder).isDir()) {
        LogRun(Memo, pad + QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        LogErr(Memo, QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        CountEngineError(Scan);
        return false;
    }

    const bool plain = ImageType != QLatin1String("Folder") && ImageType != QLatin1String("MovieFolder") &&
        ImageType != QLatin1String("BoxSet") && ImageType != QLatin1String("TVBoxSet") && ImageType != QLatin1String("MovColBoxSet");
    try {
        QByteArray bytes;
        if (ImageType == QLatin1String("Folder") || ImageType == QLatin1String("MovieFolder"))
            bytes = FolderPicture(reply.Bytes);
        else if (!plain)
            bytes = BoxSetPicture(reply.Bytes);
        else
            bytes = PlainPicture(reply.Bytes);
        // Linux has no hidden attribute to clear and set again around the write.
        const QFileInfo info(local);
        if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
            LogRun(Memo, QStringLiteral("       SKIPPING Read-Only File:  ") + Target);
        } else {
            AtomicWriteBatchedFileOrThrow(local, bytes);
        }
    } catch (const Exception& e) {
        LogRun(Memo, pad + QStringLiteral("[ERROR] Could not create file:  ") + Target);
        LogErr(Memo, plain ? QLatin1Char('[') + e.ClassName() + QStringLiteral("] ") + e.Message() : QStringLiteral("        ") + e.ClassName() + QStringLiteral(": ") + e.Message());
        CountEngineError(Scan);
    }
    return true;
}
