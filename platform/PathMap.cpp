#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include <QFile>
#include <QMutex>
#include <QStringConverter>
#include <QRegularExpression>

namespace {
QString normaliseWindows(QString p)
{
    p.replace('/', '\\');
    while (p.size() > 1 && p.endsWith('\\') && !p.endsWith(":\\")) p.chop(1);
    return p;
}

bool prefixMatches(const QString& path, const QString& prefix)
{
    if (!path.startsWith(prefix, Qt::CaseInsensitive)) return false;
    if (path.size() == prefix.size()) return true;
    return prefix.endsWith('\\') || path.at(prefix.size()) == '\\';
}

QMutex g_mapLock;
} // namespace

PathMap& PathMap::instance()
{
    static PathMap* map = [] {
        auto* m = new PathMap;
        m->reload();
        return m;
    }();
    return *map;
}

void PathMap::clear()
{
    QMutexLocker l(&g_mapLock);
    entries_.clear();
}

void PathMap::add(const QString& windowsPrefix, const QString& localPrefix)
{
    QMutexLocker l(&g_mapLock);
    QString local = localPrefix;
    while (local.size() > 1 && local.endsWith('/')) local.chop(1);
    entries_.append({normaliseWindows(windowsPrefix), local});
}

void PathMap::loadFromText(const QString& text)
{
    const auto lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        add(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

bool PathMap::loadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    loadFromText(QString::fromUtf8(bytes));
    return true;
}

void PathMap::reload()
{
    clear();
    loadFromFile(ProgramPath(QStringLiteral("PathMap.ini")));
}

QString PathMap::toLocal(const QString& path) const
{
    QMutexLocker l(&g_mapLock);
    const QString win = QString(path).replace('/', '\\');
    int best = -1;
    for (int i = 0; i < entries_.size(); ++i) {
        if (prefixMatches(win, entries_[i].first) && (best < 0 || entries_[i].first.size() > entries_[best].first.size()))
            best = i;
    }
    if (best < 0) return QString(path).replace('\\', '/');
    QString rest = win.mid(entries_[best].first.size());
    rest.replace('\\', '/');
    if (!rest.isEmpty() && !rest.startsWith('/')) rest.prepend('/');
    return entries_[best].second + rest;
}

QString PathMap::toWindows(const QString& path) const
{
    QMutexLocker l(&g_mapLock);
    int best = -1;
    for (int i = 0; i < entries_.size(); ++i) {
        const QString& local = entries_[i].second;
        if (path.startsWith(local) && (path.size() == local.size() || local.endsWith('/') || path.at(local.size()) == '/') && (best < 0 || local.size() > entries_[best].second.size()))
            best = i;
    }
    if (best < 0) return path;
    QString rest = path.mid(entries_[best].second.size());
    rest.replace('/', '\\');
    QString prefix = entries_[best].first;
    if (prefix.endsWith('\\') && rest.startsWith('\\')) rest.remove(0, 1);
    return prefix + rest;
}

QString MapPath(const QString& path) { return PathMap::instance().toLocal(path); }
