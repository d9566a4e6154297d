#pragma once
// The collection listing of the My Movies API: the discless section of an export run (discless
// movies in both programs, movie collections in the controller), the movie-collection record
// and its artwork, the export history of the collections' change dates, and the box-set
// membership query of the disc-title section.
#include "controller/engine/TGXME_MetadataXml.h"
#include "platform/DelphiDateTime.h"
#include "shared/TGX_XMLTree.h"

#include <QString>

class TLogWindow;
struct tTitle;

// The discless section: the 5.3 gate, discless movies, and in the controller the collections.
// *ListsRead (when given): every listing of the section was read.
void ExportDisclessMovies(TLogWindow& Memo, bool* ListsRead = nullptr);

// Lists the collection ("Media"), keeps the items of Kind ("Movie", "MovieCollection"; empty:
// all), picks the changed ones (changes-only runs) and exports them. The number processed;
// *ListRead (when given) tells whether the listing was read (the run driver removes deleted
// titles only when every list of the run was).
int GetMediaCollection(TLogWindow& Memo, const QString& Kind, bool* ListRead = nullptr);

// "GetMovieCollection&GUID=" + Id: the collection document (false when none) and, in the
// controller, its four pictures below MovieCache + Id.
bool GetMovieCollection(TLogWindow& Memo, const QString& Id, const QString& Title, tMetadataDocument& Doc);

// Fills a movie-collection record from its collection element. False only for a null element.
bool ParseMMXML_MovieCollection(const tXMLNode& Collection, tTitle& Title);

// Kind 0 global, 1 country, 2 language, 3 personal. Date 0: the stored date (0 when unknown);
// another date is stored (a record added for an unknown id) and 0 returned.
TDateTime ExportHistoryCheck(const QString& Id, int Kind, TDateTime Date);

// True when the box-set listing of Id holds an item whose id is Id itself (exact comparison).
// A failed listing logs the collection-list error lines and counts one export error.
bool GetBoxSetCollection(TLogWindow& Memo, const QString& Id);
