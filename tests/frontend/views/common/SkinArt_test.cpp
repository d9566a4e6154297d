// Skin art and cover profiles: the tint, the profile reader's rules, the preload of the
// generated skin into every target, the error-log lines, the star and rating getters.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ui/UiGifPlayer.h"
#include "shared/TGX_Translations.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

#include <QFile>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ---- tint ----------------------------------------------------------------------------------

struct TintCase
{
    // Pixels are 0xAARRGGBB with alpha not multiplied into the colours.
    QRgb Src, Tint, Expected;
};

TEST(ReplaceColor, EachChannelIsTintTimesSourceShiftedRightByEight)
{
    // The product is shifted by 8, not divided by 255, so white does not give back the tint
    // exactly. For channel 0x87 it is 135 * 255 = 34425, and 34425 >> 8 = 134. Alpha takes part
    // too: 255 * 255 >> 8 = 254, and a half-clear source gives 255 * 128 >> 8 = 127.
    const TintCase cases[] = {
        {0xFFFFFFFF, 0xFF87CEFA, qRgba((0x87 * 255) >> 8, (0xCE * 255) >> 8, (0xFA * 255) >> 8, (0xFF * 255) >> 8)},
        {0xFFFFFFFF, 0xFF000000, qRgba(0, 0, 0, 254)},
        {0x80FFFFFF, 0xFF054D7A, qRgba((0x05 * 255) >> 8, (0x4D * 255) >> 8, (0x7A * 255) >> 8, (0xFF * 0x80) >> 8)},
        {0xFF808080, 0xFF606060, qRgba((0x60 * 0x80) >> 8, (0x60 * 0x80) >> 8, (0x60 * 0x80) >> 8, 254)},
        {0x00000000, 0xFF1E90FF, 0x00000000},
    };
    for (const TintCase& c : cases) {
        // Two pixels wide, with the check on the second one, so a tint that stopped after the
        // first pixel would fail.
        QImage src(2, 1, QImage::Format_ARGB32);
        src.setPixel(0, 0, c.Src);
        src.setPixel(1, 0, c.Src);
        // The format ReplaceColor returns is left open. Converting to ARGB32 makes pixel()
        // comparable with the unpremultiplied expected values.
        const QImage out = ReplaceColor(src, c.Tint).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(out.size(), src.size());
        EXPECT_EQ(out.pixel(1, 0), c.Expected) << std::hex << c.Src << " x " << c.Tint;
    }
}

// ---- profile reader ------------------------------------------------------------------------

const char* kRoot = "<P Name=\"N\" MissingImage=\"N\\Missing.png\" TextMarginBottom=\"1\" TextMarginRight=\"2\" "
                    "TextMarginTop=\"3\" TextMarginLeft=\"4\" Height=\"343\" Width=\"245\">";

// Closes the root element that kRoot leaves open. The children are passed through as they are, so
// a case can put malformed or unexpected elements between the two.
QByteArray Profile(const QString& children) { return QByteArray(kRoot) + children.toUtf8() + "</P>"; }

// typeAttr is the whole attribute text, not just its value, so an empty string yields a frame
// without any Type. Passing attrs replaces the default PositionY of 5, and passing an empty string
// leaves the positions out.
QString Frame(const QString& typeAttr, const QString& attrs = QStringLiteral("PositionY=\"5\""))
{
    return QStringLiteral("<C %1 %2><Over>o.png</Over><Under>u.png</Under></C>").arg(typeAttr, attrs);
}

// The reader skips the first child of the root whatever it is. Here that is the Blu-ray frame, so
// entry 2 stays unloaded while HD DVD fills entry 1 and 4K Ultra HD fills entry 3.
TEST(CoverProfileReader, RootValuesAndFramesFromTheSecondChild)
{
    tCoverProfile p;
    ReadCoverProfileText(Profile(Frame("Type=\"Blu-ray\"") + Frame("Type=\"HD DVD\"") + Frame("Type=\"4K Ultra HD\"")), p);
    EXPECT_EQ(p.Name, "N");
    // Backslashes in picture names come out as forward slashes.
    EXPECT_EQ(p.MissingImage, "N/Missing.png");
    EXPECT_EQ(p.TextMarginBottom, 1);
    EXPECT_EQ(p.TextMarginLeft, 4);
    EXPECT_EQ(p.Height, 343);
    EXPECT_EQ(p.Width, 245);
    EXPECT_FALSE(p.Covers[2].Loaded) << "the first child is never read";
    EXPECT_TRUE(p.Covers[1].Loaded);
    EXPECT_TRUE(p.Covers[3].Loaded);
    EXPECT_FALSE(p.Covers[0].Loaded);
}

// One frame element and the cover it must produce. Entry is the index in Covers: 0 for DVD and for
// types that are not recognised, 1 for HD DVD, 2 for Blu-ray.
struct FrameCase
{
    const char* Name;
    QString Element;
    int Entry;
    qint32 PositionY, PositionX;
    bool Contain;
};

