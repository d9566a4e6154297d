/*
 * Matches names against folder entries without regard to case, asking the disk for the exact
 * spelling first and listing the folder only when that fails. Path look-ups walk from the front
 * and correct one component at a time, each step building on the spelling found before it. A
 * thread-local pointer leads to the innermost living listings scope, which answers from remembered
 * listings; without a scope each miss lists the folder again.
 */
#include "platform/CaseInsensitiveFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace {

thread_local ScopedFolderListings* Listings = nullptr;

QStringList ListEntries(const QString& folder)
{
    // System keeps entries that are neither plain files nor folders, such as broken links, in the
    // listing.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The first of entries named name without regard to case; empty when none.
QString FirstNamedAlike(const QStringList& entries, const QString& name)
{
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}

bool PlainAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

ScopedFolderListings::ScopedFolderListings() : outer_(Listings)
{
    // Scopes nest as a stack through outer_, so they must end in reverse order on the thread that
    // made them.
    Listings = this;
}

ScopedFolderListings::~ScopedFolderListings()
{
    Listings = outer_;
}

ScopedFolderListings::tListing& ScopedFolderListings::listing(const QString& folder)
{
    auto it = listings_.find(folder);
    if (it != listings_.end()) return *it;
    tListing l;
    l.Lower.reserve(1024);
    // A folder that cannot be opened leaves an empty all-ASCII listing, which is remembered and
    // answers every plain-ASCII name with a miss.
    if (DIR* d = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = readdir(d)) {
            const char* raw = e->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
            const QString name = QFile::decodeName(raw);
            // One such entry rules out the quick table, since the Kelvin sign, for example, folds
            // to a plain "k".
            if (!PlainAscii(name)) {
                l.AllAscii = false;
                break; // answered from the sorted listing
            }
            const QString key = name.toLower();
            // "Folder.jpg" and "folder.JPG" share the key "folder.jpg". The system's order cannot
            // say which comes first in the sorted listing, so Find settles shared keys there.
            if (l.Lower.contains(key))
                l.Shared.insert(key);
            else
                l.Lower.insert(key, name);
        }
        closedir(d);
    }
    if (!l.AllAscii) {
        l.Lower.clear();
        l.Shared.clear();
    }
    return *listings_.insert(folder, std::move(l));
}

QString ScopedFolderListings::Find(const QString& folder, const QString& name)
{
    tListing& l = listing(folder);
    if (l.AllAscii && PlainAscii(name)) {
        const QString key = name.toLower();
        // An absent key gives an empty string, a final "not there" that needs no second listing.
        if (!l.Shared.contains(key)) return l.Lower.value(key);
    }
    // Several entries alike (the sorted listing's first is the one), or names beyond ASCII.
    if (!l.SortedListed) {
        l.Sorted = ListEntries(folder);
        l.SortedListed = true;
    }
    return FirstNamedAlike(l.Sorted, name);
}

QString FindCaseInsensitive(const QString& dir, const QString& name)
{
    if (name.isEmpty()) return {};
    QString base = dir.isEmpty() ? QStringLiteral(".") : dir;
    // With the slash added, "Movies" and "Movies/" use one remembered listing.
    if (!base.endsWith('/')) base += '/';
    if (QFileInfo::exists(base + name)) return base + name;
    const QString found = Listings ? Listings->Find(base, name) : FirstNamedAlike(ListEntries(base), name);
    return found.isEmpty() ? QString() : base + found;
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
            // One component without a match gives back the whole path as passed, not a partly
            // corrected one.
            if (found.isEmpty()) return path;
            // Keeps relative paths in their form: for "Movies/video_ts" the first step finds
            // "./movies", which becomes "movies", and the result is "movies/VIDEO_TS".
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
