#pragma once
// The My Movies XML import of a stand-alone movie sync: walks the folders of
// Ctx.Directories, loads the document of every disc entry, recognises its kind by the root
// element (series, episode, movie, title, enciphered) and imports it into Ctx.MovieDB with
// the document parser, adding titles, series parents, seasons and episodes as needed.
// Folders whose document is missing, enciphered or unreadable become placeholder titles.
//
// Progress and the end of the run go out as "Target=Value" texts through Ctx.Progress (on
// the importing thread). The documents are read, parsed and read into title and episode
// records ahead on a few threads (Ctx.Options.ImportReaders); merging them into the library
// stays on the importing thread, in order, so the library comes out as from a run that reads
// every document itself. The import changes Ctx.MovieDB only while it holds Ctx.DBLock
// (one folder at a time), so another thread never sees a half-changed library.
#include "library/MyMoviesXML.h"
#include "library/TGX_LibraryContext.h"

#include <QDomElement>
#include <memory>
#include <QString>
#include <functional>

struct tEpisodeDocument;

class TXMLImport final
{
public:
    explicit TXMLImport(tLibraryContext& aCtx);

    // Hands Msg to Ctx.Progress; nothing without one.
    void SendMessageToMainThread(const QString& Msg) const;
    // The placeholder title for disc entry D of folder I ("Encrypted", "Corrupted" or
    // "Missing"); TitAdded is a title already appended for this document, or -1.
    void SyncException(int I, int D, const QString& ExType, int TitAdded, const QString& FileName);

    // The whole import on the calling thread.
    void Execute();

private:
    bool StopRequested() const { return Ctx.Stopped && Ctx.Stopped(); }
    struct Run;
    struct FolderTiming;
    struct EntryDocument;

    // Every folder of Ctx.Directories in order; the run's lookups and readers are handed
    // back, to be freed once the end is announced.
    std::unique_ptr<Run> ImportFolders();
    void ImportFolder(Run& run, int f);
    // Disc entry D of folder f; true when an episode put its series' entry before itself,
    // so that the episode comes again at D + 1.
    bool ImportEntry(Run& run, FolderTiming& timing, int f, int D);
    void ImportMediaWithoutDocument(int f, int D);
    void ImportSeriesDocument(int f, int D, EntryDocument& entry);
    bool ImportEpisodeDocument(FolderTiming& timing, int f, int D, EntryDocument& entry);
    void ImportMovieDocument(int f, int D, EntryDocument& entry);
    void ImportTitleDocument(Run& run, FolderTiming& timing, int f, int D, EntryDocument& entry);
    void ImportEncipheredDocument(int f, int D, EntryDocument& entry);
    void ImportBadDocument(int f, int D, EntryDocument& entry);
    int AppendTitle(EntryDocument& entry, const QString& id, const QString& directory);
    void WriteMovieIdFile(const QString& file, const QString& id);
    // The end of the run for the waiting screen; the run is freed after the first notice.
    void AnnounceEnd(std::unique_ptr<Run>& run);

    // An episode document of disc entry D of folder F whose folder has its parent.
    void ImportEpisode(int F, int D, const QString& file, tEpisodeDocument& doc,
        const std::function<int(const QString&, const QString&)>& appendTitle,
        const std::function<void(const QString&)>& perfLine, const std::function<void()>& perfBlank);

    tLibraryContext& Ctx;
};
