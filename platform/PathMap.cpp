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

// A Windows prefix against a path whose '/' are taken as '\\': the test above, without a copy
// of the path.
bool prefixMatchesEitherSlash(const QString& path, const QString& prefix)
{
    if (path.size() < prefix.size()) return false;
    const QChar* p = path.constData();
    const QChar* w = prefix.constData();
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t c = p[i] == u'/' ? u'\\' : p[i].unicode();
        const char16_t d = w[i].unicode();
        if (c == d) continue;
        if (c >= 0x80 || d >= 0x80) return prefixMatches(QString(path).replace('/', '\\'), prefix); // beyond ASCII: folded as Qt folds
        if ((c | 0x20) != (d | 0x20) || (c | 0x20) < u'a' || (c | 0x20) > u'z') return false;
    }
    if (path.size() == prefix.size()) return true;
    return prefix.endsWith('\\') || p[prefix.size()] == u'\\' || p[prefix.size()] == u'/';
}

// Hands out the generations of every map: a value is never used twice.
std::atomic<quint64> g_generations{0};

QMutex g_mapLock; // orders the changes, and a thread's fetch of new entries

// The entries a thread read last, and of which map and generation: the many look-ups of a
// scan or an import read them without a lock, and without writing to memory other threads
// read (a shared count or lock would bounce between the cores).
struct SeenEntries
{
    const void* map = nullptr;
    quint64 generation = 0;
    std::shared_ptr<const void> entries;
};
thread_local SeenEntries t_seen;
} // namespace

PathMap::PathMap() : entries_(std::make_shared<const Entries>()), generation_(++g_generations)
{
}

std::shared_ptr<const PathMap::Entries> PathMap::Current() const
{
    QMutexLocker l(&g_mapLock);
    return entries_;
}

void PathMap::Replace(std::shared_ptr<const Entries> entries)
{
    // Under g_mapLock.
    entries_ = std::move(entries);
    generation_.store(++g_generations, std::memory_order_release);
}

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
    Replace(std::make_shared<const Entries>());
}

namespace {
std::pair<QString, QString> entryOf(const QString& windowsPrefix, const QString& localPrefix)
{
    QString local = localPrefix;
    while (local.size() > 1 && local.endsWith('/')) local.chop(1);
    return {normaliseWindows(windowsPrefix), local};
}
} // namespace

void PathMap::add(const QString& windowsPrefix, const QString& localPrefix)
{
    QMutexLocker l(&g_mapLock);
    auto entries = std::make_shared<Entries>(*entries_);
    entries->append(entryOf(windowsPrefix, localPrefix));
    Replace(std::move(entries));
}

void PathMap::loadFromText(const QString& text)
{
    // All entries of the text are gathered first and take effect together: one copy of the
    // list, however many lines there are.
    Entries added;
    const auto lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        added.append(entryOf(line.left(eq).trimmed(), line.mid(eq + 1).trimmed()));
    }
    if (added.isEmpty()) return;
    QMutexLocker l(&g_mapLock);
    auto entries = std::make_shared<Entries>(*entries_);
    entries->append(added);
    Replace(std::move(entries));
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
    SeenEntries& seen = t_seen;
    const quint64 generation = generation_.load(std::memory_order_acquire);
    if (seen.map != this || seen.generation != generation) {
        QMutexLocker l(&g_mapLock);
        seen.map = this;
        seen.generation = generation_.load(std::memory_order_relaxed);
        seen.entries = entries_;
    }
    const Entries& entries = *static_cast<const Entries*>(seen.entries.get());
    int best = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (prefixMatchesEitherSlash(path, entries[i].first) && (best < 0 || entries[i].first.size() > entries[best].first.size()))
            best = i;
    }
    if (best < 0) return QString(path).replace('\\', '/');
    // The local prefix and the rest of the path with '/' for '\\', in one piece.
    const QString& local = entries[best].second;
    const qsizetype from = entries[best].first.size();
    const qsizetype restSize = path.size() - from;
    const bool slash = restSize > 0 && path.at(from) != u'\\' && path.at(from) != u'/';
    QString out;
    out.reserve(local.size() + restSize + (slash ? 1 : 0));
    out.append(local);
    if (slash) out.append(u'/');
    out.append(QStringView(path).mid(from));
    for (qsizetype i = local.size(); i < out.size(); ++i)
        if (out.at(i) == u'\\') out[i] = u'/';
    return out;
}

QString PathMap::toWindows(const QString& path) const
{
    const std::shared_ptr<const Entries> held = Current();
    const Entries& entries = *held;
    int best = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const QString& local = entries[i].second;
        if (path.startsWith(local) && (path.size() == local.size() || local.endsWith('/') || path.at(local.size()) == '/') && (best < 0 || local.size() > entries[best].second.size()))
            best = i;
    }
    if (best < 0) return path;
    QString rest = path.mid(entries[best].second.size());
    rest.replace('/', '\\');
    QString prefix = entries[best].first;
    if (prefix.endsWith('\\') && rest.startsWith('\\')) rest.remove(0, 1);
    return prefix + rest;
}

QStringList PathMap::localRoots() const
{
    const std::shared_ptr<const Entries> held = Current();
    QStringList roots;
    for (const auto& entry : *held)
        if (!roots.contains(entry.second)) roots.append(entry.second);
    return roots;
}

bool PathMap::maps(const QString& path) const
{
    const std::shared_ptr<const Entries> held = Current();
    for (const auto& entry : *held)
        if (prefixMatchesEitherSlash(path, entry.first)) return true;
    return false;
}

QString MapPath(const QString& path) { return PathMap::instance().toLocal(path); }

bool PathIsMapped(const QString& path) { return PathMap::instance().maps(path); }
