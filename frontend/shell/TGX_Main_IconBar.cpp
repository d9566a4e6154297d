// The screen furniture that follows the background: the icon bar, the background picture
// with its help labels, the label and glow colours, and the on-screen remote.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/sync/TGX_QHBBusyNote.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiGifPlayer.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Ends in a slash because callers append the bare file name to it.
QString SkinFolder() { return ProgramDir() + QStringLiteral("Skins/TGX Default/"); }
QString DefaultBackground() { return SkinFolder() + QStringLiteral("Background_Default.png"); }
// The sync animations of the loaded skin (the default skin's before the first load).
QString SyncGIFWhiteFile() { return SyncGIFWhite.isEmpty() ? SkinFolder() + QStringLiteral("IconBar02_Sync_White.gif") : SyncGIFWhite; }
QString SyncGIFBlackFile() { return SyncGIFBlack.isEmpty() ? SkinFolder() + QStringLiteral("IconBar02_Sync_Black.gif") : SyncGIFBlack; }

// Samples the colour of one region of a picture. Callers look some pictures up by name and may
// pass null, which goes on as an empty image. X and Y are taken from the position of the control
// drawn over the picture.
QRgb CompColor(const ui::TImage* Source, double X, double Y, double W, double H)
{
    return CalcCompColor(Source ? Source->Bitmap() : QImage(), X, Y, W, H);
}

// Ends in one of three ways: the picture is loaded, the target is blanked, or EReadError is thrown
// for the caller's handler to report. Blanking needs both conditions: a file that exists but
// cannot be read still throws, even when program folders are missing.
void LoadBackground(ui::TImage* Target, const QString& File)
{
    if (Target->LoadFromFile(File))
        return;
    // Without its program files the start said so once, naming the missing folders; their
    // pictures are not reported again, one box each.
    if (!QFileInfo::exists(File) && !MissingProgramFolders().isEmpty()) {
        Target->Clear();
        return;
    }
    throw EReadError(QStringLiteral("Cannot read the picture \"") + File + QLatin1Char('"'));
}

} // namespace

// Stops the player before its frames are replaced. Play is not called here, so a caller that wants
// the new animation to run has to start it.
void TForm1::LoadSyncGIF(const QString& GIFName)
{
    MainBars.SyncIconWhiteGIFPlayer->Stop();
    MainBars.SyncIconWhiteGIFPlayer->LoadFromFile(GIFName);
    Pump();
}

