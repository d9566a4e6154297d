/*
 * Resolves a button press to a configured action and carries it out as a key chord, a program
 * start or a web address. ProcessRemoteButton asks FindButtonAction for the merged entry, picks
 * its short or long press and hands that to ExecuteRemoteAction. Chords go through SendChord,
 * whose returned text says how delivery went and is added to most of the view lines. CurrentMode
 * is shared state that several steps read afresh: 2 stands for the front end in front, 0 and 1
 * index the global profiles, and higher values index application profiles. The mapping, sinks and
 * starter are held by reference or pointer, so they must outlive the engine's use of them.
 */
#include "tray/TGX_ButtonActions.h"

#include "tray/TGX_ActiveProfile.h"
#include "tray/TGX_SysTray_State.h"
#include "shared/TGX_LinkPaths.h"
#include "platform/PathMap.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace TGX_SysTray {

namespace {

// Virtual keys of the chords (the letter keys are the codes of the capital letters).
constexpr int kF4 = vk::VK_F1 + 3;
constexpr int kBackslashKey = vk::VK_OEM_5; // 220: advanced filters
constexpr int kSlashKey = vk::VK_OEM_2;     // 191: search

// The media commands that the front end takes as keys, and their virtual keys.
int MediaCommandKey(TMediaCommands command)
{
    // 0 means that the command has no key here; ExecuteRemoteAction then sends no chord but still
    // writes the view line.
    switch (command) {
    case TMediaCommands::VOLUME_MUTE: return vk::VK_VOLUME_MUTE;
    case TMediaCommands::VOLUME_DOWN: return vk::VK_VOLUME_DOWN;
    case TMediaCommands::VOLUME_UP: return vk::VK_VOLUME_UP;
    case TMediaCommands::MEDIA_NEXTTRACK: return vk::VK_MEDIA_NEXT_TRACK;
    case TMediaCommands::MEDIA_PREVIOUSTRACK: return vk::VK_MEDIA_PREV_TRACK;
    case TMediaCommands::MEDIA_STOP: return vk::VK_MEDIA_STOP;
    case TMediaCommands::MEDIA_PLAY_PAUSE: return vk::VK_MEDIA_PLAY_PAUSE;
    default: return 0;
    }
}

// The front-end actions that are one Ctrl chord: the letter and the view line.
struct tCtrlChord
{
    TRemConActions Action;
    // Passed on as the virtual key code, which equals the character code for capital letters; a
    // small letter would name a different key.
    char Letter;
    const char* Line;
};
// ExecuteRemoteAction searches this table before its switch and returns on a match, so a case
// added there for an action listed here would not be reached.
constexpr tCtrlChord kCtrlChords[] = {
    {rcaTGX_SleepPC, 'Z', "Sleep PC:  CTLR+Z"},
    {rcaTGX_OpenExtLinksPanel, 'L', "Open External Links Panel:  CTLR+L"},
    {rcaTGX_ShowEverything, 'E', "Show Everything:  CTLR+E"},
    {rcaTGX_ShowMedTypAll, 'A', "Show Media Type All:  CTLR+A"},
    {rcaTGX_ShowMedTypFilm, 'F', "Show Media Type Movies:  CTLR+F"},
    {rcaTGX_ShowMedTypTV, 'T', "Show Media Type TV:  CTLR+T"},
    {rcaTGX_ShowMedTypMusic, 'M', "Show Media Type Music:  CTLR+M"},
    {rcaTGX_ShowMedTypDoc, 'D', "Show Media Type Documentaries:  CTLR+D"},
    {rcaTGX_ShowMedTypeOther, 'O', "Show Media Type Other:  CTLR+O"},
    {rcaTGX_ShowMedTypeCollections, 'B', "Show Media Type Collections:  CTLR+B"},
    {rcaTGX_ToggleShowWatched, 'U', "Toggle Show Unwatched / All:  CTLR+U"},
    {rcaTGX_ShowGenres, 'G', "Open Genres:  CTLR+G"},
    {rcaTGX_ShowCategories, 'C', "Open Categories:  CTLR+C"},
    {rcaTGX_ShowSort, 'S', "Open Sort:  CTLR+S"},
    {rcaTGX_ShowWatchList, 'W', "Toggle WatchLists:  CTLR+W"},
};

// The library actions: Alt chord in the front end, else the front end started with a switch.
struct tLibraryLaunch
{
    TRemConActions Action;
    char Letter;
    const char* HotKeyLine;
    // Handed over as one argument, so a space in it would not split it into two.
    const char* Switch;
};
constexpr tLibraryLaunch kLibraryLaunches[] = {
    {rcaLaunchTGXMovie, 'F', "TGX HotKey:  ALT+F (Open Film Library)", "-Movie"},
    {rcaLaunchTGXMusic, 'M', "TGX HotKey:  ALT+M (Open Music Library)", "-Music"},
    {rcaLaunchTGXPhotos, 'P', "TGX HotKey:  ALT+P (Open Photos Library)", "-Photos"},
    {rcaLaunchTGXVideos, 'V', "TGX HotKey:  ALT+V (Open Videos Library)", "-Videos"},
};

// These endings start with a space because they are appended directly to a finished view line.
const QString kNotRunning = QStringLiteral(" (TGX not running)");
const QString kNotSent = QStringLiteral(" (not sent to the window in front)");
const QString kDropped = QStringLiteral(" (dropped: not TGX or an application profile's window in front)");
const QString kToPlayer = QStringLiteral(" (to TGX's player)");

// A chord as the log shows it: "CTRL+ALT+SHIFT+WIN+" as set, then the key's name.
QString ChordText(bool ctrl, bool alt, bool shift, int key, bool win)
{
    // The modifiers come in a fixed order, whatever order they were pressed in: ctrl and shift
    // give "CTRL+SHIFT+" and then the key's name.
    QString text;
    if (ctrl) text += QStringLiteral("CTRL+");
    if (alt) text += QStringLiteral("ALT+");
    if (shift) text += QStringLiteral("SHIFT+");
    if (win) text += QStringLiteral("WIN+");
    return text + VirtKeyDisplayName(TVirtKeys(key));
}
const QString kNotStarted = QStringLiteral(" (could not be started)");

bool FrontEndInFront() { return CurrentMode.load() == 2; }

} // namespace

