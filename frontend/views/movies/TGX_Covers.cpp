/*
 * Finds the picture files for title and album covers, decodes them through a shared cache and
 * hands them to the drawing routines. A title cover goes through three steps: PlanDVDCover chooses
 * the files, PrepareDVDCover gathers pictures and badges from the global state, and
 * ComposeTitleCover draws them. Album covers are made in ComposeCDCover as a chain of guarded
 * stages, so that a failed stage lowers the result without stopping the rest. The batch routines
 * plan on the calling thread and give the pool only decoding or drawing work. Wherever a file is
 * looked for, its Windows-style path is first turned into a local one.
 */
#include "frontend/views/movies/TGX_Covers.h"

#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/common/TGX_PictureCache.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/Exceptions.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentMap>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <array>
#include <cmath>
#include <thread>
#include <vector>
#include <utility>

namespace {

// The hook CoverColourChoice decides when it is set; otherwise the number is random from 1 to 6,
// as the upper bound of bounded is exclusive.
int ChooseColour()
{
    if (CoverColourChoice)
        return CoverColourChoice();
    // Re-seeded from the clock at every call.
    QRandomGenerator g(quint32(QDateTime::currentMSecsSinceEpoch() ^ (QDateTime::currentMSecsSinceEpoch() >> 32)) ^
        QRandomGenerator::system()->generate());
    return int(g.bounded(1, 7));
}

// The picture of a file; with Fit above 0 a larger picture is decoded straight down to at most
// Fit x Fit (each side on its own: the picture is stretched to a square cell anyway).
QImage DecodePicture(const QString& path, int Fit = 0)
{
    QImageReader r(path);
    // The picture is taken as stored; an orientation noted in the file is not applied.
    r.setAutoTransform(false);
    // The size is asked for before decoding, so that a picture over the limit is refused before
    // memory is taken for its pixels.
    const QSize full = r.size();
    if (!PictureSizeAllowed(full))
        throw EPictureTooLarge(QStringLiteral("The picture \"") + path + QStringLiteral("\" is too large (%1 x %2 pixels)").arg(full.width()).arg(full.height()));
    // Pictures are only made smaller, each side by itself: with Fit 300, 1200 x 200 is decoded to
    // 300 x 200. When the reader cannot tell the size, the picture is decoded whole.
    if (Fit > 0 && full.isValid() && (full.width() > Fit || full.height() > Fit))
        r.setScaledSize(QSize(std::min(full.width(), Fit), std::min(full.height(), Fit)));
    QImage img = r.read();
    if (img.isNull())
        throw EReadError(QStringLiteral("Cannot read the picture \"") + path + QStringLiteral("\": ") + r.errorString());
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Covers come back into view again and again: their pictures are decoded once (per size).
QImage ReadPicture(const QString& path, int Fit = 0)
{
    // The full picture is kept under its path alone and a fitted one under path and Fit, so a
    // reduced copy is not handed out where the full one is wanted.
    if (Fit <= 0)
        return CoverPictureCache().Get(path, [](const QString& p) { return DecodePicture(p); });
    return CoverPictureCache().Get(
        path, QString::number(Fit), [Fit](const QString& p) { return DecodePicture(p, Fit); });
}

// A Windows or local path as it is reached here, found without regard to case.
QString Local(const QString& path)
{
    if (path.isEmpty())
        return path;
    return ResolveCaseInsensitive(MapPath(path));
}

// A folder of that name does not count. An empty path is ruled out first.
bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(Local(path)).isFile(); }

void PerfLine(QElapsedTimer& t, const QString& text)
{
    if (!Settings.PerfMon)
        return;
    // The text brings its own closing bracket, giving lines such as "[0.0123] DPT Begin", in
    // seconds since the caller started t.
    AppendString(ProgramDir() + QStringLiteral("Logs/CreateCoverPerfLog.txt"),
        QLatin1Char('[') + QLocale::c().toString(t.nsecsElapsed() / 1e9, 'f', 4) + text);
}

} // namespace

