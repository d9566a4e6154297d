// Series parents built after the import: on generated libraries with parents of equal ids,
// parents whose document was read, parents that replace a title and parents added by an
// earlier entry, the result equals a walk over the whole library for every parent.
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncMovies.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// The series parents walked the plain way: every title, for every parent.
void SeriesParentsByWalking(tMovieDB& db, const QList<tTitle>& parents)
{
    // Each parent is copied because the copy gathers the sums. Parents run in list order on the
    // growing library, so an entry appended for the first one is already part of the walk for the
    // second.
    for (tTitle P : parents) {
        // A ceiling for the minimum taken below: episodes from 1995 and 2001 give 1995, while a
        // parent without any episode keeps 2074.
        P.Year = 2074;
        P.Runtime = 0;
        P.Stars = 0;
        P.Rated = QStringLiteral("Unrated");
        int C = 0;
        // The size stands for "no entry found". The loop does not stop at a match, so of several
        // parents with the same id the last one is taken.
        int X = int(db.Title.size());
        for (int t = 0; t < db.Title.size(); ++t) {
            const tTitle& T = db.Title[t];
            if (T.TVSeriesParent && T.ID == P.ID) X = t;
            if (T.MediaType == mtTV && T.TVSeriesID == P.ID) {
                ++C;
                P.Year = std::min(P.Year, T.Year);
                P.Runtime += T.Runtime;
                P.Stars += T.Stars;
                // Year takes the minimum and Runtime and Stars add up, but the rating fields are
                // overwritten by each episode, so the last episode in library order decides them.
                P.RatingID = T.RatingID;
                P.Rated = T.Rated;
                P.RatedDesc = T.RatedDesc;
                P.RatedAdult = T.RatedAdult;
                if (P.Directory == T.Directory) P.ImgFolder = T.ImgFolder;
            }
        }
        // For halves, nearbyint goes to the even number in the default rounding mode: 3 and 4 give
        // 3.5 and then 4, 4 and 5 give 4.5 and also 4. With no episode the division must not run,
        // and with one the sum is the result already.
        if (C > 1) P.Stars = qint32(std::nearbyint(double(P.Stars) / C));
        // An entry with its document read keeps everything but the runtime; any other match is
        // replaced whole.
        if (X >= db.Title.size())
            db.Title.append(P);
        else if (db.Title[X].SeriesInfo.XMLLoaded)
            db.Title[X].Runtime = P.Runtime;
        else
            db.Title[X] = P;
    }
}

// Few ids over many titles force duplicate parents and shared episodes. The number n goes into the
// text fields, so a wrong result shows which title a value came from.
tTitle RandomSeriesTitle(QRandomGenerator& rng, int n)
{
    static const char* const ids[] = {"A", "B", "C", "D", ""};
    static const char* const dirs[] = {"M:\\A", "M:\\B"};
    tTitle t;
    t.ID = QString::fromLatin1(ids[rng.bounded(5)]);
    t.Title = QStringLiteral("T%1").arg(n);
    t.TVSeriesParent = rng.bounded(3) == 0;
    t.MediaType = rng.bounded(3) == 0 ? mtMovie : mtTV;
    t.TVSeriesID = QString::fromLatin1(ids[rng.bounded(5)]);
    t.Year = 1990 + int(rng.bounded(30));
    t.Runtime = int(rng.bounded(200));
    t.Stars = int(rng.bounded(10));
    t.RatingID = int(rng.bounded(8));
    t.Rated = QStringLiteral("R%1").arg(n);
    t.RatedDesc = QStringLiteral("D%1").arg(n);
    t.RatedAdult = rng.bounded(2) == 0;
    t.Directory = QString::fromLatin1(dirs[rng.bounded(2)]);
    t.ImgFolder = QStringLiteral("F%1").arg(n);
    t.SeriesInfo.XMLLoaded = rng.bounded(4) == 0;
    return t;
}

QStringList Describe(const tMovieDB& db)
{
    QStringList out;
    // The call with six strings fills %1 to %6 in one step; the calls after it each fill the
    // lowest place left, so their order must follow the format.
    for (const tTitle& t : db.Title)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(t.ID, t.Title, t.TVSeriesID, t.Rated, t.RatedDesc, t.ImgFolder)
                   .arg(t.TVSeriesParent)
                   .arg(int(t.MediaType))
                   .arg(QStringLiteral("%1,%2,%3,%4,%5").arg(t.Year).arg(t.Runtime).arg(t.Stars).arg(t.RatingID).arg(t.RatedAdult));
    return out;
}

TEST(SeriesParentsBuild, EqualsAWalkOverTheLibraryForEveryParent)
{
    int appended = 0, replaced = 0, runtimeOnly = 0;
    for (quint32 seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        tMovieDB start;
        const int titles = int(rng.bounded(12));
        for (int n = 0; n < titles; ++n) start.Title.append(RandomSeriesTitle(rng, n));
        QList<tTitle> parents;
        const int count = 1 + int(rng.bounded(5));
        for (int n = 0; n < count; ++n) parents.append(RandomSeriesTitle(rng, 100 + n));

        tMovieDB expected = start;
        SeriesParentsByWalking(expected, parents);

        MovieDB = start;
        TVParents = parents;
        BuildTVParents();
        ASSERT_EQ(Describe(MovieDB), Describe(expected));

        appended += int(expected.Title.size() - start.Title.size());
        for (int t = 0; t < start.Title.size(); ++t) {
            // Library titles are T0 to T10 and parents T100 to T104, so another title means a
            // replaced entry; the same title with another runtime comes from the branch for read
            // documents.
            if (expected.Title[t].Title != start.Title[t].Title)
                ++replaced;
            else if (expected.Title[t].Runtime != start.Title[t].Runtime)
                ++runtimeOnly;
        }
    }
    // The generated cases reach every way a parent is entered.
    EXPECT_GT(appended, 50);
    // These floors fail the test if a change to the generator stops reaching a branch, which the
    // comparison alone would not show.
    EXPECT_GT(replaced, 50);
    EXPECT_GT(runtimeOnly, 10);
    MovieDB = tMovieDB();
    TVParents.clear();
}

} // namespace
