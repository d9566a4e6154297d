// The sync-error screens' routines (their screen: tSyncErrorsScreen, frontend/views/prompts/SyncErrors),
// the wait of a finished movie sync for the user's answers, and the two reports written when
// the form closes.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"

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

namespace {

// Waits while Row stays at the given row; false when the program starts closing.
bool WaitWhileRow(tRowTypes row)
{
    // Row changes through the keys and clicks that Pump delivers, so without that call the wait
    // would not end. If Row is already elsewhere on entry, for instance because the prompt did not
    // open, the result is true at once. Closing is tested ahead of Pump, so no further messages
    // are handled here once it is seen.
    while (Row == row) {
        SleepMs(10);
        if (Closing)
            return false;
        Pump();
    }
    return true;
}

} // namespace

void TForm1::ShowSyncErrorPrompt(const QString& PromptType)
{
    // Without the screen nothing opens and Row does not move, so a caller waiting on the prompt's
    // row goes straight on with its preselected answer.
    if (auto* errors = FindScreen<tSyncErrorsScreen>())
        errors->ShowPrompt(PromptType);
}

void TForm1::ShowSyncErrors()
{
    if (auto* errors = FindScreen<tSyncErrorsScreen>())
        errors->ShowViewer();
}

void TForm1::SyncError_Label_YesClick(QObject*)
{
    // The answers are numbered as SettingsIndex is in OfferSyncErrors: 0 is Yes, 1 is No.
    if (auto* errors = FindScreen<tSyncErrorsScreen>())
        errors->AnswerClick(0, QStringLiteral("SyncError_Label_YesClick"));
}

void TForm1::SyncError_Label_NoClick(QObject*)
{
    if (auto* errors = FindScreen<tSyncErrorsScreen>())
        errors->AnswerClick(1, QStringLiteral("SyncError_Label_NoClick"));
}

// The prompt's and the viewer's rows are their screen's.
bool TForm1::SyncErrorRowKey(const QString& Key)
{
    // False leaves the key untouched; it is passed on only while Row is one of this screen's own
    // rows.
    auto* errors = FindScreen<tSyncErrorsScreen>();
    if (!errors || !errors->OwnsRow(Row))
        return false;
    errors->RowKey(Key);
    return true;
}

// Returns false only when the program is closing during a wait; Yes and No both give true. The
// answer itself comes back in the shared SettingsIndex: it starts at 1, and if it is 0 once the
// prompt's row is left, the viewer opens and is waited for as well.
bool TForm1::OfferSyncErrors(const QString& ErrorType)
{
    SettingsIndex = 1; // NO preselected
    ShowSyncErrorPrompt(QString());
    if (!WaitWhileRow(RowSyncErrorPrompt))
        return false;
    if (SettingsIndex == 0) {
        // ShowSyncErrors takes no argument, so the kind of errors has to be in ShowErrorType
        // before the call.
        ShowErrorType = ErrorType;
        ShowSyncErrors();
        if (!WaitWhileRow(RowSyncErrors))
            return false;
    }
    return true;
}

// Runs as the OfferErrors step of SyncMovies. ThreadCallbackHandler queues no artwork prompt while
// the sync prompt or the viewer is up but leaves ShowArtCacheErrorPrompt set, and that prompt is
// made up for here.
bool TForm1::OfferMovieSyncErrors()
{
    if (!OfferSyncErrors(QStringLiteral("MovieSyncErrors")))
        return false;
    // An artwork-caching prompt that came due while this one was up.
    if (ShowArtCacheErrorPrompt) {
        // Cleared before the prompt opens: a timer still pending from QueueArtCacheErrorPrompt
        // tests this flag and would otherwise show the same prompt again.
        ShowArtCacheErrorPrompt = false;
        // The prompt and the viewer move Row, so the place to return to is kept here. It is
        // restored only on the normal way out, not when closing cuts a wait short.
        TempRow = Row;
        SettingsIndex = 1;
        ShowSyncErrorPrompt(QStringLiteral("ArtCache"));
        if (!WaitWhileRow(RowArtCacheErrorPrompt))
            return false;
        if (SettingsIndex == 0) {
            ShowErrorType = QStringLiteral("MovieArtCacheErrors");
            ShowSyncErrors();
            if (!WaitWhileRow(RowSyncErrors))
                return false;
        }
        Row = TempRow;
    }
    return true;
}

// Works through the live view: the filters, the sort order and MusicMenuIndex are changed and not
// put back. A fault in the movie part is shown to the user and also skips the album report.
void TForm1::OutofSyncTitlesReport()
{
    try {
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
        // Either of these two orders is kept; any other is replaced by title ascending and forces
        // a rebuild.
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
        // One filled search field is enough to clear all six and to ask for a rebuild.
        if (searching) {
            for (QString* s : searches)
                s->clear();
            changed = true;
        }
        // Must come before SortedTitles is read, or titles hidden by the old filters would be
        // absent from the report.
        if (changed)
            Views().SortMovies();

        QList<tReportTitle> titles;
        {
            // The lock covers only the copying into plain report records; the report is written
            // after it is released.
            QMutexLocker lock(&CriticalSection_DBLoad);
            for (int i = 0; i < SortedTitles.Count(); ++i) {
                // The entry is an index into MovieDB.Title, with -1 standing for none. With three
                // titles only 0 to 2 pass, so a stale index is skipped instead of read out of
                // bounds.
                const int t = SortedTitles.Objects.value(i, -1);
                if (t < 0 || t >= MovieDB.Title.size())
                    continue;
                const tTitle& title = MovieDB.Title.at(t);
                titles.append({title.Title, title.CollectionNum, title.Watched, title.WatchedTGX});
            }
        }
        WriteReport(QStringLiteral("Logs/TGX Out of Sync Titles Report.txt"), OutofSyncTitlesReportLines(titles, now));

        MusicMenuIndex = 8;
        // Unlike the movie list, the albums are sorted again every time, after MusicMenuIndex has
        // been set.
        MusicScreens().SortMusic();
        QList<tReportAlbum> albums;
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            for (int i = 0; i < SortedAlbums.Count(); ++i) {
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
