#include "platform/CaseInsensitiveFile.h"
#include <QDir>
#include <QFileInfo>

QString FindCaseInsensitive(const QString& dir, const QString& name)
{
    if (name.isEmpty()) return {};
    QString base = dir.isEmpty() ? QStringLiteral(".") : dir;
    if (!base.endsWith('/')) base += '/';
    if (QFileInfo::exists(base + name)) return base + name;
    QDir d(base);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return base + e;
    return {};
}

QString ResolveCaseInsensitive(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith('/');
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        QString candidate = current.isEmpty() ? part : (current.endsWith('/') ? current + part : current + '/' + part);
        if (!QFileInfo::exists(candidate)) {
            QString found = FindCaseInsensitive(current.isEmpty() ? QStringLiteral(".") : current, part);
            if (found.isEmpty()) return path;
            if (current.isEmpty() && found.startsWith(QStringLiteral("./"))) found.remove(0, 2);
            candidate = found;
        }
        current = candidate;
    }
    return current;
}

bool FileExistsCI(const QString& path)
{
    QFileInfo fi(ResolveCaseInsensitive(path));
    return fi.exists() && !fi.isDir();
}

bool DirectoryExistsCI(const QString& path)
{
    return QFileInfo(ResolveCaseInsensitive(path)).isDir();
}

QString CaseInsensitiveChild(const QString& dir, const QString& name)
{
    const QString found = FindCaseInsensitive(dir, name);
    return found.isEmpty() ? dir + QLatin1Char('/') + name : found;
}
