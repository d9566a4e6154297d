/*
 * Builds a fixed remote mapping in memory and handles the file sets that tests compare. The
 * mapping grows from the inside out: Press makes an action, Button joins a short and a long one,
 * and AddProfile appends the result to the mapping that FiveProfiles returns. FilesBelow reads a
 * folder into a map from relative path to content, the same form WriteGoldenWhenAsked takes to
 * replace the golden folder.
 */
#pragma once
// A remote-button mapping of five profiles for the mapper window's tests: the two global
// profiles (the first enabled), the front end's profile, an application profile without
// buttons and one named "TGX" at index 4. Between them every kind of row group is used.
#include "shared/TGX_Types_RemoteControl.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace remmapfixture {

// Sets only what the kinds of action share. The caller fills in the part that belongs to its kind
// afterwards, such as MediaCmd, HotKey, CustExe or CustURL.
inline TAction Press(TRemConActions Action, const QString& Desc = {}, bool Overridable = false)
{
    TAction a;
    a.Action = Action;
    a.Desc = Desc;
    a.Overridable = Overridable;
    return a;
}

inline TButtonAction Button(const QString& Name, TAction Shrt, TAction Long = {})
{
    TButtonAction b;
    b.Name = Name;
    b.ShrtPress = Shrt;
    b.LongPress = Long;
    return b;
}

// Appends one entry to Profiles and one to Mode, so the same index means the same profile in both
// lists. Appending to just one of them would shift the pairing for each later profile.
inline void AddProfile(TRemoteControl& rc, const QString& Name, const QString& Desc, const QString& AppStr, bool Enabled,
    const TButtons& Buttons)
{
    TRemoteProfile p;
    p.Name = Name;
    p.Desc = Desc;
    p.AppStr = AppStr;
    // "Global 1" gets the file name "Global 1.rcp".
    p.FileName = Name + QStringLiteral(".rcp");
    p.Enabled = Enabled;
    rc.Profiles.append(p);
    TRemoteMode m;
    m.AppStr = AppStr;
    m.Button = Buttons;
    rc.Mode.append(m);
}

inline TRemoteControl FiveProfiles()
{
    TRemoteControl rc;
    rc.ShowSysTrayBalloonHint = false;
    rc.LongPressThreshold = 1500;

    TAction play = Press(rcaMediaCmd, QStringLiteral("Play or pause"));
    play.MediaCmd = TMediaCommands::MEDIA_PLAY_PAUSE;
    TAction up = Press(rcaCustomHotKey, QStringLiteral("Up key"), true);
    up.HotKey.Key = vkUp;
    AddProfile(rc, QStringLiteral("Global 1"), QStringLiteral("Everywhere"), QString(), true,
        {Button(QStringLiteral("Play"), play), Button(QStringLiteral("Up"), up), Button(QStringLiteral("Guide"), Press(rcaLaunchTGX))});
    AddProfile(rc, QStringLiteral("Global 2"), QString(), QString(), false, {Button(QStringLiteral("Stop"), Press(rcaClose))});
    AddProfile(rc, QStringLiteral("Front End"), QStringLiteral("The front end"), QStringLiteral("TGX v"), true,
        {Button(QStringLiteral("VolumeUp"), Press(rcaTGX_ShowSearch), Press(rcaTGX_ShowSort))});
    // The angle brackets make a difference visible between output that escapes the description and
    // output that takes it as markup.
    AddProfile(rc, QStringLiteral("Empty"), QStringLiteral("No buttons <yet>"), QStringLiteral("empty"), true, {});

    TAction exe = Press(rcaCustomExe, QStringLiteral("Editor"));
    exe.CustExe.Exe = QStringLiteral("/usr/bin/editor");
    exe.CustExe.Params = QStringLiteral("--new");
    exe.CustExe.StartIn = QStringLiteral("/tmp");
    exe.CustExe.FullScr = true;
    TAction url = Press(rcaCustomURL, QStringLiteral("Site"));
    url.CustURL.URL = QStringLiteral("https://example.org/");
    TAction key = Press(rcaCustomHotKey, QStringLiteral("Ctrl+F5"));
    key.HotKey.CTRL = true;
    key.HotKey.Key = vkF5;
    // Green has both presses, Red only a long one because its short press is rcaNoAction, and Blue
    // neither.
    AddProfile(rc, QStringLiteral("TGX"), QStringLiteral("Named TGX"), QStringLiteral("tgx"), true,
        {Button(QStringLiteral("Green"), exe, url), Button(QStringLiteral("Red"), Press(rcaNoAction), key),
            Button(QStringLiteral("Blue"), Press(rcaNoAction))});
    return rc;
}

// Every file below Folder by its path relative to it.
inline QMap<QString, QByteArray> FilesBelow(const QString& Folder)
{
    // The map is sorted by path, so the result does not depend on the order in which the folder is
    // listed. A file that cannot be opened is left out.
    QMap<QString, QByteArray> out;
    QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            out.insert(QDir(Folder).relativeFilePath(f), file.readAll());
    }
    return out;
}

// With TGX_WRITE_GOLDEN set, the files written become the golden files (to be looked at
// before they are committed).
inline void WriteGoldenWhenAsked(const QMap<QString, QByteArray>& Written, const QString& GoldenFolder)
{
    if (!qEnvironmentVariableIsSet("TGX_WRITE_GOLDEN"))
        return;
    // The whole folder goes first, so golden files that are no longer written do not stay behind.
    QDir(GoldenFolder).removeRecursively();
    for (auto it = Written.cbegin(); it != Written.cend(); ++it) {
        // Keys may hold subfolders: "a/b.txt" needs the folder "a" before the file can be opened.
        QDir().mkpath(QFileInfo(GoldenFolder + "/" + it.key()).path());
        QFile f(GoldenFolder + "/" + it.key());
        if (f.open(QIODevice::WriteOnly))
            f.write(it.value());
    }
}

} // namespace remmapfixture
