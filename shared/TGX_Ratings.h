#pragma once
// Parental-rating texts per region (Languages/Ratings.xml).
#include <QString>
#include <QStringList>
#include <QList>
#include <array>
#include <stdexcept>

// Rating texts indexed by level -2..9 (Ratings[level]); other levels are no valid index.
struct tRatingTexts
{
    static constexpr int Low = -2, High = 9;
    std::array<QString, High - Low + 1> Items;
    QString& operator[](int level) { return Items.at(index(level)); }
    const QString& operator[](int level) const { return Items.at(index(level)); }
    static bool Valid(int level) { return level >= Low && level <= High; }

private:
    static std::size_t index(int level)
    {
        if (!Valid(level)) throw std::out_of_range("rating level out of range");
        return static_cast<std::size_t>(level - Low);
    }
};

struct tRatingsMap
{
    QString Region;
    bool TV = false;      // the entry holds TV ratings
    tRatingTexts Ratings; // rating text per level -2..9

    // The text of a level; levels outside -2..9 have none (empty).
    QString Rating(int level) const { return tRatingTexts::Valid(level) ? Ratings[level] : QString(); }
    // Sets the text of a level; levels outside -2..9 are ignored.
    void SetRating(int level, const QString& text)
    {
        if (tRatingTexts::Valid(level)) Ratings[level] = text;
    }
};

// Loaded once at start-up on the main thread, read-only afterwards.
// Reset by ResetRatingsGlobals.
struct tRatingsState
{
    QList<tRatingsMap> RatingsMap;
    QStringList Regions; // names of the non-TV regions, file order
};
inline tRatingsState RatingsState;
// The names the code uses.
inline QList<tRatingsMap>& RatingsMap = RatingsState.RatingsMap;
inline QStringList& Regions = RatingsState.Regions;

// Puts every global of this header back to its first value (locks excepted); the tests run
// it before every test.
#include "platform/GlobalsReset.h"
inline void ResetRatingsGlobals()
{
    RatingsState = tRatingsState{};
}
inline const tGlobalsResetRegistrar RatingsGlobalsRegistrar{ResetRatingsGlobals};

// Fills RatingsMap (one entry per region element of the document element) and appends the
// non-TV region names to Regions. A missing file (EFOpenError), a file larger than
// cMaxRatingsFileBytes (EReadError, before it is read), text that is not XML (EXMLDocError)
// and a level that is not an integer (EConvertError) raise to the caller. Levels outside
// -2..9 are skipped.
inline constexpr qint64 cMaxRatingsFileBytes = qint64(4) << 20;
void LoadRatingsMap(const QString& FileName);