// Works in three steps: visibility and status text for the current mode, then icon pictures, then
// the dimming of the bar. The pictures follow IconBarColor, which UpdateGlowEffect sets, so after
// a background change that must run first for the icons to match. The calls to Pump let other
// events run in the middle, including another refresh, and Row may differ afterwards.
void TForm1::UpdateIcons()
{
    try {
        tMainBarsControls& c = MainBars;
        ui::TImage* const sync = c.Icons[IconSync];
        ui::TImage* const exitIcon = c.Icons[IconExit];
        // Loads and starts the animation only when it is hidden or the bar's colour has changed,
        // so repeated refreshes during a sync do not restart it. The colour and the visibility are
        // set before Pump, so a refresh that runs inside Pump finds them in place and does not
        // load a second time.
        auto startAnimation = [&](bool pump) {
            if (!c.ImageSyncGIF->Visible() || IconBarColor != SyncGIFColor) {
                SyncGIFColor = IconBarColor;
                sync->SetVisible(false);
                c.ImageSyncGIF->SetVisible(true);
                if (pump)
                    Pump();
                Views().LoadGIFAnimations(IconBarColor == Black ? SyncGIFBlackFile() : SyncGIFWhiteFile());
                c.SyncIconWhiteGIFPlayer->Play();
            }
        };
        // The still icon's visibility is set even when no animation was running, because the
        // settings that decide showSync may have changed since the last refresh.
        auto stopAnimation = [&](bool showSync) {
            if (c.ImageSyncGIF->Visible()) {
                c.SyncIconWhiteGIFPlayer->Stop();
                c.ImageSyncGIF->SetVisible(false);
            }
            sync->SetVisible(showSync);
        };
        auto statusText = [&](const QString& text) {
            c.Sync_Label_JPG->SetText(text);
            c.Sync_Label_Status->SetText(text);
        };
        if (TGXMode == Movie) {
            ShowControllerBusyNote();
            c.LabelClock->SetPosition(kClockX, kClockY);
            // Relies on the icon constants from IconMovieTV to IconWatchList being consecutive.
            // Sync and exit lie outside this loop and are handled separately.
            for (int i = IconMovieTV; i <= IconWatchList; ++i)
                c.Icons[i]->SetVisible(DataLoaded);
            c.PathLabel_MusicLibrary->SetVisible(false);
            // Any one of the three syncs keeps the animation going. Otherwise the still sync icon
            // is offered only if there is something to sync from: at least one folder, or the
            // controller switched on with a name or address set.
            if (MovieArtSyncInProgress || QHBMovieDBSyncing || TGX_SyncMovies::MovieSyncInProgress)
                startAnimation(true);
            else
                stopAnimation(!Settings.Folders.isEmpty() || (Settings.UseQHB && !Settings.QHBNameOrIP.isEmpty()));
            // The order sets the priority: a running art sync hides controller trouble, and a lost
            // connection outranks a busy server, which outranks MMGSDown. With QHBGoodConnect
            // false and QHBServerBusy true, the label reads "!" and not "FE".
            if (MovieArtSyncInProgress) {
                statusText(QStringLiteral("JPG"));
            } else if (Settings.UseQHB && (!QHBGoodConnect || QHBServerBusy || MMGSDown)) {
                statusText(!QHBGoodConnect ? QStringLiteral("!") : QHBServerBusy ? QStringLiteral("FE")
                                                                                 : QStringLiteral("MM!"));
                // armed once: icon refreshes while it counts down do not start it again
                if (!Timer_RetryQHBSync->Enabled())
                    Timer_RetryQHBSync->SetEnabled(true);
            } else {
                statusText(QString());
            }
            // In movie mode exactly one of clock and exit icon is visible. On the two top rows it
            // is the exit icon, so that it can be reached; elsewhere ShowClock decides.
            if (Row == RowTop || Row == RowMode) {
                c.LabelClock->SetVisible(false);
                exitIcon->SetVisible(true);
            } else {
                c.LabelClock->SetVisible(Settings.ShowClock);
                exitIcon->SetVisible(!Settings.ShowClock);
            }
            // The help's names under the icons; the exit icon's goes with the icon (the clock
            // takes its place).
            ShowHelpIconNames(MainBars, HelpIconNamesCovered());
        } else if (TGXMode == Music) {
            // Unlike movie mode, this starts the animation without a Pump between showing it and
            // loading it.
            if (MusicSyncInProgress || AlbumArtSyncInProgress)
                startAnimation(false);
            else
                stopAnimation(!Settings.MusicFolders.isEmpty());
            // Only the album art sync has a text; a plain music sync shows the animation alone.
            statusText(AlbumArtSyncInProgress ? QStringLiteral("JPG") : QString());
            for (int i = IconMovieTV; i <= IconWatchList; ++i)
                c.Icons[i]->SetVisible(false);
            // The library's title ends at the clock's place: the clock rises above it.
            c.LabelClock->SetPosition(kClockX, kMusicClockY);
            // In music mode clock and exit icon can both be hidden: on the category row, and on
            // the lower rows when ShowClock is off. The menu picture is faded to a quarter on the
            // category and top rows and is at full strength elsewhere.
            if (Row == RowMusicCat) {
                c.LabelClock->SetVisible(false);
                exitIcon->SetVisible(false);
                c.PathLabel_MusicLibrary->SetVisible(true);
                c.Image_MusicMenu->SetOpacity(0.25);
            } else if (Row == RowMode || Row == RowTop) {
                c.LabelClock->SetVisible(false);
                exitIcon->SetVisible(true);
                c.PathLabel_MusicLibrary->SetVisible(false);
                c.Image_MusicMenu->SetOpacity(0.25);
            } else {
                c.LabelClock->SetVisible(Settings.ShowClock);
                exitIcon->SetVisible(false);
                c.PathLabel_MusicLibrary->SetVisible(true);
                c.Image_MusicMenu->SetOpacity(1);
            }
        }

        // Pictures for the colour of the background under the bar.
        const bool black = IconBarColor == Black;
        // Black here is the colour of the icons, not of the background: it is chosen when the
        // background under the bar is light. The icon with the focus takes the _Black or _White
        // picture, the others the blue variant that goes with it.
        const QString plain = black ? QStringLiteral("_NavyBlue") : QStringLiteral("_SkyBlue");
        const QString selected = black ? QStringLiteral("_Black") : QStringLiteral("_White");
        // The picture key is the stem plus the colour suffix. The stem also depends on
        // ShowWatched, so a change of that setting shows at the next refresh. Hidden icons get
        // their picture too and are right when they reappear.
        for (int i = 0; i < 11; ++i) {
            const QString stem = IconPictureStem(i, ShowWatched != 0);
            c.Icons[i]->SetPicture(c.Pictures.value(stem + (i == IconNum ? selected : plain)));
        }
        const QColor text = black ? QColor(Qt::black) : QColor(Qt::white);
        c.Sync_Label_JPG->SetFontColor(text);
        c.Sync_Label_Status->SetFontColor(text);

        // Dimming when the focus moves below the bar. A form that is not on screen (its
        // creation sets up the first screen before the show) takes the end state at once:
        // nobody could see the steps.
        const double s = (1 - Settings.IconBarTrans / 100.0) / 20;
        const bool animate = isVisible();
        if (Row != RowMode && Row != RowTop) {
            // Full opacity means the bar has not been dimmed yet, so the fade runs once, on
            // leaving the top rows, and not at later refreshes further down.
            if (animate && c.ImageIconBar->Opacity() == 1) {
                // With IconBarTrans at 40 a step is (1 - 0.4) / 20 = 0.03, so 20 steps go from 1
                // to 0.4. The chevrons move 20 times 1.5, which is 30, from -10 to -40. The sleeps
                // alone hold the caller for about 200 ms.
                for (int i = 0; i < 20; ++i) {
                    c.ImageIconBar->SetOpacity(c.ImageIconBar->Opacity() - s);
                    c.ImageChevron1->SetY(c.ImageChevron1->Y() - 1.5);
                    c.ImageChevron2->SetY(c.ImageChevron2->Y() - 1.5);
                    Pump();
                    SleepMs(10);
                }
            }
            // The end state is set outright, whether or not the steps ran. It also corrects
            // rounding in the steps and anything a nested refresh changed during them.
            c.ImageIconBar->SetOpacity(Settings.IconBarTrans / 100.0);
            c.ImageChevron1->SetY(-40);
            c.ImageChevron2->SetY(-40);
        } else {
            // The reverse fade: any opacity below 1 counts as dimmed.
            if (animate && c.ImageIconBar->Opacity() < 1) {
                for (int i = 0; i < 20; ++i) {
                    c.ImageIconBar->SetOpacity(c.ImageIconBar->Opacity() + s);
                    c.ImageChevron1->SetY(c.ImageChevron1->Y() + 1.5);
                    c.ImageChevron2->SetY(c.ImageChevron2->Y() + 1.5);
                    Pump();
                    SleepMs(10);
                }
            }
            // Must be exactly 1: twenty floating-point additions may stop just short of it, and
            // the test for equality with 1 above would then skip the next fade.
            c.ImageIconBar->SetOpacity(1);
            c.ImageChevron1->SetY(-10);
            c.ImageChevron2->SetY(-10);
        }
        Pump();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateIcons"), e);
    }
}

