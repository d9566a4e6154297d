// The fan-art details screen on an offscreen main form: each panel's named controls and
// texts, the cast rows' window, the badges, the similar strip and its focus animation, the
// zoom, the slide, the clicks, bad input, and a screenshot of each panel.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "platform/ui/UiLanguagePictures.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/movies/TitleListScreen.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Draws the fan-art details screen from a small library of titles with solid-colour pictures and
// reads the result back from its controls. FAPanel chooses the panel, FARow and FACol place the
// focus, and ShowFanArt draws the title from them, so a test sets these globals first and draws
// again after each change. Clicks change the same globals and redraw by themselves. Rows, badges
// and covers made while drawing are reached through Headshots, AudioSubs and SimilarMovieCovers.
// An empty prompts list at the end of a test shows that no drawing reported an error.
class FanArtForm : public SkinFormTest
{
protected:
    // The library is emptied before the form starts. The panel and focus globals are set after it,
    // so that neither start-up nor an earlier test decides what is drawn first.
    void SetUp() override
    {
        PrepareProgram();
        Settings.LocalArt = false;
        TGXMode = Movie;
        MovieDB = tMovieDB();
        StartForm();
        form->SetFill(Qt::black);
        Fakes().Calls.clear();
        // Panel 0 with row 1 and column 0 puts the focus on the Play label of the details.
        FAPanel = 0;
        FARow = 1;
        FACol = 0;
        Breadcrumb = -1;
    }

    // Adds a title with three pictures on disk and returns its index. Titles made here share
    // genres, stars, rating and runtime, which lets the similar-titles test find them all.
    int AddTitle(const QString& id, const QString& title, QRgb colour)
    {
        tTitle t;
        t.ID = id;
        t.Title = t.SortTitle = title;
        // The year grows with the index: 2000 for the first title, 2001 for the second.
        t.Year = 2000 + MovieDB.Title.size();
        t.Runtime = 95;
        t.ReleaseDate = "20040519"; // as the document parser stores 5/19/2004
        t.Genres = {"Drama", "War"};
        t.Stars = 7;
        t.RatingID = 3;
        t.MediaType = mtMovie;
        t.DiscType = dtBluray;
        t.Format = "AVC";
        t.FPS = "23.976";
        t.AspectRatio = "2.35:1";
        t.VideoStandard = "1080p";
        t.Description = "A story of one & all.";
        t.ExtraFeatures = "Commentary\nDeleted scenes";
        t.DiscLoc = "Shelf A & B";
        t.Directory = program.path() + "Media/" + id;
        QDir().mkpath(t.Directory);
        t.ImgFolder = "folder.jpg";
        t.ImgCoverFront = "front.jpg";
        t.ImgFanArt = "fanart.jpg";
        SolidImage(60, 90, colour).save(t.Directory + "/folder.jpg", "JPG", 95);
        // The zoom test works out its sizes from these 300 by 420 pixels.
        SolidImage(300, 420, colour).save(t.Directory + "/front.jpg", "JPG", 95);
        // Green and blue are fixed here, which sets the fan art apart from the covers in a
        // screenshot.
        SolidImage(320, 180, qRgb(qRed(colour) / 2, 60, 90)).save(t.Directory + "/fanart.jpg", "JPG", 90);
        MovieDB.Title.append(t);
        return MovieDB.Title.size() - 1;
    }

    // The size is up to the caller because the width of a drawn photo follows its picture.
    void Photo(const QString& file, int w, int h)
    {
        QDir().mkpath(program.path() + "Photos");
        SolidImage(w, h, qRgb(200, 160, 120)).save(program.path() + "Photos/" + file, "JPG", 90);
    }

