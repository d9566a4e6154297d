#pragma once
// Artwork names of a title picked from its folder's artwork list (the title and movie
// document parsers) or from the files in its folder (the import).
#include "shared/TGX_Types_Shared.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace MMXML {

// Whether the fan art below a disc folder of the title is taken: kind is ctDVDFolder for
// sub "VIDEO_TS" and ctBRFolder for sub "BDMV"; dir is the title's folder without its
// trailing separator. Title and movie documents each have their own rule.
using DiscFolderFanArt = std::function<bool(tContainers kind, const QString& dir, const QString& sub)>;

// Fills each artwork field of title that is still empty with the first of its candidates
// found in artwork (full paths; candidates are names below title.Directory):
//   ImgCoverFront  base + ".mymovies-front.jpg", "mymovies-front.jpg"
//   ImgCoverBack   base + ".mymovies-back.jpg", "mymovies-back.jpg"
//   ImgFolder      base + ".jpg", "folder.jpg"
//   ImgFanArt      base + "-fanart.jpg", then "VIDEO_TS\fanart.jpg" and "BDMV\fanart.jpg"
//                  when discFanArt says so (not looked up in the list), then "fanart.jpg"
// An empty base skips the candidates made from it.
void FillListedArtwork(tTitle& title, const QStringList& artwork, const QString& base,
    const DiscFolderFanArt& discFanArt);
// The same fill with another test of whether a candidate (a name below title.Directory)
// is present.
void FillArtwork(tTitle& title, const std::function<bool(const QString& name)>& present, const QString& base,
    const DiscFolderFanArt& discFanArt);

// Whether fullPath is one of the files of an artwork listing (full paths, compared in lower
// case with either separator). The last few listings asked about are kept lower-cased per
// thread, so a folder's probes lower-case its listing once.
bool ArtworkHas(const QStringList& artwork, const QString& fullPath);

} // namespace MMXML
