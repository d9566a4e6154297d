#pragma once
// Parental-rating texts per region (Languages/Ratings.xml).
#include <QString>
#include <QStringList>
#include <QList>
#include <array>

struct tRatingsMap
{
    static constexpr int Low = -2, High = 9;
    QString Region;
    bool TV = false;                               // the entry holds TV ratings
    std::array<QString, High - Low + 1> Items;     // rating text per level -2..9

    // The text of a level; levels outside -2..9 have none (empty).
    QString Rating(int level) const
    {
        return (level < Low || level > High) ? QString() : Items[static_cast<std::size_t>(level - Low)];
    }
    void SetRating(int level, const QString& text)
    {
        if (level >= Low && level <= High) Items[static_cast<std::size_t>(level - Low)] = text;
    }
};

// Loaded once at start-up on the main thread, read-only afterwards.
inline QList<tRatingsMap> RatingsMap;
inline QStringList Regions;                        // names of the non-TV regions, file order

// Fills RatingsMap (one entry per region element of the document element) and appends the
// non-TV region names to Regions. A missing file (EFOpenError), text that is not XML
// (EXMLDocError) and a level that is not an integer (EConvertError) raise to the caller.
// Levels outside -2..9 are skipped.
void LoadRatingsMap(const QString& FileName);
