#include "controller/engine/MMAPI_EarlierArtwork.h"

#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Metadata.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// The names earlier versions appended to a video file's name, and the endings that replace
// the file's extension today.
struct tEarlierName
{
    QLatin1StringView Appended, Today;
};
constexpr tEarlierName kNames[] = {{QLatin1StringView("folder.jpg"), QLatin1StringView(".jpg")},
    {QLatin1StringView("mymovies-front.jpg"), QLatin1StringView(".mymovies-front.jpg")},
    {QLatin1StringView("mymovies-back.jpg"), QLatin1StringView(".mymovies-back.jpg")},
    {QLatin1StringView("fanart.jpg"), QLatin1StringView("-fanart.jpg")},
    {QLatin1StringView("boxset.png"), QLatin1StringView(".boxset.png")}};

const QString kMarker = QStringLiteral("ArtworkNamesPutRight");

// Earlier versions named pictures after the file only for a location holding ".iso".
bool NamedAfterTheFileBefore(const QString& File) { return File.contains(QLatin1String(".iso"), Qt::CaseInsensitive); }

// A file of a video kind a disc location names (the media files of a disc folder, ISO images
// aside): the only files beside which the walk, which knows no disc locations, takes a glued
// name for an earlier picture. "notes.txtfolder.jpg" beside "notes.txt" is someone else's.
bool VideoFile(const QString& Name)
{
    const int dot = int(Name.lastIndexOf(QLatin1Char('.')));
    if (dot <= 0 || dot == Name.size() - 1) return false;
    const QString ext = Name.mid(dot).toLower();
    if (ext == QLatin1String(".iso")) return false;
    static const QStringList kinds = SupportedExtensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return kinds.contains(ext);
}

// One earlier picture (local paths; the shown forms are the log's): renamed, or removed when
// today's picture is there. True when it was (or, in a test run, would be) put right.
bool PutRight(TLogWindow& Memo, const QString& OldLocal, const QString& NewLocal, const QString& OldShown, const QString& NewShown)
{
    if (!QFileInfo(OldLocal).isFile()) return false;
    const bool replaced = QFileInfo::exists(NewLocal);
    if (TGXME.TestExport) {
        LogRun(Memo, replaced ? QStringLiteral("       WILL REMOVE (earlier artwork name, replaced by ") + NewShown + QStringLiteral("):  ") + OldShown : QStringLiteral("       WILL RENAME (earlier artwork name):  ") + OldShown + QStringLiteral("  ->  ") + NewShown);
        return true;
    }
    if (replaced ? QFile::remove(OldLocal) : QFile::rename(OldLocal, NewLocal)) {
        LogRun(Memo, replaced ? QStringLiteral("       REMOVED (earlier artwork name, replaced by ") + NewShown + QStringLiteral("):  ") + OldShown : QStringLiteral("       RENAMED (earlier artwork name):  ") + OldShown + QStringLiteral("  ->  ") + NewShown);
        return true;
    }
    const QString line = (replaced ? QStringLiteral("[ERROR] Could not remove the file:  ") : QStringLiteral("[ERROR] Could not rename the file:  ")) + OldShown;
    LogRun(Memo, QStringLiteral("       ") + line);
    LogErr(Memo, line);
    CountEngineError(false);
    return false;
}

// Whether a root lies inside another root of the list (it is walked with that one).
bool InsideAnother(const QString& Root, const QStringList& Roots)
{
    for (const QString& other : Roots) {
        if (other == Root) continue;
        const QString prefix = other.endsWith(QLatin1Char('/')) ? other : other + QLatin1Char('/');
        if (Root.startsWith(prefix)) return true;
    }
    return false;
}

} // namespace

int PutRightEarlierArtworkNames(TLogWindow& Memo, const QString& Base)
{
    if (Base.isEmpty() || NamedAfterTheFileBefore(Base) || !UsableLocalPath(Base)) return 0;
    int n = 0;
    for (const tEarlierName& name : kNames) {
        const QString earlier = Base + name.Appended, today = ChangeFileExt(Base, name.Today);
        if (NamelessFile(today)) continue;
        n += PutRight(Memo, MapPath(earlier), MapPath(today), earlier, today);
    }
    return n;
}

int PutRightEarlierArtworkBelow(TLogWindow& Memo, const QStringList& Roots, bool* Complete)
{
    if (Complete) *Complete = true;
    int n = 0;
    for (const QString& root : Roots) {
        if (InsideAnother(root, Roots)) continue;
        if (!QFileInfo(root).isDir()) {
            if (Complete) *Complete = false;
            continue;
        }
        // The candidates first: the renames must not meet the listing under way.
        struct tCandidate
        {
            QString Old, New;
        };
        QList<tCandidate> found;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        int listed = 0;
        while (it.hasNext()) {
            // A large media tree takes a while: the window goes on answering, and a stop of the
            // run ends the walk (which then counts as not complete).
            if (++listed % 256 == 0) {
                Pump();
                if (TGXME.AbortRequested) {
                    if (Complete) *Complete = false;
                    return n;
                }
            }
            const QString path = it.next();
            const QString name = it.fileName();
            for (const tEarlierName& earlier : kNames) {
                if (name.size() <= earlier.Appended.size() || !name.endsWith(earlier.Appended, Qt::CaseInsensitive)) continue;
                const QString media = name.left(name.size() - earlier.Appended.size());
                if (!VideoFile(media) || NamedAfterTheFileBefore(media)) continue;
                const QString folder = path.left(path.size() - name.size());
                if (!QFileInfo(folder + media).isFile()) continue;
                const QString today = ChangeFileExt(media, earlier.Today);
                found.append({path, folder + today});
                break;
            }
        }
        const PathMap& map = PathMap::instance();
        for (const tCandidate& c : found) n += PutRight(Memo, c.Old, c.New, map.toWindows(c.Old), map.toWindows(c.New));
    }
    return n;
}

int PutRightEarlierArtworkNamesOnce(TLogWindow& Memo)
{
    if (InController()) return 0; // the controller always used its fixed names
    {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(TGXME.BaseRegPath) && reg.ValueExists(kMarker)) return 0;
    }
    const QStringList roots = PathMap::instance().localRoots();
    if (roots.isEmpty()) return 0;
    bool complete = true;
    const int n = PutRightEarlierArtworkBelow(Memo, roots, &complete);
    if (complete && !TGXME.TestExport) {
        TRegistry reg(HKEY_CURRENT_USER);
        try {
            if (reg.OpenKey(TGXME.BaseRegPath, true)) reg.WriteBool(kMarker, true);
        } catch (const ERegistryException&) {
            // not recorded: the next run walks again
        }
    }
    return n;
}
