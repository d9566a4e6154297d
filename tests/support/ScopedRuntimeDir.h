#pragma once
// Points the runtime folder (and with it the mailslot and window-registry folders) at a
// fresh temporary folder for the life of the object.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ScopedRuntimeDir
{
public:
    ScopedRuntimeDir() : old_(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8()); }
    ~ScopedRuntimeDir()
    {
        if (old_.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old_);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};
