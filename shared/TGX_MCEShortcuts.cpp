/*
 * Writes the desktop entry that starts the program in one of its three modes, and tells from the
 * environment whether the session is plain X11.
 */
#include "shared/TGX_MCEShortcuts.h"

#include "platform/DesktopEntry.h"

#include <QDir>

QString MCEShortcutFolder() { return DesktopApplicationsFolder(); }

// Arguments is compared with its leading space, and any text other than the two below takes the
// plain "TGX" entry. ProgramFolder must end in '/', as the program name is appended directly.
bool CreateDesktopShellLink(const QString& Arguments, const QString& ProgramFolder, const std::function<void(const QString&)>& Log)
{
    // Calling an empty std::function throws, so logging is skipped when no callback was given.
    auto log = [&Log](const QString& line) {
        if (Log) Log(line);
    };
    const QString target = ProgramFolder + QStringLiteral("TGX");
    QString description, name, digit;
    if (Arguments == QLatin1String(" -Music")) {
        description = QStringLiteral("Tanager Showcase Music Library");
        name = QStringLiteral("TGX Music");
        digit = QStringLiteral("9");
    } else if (Arguments == QLatin1String(" -Movie")) {
        description = QStringLiteral("Tanager Showcase Movie Library");
        name = QStringLiteral("TGX Movie");
        digit = QStringLiteral("7");
    } else {
        description = QStringLiteral("Tanager Showcase");
        name = QStringLiteral("TGX");
        digit = QStringLiteral("8");
    }
    log(QStringLiteral(" * Shortcut to TGX Program Path: \"") + target + QStringLiteral("\"") + Arguments);
    log(QStringLiteral(" * Configuring Description, Path, Working Directory, and Hotkey (CTRL+ALT+") + digit + QStringLiteral(")"));

    tDesktopEntry entry;
    entry.Name = name;
    entry.Comment = description;
    // Splitting " -Music" while skipping empty parts leaves just "-Music"; the target stays one
    // list item even if its path contains spaces.
    entry.Exec = QStringList{target} + Arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    entry.Path = QDir::cleanPath(ProgramFolder);
    entry.Extra = {{QStringLiteral("X-TGX-HotKey"), QStringLiteral("Ctrl+Alt+") + digit}};
    const QString file = MCEShortcutFolder() + name + QStringLiteral(".desktop");
    log(QStringLiteral(" * Shortcut does not exist, Saving: \"") + file + QStringLiteral("\""));
    const bool saved = SaveDesktopEntry(file, entry);
    log(saved ? QStringLiteral("   * Saved") : QStringLiteral("    [ERROR] Save Failed"));
    return saved;
}

bool MCEHotKeySessionUsable()
{
    // An X display alone is not enough, since Wayland sessions often set DISPLAY for XWayland; an
    // unset session type passes.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
    return qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0;
}
