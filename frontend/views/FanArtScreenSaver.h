#pragma once
// The fan-art screensaver: after a spell of idleness in movie mode, fan art of titles the user
// may see, full screen, one slide at a time, each fading in over the last, with the title's
// name. Keys while it shows are in frontend/shell/TGX_Main_Keys.cpp.
#include "frontend/views/TGX_PhotoPlayerLogic.h"

#include <QString>

class TForm1;
namespace ui {
class TGlowEffect;
class TImage;
class TLabel;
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

// Builds the screensaver, hidden, on the form's scaled layout and gives TimerSlideShow its handler.
tScreenSaverControls CreateScreenSaver(TForm1& form);

// Restarts the idle delay (the timer stays off while the screensaver setting is off).
void ResetSlideShow(TForm1& form);
// The slide timer: picks the next title with fan art and shows it.
void TimerSlideShowTimer(TForm1& form);
// Shows title X's fan art from FileName as the next slide (a one-second fade).
void ShowSlide(TForm1& form, int X, const QString& FileName);