void DoProjectiveTransformation(QImage& Dest, const QString& SrcFilename, const RProjectiveCoordinates& Corners)
{
    QElapsedTimer t;
    t.start();
    PerfLine(t, QStringLiteral("] DPT Begin"));
    const QString local = Local(SrcFilename);
    // The message carries the path as the caller gave it, not the local one it was looked up
    // under.
    if (!QFileInfo(local).isFile())
        throw Exception(QStringLiteral("can't find input file ") + SrcFilename);
    PerfLine(t, QStringLiteral("] DPT Created SrcImage & ProjectiveTransformation"));
    PerfLine(t, QStringLiteral("] DPT Created SrcBitmap, TkernelResmaple and TempBitmap"));
    // Read at full size through the cache, so drawing the same box set again needs no second
    // decoding while the entry is kept.
    const QImage src = ReadPicture(local);
    PerfLine(t, QStringLiteral("] DPT Loaded SrcImage"));
    PerfLine(t, QStringLiteral("] DPT Assigned SrcImage to SrcBitmap"));
    PerfLine(t, QStringLiteral("] DPT Defined Rectangles"));
    // The work lies in ReadPicture and here; the log lines that follow each other directly have
    // nothing to measure between them.
    ProjectImage(Dest, src, Corners);
    PerfLine(t, QStringLiteral("] DPT TempBitmap.SetSize & StretchTransfer complete"));
    PerfLine(t, QStringLiteral("] DPT SrcBitmap.SetSize & TempBitmap.DrawTo complete"));
    PerfLine(t, QStringLiteral("] DPT SrcRect := FloatRect complete"));
    PerfLine(t, QStringLiteral("] DPT Transform complete"));
    PerfLine(t, QStringLiteral("] DPT END"));
}

// ---- title covers ------------------------------------------------------------------------------

namespace {

// In these rows a series or collection is shown as a single framed cover unless the caller forces
// the box-set form. The answer follows the global Row, so the same title can be planned
// differently from one row to the next.
bool FlatRow()
{
    switch (Row) {
    case RowFanArt:
    case RowFanArtZoom:
    case RowActorCrewDetail:
    case RowSeriesFanArt:
    case RowSeriesFanArtZoom:
    case RowBoxSetDetail:
    case RowBoxFanArt:
    case RowBoxFanArtZoom:
        return true;
    default:
        return false;
    }
}

// The layer below the cover picture; Over has to map the numbers to the same frames, or the two
// layers would come from different cases. A number outside 1 to 3 gets the DVD frame.
const QImage& Under(int frame)
{
    switch (frame) {
    case 1:
        return Covers.iHDDVD_Under.Image();
    case 2:
        return Covers.iBluRay_Under.Image();
    case 3:
        return Covers.i4KUltra_Under.Image();
    default:
        return Covers.iDVD_Under.Image();
    }
}

const QImage& Over(int frame)
{
    switch (frame) {
    case 1:
        return Covers.iHDDVD_Over.Image();
    case 2:
        return Covers.iBluRay_Over.Image();
    case 3:
        return Covers.i4KUltra_Over.Image();
    default:
        return Covers.iDVD_Over.Image();
    }
}

} // namespace