// Chooses the background. With help switched on in movie mode it is the default picture with
// labels over it; otherwise it is the picture set for the media type. Such a setting holds either
// a file path or the name of a title in the library, whose fan art is then used.
void TForm1::UpdateBackground()
{
    try {
        if (Settings.ShowHelp && TGXMode == Movie) {
            LoadBackground(ImageBackground, DefaultBackground());
            // Level 1 means no source is set up, 2 a source but no library yet, 3 a loaded
            // library. With UseQHB on and no name entered the level is 1, even if folders are
            // assigned.
            int level;
            if ((Settings.Folders.isEmpty() && !Settings.UseQHB) || (Settings.UseQHB && Settings.QHBNameOrIP.isEmpty()))
                level = 1;
            else if (!DataLoaded)
                level = 2;
            else
                level = 3;
            ShowBackgroundHelp(level);
            // Comes after the load because the text and glow colours are sampled from the picture
            // now in place.
            UpdateGlowEffect();
        } else {
            // Level 0 hides the help labels if they were ever built, and builds nothing otherwise.
            ShowBackgroundHelp(0);
            const QString settings[] = {Settings.MTAllBackground, Settings.MTMoviesBackground,
                Settings.MTTVSeriesBackground, Settings.MTMusicBackground, Settings.MTDocsBackground,
                Settings.MTOtherBackground};
            // The array order has to match the MediaTypeIndex values 0 to 5. An empty entry above
            // 0 falls back to the background for all types: index 3 with no music background set
            // uses MTAllBackground. A negative index stays empty and ends at the default picture.
            QString background = MediaTypeIndex >= 0 && MediaTypeIndex <= 5 ? settings[MediaTypeIndex] : QString();
            if (background.isEmpty() && MediaTypeIndex > 0)
                background = Settings.MTAllBackground;
            // The mapped path is kept apart from the setting, because the title search below
            // compares the setting as it was entered.
            const QString file = background.isEmpty() ? QString() : MapPath(background);
            // Music mode uses the default picture whatever the settings say.
            if (TGXMode == Music || background.isEmpty()) {
                LoadBackground(ImageBackground, DefaultBackground());
                UpdateGlowEffect();
            } else if (QFileInfo(file).isFile()) {
                LoadBackground(ImageBackground, file);
                UpdateGlowEffect();
            } else {
                // The setting names no file, so it is compared with the library's titles, exactly
                // and including case. The first match wins; without a match the picture on screen
                // stays.
                for (int i = 0; i < MovieDB.Title.size(); ++i) {
                    if (MovieDB.Title.at(i).Title == background) {
                        Views().LoadFanArt(QStringLiteral("ImageBackground"), i);
                        break;
                    }
                }
            }
        }
        Pump();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateBackground"), e);
    }
}

