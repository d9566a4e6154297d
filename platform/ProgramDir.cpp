/*
 * Finds the folder of the running program once, keeps it in a cache guarded by a mutex, and builds
 * paths below it.
 */
#include "platform/ProgramDir.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {
QMutex g_programDirLock;
QString g_cached;

QString executableDir()
{
    // /proc/self/exe works before a QCoreApplication exists.
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // The link target is the full path of the binary; where /proc gives none, Qt's own answer or
    // the current folder serves.
    QString target = exe.symLinkTarget();
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}
} // namespace

QString ProgramDir()
{
    QMutexLocker lock(&g_programDirLock);
    // The override is read only while the cache is empty, so a later change of TGX_PROGRAM_DIR
    // needs ResetProgramDirCache first.
    if (g_cached.isEmpty()) {
        QString dir = qEnvironmentVariable("TGX_PROGRAM_DIR");
        if (dir.isEmpty()) dir = executableDir();
        dir = QDir::cleanPath(QDir(dir).absolutePath());
        if (!dir.endsWith('/')) dir += '/';
        g_cached = dir;
    }
    return g_cached;
}

void ResetProgramDirCache()
{
    QMutexLocker lock(&g_programDirLock);
    g_cached.clear();
}

// An empty base adds no leading '/': "" and "\a\b" give "a/b".
QString PathJoin(const QString& base, const QString& relative)
{
    QString rel = relative;
    rel.replace('\\', '/');
    while (rel.startsWith('/')) rel.remove(0, 1);
    if (base.isEmpty()) return rel;
    if (base.endsWith('/')) return base + rel;
    return base + '/' + rel;
}

QString ProgramPath(const QString& relative) { return PathJoin(ProgramDir(), relative); }

#include "platform/GlobalsReset.h"

namespace {
// The tests point TGX_PROGRAM_DIR elsewhere; every test resolves the folder afresh.
const tGlobalsResetRegistrar ProgramDirCacheRegistrar{ResetProgramDirCache};
} // namespace
