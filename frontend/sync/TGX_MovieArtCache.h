#pragma once
// The movie artwork cache: MovieCache/ of the program folder (ArtCacheDir) holds one folder
// per title, named after the title's id, with copies of the title's artwork. After every
// library import worker threads bring it in line with the library: GetSubDirectoryInfo lists
// what the cache holds, UpdateMovieArt copies what is missing or changed (from the
// controller's share, else from the title folders) and deletes what no title uses any more,
// UpdateChangedMovieArt copies the share folders of the titles a changes library brought.
//
// Each run is one tArtCacheRun (its lock, listing and error list) held by shared ownership by
// the threads and by the delivery of their messages; one run works at a time, the next one
// starts once the previous has reported its end. Ids and stored paths become cache names only
// when they stay inside the cache; nothing outside the share and the cache is touched.
#include "frontend/data/TGX_ArtCacheTypes.h"
#include "frontend/data/TGX_MovieArtService.h"
#include "shared/TGX_Types_Shared.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// One artwork file of a title: where it is read (Windows form, mapped at access) and its
// name in the title's cache folder (relative, '\' separated as stored).
struct tArtPath
{
    QString Source;
    QString Target;
    bool OnlyWhenExists = false; // the controller-only pictures
};

// Whether a title id can name a cache folder: not empty, no separator, no "..", not only dots.
bool SafeTitleId(const QString& Id);
// What a run needs of a title: its id and name, and the fields that name its pictures. A run
// holds these, not the library's titles: a run that shared the library's list would make the
// main thread's next change to the library copy the whole list.
struct tArtTitle
{
    QString ID;
    QString Title;
    QString Directory;
    QString ImgFolder;
    QString ImgFanArt;
    QString ImgCoverFront;
    QString ImgCoverBack;
    QString ImgSeriesBanner;
    bool TVSeriesParent = false;
    QList<tSeason> Season;
};
tArtTitle ArtTitle(const tTitle& Title);
QList<tArtTitle> ArtTitles(const QList<tTitle>& Titles);

// The box-set picture derived from a folder picture path ("" when nothing is derived): for a
// series parent the first "poster.jpg" becomes "boxset.png"; otherwise the first "folder.jpg"
// becomes "boxset.png" and then the first ".jpg" ".boxset.png" (ignoring case).
QString BoxSetArtName(const QString& ImgFolder, bool SeriesParent);
// The artwork paths of a title in the cache's order. With a controller every source is
// ShareDir + id + "\" + the stored path; without, the title-relative fields are read from
// the title's folder and the series fields as stored. Paths that would leave the title's
// folder are left out and described in Unsafe.
QList<tArtPath> TitleArtPaths(const tArtTitle& Title, bool UseQHB, const QString& ShareDir, QStringList* Unsafe);

// Waits of a run (tests scale them down).
struct tArtCacheLimits
{
    int ListingPollMs = 100;
    int ListingPolls = 6000;   // about 10 minutes
    int ListingLogEvery = 600; // a "still waiting" line
};

struct tArtCacheRun
{
    // What the run works with, taken when it was made.
    QString CacheDir; // ArtCacheDir: local, with its trailing '/'
    QString ShareDir; // QHBShareDir: "\\host\QHB\MovieCache\"
    QString LogsDir;  // the program's Logs/
    bool UseQHB = false;
    tArtCacheLimits Limits;
    // Set when the program closes: the workers stop at the next title or folder.
    std::shared_ptr<std::atomic<bool>> Stop = std::make_shared<std::atomic<bool>>(false);
    // Raises EAbort once Stop is set.
    void CheckStop() const;

    // This run's CriticalSection_Cache, and what it guards.
    QRecursiveMutex Lock;
    QList<tArtCacheDirRec> ArtCacheDirs;
    bool SubDirScanDone = false;

    void AddError(const QString& Text);
    QStringList Errors() const;

private:
    mutable QMutex errorsLock_;
    QStringList errors_;
};

// A run made from the settings and the program folder.
std::shared_ptr<tArtCacheRun> NewArtCacheRun(const tArtCacheLimits& Limits = {});

// The workers, on the calling thread. Send delivers "MovieArtSyncInProgress=False" (on the
// main thread, waiting for it).
using tArtMessageSender = std::function<void(const QString&)>;
void GetSubDirectoryInfo(tArtCacheRun& Run);


void UpdateMovieArt(tArtCacheRun& Run, const QList<tArtTitle>& Titles, const tArtMessageSender& Send);
void UpdateChangedMovieArt(tArtCacheRun& Run, const QList<tArtTitle>& Titles, const tArtMessageSender& Send);

// The service: ConnectToQHBShare and the share test, and the runs on threads of their own at
// low priority. Receiver is the main form's ThreadCallbackHandler; before a run's first
// message ArtCacheErrorLog is given the run's errors, which the receiver saves and frees.
class tMovieArtCache final : public tMovieArtService
{
public:
    explicit tMovieArtCache(std::function<void(const QString&)> Receiver);
    // Stops the runs at their next title or folder and waits (up to 5 s) for their threads.
    ~tMovieArtCache() override;

    void ConnectToQHBShare() override;
    void QHBShareConnectivityTest() override;
    void StartArtCacheListing() override;
    void StartUpdateMovieArt() override;
    void StartUpdateChangedMovieArt(const QList<tTitle>& Titles) override;

    void SetLimits(const tArtCacheLimits& Limits) { limits_ = Limits; }
    // Whether no run works or waits (tests wait on it while pumping messages).
    bool Idle() const;

    struct tState;

private:
    std::shared_ptr<tState> state_;
    tArtCacheLimits limits_;
};
