#pragma once
// The ids of the controller's library that the run has not met in My Movies yet
// (TGXME.TitleIDList): the run driver lists them as the run starts, the list steps take out
// every id My Movies still reports, and what is left at the end was deleted in My Movies.
//
// A list step reports thousands of ids; searching the list for each would take the square of
// the library's size. While a tTitleIDsSeen exists the ids reported are collected and leave
// the list all at once, in one pass, when it ends (or at Flush). Without one they leave it at
// once.
#include <QHash>
#include <QSet>
#include <QString>

class tTitleIDsSeen
{
public:
    tTitleIDsSeen();
    ~tTitleIDsSeen();
    tTitleIDsSeen(const tTitleIDsSeen&) = delete;
    tTitleIDsSeen& operator=(const tTitleIDsSeen&) = delete;
    // Takes the ids collected so far out of the list (under DatabaseLock).
    void Flush();

private:
    friend void TitleIDSeen(const QString& Id, bool IgnoreCase);
    tTitleIDsSeen* outer_;
    QSet<QString> exact_;        // every entry equal to one of these leaves
    QHash<QString, int> folded_; // case-folded id: how many first entries equal without regard to case leave
};

// An id My Movies reports: every entry of the list equal to it leaves; with IgnoreCase the
// first entry equal to it without regard to case (one entry a report).
void TitleIDSeen(const QString& Id, bool IgnoreCase = false);