// Only chooses files and decodes nothing. Throws ERangeError for a bad index. File is empty
// exactly when Missing is set, and an empty BoxSetFile means that there is no ready box-set
// picture.
tDVDCoverPlan PlanDVDCover(int X, bool Back, bool ForceBoxSet)
{
    if (X < 0 || X >= MovieDB.Title.size())
        throw ERangeError(QStringLiteral("Title index %1 out of range").arg(X));
    const tTitle& t = std::as_const(MovieDB.Title)[X];
    tDVDCoverPlan plan;
    // The box-set form needs the profile's box-set part loaded, a title that is a parent or a
    // collection, and either ForceBoxSet or a row that is not flat.
    plan.BoxSet = CoverProfile.Boxset.Loaded && (t.TVSeriesParent || t.SeriesBoxSetParent || t.MediaType == mtCols) &&
        (ForceBoxSet || !FlatRow());
    plan.Frame = CoverFrameFor(CoverProfile, int(t.DiscType));

    const bool localArt = Settings.LocalArt;
    auto folderPath = [&](const QString& n) {
        // Paths are put together in Windows form with backslashes; Local turns them into reachable
        // ones when a file is tested or returned.
        return Settings.UseQHB ? QHBShareDir + t.ID + QLatin1Char('\\') + n : t.Directory + QLatin1Char('\\') + n;
    };
    auto cachePath = [&](const QString& n) { return ArtCacheDir + t.ID + QLatin1Char('\\') + n; };
    QString F;
    bool missing = false;
    if (Back) {
        if (localArt) {
            F = cachePath(t.ImgCoverBack);
            // Without a cached copy the title's own folder is named instead; whether the file is
            // there is tested at the end, for all branches together.
            if (t.ImgCoverBack.isEmpty() || !FileExists(F)) {
                if (t.ImgCoverBack.isEmpty())
                    missing = true;
                else
                    F = folderPath(t.ImgCoverBack);
            }
        } else if (t.ImgCoverBack.isEmpty()) {
            missing = true;
        } else {
            F = t.Directory + QLatin1Char('\\') + t.ImgCoverBack;
        }
    } else {
        QString P;
        // The separate movie poster is considered only for plain movies, from the cache first and
        // then from the share. P stays empty when neither has it, and the usual pictures follow.
        if (t.MediaType == mtMovie && UseQHB && Settings.UseMoviePosters) {
            if (localArt && FileExists(cachePath(QStringLiteral("movie-folder.jpg"))))
                P = cachePath(QStringLiteral("movie-folder.jpg"));
            else if (FileExists(QHBShareDir + t.ID + QStringLiteral("\\movie-folder.jpg")))
                P = QHBShareDir + t.ID + QStringLiteral("\\movie-folder.jpg");
        }
        // The first two choices are known to exist; the later ones are taken because their name is
        // filled in and are tested below. ImgCoverFront therefore comes into play only when
        // ImgFolder is empty, not when its file is absent.
        if (!P.isEmpty())
            F = P;
        else if (localArt && !t.ImgFolder.isEmpty() && FileExists(cachePath(t.ImgFolder)))
            F = cachePath(t.ImgFolder);
        else if (!t.ImgFolder.isEmpty())
            F = folderPath(t.ImgFolder);
        else if (!t.ImgCoverFront.isEmpty())
            F = folderPath(t.ImgCoverFront);
        else
            missing = true;
        if (plan.BoxSet) {
            QString B;
            if (localArt) {
                // The ready picture is expected beside the cover under a related name:
                // "movie-folder.jpg" becomes "movie-boxset.png".
                const QString first = !P.isEmpty() ? ReplaceFirstCI(P, QStringLiteral("folder.jpg"), QStringLiteral("boxset.png"))
                                                   : BoxSetFileName(cachePath(t.ImgFolder));
                if (FileExists(first)) {
                    B = first;
                } else {
                    // Nothing in the cache, so the same name is tried where the cover itself comes
                    // from.
                    const QString second = !P.isEmpty() ? BoxSetFileName(P)
                        : !t.ImgFolder.isEmpty()        ? BoxSetFileName(folderPath(t.ImgFolder))
                        : !t.ImgCoverFront.isEmpty()    ? BoxSetFileName(folderPath(t.ImgCoverFront))
                                                        : first;
                    if (FileExists(second))
                        B = second;
                }
            } else {
                const QString cand = !P.isEmpty() ? QHBShareDir + t.ID + QStringLiteral("\\movie-boxset.png") : BoxSetFileName(F);
                if (!F.isEmpty() && FileExists(cand))
                    B = cand;
            }
            // Left empty, this makes PrepareDVDCover warp the front cover into the box-set
            // template.
            plan.BoxSetFile = B.isEmpty() ? QString() : Local(B);
        }
    }
    // The one test that covers the front and back branches alike: a chosen name whose file is not
    // there counts as missing.
    if (!missing && !FileExists(F))
        missing = true;
    plan.Missing = missing;
    plan.File = missing ? QString() : Local(F);
    return plan;
}

