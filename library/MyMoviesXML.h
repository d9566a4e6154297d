#pragma once
// My Movies title documents ("mymovies.xml", "*.mmTitle.xml", root element "Title") mapped
// onto the library's title records: plain fields, web-service ids, TV series parents,
// parental rating, personal data and disc locations, disc episode marks (seasons and
// episodes), persons, genres and categories, watched flag files and artwork names.
//
// Linked by the front end, the controller and the exporter; where they differ the code
// tests Ctx.Options.ProgramName ("QHB" controller, "TGXE" exporter, empty in the front
// end). Titles are those of Ctx.MovieDB, scanned folders those of Ctx.Directories.
//
// The routines that read an element take a DOM element or the import's document tree
// (tXMLNode, shared/TGX_XMLTree.h) and read the same values from either.
//
// Locations are kept in the library's (Windows) form; string rules on paths work on that
// form and files are reached through MapPath at the moment of access.
#include "shared/TGX_Types_Shared.h"
#include "library/TGX_LibraryContext.h"
#include "shared/TGX_XMLTree.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

#include <functional>

// Fills title T of Ctx.MovieDB from the root element of a title document.
//   D >= 0: folder-disc mode, the document belongs to disc entry D of scanned folder I of
//           Ctx.Directories;
//   D <  0: whole-title mode (data from the My Movies API); discs come from the document's
//           locations alone.
void ParseMMXML_Title(tLibraryContext& Ctx, const QString& XMLFile, const QDomElement& Root, int T, int I, int D,
    QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList);
// The same with the document read already (ReadTitleDocument of Root, any thread); Doc is used
// up. Root is still read for the discs.
struct tTitleDocument;
void ParseMMXML_Title(tLibraryContext& Ctx, const QString& XMLFile, const QDomElement& Root, tTitleDocument& Doc, int T, int I,
    int D, QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList);
void ParseMMXML_Title(tLibraryContext& Ctx, const QString& XMLFile, const tXMLNode& Root, tTitleDocument& Doc, int T, int I,
    int D, QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList);

// A document date ("month/day/year", "-" also accepted as separator, a time may follow)
// as "yyyymmdd"; "99990101" for no node or no date.
QString ProcessDateString(const QDomElement& Node);
QString ProcessDateString(const tXMLNode& Node);

// Disc ids, changer slots and episode marks of the "Discs" element. False only for a null
// element.
bool ParseMMXML_Discs(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const QDomElement& Discs, QStringList& ErrorLog);
bool ParseMMXML_Discs(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const tXMLNode& Discs, QStringList& ErrorLog);
// One "Title" or "Chapter" element of a disc side; the result is the DVD title number of a
// "Title" element, else empty.
QString ParseMMXML_TitleChapter(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const QDomElement& Episode,
    const QString& Title, QStringList& ErrorLog, tContainers Container);
QString ParseMMXML_TitleChapter(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const tXMLNode& Episode,
    const QString& Title, QStringList& ErrorLog, tContainers Container);
// "S" + season (2 digits) + "-E" + episode (3 digits) + ":  " + EpiName.
QString FormatEpisodeName(int TVSeason, int TVEpisode, const QString& EpiName);

// Cast and crew of a "Persons" element; False for a null element (the lists are emptied
// in any case).
bool ParseMMXML_Persons(const QDomElement& Persons, tCastCrew& CastCrew);
bool ParseMMXML_Persons(const tXMLNode& Persons, tCastCrew& CastCrew);
// The texts of the children of a "Genres" / "Categories" element into the title's list,
// new ones also into the library-wide list. False for a null element (nothing changes).
bool ParseMMXML_GenreCats(const QDomElement& ParentNode, QStringList& TitGenCatArray, QStringList& MyGenCatsArray);
bool ParseMMXML_GenreCats(const tXMLNode& ParentNode, QStringList& TitGenCatArray, QStringList& MyGenCatsArray);
// The same with the children's texts read already.
void MergeGenreCats(const QStringList& Texts, QStringList& TitGenCatArray, QStringList& MyGenCatsArray);

// Watched, not-watched and watch-list flag files of scanned folder I applied to a title;
// a flag file the document already agrees with is deleted. Always True.
bool ProcessFlagFiles(tLibraryContext& Ctx, tTitle& Title, int I);
// The same for an episode, from disc entry D of folder I. Always True.
bool ProcessEpisodeFlagFiles(tLibraryContext& Ctx, tEpisode& Episode, int TitleIndex, int SeasonIndex, int EpisodeIndex, int I, int D);
// Folder + series name + ".Sss" + "eEEE": the base name of an episode's flag files and
// artwork (no folder in the controller build).
QString FullEpisodeFilename(tLibraryContext& Ctx, int TitleIndex, int Season, int Episode);

namespace MMXML {
// While it lives on this thread, the parsers find the first title of db with an id (exactly)
// by asking find, an index the caller keeps of db, instead of walking the library.
class ScopedTitleLookup
{
public:
    ScopedTitleLookup(const tMovieDB& db, std::function<int(const QString& id)> find);
    ~ScopedTitleLookup();
    ScopedTitleLookup(const ScopedTitleLookup&) = delete;
    ScopedTitleLookup& operator=(const ScopedTitleLookup&) = delete;

private:
    const tMovieDB* outerDb_;
    std::function<int(const QString&)> outerFind_;
};
} // namespace MMXML
QString FormatEpisodeFilename(const QString& Title, int TVSeason, int TVEpisode);

// Movie, series and episode documents of the exporter (root elements "Movie", "Series",
// "Episode"). Lists (studios, spoken languages, web-service ids) are appended to what the
// record already holds.
//   ParseMMXML_Movie: I >= 0 is the scanned folder (Directory a copy of it); I = -1 with
//   XMLFile "MMAPI" for data read from the My Movies API. False only for a null Root.
bool ParseMMXML_Movie(tLibraryContext& Ctx, const QDomElement& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I);
bool ParseMMXML_Movie(tLibraryContext& Ctx, const tXMLNode& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I);
bool ParseMMXML_Series(const QDomElement& Root, tTitle& Title);
bool ParseMMXML_Series(const tXMLNode& Root, tTitle& Title);
// Always True.
bool ParseMMXML_Episode(tLibraryContext& Ctx, const QDomElement& Root, int TVSeason, int TVEpisode, tEpisode& Episode);
// The same with the document read already (ReadEpisodeDocument, any thread); Doc is used up
// except for its cast and crew.
struct tEpisodeDocument;
bool ParseMMXML_Episode(tLibraryContext& Ctx, tEpisodeDocument& Doc, int TVSeason, int TVEpisode, tEpisode& Episode);