    // Pending events are handled before the form is grabbed, so the picture shows the finished
    // state. It is kept in TGX_SCREENSHOT_DIR if that is set, else it goes to the program folder,
    // whose path already ends with a slash.
    QImage Shot(const QString& name)
    {
        Pump();
        const QImage shot = form->Grab();
        const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
        shot.save((keep.isEmpty() ? program.path() : keep + "/") + name + ".png");
        return shot;
    }
    ui::TControl* Named(const QString& n) const { return form->FindControl(n); }
    QString Text(const QString& n) const
    {
        const auto* l = form->Find<ui::TLabel>(n);
        return l ? l->Text() : QStringLiteral("<none>");
    }
    // A control that does not exist counts as not shown, so a misspelt name would pass an
    // EXPECT_FALSE.
    bool Shown(const QString& n) const
    {
        ui::TControl* c = Named(n);
        return c && c->isVisible();
    }
    // Walks the whole tree below the scaled layout, so rows left over from an earlier drawing are
    // counted too. The lambda is held in a std::function because it has to call itself by name.
    int CountNamed(const QString& prefix) const
    {
        int n = 0;
        std::function<void(ui::TControl*)> walk = [&](ui::TControl* c) {
            if (c->Name().startsWith(prefix))
                ++n;
            for (ui::TControl* k : c->Controls())
                walk(k);
        };
        walk(form->ScaledLayout);
        return n;
    }
};

} // namespace

// Checks how each stored field of a title is turned into the text, colour or picture of the
// details panel, then how the trailer label and the disc badge react to changed data.
TEST_F(FanArtForm, DetailsPanel)
{
    const int t = AddTitle("T1", "War & Peace", qRgb(180, 40, 40));
    TitleIndex = t;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_TRUE(Shown("ImageFanArtBackground"));
    EXPECT_TRUE(Shown("FanArt_Image_Details"));
    EXPECT_FALSE(Shown("FanArt_Image_Actions"));
    // A single "&" in the data is doubled on the label, here and in the disc location.
    EXPECT_EQ(Text("FanArt_Details_Label_Title"), "War && Peace");
    EXPECT_EQ(Text("FanArt_Details_Label_Year"), "2000");
    // The stored date 20040519 becomes 05/19/2004, followed by the runtime and the genres, all
    // joined by commas.
    EXPECT_EQ(Text("FanArt_Details_Label_DateRuntimeGenre"), "05/19/2004, 95 min, Drama, War");
    EXPECT_EQ(Text("FanArt_Details_Label_DiscLocation"), Translation->fFanArtLocatedOffline);
    EXPECT_EQ(Text("FanArt_Details_Label_DiscPath"), "Shelf A && B");
    // The one format "AVC" is shown as two texts, a large and a small one.
    EXPECT_EQ(Text("FanArt_Details_Label_CodecBig"), "H.264");
    EXPECT_EQ(Text("FanArt_Details_Label_CodecSmall"), "MPEG-4/AVC");
    // The frame rate is split behind its point: 23.976 gives "23." and "976".
    EXPECT_EQ(Text("FanArt_Details_Label_FPSInt"), "23.");
    EXPECT_EQ(Text("FanArt_Details_Label_FPSDec"), "976");
    EXPECT_EQ(Text("FanArt_Details_Label_AR"), "2.35 : 1");
    EXPECT_EQ(Text("FanArt_Details_Label_Resolution"), "1080p");
    // White marks the focused label; those without the focus are light blue.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Label_Play->FontColor(), QColor(Qt::white));
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Label_Trailer->FontColor(), QColor::fromRgba(0xFF87CEFA));
    EXPECT_FALSE(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_FrontCover->IsEmpty());
    EXPECT_FALSE(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_DiscType->IsEmpty());
    EXPECT_FALSE(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_MenuBar->IsEmpty());
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_MenuBar->Bitmap().size(), QSize(1729, 113));
    EXPECT_NEAR(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Details_Frame->Y(), kDetailsFrameTop, 0.5);
    // The button and the background belong to the title list's screen, yet the details use them,
    // so they are looked up there.
    EXPECT_EQ(form->FindScreen<tTitleListScreen>()->Controls().Image_FanArtBackButton->parentItem(), form->FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground);
    // the fan art is the title's own
    EXPECT_EQ(form->FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground->FileName(), MovieDB.Title[t].Directory + "/fanart.jpg");
    Shot("fanart_panel0_details");

    // the trailer label without a trailer id is grey; a digital copy shows an empty badge
    FACol = 1;
    // A change in the library shows only after the next ShowFanArt.
    MovieDB.Title[t].DiscType = dtDigitalCopy;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    // Column 1 is this label, so it has the focus here, but grey wins over white as long as there
    // is no trailer id.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Label_Trailer->FontColor(), QColor::fromRgba(0xFF808080));
    EXPECT_TRUE(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_DiscType->IsEmpty());
    MovieDB.Title[t].YouTubeTrailerID = "abc";
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Label_Trailer->FontColor(), QColor(Qt::white));
}