namespace {

// What a title's cover is composed from, found on the main thread: the profile frame and the
// parts (a box set's warp reads its file when it runs).
struct tDVDCoverJob
{
    // The number that Under and Over choose the case by.
    int Frame = 0;
    tTitleCoverParts Parts;
};

// Reads the title list, the settings, the watched states and the skin, so it has to run before the
// work goes to the pool. Faults in planning or reading pass on to the caller.
tDVDCoverJob PrepareDVDCover(int X, bool Back, bool ForceBoxSet)
{
    const tDVDCoverPlan plan = PlanDVDCover(X, Back, ForceBoxSet);
    const tTitle& t = std::as_const(MovieDB.Title)[X];
    tTitleCoverParts parts;
    parts.BoxSet = plan.BoxSet;
    parts.Back = Back;
    parts.Missing = plan.Missing;
    if (plan.BoxSet) {
        parts.Template = plan.Missing ? Covers.iBoxSetMissing.Image() : Covers.iBoxSet.Image();
        // A ready picture is used only when the cover itself was found too; otherwise the missing
        // template stands alone.
        parts.ReadyBoxSet = !plan.Missing && !plan.BoxSetFile.isEmpty();
        if (parts.ReadyBoxSet)
            parts.Cover = ReadPicture(plan.BoxSetFile);
        else if (!plan.Missing)
            parts.Warp = [file = plan.File](QImage& Dest, const RProjectiveCoordinates& Corners) {
                // The file name was captured by value, because the plan is gone by the time the
                // warp runs.
                DoProjectiveTransformation(Dest, file, Corners);
            };
        parts.Overlays = Settings.ShowOverlays;
    } else {
        // Template and Cover stay empty here, which leads PutDVDCover to clear its control.
        if (Back && plan.Missing)
            return {plan.Frame, parts}; // composed to nothing
        parts.Template = Under(plan.Frame);
        parts.Over = Over(plan.Frame);
        parts.Cover = plan.Missing ? Covers.iMissing.Image() : ReadPicture(plan.File);
        parts.Overlays = !Back && Settings.ShowOverlays;
    }
    if (parts.Overlays) {
        // The fifth argument chooses between the box set's watched state and the title's own.
        // CoverInputs carries both, so a change in either shows there.
        if (plan.BoxSet)
            parts.Watched = UseQHB ? GetWatchedStatus(X, -1, -1, -1.0, true, false) : t.BoxSetWatched;
        else
            parts.Watched = UseQHB ? GetWatchedStatus(X, -1, -1, -1.0, false, false) : t.WatchedTGX;
        parts.WatchList = UseQHB ? GetWatchListStatus(X) : t.WatchList;
        parts.New = t.New;
        // Badge pictures are fetched only for the flags that are set; for the others the parts
        // stay empty.
        if (parts.Watched)
            parts.GreenCheck = SkinImage(QStringLiteral("ImageGreenCheck"));
        if (parts.WatchList)
            parts.WatchListRibbon = SkinImage(QStringLiteral("ImageWatchListRibbon"));
        if (t.New && !Covers.iNew.IsNull())
            parts.NewBadge = Covers.iNew.Image();
        // Offline and in-drive badges belong to a single disc, so a box set gets neither.
        if (!plan.BoxSet) {
            parts.Offline = !t.Online && !Covers.iOffline.IsNull();
            if (parts.Offline)
                parts.OfflineBadge = Covers.iOffline.Image();
            parts.InDrive = t.InDrive;
            if (t.InDrive) {
                const ui::TPicture& badge = t.DiscType == dtDVD ? Covers.iInDriveDVD
                    : t.DiscType == dtHDDVD                     ? Covers.iInDriveHD
                    : t.DiscType == dtBluray                    ? Covers.iInDriveBD
                    : t.DiscType == dt4KUltraHD                 ? Covers.iInDriveHD
                                                                : Covers.iInDrive;
                parts.InDriveBadge = badge.Image();
            }
        }
    }
    return {plan.Frame, parts};
}

} // namespace

