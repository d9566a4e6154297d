#pragma once
// The music genre mapping: tagged genres mapped onto genres of the user's choice, and the
// tagged genres that mark spoken-word albums. Kept in GenreMap and SpokenWordGenres and
// stored in two text files in the program folder (one entry a line, CR LF).
#include "frontend/data/TGX_MusicTypes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

inline const QString GenreMapFileName = QStringLiteral("TGX_Music_GenreMap.txt");
inline const QString SpokenWordGenresFileName = QStringLiteral("TGX_Music_SpokenWordGenres.txt");

// The mapped genre of the first map entry whose genre equals Genre without regard to case;
// Genre itself when there is none.
QString GetMappedGenre(const QString& Genre);
// GenreMap.MappedGenres := the distinct mapped genres of MusicDB.Genres (case-insensitive,
// the first one met wins), sorted ordinally.
void BuildMappedGenreList();
// Every album's AlbumMappedGenres and every track's MappedGenres from their genres,
// position by position.
void UpdateMappedTrackGenres();
// Reads both files (missing files: an empty map, an unchanged spoken-word list).
void LoadGenreMappings();
// Writes both files, then rebuilds the mapped genre list and the mapped genres.
void SaveGenreMappings();

namespace TGX_GenreMap {
// Map lines as the mapping file holds them: the first line of a genre wins (case-
// insensitive); lines without "=" are skipped.
QList<tGenreMap> ParseGenreMap(const QString& text);
QString RenderGenreMap(const QList<tGenreMap>& map);
// The lines of a text file (a final line end adds no empty line; a UTF-8 BOM is skipped).
QStringList SplitLines(const QString& text);
QString DecodeText(const QByteArray& bytes);

// Layout of the genre-mapping window for a client area of Width x Height.
struct tGenreRowLayout
{
    QRect Label;    // 155 wide, text right-aligned
    QRect List;     // 170 wide
    QRect CheckBox; // 20 wide
};
struct tGenreMappingLayout
{
    int RowsPerColumn = 0;
    int ColumnHeight = 0;
    int Columns = 0;
    QList<tGenreRowLayout> Rows;
    QStringList HeaderTexts; // 14 column headers
    QList<QRect> Headers;    // right-aligned, ending at k * 360 + 352
    bool ScrollBars = false;
};
tGenreMappingLayout GenreMappingLayout(double Width, double Height, int GenreCount, const QString& SpokenWordText);

// One row of the genre-mapping window when it is saved.
struct tGenreMappingRow
{
    QString Genre;    // the row's genre (as in the library)
    QString Selected; // the drop-down text ("&" doubled, as displayed)
    bool SpokenWord = false;
};
// Applies the rows to Map and SpokenWordGenres the way the window's SAVE does (the map
// ends sorted by genre); the caller then saves.
void ApplyGenreMappingRows(const QList<tGenreMappingRow>& Rows, QList<tGenreMap>& Map, QStringList& SpokenWord);
} // namespace TGX_GenreMap
