#pragma once
// A service backend that replays scripted status sequences: each read of a service takes the
// next status of its script (the last one stays), starts, controls, start-type changes and the
// lock are recorded, and the waits between reads only add up.
#include "platform/ServiceManager.h"

#include <QMap>
#include <QStringList>

class FakeServiceBackend : public IServiceBackend
{
public:
    // A status: state, checkpoint, wait hint, accepted controls.
    static tServiceStatus S(unsigned State, unsigned CheckPoint = 0, unsigned WaitHint = 0, unsigned Accepts = saStop)
    {
        tServiceStatus s;
        s.CurrentState = State;
        s.CheckPoint = CheckPoint;
        s.WaitHint = WaitHint;
        s.ControlsAccepted = Accepts;
        return s;
    }
    void Add(const QString& Name, QList<tServiceStatus> Script, const QString& Display = {})
    {
        names.append(Name);
        display[Name] = Display.isEmpty() ? Name : Display;
        scripts[Name] = Script;
    }

    QList<tServiceEntry> Enumerate() override
    {
        if (failEnumerate)
            throw EOSError(QStringLiteral("systemctl is not available"));
        // the first status of a script is the listed one (it is used up when more follow)
        QList<tServiceEntry> out;
        for (const QString& n : names) {
            QList<tServiceStatus>& s = scripts[n];
            out.append({n, display.value(n), s.isEmpty() ? tServiceStatus() : s.size() > 1 ? s.takeFirst()
                                                                                           : s.first()});
        }
        return out;
    }
    tServiceStatus Query(const QString& Name) override
    {
        calls.append(QStringLiteral("query ") + Name);
        QList<tServiceStatus>& s = scripts[Name];
        if (s.isEmpty())
            throw EOSError(QStringLiteral("The specified service does not exist as an installed service"));
        return s.size() > 1 ? s.takeFirst() : s.first();
    }
    void Start(const QString& Name) override { calls.append(QStringLiteral("start ") + Name); }
    void Control(const QString& Name, tServiceControl Control) override
    {
        calls.append((Control == tServiceControl::Stop ? QStringLiteral("stop ") : Control == tServiceControl::Pause ? QStringLiteral("pause ")
                                                                                                                     : QStringLiteral("continue ")) +
            Name);
    }
    TServiceStartup StartType(const QString& Name) override
    {
        calls.append(QStringLiteral("config ") + Name);
        return startTypes.value(Name, ssManual);
    }
    void SetStartType(const QString& Name, TServiceStartup Value) override
    {
        calls.append(QStringLiteral("starttype %1 %2").arg(Name).arg(int(Value)));
        if (failChange)
            throw EOSError(QStringLiteral("Access is denied."));
        startTypes[Name] = Value;
    }
    QStringList Dependents(const QString& Name) override
    {
        calls.append(QStringLiteral("dependents ") + Name);
        return dependents.value(Name);
    }
    void Lock() override
    {
        if (locked)
            throw EOSError(QStringLiteral("The service database is locked."));
        locked = true;
        calls.append(QStringLiteral("lock"));
    }
    void Unlock() override
    {
        locked = false;
        calls.append(QStringLiteral("unlock"));
    }
    void Sleep(int Ms) override
    {
        slept += Ms;
        calls.append(QStringLiteral("sleep %1").arg(Ms));
    }

    QStringList names;
    QMap<QString, QString> display;
    QMap<QString, QList<tServiceStatus>> scripts;
    QMap<QString, TServiceStartup> startTypes;
    QMap<QString, QStringList> dependents;
    QStringList calls;
    qint64 slept = 0;
    bool failEnumerate = false;
    bool failChange = false;
    bool locked = false;
};

// Installs a FakeServiceBackend as the one new managers use, for the life of the object.
class ScopedFakeServiceBackend
{
public:
    ScopedFakeServiceBackend() { SetServiceBackend(&fake_); }
    ~ScopedFakeServiceBackend() { SetServiceBackend(nullptr); }
    ScopedFakeServiceBackend(const ScopedFakeServiceBackend&) = delete;
    ScopedFakeServiceBackend& operator=(const ScopedFakeServiceBackend&) = delete;
    FakeServiceBackend* operator->() { return &fake_; }
    FakeServiceBackend& get() { return fake_; }

private:
    FakeServiceBackend fake_;
};
