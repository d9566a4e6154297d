#pragma once
// The remote-button action engine: which configured action a press runs, given the active
// profile, and carrying it out. Key chords go only to our front end (never to the window in
// front); programs start with an argument list, never through a shell.
#include "shared/TGX_Links.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "tray/TGX_SysTray_Output.h"

#include <QStringList>

namespace TGX_SysTray {

// Where key chords go: the front end's window. False when it is not running (or did not
// take the chord); the chord is then dropped.
class IKeyChordSink
{
public:
    virtual ~IKeyChordSink() = default;
    virtual bool SendKeyChord(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) = 0;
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

// The real forms: the front end's window channel (platform/WindowRegistry.h), holding each
// key 10 ms; QProcess and xdg-open.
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
// " - "; nothing of it goes to the log file.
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

    // Runs the action of one press of ButtonName with PressValue (ms; 0 from the phone app).
    void ProcessRemoteButton(const QString& ButtonName, qint64 PressValue);
    // Carries out one action.
    void ExecuteRemoteAction(const TAction& Action, bool LongPress, bool Global);
    // Starts an application link (ltApp, ltCustom_App), its folder macro expanded; false for
    // any other link or a start that failed.
    bool ExpandPathMacros(const tLink& Link);

    QString FrontEndProgram() const { return InstallFolder + QStringLiteral("TGX"); }

private:
    void View(const QString& prefix, const QString& line);
    // Sends a chord; the view line gets " (TGX not running)" when it could not be delivered.
    QString Chord(bool ctrl, bool alt, bool shift, int key, bool win = false);
    void Launch(const QString& prefix, const QString& switchText);

    const TRemoteControl& rc_;
    IKeyChordSink& keys_;
    IProgramStarter& starter_;
    tTrayOutput out_;
};

} // namespace TGX_SysTray