// Merges short and long press separately. Say profile 0 holds a fixed short press A and an
// overridable long press B, and profile 3, the active mode, holds X and Y for the same button.
// After profile 0 the result is A and B, and the search goes on because B may be replaced. Profile
// 3 then leaves A, turns B into Y and ends the search, with Global false although A came from a
// global profile.
tFoundAction FindButtonAction(const TRemoteControl& RC, int Mode, const QString& ButtonName)
{
    tFoundAction found;
    found.Button.Name = QStringLiteral("No Action");
    // Both presses start out overridable so that the first matching entry can replace these
    // placeholders.
    found.Button.ShrtPress.Overridable = true;
    found.Button.LongPress.Overridable = true;
    for (int i = 0; i < RC.Profiles.size() && i < RC.Mode.size(); ++i) {
        // The globals are considered in every mode, an application profile only when it is the
        // active one. The loop condition checks both lists, so a profile without a matching Mode
        // entry is not read.
        if (!RC.Profiles[i].Enabled || (i >= 2 && i != Mode)) continue;
        for (const TButtonAction& b : RC.Mode[i].Button) {
            if (b.Name != ButtonName) continue;
            TAction& shrt = found.Button.ShrtPress;
            TAction& lng = found.Button.LongPress;
            // The whole action is copied, its Overridable flag included, so the flag of the entry
            // copied last decides whether a later one may replace it.
            if (shrt.Overridable) shrt = b.ShrtPress;
            if (lng.Overridable) lng = b.LongPress;
            found.Global = i < 2;
            if (shrt.Action != rcaNoAction && lng.Action != rcaNoAction && (i >= 2 || (!shrt.Overridable && !lng.Overridable)))
                return found;
        }
    }
    return found;
}

void tActionEngine::ProcessRemoteButton(const QString& ButtonName, qint64 PressValue, tPressSource Source)
{
    const int mode = CurrentMode.load();
    const tFoundAction found = FindButtonAction(rc_, mode, ButtonName);
    // A press of exactly the threshold counts as long: with a threshold of 500, 499 is short and
    // 500 is long. The phone app's 0 is short for any threshold above 0.
    const bool isLong = PressValue >= rc_.LongPressThreshold;
    const QString profile = ActiveProfileName(rc_, mode);
    const TButtonAction& b = found.Button;
    // The case with neither press configured is tested first, so that the two messages after it
    // can name the one press that is missing. Only when the press made has an action does anything
    // run.
    if (b.ShrtPress.Action == rcaNoAction && b.LongPress.Action == rcaNoAction)
        out_.AppendToView(QStringLiteral(" - No Actions Configured for Mode: ") + profile);
    else if (b.ShrtPress.Action == rcaNoAction && !isLong)
        out_.AppendToView(QStringLiteral(" - No ShortPress Actions Configured for Mode: ") + profile);
    else if (b.LongPress.Action == rcaNoAction && isLong)
        out_.AppendToView(QStringLiteral(" - No LongPress Actions Configured for Mode: ") + profile);
    else
        ExecuteRemoteAction(isLong ? b.LongPress : b.ShrtPress, isLong, found.Global, Source);
}

