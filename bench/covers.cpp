// Composed covers and the skin preload: a framed cover from a 600 x 900 JPEG, a box set by
// warp, a wall of 55 cells, and the full preload of the generated skin. The recording
// services stand in for the other subsystems.
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/TGX_Covers.h"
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
#include <memory>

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
    static char name[] = "bench_covers";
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
        tTitle t;
        t.ID = "1";
        t.Directory = Root() + "Media/T";
        t.ImgFolder = "folder.jpg";
        t.MediaType = mtMovie;
        t.Online = true;
        t.WatchedTGX = true;
        MovieDB.Title = {t};
        t.MediaType = mtCols;
        MovieDB.Title.append(t);
    }
    return form;
}

void BM_FramedCover(benchmark::State& state)
{
    Form();
    if (PlanDVDCover(0, false, false).Missing || !PlanDVDCover(1, false, false).BoxSet) {
        state.SkipWithError("fixture cover not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeDVDCover(0, false, false));
}
BENCHMARK(BM_FramedCover)->Unit(benchmark::kMillisecond);

void BM_BoxSetByWarp(benchmark::State& state)
{
    Form();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeDVDCover(1, false, false));
}
BENCHMARK(BM_BoxSetByWarp)->Unit(benchmark::kMillisecond);

void BM_WallOf55Cells(benchmark::State& state)
{
    TForm1* form = Form();
    std::vector<ui::TImage*> cells;
    for (int i = 0; i < 55; ++i)
        cells.push_back(new ui::TImage(form->ScaledLayout, QStringLiteral("BenchCell_%1").arg(i)));
    for (auto _ : state)
        for (ui::TImage* c : cells)
            form->CreateDVDCover(c, 0, false, false);
    for (ui::TImage* c : cells)
        delete c;
}
BENCHMARK(BM_WallOf55Cells)->Unit(benchmark::kMillisecond);

void BM_PreloadGeneratedSkin(benchmark::State& state)
{
    TForm1* form = Form();
    for (auto _ : state)
        form->PreLoadCoverArt(false);
}
BENCHMARK(BM_PreloadGeneratedSkin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
