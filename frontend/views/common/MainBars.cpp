// The main screen's bars and remote: their controls.
#include "frontend/views/common/MainBars.h"

#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"

#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiGifPlayer.h"


namespace {

const char* const kIconControls[] = {"ImageSettings", "ImageSync", "ImageMovieTV", "ImageWatched", "ImageGenre",
    "ImageCats", "ImageSort", "ImageFilter", "ImageSearch", "ImageWatchList", "ImageExit"};
const char* const kModeSlotControls[] = {"ImageModeLink01", "ImageModeLink02", "ImageModeLink03", "ImageModeLink04",
    "ImageTGXModeMovie", "ImageModeLink06", "ImageTGXModeMusic", "ImageModeLink08", "ImageModeLink09",
    "ImageModeLink10", "ImageModeLink11"};
// Left edges of the eleven icon cells (192 wide) across the bar.
const int kIconCellX[] = {0, 160, 384, 544, 704, 864, 1024, 1184, 1344, 1504, 1728};

} // namespace

const std::array<const char*, 11>& RemoteButtonNames()
{
    static const std::array<const char*, 11> names = {
        "Back", "Left", "Up", "Down", "Right", "OK", "Prev", "Pause", "Play", "Stop", "Next"};
    return names;
}

QString IconPictureStem(int Icon, bool ShowWatched)
{
    static const char* const stems[] = {"IconBar01_Settings", "IconBar02_Sync", "IconBar03_MediaType",
        "IconBar04_Watched", "IconBar05_Genre", "IconBar06_Category", "IconBar07_Sort", "IconBar08_Filters",
        "IconBar09_Search", "IconBar10_WatchList", "IconBar11_Exit"};
    if (Icon == 3 && !ShowWatched)
        return QStringLiteral("IconBar04_Unwatched");
    return Icon >= 0 && Icon < 11 ? QString::fromLatin1(stems[Icon]) : QString();
}

