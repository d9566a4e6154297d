#pragma once
// Recording fakes of the tray service's outside facilities: the title of the window in front,
// the front end's key channel, program starts, and the port check.
#include "tray/TGX_ActiveWindowTitle.h"
#include "tray/TGX_ButtonActions.h"
#include "tray/TGX_SysTray_PortGuard.h"

#include <QStringList>
#include <functional>

// The title the test puts in front; counts the reads.
class FakeActiveWindowTitle : public IActiveWindowTitle
{
public:
    QString ActiveWindowTitle() override
    {
        ++reads;
        return title;
    }
    QString title;
    int reads = 0;
};

// Records each chord as "CTRL+ALT+SHIFT+WIN+<code>" (the modifiers that are held, in this
// order); delivered = false stands for a front end that is not running.
class FakeKeyChordSink : public TGX_SysTray::IKeyChordSink
{
public:
    bool SendKeyChord(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) override
    {
        QString c;
        if (Ctrl) c += QStringLiteral("CTRL+");
        if (Alt) c += QStringLiteral("ALT+");
        if (Shift) c += QStringLiteral("SHIFT+");
        if (Win) c += QStringLiteral("WIN+");
        chords << c + QString::number(Key);
        return delivered;
    }
    bool Available() override { return available; }
    // Offered to the front end's player: recorded as "PLAYER " + the chord.
    bool SendKeyChordToPlayer(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) override
    {
        const bool was = delivered;
        delivered = playerTakes;
        SendKeyChord(Ctrl, Alt, Shift, Key, Win);
        delivered = was;
        chords.last().prepend(QStringLiteral("PLAYER "));
        return playerTakes;
    }
    QStringList chords;
    bool delivered = true;
    bool available = true;    // an X session to press keys in
    bool playerTakes = false; // a film plays in the front end's player, which takes keys
};

// Records "Start <program> [<arg>]... in <folder>" and "URL <address>".
class FakeProgramStarter : public TGX_SysTray::IProgramStarter
{
public:
    bool StartProgram(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder) override
    {
        QString s = QStringLiteral("Start ") + Program;
        for (const QString& a : Arguments) s += QStringLiteral(" [") + a + QLatin1Char(']');
        calls << s + QStringLiteral(" in ") + WorkingFolder;
        if (onStart) onStart();
        return starts;
    }
    bool OpenURL(const QString& URL) override
    {
        calls << QStringLiteral("URL ") + URL;
        return starts;
    }
    QStringList calls;
    bool starts = true;
    std::function<void()> onStart; // run after each program start
};

// Records the checks; reports the lines it is given.
class FakeTrayPortGuard : public TGX_SysTray::ITrayPortGuard
{
public:
    bool IsUserAdmin() override
    {
        calls << QStringLiteral("IsUserAdmin");
        return admin;
    }
    void CheckFirewall(const tTrayOutput& Out, bool IsAdmin, const TGX_SysTray::tPhonePort& WMC, const TGX_SysTray::tPhonePort& MyMovies) override
    {
        calls << QStringLiteral("CheckFirewall");
        isAdmin = IsAdmin;
        ports = {WMC.Port, MyMovies.Port};
        for (const QString& line : viewLines) Out.ToView(line);
        if (activate)
            for (const TGX_SysTray::tPhonePort* p : {&WMC, &MyMovies}) activated << p->Activate(nullptr);
    }
    QStringList calls;
    QStringList viewLines;
    bool admin = false;
    bool isAdmin = false;  // what the check was told
    QList<quint16> ports;  // the ports it was given
    bool activate = false; // activate the servers (on the ports the environment names)
    QList<bool> activated;
};
