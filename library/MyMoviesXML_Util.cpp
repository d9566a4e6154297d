#include "library/MyMoviesXML_Internal.h"

#include "platform/CaseInsensitiveFile.h"
#include "platform/PathMap.h"
#include "library/TGX_FolderScan_List.h"
#include "shared/TGX_Logging.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace MMXML {

namespace {

int LastSeparator(const QString& path, bool withDot)
{
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == '\\' || c == '/' || c == ':') return i;
        if (withDot && c == '.') return i;
    }
    return -1;
}

} // namespace

QString ExtractFileName(const QString& path)
{
    return path.mid(LastSeparator(path, false) + 1);
}

QString ExtractFilePath(const QString& path)
{
    return path.left(LastSeparator(path, false) + 1);
}

QString ExtractFileExt(const QString& path)
{
    const int i = LastSeparator(path, true);
    if (i >= 0 && path.at(i) == '.') return path.mid(i);
    return {};
}

QString ExcludeTrailingBackslash(const QString& path)
{
    if (path.endsWith('\\') || path.endsWith('/')) return path.left(path.size() - 1);
    return path;
}

QString LastPathElement(const QString& path)
{
    return ExtractFileName(ExcludeTrailingBackslash(path));
}

QString LocationKey(const QString& path)
{
    // ASCII text is folded in one pass (most paths); other text through the full case
    // mapping, which may change its length.
    const qsizetype n = path.size();
    const char16_t* src = reinterpret_cast<const char16_t*>(path.constData());
    qsizetype first = 0; // the first character the folding changes
    for (; first < n; ++first) {
        const char16_t c = src[first];
        if (c >= 0x80) return QString(path).replace('/', '\\').toLower();
        if (c == '/' || (c >= 'A' && c <= 'Z')) break;
    }
    if (first == n) return path;
    QString key(n, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(key.data());
    std::copy(src, src + first, dst);
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = src[i];
        if (c >= 0x80) return QString(path).replace('/', '\\').toLower();
        dst[i] = c == '/' ? u'\\' : (c >= 'A' && c <= 'Z') ? char16_t(c + ('a' - 'A'))
                                                           : c;
    }
    return key;
}

QString PadCut(int value, int width)
{
    QString s = QString::number(value);
    while (s.size() < width) s.prepend('0');
    return s.right(width);
}

tDirectoryRec* Folder(tLibraryContext& Ctx, int I)
{
    if (I < 0 || I >= Ctx.Directories.size()) return nullptr;
    return &Ctx.Directories[I];
}

tDirDiscInfo* FolderDisc(tLibraryContext& Ctx, int I, int D)
{
    tDirectoryRec* f = Folder(Ctx, I);
    if (!f || D < 0 || D >= f->DiscInfo.size()) return nullptr;
    return &f->DiscInfo[D];
}

