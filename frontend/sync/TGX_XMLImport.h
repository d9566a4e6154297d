#pragma once
// The My Movies XML import of a stand-alone movie sync: a worker thread walks the folders
// of Directories, loads the document of every disc entry, recognises its kind by the root
// element (series, episode, movie, title, enciphered) and imports it into MovieDB with
// the document parser, adding titles, series parents, seasons and episodes as needed.
// Folders whose document is missing, enciphered or unreadable become placeholder titles.
//
// Progress and the end of the run are queued to the main thread as "Target=Value" texts
// through the callback. The thread changes MovieDB only while it holds
// CriticalSection_DBLoad (one folder at a time), so whatever runs on the main thread in
// the meantime never sees a half-changed library.
#include "shared/MyMoviesXML.h"

#include <QDomElement>
#include <QString>
#include <QThread>
#include <functional>

using tThreadCallback = std::function<void(const QString&)>;

class Parse_MM_XML final : public QThread
{
public:
    // Starts at once; deletes itself when done (through the creating thread's event loop).
    explicit Parse_MM_XML(tThreadCallback aCallback);

    // Queues FCallback(Msg) on the main thread; nothing without a callback.
    void SendMessageToMainThread(const QString& Msg) const;
    // The placeholder title for disc entry D of folder I ("Encrypted", "Corrupted" or
    // "Missing"); TitAdded is a title already appended for this document, or -1.
    void SyncException(int I, int D, const QString& ExType, int TitAdded, const QString& FileName);

    // The whole import on the calling thread (the thread's body; tests call it directly).
    void Execute();

protected:
    void run() override;

private:
    // An episode document of disc entry D of folder F whose folder has its parent.
    void ImportEpisode(int F, int D, const QString& file, const QDomElement& root,
                       const std::function<int(const QString&, const QString&)>& appendTitle,
                       const std::function<void(const QString&)>& perfLine, const std::function<void()>& perfBlank);

    tThreadCallback FCallback;
};
