/*
 * Finds a module file in a list of folders, opens it with dlopen and looks up one entry in it.
 * Handles are kept by path in g_opened, so a later call goes straight to the lookup. One mutex
 * guards both these handles and the installed folder list.
 */
#include "platform/LoadableModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace {

QMutex g_moduleLock;
QHash<QString, void*> g_opened; // by path
QStringList g_folders;          // installed by tests

QString ExecutableFolder()
{
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

} // namespace

QStringList ModuleFolders()
{
    {
        // The inner scope gives the lock back before the default list is built, which needs no
        // shared state.
        QMutexLocker l(&g_moduleLock);
        if (!g_folders.isEmpty())
            return g_folders;
    }
    QStringList folders;
    const QString exe = ExecutableFolder();
    if (!exe.isEmpty())
        folders << exe;
#ifdef TGX_MODULE_BUILD_DIR
    const QString built = QDir::cleanPath(QStringLiteral(TGX_MODULE_BUILD_DIR));
    if (!folders.contains(built))
        folders << built;
#endif
    return folders;
}

void SetModuleFolders(const QStringList& Folders)
{
    QMutexLocker l(&g_moduleLock);
    g_folders = Folders;
}

void* ResolveModuleEntry(const QString& FileName, const char* Entry, QString& Error)
{
    // Fetched before the lock is taken: ModuleFolders locks the same non-recursive mutex, so
    // calling it below would deadlock.
    const QStringList folders = ModuleFolders();
    QMutexLocker l(&g_moduleLock);
    void* handle = nullptr;
    QString path;
    QStringList faults;
    for (const QString& folder : folders) {
        path = QDir(folder).filePath(FileName);
        // A kept handle is used before the file is looked at, so an opened module still serves
        // after its file is gone.
        handle = g_opened.value(path);
        if (handle)
            break;
        if (!QFileInfo(path).isFile()) {
            faults << path + QStringLiteral(": not found");
            continue;
        }
        // Clears any earlier error, so that the text read after a failed dlopen belongs to this
        // attempt.
        dlerror();
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            g_opened.insert(path, handle);
            break;
        }
        const char* why = dlerror();
        faults << path + QStringLiteral(": ") + (why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot be opened"));
    }
    if (!handle) {
        Error = QStringLiteral("the module %1 cannot be loaded (%2)")
                    .arg(FileName, faults.isEmpty() ? QStringLiteral("no folder to look in") : faults.join(QStringLiteral("; ")));
        return nullptr;
    }
    dlerror();
    void* entry = dlsym(handle, Entry);
    if (!entry) {
        Error = QStringLiteral("the module %1 has no entry %2").arg(path, QString::fromLatin1(Entry));
        return nullptr;
    }
    return entry;
}
