// The views service's title-list step: builds the list of the movie screens, installs it and
// refreshes the covers, the details and the icon bar of the main form.
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_MovieViewsService.h"
#include "frontend/views/movies/TGX_TitleList.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QElapsedTimer>
#include <QLocale>
#include <optional>

namespace {

void SetControlVisible(const TForm1& form, const char* name, bool visible)
{
    if (ui::TControl* c = form.FindControl(QString::fromLatin1(name)))
        c->SetVisible(visible);
}

tSortedList ToSortedList(const tTitleList& list)
{
    tSortedList sorted;
    sorted.Strings.reserve(list.size());
    sorted.Objects.reserve(list.size());
    for (const tTitleListEntry& e : list)
        sorted.AddObject(e.Key, e.TitleIndex);
    return sorted;
}

} // namespace

void SortMovies(TForm1& Form)
{
    const bool wasLoaded = DataLoaded;
    try {
        Form.LabelProcessing->SetVisible(false);
        Form.LabelProcessingStatus->SetVisible(false);
        DataLoaded = false;
        // With a controller every title's watched state is looked up in the user's cache:
        // through an index, not a walk of the cache per title.
        std::optional<WatchedLookupScope> lookups;
        if (::UseQHB)
            lookups.emplace();
        // The new list replaces the old one only once it is complete.
        tSortedList sorted = ToSortedList(BuildTitleList(MovieDB.Title, SelectedTitleListUser(),
            CurrentTitleListFilters(), CurrentTitleListState(), TitleListLocale()));
        SortedTitles = std::move(sorted);
    } catch (const std::exception& e) {
        DataLoaded = wasLoaded;
        ShowMessage(FormatFault(QStringLiteral("SortMovies"), e));
        return;
    }
    if (Closing)
        return;
    try {
        DataLoaded = !MovieDB.Title.isEmpty();
        if (SortedTitles.Count() == 0) {
            SetControlVisible(Form, "Box", false);
            if (Row != RowSearchEdit)
                Row = RowTop;
            ItemIndex = -1;
            if (ShowWatchList) {
                IconNum = IconWatchList;
                Form.LabelProcessing->SetText(QStringLiteral("No WatchList Titles"));
                Form.LabelProcessing->SetVisible(true);
            } else {
                IconNum = IconSync;
            }
        } else {
            SetControlVisible(Form, "Box", true);
            SetControlVisible(Form, "ImageIconBar", true);
            SetControlVisible(Form, "ImageTitleSummary", true);
            if (Row != RowSearchEdit)
                Row = RowA;
            ItemIndex = 0;
            Views().UpdateDetails();
            Form.LabelProcessing->SetVisible(false);
        }
        if (Settings.PerfMon && StartupTimerRunning && StartupPerfLog) {
            const double seconds = StartupTimer.nsecsElapsed() / 1e9;
            StartupPerfLog->append(QStringLiteral(" "));
            StartupPerfLog->append(QLatin1Char('[') + QLocale::system().toString(seconds, 'f', 4) +
                QStringLiteral("] Loading Cover Art"));
        }
        Views().LoadDVDCovers(ItemIndex);
        MainScreen().UpdateIcons();
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("SortMovies"), e));
    }
}

void SortMoviesKeepingPlace(TForm1& Form, const QString& TitleID, bool OnIconBar)
{
    SortMovies(Form);
    if (Closing || SortedTitles.Count() == 0 || Row < RowA || Row > RowE)
        return;
    int place = -1;
    for (int i = 0; i < SortedTitles.Count() && place < 0 && !TitleID.isEmpty(); ++i) {
        const int t = SortedTitles.Objects[i];
        if (t >= 0 && t < MovieDB.Title.size() && MovieDB.Title[t].ID.compare(TitleID, Qt::CaseInsensitive) == 0)
            place = i;
    }
    if (place > 0) {
        ItemIndex = place;
        Row = GetRow(ItemIndex);
        Views().UpdateDetails();
        Views().LoadDVDCovers(ItemIndex);
    }
    if (OnIconBar) {
        // as the Up key takes the keys from the wall to the icon bar
        Views().ToggleDetails(false);
        Row = RowTop;
        MainScreen().UpdateIcons();
        Views().ShiftCoverArt(QStringLiteral("Up"));
    }
    Pump();
}