// A click on a cover moves the focus to its column and redraws; the zoom is shown for that column
// if the picture exists.
TEST_F(FanArtForm, CoverZoomAndItsClicks)
{
    const int t = AddTitle("T1", "Zoomed", qRgb(40, 160, 40));
    TitleIndex = t;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    ui::TImage* zoom = form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_CoverZoom;
    EXPECT_FALSE(zoom->isVisible());
    form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_FrontCover->Click();
    // Column 3 stands for the front cover, column 2 for the back cover.
    EXPECT_EQ(FACol, 3);
    EXPECT_EQ(FARow, 1);
    ASSERT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->Height(), 1080);
    // The cover is enlarged to the full height and keeps its shape. In whole numbers 300 * 1080 /
    // 420 is 771, which puts the left edge at (1920 - 771) / 2 = 574.5.
    EXPECT_EQ(zoom->Width(), 300 * 1080 / 420);
    EXPECT_EQ(zoom->X(), (1920 - 300 * 1080 / 420) / 2.0);
    Shot("fanart_panel0_zoom");
    zoom->Click();
    // Closing the zoom returns the focus to the Play label.
    EXPECT_EQ(FACol, 0);
    EXPECT_FALSE(zoom->isVisible());
    // a missing back cover leaves the zoom hidden
    form->FindScreen<tFanArtScreen>()->Controls().FanArt_Details_Image_BackCover->Click();
    // The focus still moves to the back cover, although AddTitle gives the title no such picture.
    EXPECT_EQ(FACol, 2);
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// Goes through the three panels made mainly of text, and checks that the focus row decides colour
// and scroll position and that a new panel hides the one before.
TEST_F(FanArtForm, SynopsisExtrasAndActions)
{
    const int t = AddTitle("T1", "Texts", qRgb(40, 40, 160));
    TitleIndex = t;
    FAPanel = 1;
    // In row 0 the focus is not on the text, so the synopsis is light blue and not scrolled.
    FARow = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(Shown("FanArt_Image_Synopsis"));
    EXPECT_EQ(Text("FanArt_Synopsis_Label_Description"), "A story of one && all.");
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Synopsis_Label_Description->FontColor(), QColor::fromRgba(0xFF87CEFA));
    Shot("fanart_panel1_synopsis");
    FARow = 3;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    // Row 3 lies within the text: the panel moves up and the text turns white.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Synopsis->Y(), -506);
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Synopsis_Label_Description->FontColor(), QColor(Qt::white));

    FAPanel = 4;
    FARow = 2;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(Shown("FanArt_Image_Extras"));
    // Only the synopsis panel was drawn before, so this shows that changing FAPanel hides the old
    // panel.
    EXPECT_FALSE(Shown("FanArt_Image_Synopsis_Parent"));
    EXPECT_EQ(Text("FanArt_Extras_Label_Extras"), "Commentary\nDeleted scenes");
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Extras_Label_Extras->TextSettings().VertAlign, ui::TTextAlign::Center);
    Shot("fanart_panel4_extras");

    FAPanel = 6;
    FARow = 2;
    // A watched title must be offered the opposite action, "mark as unwatched".
    MovieDB.Title[t].WatchedTGX = true;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(Shown("FanArt_Image_Actions"));
    EXPECT_EQ(Text("FanArt_Actions_Label_SetWatchedFlag"), Translation->fFanArtMarkAsUnwatched);
    EXPECT_EQ(Text("FanArt_Actions_Label_SetWatchList"), Translation->fFanArtAddToWatchList);
    EXPECT_EQ(Text("FanArt_Actions_Label_SetBackground"), Translation->fFanArtSetAsBackground);
    // Row 2 is the watch list; the label for the watched flag stays light blue.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Actions_Label_SetWatchList->FontColor(), QColor(Qt::white));
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Actions_Label_SetWatchedFlag->FontColor(), QColor::fromRgba(0xFF87CEFA));
    Shot("fanart_panel6_action");
    // a click on an action focuses it and posts Enter
    form->FindScreen<tFanArtScreen>()->Controls().FanArt_Actions_Label_SetBackground->Click();
    // The background action has row 3, and the click alone moved the focus there from row 2.
    EXPECT_EQ(FARow, 3);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// With hundreds of names, only the rows near the focus get controls. FARow counts from 1, so row 6
