#include "frontend/shell/TGX_SplashForm.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include <QFileInfo>

static const char* const kLogoFile = "Skins/TGX Default/TGX_Logo.png";
static const char* const kBackgroundFile = "Skins/TGX Default/Background_Default.png";

TSplashForm::TSplashForm(QWidget* parent)
    : ui::TForm(QStringLiteral("SplashForm"), parent)
{
    SetCaption(QStringLiteral("TGX Loading"));
    SetFill(Qt::transparent);
    SetStaysOnTop(true);
    const ui::TScreenMetrics screen = ui::CurrentScreenMetrics();
    SetClientSize(int(screen.Width), int(screen.Height)); // maximized

    Timer1 = new ui::TTimer(this, QStringLiteral("Timer1"));
    Timer1->SetInterval(33);
    Timer1->OnTimer = [this](ui::TTimer* t) { Timer1Timer(t); };

    ScaledLayout = new ui::TScaledLayout(Root(), QStringLiteral("ScaledLayout"));
    // Sizes below are in 1920x1080 design units; FormCreate fits the layout to the real screen.
    ScaledLayout->SetOriginalSize(1920, 1080);

    Image_Background = new ui::TImage(ScaledLayout, QStringLiteral("Image_Background"));
    Image_Background->SetAlign(ui::TAlignLayout::Client);
    Image_Background->SetWrapMode(ui::TImageWrapMode::Stretch);

    Image_Frame = new ui::TImage(ScaledLayout, QStringLiteral("Image_Frame"));
    Image_Frame->SetSize(550, 400);
    Image_Frame->SetAlign(ui::TAlignLayout::Center);

    // The logo sits inside the frame, so the timer fades it through the frame's opacity.
    Image_Logo = new ui::TImage(Image_Frame, QStringLiteral("Image_Logo"));
    Image_Logo->SetBounds(0, 0, 550, 400);
    Image_Logo->SetHitTest(false);

    // Must come last, since it uses the images and the layout created above.
    FormCreate(this);
}

TSplashForm::~TSplashForm()
{
    // Clears the shared pointer only if it still refers to this form, so a newer splash keeps its
    // own.
    if (TGX_SplashForm::SplashForm == this)
        TGX_SplashForm::SplashForm = nullptr;
}

void TSplashForm::FormCreate(QObject*)
{
    TGX_SplashForm::I = 0;
    const QString logo = ProgramPath(QString::fromLatin1(kLogoFile));
    const QString background = ProgramPath(QString::fromLatin1(kBackgroundFile));
    Image_Frame->SetOpacity(0);
    Image_Background->SetOpacity(0);
    if (QFileInfo::exists(logo) && QFileInfo::exists(background)) {
        // Both start transparent and fade in on the timer: they decode on worker threads
        // while the main form is built, and the fade starts once they are decoded (or after
        // a bounded wait).
        Image_Logo->LoadFromFileAhead(logo);
        Image_Background->LoadFromFileAhead(background);
    } else {
        // With either picture absent nothing is shown, and the first tick releases the form.
        TGX_SplashForm::CloseNow = true;
    }
    const ui::TScreenMetrics screen = ui::CurrentScreenMetrics();
    ScaledLayout->Apply(ui::FitDesignToScreen(screen.Width, screen.Height));
    Pump();
}

// Can be called repeatedly: released_ lets the hiding and deletion happen once. deleteLater defers
// destruction to the event loop, so the timer handler that called this can still return.
void TSplashForm::Release()
{
    Timer1->SetEnabled(false);
    if (released_)
        return;
    released_ = true;
    hide();
    deleteLater();
}

void TSplashForm::Timer1Timer(QObject*)
{
    if (TGX_SplashForm::CloseNow) {
        Release();
        return;
    }
    // The fade starts once its pictures are decoded (a paint that showed them earlier would
    // hold the program's start until they are), or after a bounded wait.
    if (TGX_SplashForm::I == 0 && !(Image_Background->PictureReady() && Image_Logo->PictureReady()) &&
        pictureWaits_ < kSplashPictureWaitTicks) {
        ++pictureWaits_;
        return;
    }
    // At 33 ms a tick, the 82 steps take about 2.7 seconds. Step 3 gives the background 0.39; step
    // 61 gives (68 - 61) * 13 / 100 = 0.91, and step 68 gives 0. Steps without a branch, such as
    // 17 to 60, hold the picture.
    const int n = ++TGX_SplashForm::I;
    if (n >= 1 && n <= 7)
        Image_Background->SetOpacity(n * 13 / 100.0);
    else if (n == 8)
        Image_Background->SetOpacity(1);
    else if (n >= 9 && n <= 15)
        Image_Frame->SetOpacity((n - 8) * 13 / 100.0);
    else if (n == 16)
        Image_Frame->SetOpacity(1);
    else if (n >= 61 && n <= 68)
        Image_Background->SetOpacity((68 - n) * 13 / 100.0);
    else if (n >= 74 && n <= 81)
        Image_Frame->SetOpacity((81 - n) * 13 / 100.0);
    else if (n >= 82) {
        TGX_SplashForm::CloseNow = true;
        Release();
    }
}

void ShowSplashForm()
{
    TGX_SplashForm::SplashForm = new TSplashForm();
    TGX_SplashForm::SplashForm->ShowFullScreen();
    Pump();
}
