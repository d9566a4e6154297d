// The default skin: every file the screens load exists, reads back, and the
// two-colour pictures are white on transparent (so tinting makes the variants).
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "platform/ui/UiDefaultSkin.h"
#include "platform/ui/UiGifWriter.h"
#include <QDir>
#include <QMovie>
#include <QTemporaryDir>

using namespace ui;

namespace {

// Returns bare file names; DefaultSkin::File adds the folder. The numbered and per-button series
// are appended by the loops below the fixed list.
QStringList RequiredFiles()
{
    QStringList names = {
        "Background_Default.png",
        "TGX_Logo.png",
        "Image_Loading.png",
        "Icon_Folder.png",
        "Icon_Folder_Sel.png",
        "Icon_SmallX.png",
        "Icon_SmallX_Sel.png",
        "Settings_Logo.png",
        "Settings_QRCode.png",
        "Overlay_Watched.png",
        "Overlay_WatchList.png",
        "DiscType_DVD.png",
        "DiscType_HD-DVD.png",
        "DiscType_Blu-ray.png",
        "DiscType_UHD_Blu-ray.png",
        "Processing.gif",
        "IconBar02_Sync_White.gif",
        "IconBar02_Sync_Black.gif",
        "IconBar01_Settings.png",
        "IconBar02_Sync.png",
        "IconBar03_MediaType.png",
        "IconBar04_Unwatched.png",
        "IconBar04_Watched.png",
        "IconBar05_Genres.png",
        "IconBar06_Categories.png",
        "IconBar07_Sort.png",
        "IconBar08_Filters.png",
        "IconBar09_Search.png",
        "IconBar10_WatchList.png",
        "IconBar11_Exit.png",
        "Exit00_User.png",
        "Exit01_Sleep.png",
        "Exit02_Exit.png",
        "Exit03_Cancel.png",
        "Exit04_Restart.png",
        "Exit05_Shutdown.png",
        "Checkbox_Yes.png",
        "Checkbox_No.png",
        "MediaType_Background.png",
        "Exit_Background.png",
        "Sort_Background.png",
        "AdvancedFilter_Background.png",
        "Details_PopUp_Background.png",
        "FanArt_Details_Background.png",
        "BoxSet_Background.png",
        "SyncError_Background.png",
        "Mode_Panel_Background.png",
        "Music_Background.png",
        "AlbumDetails_Background.png",
        "NowPlayingLabels_Background.png",
        "MusicScreenSaverDropShadow.png",
        "CDCoverShadow.png",
        "MusicNowPlayingCoverBorder.png",
        "MissingCDCoverOverlay.png",
        "CDGlow.png",
        "Back_Button.png",
        "DownChevron.png",
        "MusicAlbumChevron.png",
    };
    for (const char* b : {"Back", "Left", "Right", "Up", "Down", "OK", "Play", "Pause", "Prev", "Next", "Stop"})
        names << QStringLiteral("Remote_%1.png").arg(b);
    for (int n = 0; n <= 8; ++n)
        names << QStringLiteral("Rating_United States_%1.png").arg(n);
    // Numbers are padded to two digits, so 7 becomes Stars_07.png; both 0 and 10 are included,
    // making eleven files.
    for (int n = 0; n <= 10; ++n)
        names << QStringLiteral("Stars_%1.png").arg(n, 2, 10, QLatin1Char('0'));
    return names;
}

// Shares one written skin among the tests of this suite, because producing the files again for
// each test would only repeat work. Tests read from the skin folder and must not change it, or the
// result of a later test would depend on the order they run in.
class DefaultSkin : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        // The returned list is kept and not checked here, so that a test can report the names in
        // it.
        failed_ = skin::WriteDefaultSkin(dir_->path() + "/TGX Default");
    }
    static void TearDownTestSuite()
    {
        // Destroying the QTemporaryDir also removes the folder and the files in it.
        delete dir_;
        dir_ = nullptr;
    }
    // Usable only between suite set-up and tear-down, as it dereferences dir_.
    static QString File(const QString& name) { return dir_->path() + "/TGX Default/" + name; }
    static QTemporaryDir* dir_;
    static QStringList failed_;
};
QTemporaryDir* DefaultSkin::dir_ = nullptr;
QStringList DefaultSkin::failed_;

} // namespace

