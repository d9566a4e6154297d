// Artwork names of a title picked from its folder's artwork list.
#include "library/MyMoviesXML_Artwork.h"
#include "library/MyMoviesXML_Internal.h"

namespace MMXML {

namespace {

// Whether directory\name is one of the folder's artwork files (full paths, compared in
// lower case with either separator).
bool ArtworkListed(const QStringList& artwork, const QString& directory, const QString& name)
{
    QString want = ExcludeTrailingBackslash(directory) + '\\' + name;
    want = want.replace('/', '\\').toLower();
    for (const QString& a : artwork) {
        QString have = a;
        if (have.replace('/', '\\').toLower() == want) return true;
    }
    return false;
}

} // namespace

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