// The Type match is exact, so "blu-ray" in lower case lands in entry 0 like an unknown or absent
// type. Absent positions read as 0. For ContainProportions both "True" and "1" switch the flag on,
// while "yes" leaves it off without an error.
TEST(CoverProfileReader, FrameTypesPositionsAndFlags)
{
    const FrameCase cases[] = {
        {"DVD", Frame("Type=\"DVD\""), 0, 5, 0, false},
        {"HD DVD", Frame("Type=\"HD DVD\""), 1, 5, 0, false},
        {"case matters", Frame("Type=\"blu-ray\""), 0, 5, 0, false},
        {"unknown type", Frame("Type=\"Digital Copy\""), 0, 5, 0, false},
        {"no type", Frame(""), 0, 5, 0, false},
        {"absent positions", Frame("Type=\"Blu-ray\"", ""), 2, 0, 0, false},
        {"positions", Frame("Type=\"Blu-ray\"", "PositionY=\"28\" PositionX=\"7\" ContainProportions=\"True\""), 2, 28, 7, true},
        {"number flag", Frame("Type=\"Blu-ray\"", "ContainProportions=\"1\""), 2, 0, 0, true},
        {"other flag", Frame("Type=\"Blu-ray\"", "ContainProportions=\"yes\""), 2, 0, 0, false},
    };
    for (const FrameCase& c : cases) {
        tCoverProfile p;
        // The empty Info element takes the first child's place, which the reader skips. Without it
        // the frame under test would be ignored.
        ReadCoverProfileText(Profile("<Info/>" + c.Element), p);
        // Looks at the other entries as well, so a frame stored under two entries or under the
        // wrong one is caught.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.Covers[std::size_t(i)].Loaded, i == c.Entry) << c.Name << " entry " << i;
        const tCover& f = p.Covers[std::size_t(c.Entry)];
        EXPECT_EQ(f.PositionY, c.PositionY) << c.Name;
        EXPECT_EQ(f.PositionX, c.PositionX) << c.Name;
        EXPECT_EQ(f.ContainProportions, c.Contain) << c.Name;
        EXPECT_EQ(f.Over, "o.png") << c.Name;
    }
}

// "DVD" and the unknown type "Other" both map to entry 0, so the second frame overwrites the first
// and PositionY goes from 1 to 9.
TEST(CoverProfileReader, LaterFrameOfTheSameEntryWins)
{
    tCoverProfile p;
    ReadCoverProfileText(Profile("<Info/>" + Frame("Type=\"DVD\"", "PositionY=\"1\"") + Frame("Type=\"Other\"", "PositionY=\"9\"")), p);
    EXPECT_EQ(p.Covers[0].PositionY, 9);
}

// Box set corners are read more leniently than frame positions. The text "x" becomes 0 and -3 is
// kept, where the same kind of value in a frame raises EConvertError.
TEST(CoverProfileReader, BoxSetFrame)
{
    tCoverProfile p;
    ReadCoverProfileText(Profile("<Info/><B Type=\"BoxSet\" TopLeftX=\"44\" TopLeftY=\"x\" BotRightY=\"-3\">"
                                 "<Image>T\\Box.png</Image><MissingImage>T\\BoxMissing.png</MissingImage></B>"),
        p);
    EXPECT_TRUE(p.Boxset.Loaded);
    EXPECT_EQ(p.Boxset.TopLeftX, 44);
    EXPECT_EQ(p.Boxset.TopLeftY, 0) << "invalid corner = 0";
    EXPECT_EQ(p.Boxset.BotRightY, -3);
    EXPECT_EQ(p.Boxset.TopRightX, 0) << "absent corner = 0";
    EXPECT_EQ(p.Boxset.Image, "T/Box.png");
    EXPECT_EQ(p.Boxset.MissingImage, "T/BoxMissing.png");
}

// ClassName is the exception class the reader must raise for this text.
struct BadCase
{
    const char* Name;
    QByteArray Xml;
    QString ClassName;
    int LoadedBefore; // frames applied before the error (entry 0 when 1)
};

// Values that do not convert raise EConvertError, while a bad structure or a missing Over or Under
// raises EXMLDocError. Frames that were complete before the failing one stay in the profile: in
// the first case DVD is kept although the HD DVD frame after it fails.
TEST(CoverProfileReader, ReadingErrorsStopAtThatPointAndKeepWhatWasRead)
{
    const BadCase cases[] = {
        {"negative position", Profile("<I/>" + Frame("Type=\"DVD\"") + Frame("Type=\"HD DVD\"", "PositionY=\"-5\"")), "EConvertError", 1},
        {"non-numeric position", Profile("<I/>" + Frame("Type=\"HD DVD\"", "MaxWidth=\"wide\"")), "EConvertError", 0},
        {"no Over", Profile("<I/>" + Frame("Type=\"DVD\"") + "<C Type=\"HD DVD\"><Under>u</Under></C>"), "EXMLDocError", 1},
        {"no Under", Profile("<I/><C Type=\"HD DVD\"><Over>u</Over></C>"), "EXMLDocError", 0},
        {"missing root number", "<P Name=\"x\" TextMarginBottom=\"1\"/>", "EConvertError", 0},
        {"non-numeric root number", QByteArray(kRoot).replace("Height=\"343\"", "Height=\"tall\"") + "</P>", "EConvertError", 0},
        {"not well formed", "<P Name=\"x\"><C></P>", "EXMLDocError", 0},
        {"empty", "", "EXMLDocError", 0},
        {"doctype with entities",
            "<!DOCTYPE P [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Profile("<I/><C Type=\"DVD\"><Over>&e;</Over><Under>u</Under></C>"),
            "EXMLDocError", 0},
    };
    for (const BadCase& c : cases) {
        tCoverProfile p;
        p.Covers[1].Loaded = true; // cleared by the reader
        QString cls;
        // If nothing is thrown, cls stays empty and the class comparison below fails, so a text
        // that is wrongly accepted does not pass unnoticed.
        try {
            ReadCoverProfileText(c.Xml, p);
        } catch (const Exception& e) {
            cls = e.ClassName();
        }
        EXPECT_EQ(cls, c.ClassName) << c.Name;
        // Entry 0 is loaded just in the cases where a good DVD frame comes before the faulty
        // element.
        EXPECT_EQ(p.Covers[0].Loaded, c.LoadedBefore == 1) << c.Name;
        // Entry 1 was set beforehand, and in several cases the failing frame is itself HD DVD. It
        // must end up unloaded, so a frame that breaks off halfway does not count as loaded.
        EXPECT_FALSE(p.Covers[1].Loaded) << c.Name;
        // A Unix password file has a line starting with "root:". Finding that text in Over would
        // mean that the external entity had been expanded.
        EXPECT_FALSE(p.Covers[0].Over.contains("root:")) << c.Name << ": no outside entity text";
    }
}

