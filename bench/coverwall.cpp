// The cover wall over 10,000 titles with five rows: a one-column move (five compositions and
// the details) and a full fill of the window. The recording services stand in for the other
// subsystems.
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/CoverWall.h"
#include "frontend/views/DetailsPanel.h"
#include "frontend/views/TGX_SkinArt.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

namespace {

QString Root()
{
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        qputenv("TGX_PROGRAM_DIR", d->path().toUtf8());
        ResetProgramDirCache();
        const QString root = d->path() + "/";
        ui::skin::WriteDefaultSkin(root + "Skins/TGX Default");
        ui::skin::WriteDefaultCoverProfile(root + "Cover Profiles");
        ui::skin::WriteLinkIcons(root + "Links", {});
        QImage poster(600, 900, QImage::Format_RGB32);
        QPainter p(&poster);
        QLinearGradient g(0, 0, 600, 900);
        g.setColorAt(0, QColor(0x8B, 0x1A, 0x1A));
        g.setColorAt(1, QColor(0x1A, 0x1A, 0x5B));
        p.fillRect(poster.rect(), g);
        p.end();
        QDir().mkpath(root + "Media/T");
        poster.save(root + "Media/T/folder.jpg", "JPG", 90);
        return d;
    }();
    return dir->path() + "/";
}

TForm1* Form()
{
    static int argc = 1;
    static char name[] = "bench_coverwall";
    static char* argv[] = {name, nullptr};
    static TForm1* form = nullptr;
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        InstallFakeServices();
        SetSleepsDisabled(true);
        Root();
        Translation.resetToEnglish();
        Settings.CoverProfile = "TGX";
        Settings.ShowOverlays = true;
        Settings.UseQHB = false;
        Settings.LocalArt = false;
        form = new TForm1;
        Form1 = form;
        form->PreLoadCoverArt(false);
        MovieDB.Title.clear();
        SortedTitles.Clear();
        for (int n = 0; n < 10000; ++n) {
            tTitle t;
            t.ID = QString::number(n + 1);
            t.Title = QStringLiteral("Title %1").arg(n + 1);
            t.Year = 1950 + n % 70;
            t.Runtime = 80 + n % 60;
            t.Directory = Root() + "Media/T";
            t.ImgFolder = "folder.jpg";
            t.MediaType = mtMovie;
            t.Online = true;
            for (int a = 0; a < 10; ++a)
                t.CastCrew.Actors.append(tActor{QStringLiteral("Actor %1").arg(a), {}, {}});
            t.Description = QStringLiteral("A description of the title. ").repeated(8);
            MovieDB.Title.append(t);
            SortedTitles.AddObject(t.Title, n);
        }
        DataLoaded = true;
        TGXMode = Movie;
        Settings.DVDRows = 5;
        RowCount = 5;
        Settings.WrapCovers = true;
        CreateDVDCovers(*form);
        DVDCovers.Box->SetVisible(true);
        ItemIndex = 0;
        Row = RowA;
        LoadDVDCovers(*form, 0);
    }
    return form;
}

void BM_OneColumnRight(benchmark::State& state)
{
    TForm1* form = Form();
    for (auto _ : state) {
        if (ItemIndex + 5 >= SortedTitles.Count()) {
            state.PauseTiming();
            ItemIndex = 0;
            LoadDVDCovers(*form, 0);
            state.ResumeTiming();
        }
        ItemIndex += 5;
        ShiftDVDCovers(*form, QStringLiteral("Right"));
        UpdateDetails(*form);
    }
}
BENCHMARK(BM_OneColumnRight)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullFill(benchmark::State& state)
{
    TForm1* form = Form();
    int k = 5000;
    for (auto _ : state) {
        LoadDVDCovers(*form, k);
        k = (k + 7) % SortedTitles.Count();
    }
}
BENCHMARK(BM_FullFill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
