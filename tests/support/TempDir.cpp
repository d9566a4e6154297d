/*
 * Redirects the program folder and registry root through the environment for the life of the
 * object, and reads and writes files by paths relative to that folder.
 */
#include "tests/support/TempDir.h"
#include "platform/ProgramDir.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

TestProgramDir::TestProgramDir()
{
    oldProgramDir_ = qgetenv("TGX_PROGRAM_DIR");
    oldRegistryRoot_ = qgetenv("TGX_REGISTRY_ROOT");
    qputenv("TGX_PROGRAM_DIR", dir_.path().toUtf8());
    QDir(dir_.path()).mkpath("registry");
    qputenv("TGX_REGISTRY_ROOT", (dir_.path() + "/registry").toUtf8());
    // Comes after both variables are set, so a folder cached under the old values is not used
    // further.
    ResetProgramDirCache();
}

TestProgramDir::~TestProgramDir()
{
    // A null value means the variable was not set, which differs from set but empty.
    if (oldProgramDir_.isNull())
        qunsetenv("TGX_PROGRAM_DIR");
    else
        qputenv("TGX_PROGRAM_DIR", oldProgramDir_);
    if (oldRegistryRoot_.isNull())
        qunsetenv("TGX_REGISTRY_ROOT");
    else
        qputenv("TGX_REGISTRY_ROOT", oldRegistryRoot_);
    ResetProgramDirCache();
}

QString TestProgramDir::path() const { return dir_.path() + "/"; }
QString TestProgramDir::file(const QString& relative) const { return path() + relative; }

// A missing file and an empty one both give an empty result.
QByteArray TestProgramDir::read(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void TestProgramDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}
