// The real key-chord sink (the front end's window channel) and program starter.
#include "tray/TGX_ButtonActions.h"

#include "shared/TGX_ProgramWindows.h"
#include "platform/WindowRegistry.h"

#include <QMutex>
#include <QProcess>

namespace TGX_SysTray {

namespace {

class tFrontEndKeyChordSink final : public IKeyChordSink
{
public:
    bool SendKeyChord(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) override
    {
        // One message carries the press and the release: the front end hands it to its key
        // handler as the keyboard would, so no key is held here and the caller (a phone app's
        // request waiting for its reply) goes on at once.
        return Deliver(Ctrl, Alt, Shift, Key, Win, PostKeyToProgWindow);
    }
    bool SendKeyChordToPlayer(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) override
    {
        return Deliver(Ctrl, Alt, Shift, Key, Win, PostKeyToProgWindowPlayer);
    }

private:
    bool Deliver(bool Ctrl, bool Alt, bool Shift, int Key, bool Win, bool (*post)(HWND, int, int))
    {
        if (Key <= 0 || Key > 255) return false;
        const int modifiers = (Shift ? kKeyShift : 0) | (Alt ? kKeyAlt : 0) | (Ctrl ? kKeyCtrl : 0) | (Win ? kKeyWin : 0);
        QMutexLocker lock(&lock_);
        // The window found last is tried first; a front end that went (or was started again)
        // is looked up once more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!window_) window_ = FindFrontEnd();
            if (!window_) return false;
            if (post(window_, Key, modifiers)) return true;
            window_ = 0;
        }
        return false;
    }

    static HWND FindFrontEnd()
    {
        for (const TWindowInfo& w : EnumProgWindows())
            if (w.ClassName == kTGXWindowClass) return w.Handle;
        return 0;
    }

    QMutex lock_;
    HWND window_ = 0;
};

class tProgramStarter final : public IProgramStarter
{
public:
    bool StartProgram(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder) override
    {
        return !Program.isEmpty() && QProcess::startDetached(Program, Arguments, WorkingFolder);
    }
    bool OpenURL(const QString& URL) override { return QProcess::startDetached(QStringLiteral("xdg-open"), {URL}); }
};

} // namespace

std::unique_ptr<IKeyChordSink> CreateFrontEndKeyChordSink() { return std::make_unique<tFrontEndKeyChordSink>(); }
std::unique_ptr<IProgramStarter> CreateProgramStarter() { return std::make_unique<tProgramStarter>(); }

} // namespace TGX_SysTray
