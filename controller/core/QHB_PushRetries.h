#pragma once
// The watched marks My Movies refused, and when each may be asked again: a refused mark waits
// for the controller's own cadence of asking My Movies (the interval of its changes runs),
// twice as long after every further refusal in a row, at most a day. A mark that My Movies
// took, or one that changed since it was refused (another state wanted), is asked at once.
// So every front end's disconnect pushes what is new, and what was refused goes again once
// per wait, not at every disconnect.
#include "platform/GlobalsReset.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class TPushRetries
{
public:
    // Id: the title's or episode's My Movies id; Watched: the state asked for.
    bool Due(const QString& Id, bool Watched, const QDateTime& Now) const;
    // My Movies refused it: the next try waits FirstWaitSecs, doubled for each refusal before.
    void Refused(const QString& Id, bool Watched, const QDateTime& Now, qint64 FirstWaitSecs);
    void Taken(const QString& Id);
    // Marks waiting for their next try now.
    int Waiting(const QDateTime& Now) const;
    void Clear() { marks_.clear(); }

    static constexpr qint64 kLongestWaitSecs = 24 * 60 * 60;

private:
    struct tMark
    {
        bool Watched = false;
        int Refusals = 0;
        QDateTime NextTry;
    };
    QHash<QString, tMark> marks_; // by upper-case id
};

// The controller's (the push runs on the main thread).
TPushRetries& WatchedPushRetries();
// The first wait after a refusal: the interval of the changes runs (5 minutes when they are off).
qint64 WatchedPushFirstWaitSecs();

void ResetPushRetriesGlobals();
inline const tGlobalsResetRegistrar PushRetriesGlobalsRegistrar{ResetPushRetriesGlobals};
