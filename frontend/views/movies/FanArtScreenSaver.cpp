/*
 * Runs an idle slideshow over two stacked full-screen pictures. One timer serves two purposes:
 * ResetSlideShow arms it with the idle delay, and TimerSlideShowTimer arms it again with the slide
 * interval once a slide is done. Each tick stops the timer, picks a title, notes it in the slide
 * history and hands it to ShowSlide, which tells from the pictures' opacities where the new slide
 * can be loaded unseen and then fades. Create and RunBy both have to come first: without pictures
 * or a timer a tick does nothing.
 */
#include "frontend/views/movies/FanArtScreenSaver.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenLogic.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "frontend/views/movies/TGX_ScreenSaverLogic.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiTimer.h"
#include "shared/TGX_Types_Shared.h"

namespace {

// Needs the picture loaded and the label's text set first, because the average is taken from the
// part of the picture under the title. The sampled band leaves out 10 pixels at the label's top
// and bottom: a label 60 high at 966 samples 976 to 1016.
void TitleColour(ui::TImage* image, ui::TLabel* label, ui::TGlowEffect* glow)
{
    const QRgb average =
        CalcCompColor(image->Bitmap(), label->X(), label->Y() + 10, label->Width(), label->Height() - 20);
    if (glow)
        glow->SetGlowColor(QColor::fromRgba(average));
    label->SetFontColor(QColor::fromRgba(ScreenSaverTitleColor(average)));
}

// Turns a failed load into an exception, so that ShowSlide leaves for its catch before a fade
// starts and the slide on screen stays.
void LoadSlide(ui::TImage* image, const QString& FileName)
{
    if (!image->LoadFromFile(FileName))
        throw EReadError(QStringLiteral("Cannot read the picture \"") + FileName + QLatin1Char('"'));
}

// 100 steps of 0.01 from the image's current side of the fade to the other. The title of the
// slide that goes fades out in the first half and the title of the slide that comes fades in
// in the second: the two never stand over each other.
void FadeScreenSaverImage(ui::TImage* image, bool in, ui::TLabel* outgoing = nullptr, ui::TLabel* incoming = nullptr)
{
    // At i = 25 the outgoing title is at 0.5, at 50 both are at 0, at 75 the incoming one is at
    // 0.5. The last step gives exactly 1, the value Showing() tests for.
    for (int i = 1; i <= 100; ++i) {
        image->SetOpacity(in ? i / 100.0 : (100 - i) / 100.0);
        if (outgoing)
            outgoing->SetOpacity(i < 50 ? (50 - i) / 50.0 : 0.0);
        if (incoming)
            incoming->SetOpacity(i > 50 ? (i - 50) / 50.0 : 0.0);
        // Events are handled between the steps, so the screensaver can be hidden before the loop
        // ends.
        Pump();
        SleepMs(10);
    }
}

// A picture that is not on screen takes no click: one under it meant what lies below.
void TakeClicks(tScreenSaverControls& c, bool take)
{
    c.ImageScreenSaver1->SetHitTest(take);
    c.ImageScreenSaver2->SetHitTest(take);
}

} // namespace

void tFanArtScreenSaver::Create(tScreenHost& Host)
{
    tScreenSaverControls& c = Controls_;
    auto image = [](ui::TControl* parent, const QString& name) {
        auto* i = new ui::TImage(parent, name);
        i->SetBounds(0, 0, 1920, 1080);
        i->SetWrapMode(ui::TImageWrapMode::Stretch);
        return i;
    };
    // glow refers to the caller's pointer, so the effect made here lands in Controls_.
    auto title = [](ui::TControl* parent, int n, ui::TGlowEffect*& glow) {
        const QString name = QStringLiteral("ScreenSaver_Label_Title%1").arg(n);
        auto* l = new ui::TLabel(parent, name);
        // Inside the title-safe area (5 % of each edge): the line ends above 1026.
        l->SetPosition(96, 966);
        l->SetFont(QStringLiteral("Arial"), 37);
        l->SetFontColor(QColor(0xF8, 0xF8, 0xFF));
        l->SetWordWrap(false);
        l->SetAutoSize(true);
        l->SetHitTest(false);
        l->SetVisible(false);
        glow = new ui::TGlowEffect(l, QStringLiteral("ScreenSaver_GlowEffect_Title%1").arg(n));
        glow->SetSoftness(0.5);
        glow->SetOpacity(0.95);
        return l;
    };
    c.ImageScreenSaver1 = image(Host.Layout(), QStringLiteral("ImageScreenSaver1"));
    c.ScreenSaver_Label_Title1 =
        title(c.ImageScreenSaver1, 1, c.ScreenSaver_GlowEffect_Title1);
    // As a child of picture 1, picture 2 disappears with it: hiding picture 1 hides the whole
    // screensaver.
    c.ImageScreenSaver2 = image(c.ImageScreenSaver1, QStringLiteral("ImageScreenSaver2"));
    c.ScreenSaver_Label_Title2 =
        title(c.ImageScreenSaver2, 2, c.ScreenSaver_GlowEffect_Title2);
    c.ImageScreenSaver1->SetVisible(false);
}

void tFanArtScreenSaver::RunBy(ui::TTimer* Timer)
{
    Timer_ = Timer;
    if (Timer_)
        Timer_->OnTimer = [this](ui::TTimer*) { TimerSlideShowTimer(); };
}

void tFanArtScreenSaver::Show() { TimerSlideShowTimer(); }

// The opacities keep their values until the next start resets them, and the timer is not touched
// here.
void tFanArtScreenSaver::Hide()
{
    if (Controls_.ImageScreenSaver1)
        Controls_.ImageScreenSaver1->SetVisible(false);
}

