// The media-type chooser's controls, its drawing and its clicks.
#include "frontend/views/overlays/MediaTypeOverlay.h"

#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {

// The index ties these tables together with the texts in Show and with MediaTypeIndex: an entry
// moved in one has to move in all of them.
const char* const kNames[8] = {"MediaType_Label0_All", "MediaType_Label1_Movies", "MediaType_Label2_TV",
    "MediaType_Label3_Music", "MediaType_Label4_Docs", "MediaType_Label5_Other", "MediaType_Label6_Cols",
    "MediaType_Label7_Cancel"};
const char* const kMediaTypeRoutines[8] = {"MediaType_Click", "MediaType_MoviesClick", "MediaType_TVClick",
    "MediaType_MusicClick", "MediaType_DocsClick", "MediaType_OtherClick", "MediaType_CollectionsClick",
    "MediaType_CancelClick"};
// The choices are 48 or 49 apart; Cancel stands off by 68 and ends at 420, inside the picture's
// height of 432.
const int kY[8] = {24, 73, 121, 170, 218, 267, 316, 384};

} // namespace

// The labels are children of the background picture, so their positions count from its corner and
// Show and Hide switch only the picture. Texts are left to Show, which takes them from the current
// translation.
void tMediaTypeOverlayScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tMediaTypeOverlayControls& c = Controls_;
    c.ImageMediaTypeBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageMediaTypeBackground"));
    c.ImageMediaTypeBackground->SetBounds(344, 168, 385, 432);
    c.ImageMediaTypeBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageMediaTypeBackground->SetVisible(false);
    for (int i = 0; i < 8; ++i) {
        auto* l = new ui::TLabel(c.ImageMediaTypeBackground, QString::fromLatin1(kNames[i]));
        l->SetBounds(42, kY[i], 385 - 84, 36);
        l->SetFont(QStringLiteral("Verdana"), 24);
        l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        const QString routine = QString::fromLatin1(kMediaTypeRoutines[i]);
        // i and routine are captured by value because both are gone when the click comes. The
        // routine name serves only the fault message in Choose.
        l->OnClick = [this, i, routine](ui::TControl*) { Choose(i, routine); };
        c.Labels[i] = l;
    }
    c.Labels[7]->SetHorzAlign(ui::TTextAlign::Center);
}

void tMediaTypeOverlayScreen::Show()
{
    try {
        const tMediaTypeOverlayControls& c = Controls_;
        const auto tr = Translation.get();
        // The width comes from the translation, since the texts differ in length by language; the
        // label widths below follow from it.
        const int width = OverlayWidthFromText(tr->fMediaTypeWidthInPixels, 385);
        c.ImageMediaTypeBackground->SetWidth(width);
        c.ImageMediaTypeBackground->SetX(344);
        c.ImageMediaTypeBackground->SetBitmap(OverlayBackgroundPicture(QStringLiteral("ImageMediaTypeBackground"), width, 432));
        const QString texts[8] = {tr->fShowAllMediaTypes, tr->fShowMovies, tr->fShowTVSeries, tr->fShowMusic,
            tr->fShowDocumentaries, tr->fShowOtherMediaTypes, tr->fShowCollections, tr->fCancel};
        for (int i = 0; i < 8; ++i) {
            ui::TLabel* l = c.Labels[i];
            l->SetText(texts[i]);
            if (i == 0 || i == 5) {
                // the longest texts take the full width
                l->SetX(42);
                // At a width of 385 these two get 343 and the other choices 301, as only the
                // others keep a right margin of 42. The lower bound of 0 covers a translated width
                // smaller than the margins.
                l->SetWidth(std::max(0, width - 42));
            } else if (i == 7) {
                // Spanning the whole picture keeps the centred Cancel in the middle at any width.
                l->SetX(0);
                l->SetWidth(width);
            } else {
                l->SetWidth(std::max(0, width - 84));
            }
            l->SetFontColor(QColor::fromRgba(i == MediaTypeIndex ? ui::claColors::White : ui::claColors::LightSkyBlue));
        }
        c.ImageMediaTypeBackground->SetVisible(true);
        c.ImageMediaTypeBackground->BringToFront();
        Pump();
        // Each call holds its caller for at least 100 ms, so a clicked choice stands in white
        // before Choose posts Enter.
        SleepMs(100);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowMediaTypes"), e));
    }
}

// Only the picture is hidden; Row and MediaTypeIndex are left to the caller. The check allows a
// call before Create.
void tMediaTypeOverlayScreen::Hide()
{
    if (Controls_.ImageMediaTypeBackground)
        Controls_.ImageMediaTypeBackground->SetVisible(false);
}

void tMediaTypeOverlayScreen::RowKey(const QString& Key)
{
    const tMediaTypeStep s = MediaTypeOverlayKey(MediaTypeIndex, OverlayKeyFromName(Key));
    // Stored before the switch, because the repaint and the Apply branch both read the new index.
    MediaTypeIndex = s.Index;
    switch (s.Action) {
    case tOverlayAction::Repaint: Views().ShowMediaTypes(); break;
    case tOverlayAction::Apply:
        // The media type has to be set first: GetSortMethod looks up the sort method for it, and
        // the refreshes and SortMovies come after both.
        ShowMediaType = static_cast<tMediaType>(MediaTypeOfIndex(MediaTypeIndex, ShowMediaType));
        SortMethod = GetSortMethod(static_cast<tMediaType>(ShowMediaType));
        Hide();
        MainScreen().UpdateBackground();
        Views().UpdateGlowEffect();
        Views().UpdateDetails();
        MainScreen().UpdateIcons();
        Views().SortMovies();
        break;
    // Closing leaves ShowMediaType and SortMethod as they were, so nothing is sorted again.
    case tOverlayAction::Close:
        Hide();
        Row = RowTop;
        break;
    default: break;
    }
}

void tMediaTypeOverlayScreen::Choose(int Index, const QString& Routine)
{
    try {
        // The posted key names no choice; RowKey acts on MediaTypeIndex, so the index must be set
        // before the key goes out. Cancel, index 7, takes the same path.
        MediaTypeIndex = Index;
        Show();
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Routine, e));
    }
}