// is index 5, and the window runs from one row above it to five below, indexes 4 to 10.
TEST_F(FanArtForm, CastRowsAroundTheFocus)
{
    const int t = AddTitle("T1", "Cast", qRgb(90, 90, 40));
    tTitle& title = MovieDB.Title[t];
    for (int i = 0; i < 200; ++i)
        title.CastCrew.Actors.append({QString("Actor %1").arg(i), QString("Role %1").arg(i), QString()});
    // The photo for this name is "Mr 'Five'.jpg": the colon is dropped and the double quotes
    // become single ones, while the label keeps the name as it is.
    title.CastCrew.Actors[5].Actor = "Mr: \"Five\"";
    // A slash would make the name a path, so no photo is looked up for it.
    title.CastCrew.Actors[6].Actor = "AC/DC";
    // Three directors and the 37 writers below make 40 crew rows.
    for (int i = 0; i < 3; ++i)
        title.CastCrew.Crew.Director.append({QString("Director %1").arg(i), QString()});
    for (int i = 0; i < 37; ++i)
        title.CastCrew.Crew.Writer.append({QString("Writer %1").arg(i), QString()});
    Photo("Mr 'Five'.jpg", 60, 80);
    Photo("Actor 4.jpg", 40, 80);
    TitleIndex = t;
    FAPanel = 2;
    FARow = 6;
    FACol = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    // The lists keep one entry per person. Rows outside the window are null, so an entry has to be
    // tested before it is used.
    ASSERT_EQ(Headshots.Actor.size(), 200);
    ASSERT_EQ(Headshots.Crew.size(), 40);
    for (int r = 0; r < 200; ++r)
        EXPECT_EQ(!Headshots.Actor[r].isNull(), r >= 4 && r <= 10) << r;
    // The crew follows the same window although the focus is in the actor column.
    for (int r = 0; r < 40; ++r)
        EXPECT_EQ(!Headshots.Crew[r].isNull(), r >= 4 && r <= 10) << r;
    EXPECT_EQ(Headshots.Actor[5]->Text(), "Mr: \"Five\"");
    // Rows are 100 apart and start at 80: 5 * 100 + 80 = 580. The crew below follows the same
    // rule, 4 * 100 + 80 = 480.
    EXPECT_EQ(Headshots.Actor[5]->Y(), 580);
    EXPECT_EQ(Headshots.Actor[5]->X(), 160);
    EXPECT_EQ(Headshots.Actor[5]->FontColor(), QColor(Qt::white));
    EXPECT_EQ(Headshots.ActorRole[5]->FontColor(), QColor(Qt::white));
    EXPECT_EQ(Headshots.Actor[4]->FontColor(), QColor::fromRgba(0xFF87CEFA));
    // the photo of a name with ":" and quotes; the width follows the picture
    EXPECT_FALSE(Headshots.ActorImg[5]->IsEmpty());
    EXPECT_EQ(Headshots.ActorImg[5]->Width(), 60);
    EXPECT_EQ(Headshots.ActorImg[5]->X(), 90);
    EXPECT_EQ(Headshots.ActorImg[5]->Y(), 576);
    EXPECT_EQ(Headshots.ActorImg[4]->Width(), 40);
    EXPECT_EQ(Headshots.ActorImg[6]->Width(), 0); // a refused name has no photo
    EXPECT_TRUE(Headshots.ActorImg[6]->IsEmpty());
    // one running crew index: the first writer follows the last director
    EXPECT_EQ(Headshots.Crew[4]->Text(), "Writer 1");
    EXPECT_EQ(Headshots.CrewRole[4]->Text(), Translation->fFanArtWriter);
    EXPECT_EQ(Headshots.Crew[4]->Y(), 480);
    EXPECT_EQ(Headshots.Crew[4]->X(), 900);
    // 200 actors at 100 each.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_CastCrew->Height(), 20000);
    // The panel is moved up by the five rows above the focused one, 5 * 100.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_CastCrew->Y(), -500);
    EXPECT_TRUE(Text("FanArt_CastCrew_Label_Header").startsWith(Translation->fFanArtActors + ":"));
    Shot("fanart_panel2_cast");

    // the crew column's focus
    FACol = 1;
    // Row 2 of the crew column is index 1. The actor with the same index must lose its white
    // colour.
    FARow = 2;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_EQ(Headshots.Crew[1]->FontColor(), QColor(Qt::white));
    EXPECT_EQ(Headshots.Actor[1]->FontColor(), QColor::fromRgba(0xFF87CEFA));
    // each drawing replaces the rows
    Pump();
    // The window is now indexes 0 to 6, seven rows. More would mean that those of the first
    // drawing were still there.
    EXPECT_EQ(CountNamed("CastActorName_"), 7);
}

