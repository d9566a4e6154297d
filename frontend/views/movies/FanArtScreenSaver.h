#pragma once
// The fan-art screensaver: after a spell of idleness in movie mode, fan art of titles the user
// may see, full screen, one slide at a time, each fading in over the last, with the title's
// name. It owns no row: while it shows, every key wakes the screens (frontend/shell/
// TGX_Main_Keys.cpp).
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"
#include "frontend/views/common/TGX_Screen.h"

#include <QString>

namespace ui {
class TGlowEffect;
class TImage;
class TLabel;
class TTimer;
} // namespace ui

struct tScreenSaverControls
{
    ui::TImage* ImageScreenSaver1 = nullptr;
    ui::TLabel* ScreenSaver_Label_Title1 = nullptr;
    ui::TGlowEffect* ScreenSaver_GlowEffect_Title1 = nullptr;
    ui::TImage* ImageScreenSaver2 = nullptr; // on image 1, fades over it
    ui::TLabel* ScreenSaver_Label_Title2 = nullptr;
    ui::TGlowEffect* ScreenSaver_GlowEffect_Title2 = nullptr;
    tRandomFn Random = SystemRandom();
};

class tFanArtScreenSaver final : public tScreen
{
public:
    // Builds the screensaver, hidden, on Host's layout.
    void Create(tScreenHost& Host) override;
    // The next slide now (as the slide timer's tick).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes) const override { return false; }
    void RowKey(const QString&) override {}
    // Gives Timer (the form's TimerSlideShow, also run by the idle and key handling) its handler.
    void RunBy(ui::TTimer* Timer);
    // Restarts the idle delay (the timer stays off while the screensaver setting is off).
    void ResetSlideShow();
    // The slide timer: picks the next title with fan art and shows it.
    void TimerSlideShowTimer();
    // Shows title X's fan art from FileName as the next slide (a one-second fade).
    void ShowSlide(int X, const QString& FileName);
    // Its first picture is wholly on screen: from then on a key only wakes the screens.
    bool Showing() const;
    // Started, but its first picture is not wholly on screen yet (no slide found, or the
    // picture still fading in): it takes no key and no click.
    bool Starting() const;
    tScreenSaverControls& Controls() { return Controls_; }

private:
    tScreenSaverControls Controls_;
    ui::TTimer* Timer_ = nullptr;
};