// A refused name is not an error: it goes to the callback, its field stays empty and reading
// continues. The second frame shows that this works per name, since its Over is refused while its
// Under is kept.
TEST(CoverProfileReader, AbsoluteAndParentNamesAreRefused)
{
    tCoverProfile p;
    QStringList refused;
    ReadCoverProfileText(Profile("<I/><C Type=\"DVD\"><Over>/etc/over.png</Over><Under>..\\..\\u.png</Under></C>"
                                 "<C Type=\"HD DVD\"><Over>C:\\x.png</Over><Under>TGX\\HD_Under.png</Under></C>"),
        p, [&](const QString& n) { refused << n; });
    // The callback gets the names as written in the profile, backslashes included, and in document
    // order.
    EXPECT_EQ(refused, QStringList({"/etc/over.png", "..\\..\\u.png", "C:\\x.png"}));
    EXPECT_TRUE(p.Covers[0].Over.isEmpty());
    EXPECT_TRUE(p.Covers[0].Under.isEmpty());
    EXPECT_EQ(p.Covers[1].Under, "TGX/HD_Under.png");
}

// The DVD frame fills the full height of 343. The other three entries start at 28 and are 286
// high, so they end at 314 and leave 29 rows below the cover.
TEST(CoverProfileReader, BuiltInProfile)
{
    const tCoverProfile p = BuiltInMyMoviesProfile();
    EXPECT_EQ(p.Name, "Default");
    EXPECT_EQ(p.MissingImage, "Missing");
    EXPECT_EQ(p.Width, 245);
    EXPECT_EQ(p.Height, 343);
    EXPECT_FALSE(p.Boxset.Loaded);
    EXPECT_EQ(p.Covers[0].MaxHeight, 343);
    EXPECT_EQ(p.Covers[0].PositionY, 0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(p.Covers[std::size_t(i)].PositionY, 28);
        EXPECT_EQ(p.Covers[std::size_t(i)].MaxHeight, 286);
        EXPECT_TRUE(p.Covers[std::size_t(i)].Loaded);
    }
}

// ---- the preload on a form -----------------------------------------------------------------

class SkinArtForm : public ::testing::Test
{
protected:
    // Settings, PathMap and the log path are globals that outlive a test, so the values the tests
    // here change most are put back before the form is built. Tests then alter Settings and call
    // PreLoadCoverArt themselves.
    void SetUp() override
    {
        Translation.resetToEnglish();
        LinkGeneratedSkin(program);
        // Sends the error log into this test's own folder, where ErrorLines reads it back.
        ErrorLogFile = program.path() + "TGX_ErrorLog.txt";
        Settings.CoverProfile = "TGX";
        Settings.TGXSkin = "TGX Default";
        Settings.Region = "United States";
        // Link slots are numbered from 1 to Count, not from 0. Emptying them keeps one test's link
        // icons out of the next one's mode bar.
        for (int n = 1; n <= tLinks::Count; ++n)
            Settings.Links.Slot(n) = tLink();
        PathMap::instance().clear();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
    }
    // Form1 is cleared before the form is destroyed, so the global never points at a form that is
    // being torn down.
    void TearDown() override
    {
        Form1 = nullptr;
        form.reset();
        PathMap::instance().clear();
    }
    // Splits on CR LF and drops empty parts, so an empty log gives an empty list rather than a
    // list with one empty string.
    QStringList ErrorLines() const
    {
        return QString::fromUtf8(program.read("TGX_ErrorLog.txt")).split("\r\n", Qt::SkipEmptyParts);
    }

    // Members are destroyed in reverse order, so the folder outlives the form and the prompts.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<TForm1> form;
};

// Every target of the skin table, by name.
QStringList SkinTargets()
{
    QStringList t = {"ImageFolder", "ImageFolderSel", "ImageSmallXGray", "ImageSmallXRed", "ImageGreenCheck",
        "ImageWatchListRibbon", "ImageDiscType_DVD", "ImageDiscType_HDDVD", "ImageDiscType_Bluray",
        "ImageDiscType_UHDBluray", "ActorCrewDetails_Image_CoverFade", "Exit_Image_0_User", "Exit_Image_1_Sleep",
        "Exit_Image_2_Exit", "Exit_Image_3_Cancel", "Exit_Image_4_Restart", "Exit_Image_5_Shutdown",
        "CheckBox_Yes_Selected", "CheckBox_Yes", "CheckBox_No_Selected", "CheckBox_No", "ImageMediaTypeBackground",
        "ImageSyncOptions", "ImageSortBackground", "ImageAdvFilterBackground", "ImageDetailsBackground",
        "FanArt_Image_Details_Backdrop", "FanArt_Image_ActorCrewDetail", "ImageSyncErrorBackground", "ImageUpgradeAlert",
        "ImageGenresBackground", "ImageSelectDiscBackground", "ImageModeBar", "Music_Image_NowPlayingBackground",
        "Music_Image_AlbumBG", "MusicNowPlayingLabelsBox", "ImageMusicSSDropShadow", "ImageCDCoverShadow",
        "ImageCDCoverBorder", "MissingCDCoverOverlay", "CDGlow", "Image_SeriesBackButton", "Image_FanArtBackButton",
        "Image_AlbumDetails_BackButton", "Image_NowPlaying_BackButton", "ImageChevron1", "ImageChevron2",
        "MusicAlbum_Image_Chevron", "MusicAlbum_Image_ChevronUp", "DVDCoverGlow", "BoxSetGlow"};
    // Eleven buttons in two colours add 22 names.
    for (const char* b : {"Back", "Left", "Right", "Up", "Down", "OK", "Play", "Pause", "Prev", "Next", "Stop"})
        for (const char* c : {"_White", "_Black"})
            t << QStringLiteral("Remote_") + b + c;
    // Twelve icons in four colours add 48 names.
    for (const char* s : {"IconBar01_Settings", "IconBar02_Sync", "IconBar03_MediaType", "IconBar04_Unwatched",
             "IconBar04_Watched", "IconBar05_Genre", "IconBar06_Category", "IconBar07_Sort", "IconBar08_Filters",
             "IconBar09_Search", "IconBar10_WatchList", "IconBar11_Exit"})
        for (const char* c : {"_White", "_SkyBlue", "_NavyBlue", "_Black"})
            t << QString::fromLatin1(s) + c;
    return t;
}