tMainBarsControls CreateMainBars(const tMainBarsHost& Form)
{
    tMainBarsControls c;
    ui::TControl* layout = Form.Layout;

    // Mode bar slots, 160 x 160 each, on the bar parked above the screen.
    for (int s = 0; s < 11; ++s) {
        auto* img = new ui::TImage(Form.ModeBar, QString::fromLatin1(kModeSlotControls[s]));
        img->SetBounds(13 + s * 173, 11, 160, 160);
        img->SetWrapMode(ui::TImageWrapMode::Stretch);
        c.ModeSlots[s] = img;
    }
    c.ImageTGXModeMovie = c.ModeSlots[4];
    c.ImageTGXModeMusic = c.ModeSlots[6];
    c.TGXModeMovie_GlowEffect = new ui::TGlowEffect(c.ImageTGXModeMovie, QStringLiteral("TGXModeMovie_GlowEffect"));
    c.TGXModeMusic_GlowEffect = new ui::TGlowEffect(c.ImageTGXModeMusic, QStringLiteral("TGXModeMusic_GlowEffect"));
    c.TGXModeMovie_GlowEffect->SetEnabled(false);
    c.TGXModeMusic_GlowEffect->SetEnabled(false);

    // Icon bar across the top.
    c.ImageIconBar = new ui::TImage(layout, QStringLiteral("ImageIconBar"));
    c.ImageIconBar->SetBounds(0, 0, 1920, 136);
    for (int i = 0; i < 11; ++i) {
        auto* img = new ui::TImage(c.ImageIconBar, QString::fromLatin1(kIconControls[i]));
        img->SetBounds(kIconCellX[i] + 48, 20, 96, 96);
        img->SetWrapMode(ui::TImageWrapMode::Fit);
        c.Icons[i] = img;
    }
    c.ImageSyncGIF = new ui::TImage(c.ImageIconBar, QStringLiteral("ImageSyncGIF"));
    c.ImageSyncGIF->SetBounds(kIconCellX[1] + 48, 20, 96, 96);
    c.ImageSyncGIF->SetWrapMode(ui::TImageWrapMode::Fit);
    c.ImageSyncGIF->SetHitTest(false);
    c.ImageSyncGIF->SetVisible(false);
    auto syncLabel = [&](const char* name) {
        auto* l = new ui::TLabel(c.ImageIconBar, QString::fromLatin1(name));
        l->SetBounds(kIconCellX[1] + 48, 92, 96, 28);
        l->SetFont(QStringLiteral("Arial"), 18);
        l->SetHorzAlign(ui::TTextAlign::Center);
        l->SetFontColor(Qt::white);
        return l;
    };
    c.Sync_Label_JPG = syncLabel("Sync_Label_JPG");
    c.Sync_Label_Status = syncLabel("Sync_Label_Status");

    auto chevron = [&](const char* name, qreal x) {
        auto* img = new ui::TImage(layout, QString::fromLatin1(name));
        img->SetBounds(x, -10, 64, 40);
        img->SetWrapMode(ui::TImageWrapMode::Stretch);
        return img;
    };
    c.ImageChevron1 = chevron("ImageChevron1", 868);
    c.ImageChevron2 = chevron("ImageChevron2", 988);

    // The clock takes the exit icon's place while the bar is dimmed.
    c.LabelClock = new ui::TLabel(layout, QStringLiteral("LabelClock"));
    c.LabelClock->SetBounds(kClockX, kClockY, 200, 70);
    c.LabelClock->SetFont(QStringLiteral("Arial"), 44);
    c.LabelClock->SetHorzAlign(ui::TTextAlign::Trailing);
    c.LabelClock->SetFontColor(Qt::white);
    c.LabelClock->SetVisible(false);
    c.Clock_GlowEffect = new ui::TGlowEffect(c.LabelClock, QStringLiteral("Clock_GlowEffect"));
    c.Clock_GlowEffect->SetGlowColor(Qt::black);

    // The music library caption and the music menu strip (drawn by the music screens).
    c.PathLabel_MusicLibrary = new ui::TLabel(layout, QStringLiteral("PathLabel_MusicLibrary"));
    c.PathLabel_MusicLibrary->SetBounds(40, 136, 1840, 44);
    c.PathLabel_MusicLibrary->SetFont(QStringLiteral("Arial"), 28);
    c.PathLabel_MusicLibrary->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    c.PathLabel_MusicLibrary->SetVisible(false);
    c.Image_MusicMenu = new ui::TImage(layout, QStringLiteral("Image_MusicMenu"));
    c.Image_MusicMenu->SetBounds(0, 180, 1920, 90);
    c.Image_MusicMenu->SetVisible(false);

    c.LabelProcessing_GlowEffect = new ui::TGlowEffect(Form.Processing, QStringLiteral("LabelProcessing_GlowEffect"));
    c.LabelProcessingStatus_GlowEffect =
        new ui::TGlowEffect(Form.ProcessingStatus, QStringLiteral("LabelProcessingStatus_GlowEffect"));
    c.LabelProcessing_GlowEffect->SetGlowColor(Qt::black);
    c.LabelProcessingStatus_GlowEffect->SetGlowColor(Qt::black);

    // On-screen remote in the lower right corner.
    c.Remote_Image_Frame = new ui::TImage(layout, QStringLiteral("Remote_Image_Frame"));
    // Its lowest row ends above the title counter (LabelTitleNum, Y 986).
    c.Remote_Image_Frame->SetBounds(1600, 580, 300, 400);
    c.Remote_Image_Frame->SetVisible(false);
    struct tSpot
    {
        qreal X, Y;
    };
    // Back, Left, Up, Down, Right, OK around the cross; below it Play and Stop beside Down,
    // then Prev, Pause and Next: each button has a place of its own (Play and Pause show
    // together while music plays).
    const tSpot spots[] = {{20, 20}, {20, 110}, {110, 30}, {110, 190}, {200, 110}, {110, 110}, {20, 300}, {110, 300},
        {20, 210}, {200, 210}, {200, 300}};
    for (int i = 0; i < 11; ++i) {
        const QString name = QString::fromLatin1(RemoteButtonNames()[i]);
        auto* img = new ui::TImage(c.Remote_Image_Frame, QStringLiteral("Remote_Image_") + name);
        img->SetBounds(spots[i].X, spots[i].Y, 80, 80);
        img->SetWrapMode(ui::TImageWrapMode::Fit);
        c.RemoteButtons.insert(name, img);
    }
    c.SyncIconWhiteGIFPlayer = new ui::TGIFPlayer(Form.Owner, QStringLiteral("SyncIconWhiteGIFPlayer"));
    c.SyncIconWhiteGIFPlayer->SetImage(c.ImageSyncGIF);
    return c;
}

void ShowHelpIconNames(tMainBarsControls& Bars, bool Covered)
{
    tBackgroundHelp& h = Bars.BackgroundHelp;
    if (!h.Exists())
        return;
    constexpr int exit = 10; // the last icon
    for (int i = 0; i < 11; ++i)
        h.Icon[i]->SetOpacity(!Covered && (i != exit || (Bars.Icons[exit] && Bars.Icons[exit]->Visible())) ? 1 : 0);
}

bool HelpIconNamesCovered()
{
    // The wall's top row of three or more rows starts right under the icons.
    return Row == RowMode || (TGXMode == Movie && RowCount >= 3 && IsGridRow(Row));
}
