#pragma once
// The sync's wait for its import: the import runs on its own thread while the main thread
// sleeps in an event loop until the import's end message; the progress texts on the way are
// shown at a pace a person can read.
#include <QString>
#include <functional>

// Per-title status texts (LabelProcessingStatus, LabelTotalTitles) shown at most once per
// target every intervalMs: a text that comes sooner is held, and replaced by a later one of
// its target; a held text is shown when its time comes (Flush) or before any other text.
// Texts shown together keep the order they came in.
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
    // One per throttled target. Thousands of texts a second pass through Take: it neither
    // allocates nor looks anything up.
    struct Slot
    {
        qint64 shownAt = 0;
        bool shown = false; // a text of this target was shown
        bool held = false;
        qint64 heldOrder = 0; // the order the held texts came in
        QString text;         // the latest held text
    };
    static constexpr int kSlots = 2;

    Slot* SlotOf(const QString& msg);
    void Show(Slot& s, qint64 now);
    int Due(qint64 now) const;

    tShow show_;
    int interval_;
    tClock clock_;
    Slot slots_[kSlots];
    qint64 heldCount_ = 0;
};

// Starts the import of the front end's library (Parse_MM_XML) and waits for its end message
// ("MMXMLParsingRunning=False") in an event loop that sleeps between messages. Every text of
// the import goes to forward, except that the import thread keeps only the latest status text
// of each target until the main thread takes its texts (a few times a second); the status
// texts pass a TImportStatusThrottle. The late repeats of the end message after the wait still
// go to forward, those of an earlier import do not.
// True when the import ran to its end. False when the wait was ended from outside (the
// program is closing): the import was then stopped before its next folder and its thread
// joined, so the library holds only part of the import.
bool RunImportAndWait(const std::function<void(const QString&)>& forward);

// The pace of the status texts during an import.
inline constexpr int kImportStatusIntervalMs = 250;