void tActionEngine::View(const QString& prefix, const QString& line) { out_.AppendToView(QStringLiteral(" - ") + prefix + line); }

// Tries the routes in order: the front end's channel, then the limits on the phone app, then the
// focused window. The mode is read once, so one chord is judged by one value throughout.
QString tActionEngine::SendChord(tPressSource source, bool ctrl, bool alt, bool shift, int key, bool win)
{
    const int mode = CurrentMode.load();
    // The front end in front, or no X session to press keys in (Wayland, a service session):
    // the front end's window channel.
    if (mode == 2 || !FocusedWindowKeys || !FocusedWindowKeys->Available())
        return keys_.SendKeyChord(ctrl, alt, shift, key, win) ? QString() : kNotRunning;
    // Another window: a chord from the network reaches it only when it is the window of an
    // application profile the user made, or the player of a film the front end plays (through
    // the front end, which knows its player).
    if (source == tPressSource::PhoneApp && mode < 3) {
        // Goes through keys_, the front end's sink, and not through FocusedWindowKeys, which would
        // press the key in the focused window.
        if (keys_.SendKeyChordToPlayer(ctrl, alt, shift, key, win)) return kToPlayer;
        out_.ToLog(QStringLiteral("  Dropped My Movies App key ") + ChordText(ctrl, alt, shift, key, win) +
            QStringLiteral(": neither TGX nor an application profile's window is in front (mode ") + ActiveProfileName(rc_, mode) +
            QLatin1Char(')'));
        return kDropped;
    }
    // Reached by the remote in any mode but 2, and by the phone app only with an application
    // profile active.
    return FocusedWindowKeys->SendKeyChord(ctrl, alt, shift, key, win) ? QString() : kNotSent;
}

void tActionEngine::Launch(const QString& prefix, const QString& switchText)
{
    const QString program = FrontEndProgram();
    // An empty switch must give an empty list; a list holding an empty string would pass the
    // program an empty argument.
    const QStringList args = switchText.isEmpty() ? QStringList() : QStringList{switchText};
    const bool started = starter_.StartProgram(program, args, InstallFolder);
    View(prefix, QStringLiteral("Launching:  ") + program + (switchText.isEmpty() ? QString() : QLatin1Char(' ') + switchText) + (started ? QString() : kNotStarted));
}