TEST_F(DefaultSkin, EveryFileTheScreensLoadIsWrittenAndReadable)
{
    EXPECT_TRUE(failed_.isEmpty()) << qPrintable(failed_.join(", "));
    for (const QString& name : RequiredFiles()) {
        SCOPED_TRACE(qPrintable(name));
        // Ends the test at the first missing file, while an unreadable one is recorded and the
        // loop goes on.
        ASSERT_TRUE(QFile::exists(File(name)));
        if (name.endsWith(".gif")) {
            QMovie movie(File(name));
            EXPECT_TRUE(movie.isValid());
            // An animation needs at least two frames; a still picture saved as GIF would fail
            // here.
            EXPECT_GT(movie.frameCount(), 1);
        } else {
            EXPECT_FALSE(QImage(File(name)).isNull());
        }
    }
    EXPECT_EQ(QImage(File("Background_Default.png")).size(), QSize(1920, 1080));
    EXPECT_EQ(QImage(File("TGX_Logo.png")).size(), QSize(550, 400));
}

TEST_F(DefaultSkin, TintablePicturesAreWhiteOnTransparent)
{
    for (const QString& name : {QString("IconBar01_Settings.png"), QString("IconBar11_Exit.png"),
             QString("Remote_Play.png"), QString("Stars_07.png"),
             QString("Rating_United States_4.png")}) {
        SCOPED_TRACE(qPrintable(name));
        const QImage img = QImage(File(name)).convertToFormat(QImage::Format_ARGB32);
        // The corner pixel stands for the background, which must be fully transparent.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        int opaque = 0, white = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                // Leaves out the half-transparent pixels of soft edges; only nearly solid ones are
                // judged for colour.
                if (qAlpha(c) > 200) {
                    ++opaque;
                    white += qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
                }
            }
        // Requires more than 5 percent solid pixels. Without this an empty picture would pass the
        // next check with 0 equal to 0.
        EXPECT_GT(opaque, img.width() * img.height() / 20);
        EXPECT_EQ(white, opaque);
    }
}

// Icons shown side by side tell their actions apart: no two of a group are the same picture.
TEST_F(DefaultSkin, IconsShownTogetherAreEachTheirOwnPicture)
{
    const QList<QStringList> groups = {
        {"Exit00_User.png", "Exit01_Sleep.png", "Exit02_Exit.png", "Exit03_Cancel.png", "Exit04_Restart.png",
            "Exit05_Shutdown.png"},
        {"IconBar01_Settings.png", "IconBar02_Sync.png", "IconBar03_MediaType.png", "IconBar04_Watched.png",
            "IconBar05_Genres.png", "IconBar06_Categories.png", "IconBar07_Sort.png", "IconBar08_Filters.png",
            "IconBar09_Search.png", "IconBar10_WatchList.png", "IconBar11_Exit.png"},
    };
    // Starting j at i + 1 compares each pair once: 15 pairs for the six exit icons and 55 for the
    // eleven bar icons.
    for (const QStringList& group : groups)
        for (int i = 0; i < group.size(); ++i)
            for (int j = i + 1; j < group.size(); ++j)
                EXPECT_NE(QImage(File(group[i])), QImage(File(group[j]))) << qPrintable(group[i] + " and " + group[j]);
}

TEST_F(DefaultSkin, StarsFillInHalfSteps)
{
    // Sums alpha over the whole picture, so both a larger shape and a more opaque one count as
    // more ink.
    auto ink = [](const QImage& img) {
        qint64 sum = 0;
        const QImage a = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                sum += qAlpha(a.pixel(x, y));
        return sum;
    };
    // Below any possible sum, so the picture for 0 passes even if it is blank; from then on each
    // must hold strictly more ink than the one before.
    qint64 previous = -1;
    for (int n = 0; n <= 10; ++n) {
        const qint64 now = ink(QImage(File(QStringLiteral("Stars_%1.png").arg(n, 2, 10, QLatin1Char('0')))));
        EXPECT_GT(now, previous) << n;
        previous = now;
    }
}

