// The two reports written when the form closes.
#include "frontend/shell/TGX_CloseReports.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncErrors.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QMutexLocker>

// Both reports are read from the sorted lists, not straight from the databases, so filters and
// sort order have to be set before the rows are copied. The values set here stay in force
// afterwards. One try block covers both reports: a fault in the first also skips the second.
void OutofSyncTitlesReport()
{
    try {
        // The clock is read once, so the date and time texts belong to the same moment and both
        // reports carry the same stamp.
        const TDateTime nowValue = DelphiNow();
        const QString now = FixedDateText(nowValue) + QLatin1Char(' ') + FixedTimeText(nowValue);

        // Every title listed: reset the view's filters, rebuilding only when one changed.
        bool changed = false;
        if (ShowMediaType != mtNotSet) {
            ShowMediaType = mtNotSet;
            changed = true;
        }
        for (QString* filter : {&GenreFilter, &CatFilter})
            if (*filter != QLatin1String("ShowAll")) {
                *filter = QStringLiteral("ShowAll");
                changed = true;
            }
        // Either of these two ascending orders is kept, which spares a rebuild; any other is
        // replaced by the title order.
        if (SortMethod != SortTitleAsc && SortMethod != SortColNumAsc) {
            SortMethod = SortTitleAsc;
            changed = true;
        }
        if (!ShowWatched) {
            ShowWatched = true;
            changed = true;
        }
        if (ShowWatchList) {
            ShowWatchList = false;
            changed = true;
        }
        QString* const searches[] = {&SearchFilterTitle, &SearchFilterDescription, &SearchFilterActors,
            &SearchFilterDirectors, &SearchFilterWriters, &SearchFilterProducers};
        bool searching = false;
        for (QString* s : searches)
            searching = searching || !s->isEmpty();
        // One filled search text is enough to clear all six, and they count as a single change.
        if (searching) {
            for (QString* s : searches)
                s->clear();
            changed = true;
        }
        if (changed)
            Views().SortMovies();

        QList<tReportTitle> titles;
        {
            // Taken after the sort has returned and held only while the rows are copied. The
            // report text is built and written from the copies once the lock is released.
            QMutexLocker lock(&CriticalSection_DBLoad);
            for (int i = 0; i < SortedTitles.Count(); ++i) {
                // The sorted list holds indexes into MovieDB.Title, and a missing one reads as -1.
                // Entries outside the database are skipped: with three titles, 0 to 2 are listed,
                // while -1 or 3 is not.
                const int t = SortedTitles.Objects.value(i, -1);
                if (t < 0 || t >= MovieDB.Title.size())
                    continue;
                const tTitle& title = MovieDB.Title.at(t);
                titles.append({title.Title, title.CollectionNum, title.Watched, title.WatchedTGX});
            }
        }
        WriteReport(QStringLiteral("Logs/TGX Out of Sync Titles Report.txt"), OutofSyncTitlesReportLines(titles, now));

        // Has to be set before SortMusic, which runs every time here, with no check for a change
        // as the titles have.
        MusicMenuIndex = 8;
        MusicScreens().SortMusic();
        QList<tReportAlbum> albums;
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            for (int i = 0; i < SortedAlbums.Count(); ++i) {
                // The same guard as for the titles, against MusicDB.Albums.
                const int a = SortedAlbums.Objects.value(i, -1);
                if (a < 0 || a >= MusicDB.Albums.size())
                    continue;
                const tMusic& album = MusicDB.Albums.at(a);
                albums.append({album.AlbumArtist, album.Album, album.ID});
            }
        }
        WriteReport(QStringLiteral("Logs/Albums sorted by Album Artist Report.txt"), AlbumArtistReportLines(albums, now));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("OutofSyncTitlesReport"), e));
    }
}