// Runs a first load of the complete generated skin, so any missing picture, log line or prompt
// counts as a failure.
TEST_F(SkinArtForm, EveryTargetOfTheGeneratedSkinHoldsAPicture)
{
    ::PreLoadCoverArt(*form, false);
    for (const QString& name : SkinTargets()) {
        const QImage img = SkinImages.value(name).Image();
        EXPECT_FALSE(img.isNull()) << qPrintable(name);
        // A picture that could not be loaded is replaced by a transparent one of 1 x 1. It is not
        // null, so the width is what tells it from a real one.
        EXPECT_GT(img.width(), 1) << qPrintable(name) << " is the transparent stand-in";
    }
    // The outer index is the colour. Stars run from 0 to 10; ratings run from 0 to 17, with movie
    // ratings in 0 to 8 and TV ratings in 9 to 17.
    for (int c = 0; c < 2; ++c) {
        for (int n = 0; n <= 10; ++n)
            EXPECT_GT(StarImage[std::size_t(c)][std::size_t(n)].Image().width(), 1) << "stars " << n;
        for (int n = 0; n <= 17; ++n)
            EXPECT_GT(RatingImage[std::size_t(c)][std::size_t(n)].Image().width(), 1) << "rating " << n;
    }
    const tCoverImages& cv = Covers;
    for (const ui::TPicture* i : {&cv.iBluRay_Over, &cv.iBluRay_Under, &cv.iDVD_Over, &cv.iDVD_Under, &cv.iHDDVD_Over,
             &cv.iHDDVD_Under, &cv.i4KUltra_Over, &cv.i4KUltra_Under, &cv.iBoxSet, &cv.iBoxSetMissing, &cv.iMissing,
             &cv.iInChanger, &cv.iInDrive, &cv.iInDriveBD, &cv.iInDriveDVD, &cv.iInDriveHD, &cv.iLentOut, &cv.iNew,
             &cv.iOffline, &cv.iOnline, &cv.iSeriesBoxSet}) {
        // Must come before the Image() call on the next line, because asking for the image decodes
        // the picture.
        EXPECT_FALSE(i->IsDecoded()) << "read when a cover first uses it";
        EXPECT_GT(i->Image().width(), 1);
    }
    // The load gives this picture no image, and that is not reported as an error.
    EXPECT_TRUE(cv.iInDriveUHD.IsNull());
    EXPECT_TRUE(CoverProfile.Boxset.Loaded);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(CoverProfile.Covers[std::size_t(i)].Loaded);
    // Mode bar: the fixed movie and music icons; slots without a link are transparent.
    EXPECT_EQ(SkinImages.value("ModeBar_Link05_Sel").Image().width(), 160);
    // Slots 5 and 7 have icons although SetUp emptied the link records, so these two do not depend
    // on the settings.
    EXPECT_EQ(SkinImages.value("ModeBar_Link07_Off").Image().width(), 160);
    EXPECT_EQ(SkinImages.value("ModeBar_Link01_Off").Image().width(), 1);
    // The form's own controls receive theirs.
    EXPECT_EQ(form->ImageModeBar->Bitmap().cacheKey(), SkinImages.value("ImageModeBar").Image().cacheKey());
    EXPECT_TRUE(SyncGIFWhite.endsWith("Skins/TGX Default/IconBar02_Sync_White.gif"));
    EXPECT_TRUE(ErrorLines().isEmpty()) << qPrintable(ErrorLines().join('\n'));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(SkinArtForm, PicturesNoScreenShowsYetStayAsTheirFileBytes)
{
    ::PreLoadCoverArt(*form, false);
    // The exit panel's 100 x 100 pictures: read, checked, and decoded only when shown.
    const ui::TPicture user = SkinImages.value("Exit_Image_0_User");
    // The state is checked before and after Image(). That call decodes even a const picture in
    // place, so swapping these lines would make the first check fail.
    EXPECT_FALSE(user.IsDecoded());
    EXPECT_GT(user.PendingBytes(), 0);
    EXPECT_EQ(user.Size(), QSize(100, 100));
    EXPECT_EQ(user.Image().size(), QSize(100, 100));
    EXPECT_TRUE(user.IsDecoded());
    // Icons the bars recolour are kept decoded.
    EXPECT_TRUE(SkinImages.value("Remote_OK_White").IsDecoded());
}

// First checks that tinted pictures are still undecoded, then asks for their images and compares
// colours. The order matters, since the first Image() call on a variant ends its undecoded state.
TEST_F(SkinArtForm, TintedVariantsCarryTheTintValues)
{
    ::PreLoadCoverArt(*form, false);
    // Tinted variants are made when first shown: none is in memory after the load.
    for (const char* name : {"IconBar01_Settings_SkyBlue", "IconBar01_Settings_NavyBlue", "IconBar01_Settings_Black", "Remote_OK_Black", "CheckBox_Yes",
             "ModeBar_Link05_Sel"})
        EXPECT_FALSE(SkinImages.value(name).IsDecoded()) << name;
    EXPECT_FALSE(StarImage[Black][6].IsDecoded());
    EXPECT_FALSE(RatingImage[Black][4].IsDecoded());
    EXPECT_TRUE(SkinImages.value("IconBar01_Settings_White").IsDecoded());
    const QImage white = SkinImages.value("IconBar01_Settings_White").Image().convertToFormat(QImage::Format_ARGB32);
    // Looks for a pixel that is pure opaque white, because only there is the tinted result known
    // without knowing the drawing. The inner break leaves one row; the test on opaque.x() in the
    // outer loop ends the search.
    QPoint opaque(-1, -1);
    for (int y = 0; y < white.height() && opaque.x() < 0; ++y)
        for (int x = 0; x < white.width(); ++x)
            if (white.pixel(x, y) == 0xFFFFFFFF) {
                opaque = {x, y};
                break;
            }
    // Stops the test if no white pixel was found, as the lookups below would otherwise use the
    // point (-1, -1).
    ASSERT_GE(opaque.x(), 0);
    const struct
    {
        const char* Suffix;
        QRgb Tint;
    } variants[] = {{"_SkyBlue", 0xFF87CEFA}, {"_NavyBlue", 0xFF054D7A}, {"_Black", 0xFF000000}};
    for (const auto& v : variants) {
        const QImage img = SkinImages.value(QStringLiteral("IconBar01_Settings") + v.Suffix).Image().convertToFormat(QImage::Format_ARGB32);
        const QRgb px = img.pixel(opaque);
        // For the navy tint 05 4D 7A the white pixel becomes 4, 76, 121 with alpha 254.
        EXPECT_EQ(px, qRgba((qRed(v.Tint) * 255) >> 8, (qGreen(v.Tint) * 255) >> 8, (qBlue(v.Tint) * 255) >> 8, 254)) << v.Suffix;
    }
    const QImage yes = SkinImages.value("CheckBox_Yes").Image().convertToFormat(QImage::Format_ARGB32);
    const QImage yesSel = SkinImages.value("CheckBox_Yes_Selected").Image().convertToFormat(QImage::Format_ARGB32);
    // This point is pure white in the selected box, so the unselected one must show the sky blue
    // tint there: 134, 205, 249.
    EXPECT_EQ(yesSel.pixel(4, 24), 0xFFFFFFFFu);
    EXPECT_EQ(yes.pixel(4, 24), qRgba((0x87 * 255) >> 8, (0xCE * 255) >> 8, (0xFA * 255) >> 8, 254));
    // The black stars: the white ones' shape in black.
    const QImage stars = StarImage[White][6].Image().convertToFormat(QImage::Format_ARGB32);
    const QImage black = StarImage[Black][6].Image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(black.size(), stars.size());
    // Counts the compared pixels, so that a fully transparent picture cannot pass with nothing
    // checked.
    int shown = 0;
    for (int y = 0; y < stars.height(); ++y)
        for (int x = 0; x < stars.width(); ++x)
            if (qAlpha(stars.pixel(x, y)) == 255) {
                ++shown;
                // Rebuilding both colours with qRgb leaves alpha out of the comparison. The tint
                // lowers it from 255 to 254, so comparing whole pixels would fail.
                EXPECT_EQ(qRgb(qRed(black.pixel(x, y)), qGreen(black.pixel(x, y)), qBlue(black.pixel(x, y))), qRgb(0, 0, 0));
            }
    EXPECT_GT(shown, 0);
}

// The marker is the first United States rating picture. A skin folder without it is passed over as
// a whole, even for the pictures it does contain.
TEST_F(SkinArtForm, SkinWithoutTheMarkerFileFallsBackToTheDefault)
{
    const QString own = program.path() + "Skins/Mine/";
    QDir().mkpath(own);
    // The red picture is 10 wide and the default one 64, so the width alone tells which skin was
    // used.
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    red.save(own + "Icon_Folder.png");
    Settings.TGXSkin = "Mine";
    ::PreLoadCoverArt(*form, false);
    EXPECT_EQ(SkinImages.value("ImageFolder").Image().width(), 64) << "the default skin's picture";
    EXPECT_TRUE(SyncGIFWhite.contains("Skins/TGX Default/"));

    // With the marker file the skin is used.
    QFile::copy(GeneratedSkinRoot() + "Skins/TGX Default/Rating_United States_1.png", own + "Rating_United States_1.png");
    ::PreLoadCoverArt(*form, false);
    // The second load also shows that pictures from an earlier load are replaced.
    EXPECT_EQ(SkinImages.value("ImageFolder").Image().width(), 10);
}

// Covers two absent files and one unreadable file in a single load. They belong to different
// groups, so the test also shows that a failure ends neither its own group nor the load.
TEST_F(SkinArtForm, MissingSkinFileIsLoggedGetsTheTransparentPictureAndLoadingGoesOn)
{
    const QString own = CopyGeneratedSkin(program, "Broken");
    QFile::remove(own + "Remote_Back.png");
    QFile::remove(own + "Stars_03.png");
    // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep a valid header but
    // cut off the picture data.
    QFile(own + "Exit02_Exit.png").resize(40); // truncated
    Settings.TGXSkin = "Broken";
    ::PreLoadCoverArt(*form, false);
    const QStringList lines = ErrorLines();
    // Remote_Back.png serves both a white and a black target but is logged once, so three damaged
    // files give three lines. They follow the loading order: remote, stars, exit.
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[0], "[ERROR] Skin file \"" + own + "Remote_Back.png\" does not exist.");
    EXPECT_EQ(lines[1], "[ERROR] Skin file \"" + own + "Stars_03.png\" does not exist.");
    EXPECT_TRUE(lines[2].startsWith("[ERROR] Skin file \"" + own + "Exit02_Exit.png\" cannot be read"));
    EXPECT_EQ(SkinImages.value("Remote_Back_White").Image().size(), QSize(1, 1));
    // The black variant is tinted from the white file, so it falls back to the transparent picture
    // as well.
    EXPECT_EQ(SkinImages.value("Remote_Back_Black").Image().size(), QSize(1, 1));
    EXPECT_EQ(StarImage[White][3].Image().size(), QSize(1, 1));
    EXPECT_EQ(SkinImages.value("Exit_Image_2_Exit").Image().size(), QSize(1, 1));
    // Later groups are still loaded.
    EXPECT_GT(SkinImages.value("Remote_Left_White").Image().width(), 1);
    EXPECT_GT(StarImage[White][4].Image().width(), 1);
    EXPECT_GT(SkinImages.value("MusicAlbum_Image_ChevronUp").Image().width(), 1);
    EXPECT_GT(SkinImages.value("ModeBar_Link05_Sel").Image().width(), 1);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// The three profiles fail in different ways: a text that does not convert, a profile whose file
// and folder are both absent, and the built-in profile without its images folder. None of them may
// open a prompt.
TEST_F(SkinArtForm, ProfileErrorLogLines)
{
    const QString own = program.path() + "Cover Profiles/";
    // Cover Profiles is linked: a real folder of our own instead.
    QFile::remove(program.path() + "Cover Profiles");
    QDir().mkpath(own + "Bad");
    program.write("Cover Profiles/Bad.xml", "<P Name=\"Bad\" TextMarginBottom=\"x\"/>");
    struct Case
    {
        QString Profile;
        QStringList Lines;
    } cases[] = {
        {"Bad",
            {"[ERROR] While processing \"" + own + "Bad.xml\":", "     EConvertError: 'x' is not a valid integer value"}},
        {"Nope",
            {"[ERROR] \"C:\\ProgramData\\My Movies\\FileStorage\\User Customization\\Cover Profiles\\Nope.xml\" does not exist.",
                "[ERROR] Directory \"C:\\ProgramData\\My Movies\\FileStorage\\User Customization\\Cover Profiles\\Nope\" does not exist."}},
        {"My Movies",
            {"[ERROR] Directory \"C:\\Program Files (x86)\\Binnerup Consulting\\My Movies for Windows\\Images\\\" does not exist"}},
    };
    for (const Case& c : cases) {
        // The log is appended to, so it is removed before each case to compare that case's lines
        // alone.
        QFile::remove(ErrorLogFile);
        Settings.CoverProfile = c.Profile;
        ::PreLoadCoverArt(*form, true);
        EXPECT_EQ(ErrorLines(), c.Lines) << qPrintable(c.Profile);
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// The folder holds a single picture, so the test shows both a picture that is found and what
// stands in for those that are not.
TEST_F(SkinArtForm, BuiltInProfileFromTheMappedImagesFolder)
{
    QTemporaryDir images;
    // Same size as the built-in profile, 245 x 343.
    QImage under(245, 343, QImage::Format_ARGB32);
    under.fill(Qt::blue);
    under.save(images.path() + "/Default-BluRay-Under.png");
    // Maps the Windows folder name to a real temporary folder, which lets the lookup by the
    // original path succeed on the test machine.
    PathMap::instance().add("C:\\Program Files\\Binnerup Consulting\\My Movies for Windows\\Images", images.path());
    Settings.CoverProfile = "My Movies";
    ::PreLoadCoverArt(*form, false);
    EXPECT_TRUE(ErrorLines().isEmpty()) << qPrintable(ErrorLines().join('\n'));
    EXPECT_EQ(Covers.iBluRay_Under.Image().pixel(5, 5), QColor(Qt::blue).rgba());
    // A missing Under picture becomes an opaque black one at full cover size, while a missing Over
    // becomes the 1 x 1 transparent one. Neither is logged, as the empty log above shows.
    EXPECT_EQ(Covers.iDVD_Under.Image().size(), QSize(245, 343));
    EXPECT_EQ(Covers.iDVD_Under.Image().pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(Covers.iDVD_Over.Image().size(), QSize(1, 1));
    EXPECT_FALSE(CoverProfile.Boxset.Loaded) << "no perspective box sets under the built-in profile";
    ::GetCoverProfiles();
    // The built-in profile is listed here because its images folder can be reached. The next test
    // has no such mapping and its list does not contain it.
    EXPECT_TRUE(CoverProfiles.contains("My Movies"));
}

// The list starts with TGX, then has the program folder's other profiles, then the user folder's.
// With Mine and Other in the first folder and Other again in the second, that makes four entries.
TEST_F(SkinArtForm, CoverProfilesListAndMenu)
{
    QFile::remove(program.path() + "Cover Profiles");
    QDir().mkpath(program.path() + "Cover Profiles");
    // The upper-case extension must be accepted too.
    for (const char* f : {"TGX.xml", "Mine.XML", "Other.xml"})
        program.write(QStringLiteral("Cover Profiles/") + f, "<P/>");
    // A folder whose name ends in .xml must not be listed as a profile.
    QDir().mkpath(program.path() + "Cover Profiles/Folder.xml");
    QTemporaryDir user;
    // Opening for writing is enough to create the file, and the temporary QFile closes it again.
    // It stays empty, so listing goes by file name and not by content.
    QFile(user.path() + "/Other.xml").open(QIODevice::WriteOnly);
    PathMap::instance().add("C:\\ProgramData\\My Movies\\FileStorage\\User Customization\\Cover Profiles", user.path());
    ::GetCoverProfiles();
    ASSERT_EQ(CoverProfiles.size(), 4);
    EXPECT_EQ(CoverProfiles.first(), "TGX");
    const QStringList own = CoverProfiles.mid(1, 2);
    // Compared as a set, so the test does not depend on the order of the profiles within one
    // folder.
    EXPECT_EQ(QSet<QString>(own.begin(), own.end()), QSet<QString>({"Mine", "Other"}));
    EXPECT_EQ(CoverProfiles.last(), "Other") << "listed twice, not de-duplicated";
    QMenu* menu = Settings_PopupMenu_CoverProfile();
    ASSERT_EQ(menu->actions().size(), 4);
    // Clears calls recorded earlier, so that the list holds just what the menu action causes.
    Fakes().Calls.clear();
    menu->actions()[1]->trigger();
    EXPECT_EQ(Fakes().Calls, QStringList({"CoverProfilesPopupClick:" + menu->actions()[1]->text()}));
}

// A TV rating is stored 9 places after the movie rating of the same number: TV rating 8 is at
// index 17. The valid range is 0 to 8 for both kinds. Movie rating 9 must give the transparent
// picture, since index 9 already belongs to TV rating 0.
TEST_F(SkinArtForm, RatingAndStarGetters)
{
    ::PreLoadCoverArt(*form, false);
    ui::TImage target(nullptr, "Target");
    struct Case
    {
        int Rating;
        bool TV;
        tBlackWhite Color;
        int Index; // -1: transparent
    } cases[] = {{0, false, White, 0}, {8, false, Black, 8}, {0, true, White, 9}, {8, true, Black, 17}, {-1, false, White, -1},
        {9, false, White, -1}, {9, true, Black, -1}};
    for (const Case& c : cases) {
        PutRatingImage(&target, c.Rating, c.TV, c.Color);
        const QImage want = c.Index < 0 ? ImageTransparent : RatingImage[c.Color][std::size_t(c.Index)].Image();
        // Copies of a QImage share one cache key until they are changed, so equal keys mean the
        // target shows the stored picture itself, not merely a similar one.
        EXPECT_EQ(target.Bitmap().cacheKey(), want.cacheKey()) << c.Rating << " tv " << c.TV;
    }
    EXPECT_NE(RatingImage[White][9].Image().cacheKey(), RatingImage[White][0].Image().cacheKey()) << "the region has TV pictures";
    PutStarsImage(&target, 7, Black);
    EXPECT_EQ(target.Bitmap().cacheKey(), StarImage[Black][7].Image().cacheKey());
    // A null target does not crash the caller: the error is caught and shown in a single prompt
    // that names the routine.
    PutStarsImage(nullptr, 7, Black);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[GetStarsImage] EAccessViolation: "));
}

// Without TV pictures for the region, the TV half refers to the movie half: index 13 is the same
// image as index 4. The absent TV files are not logged as errors.
TEST_F(SkinArtForm, RegionWithoutTVRatingsShowsTheMovieRatings)
{
    Settings.Region = "Australia";
    ::PreLoadCoverArt(*form, false);
    for (int n = 0; n <= 8; ++n) {
        EXPECT_GT(RatingImage[White][std::size_t(n)].Image().width(), 1);
        EXPECT_EQ(RatingImage[White][std::size_t(9 + n)].Image().cacheKey(), RatingImage[White][std::size_t(n)].Image().cacheKey());
    }
    EXPECT_TRUE(ErrorLines().isEmpty());
}

// A first load writes 17 timing lines in the order the groups are loaded, so moving a group means
// changing this list. A reload goes through two groups and ends with the link icons.
TEST_F(SkinArtForm, TimingLinesOfFirstLoadAndReload)
{
    Settings.PerfMon = true;
    // The list must exist before the load, as the timing lines are collected in it.
    StartupPerfLog = std::make_unique<QStringList>();
    ::PreLoadCoverArt(*form, false);
    QStringList groups;
    for (const QString& l : *StartupPerfLog) {
        ASSERT_TRUE(l.contains("]  * ")) << qPrintable(l);
        // Drops the part up to the bullet, which holds the varying timing, and keeps the group
        // name.
        groups << l.section("]  * ", 1);
    }
    EXPECT_EQ(groups, QStringList({"Loading Cover Profile", "Loading Skin Cover Overlays", "Loading Skin Remote Artwork", "Loading Skin Ratings Artwork", "Loading Skin Stars Artwork", "Loading Skin DiscTypes Artwork", "Loading Skin ActorCrew Artwork", "Loading Skin Processing Animation Artwork", "Loading Skin Iconbar Animation Artwork", "Loading Skin Iconbar Artwork", "Loading Skin Exit Artwork", "Loading Skin Checkbox Artwork", "Loading Skin Backgrounds", "Loading Skin Music Backgrounds", "Loading Skin Music Artwork", "Loading Skin Navigation Artwork", "Loading Link Icons"}));
    StartupPerfLog->clear();
    ::PreLoadCoverArt(*form, true);
    EXPECT_EQ(StartupPerfLog->size(), 2);
    EXPECT_TRUE(StartupPerfLog->last().endsWith("]  * Loading Link Icons"));
}

// A link record's icon is looked up by file name inside the Links folder and tinted twice, once
// for the Off state and once for Sel.
TEST_F(SkinArtForm, LinkIconsFromTheLinkRecords)
{
    tLink netflix;
    netflix.fType = tLinkTypes::ltURL;
    netflix.fIcon = "LinkIcon_Netflix.png";
    Settings.Links.Slot(2) = netflix;
    // Copies the working record and changes just the icon name, so the name is the one reason for
    // slot 3 to stay transparent.
    tLink outside = netflix;
    outside.fIcon = "../Skins/TGX Default/Icon_Folder.png";
    Settings.Links.Slot(3) = outside;
    ::PreLoadCoverArt(*form, false);
    const QImage off = SkinImages.value("ModeBar_Link02_Off").Image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(off.width(), 160);
    const QImage sel = SkinImages.value("ModeBar_Link02_Sel").Image().convertToFormat(QImage::Format_ARGB32);
    // The icon's white ring, tinted grey and dodger blue.
    EXPECT_EQ(off.pixel(80, 80), qRgba((0xA0 * 255) >> 8, (0xA0 * 255) >> 8, (0xA0 * 255) >> 8, 254));
    // Dodger blue 1E 90 FF on white gives 29, 143, 254; the grey above gives 159 in its three
    // channels.
    EXPECT_EQ(sel.pixel(80, 80), qRgba((0x1E * 255) >> 8, (0x90 * 255) >> 8, (0xFF * 255) >> 8, 254));
    EXPECT_EQ(SkinImages.value("ModeBar_Link03_Off").Image().width(), 1) << "a name leaving the Links folder is refused";
}

} // namespace

namespace {

// Players are found by object name among the form's children, so a leftover player would show up
// in the counts below.
TEST_F(SkinArtForm, AnimationsOfTheSkin)
{
    ::PreLoadCoverArt(*form, false);
    auto* processing = form->findChild<ui::TGIFPlayer*>("ProcessingGIFPlayer");
    ASSERT_NE(processing, nullptr);
    EXPECT_GT(processing->FrameCount(), 1);
    // A fresh sync player each time, bound to the icon bar's animation image.
    QPointer<ui::TGIFPlayer> before = form->MainBars.SyncIconWhiteGIFPlayer;
    // The QPointer turns null when its player is destroyed, so it has to be set before the reload
    // for the later check to mean anything.
    ASSERT_FALSE(before.isNull());
    ::LoadGIFAnimations(*form, SyncGIFBlack);
    ui::TGIFPlayer* after = form->MainBars.SyncIconWhiteGIFPlayer;
    ASSERT_NE(after, nullptr);
    // The old player is gone (the new one may well reuse its address).
    EXPECT_TRUE(before.isNull());
    // The replaced player must be gone from the form, not just from the MainBars pointer.
    EXPECT_EQ(form->findChildren<ui::TGIFPlayer*>("SyncIconWhiteGIFPlayer").size(), 1);
    EXPECT_EQ(after->Image(), form->MainBars.ImageSyncGIF);
    EXPECT_GT(after->FrameCount(), 1);
    EXPECT_FALSE(form->MainBars.ImageSyncGIF->IsEmpty()) << "the first frame is shown";
    // A first load again (a user change) keeps one processing player.
    ::PreLoadCoverArt(*form, false);
    EXPECT_EQ(form->findChildren<ui::TGIFPlayer*>("ProcessingGIFPlayer").size(), 1);
}

} // namespace

// Damage is found from the file's bytes at load time, without decoding the picture. A fault is
// therefore logged during the load, while intact pictures still wait undecoded.
TEST_F(SkinArtForm, DamagedPictureDataIsLoggedAtLoadAndUndamagedOnesWaitUndecoded)
{
    const QString own = CopyGeneratedSkin(program, "Damaged");
    // One byte inside the picture data of a large picture (its chunk's checksum no longer
    // matches); another large picture with bytes after its end marker.
    QFile exit(own + "Exit02_Exit.png");
    ASSERT_TRUE(exit.open(QIODevice::ReadWrite));
    QByteArray bytes = exit.readAll();
    // A chunk's type name is followed directly by its data. The four letters end at data + 4, so
    // data + 8 is the fifth data byte.
    const qsizetype data = bytes.indexOf("IDAT");
    ASSERT_GT(data, 0);
    // XOR with a value other than zero changes the byte whatever it was, so the stored checksum
    // cannot match any more.
    bytes[data + 8] = char(bytes[data + 8] ^ 0x5A);
    // readAll left the position at the end. Going back to the start overwrites the file in place
    // with the same number of bytes; without it a second copy would be appended.
    exit.seek(0);
    exit.write(bytes);
    exit.close();
    QFile user(own + "Exit00_User.png");
    ASSERT_TRUE(user.open(QIODevice::Append));
    user.write("trailing");
    // Closing writes out buffered bytes, which must be on disk before the load reads the file.
    user.close();
    Settings.TGXSkin = "Damaged";
    ::PreLoadCoverArt(*form, false);
    const QStringList lines = ErrorLines();
    // One line for two altered files: the bytes after the end marker do not count as damage.
    ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines[0].startsWith("[ERROR] Skin file \"" + own + "Exit02_Exit.png\" cannot be read"));
    EXPECT_EQ(SkinImages.value("Exit_Image_2_Exit").Image().size(), QSize(1, 1));
    const ui::TPicture trailing = SkinImages.value("Exit_Image_0_User");
    // As in the earlier test, this has to be checked before Image() decodes the picture.
    EXPECT_FALSE(trailing.IsDecoded());
    EXPECT_EQ(trailing.Image().size(), QSize(100, 100));
    const ui::TPicture sleep = SkinImages.value("Exit_Image_1_Sleep");
    EXPECT_FALSE(sleep.IsDecoded());
    EXPECT_EQ(sleep.Size(), QSize(100, 100));
    EXPECT_EQ(sleep.Image().size(), QSize(100, 100));
}