void tActionEngine::ExecuteRemoteAction(const TAction& Action, bool LongPress, bool Global, tPressSource Source)
{
    // Binds the source of the press, so that no case can send a chord without the phone-app check
    // in SendChord.
    auto Chord = [&](bool ctrl, bool alt, bool shift, int key, bool win = false) { return SendChord(Source, ctrl, alt, shift, key, win); };
    // The global mark appears only when the front end or an application profile is active. A long
    // press found in a global profile then starts with "[Global] LongPress ".
    const QString prefix = QString(Global && CurrentMode.load() >= 2 ? QStringLiteral("[Global] ") : QString()) +
        (LongPress ? QStringLiteral("LongPress ") : QString());
    for (const tCtrlChord& c : kCtrlChords)
        if (c.Action == Action.Action) {
            // The chord is sent before the line is written, because the line ends with the
            // outcome; the cases below keep the same order.
            const QString suffix = Chord(true, false, false, c.Letter);
            View(prefix, QLatin1String(c.Line) + suffix);
            return;
        }
    for (const tLibraryLaunch& l : kLibraryLaunches)
        if (l.Action == Action.Action) {
            // A front end already in front takes the hot key; otherwise the program is started
            // with the switch that names the library.
            if (FrontEndInFront()) {
                const QString suffix = Chord(false, true, false, l.Letter);
                View(prefix, QLatin1String(l.HotKeyLine) + suffix);
            } else {
                Launch(prefix, QLatin1String(l.Switch));
            }
            return;
        }
    switch (Action.Action) {
    case rcaClose: {
        const QString suffix = Chord(false, true, false, kF4);
        View(prefix, QStringLiteral("Close Action:  ALT+F4") + suffix);
        break;
    }
    case rcaCustomHotKey: {
        const TActionHotKey& k = Action.HotKey;
        QString text = QStringLiteral("Custom HotKey:  ");
        if (k.CTRL) text += QStringLiteral("CTRL+");
        if (k.ALT) text += QStringLiteral("ALT+");
        if (k.SHFT) text += QStringLiteral("SHIFT+");
        if (k.WIN) text += QStringLiteral("WIN+");
        // The line is written even when no key is pressed; the delivery ending follows the
        // description only if a chord was sent.
        text += VirtKeyDisplayName(k.Key) + QStringLiteral(" (") + Action.Desc + QLatin1Char(')');
        // Code 0 and vkNone name no key: nothing is pressed.
        if (k.Key != SKIP0 && k.Key != vkNone) text += Chord(k.CTRL, k.ALT, k.SHFT, int(k.Key), k.WIN);
        View(prefix, text);
        break;
    }
    case rcaMediaCmd: {
        // Leaves before the view line, so this value writes nothing at all.
        if (Action.MediaCmd == TMediaCommands::APPCOMMAND_NONE) break;
        QString text = QStringLiteral("Media Command:  ") + MediaCommandName(Action.MediaCmd) + QStringLiteral(" (") + Action.Desc +
            QLatin1Char(')');
        if (const int key = MediaCommandKey(Action.MediaCmd)) text += Chord(false, false, false, key);
        View(prefix, text);
        break;
    }
    case rcaCustomExe: {
        const TActionCustomExe& e = Action.CustExe;
        // splitCommand cuts the parameters at spaces and keeps quoted text together: -f "a b"
        // becomes the two arguments -f and a b. No shell is involved, so pipes and variables in
        // the text are not interpreted.
        const bool started = starter_.StartProgram(e.Exe, QProcess::splitCommand(e.Params), e.StartIn);
        View(prefix, QStringLiteral("Launching Custom Exe:  ") + e.Exe + QLatin1Char(' ') + e.Params + (started ? QString() : kNotStarted));
        break;
    }
    case rcaCustomURL: {
        const QString& url = Action.CustURL.URL;
        // The address must parse strictly, name a host and use http or https before OpenURL sees
        // it. The real starter hands the text to xdg-open, which also opens files and other
        // schemes, so this test is what keeps a file address from being opened.
        const QUrl u(url, QUrl::StrictMode);
        const QString scheme = u.scheme().toLower();
        if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            View(prefix, QStringLiteral("URL not opened (only http and https addresses are):  ") + url);
            break;
        }
        const bool opened = starter_.OpenURL(url);
        View(prefix, QStringLiteral("Launching URL:  ") + url + (opened ? QString() : kNotStarted));
        break;
    }
    case rcaLaunchTGX: Launch(prefix, QString()); break;
    case rcaLaunchTVApp:
        if (FrontEndInFront()) {
            // Only the front end knows this hot key, so it is used when that window is in front;
            // in other modes the engine starts HDHomeRunLink itself.
            const QString suffix = Chord(false, true, false, 'H');
            View(prefix, QStringLiteral("TGX HotKey:  ALT+H (Launch TV App: HDHomeRun)") + suffix);
        } else {
            ExpandPathMacros(HDHomeRunLink);
            View(prefix, QStringLiteral("Launching:  SiliconDust HDHomeRun"));
        }
        break;
    case rcaTGX_RunSmartSync: {
        const QString suffix = Chord(false, true, false, 'S');
        View(prefix, QStringLiteral("TGX HotKey:  ALT+S (Run a SmartSync)") + suffix);
        break;
    }
    case rcaLaunchGameApp: Chord(false, true, false, 'G'); break;
    case rcaTGX_ShowAdvFilters: {
        // Shift is part of the chord because the view line's "|" is the shifted backslash key on a
        // US keyboard; the search chord below gets its "?" from the slash key in the same way.
        const QString suffix = Chord(true, false, true, kBackslashKey);
        View(prefix, QStringLiteral("Open Advanced Filters:  CTLR+|") + suffix);
        break;
    }
    case rcaTGX_ShowSearch: {
        const QString suffix = Chord(true, false, true, kSlashKey);
        View(prefix, QStringLiteral("Open Search:  CTLR+?") + suffix);
        break;
    }
    default: break; // rcaNoAction, rcaTGX_WoL, rcaTGX_MiCasaVerde: nothing is run or written
    }
}

// Link types other than the two application ones are refused before their path is touched. For an
// application the macro is expanded first and the result mapped afterwards, so the mapping sees
// the full path.
bool tActionEngine::ExpandPathMacros(const tLink& Link)
{
    if (Link.fType != tLinkTypes::ltApp && Link.fType != tLinkTypes::ltCustom_App) return false;
    // The folder macro is found without regard to case; the rest of the path keeps its case
    // and goes through the path map (a Windows path's backslashes become "/").
    const QString path = MapPath(ExpandLinkPath(Link.fPath, TokenFolder));
    // An empty path names no program, so it is reported as a failed start without calling the
    // starter.
    if (path.isEmpty()) return false;
    // The program runs in its own folder: "/opt/tv/app" starts in "/opt/tv". The parameters are
    // split as for a custom program.
    return starter_.StartProgram(path, QProcess::splitCommand(Link.fParams), QFileInfo(path).absolutePath());
}

} // namespace TGX_SysTray
