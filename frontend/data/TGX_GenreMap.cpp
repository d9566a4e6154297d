/*
 * Maps music genres to the user's replacements and keeps the mapping and the list of spoken word
 * genres in two text files in the program folder. Loading parses "genre=mapped" lines into
 * GenreMap.Map and rebuilds the list of mapped genres from MusicDB. Saving also refreshes the
 * mapped genres stored in the albums and tracks. The settings side gets its geometry from
 * GenreMappingLayout and hands the edited rows to ApplyGenreMappingRows, which changes only the
 * map and list passed to it. Genres are compared by their lower-cased form throughout, and access
 * to MusicDB happens under CriticalSection_DBLoad.
 */
#include "frontend/data/TGX_GenreMap.h"

#include "platform/AtomicFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "frontend/data/TGX_Vars.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMutexLocker>
#include <QStringDecoder>

#include <algorithm>

namespace {
// The form in which genres are compared. Lower-casing follows the system locale, taken once at the
// first call, so a key serves comparison in memory while the files keep the original spelling.
QString GenreKey(const QString& s)
{
    static const QLocale locale = QLocale::system();
    return locale.toLower(s);
}

// Returns false for an absent file and leaves out untouched; a file that exists but cannot be
// opened raises EFOpenError, so callers can tell the two apart.
bool ReadFileIfExists(const QString& fileName, QByteArray& out)
{
    QFile f(fileName);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    out = f.readAll();
    return true;
}

QString RenderLines(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

// GetMappedGenre for many genres at once: the map's lower-cased genres in a hash (the
// first entry of a genre wins, as in the linear search), and each distinct genre text
// looked up once.
class MappedGenreLookup
{
public:
    // Copies the map as it is now, so a lookup has to be created after the last change to
    // GenreMap.Map.
    MappedGenreLookup()
    {
        for (const tGenreMap& m : GenreMap.Map) {
            const QString key = GenreKey(m.Genre);
            if (!byLower_.contains(key))
                byLower_.insert(key, m.Mapped);
        }
    }
    QString operator()(const QString& genre)
    {
        if (byLower_.isEmpty())
            return genre;
        // The cache is keyed by the exact text, which spares the locale lower-casing for repeated
        // genres; "Rock" and "rock" take one entry each.
        const auto known = seen_.constFind(genre);
        if (known != seen_.constEnd())
            return known.value();
        const auto it = byLower_.constFind(GenreKey(genre));
        const QString mapped = it != byLower_.constEnd() ? it.value() : genre;
        seen_.insert(genre, mapped);
        return mapped;
    }
    QStringList MapAll(const QStringList& genres)
    {
        if (byLower_.isEmpty())
            return genres;
        QStringList out;
        out.reserve(genres.size());
        for (const QString& g : genres)
            out.append((*this)(g));
        return out;
    }

private:
    QHash<QString, QString> byLower_;
    QHash<QString, QString> seen_;
};

void StableSortOrdinal(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a < b; });
}
} // namespace

