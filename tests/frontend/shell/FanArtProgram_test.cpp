// The real TGX program over a stored fixture library: a title opened from the wall shows its
// fan-art screen; Right walks the seven panels (their texts dumped, each kept as a
// screenshot); the front cover zooms and a click closes the zoom; an actor's row opens that
// person's title list and Back returns; the similar strip moves and opens a similar title.
// The person database is converted from Persons.xml on the loader's thread.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "library/TGX_MovieDBFile.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_VirtualKeys.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

void Jpeg(const QString& path, int w, int h, QRgb colour)
{
    // QImage::save makes no folders, so the path must exist first.
    QDir().mkpath(QFileInfo(path).path());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path, "JPG", 90);
}

// A run of the program whose data folder holds a five-title library with pictures, photos, a
// person list and settings. Prepare must come before Start, because the program finds these files
// when it starts.
struct FanArtProgram : TgxProgramRun
{
    // Makes a title and its three pictures. The id names the folder twice, as M:\Media\<id> in the
    // record and as Media/<id> on disk, and PathMap.ini joins the two. Genres and the actor Ann
    // Lee are the same for each title made here, which the similar strip and the person list count
    // on later.
    tTitle Title(const QString& id, const QString& name, QRgb colour)
    {
        tTitle t;
        t.ID = id;
        t.Title = t.SortTitle = name;
        t.Directory = "M:\\Media\\" + id;
        t.ImgFolder = "folder.jpg";
        t.ImgCoverFront = "front.jpg";
        t.ImgFanArt = "fanart.jpg";
        t.MediaType = mtMovie;
        t.DiscType = dtBluray;
        t.Online = true;
        t.DiscInfo = {tDiscInfo{}};
        t.DiscInfo[0].Loc = "M:\\Media\\" + id;
        t.Year = 2010;
        t.Runtime = 100;
        t.RatingID = 3;
        t.Stars = 7;
        t.Genres = {"Drama", "War"};
        t.CastCrew.Actors = {{"Ann Lee", "Nurse", ""}};
        Jpeg(dir.file("Media/" + id + "/folder.jpg"), 120, 170, colour);
        Jpeg(dir.file("Media/" + id + "/front.jpg"), 300, 420, colour);
        // The fan art is a darker relative of the cover: a third of its red and green with blue
        // fixed at 60, so 180, 60, 40 becomes 60, 20, 60.
        Jpeg(dir.file("Media/" + id + "/fanart.jpg"), 640, 360, qRgb(qRed(colour) / 3, qGreen(colour) / 3, 60));
        return t;
    }

    // Writes title A with full details and four plainer titles beside it, then the files around
    // the database. It returns false when the database file is missing or empty, so that the test
    // ends before the program starts.
    bool Prepare()
    {
        tMovieDB db;
        tTitle a = Title("A", "A Long Way & Home", qRgb(180, 60, 40));
        a.ReleaseDate = "20100314"; // as the document parser stores 3/14/2010
        // The stored values differ from what the details panel shows: AVC appears as H.264, and
        // the part of 23.976 after the point has a label of its own.
        a.Format = "AVC";
        a.FPS = "23.976";
        a.AspectRatio = "2.35:1";
        a.VideoStandard = "1080p";
        a.Description = "A soldier walks home across a continent at war. Along the way he meets strangers who "
                        "help and hinder him.";
        a.ExtraFeatures = "Commentary with the director\nDeleted scenes\nMaking of";
        // This replaces the cast from Title, so Ann Lee has to be listed again to keep her in all
        // five titles. The third name has a colon and double quotes, which a Windows file name
        // cannot hold.
        a.CastCrew.Actors = {{"Ann Lee", "Nurse", ""}, {"Bo Ray", "Soldier", ""}, {"Cy: \"The Kid\"", "Boy", ""}};
        a.CastCrew.Crew.Director = {{"Dee Director", ""}};
        a.CastCrew.Crew.Writer = {{"Wes Writer", ""}, {"Win Writer", ""}};
        a.AudioTracks = {{"5.1", "Dolby Digital", "English", "", "", ""}, {"2.0", "DTS", "French", "", "", ""}};
        a.Subtitles = {"English", "German"};
        db.Title.append(a);
        const char* names[] = {"B Similar", "C Similar", "D Similar", "E Similar"};
        // The ids run from S0 to S3 and the green from 60 to 180 in steps of 40, so the covers can
        // be told apart in the screenshots.
        for (int i = 0; i < 4; ++i)
            db.Title.append(Title(QStringLiteral("S%1").arg(i), QString::fromLatin1(names[i]), qRgb(40, 60 + 40 * i, 160)));
        SaveMovieDBFile(dir.file("TGX_MovieDB.bin"), db);
        QDir().mkpath(dir.file("Photos"));
        Jpeg(dir.file("Photos/Ann Lee.jpg"), 60, 80, qRgb(220, 180, 150));
        // The photo's name is the person's name with the colon left out and single quotes for the
        // double ones.
        Jpeg(dir.file("Photos/Cy 'The Kid'.jpg"), 60, 80, qRgb(150, 180, 220));
        // Cy has a photo but no record here, and Bo Ray has a record but no photo, so the cast
        // panel meets both gaps.
        dir.write("Persons.xml", "<Persons RecordCount='2'><P><Name>Ann Lee</Name><Image>Ann Lee.jpg</Image>"
                                 "<Bio>Nurse.</Bio></P><P><Name>Bo Ray</Name></P></Persons>");
        dir.write("PathMap.ini", ("M:\\Media=" + dir.file("Media") + "\n").toUtf8());
        WriteConfig("[Movie Folders]\r\nMovieFolder_1=M:\\Media\\\r\n\r\n"
                    "[Movie Library Scanning]\r\nAutoScan=False\r\nLocalArt=False\r\n\r\n");
        return QFileInfo(dir.file("TGX_MovieDB.bin")).size() > 0;
    }
};