namespace {
// The top of the icons' help names: right under the icons (which end at 116).
constexpr qreal kHelpIconLabelY = 118;
} // namespace

// Builds the labels at the first level above 0 and reuses them from then on. Texts and visibility
// are set again at each later call, so a changed translation or level takes effect without
// rebuilding.
void TForm1::ShowBackgroundHelp(int Level)
{
    try {
        tBackgroundHelp& h = MainBars.BackgroundHelp;
        if (!h.Exists() && Level > 0) {
            // Labels start hidden; the level decides further down which of them appear.
            auto make = [this](const QString& name, qreal size, ui::TTextAlign align, qreal x, qreal y, qreal w, qreal hgt,
                            bool wrap) {
                auto* l = new ui::TLabel(ImageBackground, name);
                l->SetFont(QStringLiteral("Arial"), size);
                l->SetFontColor(Qt::white);
                l->SetHorzAlign(align);
                l->SetWordWrap(wrap);
                l->SetBounds(x, y, w, hgt);
                l->SetVisible(false);
                return l;
            };
            // The first-start hints stand under the icon bar (never across its icons), beside
            // the names of the icons they point to: settings (and exit) first, then sync.
            h.Header1 = make(QStringLiteral("Header1"), 28, ui::TTextAlign::Leading, 208, kHelpIconLabelY + 8, 1500, 44, false);
            h.Header2 = make(QStringLiteral("Header2"), 28, ui::TTextAlign::Leading, 368, kHelpIconLabelY + 8, 1340, 44, false);
            // Each icon's name stands right under its icon, above the wall's enlarged cover, its
            // box kept inside the title-safe area (5 % of each edge); the footer too.
            const int xs[] = {0, 160, 384, 544, 704, 864, 1024, 1184, 1344, 1504, 1728};
            // On the 1920 wide screen the safe area runs from 96 to 1824.
            constexpr qreal safeLeft = 1920 * 0.05, safeRight = 1920 * 0.95;
            for (int i = 0; i < 11; ++i) {
                // Boxes are 192 wide before clipping. The first would span 0 to 192 and becomes 96
                // to 192; the last would span 1728 to 1920 and becomes 1728 to 1824. The second,
                // 160 to 352, is not touched.
                const qreal left = std::max<qreal>(xs[i], safeLeft), right = std::min<qreal>(xs[i] + 192, safeRight);
                // Control names count from 1 with two digits, Icon01 to Icon11, while the array
                // counts from 0.
                h.Icon[i] = make(QStringLiteral("Icon%1").arg(i + 1, 2, 10, QLatin1Char('0')), 24, ui::TTextAlign::Center,
                    left, kHelpIconLabelY, right - left, 132, true);
                // Aligned to the top of its box, so a name that wraps grows downwards and its
                // first line stays right under the icon.
                h.Icon[i]->SetVertAlign(ui::TTextAlign::Leading);
            }
            h.Footer = make(QStringLiteral("Footer"), 28, ui::TTextAlign::Center, 0, 982, 1920, 44, false);
        }
        // Still true only for level 0 before the labels were ever needed: there is nothing to
        // hide.
        if (!h.Exists())
            return;
        const auto tr = Translation.get();
        // The same test as in ShowControllerBusyNote, so that help and note agree on who owns the
        // two processing labels.
        const bool busy = ControllerBusyNoteDue(Settings.UseQHB && !Settings.QHBNameOrIP.isEmpty(), QHBServerBusy, DataLoaded);
        h.Header1->SetText(tr->fHelpStartHereByAssigningFoldersToSync);
        h.Header2->SetText(tr->fHelpNowRunAFullSync);
        const QString icons[] = {tr->fHelpSettings, tr->fHelpSync, tr->fHelpMediaType, tr->fHelpUnwatched,
            tr->fHelpGenre, tr->fHelpCategory, tr->fHelpSort, tr->fHelpAdvancedFilters, tr->fHelpSearch,
            tr->fHelpWatchList, tr->fHelpExit};
        // The texts are matched to the icons by position, so their order must follow the icon bar:
        // settings at 0, sync at 1, exit at 10.
        for (int i = 0; i < 11; ++i)
            h.Icon[i]->SetText(icons[i]);
        h.Footer->SetText(tr->fHelpTurnOffThisBackgroundHelpInSettings);

        h.Header1->SetVisible(Level == 1);
        // While the controller builds the library there is no sync to run: its note says so.
        h.Header2->SetVisible(Level == 2 && !busy);
        // Level 1 names settings and exit, level 2 adds sync, level 3 names all eleven icons, and
        // level 0 none.
        for (int i = 0; i < 11; ++i)
            h.Icon[i]->SetVisible(Level == 3 || ((Level == 1 || Level == 2) && (i == 0 || i == 10)) ||
                (Level == 2 && i == 1));
        h.Footer->SetVisible(Level == 3);
        // Prepares the guide in the shared processing labels but does not show them; that is left
        // to ShowQuickStartGuide. While the controller is busy the labels carry its note and must
        // not be overwritten. The box is centred: (1920 - 1280) / 2 = 320.
        if ((Level == 1 || Level == 2) && !busy) {
            LabelProcessingStatus->SetHeight(338);
            LabelProcessingStatus->SetWidth(1280);
            LabelProcessingStatus->SetX(320);
            LabelProcessing->SetText(tr->fQuickStartGuideHeader);
            LabelProcessingStatus->SetText(tr->fQuickStartGuideInstructions);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowBackgroundHelp"), e);
    }
}

// Shows the guide in movie mode until a library is loaded, and hides it in the other cases it
// handles. The size of the labels is not set here but in ShowBackgroundHelp.
void TForm1::ShowQuickStartGuide()
{
    // Once a folder or the controller is set up the guide no longer applies. The labels are then
    // left as they are, since other messages such as the controller's note use them too.
    if (!LabelProcessing || !LabelProcessingStatus || !Settings.Folders.isEmpty() || Settings.UseQHB)
        return;
    const bool show = TGXMode == Movie && !DataLoaded;
    if (show) {
        LabelProcessing->SetText(Translation->fQuickStartGuideHeader);
        LabelProcessingStatus->SetText(Translation->fQuickStartGuideInstructions);
    }
    LabelProcessing->SetVisible(show);
    LabelProcessingStatus->SetVisible(show);
}

// Puts the controller's note into the same labels as the quick start guide and takes it away again
// when it is no longer due. UpdateIcons calls it at each movie mode refresh, so repeated calls
// must do no harm.
void TForm1::ShowControllerBusyNote()
{
    if (!LabelProcessing || !LabelProcessingStatus)
        return;
    const bool due = ControllerBusyNoteDue(Settings.UseQHB && !Settings.QHBNameOrIP.isEmpty(), QHBServerBusy, DataLoaded);
    // ControllerBusyNoteShown records that the text in the labels is this note. Without that
    // check, every refresh with no note due would hide whatever else the labels are showing.
    if (!due) {
        // the library came (or the controller is free again): the note goes
        if (ControllerBusyNoteShown) {
            ControllerBusyNoteShown = false;
            LabelProcessing->SetVisible(false);
            LabelProcessingStatus->SetVisible(false);
            // without a library the help asks for a sync again
            if (MainBars.BackgroundHelp.Exists() && Settings.ShowHelp && !DataLoaded)
                MainBars.BackgroundHelp.Header2->SetVisible(true);
        }
        return;
    }
    const auto tr = Translation.get();
    const tControllerBusyNote note = ControllerBusyNote(*tr);
    LabelProcessingStatus->SetHeight(338);
    LabelProcessingStatus->SetWidth(1280);
    LabelProcessingStatus->SetX(320);
    LabelProcessing->SetText(note.Header);
    LabelProcessingStatus->SetText(note.Text);
    LabelProcessing->SetVisible(true);
    LabelProcessingStatus->SetVisible(true);
    // ShowBackgroundHelp hides this hint itself when it runs while the controller is busy. This
    // covers a controller that becomes busy after the help is already up.
    if (MainBars.BackgroundHelp.Exists())
        MainBars.BackgroundHelp.Header2->SetVisible(false);
    ControllerBusyNoteShown = true;
}

// Fits text to the picture behind it: the colour under a control is sampled, light gives black
// text and dark gives white, and the glow takes the sampled colour itself so that it blends in. It
// also sets IconBarColor for UpdateIcons and ends by recolouring the remote.
void TForm1::UpdateGlowEffect()
{
    try {
        // Waiting events run before anything is read, so a Row or picture they change is already
        // in the samples.
        Pump();
        tMainBarsControls& c = MainBars;
        // Gives null when the control has not been built or is not an image; CompColor accepts
        // that.
        auto image = [this](const char* name) { return dynamic_cast<ui::TImage*>(FindControl(QString::fromLatin1(name))); };
        auto glow = [this](const char* name) { return Find<ui::TGlowEffect>(QString::fromLatin1(name)); };
        auto setGlow = [&](const char* name, QRgb colour) {
            if (ui::TGlowEffect* g = glow(name))
                g->SetGlowColor(QColor::fromRgba(colour));
        };
        // The clock stays visible over detail and fan art pages, which have pictures of their own,
        // so its colour must come from the picture actually behind it.
        if (Settings.ShowClock) {
            const ui::TImage* source = ImageBackground;
            if (Row == RowActorCrewDetail || Row == RowSeriesDetail || Row == RowBoxSetDetail)
                source = image("FanArt_Image_ActorCrewDetail");
            else if (Row == RowFanArt || Row == RowSeriesFanArt || Row == RowBoxFanArt)
                source = image("ImageFanArtBackground");
            const ui::TLabel* clock = c.LabelClock;
            // Leaves out 10 pixels at the top and bottom of the label: one at Y 20 with height 80
            // is sampled from 30 to 90.
            const QRgb colour = CompColor(source, clock->X(), clock->Y() + 10, clock->Width(), clock->Height() - 20);
            c.LabelClock->SetFontColor(IsLightColor(colour) ? QColor(Qt::black) : QColor(Qt::white));
            c.Clock_GlowEffect->SetGlowColor(QColor::fromRgba(colour));
        }
        // On other rows the wall's labels keep their colours and IconBarColor keeps its last
        // value.
        if (Row == RowMode || Row == RowTop || IsGridRow(Row) || Row == RowMediaType) {
            const ui::TImage* bg = ImageBackground;
            const ui::TImage* bar = c.ImageIconBar;
            IconBarColor = IsLightColor(CompColor(bg, bar->X(), bar->Y(), bar->Width(), bar->Height())) ? Black : White;

            // The sample is 20 wider and 20 higher than the label, and dy shifts it vertically. A
            // label at Y 500 with height 40 and dy 10 is sampled from 510 to 570.
            auto labelColours = [&](ui::TLabel* label, ui::TGlowEffect* effect, double dy) {
                const QRgb colour =
                    CompColor(bg, label->X() - 10, label->Y() + dy, label->Width() + 20, label->Height() + 20);
                label->SetFontColor(IsLightColor(colour) ? QColor(Qt::black) : QColor(Qt::white));
                effect->SetGlowColor(QColor::fromRgba(colour));
            };
            labelColours(LabelProcessing, c.LabelProcessing_GlowEffect, 10);
            labelColours(LabelProcessingStatus, c.LabelProcessingStatus_GlowEffect, -10);

            // The title summary, once a screen has built it.
            if (ui::TControl* summary = FindControl(QStringLiteral("ImageTitleSummary"))) {
                // The summary's text colours are decided once for the whole strip, while the glows
                // below are sampled label by label.
                const QRgb colour =
                    CompColor(bg, summary->X(), summary->Y() + 10, summary->Width() - 400, summary->Height() - 20);
                const bool light = IsLightColor(colour);
                LabelTitle->SetFontColor(light ? QColor(Qt::black) : QColor(Qt::white));
                LabelYear->SetFontColor(light ? QColor(Qt::black) : QColor(Qt::white));
                LabelRuntime->SetFontColor(QColor::fromRgba(light ? 0xFF054D7A : 0xFF87CEFA));
                if (auto* shadow = Find<ui::TShadowEffect>(QStringLiteral("ImageTitleSummary_ShadowEffect")))
                    shadow->SetShadowColor(light ? QColor(Qt::white) : QColor(Qt::black));
                // The labels' Y counts from the top of the summary, so sy is added to get a
                // position on the background.
                const double sy = summary->Y();
                setGlow("LabelTitle_GlowEffect", CompColor(bg, LabelTitle->X(), sy + LabelTitle->Y() + 10, LabelTitle->Width() + 400, LabelTitle->Height() - 20));
                // One sample from behind the title fills all three rectangles, so they match each
                // other even where the background varies.
                const QRgb fill = CompColor(bg, LabelTitle->X(), sy + LabelTitle->Y(), LabelTitle->Width() + 12, 127);
                for (const char* name : {"Rectangle_Title", "Rectangle_Year", "Rectangle_Runtime"})
                    if (auto* r = Find<ui::TRectangle>(QString::fromLatin1(name)))
                        r->SetFillColor(QColor::fromRgba(fill));
                setGlow("LabelYear_GlowEffect", CompColor(bg, LabelYear->X(), sy + LabelYear->Y() + 7, LabelYear->Width() + 12, LabelYear->Height() - 14));
                setGlow("LabelRuntime_GlowEffect", CompColor(bg, LabelRuntime->X(), sy + LabelRuntime->Y() + 7, LabelRuntime->Width() + 12, LabelRuntime->Height() - 14));
                for (const char* name : {"ImageStars", "ImageRated"}) {
                    if (ui::TControl* ctl = FindControl(QString::fromLatin1(name)))
                        setGlow(name == QLatin1String("ImageStars") ? "ImageStars_GlowEffect" : "ImageRated_GlowEffect",
                            CompColor(bg, ctl->X(), sy + ctl->Y(), ctl->Width(), ctl->Height()));
                }
            }
            // The title counter.
            const QRgb counter = CompColor(bg, LabelTitleNum->X(), LabelTitleNum->Y() + 7,
                LabelTotalTitles->Width() + LabelTitleNum->Width() + 12, LabelTitleNum->Height() - 14);
            // The sample starts at LabelTitleNum and is as wide as both counter labels plus 12, so
            // the two numbers share one light or dark decision.
            const bool light = IsLightColor(counter);
            LabelTitleNum->SetFontColor(light ? QColor(Qt::black) : QColor(Qt::white));
            LabelTotalTitles->SetFontColor(QColor::fromRgba(light ? 0xFF054D7A : 0xFF87CEFA));
            setGlow("LabelTitleNum_GlowEffect", counter);
            setGlow("LabelTotalTitles_GlowEffect", counter);
            if (auto* r = Find<ui::TRectangle>(QStringLiteral("Rectangle_Nums")))
                r->SetFillColor(QColor::fromRgba(counter));
            // The second argument asks for the remote's colour to be chosen again from the new
            // background.
            UpdateRemote(false, true);
        }
        Pump();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateGlowEffect"), e);
    }
}

// Works in three steps: choose the picture colour, decide which buttons are visible, then restore
// the stacking order. ForceWhite wins over UpdateColor. With neither set the pictures stay, unless
// the Play button shows none of the remote's own.
void TForm1::UpdateRemote(bool ForceWhite, bool UpdateColor)
{
    try {
        tMainBarsControls& c = MainBars;
        // The buttons must be built before the first call, because the pointers found here are
        // used directly.
        auto button = [&c](const char* name) { return c.RemoteButtons.value(QString::fromLatin1(name)); };
        auto picture = [&c](const char* name, bool white) {
            return c.Pictures.value(QStringLiteral("Remote_") + QLatin1String(name) +
                (white ? QStringLiteral("_White") : QStringLiteral("_Black")));
        };
        ui::TImage* play = button("Play");
        if (!ForceWhite && !UpdateColor) {
            // Play stands for the whole set. QImage copies share a cache key until one is changed,
            // so comparing keys tells whether one of the two pictures is in place without
            // comparing pixels. On a first call neither is, and the set starts white.
            const QImage& shown = play->Bitmap();
            if (shown.isNull() || (shown.cacheKey() != picture("Play", true).Image().cacheKey() && shown.cacheKey() != picture("Play", false).Image().cacheKey()))
                ForceWhite = true;
        }
        // Which pictures: white, black, or unchanged (-1).
        int white = -1;
        if (ForceWhite) {
            white = 1;
        } else if (UpdateColor) {
            const ui::TImage* source = ImageBackground;
            // The series row has its own background picture over the main one, so the sample is
            // taken from there.
            if (Row == RowSeries)
                source = dynamic_cast<ui::TImage*>(FindControl(QStringLiteral("ImageSeriesBackground")));
            const ui::TImage* f = c.Remote_Image_Frame;
            // Light behind the frame gives 0, the black pictures; dark gives 1, the white ones.
            white = IsLightColor(CompColor(source, f->X(), f->Y(), f->Width(), f->Height())) ? 0 : 1;
        }
        auto colour = [&](const char* name) {
            if (white >= 0)
                button(name)->SetPicture(picture(name, white == 1));
        };
        // Sets the picture of a button being hidden as well, so that it has the right colour when
        // it is shown again.
        auto show = [&](const char* name, bool visible) {
            colour(name);
            button(name)->SetVisible(visible);
        };
        const int state = Audio().AudioChannelState();
        // Paused counts as active, so the buttons needed to resume or stop stay on the remote.
        const bool musicActive = state == kAudioChannelPlaying || state == kAudioChannelPaused;
        ui::TImage* frame = c.Remote_Image_Frame;
        if (Settings.ShowRemote) {
            frame->SetVisible(true);
            // Starts from a basic set that the rules below add to and take from. Later rules
            // override earlier ones, so their order matters.
            for (const char* name : {"Back", "Left", "Up", "Down", "Right", "OK", "Play"})
                show(name, true);
            for (const char* name : {"Prev", "Pause", "Stop", "Next"})
                show(name, false);
            // Previous and Next serve the cover grid as well as music.
            if (IsGridRow(Row) || musicActive) {
                show("Prev", true);
                show("Next", true);
            }
            if (musicActive)
                for (const char* name : {"Play", "Pause", "Stop"})
                    show(name, true);
            if (Row == RowSeriesDetail || Row == RowBoxSetDetail)
                button("Back")->SetVisible(false);
            const bool fanArt = Row == RowFanArt || Row == RowFanArtZoom || Row == RowSeriesFanArt ||
                Row == RowSeriesFanArtZoom || Row == RowBoxFanArt || Row == RowBoxFanArtZoom;
            // Fan art pages keep only what the open panel can use. Panel 1 keeps Up and Down but
            // loses Left and Right; panel 2 keeps all four arrows and gets OK back once FARow is
            // above 0; any other panel has no arrows.
            if (fanArt) {
                for (const char* name : {"Back", "Play", "OK"})
                    button(name)->SetVisible(false);
                if (FAPanel == 2 && FARow > 0)
                    button("OK")->SetVisible(true);
                if (FAPanel != 1 && FAPanel != 2) {
                    button("Up")->SetVisible(false);
                    button("Down")->SetVisible(false);
                }
                if (FAPanel != 2) {
                    button("Left")->SetVisible(false);
                    button("Right")->SetVisible(false);
                }
                if (FARow < 0)
                    frame->SetVisible(false);
            }
            // Hides the frame only; the buttons keep the visibility set above.
            if (Row == RowSeason || Row == RowSeries || MusicScreenSaverRunning || LightsOutScreenSaverRunning)
                frame->SetVisible(false);
        } else {
            // With the remote switched off it still appears while music plays or is paused,
            // reduced to the five playback buttons.
            frame->SetVisible(false);
            for (const char* name : RemoteButtonNames())
                button(name)->SetVisible(false);
            if (musicActive) {
                frame->SetVisible(true);
                for (const char* name : {"Prev", "Next", "Play", "Pause", "Stop"})
                    show(name, true);
            }
        }
        // This test and the range tests below compare Row by value, so they depend on the order in
        // which the rows are declared. A new row inserted in one of these ranges takes on its
        // behaviour.
        const bool settingsRow = Row >= RowSettings && Row <= RowSetScreenSaverInterval;
        if (!settingsRow && Row != RowExit && !MusicScreenSaverRunning) {
            // Every key passes here: once they lie at the front in this order nothing moves.
            QList<ui::TControl*> frontmost{frame};
            // The frame is already in the list, and the order of appending is the stacking order
            // that gets restored. The music menu and the icon bar group join only on rows where
            // they belong in front.
            if (TGXMode == Music && Row >= RowTop && Row <= RowNowPlayingIcon)
                frontmost.append(c.Image_MusicMenu);
            if (Row < RowSearch)
                frontmost << c.ImageIconBar << ImageModeBar << c.PathLabel_MusicLibrary;
            ui::TControl::BringToFrontInOrder(frontmost);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("UpdateRemote"), e);
    }
}
