// The keys of the title screens: the details screen and its cover zoom and the disc chooser
// (the title lists and the series and season screens are screen objects of their own).
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/views/TGX_TitleScreensLogic.h"
#include "frontend/views/TGX_TitleScreensVars.h"
#include "platform/BuildHosts.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

namespace {

bool ValidTitle(int t) { return t >= 0 && t < MovieDB.Title.size(); }

// The title on the details screen.
int ShownTitle() { return Breadcrumb > -1 ? Breadcrumb : TitleIndex; }

// The centre cover of the grid: column 5 of RowCount slots per column.
int CentreSlot()
{
    const int rc = RowCount > 0 ? RowCount : 1;
    return rc * 5 + (ItemIndex % rc);
}

} // namespace

void TForm1::SetNamedVisible(const QString& Name, bool Visible)
{
    if (ui::TControl* c = FindControl(Name))
        c->SetVisible(Visible);
}

bool TForm1::TitleScreensRowKey(const QString& Key)
{
    switch (Row) {
    case RowFanArt:
    case RowSeriesFanArt:
    case RowBoxFanArt: FanArtRowKey(Key); return true;
    case RowFanArtZoom:
    case RowSeriesFanArtZoom:
    case RowBoxFanArtZoom:
        if (Key == QLatin1String("EnterOK")) {
            Row = Row == RowFanArtZoom ? RowFanArt : Row == RowSeriesFanArtZoom ? RowSeriesFanArt
                                                                                : RowBoxFanArt;
            SetNamedVisible(QStringLiteral("FanArt_Details_Image_CoverZoom"), false);
        }
        return true;
    default: return false;
    }
}

void TForm1::FanArtRowKey(const QString& Key)
{
    enum {
        Details,
        Synopsis,
        Cast,
        AudioSubs,
        Extras,
        Similar,
        Action
    };
    if (Key == QLatin1String("Left") || Key == QLatin1String("Right") || Key == QLatin1String("Up") ||
        Key == QLatin1String("Down")) {
        tFanArtPanels p;
        p.Actors = Headshots.Actor.size();
        p.Crew = Headshots.Crew.size();
        p.Similar = SimilarMovieCovers.size(); // the covers and the glow
        p.SimilarUpdating = SimilarMoviesUpdateInProgress;
        if (ValidTitle(ShownTitle()))
            p.ExtrasLineBreaks = MovieDB.Title.at(ShownTitle()).ExtraFeatures.count(QLatin1Char('\n'));
        tFanArtCursor c{FAPanel, FARow, FACol};
        if (MoveFanArtCursor(c, Key, p)) {
            FAPanel = c.Panel;
            FARow = c.Row;
            FACol = c.Col;
            Views().ShowFanArt(ShownTitle());
        }
        return;
    }
    if (Key == QLatin1String("EnterOK")) {
        if (FAPanel == Details && FARow == 1) {
            if (FACol == 0)
                Playback().PlayClick(QString(), ShownTitle(), -1, -1, false);
            else if (FACol == 1)
                PlayTrailerOf(ShownTitle());
        } else if (FAPanel == Cast && FARow > 0) {
            PrevACIndex = 0;
            ACIndex = 0;
            CoverRowOffset = 0;
            Row = RowActorCrewDetail;
            Views().ShowActorCrewDetail();
            Views().UpdateGlowEffect();
        } else if (FAPanel == Similar && FARow == 1) {
            Views().FanArt_SimilarMovies_Label_ToggleWatchedClick();
        } else if (FAPanel == Similar && FARow == 2) {
            if (FACol >= 0 && FACol < SimilarMovies.size()) {
                Breadcrumb = SimilarMovies.at(FACol);
                FARow = 0;
                FACol = 0;
                FAPanel = 0;
                Views().ShowFanArt(Breadcrumb);
            }
        } else if (FAPanel == Action && FARow >= 1 && FARow <= 3) {
            ActionPanelEnter();
        }
        return;
    }
    if (Key == QLatin1String("Back")) {
        if (FAPanel == Cast && FARow > 0) {
            FARow = 0;
            Views().ShowFanArt(ShownTitle());
        } else if (Row == RowBoxFanArt || Row == RowSeriesFanArt) {
            // Back to the list the title was opened from: drawn again on top of the details
            // screen it covers, with the focus where it was (no move to animate).
            Row = Row == RowBoxFanArt ? RowBoxSetDetail : RowSeriesDetail;
            PrevACIndex = ACIndex;
            Views().ShowActorCrewDetail();
        } else {
            Breadcrumb = -1;
            Row = PrevRow;
            SetNamedVisible(QStringLiteral("ImageFanArtBackground"), false);
            Views().FreeActorCrewCovers();
            Views().FreeHeadshots();
            ACIndex = -1;
            MainScreen().UpdateRemote(false, true);
        }
        Views().UpdateGlowEffect();
        Views().UpdateDetails();
    }
}

