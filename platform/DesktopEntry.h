#pragma once
// Desktop entries (".desktop" files): the Linux form of program shortcuts for the desktop's
// application menu and for the start at logon.
//
// Every value is written with the string escapes of the Desktop Entry rules ("\\", "\n",
// "\t", "\r", and "\s" for a leading blank). In Exec, an argument that holds a reserved
// character (blank, quote, backslash, "$", "*", ...) is put in double quotes with "\"", "`",
// "$" and "\" escaped by a backslash, and "%" is doubled everywhere, so that the desktop runs
// exactly the program and arguments given, without a shell.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct tDesktopEntry
{
    QString Name;
    QString Comment;
    QStringList Exec;                     // the program and its arguments
    QString Path;                         // the working folder
    QList<QPair<QString, QString>> Extra; // further keys, in order ("X-..." keys)
};

// One argument of Exec, quoted when it must be (before the string escapes).
QString DesktopExecArgument(const QString& Argument);
// A value with the string escapes applied.
QString DesktopStringValue(const QString& Value);
// The whole file: "[Desktop Entry]", Type=Application, Name, Comment, Exec, Path, the extra
// keys; lines end with LF.
QByteArray FormatDesktopEntry(const tDesktopEntry& Entry);

// The user's folder of application entries: $XDG_DATA_HOME/applications/ when
// XDG_DATA_HOME is an absolute path, else ~/.local/share/applications/ (trailing '/').
QString DesktopApplicationsFolder();

// Writes the entry to File through a temporary file renamed over it (a crash never leaves
// half a file), creating the folder when missing. False with *Error set on failure.
bool SaveDesktopEntry(const QString& File, const tDesktopEntry& Entry, QString* Error = nullptr);
