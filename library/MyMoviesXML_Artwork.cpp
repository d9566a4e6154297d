// Artwork names of a title picked from its folder's artwork list.
#include "library/MyMoviesXML_Artwork.h"
#include "library/MyMoviesXML_Internal.h"

#include <QSet>

namespace MMXML {

namespace {

QString ListingKey(const QString& path)
{
    return LocationKey(path);
}

// The lower-cased sets of the listings asked about last on this thread. A listing is
// recognised by its data (the kept copy shares it, so it cannot be freed and reused while
// kept): a list that changed is a new listing.
class ListingSets
{
public:
    const QSet<QString>& For(const QStringList& artwork)
    {
        for (Entry& e : entries_)
            if (e.used && e.list.constData() == artwork.constData() && e.list.size() == artwork.size()) return e.keys;
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % kKept;
        e.used = true;
        e.list = artwork;
        e.keys.clear();
        e.keys.reserve(artwork.size());
        for (const QString& a : artwork) e.keys.insert(ListingKey(a));
        return e.keys;
    }

private:
    static constexpr int kKept = 4;
    struct Entry
    {
        bool used = false;
        QStringList list;
        QSet<QString> keys;
    };
    Entry entries_[kKept];
    int next_ = 0;
};

thread_local ListingSets Listings;

// Whether directory\name is one of the folder's artwork files.
bool ArtworkListed(const QStringList& artwork, const QString& directory, const QString& name)
{
    return ArtworkHas(artwork, ExcludeTrailingBackslash(directory) + '\\' + name);
}

} // namespace

bool ArtworkHas(const QStringList& artwork, const QString& fullPath)
{
    if (artwork.isEmpty()) return false;
    return Listings.For(artwork).contains(ListingKey(fullPath));
}

void FillListedArtwork(tTitle& title, const QStringList& artwork, const QString& base,
    const DiscFolderFanArt& discFanArt)
{
    FillArtwork(
        title, [&](const QString& name) { return ArtworkListed(artwork, title.Directory, name); }, base, discFanArt);
}

void FillArtwork(tTitle& title, const std::function<bool(const QString& name)>& present, const QString& base,
    const DiscFolderFanArt& discFanArt)
{
    auto fill = [&](QString& field, const QString& withBase, const QString& plain) {
        if (!field.isEmpty()) return;
        if (!base.isEmpty() && present(base + withBase))
            field = base + withBase;
        else if (present(plain))
            field = plain;
    };
    fill(title.ImgCoverFront, QStringLiteral(".mymovies-front.jpg"), QStringLiteral("mymovies-front.jpg"));
    fill(title.ImgCoverBack, QStringLiteral(".mymovies-back.jpg"), QStringLiteral("mymovies-back.jpg"));
    fill(title.ImgFolder, QStringLiteral(".jpg"), QStringLiteral("folder.jpg"));
    if (!title.ImgFanArt.isEmpty()) return;
    const QString dir = ExcludeTrailingBackslash(title.Directory);
    if (!base.isEmpty() && present(base + QStringLiteral("-fanart.jpg")))
        title.ImgFanArt = base + QStringLiteral("-fanart.jpg");
    else if (discFanArt(ctDVDFolder, dir, QStringLiteral("VIDEO_TS")))
        title.ImgFanArt = QStringLiteral("VIDEO_TS\\fanart.jpg");
    else if (discFanArt(ctBRFolder, dir, QStringLiteral("BDMV")))
        title.ImgFanArt = QStringLiteral("BDMV\\fanart.jpg");
    else if (present(QStringLiteral("fanart.jpg")))
        title.ImgFanArt = QStringLiteral("fanart.jpg");
}

} // namespace MMXML
