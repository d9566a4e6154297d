#pragma once
// The My Movies XML import of a stand-alone movie sync on a worker thread of the front
// end: the import of library/TGX_XMLImport.h over the front end's library (MovieDB,
// Directories, TVParents, the sync logs and locks) with the options of its settings.
//
// Progress and the end of the run are queued to the main thread as "Target=Value" texts
// through the callback, in the order they were sent (with a pace, a status text may give way
// to a later one of its kind: tImportMessagePace). The thread changes MovieDB only while it holds
// CriticalSection_DBLoad (one folder at a time), so whatever runs on the main thread in
// the meantime never sees a half-changed library.
#include "frontend/sync/TGX_ImportMessages.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "library/TGX_XMLImport.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

using tThreadCallback = std::function<void(const QString&)>;

class Parse_MM_XML final : public QThread
{
public:
    // Starts at once; deletes itself when done (through the creating thread's event loop).
    explicit Parse_MM_XML(tThreadCallback aCallback, tImportMessagePace aPace = {});

    // Queues FCallback(Msg) on the main thread; nothing without a callback. The texts keep
    // their order; the main thread takes those that gathered within a short while at once
    // (see tImportMessagePace).
    void SendMessageToMainThread(const QString& Msg) const;
    // The placeholder title for disc entry D of folder I ("Encrypted", "Corrupted" or
    // "Missing"); TitAdded is a title already appended for this document, or -1.
    void SyncException(int I, int D, const QString& ExType, int TitAdded, const QString& FileName);

    // The whole import on the calling thread (the thread's body; tests call it directly).
    void Execute();
    // Asks the import to end before its next folder (the program is closing); its end
    // message then comes once, without the repeats.
    void RequestStop() { FStop = true; }

protected:
    void run() override;

private:
    tThreadCallback FCallback;
    // The texts not handed to the main thread yet: one posted event hands over all that
    // came before it runs.
    std::shared_ptr<TImportMessageQueue> FQueue;
    std::atomic<bool> FStop{false};
};