bool InsideScannedFolder(tLibraryContext& Ctx, const QString& path, int I)
{
    const tDirectoryRec* f = Folder(Ctx, I);
    if (!f || f->Directory.isEmpty()) return false;
    auto norm = [](QString p) { return p.replace('/', '\\').toLower(); };
    const QString dir = norm(ExcludeTrailingBackslash(f->Directory)) + '\\';
    const QString p = norm(path);
    if (!p.startsWith(dir)) return false;
    // No way back out of the folder.
    const QStringList parts = p.mid(dir.size()).split('\\');
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

bool LibraryFileExists(const QString& path)
{
    return FileExistsCI(MapPath(path));
}

namespace {
thread_local const FileProbes* KnownProbes = nullptr;

QString ProbeKey(const QString& dir, const QString& sub, const QString& file)
{
    return dir + QChar(1) + sub + QChar(1) + file;
}
} // namespace

void FileProbes::Put(const QString& dir, const QString& sub, const QString& file, bool exists)
{
    const std::lock_guard<std::mutex> l(lock_);
    known_.insert(ProbeKey(dir, sub, file), exists);
}

bool FileProbes::Get(const QString& dir, const QString& sub, const QString& file, bool& exists) const
{
    const std::lock_guard<std::mutex> l(lock_);
    const auto it = known_.constFind(ProbeKey(dir, sub, file));
    if (it == known_.constEnd()) return false;
    exists = *it;
    return true;
}

ScopedFileProbes::ScopedFileProbes(const FileProbes& probes) : outer_(KnownProbes)
{
    KnownProbes = &probes;
}

ScopedFileProbes::~ScopedFileProbes()
{
    KnownProbes = outer_;
}

namespace {

enum class tProbe {
    Missing,
    File,
    Other
};

tProbe StatPath(const QString& path)
{
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0) return tProbe::Missing;
    return S_ISREG(st.st_mode) ? tProbe::File : tProbe::Other;
}

// The one entry of folder whose name equals name without regard to case; empty when there is
// none, and also (with *several set) when there are more than one.
QString OnlyEntryNamedAlike(const QString& folder, const QString& name, bool* several)
{
    *several = false;
    QString found;
    ForEachFolderEntry(QFile::encodeName(folder).constData(), [&](int, const char* raw, unsigned char) {
        if (*several) return;
        const QString entry = QFile::decodeName(raw);
        if (entry.compare(name, Qt::CaseInsensitive) != 0) return;
        if (!found.isEmpty()) {
            *several = true;
            found.clear();
            return;
        }
        found = entry;
    });
    return found;
}

// LibraryFileExistsBelow for the usual folder: it is there under its own name, with the
// sub-folder under its own name. Answers with the system's plain look-ups and one listing
// (no sorted listing, no look-up per entry); false in known when another case takes the
// general way.
bool ExistsBelowDirectly(const QString& base, const QString& sub, const QString& file, bool& known)
{
    known = false;
    const QString folder = base + (base.endsWith('/') ? QString() : QStringLiteral("/")) + sub;
    const QString exact = folder + '/' + file;
    // Mostly the file is there under its own name: that one look-up answers for the folders
    // on its way too.
    const tProbe direct = StatPath(exact);
    if (direct != tProbe::Missing) {
        known = true;
        return direct == tProbe::File;
    }
    // A folder that is not there under its own name has no sub-folder there either: the
    // sub-folder's look-up answers for both.
    if (StatPath(folder) == tProbe::Missing) return false;
    known = true;
    bool several = false;
    const QString entry = OnlyEntryNamedAlike(folder, file, &several);
    if (several) {
        known = false;
        return false;
    }
    return !entry.isEmpty() && StatPath(folder + '/' + entry) == tProbe::File;
}

} // namespace

bool LibraryFileExistsBelow(const QString& dir, const QString& sub, const QString& file)
{
    bool known = false;
    if (KnownProbes && KnownProbes->Get(dir, sub, file, known)) return known;
    QString base = MapPath(dir);
    if (!sub.isEmpty() && !file.isEmpty()) {
        const bool exists = ExistsBelowDirectly(base, sub, file, known);
        if (known) return exists;
    }
    if (!QFileInfo(base).isDir()) base = ResolveCaseInsensitive(base);
    const QString folder = FindCaseInsensitive(base, sub);
    if (folder.isEmpty()) return false;
    const QString found = FindCaseInsensitive(folder, file);
    return !found.isEmpty() && QFileInfo(found).isFile();
}

bool DeleteLibraryFile(const QString& path)
{
    const QString local = ResolveCaseInsensitive(MapPath(path));
    const QFileInfo fi(local);
    if (!fi.exists() || fi.isDir()) return false;
    return QFile::remove(local);
}

bool CreateEmptyLibraryFile(const QString& path)
{
    const QString local = MapPath(path);
    // Created in the folder as it exists on disk (its name found without regard to case).
    const QFileInfo fi(local);
    const QString dir = ResolveCaseInsensitive(fi.path());
    QFile f(dir + '/' + fi.fileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    f.close();
    return true;
}

// Each entry is one line; the names and paths it carries come from the library.
void Debug(const QString& line)
{
    if (DebugLogging) DebugLogWrite(LogSafeText(line), QString(), false);
}

namespace {
thread_local const tMovieDB* LookupDb = nullptr;
thread_local std::function<int(const QString&)> LookupFind;
} // namespace

int FirstTitleWithID(tLibraryContext& Ctx, const QString& id)
{
    if (LookupDb == &Ctx.MovieDB && LookupFind) return LookupFind(id);
    for (int t = 0; t < Ctx.MovieDB.Title.size(); ++t)
        if (Ctx.MovieDB.Title.at(t).ID == id) return t;
    return -1;
}

ScopedTitleLookup::ScopedTitleLookup(const tMovieDB& db, std::function<int(const QString& id)> find)
    : outerDb_(LookupDb), outerFind_(std::move(LookupFind))
{
    LookupDb = &db;
    LookupFind = std::move(find);
}

ScopedTitleLookup::~ScopedTitleLookup()
{
    LookupDb = outerDb_;
    LookupFind = std::move(outerFind_);
}

} // namespace MMXML
