// Photo slideshows and the fan-art screensaver: a 24-megapixel JPEG decoded into a 1920 x 1080
// layer, one player tick without picture work, and the screensaver's search over 10,000 titles
// (one in ten with fan art on disk, and a library without any).
#include <benchmark/benchmark.h>

#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"
#include "frontend/views/movies/TGX_ScreenSaverLogic.h"
#include "shared/TGX_Types_Shared.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <random>

namespace {

// Created on first use and deleted with its contents at program exit. The JPEG and both title
// libraries live in it.
QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Draws and saves the picture on the first call; later calls return the stored path.
QString BigJpeg()
{
    static QString file;
    if (file.isEmpty()) {
        QImage img(6000, 4000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(20, 60, 140));
        g.setColorAt(1, QColor(240, 200, 90));
        p.fillRect(img.rect(), g);
        // A fixed seed, so repeated runs of one build decode the same picture.
        std::mt19937 rng(3);
        for (int i = 0; i < 400; ++i)
            p.fillRect(rng() % 6000, rng() % 4000, 200, 120, QColor::fromRgb(rng() & 0xFFFFFF));
        p.end();
        file = Scratch().filePath("24mp.jpg");
        img.save(file, "JPG", 90);
    }
    return file;
}

void BM_DecodeLayerPicture24MP(benchmark::State& state)
{
    // Fetched before the loop, which keeps drawing and encoding out of the timing.
    const QString file = BigJpeg();
    for (auto _ : state) {
        QImage img = DecodeLayerPicture(file);
        benchmark::DoNotOptimize(img);
        // The height limits the fit: 1080 / 4000 = 0.27 is less than 1920 / 6000 = 0.32, and 6000
        // * 0.27 = 1620.
        if (img.size() != QSize(1620, 1080))
            state.SkipWithError("unexpected layer size");
    }
}
BENCHMARK(BM_DecodeLayerPicture24MP)->Unit(benchmark::kMillisecond);

// Stands in for the viewer during player ticks. The opacities are really stored, so a tick reads
// back what an earlier one set, while loading, preparing and hiding do nothing and the viewer
// always counts as shown.
class NoPictureLayers final : public tPhotoViewerLayers
{
public:
    double A = 1, B = 0;
    double OpacityA() const override { return A; }
    void SetOpacityA(double v) override { A = v; }
    double OpacityB() const override { return B; }
    void SetOpacityB(double v) override { B = v; }
    bool ViewerShown() const override { return true; }
    void PrepareLayers(quint32) override {}
    void HideViewer() override {}
    void LoadPicture(const QString&, bool) override {}
    QStringList AlbumPictures(const SlideshowRecord&) override { return {}; }
};

void BM_PlayerTickWithoutPictureWork(benchmark::State& state)
{
    SlideshowRecord r;
    r.SetDelay(1000000);
    r.SetTransSpeed(2);
    SlideshowDB.Slideshows = {r};
    // The player state is global and the library may call this function several times to settle
    // the iteration count, so each call starts from a cleared record.
    Slideshow = {};
    Slideshow.Running = true;
    for (int i = 0; i < 10000; ++i)
        Slideshow.ImgFileNames.append(QStringLiteral("/photos/p%1.jpg").arg(i));
    // One flag per file name; the length must match the 10,000 names appended above.
    Slideshow.Viewed = QList<bool>(10000, false);
    Slideshow.Index = 0;
    Slideshow.Delay = 30000000;
    NoPictureLayers layers;
    const tRandomFn random = SystemRandom();
    for (auto _ : state)
        PhotoViewerTick(layers, random);
    benchmark::DoNotOptimize(Slideshow.Delay);
}
BENCHMARK(BM_PlayerTickWithoutPictureWork)->Unit(benchmark::kMicrosecond);

// Builds the titles in memory and, with art, creates folders and files for every tenth one. Every
// title names a fanart.jpg, whether or not it exists.
QList<tTitle> SaverLibrary(bool withArt)
{
    QList<tTitle> titles;
    // Separate roots keep the library without art from finding the files made for the other.
    const QString root = Scratch().path() + (withArt ? "/lib-art/" : "/lib-none/");
    for (int n = 0; n < 10000; ++n) {
        tTitle t;
        t.ID = QString::number(n + 1);
        t.Title = QStringLiteral("Title %1").arg(n);
        // Ratings run from 0 to 8, every fourth title is watched and every seventh is Horror, so
        // the rules in SearchBench have titles to tell apart. Title 10, for example, has rating 1,
        // is unwatched, is a Drama and has a file.
        t.RatingID = n % 9;
        t.WatchedTGX = n % 4 == 0;
        t.Cats = {n % 7 == 0 ? "Horror" : "Drama"};
        t.Directory = root + QStringLiteral("T%1").arg(n);
        t.ImgFanArt = "fanart.jpg";
        if (withArt && n % 10 == 0) {
            QDir().mkpath(t.Directory);
            QFile f(t.Directory + "/fanart.jpg");
            // Opening for writing is enough to create the file; it stays empty, so it can be found
            // but not decoded as a picture.
            f.open(QIODevice::WriteOnly);
        }
        titles.append(t);
    }
    return titles;
}

void SearchBench(benchmark::State& state, bool withArt)
{
    const QList<tTitle> titles = SaverLibrary(withArt);
    tScreenSaverRules rules;
    rules.UnwatchedOnly = true;
    rules.MaxParRating = 6;
    rules.HasUser = true;
    rules.BlockOutside = "<No Category Restricting>";
    rules.BlockInside = "Horror";
    rules.UnblockInside = "<No Category Unblocking>";
    // Held by shared pointer so that copies of the function draw from one sequence. It is not
    // reseeded between iterations, so successive searches get different numbers.
    auto engine = std::make_shared<std::mt19937>(9);
    // Gives 0 to n - 1, so n must be at least 1; for 10,000 the results are 0 to 9999.
    const tRandomFn random = [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
    for (auto _ : state) {
        // Declared inside the loop so that no search starts with the path found by the one before.
        QString file;
        benchmark::DoNotOptimize(FindScreenSaverSlide(titles, rules, tScreenSaverArt(), random, file));
    }
}

void BM_FanArtSearch10000Titles(benchmark::State& state) { SearchBench(state, true); }
BENCHMARK(BM_FanArtSearch10000Titles)->Unit(benchmark::kMillisecond);

// No folder is created for this library, so no title's fan art exists on disk.
void BM_FanArtSearch10000TitlesWithoutFanArt(benchmark::State& state) { SearchBench(state, false); }
BENCHMARK(BM_FanArtSearch10000TitlesWithoutFanArt)->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of using BENCHMARK_MAIN so that the Qt application object exists before the
// benchmarks run and outlives them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