QImage ComposeDVDCover(int X, bool Back, bool ForceBoxSet)
{
    const tDVDCoverJob job = PrepareDVDCover(X, Back, ForceBoxSet);
    return ComposeTitleCover(CoverProfile, job.Frame, job.Parts);
}

void ReadDVDCoverPicturesAhead(const QList<int>& Titles)
{
    QStringList files;
    for (const int x : Titles) {
        try {
            // Planned with the same arguments as in ComposeDVDCovers, so that the files read here
            // are those its covers will ask the cache for.
            const tDVDCoverPlan plan = PlanDVDCover(x, false, false);
            if (plan.Missing)
                continue;
            // What PrepareDVDCover reads through the cache: a ready box-set picture or the
            // framed cover's picture (a warped box set reads its file itself).
            const QString& file = plan.BoxSet ? plan.BoxSetFile : plan.File;
            // A file shared by several titles is listed once, so that two threads do not decode it
            // side by side.
            if (!file.isEmpty() && !files.contains(file))
                files.append(file);
        } catch (const std::exception&) {
            // planned again, and reported, by the composition
        }
    }
    // A single picture gains nothing from the pool and is read when its cover is composed.
    if (files.size() < 2)
        return;
    // Returns only when every file has been tried, so the caller finds the pictures in the cache.
    // Faults are caught inside, as one leaving the function would be passed on to the caller of
    // blockingMap.
    QtConcurrent::blockingMap(files, [](const QString& file) {
        try {
            ReadPicture(file);
        } catch (const std::exception&) {
            // read again, and reported, by the composition
        }
    });
}

// The result has one entry for each title, in the order of Titles; a title that could not be
// prepared has a null picture there.
QList<QImage> ComposeDVDCovers(const QList<int>& Titles)
{
    // Sized in full before the work starts: each task writes only its own element, so no lock is
    // needed as long as the vector is not resized meanwhile.
    std::vector<QImage> out(size_t(Titles.size()));
    // The parts are found here; framed covers are composed side by side on the pool (pure
    // picture work on copies), box sets here (their warps read files).
    struct tSlot
    {
        // The place in Titles and in out, not the title's index in the library.
        int Index = 0;
        tDVDCoverJob Job;
    };
    std::vector<tSlot> framed;
    const ScopedFolderListings listings; // the covers' folders listed once for all of them
    // Fills the cache on several threads first, so that the loop below mostly picks up decoded
    // pictures instead of reading them one after another.
    ReadDVDCoverPicturesAhead(Titles);
    for (int i = 0; i < Titles.size(); ++i) {
        try {
            tDVDCoverJob job = PrepareDVDCover(Titles.at(i), false, false);
            if (job.Parts.BoxSet)
                out[size_t(i)] = ComposeTitleCover(CoverProfile, job.Frame, job.Parts);
            else
                framed.push_back({i, std::move(job)});
        } catch (const std::exception&) {
            // left null: composed (and reported) one by one
        }
    }
    // The tasks draw from this copy and do not touch the global profile.
    const tCoverProfile profile = CoverProfile;
    if (framed.size() < 2) {
        for (const tSlot& f : framed)
            out[size_t(f.Index)] = ComposeTitleCover(profile, f.Job.Frame, f.Job.Parts);
    } else {
        QtConcurrent::blockingMap(framed, [&profile, &out](const tSlot& f) {
            out[size_t(f.Index)] = ComposeTitleCover(profile, f.Job.Frame, f.Job.Parts);
        });
    }
    return QList<QImage>(out.begin(), out.end());
}

QImage CreateMissingBanner(int Season)
{
    QString text;
    tColourPair colours{0xFF49688D, 0xFFFFFFFF};
    try {
        text = Translation->fSeason + QLatin1Char(' ') + QString::number(Season);
        // With settings 2 and 4 the fixed colour pair stays; the others get a chosen one. After a
        // fault the banner is still drawn, with whatever text and colours were set by then.
        if (Settings.SeasonButtons != 2 && Settings.SeasonButtons != 4)
            colours = CoverColourPair(ChooseColour());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMissingBanner-S&C"), e);
    }
    return DrawMissingBanner(text, colours);
}

