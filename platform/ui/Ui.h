#pragma once
// The control layer of the full-screen front end, in one include.
//
// How to use it (a screen in ten lines):
//   ui::TForm form("Form1");                         // frameless view; form.Root() covers the client area
//   auto* layout = new ui::TScaledLayout(form.Root(), "ScaledLayout");   // 1920 x 1080 design units
//   layout->FitToScreen(screenW, screenH);           // uniform scale + centring (letterbox/pillarbox)
//   auto* bg = new ui::TImage(layout, "ImageBackground");
//   bg->SetAlign(ui::TAlignLayout::Client); bg->SetWrapMode(ui::TImageWrapMode::Stretch);
//   bg->LoadFromFile(ProgramPath("Skins/TGX Default/Background_Default.png"));
//   auto* title = new ui::TLabel(layout, "LabelTitle"); title->SetBounds(314, 22, 600, 50);
//   title->SetFont("Arial", 37); title->SetFontColor(ui::Argb(0xFFF8F8FF)); title->SetAutoSize(true);
//   new ui::TGlowEffect(title, "LabelTitle_GlowEffect");                  // effects are named children
//   icon->SetHitTest(true); icon->OnClick = [&](ui::TControl*) { ... };  // clicks; form.ClickAt(p) in tests
//   form.Find<ui::TLabel>("LabelTitle")->SetText("...");                 // every control/effect by name
//   form.ShowFullScreen();  /* or, in tests: */ QImage shot = form.Grab();
//
// Coordinates: a control's position is relative to its parent control, in design units;
// the scene (TForm) is in the window's logical pixels, so scene positions of design
// points are layout->mapToScene(...) / control->AbsoluteRect().
// Z-order: later children paint over earlier ones; BringToFront/SendToBack reorder
// among siblings. Visibility and opacity apply to a control and its children.
// Defaults: TLabel takes no clicks (HitTest false),
// left-aligned and vertically centred; TText is centred and takes clicks; TLayout
// takes no clicks; TImage fits its picture keeping the aspect.
// Fonts: use the Windows family names of the screens (Verdana, Arial, Calibri, ...);
// UiFonts.h maps them to the installed Debian fonts. Sizes are design pixels.
// Gestures: control->OnGesture (swipes and chevrons, UiGesture.h); timers: ui::TTimer;
// the display: ui::CurrentScreenMetrics() (tests: ui::ScopedScreenMetrics, tests/support/FakeScreenInfo.h).
// Animated GIFs: ui::TGIFPlayer; HTML text: ui::THtmlLabel; fades: ui::TFloatAnimation
// or Pump()/SleepMs() loops (platform/Pump.h) as the screens describe.
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiForm.h"
#include "platform/ui/UiGesture.h"
#include "platform/ui/UiGifPlayer.h"
#include "platform/ui/UiHtmlLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRectangle.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiScreenFit.h"
#include "platform/ui/UiTimer.h"