// The labels of the fan-art screen that are shown, "name: text" one a line.
QString PanelTexts(HWND window)
{
    QStringList lines;
    // A QMap is walked in key order, so the lines are sorted by control name and two dumps can be
    // compared.
    const QMap<QString, tDescribedControl> controls = DescribeControls(window);
    // A label that is shown but fully transparent is left out as well. A text missing from the
    // result therefore means that it is not visible, which the check on the third crew row relies
    // on.
    for (auto it = controls.begin(); it != controls.end(); ++it)
        if (it.value().Shown && !it.value().Text.isEmpty() && it.value().Opacity > 0 &&
            (it.key().startsWith("FanArt_") || it.key().startsWith("Cast") || it.key().startsWith("ActorCrewDetail_")))
            lines << it.key() + ": " + it.value().Text;
    return lines.join("\n");
}

void Dump(const QString& name, const QString& texts)
{
    // The texts go to the folder named by TGX_SCREENSHOT_DIR, else to screenshots beside the test
    // program. A file that cannot be opened is passed over, since the dumps are for reading and no
    // check uses them.
    const QString folder = qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots");
    QDir().mkpath(folder);
    QFile f(folder + "/" + name + ".txt");
    if (f.open(QIODevice::WriteOnly))
        f.write(texts.toUtf8() + "\n");
}

} // namespace

