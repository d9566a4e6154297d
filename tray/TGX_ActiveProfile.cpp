/*
 * Turns the title of the window in front into the active remote mode. ActiveFocusChanged compares
 * the cut title with LastFocusTitle, picks a mode and stores it in CurrentMode. When the mode
 * differs from the old one, it also logs the change and has BuildLongPressList rebuild
 * LongPressList.
 */
#include "tray/TGX_ActiveProfile.h"

#include "tray/TGX_ActiveWindowTitle.h"
#include "tray/TGX_SysTray_State.h"
#include "shared/TGX_Logging.h"

namespace TGX_SysTray {

namespace {

bool ProfileEnabled(const TRemoteControl& RC, int i) { return i >= 0 && i < RC.Profiles.size() && RC.Profiles[i].Enabled; }

QString TitleChars(const QString& title)
{
    // A surrogate pair across the limit is dropped whole: a high surrogate at index 254 leaves 254
    // units, not 255.
    if (title.size() <= kTitleChars) return title;
    return title.left(title.at(kTitleChars - 1).isHighSurrogate() ? kTitleChars - 1 : kTitleChars);
}

} // namespace

int GlobalMode(const TRemoteControl& RC)
{
    // Mode 1 is taken even when profile 1 is disabled; -1 comes only from lists too short to
    // index.
    const int mode = ProfileEnabled(RC, 0) ? 0 : 1;
    return mode < RC.Mode.size() && mode < RC.Profiles.size() ? mode : -1;
}

QString ActiveProfileName(const TRemoteControl& RC, int Mode)
{
    return Mode >= 0 && Mode < RC.Profiles.size() ? RC.Profiles[Mode].Name : QStringLiteral("(none)");
}

void ActiveFocusChanged(IActiveWindowTitle& Titles, TRemoteControl& RC, const tTrayOutput& Out)
{
    const QString title = TitleChars(Titles.ActiveWindowTitle());
    if (title == LastFocusTitle) return;
    const int oldMode = CurrentMode.load();
    int mode = oldMode;
    bool matched = false;
    // There is no break at a match: if profiles 2 and 4 both match, both get HasFocus and mode
    // ends at 4.
    for (int i = 2; i < RC.Profiles.size() && i < RC.Mode.size(); ++i) {
        if (!RC.Profiles[i].Enabled) continue;
        TRemoteMode& m = RC.Mode[i];
        m.HasFocus = !m.AppStr.isEmpty() && title.contains(m.AppStr, Qt::CaseSensitive);
        if (m.HasFocus) {
            mode = i;
            matched = true;
        }
    }
    if (!matched) {
        mode = GlobalMode(RC);
        if (mode >= 0) RC.Mode[mode].HasFocus = true;
    }
    // Must come before BuildLongPressList, which reads CurrentMode.
    CurrentMode.store(mode);
    if (mode != oldMode) {
        QString line = QStringLiteral("APP MODE CHANGED TO ") + ActiveProfileName(RC, mode);
        if (!matched) line += QStringLiteral(" (") + title + QLatin1Char(')');
        line = LogSafeText(line); // a title cannot end or start a line
        Out.ToLog(line);
        Out.ToView(QStringLiteral("  ") + line);
        BuildLongPressList(RC);
    }
    LastFocusTitle = title;
}

void BuildLongPressList(const TRemoteControl& RC)
{
    QString list;
    auto add = [&](int mode) {
        if (mode < 0 || mode >= RC.Mode.size()) return;
        for (const TButtonAction& b : RC.Mode[mode].Button)
            if (b.LongPress.Action != rcaNoAction) list += b.Name + QLatin1Char(';');
    };
    add(GlobalMode(RC));
    const int mode = CurrentMode.load();
    // Below 2 the global mode added above already covers it; adding it again would list its
    // buttons twice.
    if (mode >= 2) add(mode);
    LongPressList = list;
}

} // namespace TGX_SysTray
