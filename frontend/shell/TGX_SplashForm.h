#pragma once
// The splash screen shown while the main form is built: the default background
// fades in, then the logo frame; after a hold both fade out again (82 ticks of
// 33 ms, about 2.7 s of message processing), and the form releases itself.
#include "platform/ui/Ui.h"

class TSplashForm : public ui::TForm
{
    Q_OBJECT
public:
    // Builds the form as designed and runs FormCreate.
    explicit TSplashForm(QWidget* parent = nullptr);
    ~TSplashForm() override;

    // Published fields, in declared order.
    ui::TTimer* Timer1 = nullptr;
    ui::TImage* Image_Frame = nullptr;
    ui::TImage* Image_Logo = nullptr;
    ui::TImage* Image_Background = nullptr;
    ui::TScaledLayout* ScaledLayout = nullptr;

    void FormCreate(QObject* Sender);
    void Timer1Timer(QObject* Sender);

    // True once the form has released itself (it is deleted at the next event pass).
    bool Released() const { return released_; }

private:
    void Release();
    bool released_ = false;
    int pictureWaits_ = 0; // ticks the fade has waited for its pictures
};

// Ticks the fade waits at most for its pictures to be decoded (then the first paint that
// shows them waits for what is left of their decoding).
inline constexpr int kSplashPictureWaitTicks = 15;

// Reset by ResetSplashFormGlobals.
namespace TGX_SplashForm {
inline TSplashForm* SplashForm = nullptr; // the splash, while it exists
inline int I = 0;                         // animation tick counter
inline bool CloseNow = false;             // close at the next tick
} // namespace TGX_SplashForm

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetSplashFormGlobals()
{
    TGX_SplashForm::SplashForm = nullptr; // the splash releases itself
    TGX_SplashForm::I = 0;
    TGX_SplashForm::CloseNow = false;
}
inline const tGlobalsResetRegistrar SplashFormGlobalsRegistrar{ResetSplashFormGlobals};

// Creates the splash into SplashForm, shows it and processes pending events once.
void ShowSplashForm();