// One long walk in a single program run: each step starts from the panel and focus the step before
// left behind, so a key added or removed shifts all that follows. The helper PressKey gives back
// the screen after the key, and the texts are read from the controls afterwards.
TEST(TGXProgramFanArt, PanelsZoomPersonListAndSimilarTitles)
{
    FanArtProgram fx;
    ASSERT_TRUE(fx.Prepare());
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    KeepScreenshot(SettledScreen(window), "fanart-grid");

    // Enter on the first title: the details panel, the play label focused.
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "fanart-panel0-details");
    QString texts = PanelTexts(window);
    Dump("fanart-panel0-details", texts);
    // The ampersand of the title is doubled in the label's text.
    EXPECT_TRUE(texts.contains("FanArt_Details_Label_Title: A Long Way && Home")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("FanArt_Details_Label_DateRuntimeGenre: 03/14/2010, 100 min, Drama, War")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("FanArt_Details_Label_CodecBig: H.264"));
    EXPECT_TRUE(texts.contains("FanArt_Details_Label_FPSDec: 976"));

    // The front cover zoomed, then closed by a click on the zoom.
    for (int i = 0; i < 3; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    // Three Rights from the play label have reached the front cover and opened its zoom, which is
    // as high as the whole 1080 design space.
    KeepScreenshot(SettledScreen(window), "fanart-panel0-zoom");
    EXPECT_TRUE(DescribeControls(window).value("FanArt_Details_Image_CoverZoom").Shown);
    EXPECT_EQ(DescribeControls(window).value("FanArt_Details_Image_CoverZoom").H, 1080);
    ASSERT_TRUE(ClickProgWindowControl(window, "FanArt_Details_Image_CoverZoom"));
    // The zoom may take a moment to go, so its end is polled for up to ten seconds.
    ASSERT_TRUE(WaitUntil([&] { return !DescribeControls(window).value("FanArt_Details_Image_CoverZoom").Shown; }, 50, 10000));

    // Up to the menu bar, then Right through the panels.
    PressKey(fx, window, vk::VK_UP);
    // Panel 0, the details, is on screen already, so the names begin with panel 1 and are read at
    // p - 1.
    const char* panels[] = {"synopsis", "cast", "audio", "extras", "similar", "action"};
    for (int p = 1; p <= 6; ++p) {
        const QString name = QStringLiteral("fanart-panel%1-%2").arg(p).arg(panels[p - 1]);
        KeepScreenshot(PressKey(fx, window, vk::VK_RIGHT), name);
        texts = PanelTexts(window);
        Dump(name, texts);
        if (p == 1) {
            EXPECT_TRUE(texts.contains("FanArt_Synopsis_Label_Description: A soldier walks home")) << texts.toStdString();
        }
        if (p == 2) {
            EXPECT_TRUE(texts.contains("CastActorName_0: Ann Lee")) << texts.toStdString();
            // Two whole rows fit under the header: the third waits out of sight, not cut.
            EXPECT_TRUE(texts.contains("CastCrewName_1: Wes Writer")) << texts.toStdString();
            EXPECT_FALSE(texts.contains("CastCrewName_2: Win Writer")) << texts.toStdString();
        }
        if (p == 3) {
            const QMap<QString, tDescribedControl> c = DescribeControls(window);
            EXPECT_TRUE(c.value("AudioTrack_1").Shown);
            EXPECT_EQ(c.value("AudioTrack_0_Flag").W, 50) << "the generated English flag";
            EXPECT_EQ(c.value("AudioTrack_0_Channels").W, 30) << "the generated 5.1 logo";
            EXPECT_EQ(c.value("FanArt_AudioSubs_Label_Subtitles").X, 418);
        }
        if (p == 5) {
            EXPECT_TRUE(texts.contains("FanArt_SimilarMovies_Label_ToggleWatched:")) << texts.toStdString();
        }
        if (p == 6) {
            EXPECT_TRUE(texts.contains("FanArt_Actions_Label_SetWatchedFlag: Mark as Watched")) << texts.toStdString();
        }
    }

    // Back to the cast panel, focus the first actor and open her list; Back returns.
    for (int i = 0; i < 4; ++i)
        PressKey(fx, window, vk::VK_LEFT);
    // Four Lefts from panel 6 lead to panel 2, and Down goes from the menu bar to the first actor.
    PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(SettledScreen(window), "fanart-panel2-cast-focused");
    const QImage list = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(list, "fanart-person-list");
    texts = PanelTexts(window);
    Dump("fanart-person-list", texts);
    EXPECT_EQ(DescribeControls(window).value("ActorCrewDetail_Label_Name").Text, "Ann Lee") << texts.toStdString();
    // Title A and the four similar titles each list Ann Lee, which makes five.
    EXPECT_EQ(DescribeControls(window).value("ActorCrewDetail_Label_TotalTitles").Text, "| 5");
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_TRUE(DescribeControls(window).value("FanArt_Image_CastCrewParent").Shown);

    // On to the similar strip: focus it, move right, open the focused title.
    PressKey(fx, window, vk::VK_UP);
    // From panel 2 three Rights lead to panel 5. Up came first because Left and Right change
    // panels while the menu bar has the focus.
    for (int i = 0; i < 3; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    // This panel needs two Downs before Right moves along the strip, where the cast panel needed
    // one.
    PressKey(fx, window, vk::VK_DOWN);
    PressKey(fx, window, vk::VK_DOWN);
    KeepScreenshot(PressKey(fx, window, vk::VK_RIGHT), "fanart-panel5-similar-moved");
    texts = PanelTexts(window);
    Dump("fanart-panel5-similar-moved", texts);
    // The strip starts at B Similar, so one Right gives C Similar. The total is 4 because the open
    // title is not counted among its own similar ones.
    EXPECT_TRUE(texts.contains("FanArt_SimilarMovies_Label_Title: C Similar")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("FanArt_SimilarMovies_Label_TotTits: | 4")) << texts.toStdString();
    KeepScreenshot(PressKey(fx, window, vk::VK_RETURN), "fanart-similar-opened");
    texts = PanelTexts(window);
    EXPECT_TRUE(texts.contains("FanArt_Details_Label_Title: C Similar")) << texts.toStdString();

    // The person database was converted on the loader's thread.
    EXPECT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_PersonDB.bin") > 0; }, 50, 15000));
    // The logs are read after the wait for the person database, so that entries made during the
    // conversion are in them too. None of the routines named below may have left an entry under
    // its tag.
    const QString logs = fx.AllLogs();
    for (const char* tag : {"[ShowFanArt]", "[LoadFanArt]", "[GetHeadShot]", "[LoadPersonData]", "[FreeHeadshots]"})
        EXPECT_FALSE(logs.contains(tag)) << tag << "\n"
                                         << logs.toStdString();
    EXPECT_TRUE(fx.Stop(window));
}