// ---- album covers ------------------------------------------------------------------------------

QImage CreateMissingCDCover(int Index)
{
    // Drawn at twice the display size, and at least 1 so that the picture has an area even when
    // CDCoverSize is 0.
    const int size = std::max(2 * CDCoverSize, 1);
    const int fontSize = RowCount == 4 ? 51 : RowCount == 5 ? 40
                                                            : 68;
    // Pair 6 remains if choosing a colour fails.
    tColourPair colours = CoverColourPair(6);
    try {
        colours = CoverColourPair(ChooseColour());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMissingCDCover-S&C"), e);
    }
    QString text;
    try {
        // Thrown and caught within this block: a bad index is logged and gives a cover without a
        // name, not a fault for the caller.
        if (Index < 0 || Index >= MusicDB.Albums.size())
            throw ERangeError(QStringLiteral("Album index %1 out of range").arg(Index));
        text = WrapAlbumName(MusicDB.Albums[Index].Album);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMissingCDCover-Parsing"), e);
    }
    return DrawMissingAlbumCover(text, size, fontSize, colours, SkinImage(QStringLiteral("MissingCDCoverOverlay")));
}

namespace {

// A lost network drive is probed at most once per drive every 30 s.
void LostDriveRule(const QString& F, const QString& Location)
{
    // Only paths that begin with a drive letter are looked at; a share named by \\server has no
    // drive to refresh.
    if (F.size() < 2 || F[1] != QLatin1Char(':'))
        return;
    const QChar letter = F[0].toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        return;
    QString folder = Location;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    // The folder can be reached, so only the picture is absent and the drive needs no refresh.
    if (QFileInfo(Local(folder)).isDir())
        return;
    const qint64 now = AlbumDriveClock ? AlbumDriveClock() : QDateTime::currentMSecsSinceEpoch();
    const auto it = AlbumDriveProbes.constFind(letter);
    // Measured from the last probe of the same letter: after one at 10000 ms, a call at 39999 is
    // skipped and one at 40000 probes again.
    if (it != AlbumDriveProbes.constEnd() && now - *it < 30000)
        return;
    // Noted before the refresh, so that a refresh that fails also holds off the next one for 30
    // seconds.
    AlbumDriveProbes.insert(letter, now);
    if (AlbumDriveRefresh)
        AlbumDriveRefresh(letter);
    else
        RefreshMappedDrive(letter);
}

// Runs one step and reports its fault under tag. It can only turn result to false, not to true, so
// an earlier failure survives later steps, which still run on what is there.
template <typename Fn>
void Stage(const char* tag, bool& result, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ReportCoverFault(QString::fromLatin1(tag), e);
        result = false;
    }
}

} // namespace

