#pragma once
// The sync's wait for its import: the import runs on its own thread while the main thread
// sleeps in an event loop until the import's end message; the progress texts on the way are
// shown at a pace a person can read.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Per-title status texts (LabelProcessingStatus, LabelTotalTitles) shown at most once per
// target every intervalMs: a text that comes sooner is held, and replaced by a later one of
// its target; a held text is shown when its time comes (Flush) or before any other text.
// Other texts pass at once.
class TImportStatusThrottle
{
public:
    using tShow = std::function<void(const QString&)>;
    using tClock = std::function<qint64()>; // milliseconds, never going back
    TImportStatusThrottle(tShow show, int intervalMs, tClock clock);

    // Takes one text; returns the milliseconds until the held texts are due, -1 when none is held.
    int Take(const QString& msg);
    // Shows the held texts that are due (every held text with force); returns as Take.
    int Flush(bool force);

private:
    int Due() const;

    tShow show_;
    int interval_;
    tClock clock_;
    QHash<QString, qint64> shownAt_; // per target, when its last text was shown
    QStringList heldOrder_;          // targets with a held text, in the order they came
    QHash<QString, QString> held_;   // per target, the latest held text
};

// Starts the import of the front end's library (Parse_MM_XML) and waits for its end message
// ("MMXMLParsingRunning=False") in an event loop that sleeps between messages. Every text of
// the import goes to forward (the status texts through a TImportStatusThrottle); the late
// repeats of the end message after the wait still go to forward, those of an earlier import
// do not.
void RunImportAndWait(const std::function<void(const QString&)>& forward);

// The pace of the status texts during an import.
inline constexpr int kImportStatusIntervalMs = 250;
