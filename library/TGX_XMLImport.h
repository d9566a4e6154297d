#pragma once
// The My Movies XML import of a stand-alone movie sync: walks the folders of
// Ctx.Directories, loads the document of every disc entry, recognises its kind by the root
// element (series, episode, movie, title, enciphered) and imports it into Ctx.MovieDB with
// the document parser, adding titles, series parents, seasons and episodes as needed.
// Folders whose document is missing, enciphered or unreadable become placeholder titles.
//
// Progress and the end of the run go out as "Target=Value" texts through Ctx.Progress (on
// the importing thread). The import changes Ctx.MovieDB only while it holds Ctx.DBLock
// (one folder at a time), so another thread never sees a half-changed library.
#include "library/MyMoviesXML.h"
#include "library/TGX_LibraryContext.h"

#include <QDomElement>
#include <QString>
#include <functional>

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
    // An episode document of disc entry D of folder F whose folder has its parent.
    void ImportEpisode(int F, int D, const QString& file, const QDomElement& root,
        const std::function<int(const QString&, const QString&)>& appendTitle,
        const std::function<void(const QString&)>& perfLine, const std::function<void()>& perfBlank);

    tLibraryContext& Ctx;
};