void ReportCoverFault(const QString& Routine, const std::exception& e)
{
    // Only over-large pictures are held back to one log entry per text. The same cover is composed
    // again and again, and each time would log the same line; other faults go to ReportError every
    // time.
    if (!dynamic_cast<const EPictureTooLarge*>(&e)) {
        ReportError(Routine, e);
        return;
    }
    static QMutex lock;
    static QSet<QString> logged;
    const QString text = FormatFault(Routine, e);
    {
        // Held just for the look-up and the insert, so that of several threads with the same fault
        // only one goes on to write.
        QMutexLocker l(&lock);
        if (logged.contains(text))
            return;
        logged.insert(text);
    }
    AppendString(ErrorLogFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_ErrorLog.txt")) : ErrorLogFile, LogSafeText(text));
}

// Fit has to match the later request, as it is part of the cache key. ComposeCDCover asks for a
// fitted picture only without border and without resizing; in the other cases it wants the full
// one, so Fit must be 0 here to be of use.
void PrefetchCDCovers(const QList<int>& Indexes, int Fit)
{
    // The files are found here on the calling thread; only the decoding runs on the pool.
    QStringList files;
    for (int i : Indexes) {
        if (i < 0 || i >= MusicDB.Albums.size())
            continue;
        const tMusic& album = MusicDB.Albums[i];
        const QString cached = AlbumCacheDir + album.ID + QStringLiteral("_Folder.jpg");
        const QString folder = album.Location + QStringLiteral("Folder.jpg");
        // The same order as in ComposeCDCover, cache before album folder; with another order the
        // wrong file would be decoded ahead.
        if (Settings.LocalAlbumArt && FileExists(cached))
            files << Local(cached);
        else if (FileExists(folder))
            files << Local(folder);
    }
    if (files.size() < 2)
        return;
    QtConcurrent::blockingMap(files, [Fit](const QString& f) {
        try {
            ReadPicture(f, Fit);
        } catch (...) {
            // reported when the cover itself is made
        }
    });
}

tCDCoverResult ComposeCDCover(int Index, bool Border, bool Resize, int Size, int Fit)
{
    tCDCoverResult r;
    if (Index < 0 || Index >= MusicDB.Albums.size())
        throw ERangeError(QStringLiteral("Album index %1 out of range").arg(Index));
    const tMusic& album = MusicDB.Albums[Index];
    QString F;
    bool found = false;
    if (Settings.LocalAlbumArt && FileExists(AlbumCacheDir + album.ID + QStringLiteral("_Folder.jpg"))) {
        F = AlbumCacheDir + album.ID + QStringLiteral("_Folder.jpg");
        found = true;
    } else {
        // Location is joined as it stands, so it has to end with a separator.
        F = album.Location + QStringLiteral("Folder.jpg");
        if (!FileExists(F))
            LostDriveRule(F, album.Location);
        // Tested again because the refresh in LostDriveRule may have brought the drive back.
        found = FileExists(F);
    }
    if (!Border) {
        if (found) {
            r.Result = true;
            // With Resize the full picture is read, since ShrinkAlbumCover does the scaling; Fit
            // applies only when the picture is used as it is.
            Stage("CreateCDCover-LBM", r.Result, [&] { r.Picture = ReadPicture(Local(F), Resize ? 0 : Fit); });
        } else {
            r.Result = true;
            Stage("CreateCDCover-TGXDC", r.Result, [&] { r.Picture = CreateMissingCDCover(Index); });
        }
    } else {
        // Kept apart from r.Result, which this stage sets itself: false here means that loading or
        // drawing threw, and the result is then lowered after the stage.
        bool ok = true;
        QImage temp;
        Stage("CreateCDCover-LTBM", ok, [&] {
            if (found) {
                temp = ReadPicture(Local(F));
                r.Result = true;
            } else {
                temp = CreateMissingCDCover(Index);
                r.Result = false;
            }
        });
        if (!ok)
            r.Result = false;
        // The shadow is the canvas, the album goes onto it and the border comes last, over the
        // album's edges; another order would cover up what was drawn before.
        Stage("CreateCDCover-ACSB", r.Result, [&] {
            r.Picture = SkinImage(QStringLiteral("ImageCDCoverShadow")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        });
        Stage("CreateCDCover-CCOSBM", r.Result, [&] { DrawAlbumOnShadow(r.Picture, temp); });
        Stage("CreateCDCover-DBOBM", r.Result,
            [&] { DrawAlbumBorder(r.Picture, SkinImage(QStringLiteral("ImageCDCoverBorder"))); });
    }
    // Runs for both forms on the finished picture: shrunk to Size, smoothed, and only then given
    // its drop shadow, so that the smoothing does not touch the shadow.
    if (Resize) {
        QImage small;
        Stage("CreateCDCover-Resize-A", r.Result, [&] { small = ShrinkAlbumCover(r.Picture, Size); });
        Stage("CreateCDCover-Resize-B", r.Result, [&] { SmoothVertical(small); });
        Stage("CreateCDCover-Resize-C", r.Result, [&] {
            r.Picture = small;
            DrawAlbumDropShadow(r.Picture, SkinImage(QStringLiteral("ImageMusicSSDropShadow")), Size);
        });
    }
    return r;
}
