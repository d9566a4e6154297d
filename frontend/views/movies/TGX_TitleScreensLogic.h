#pragma once
// What the series, season and title-list screens show and where things go, as plain
// functions over the library records: texts, scroll targets, list building, grid places and
// the details screen's cursor moves.
#include "frontend/views/movies/TGX_CoverWallLogic.h"
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QString>
#include <QStringList>

class tTranslations;

// ---- series screen ---------------------------------------------------------------------------
// "2004-Continuing", "2004-2009", "?-?" ...: the first-aired year and the end of the run.
QString SeriesYearSpan(const tTitle& T);
// "First Aired <date>,  <runtime> min,  <genres>".
QString SeriesRuntimeLine(const tTitle& T);
// A title's running time as shown ("95 min"): a series without one of its own shows its
// episodes' original running time; empty when neither is known (never "0 min").
QString RuntimeText(const tTitle& T);
// Network, country and where the series' discs are, with the episode counts.
QString SeriesLocatedLine(const tTitle& T, const QList<tTitle>& Library, const tTranslations& Tr);
// The selection when the screen opens: the first season with an episode not watched, else
// season 1, or "View Discs" (0) without seasons.
int FirstSeasonSelection(const tTitle& T);
// The banner frame's place while opening: Y and height for Seasons banners.
int BannerFrameY(int Seasons);
int BannerFrameHeight(int Seasons);
// Where the banner frame goes for the selection (CurrentY when it does not scroll).
int BannerFrameTargetY(int Seasons, int SeasonIndex, int CurrentY);

// ---- season screen ---------------------------------------------------------------------------
// The episode's name without its numbering prefix: the second piece when it holds "  ".
QString EpisodeDisplayName(const QString& Name);
// "<EpiNum> - <name>", " *" appended when the episode is not watched.
QString EpisodeLabelText(const tEpisode& E, bool Watched);
// The list's scroll target for the selection (CurrentY when it does not scroll).
int EpisodeListTargetY(int Episodes, int EpisodeIndex, int CurrentY);
// The highlight bar's Y for the selection.
inline int EpisodeBarY(int EpisodeIndex) { return EpisodeIndex * 72 + 56; }
// The selection when the season opens: the first episode not watched, else 0, -1 when empty.
int FirstEpisodeSelection(const tSeason& S);
// Stars of an episode rating ("7.5" -> 8, "6.5" -> 6): "." is the decimal separator in any
// locale, halves go to the even number; an empty or unreadable rating gives 0.
int EpisodeStars(const QString& Rating);
// "<air date>,  <runtime>", or the runtime alone without a real air date.
QString EpisodeAirDateLine(const tEpisode& E, int OrigRunTime);
// Prefix + the first six names joined with ", "; empty without names.
QString CreditLine(const QString& Prefix, const QStringList& Names);

// ---- title list of a person, box set or series ------------------------------------------------
// The selected user's restrictions.
struct tParental
{
    bool ShowUnrated = true;
    bool ShowAdult = false;
    int MaxRating = 8;
};
bool ParentalAllows(const tTitle& T, const tParental& P);
// A person's title sort key for a sort method (0..13).
QString PersonSortKey(const tTitle& T, int SortMethod);

struct tListedTitles
{
    QString Heading;
    QStringList Keys;
    QList<int> Titles;       // indexes in the library
    bool Collection = false; // a movie collection: its own order, a backdrop may follow
};
// The contents of box set or collection Index.
tListedTitles BuildBoxSetList(const QList<tTitle>& Library, int Index, const tParental& P);
// The disc titles of series Index.
tListedTitles BuildSeriesList(const QList<tTitle>& Library, int Index, const tParental& P);
// Every title that names the person (part of a name, any case), sorted by SortMethod.
tListedTitles BuildPersonList(const QList<tTitle>& Library, const QString& Name, int SortMethod, const tParental& P);
// Sorts keys and titles together: even methods ascending without case, odd ones descending
// with case.
void SortTitleList(tListedTitles& L, int SortMethod);

// Grid places of cover k in the six-wide grid (W x H covers).
int CoverGridX(int W, int Column);
int CoverGridY(int H, int Row, int CoverRowOffset);
// The rows stacked at the top once the focus rests on ACIndex.
int NextCoverRowOffset(int ACIndex);

// ---- details screen ------------------------------------------------------------------------------
// The cursor of the details screen and what the arrow keys need to know about its panels.
struct tFanArtCursor
{
    // The panels, as Panel counts them.
    enum tPanel : int {
        Details,
        Synopsis,
        Cast,
        AudioSubs,
        Extras,
        Similar,
        Action
    };
    int Panel = 0, Row = 0, Col = 0;
    bool operator==(const tFanArtCursor&) const = default;
};
struct tFanArtPanels
{
    int Actors = 0, Crew = 0; // entries of the cast columns
    int Similar = 0;          // similar-title covers
    bool SimilarUpdating = false;
    int ExtrasLineBreaks = 0;
};
// Moves the cursor for "Left", "Right", "Up" or "Down"; false when nothing is redrawn.
bool MoveFanArtCursor(tFanArtCursor& C, const QString& Key, const tFanArtPanels& P);

// The video site's watch address of a trailer id.
QString TrailerWatchAddress(const QString& Host, const QString& YouTubeTrailerID);
// A picture file name from metadata joined to a folder; empty when the name is refused
// (contains "..") or empty. The result is a local path (path map applied).
QString ArtFile(const QString& Folder, const QString& Name);
// The file-name part of a stored path (after the last "\" or "/").
QString FileNamePart(const QString& Path);