namespace TGX_GenreMap {
QString DecodeText(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

// Accepts CR LF, lone CR and lone LF. Empty lines inside the text are kept, but a final line end
// adds none: "a\r\n\nb\n" gives "a", "", "b".
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Splits at the first "=", so the mapped name may itself contain one. Lines without "=" are
// dropped, and of several lines for one genre the first wins.
QList<tGenreMap> ParseGenreMap(const QString& text)
{
    QList<tGenreMap> map;
    QStringList seen; // lower-cased genres already mapped
    for (const QString& line : SplitLines(text)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        tGenreMap entry{line.left(eq), line.mid(eq + 1)};
        const QString key = GenreKey(entry.Genre);
        if (seen.contains(key))
            continue;
        seen.append(key);
        map.append(entry);
    }
    return map;
}

QString RenderGenreMap(const QList<tGenreMap>& map)
{
    QStringList lines;
    for (const tGenreMap& m : map)
        lines.append(m.Genre + QLatin1Char('=') + m.Mapped);
    return RenderLines(lines);
}

// Fills the columns top to bottom. With Height 600 there are (600 - 120) / 20 = 24 rows per
// column, so 50 genres need 49 / 24 + 1 = 3 columns, and scroll bars appear below a width of 1090.
tGenreMappingLayout GenreMappingLayout(double Width, double Height, int GenreCount, const QString& SpokenWordText)
{
    tGenreMappingLayout l;
    const int height = static_cast<int>(RoundHalfEven(Height));
    // A window lower than 140 pixels still gets one row per column.
    l.RowsPerColumn = std::max(1, (height - 120) / 20);
    l.ColumnHeight = l.RowsPerColumn * 20;
    l.Columns = (GenreCount - 1) / l.RowsPerColumn + 1;
    // With one row per column and no genres the formula above gives -1 / 1 + 1 = 0 columns.
    if (GenreCount <= 0)
        l.Columns = 1;
    for (int i = 0; i < GenreCount; ++i) {
        const int c = i / l.RowsPerColumn;
        tGenreRowLayout r;
        // Subtracting c * ColumnHeight restarts each column at the top: with 24 rows per column,
        // genre 24 gets c = 1 and its label at x 365, y 28.
        r.Label = QRect(c * 360 + 5, i * 20 - c * l.ColumnHeight + 28, 155, 17);
        const int y = i * 20 - c * l.ColumnHeight + 25;
        r.List = QRect(r.Label.x() + r.Label.width() + 5, y, 170, 22);
        r.CheckBox = QRect(r.List.x() + r.List.width() + 5, y, 20, 19);
        l.Rows.append(r);
    }
    for (int k = 0; k < 14; ++k) {
        l.HeaderTexts.append(k < l.Columns ? SpokenWordText + QStringLiteral(" \u2193") : QString());
        l.Headers.append(QRect(k * 360 + 352 - 155, 5, 155, 17));
    }
    l.ScrollBars = Width < l.Columns * 360 + 10;
    return l;
}

// Rebuilds SpokenWord from the rows but edits Map in place, so entries for genres without a row
// survive.
void ApplyGenreMappingRows(const QList<tGenreMappingRow>& Rows, QList<tGenreMap>& Map, QStringList& SpokenWord)
{
    SpokenWord.clear();
    auto find = [&Map](const QString& genre) -> qsizetype {
        const QString key = GenreKey(genre);
        for (qsizetype i = 0; i < Map.size(); ++i)
            if (GenreKey(Map[i].Genre) == key)
                return i;
        return -1;
    };
    for (const tGenreMappingRow& row : Rows) {
        QString shownGenre = row.Genre;
        // Selected carries "&" doubled, so the genre is doubled too before comparing: "R&B" left
        // unchanged arrives as "R&&B".
        shownGenre.replace(QLatin1String("&"), QLatin1String("&&"));
        const qsizetype at = find(row.Genre);
        if (GenreKey(row.Selected) != GenreKey(shownGenre)) {
            QString mapped = row.Selected;
            mapped.replace(QLatin1String("&&"), QLatin1String("&"));
            if (at >= 0)
                Map[at].Mapped = mapped;
            else
                Map.append(tGenreMap{row.Genre, mapped});
        } else if (at >= 0)
            Map.removeAt(at);
        // Independent of the mapping: the list takes the original genre, not the mapped one.
        if (row.SpokenWord)
            SpokenWord.append(row.Genre);
    }
    std::stable_sort(Map.begin(), Map.end(), [](const tGenreMap& a, const tGenreMap& b) { return a.Genre < b.Genre; });
}
} // namespace TGX_GenreMap

// A single step, not a chain: with A=B and B=C, A gives B. A genre without an entry comes back
// unchanged.
QString GetMappedGenre(const QString& Genre)
{
    const QString key = GenreKey(Genre);
    for (const tGenreMap& m : GenreMap.Map)
        if (GenreKey(m.Genre) == key)
            return m.Mapped;
    return Genre;
}

// Several genres mapped to one name appear once, in the spelling met first. The sort is ordinal,
// so upper case precedes lower case.
void BuildMappedGenreList()
{
    QStringList mapped, seen;
    MappedGenreLookup lookup;
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        for (const QString& g : MusicDB.Genres) {
            const QString m = lookup(g);
            const QString key = GenreKey(m);
            if (seen.contains(key))
                continue;
            seen.append(key);
            mapped.append(m);
        }
    }
    StableSortOrdinal(mapped);
    GenreMap.MappedGenres = mapped;
}

// Computes from the original genres, which stay untouched, so it can be repeated after every
// change of the map.
void UpdateMappedTrackGenres()
{
    MappedGenreLookup lookup;
    QMutexLocker lock(&CriticalSection_DBLoad);
    for (tMusic& album : MusicDB.Albums) {
        album.AlbumMappedGenres = lookup.MapAll(album.AlbumGenres);
        for (tTracks& track : album.Tracks)
            track.MappedGenres = lookup.MapAll(track.Genres);
    }
}

// Without a map file the map ends up empty, whereas a missing spoken word file leaves
// SpokenWordGenres as it was.
void LoadGenreMappings()
{
    GenreMap.Map.clear();
    QByteArray bytes;
    if (ReadFileIfExists(ProgramPath(GenreMapFileName), bytes))
        GenreMap.Map = TGX_GenreMap::ParseGenreMap(TGX_GenreMap::DecodeText(bytes));
    BuildMappedGenreList();
    if (ReadFileIfExists(ProgramPath(SpokenWordGenresFileName), bytes))
        SpokenWordGenres = TGX_GenreMap::SplitLines(TGX_GenreMap::DecodeText(bytes));
}

// Each file is replaced on its own. If writing the map throws, the lists, the tracks and the
// spoken word file are not updated.
void SaveGenreMappings()
{
    AtomicWriteFileOrThrow(ProgramPath(GenreMapFileName), TGX_GenreMap::RenderGenreMap(GenreMap.Map).toUtf8());
    BuildMappedGenreList();
    UpdateMappedTrackGenres();
    AtomicWriteFileOrThrow(ProgramPath(SpokenWordGenresFileName), RenderLines(SpokenWordGenres).toUtf8());
}