TEST_F(DefaultSkin, GifPlaysIntoAnImageControl)
{
    TForm form("F");
    auto* img = new TImage(form.Root(), "ImageSyncGIF");
    TGIFPlayer player(&form, "SyncIconWhiteGIFPlayer");
    // Connected before loading, because the size check below expects a picture in the control
    // before Play is called.
    player.SetImage(img);
    // A failed load must return false and leave the player able to load the next file.
    EXPECT_FALSE(player.LoadFromFile(File("missing.gif")));
    ASSERT_TRUE(player.LoadFromFile(File("IconBar02_Sync_White.gif")));
    EXPECT_EQ(player.FrameCount(), 12);
    EXPECT_EQ(img->Bitmap().size(), QSize(96, 96));
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
}

TEST(GifWriter, RoundTripKeepsFramesColoursAndTransparency)
{
    QList<QImage> frames;
    for (QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage f(300, 7, QImage::Format_ARGB32); // more pixels than one code table holds
        f.fill(Qt::transparent);
        // Colours only columns 0 to 149 and leaves the rest transparent, so both kinds of pixel
        // can be checked in one frame.
        for (int x = 0; x < 150; ++x)
            for (int y = 0; y < 7; ++y)
                f.setPixel(x, y, c.rgba());
        frames << f;
    }
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/t.gif";
    ASSERT_TRUE(WriteAnimatedGif(path, frames, 100));
    QMovie m(path);
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.frameCount(), 2);
    ASSERT_TRUE(m.jumpToFrame(0));
    QImage f0 = m.currentImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(f0.pixel(10, 3), qRgb(255, 0, 0));
    // Column 200 lies in the transparent right half.
    EXPECT_EQ(qAlpha(f0.pixel(200, 3)), 0);
    ASSERT_TRUE(m.jumpToFrame(1));
    QImage f1 = m.currentImage().convertToFormat(QImage::Format_ARGB32);
    // Column 139 is within the coloured part, and row 6 is the last one, so the data must have
    // decoded correctly right to the end of the frame.
    EXPECT_EQ(f1.pixel(299 - 160, 6), qRgb(0, 0, 255));
    // QMovie reports milliseconds. GIF stores delays in hundredths of a second, so 100 survives
    // exactly as 10 units.
    EXPECT_EQ(m.nextFrameDelay(), 100);
}

TEST_F(DefaultSkin, ContactSheetScreenshot)
{
    TForm form("SkinSheet");
    form.SetClientSize(1920, 1080);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(1920, 1080);
    auto* bg = new TImage(layout, "ImageBackground");
    bg->SetAlign(TAlignLayout::Client);
    bg->SetWrapMode(TImageWrapMode::Stretch);
    ASSERT_TRUE(bg->LoadFromFile(File("Background_Default.png")));
    auto* logo = new TImage(layout, "Image_Logo");
    logo->SetBounds(1300, 620, 550, 400);
    ASSERT_TRUE(logo->LoadFromFile(File("TGX_Logo.png")));
    qreal x = 20, y = 20;
    int i = 0;
    QStringList names = QDir(dir_->path() + "/TGX Default").entryList({"*.png"}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        const QImage pic(File(n));
        // Leaves out large pictures, which would be unreadable in a 110 x 80 cell; the logo, 550
        // wide, and the background are already placed above.
        if (pic.width() > 400 || n.startsWith("Background"))
            continue;
        auto* img = new TImage(layout, QStringLiteral("Pic%1").arg(i++));
        img->SetBounds(x, y, 110, 80);
        img->LoadFromFile(File(n));
        x += 120;
        // Cells start at 20, 140 and so on up to 1700; the next would be 1820, so a row holds 15
        // and the following row starts 95 lower.
        if (x > 1800) {
            x = 20;
            y += 95;
        }
    }
    const QImage shot = form.Grab();
    // When set, the sheet is saved there and outlives the run; otherwise it goes beside the skin
    // folder in the temporary directory and is removed with it.
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    const QString out = (keep.isEmpty() ? dir_->path() : keep) + "/skin_sheet.png";
    // QImage::save does not create folders, so a missing target directory has to be made first.
    QDir().mkpath(QFileInfo(out).path());
    EXPECT_TRUE(shot.save(out));
    // The backdrop is dark blue, so white artwork on it stays legible.
    const QRgb c = shot.pixel(960, 1070);
    EXPECT_GT(qBlue(c), qRed(c));
    EXPECT_LT(qGray(c), 100);
}
