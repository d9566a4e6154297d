// Typing into the title search field over 10,000 titles: every key release rebuilds the title
// list and refills the cover wall. One iteration is one key of "zodiac" (press, release, the
// rebuilt list and wall, and a fresh rendering of the screen); the median is the figure.
#include <benchmark/benchmark.h>

#include "bench/CoverBenchForm.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/DetailsPanel.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/shell/TGX_MovieViewsService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace {

// Sixteen names, which Form() deals out in turn by n % 16. 10,000 titles therefore give each name
// 625 entries, so the full search word matches 625 titles by name.
const char* const kWords[] = {"Heat", "Alien", "Brazil", "Casino", "Fargo", "Memento", "Ronin", "Tron", "Vertigo",
    "Zodiac", "Gravity", "Jaws", "Psycho", "Rocky", "Sicario", "Up"};
const QString kWord = QStringLiteral("zodiac");

// Returns the one form that all repetitions share. Library, settings and service hooks are set up
// only when StartForm hands back a form; otherwise the pointer kept from the earlier call is
// returned.
TForm1* Form()
{
    static char name[] = "bench_searchtyping";
    static TForm1* form = nullptr;
    if (TForm1* started = CoverBench::StartForm(name)) {
        form = started;
        MovieDB.Title.clear();
        for (int n = 0; n < 10000; ++n) {
            tTitle t;
            t.ID = QString::number(n + 1);
            // Dividing by 16 numbers the repeats of a name: n = 25 gives index 9 and 25 / 16 = 1,
            // so "Zodiac 1".
            t.Title = t.SortTitle = QString::fromLatin1(kWords[n % 16]) + QStringLiteral(" %1").arg(n / 16);
            t.Year = 1950 + n % 70;
            t.Runtime = 80 + n % 60;
            t.Directory = CoverBench::Root() + "Media/T";
            t.ImgFolder = "folder.jpg";
            t.MediaType = mtMovie;
            t.Online = true;
            MovieDB.Title.append(t);
        }
        DataLoaded = true;
        TGXMode = Movie;
        ShowWatched = true;
        // The years made above run from 1950 to 2019, all below this limit.
        AdvFilMaxYear = NewAdvFilMaxYear = 9999;
        Settings.DVDRows = 5;
        RowCount = 5;
        form->FindScreen<tCoverWallScreen>()->CreateDVDCovers();
        tFakeServices& f = Fakes();
        TForm1* w = started;
        // The hooks outlive this call, so they capture the form pointer by value. They are set
        // before the EnterOK key below, whose handling may already need them.
        f.SortMovies = [w] { ::SortMovies(*w); };
        f.LoadDVDCovers = [w](int i) { w->FindScreen<tCoverWallScreen>()->LoadDVDCovers(i); };
        f.UpdateDetails = [w] { w->FindScreen<tDetailsPanelScreen>()->UpdateDetails(); };
        f.ShowSearch = [w] { w->FindScreen<tSearchOverlayScreen>()->Show(); };
        f.SearchEditNameFocused = [w] { return w->FindScreen<tSearchOverlayScreen>()->Controls().Focused() != nullptr; };
        // Unlike the hook above, this one and the next use the focused control without a null
        // test, so a field must have focus when they are called.
        f.SearchEditNameText = [w] { return w->FindScreen<tSearchOverlayScreen>()->Controls().Focused()->Text(); };
        f.SetSearchEditNameText = [w](const QString& t) { w->FindScreen<tSearchOverlayScreen>()->Controls().Focused()->SetText(t); };
        ::SortMovies(*form);
        Row = RowSearch;
        SearchIndex = 0;
        form->ScreenRowKey(QStringLiteral("EnterOK"));
    }
    return form;
}

void Send(TForm1* form, QEvent::Type type, QChar c)
{
    // The key code counts from Key_A, so c must be a letter from A to Z: 'z' becomes 'Z', 25
    // places on, giving Key_Z. The event text keeps the lower case.
    QKeyEvent e(type, Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(form, &e);
}

void BM_TitleSearchKey(benchmark::State& state)
{
    TForm1* form = Form();
    // The form survives from one repetition to the next, so the previous word is cleared before
    // typing starts.
    form->FindScreen<tSearchOverlayScreen>()->Controls().Focused()->SetText(QString());
    int k = 0;
    for (auto _ : state) {
        if (k == kWord.size()) {
            form->FindScreen<tSearchOverlayScreen>()->Controls().Focused()->SetText(QString());
            k = 0;
        }
        const QChar c = kWord.at(k++);
        Send(form, QEvent::KeyPress, c);
        // The clock starts after the press, so the figure covers the release and the grab.
        // sendEvent returns only once the event has been handled.
        QElapsedTimer timer;
        timer.start();
        Send(form, QEvent::KeyRelease, c);
        const QImage screen = form->Grab();
        benchmark::DoNotOptimize(screen);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["listed"] = SortedTitles.Count();
}
// Six iterations type the word exactly once per repetition, so the wrap inside the loop comes into
// play only if this count is raised.
BENCHMARK(BM_TitleSearchKey)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
