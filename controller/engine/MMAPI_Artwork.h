#pragma once
// The artwork export: the one road by which the engine writes pictures. ExportTitleArt picks
// the file set of one disc title, ExportArtFile applies the overwrite, test-run and logging
// rules to one file, ExportImage downloads one picture through the API's GetImage command,
// converts it (TGXME_Pictures.h) and writes it.
//
// Targets keep their Windows form (they appear so in the logs) and are mapped through the path
// map (platform/PathMap.h) when a file is touched. In the controller every target lies in the
// title's folder below MovieCache; a target that an id or a name would put elsewhere is
// refused before any request. In the exporter a target whose mapped form is not an absolute
// local path, or that holds a ".." element, counts as a folder that is not accessible. Files
// are written to a temporary file in the target's folder and renamed over the target.
#include <QByteArray>
#include <QString>

#include <memory>

class TLogWindow;
class tXMLTree;
struct tPictureScope;
struct tPictureWorkScope;

// The API image type that an image type asks for ("Folder" and "BoxSet" ask for
// "FrontCover", "MovieFolder" and "MovColBoxSet" for "MoviePoster", "TVBoxSet" for
// "TVPoster"; any other type for itself).
QString APIImageType(const QString& ImageType);

// The artwork of one disc title (once per title: TitleArtDone). Base is, in the exporter, the
// disc's folder with a trailing backslash (fixed names inside it: folder.jpg, ...) or the path
// of an ISO image or video file (names after the file: Film.jpg, Film.mymovies-front.jpg,
// Film.mymovies-back.jpg, Film-fanart.jpg, Film.boxset.png). The exporter names only the
// covers the title's document lists (Covers/Front, Covers/Back); the controller asks for every
// cover. Always true.
bool ExportTitleArt(TLogWindow& Memo, const QString& Id, const QString& Base, const tXMLTree& TitleDoc, bool IsBoxSet);

// One file: nothing at all for an empty target or one whose file name starts with a dot (no
// line, no request); skipped when it exists and Overwrite is off, only announced in a test
// run, else ExportImage; the notice when My Movies has no such picture. Indent is a number of
// blanks in front of the lines; Kind names the overwrite option; Label the picture. Always true.
bool ExportArtFile(TLogWindow& Memo, const QString& Id, const QString& Target, const QString& ImageType,
    const QString& Label, int Indent, bool Overwrite, const QString& Kind, const QString& Season);

// Downloads, converts and writes one picture. True when it was written, or skipped by the
// restriction or the read-only rule, or refused or failed with a logged error; false when no
// picture came (My Movies has none, the request failed) or the target's folder is not
// accessible. Scan: called by the exporter's watched-flag scan (errors count as scan errors
// and are logged without indent).
bool ExportImage(TLogWindow& Memo, const QString& Id, const QString& ImageType, const QString& Target,
    const QString& Season, bool Scan);

// The target as the logs show it: the first occurrence of MovieCache replaced by "MovieCache\".
QString ShownArtPath(const QString& Target);

// While one lives on a thread, every picture that ExportImage receives there (the answer to
// one GetImage request, a "no such picture" answer included) is kept, and further files made
// from the same request are made from it without asking again: a title's front cover gives
// folder.jpg, mymovies-front.jpg and boxset.png from one download, decoded once. A request
// that got no answer is not kept (the next file asks again). The pictures go when the
// outermost scope ends; an inner scope joins the one around it.
class tPictureReuse
{
public:
    tPictureReuse();
    ~tPictureReuse();
    tPictureReuse(const tPictureReuse&) = delete;
    tPictureReuse& operator=(const tPictureReuse&) = delete;

private:
    std::unique_ptr<tPictureScope> scope_;
};

// The name of the threads a tPictureWork scope starts.
inline constexpr char kPictureWorkerName[] = "picture work";

// While one lives on a thread, ExportImage makes the files' contents (decoding, scaling,
// encoding) on a few worker threads while the engine goes on asking the API; each file is
// written, and the lines about it logged, on this thread in the order the files came, and
// every log line written meanwhile waits for the files before it, so that the logs read as if
// each file had been made at once. Asking whether a target exists waits for a file of the
// scope still being made to it; the window log's own lines (ShowMMAPICalls) and lines written
// to a log file directly wait for all of them. The scope ends when all of its files are
// written; an inner scope joins the one around it. The engine's thread only: the workers touch
// no engine state.
class tPictureWork
{
public:
    tPictureWork();
    ~tPictureWork();
    tPictureWork(const tPictureWork&) = delete;
    tPictureWork& operator=(const tPictureWork&) = delete;

private:
    std::unique_ptr<tPictureWorkScope> scope_;
};

// Inside a tPictureWork scope with files still being made: queues a log line behind them
// (true); else false and the caller writes it (ExportLogWrite).
bool DeferExportLogLine(TLogWindow& Memo, bool ToErrors, const QString& Line, bool Echo);
// Writes every file of the scope on this thread, waiting for them, with the lines behind them.
void FinishPendingPictures();
