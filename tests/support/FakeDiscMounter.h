#pragma once
// Test virtual drive and optical drives: mounts what it is asked to (unless told to refuse),
// answers drive tests from a script, knows the discs a test puts into its drives, and records
// every request ("Mount:<image>", "Unmount", "TestDrive", "InsertedDisc:<device>").
#include "platform/DiscMounter.h"

#include <QList>
#include <QMap>
#include <functional>

class FakeDiscMounter : public IDiscMounter
{
public:
    QString MountedImage() override { return image; }
    QString MountPoint() override { return image.isEmpty() ? QString() : mountPoint; }
    bool Mount(const QString& Image, QString& Error) override
    {
        calls.append(QStringLiteral("Mount:") + Image);
        if (refuseMount) {
            Error = QStringLiteral("refused");
            return false;
        }
        image = Image;
        return true;
    }
    bool Unmount(QString& Error) override
    {
        calls.append(QStringLiteral("Unmount"));
        if (refuseUnmount) {
            Error = QStringLiteral("busy");
            return false;
        }
        image.clear();
        return true;
    }
    qint64 TestDrive() override
    {
        calls.append(QStringLiteral("TestDrive"));
        if (!driveAnswers.isEmpty())
            return driveAnswers.takeFirst();
        return image.isEmpty() ? -1 : driveSize;
    }
    bool InsertedDisc(const QString& Device, tInsertedDisc& Disc) override
    {
        calls.append(QStringLiteral("InsertedDisc:") + Device);
        if (onInsertedDisc)
            onInsertedDisc(Device);
        if (!discs.contains(Device))
            return false;
        Disc = discs.value(Device);
        return true;
    }
    bool DiscToolPresent() override { return discTool; }

    QString image; // the image in the virtual drive
    QString mountPoint = QStringLiteral("/media/tgx/VIRTUAL");
    qint64 driveSize = 4700000000; // what a test of a mounted drive answers
    QList<qint64> driveAnswers;    // scripted answers, used first
    bool refuseMount = false, refuseUnmount = false;
    bool discTool = false;
    QMap<QString, tInsertedDisc> discs; // by device node
    std::function<void(const QString&)> onInsertedDisc;
    QStringList calls;
};

// Installs a FakeDiscMounter for the life of the object.
class ScopedFakeDiscMounter
{
public:
    ScopedFakeDiscMounter() : previous_(SetDiscMounter(&fake_)) {}
    ~ScopedFakeDiscMounter() { SetDiscMounter(previous_); }
    ScopedFakeDiscMounter(const ScopedFakeDiscMounter&) = delete;
    ScopedFakeDiscMounter& operator=(const ScopedFakeDiscMounter&) = delete;
    FakeDiscMounter* operator->() { return &fake_; }
    FakeDiscMounter& get() { return fake_; }

private:
    FakeDiscMounter fake_;
    IDiscMounter* previous_;
};