// A crew without actors must be drawn without an error, with the actor list left empty.
TEST_F(FanArtForm, CastWithoutActors)
{
    const int t = AddTitle("T1", "Crew only", qRgb(90, 90, 40));
    MovieDB.Title[t].CastCrew.Crew.Art = {{"Painter", ""}};
    TitleIndex = t;
    FAPanel = 2;
    FARow = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_EQ(Headshots.Actor.size(), 0);
    ASSERT_EQ(Headshots.Crew.size(), 1);
    EXPECT_EQ(Headshots.CrewRole[0]->Text(), Translation->fFanArtArt);
    // The height is worked out from the actors, so it is 0 here even though a crew row exists.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_CastCrew->Height(), 0);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// Builds the badges for audio tracks and subtitles from pictures in the Languages folder, with
// good, unknown and path-like names side by side.
TEST_F(FanArtForm, AudioAndSubtitleBadges)
{
    // The logos and flags must be on disk before the panel is drawn.
    ui::skin::WriteLanguagePictures(program.path() + "Languages");
    // a logo for a type with a colon in its name
    ui::skin::AudioFormatLogo("Dolby Digital EX").save(program.path() + "Languages/Audio/Dolby Digital EX.png");
    const int t = AddTitle("T1", "Sound", qRgb(40, 90, 90));
    tTitle& title = MovieDB.Title[t];
    // The second, third and fourth tracks are a plain one, one with an unknown type and language,
    // and one whose names try to leave the folder. The fifth is there to begin a new column.
    title.AudioTracks = {{"5.1", "Dolby Digital: EX", "English", "", "", ""}, {"2.0", "DTS", "French", "", "", ""},
        {"7.1", "Unknown", "Klingon", "", "", ""}, {"../5.1", "../DTS", "../English", "", "", ""},
        {"5.1", "Dolby TrueHD", "German", "", "", ""}};
    title.Subtitles = {"English", "Dutch", "Nowhere"};
    TitleIndex = t;
    FAPanel = 3;
    FARow = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    ASSERT_EQ(AudioSubs.AudioTracks.size(), 5);
    ASSERT_EQ(AudioSubs.Subtitles.size(), 3);
    // Four badges fill a column, 60 apart from 50 downwards, so index 3 stands at 50 + 3 * 60 =
    // 230. Index 4 begins the next column, 220 further right at 88 + 220 = 308.
    EXPECT_EQ(AudioSubs.AudioTracks[4].Box->Position(), QPointF(308, 50));
    EXPECT_EQ(AudioSubs.AudioTracks[3].Box->Position(), QPointF(88, 230));
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_AudioSubs_Label_Subtitles->X(), 638);
    // Subtitles use the same step of 60, so the second stands at 50 + 60 = 110.
    EXPECT_EQ(AudioSubs.Subtitles[1].Box->Position(), QPointF(638, 110));
    EXPECT_EQ(AudioSubs.Subtitles[1].Box->Width(), 76);
    const tAudioTrack& first = AudioSubs.AudioTracks[0];
    EXPECT_FALSE(first.Format->IsEmpty()) << "the logo of the type without its colon";
    EXPECT_EQ(first.Format->Width(), 66);
    EXPECT_EQ(first.Flag->Width(), 50);
    EXPECT_EQ(first.Channels->Width(), 30);
    EXPECT_EQ(first.Channels->Position(), QPointF(170, 7));
    EXPECT_EQ(first.Dividers->Width(), 210);
    EXPECT_TRUE(AudioSubs.AudioTracks[2].Format->IsEmpty());
    EXPECT_TRUE(AudioSubs.AudioTracks[2].Flag->IsEmpty());
    // A flag that is not found takes up no width.
    EXPECT_EQ(AudioSubs.AudioTracks[2].Flag->Width(), 0);
    // Names with "../" load no picture, but the track keeps its box, as its position above shows.
    for (ui::TImage* refused : {AudioSubs.AudioTracks[3].Format.data(), AudioSubs.AudioTracks[3].Flag.data(),
             AudioSubs.AudioTracks[3].Channels.data()})
        EXPECT_TRUE(refused->IsEmpty());
    EXPECT_TRUE(AudioSubs.Subtitles[2].Flag->IsEmpty());
    EXPECT_FALSE(AudioSubs.Subtitles[0].Flag->IsEmpty());
    EXPECT_EQ(AudioSubs.Subtitles[0].Flag->Position(), QPointF(13, 11));
    Shot("fanart_panel3_audio");
    // drawn again: one set of badges
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    // Lets pending events run first, so that badges given up by the second drawing are no longer
    // counted.
    Pump();
    int boxes = 0;
    for (ui::TControl* c : form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_AudioSubs->Controls())
        if (c->Name().startsWith("AudioTrack_") || c->Name().startsWith("Subtitle_"))
            ++boxes;
    // Five tracks and three subtitles; two sets would give 16.
    EXPECT_EQ(boxes, 8);
    // no audio tracks: the subtitle heading stands at 418
    title.AudioTracks.clear();
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_AudioSubs_Label_Subtitles->X(), 418);
}