void tFanArtScreenSaver::ResetSlideShow()
{
    try {
        if (!Timer_)
            return;
        // Stopping first makes the idle count start anew with each call. A delay of 300 seconds
        // becomes an interval of 300000 ms.
        Timer_->SetEnabled(false);
        if (Settings.ScreenSaver) {
            Timer_->SetInterval(Settings.ScreenSaverDelay * 1000);
            Timer_->SetEnabled(true);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ResetSlideShow"), e);
    }
}

void tFanArtScreenSaver::TimerSlideShowTimer()
{
    try {
        if (TGXMode != Movie || !Controls_.ImageScreenSaver1 || !Timer_)
            return;
        tScreenSaverControls& c = Controls_;
        // Off while the slide loads and fades: the fade handles events, and a second tick would
        // start another fade inside this one.
        Timer_->SetEnabled(false);
        // The first tick of a run clears the history and sets both pictures to opacity 0, which
        // sends ShowSlide into its first branch.
        if (!c.ImageScreenSaver1->Visible()) {
            PrevSlides.fill(-1);
            PrevSlideFilenames.fill(QString());
            c.ImageScreenSaver1->SetOpacity(0);
            c.ImageScreenSaver2->SetOpacity(0);
            c.ImageScreenSaver1->BringToFront();
            c.ImageScreenSaver2->BringToFront();
            c.ImageScreenSaver1->SetVisible(true);
            c.ImageScreenSaver2->SetVisible(true);
            c.ScreenSaver_Label_Title1->SetVisible(Settings.ScreenSaverTitle);
            c.ScreenSaver_Label_Title2->SetVisible(Settings.ScreenSaverTitle);
            TakeClicks(c, false);
        }
        QString file;
        const int x =
            FindScreenSaverSlide(MovieDB.Title, CurrentScreenSaverRules(), CurrentScreenSaverArt(), c.Random, file);
        // With no slide found the screen stays as it is. On a first tick that leaves picture 1
        // visible at opacity 0, the state Starting() reports.
        if (x >= 0) {
            // Shifts from the oldest end, 4 to 5 first and 0 to 1 last, so no entry is overwritten
            // before it has moved on.
            for (int i = 5; i >= 1; --i) {
                PrevSlides[i] = PrevSlides[i - 1];
                PrevSlideFilenames[i] = PrevSlideFilenames[i - 1];
            }
            PrevSlides[0] = x;
            PrevSlideFilenames[0] = file;
            ShowSlide(x, file);
        }
        // Asked again because the screensaver may have been hidden during the fade; then no
        // further tick is armed.
        if (c.ImageScreenSaver1->Visible()) {
            Timer_->SetInterval(Settings.ScreenSaverInterval * 1000);
            Timer_->SetEnabled(true);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TimerSlideShow"), e);
    }
}

void tFanArtScreenSaver::ShowSlide(int X, const QString& FileName)
{
    try {
        if (!Controls_.ImageScreenSaver1)
            return;
        tScreenSaverControls& c = Controls_;
        const QString name =
            X >= 0 && X < MovieDB.Title.size() ? DoubleAmpersands(MovieDB.Title.at(X).Title) : QString();
        // Picture 1 at opacity 0 means no slide has appeared in this run. A failed first load
        // leaves it so, and the next tick tries here again.
        if (c.ImageScreenSaver1->Opacity() <= 0) {
            c.ScreenSaver_Label_Title1->SetText(name);
            c.ScreenSaver_Label_Title1->SetOpacity(1);
            c.ScreenSaver_Label_Title2->SetOpacity(0);
            LoadSlide(c.ImageScreenSaver1, FileName);
            Pump();
            TitleColour(c.ImageScreenSaver1, c.ScreenSaver_Label_Title1, c.ScreenSaver_GlowEffect_Title1);
            FadeScreenSaverImage(c.ImageScreenSaver1, true);
            if (Showing())
                TakeClicks(c, true);
        } else if (c.ImageScreenSaver2->Opacity() > 0) {
            // Picture 2 covers picture 1 here, so the new slide is loaded underneath and uncovered
            // by fading picture 2 out.
            c.ScreenSaver_Label_Title1->SetText(name);
            LoadSlide(c.ImageScreenSaver1, FileName);
            TitleColour(c.ImageScreenSaver1, c.ScreenSaver_Label_Title1, c.ScreenSaver_GlowEffect_Title1);
            FadeScreenSaverImage(c.ImageScreenSaver2, false, c.ScreenSaver_Label_Title2, c.ScreenSaver_Label_Title1);
        } else {
            // Picture 2 is transparent here, so the new slide fades in on top of picture 1. The
            // next slide then finds picture 2 above 0 and takes the branch before: the two take
            // turns.
            c.ScreenSaver_Label_Title2->SetText(name);
            LoadSlide(c.ImageScreenSaver2, FileName);
            TitleColour(c.ImageScreenSaver2, c.ScreenSaver_Label_Title2, c.ScreenSaver_GlowEffect_Title2);
            FadeScreenSaverImage(c.ImageScreenSaver2, true, c.ScreenSaver_Label_Title1, c.ScreenSaver_Label_Title2);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowSlide"), e);
    }
}

// False before Create and while hidden, as is Starting(); while picture 1 is visible exactly one
// of the two is true.
bool tFanArtScreenSaver::Showing() const
{
    const ui::TImage* first = Controls_.ImageScreenSaver1;
    return first && first->isVisible() && first->Opacity() >= 1;
}

bool tFanArtScreenSaver::Starting() const
{
    const ui::TImage* first = Controls_.ImageScreenSaver1;
    return first && first->isVisible() && first->Opacity() < 1;
}
