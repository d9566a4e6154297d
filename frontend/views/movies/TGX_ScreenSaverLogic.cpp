/*
 * Draws titles at random until one both passes the viewer's limits and has a fan-art picture on
 * disk. Two functions first copy settings and globals into plain structs, from which the search
 * takes its limits and folders. For a drawn title the test on its data runs first, and folders are
 * read only if it passes. One folder cache lives as long as the search, so files that appear
 * meanwhile may go unnoticed until the next one. A separate function picks black or white title
 * text from the picture's average colour.
 */
#include "frontend/views/movies/TGX_ScreenSaverLogic.h"
#include "shared/TGX_UserDB.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Types_Shared.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {


bool InCategory(const tTitle& t, const QString& Rule)
{
    const QString rule = Rule.toLower();
    for (const QString& c : t.Cats)
        if (c.toLower() == rule)
            return true;
    return false;
}

bool HasParentComponent(const QString& Name)
{
    // Both slash kinds separate components, and only a whole component equal to ".." counts, so
    // "a..b.jpg" is accepted.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return Name.split(separators).contains(QStringLiteral(".."));
}

} // namespace

// Folder listings of one search, by lower-case name; a search looks at many titles, whose
// folders mostly share their parents.
struct tArtFolderCache
{
    QHash<QString, QHash<QString, QString>> Listings;

    // The reference points into Listings and may dangle after the next call that adds a folder;
    // Resolve finishes with it before asking for another. A folder that cannot be listed is cached
    // as empty.
    const QHash<QString, QString>& Of(const QString& dir)
    {
        auto it = Listings.find(dir);
        if (it == Listings.end()) {
            QHash<QString, QString> names;
            const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                names.insert(e.toLower(), e);
            it = Listings.insert(dir, names);
        }
        return *it;
    }
    // The existing path that equals Path without regard to case (the exact one preferred).
    QString Resolve(const QString& Path)
    {
        if (QFileInfo(Path).isFile())
            return Path;
        if (!Path.startsWith(QLatin1Char('/')))
            return QString();
        QString current = QStringLiteral("/");
        const QStringList parts = Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            // Walks down from the root, replacing each component with its spelling on disk, so
            // "/Art/fan.JPG" can become "/art/Fan.jpg".
            const QHash<QString, QString>& names = Of(current);
            const auto found = names.constFind(part.toLower());
            if (found == names.constEnd())
                return QString();
            current += (current.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + *found;
        }
        return QFileInfo(current).isFile() ? current : QString();
    }
};

namespace {

// Folder + Name when the file exists (any case); empty otherwise.
QString ExistingArt(const QString& Folder, const QString& Name, tArtFolderCache& Cache)
{
    if (Name.isEmpty() || HasParentComponent(Name))
        return QString();
    return Cache.Resolve(PathJoin(MapPath(Folder), Name));
}

} // namespace

tScreenSaverRules CurrentScreenSaverRules()
{
    tScreenSaverRules r;
    r.UnwatchedOnly = Settings.ScreenSaverUnwatchedOnly;
    r.MaxParRating = Settings.ScreenSaverMaxParRating;
    r.ParResMaxRating = ParResMaxRating;
    r.ParResShowUnrated = ParResShowUnrated;
    r.ParResShowAdult = ParResShowAdult;
    const QList<tUserAccount>& users = MovieDB.UserDB.Users;
    // Without a valid selection HasUser stays false, and ScreenSaverEligible then leaves out the
    // category rules.
    if (SelUser >= 0 && SelUser < users.size()) {
        r.HasUser = true;
        r.BlockOutside = users.at(SelUser).BlockOutside;
        r.BlockInside = users.at(SelUser).BlockInside;
        r.UnblockInside = users.at(SelUser).UnblockInside;
    }
    return r;
}

tScreenSaverArt CurrentScreenSaverArt()
{
    tScreenSaverArt a;
    a.LocalArt = Settings.LocalArt;
    a.ArtCacheDir = ArtCacheDir;
    a.UseQHB = UseQHB;
    a.QHBShareDir = QHBShareDir;
    return a;
}

bool ScreenSaverEligible(const tTitle& t, const tScreenSaverRules& Rules)
{
    bool skip = Rules.UnwatchedOnly && t.WatchedTGX;
    if (!skip) {
        const int r = t.RatingID;
        // A RatingID below 1 means unrated: with MaxParRating 5 such a title is skipped, with 6 it
        // depends on ParResShowUnrated. A rated title must be within both limits.
        skip = Rules.MaxParRating < r || (r < 1 && Rules.MaxParRating < 6) || Rules.ParResMaxRating < r ||
            (r < 1 && !Rules.ParResShowUnrated) || (t.RatedAdult && !Rules.ParResShowAdult);
    }
    if (Rules.HasUser) {
        if (!skip && Rules.BlockOutside != cNoCatRestrictingLoader && !InCategory(t, Rules.BlockOutside))
            skip = true;
        if (!skip && Rules.BlockInside != cNoCatBlockingLoader && InCategory(t, Rules.BlockInside))
            skip = true;
        // Tested last, so this category brings back a title skipped by any test above, watched
        // state and rating included.
        if (skip && Rules.UnblockInside != cNoCatUnblockingLoader && InCategory(t, Rules.UnblockInside))
            skip = false;
    }
    return !skip;
}

QString ScreenSaverFanArt(const tTitle& t, const tScreenSaverArt& Art)
{
    tArtFolderCache cache;
    return ScreenSaverFanArt(t, Art, cache);
}

QString ScreenSaverFanArt(const tTitle& t, const tScreenSaverArt& Art, tArtFolderCache& Cache)
{
    if (Art.LocalArt) {
        // The ID is appended as plain text, so ArtCacheDir must already end with its separator. A
        // miss falls through to the places below.
        const QString cached = ExistingArt(Art.ArtCacheDir + t.ID, t.ImgFanArt, Cache);
        if (!cached.isEmpty())
            return cached;
    }
    if (t.ImgFanArt.isEmpty())
        return QString();
    return Art.UseQHB ? ExistingArt(Art.QHBShareDir + t.ID, t.ImgFanArt, Cache)
                      : ExistingArt(t.Directory, t.ImgFanArt, Cache);
}

int FindScreenSaverSlide(const QList<tTitle>& Titles, const tScreenSaverRules& Rules, const tScreenSaverArt& Art,
    const tRandomFn& Random, QString& File)
{
    const int n = Titles.size();
    tArtFolderCache cache;
    for (int attempt = 0; attempt < n; ++attempt) {
        // Draws may repeat: with three titles, draws 1, 1, 0 never look at title 2, so -1 does not
        // prove that no slide exists. File is left untouched then.
        const int x = Random(n);
        if (x < 0 || x >= n || !ScreenSaverEligible(Titles.at(x), Rules))
            continue;
        const QString file = ScreenSaverFanArt(Titles.at(x), Art, cache);
        if (!file.isEmpty()) {
            File = file;
            return x;
        }
    }
    return -1;
}

QRgb ScreenSaverTitleColor(QRgb Average)
{
    // Grey 126 sums to 378 and gives black text; grey 125 sums to 375 and gives white.
    return qRed(Average) + qGreen(Average) + qBlue(Average) > 377 ? 0xFF000000 : 0xFFFFFFFF;
}
