#pragma once
// What a title document ("Title" root element) or an episode document ("Episode") says, read
// from its tree without the library: it can be read on any thread, ahead of the import that
// merges it into the library. The parser reads every such document this way first, so a
// document read ahead and one read on the spot give the same records.
#include "shared/TGX_Types_Shared.h"

#include "shared/TGX_XMLTree.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of the personal data's disc locations; the locations with "smb:" rewritten.
struct tTitleDocLocation
{
    QString Name;
    QString LocationA, TypeA;
    QString LocationB, TypeB;
};

struct tTitleDocument
{
    // The import's reads: the id, the local title, the genre and category texts.
    QString ID;
    bool HasLocalTitle = false;
    QString LocalTitle;
    bool HasGenres = false;
    QStringList Genres;
    bool HasCategories = false;
    QStringList Categories;

    // The title's fields as the document gives them. SortTitle is the node's text ("" for
    // none: the title's name stands in); LentTo, DiscLoc and Online come from the personal
    // data; the lists below are taken only where their element is there.
    tTitle Fields;
    bool HasStudios = false;
    bool HasAudioTracks = false;
    bool HasSubtitles = false;
    bool HasChildTitles = false;
    bool HasMovies = false;
    bool HasTrailer = false;
    bool HasPersons = false;
    bool HasParentalRating = false; // TVRating, RatedAdult, RatingID, RatedDesc
    bool HasVideoDetails = false;   // FPS, Format

    bool HasPersonal = false;
    QString PersonalTitle, PersonalSortTitle;
    bool HasLocations = false;
    QList<tTitleDocLocation> Locations;

    bool HasDiscs = false; // the "Discs" element is read from the tree, with the library
};

// Reads the root element of a title document (nothing else is touched).
void ReadTitleDocument(const QDomElement& Root, tTitleDocument& Doc);
void ReadTitleDocument(const tXMLNode& Root, tTitleDocument& Doc);

// An episode document: the numbers and series of its global group, and the episode's fields
// (Name holds the title text alone; IMDB, Loc and Container only where the flags say so).
struct tEpisodeDocument
{
    int Season = -1;
    int Episode = -1;
    QString SeriesID;
    tEpisode Fields;
    bool HasIMDB = false;
    bool HasPath = false; // Loc and Container
};

// Reads the root element of an episode document (nothing else is touched).
void ReadEpisodeDocument(const QDomElement& Root, tEpisodeDocument& Doc);
void ReadEpisodeDocument(const tXMLNode& Root, tEpisodeDocument& Doc);