void TForm1::PlayTrailerOf(int T)
{
    if (!ValidTitle(T))
        return;
    const tTitle& t = MovieDB.Title.at(T);
    if (!t.Trailers.isEmpty() && !t.Trailers.first().TrailerLoc.isEmpty()) {
        Playback().PlayMovieTrailer(t.Trailers.first().TrailerLoc);
        return;
    }
    if (t.YouTubeTrailerID.isEmpty())
        return;
    const QString host = BuildHost(tBuildHost::Trailer);
    if (host.isEmpty()) {
        DebugLogWrite(QStringLiteral("No trailer site is built in; the trailer of ") + t.Title + QStringLiteral(" is not played"),
            QString(), false);
        return;
    }
    Playback().PlayMovieTrailer(TrailerWatchAddress(host, t.YouTubeTrailerID));
}

void TForm1::ActionPanelEnter()
{
    // The title on the screen; a list entry left behind by an earlier list is not it.
    const int t = ShownTitle();
    if (!ValidTitle(t))
        return;
    const bool fromList = ACIndex >= 0 && ACIndex < ActorCrewTitles.size() && ActorCrewTitles.at(ACIndex) == t;
    if (FARow == 1) {
        Views().ToggleWatchedStatus2(t, -1, -1, -1, -1);
        Views().ShowFanArt(t);
        if (fromList && ACIndex < ActorCrewCovers.size() && ActorCrewCovers.at(ACIndex))
            CreateDVDCover(ActorCrewCovers.at(ACIndex), t, false, false);
        else
            Views().CreateDVDCover(CentreSlot(), TitleIndex, false, false);
        Pump();
    } else if (FARow == 2) {
        Views().ToggleWatchList(t);
        Views().ShowFanArt(t);
        Views().CreateDVDCover(CentreSlot(), TitleIndex, false, false);
        Pump();
    } else if (FARow == 3) {
        const QString name = MovieDB.Title.at(t).Title;
        QString* target = nullptr;
        switch (MediaTypeIndex) {
        case 0: target = &Settings.MTAllBackground; break;
        case 1: target = &Settings.MTMoviesBackground; break;
        case 2: target = &Settings.MTTVSeriesBackground; break;
        case 3: target = &Settings.MTMusicBackground; break;
        case 4: target = &Settings.MTDocsBackground; break;
        case 5: target = &Settings.MTOtherBackground; break;
        default: break;
        }
        if (target)
            *target = name;
        Views().LoadFanArt(QStringLiteral("ImageBackground"), t);
        SaveConfig();
    }
}

// The disc picker is a screen of the list (tSelectDiscScreen, frontend/views/SelectDiscPicker.cpp).
void TForm1::SelectDiscRowKey(const QString& Key)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->RowKey(Key);
}

void TForm1::ShowSelectDisc(int Title, int Season, bool Episode)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->Show(Title, Season, Episode);
}

void TForm1::DiscLabelClick(QObject* Sender)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->LineClick(Sender);
}

void TForm1::SelectDisc_Label_CancelClick(QObject*)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->CancelClick();
}