// Follows the strip of similar titles from the toggle to the covers: the limit on covers, the
// focused cover's size and place, opening a title by a second click, and the search without
// watched titles.
TEST_F(FanArtForm, SimilarStripFocusAndClicks)
{
    const int shown = AddTitle("T0", "Shown", qRgb(200, 200, 40));
    // The title with index i is "Similar i", since the shown title has index 0.
    for (int i = 1; i <= 40; ++i)
        AddTitle(QString("T%1").arg(i), QString("Similar %1").arg(i), qRgb(5 * i, 100, 200 - 4 * i));
    // AddTitle gave each title a different year; with one year for all, that difference cannot
    // keep a title out of the strip.
    for (tTitle& t : MovieDB.Title)
        t.Year = 2000;
    // Title 3 is the one that has to drop out when the toggle is used at the end.
    MovieDB.Title[3].WatchedTGX = true;
    TitleIndex = shown;
    FAPanel = 5;
    // Row 1 is the toggle, row 2 the strip of covers.
    FARow = 1;
    FACol = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(shown);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    EXPECT_FALSE(SimilarMoviesUpdateInProgress);
    EXPECT_TRUE(SimilarMoviesLoaded);
    EXPECT_EQ(SimilarMovies.size(), 40);
    // All 40 titles are found but only 33 get a cover. The glow is the last entry, index 33, and
    // stays hidden until the strip has the focus.
    ASSERT_EQ(SimilarMovieCovers.size(), 34) << "33 covers and the glow";
    EXPECT_EQ(Text("FanArt_SimilarMovies_Label_TotTits"), "| 33");
    EXPECT_EQ(Text("FanArt_SimilarMovies_Label_ToggleWatched"), Translation->fM03_ShowUnwatchedOnly);
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_SimilarMovies_Label_ToggleWatched->FontColor(), QColor(Qt::white));
    EXPECT_EQ(SimilarMovieCovers[32]->Name(), "SimMovieCover_32");
    // Covers stand 141 apart and begin at 20, so the last one is at 32 * 141 + 20 = 4532.
    EXPECT_EQ(SimilarMovieCovers[32]->X(), 32 * 141 + 20);
    EXPECT_FALSE(SimilarMovieCovers[33]->isVisible());
    EXPECT_FALSE(Shown("FanArt_SimilarMovies_Label_Title"));

    // focus the strip, then move right: the focused cover ends enlarged, the strip slides
    FARow = 2;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(shown);
    // A focused cover is 225 high, the others 195.
    EXPECT_EQ(SimilarMovieCovers[0]->Height(), 225);
    FACol = 1;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(shown);
    // Unfocused, this cover would stand at 141 + 20 = 161; enlarged, it begins 15 further left and
    // 25 higher. The value is read right after the call, so the animation has ended by then.
    EXPECT_EQ(SimilarMovieCovers[1]->Position(), QPointF(146, -25));
    EXPECT_EQ(SimilarMovieCovers[1]->Width(), 169);
    // The cover that lost the focus is back at its normal place and size.
    EXPECT_EQ(SimilarMovieCovers[0]->Position(), QPointF(20, 0));
    EXPECT_EQ(SimilarMovieCovers[0]->Height(), 195);
    // The strip has moved left by one cover, so the focused one keeps its place on the screen.
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_SimilarMovies_ImgCoverFrame->X(), 345 - 141);
    EXPECT_EQ(SimilarMovieCovers[33]->X(), 141);
    EXPECT_TRUE(SimilarMovieCovers[33]->isVisible());
    EXPECT_EQ(Text("FanArt_SimilarMovies_Label_Title"), "Similar 2");
    // The number counts from 1, so column 1 is shown as 2.
    EXPECT_EQ(Text("FanArt_SimilarMovies_Label_TitNum"), "2");
    EXPECT_EQ(PrevFACol, 1);
    Shot("fanart_panel5_similar");

    // a click on another cover focuses it; a second click opens it
    SimilarMovieCovers[4]->Click();
    // The cover did not have the focus, so the first click only moves it there and opens nothing.
    EXPECT_EQ(FACol, 4);
    EXPECT_EQ(FARow, 2);
    SimilarMovieCovers[4]->Click();
    // Breadcrumb takes the opened title's index in the library, not its column: column 4 holds
    // title 5, "Similar 5".
    EXPECT_EQ(Breadcrumb, SimilarMovies[4]);
    EXPECT_EQ(FAPanel, 0);
    EXPECT_EQ(FARow, 0);
    EXPECT_TRUE(Shown("FanArt_Image_Details"));
    EXPECT_EQ(Text("FanArt_Details_Label_Title"), "Similar 5");
    EXPECT_GE(Fakes().Calls.count("ResetSlideShow"), 2);

    // the unwatched toggle searches again without the watched title
    Breadcrumb = -1;
    FAPanel = 5;
    form->FindScreen<tFanArtScreen>()->Controls().FanArt_SimilarMovies_Label_ToggleWatched->Click();
    EXPECT_TRUE(ShowUnwatchedOnlySimMovies);
    EXPECT_EQ(FARow, 1);
    // The 40 titles less the watched one.
    EXPECT_EQ(SimilarMovies.size(), 39);
    EXPECT_FALSE(SimilarMovies.contains(3));
    EXPECT_EQ(Text("FanArt_SimilarMovies_Label_ToggleWatched"), Translation->fM03_ShowAllTitles);
}

