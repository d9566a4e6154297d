#pragma once
// The remote-button action engine: which configured action a press runs, given the active
// profile, and carrying it out. Key chords go to the window in front: to our front end through
// its window channel when it is in front, otherwise to the focused window of the X session;
// chords of the phone app (the network, no login) go only to the front end or to a window of an
// application profile the user made. Programs start with an argument list, never through a
// shell.
#include "shared/TGX_Links.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "tray/TGX_SysTray_Output.h"

#include <QStringList>

namespace TGX_SysTray {

// Where key chords go: the front end's window, or the focused window of the X session. False
// when the chord could not be delivered; it is then dropped.
class IKeyChordSink
{
public:
    virtual ~IKeyChordSink() = default;
    virtual bool SendKeyChord(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) = 0;
    // Whether the sink can deliver at all (an X session to press keys in).
    virtual bool Available() { return true; }
    // Offers the chord to the player the front end started, while a film plays in it: true
    // when the player took it (the front end's window never gets it). None by default.
    virtual bool SendKeyChordToPlayer(bool /*Ctrl*/, bool /*Alt*/, bool /*Shift*/, int /*Key*/, bool /*Win*/) { return false; }
};

// Where a press comes from: the remote (the infrared program's mailslot) or the phone app.
enum class tPressSource {
    Remote,
    PhoneApp
};

// Starting programs and opening web addresses.
class IProgramStarter
{
public:
    virtual ~IProgramStarter() = default;
    // Starts Program detached with Arguments in WorkingFolder; false when it did not start.
    virtual bool StartProgram(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder) = 0;
    // Opens an http or https address with the desktop's browser; false when it did not start.
    virtual bool OpenURL(const QString& URL) = 0;
};

// The real forms: the front end's window channel (platform/WindowRegistry.h); QProcess and
// xdg-open. The X session's sink is in tray/TGX_XSession.h.
std::unique_ptr<IKeyChordSink> CreateFrontEndKeyChordSink();
std::unique_ptr<IProgramStarter> CreateProgramStarter();

// The merged action of a button and whether the last matching entry came from a global
// profile (index 0 or 1).
struct tFoundAction
{
    TButtonAction Button;
    bool Global = false;
};
// Searches the enabled global profiles 0 and 1, then the active application profile
// (CurrentMode), in index order: the first matching entry sets both presses, a later one
// replaces a press only when the press held is Overridable; the search stops once both
// presses have an action and the entry was an application's or neither press may be
// overridden.
tFoundAction FindButtonAction(const TRemoteControl& RC, int Mode, const QString& ButtonName);

// The engine over one mapping. Its view lines go to the end of the view's last line after
// " - "; only a dropped phone-app chord goes to the log file.
class tActionEngine
{
public:
    tActionEngine(const TRemoteControl& RC, IKeyChordSink& Keys, IProgramStarter& Starter, tTrayOutput Out)
        : rc_(RC), keys_(Keys), starter_(Starter), out_(std::move(Out))
    {
    }

    // The front end's folder (with a trailing '/'); its program is that folder + "TGX".
    QString InstallFolder;
    // The HDHomeRun application link.
    tLink HDHomeRunLink;
    // The focused window of the X session; without it (or when it is not available: no X
    // session, Wayland) every chord goes to the front end.
    IKeyChordSink* FocusedWindowKeys = nullptr;

    // Runs the action of one press of ButtonName with PressValue (ms; 0 from the phone app).
    void ProcessRemoteButton(const QString& ButtonName, qint64 PressValue, tPressSource Source = tPressSource::Remote);
    // Carries out one action.
    void ExecuteRemoteAction(const TAction& Action, bool LongPress, bool Global, tPressSource Source = tPressSource::Remote);
    // Starts an application link (ltApp, ltCustom_App), its folder macro expanded; false for
    // any other link or a start that failed.
    bool ExpandPathMacros(const tLink& Link);

    QString FrontEndProgram() const { return InstallFolder + QStringLiteral("TGX"); }

private:
    void View(const QString& prefix, const QString& line);
    // Sends a chord to the window in front; the text for the end of the view line: empty when
    // it was delivered, " (TGX not running)" when the front end did not take it, " (not sent to
    // the window in front)" when the X session did not. A phone-app chord while neither the front
    // end nor an application profile's window is in front goes to the player the front end
    // started, when a film plays in it (" (to TGX's player)"), else it is dropped
    // (" (dropped: ...)", also written to the log).
    QString SendChord(tPressSource source, bool ctrl, bool alt, bool shift, int key, bool win);
    void Launch(const QString& prefix, const QString& switchText);

    const TRemoteControl& rc_;
    IKeyChordSink& keys_;
    IProgramStarter& starter_;
    tTrayOutput out_;
};

} // namespace TGX_SysTray