// With no match, the panel shows the count of 0 and the toggle, without covers or a title label.
TEST_F(FanArtForm, NoSimilarTitlesShowsOnlyTheToggle)
{
    const int t = AddTitle("T0", "Alone", qRgb(200, 200, 40));
    AddTitle("T1", "Other", qRgb(20, 200, 40));
    // The other title has rating 3. There is a second title in the library, so the empty result
    // comes from the comparison.
    MovieDB.Title[t].RatingID = 12;
    TitleIndex = t;
    FAPanel = 5;
    // The focus is on the strip although it has no covers, which must not lead to an access
    // outside the list.
    FARow = 2;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_TRUE(SimilarMovies.isEmpty());
    EXPECT_TRUE(SimilarMovieCovers.isEmpty());
    EXPECT_EQ(Text("FanArt_SimilarMovies_Label_TotTits"), "| 0");
    EXPECT_FALSE(Shown("FanArt_SimilarMovies_Label_Title"));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// Clicks on the menu bar by their x position, then the slide of the whole frame by the focus row.
TEST_F(FanArtForm, MenuBarClicksAndSlide)
{
    const int t = AddTitle("T1", "Menu", qRgb(140, 40, 140));
    TitleIndex = t;
    FAPanel = 3;
    FARow = 2;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    // The bar is 1729 wide, so 10 is at its left end and 1700 near its right end.
    form->FindScreen<tFanArtScreen>()->FanArt_Image_MenuBarMouseDown(10);
    EXPECT_EQ(FARow, 0);
    EXPECT_EQ(FAPanel, 3) << "the first click only focuses the bar";
    EXPECT_EQ(Text("FanArt_Label_Menus").left(6), "+ crew");
    form->FindScreen<tFanArtScreen>()->FanArt_Image_MenuBarMouseDown(10);
    // Once the bar has the focus, a click at the left goes one panel back and one at the right
    // goes one panel on.
    EXPECT_EQ(FAPanel, 2);
    form->FindScreen<tFanArtScreen>()->FanArt_Image_MenuBarMouseDown(1700);
    EXPECT_EQ(FAPanel, 3);

    // the frame slides out of sight and back
    FARow = -1;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_EQ(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Details_Frame->Y(), 1080);
    Shot("fanart_slid_out");
    FARow = 0;
    form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
    EXPECT_NEAR(form->FindScreen<tFanArtScreen>()->Controls().FanArt_Image_Details_Frame->Y(), kDetailsFrameTop, 0.5);
}

// Checks where FanArtFile looks for a title's picture and what the background shows when there is
// none.
TEST_F(FanArtForm, FanArtOfSeriesMembersAndMissingPictures)
{
    const int series = AddTitle("SER", "Series", qRgb(30, 30, 30));
    const int member = AddTitle("EP", "Member", qRgb(30, 90, 30));
    MovieDB.Title[member].TVSeriesID = "ser";
    // The member's "ser" finds the series "SER", so ids are compared without regard to case, and
    // the series' picture is taken before the member's own.
    EXPECT_EQ(FanArtFile(member), MovieDB.Title[series].Directory + "/fanart.jpg");
    MovieDB.Title[member].TVSeriesID = "gone";
    // An unknown series gives no file at all, even though the member has a picture of its own.
    EXPECT_EQ(FanArtFile(member), QString());
    MovieDB.Title[series].ImgFanArt = "../fanart.jpg";
    // A name that leads out of the title's folder is refused.
    EXPECT_EQ(FanArtFile(series), QString());
    MovieDB.Title[series].ImgFanArt = "missing.jpg";
    EXPECT_EQ(FanArtFile(series), QString());
    form->FindScreen<tFanArtScreen>()->LoadFanArt("ImageFanArtBackground", series);
    // Without a usable file, the background falls back to the default picture of the skin.
    EXPECT_EQ(form->FindScreen<tTitleListScreen>()->Controls().ImageFanArtBackground->FileName(),
        program.path() + "Skins/TGX Default/Background_Default.png");
    // An index outside the library gives an empty name instead of an error.
    EXPECT_EQ(FanArtFile(-1), QString());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

// Fills a title with values that cannot be parsed or lie out of range and draws it in every panel.
// ShowFanArt reports an error through the prompt, so an empty list proves that no drawing failed.
TEST_F(FanArtForm, BadInputDrawsEveryPanel)
{
    const int t = AddTitle("T1", "Bad", qRgb(10, 10, 10));
    tTitle& title = MovieDB.Title[t];
    title.Genres.clear();
    title.ReleaseDate = "garbage";
    title.FPS = "1.2.3";
    title.AspectRatio = "wide";
    title.Stars = 42;
    title.RatingID = -7;
    // More tracks and subtitles than the panel was tried with above, which takes the badge columns
    // well beyond the second.
    for (int i = 0; i < 30; ++i)
        title.AudioTracks.append({"5.1", "DTS", "English", "", "", ""});
    for (int i = 0; i < 50; ++i)
        title.Subtitles.append(i % 2 ? "English" : "C:\\x");
    for (int i = 0; i < 40; ++i)
        title.CastCrew.Crew.Sound.append({QString("S/%1").arg(i), ""});
    TitleIndex = t;
    // Seven panels with five rows each make 35 drawings, including the frame put away and row 5,
    // which goes beyond the rows of some panels.
    for (int panel = 0; panel <= 6; ++panel)
        for (int row : {-1, 0, 1, 2, 5}) {
            FAPanel = panel;
            FARow = row;
            FACol = 0;
            form->FindScreen<tFanArtScreen>()->ShowFanArt(t);
        }
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
    // In spite of its name, this also clears the audio badges and the mark that the similar titles
    // are loaded, as the next lines check.
    FreeHeadshots();
    EXPECT_TRUE(Headshots.Crew.isEmpty());
    EXPECT_TRUE(AudioSubs.AudioTracks.isEmpty());
    EXPECT_FALSE(SimilarMoviesLoaded);
    // an index outside the library is reported, nothing drawn
    form->FindScreen<tFanArtScreen>()->ShowFanArt(99);
    // Checked with ASSERT because the next line reads the first entry.
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[ShowFanArt] ERangeError: "));
}
