/*
 * Turns texts into enumerations, ratings, cleaned texts and truth values, and keeps no state of
 * its own between calls. Input that matches nothing yields a fixed fallback or the caller's
 * default instead of an exception. The cleaning functions copy the accepted UTF-16 units one by
 * one into a new text and put nothing in place of those they drop. The array helpers use two
 * different orders of equality: duplicates are found through SameTextLocale, which ignores case,
 * while SortStringArray compares code units, so "Drama" and "drama" count as duplicates yet sort
 * apart.
 */
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Ratings.h"
#include <algorithm>
#include <cmath>

// The dot is part of the key: ".MKV" is lower-cased and gives ctMKV, whereas "mkv" gives
// ctUnknown.
tContainers GetContainer(const QString& Extension)
{
    // Only the input is lower-cased, so a new entry must be written in lower case or it will not
    // be found.
    static const struct
    {
        const char* ext;
        tContainers kind;
    } table[] = {
        {".iso", tContainers::ctISO},
        {".mp4", tContainers::ctMP4},
        {".m4v", tContainers::ctM4V},
        {".mkv", tContainers::ctMKV},
        {".wtv", tContainers::ctWTV},
        {".avi", tContainers::ctAVI},
        {".divx", tContainers::ctDIVX},
        {".dvx", tContainers::ctDVX},
        {".flv", tContainers::ctFLV},
        {".mov", tContainers::ctMOV},
        {".mpeg", tContainers::ctMPEG},
        {".mpg", tContainers::ctMPG},
        {".qt", tContainers::ctQT},
        {".mpeg2", tContainers::ctMPEG2},
        {".mpg2", tContainers::ctMPG2},
        {".ts", tContainers::ctTS},
        {".m2ts", tContainers::ctM2TS},
        {".wmv", tContainers::ctWMV},
        {".txt", tContainers::ctTXT},
    };
    const QString ext = Extension.toLower();
    for (const auto& e : table)
        if (ext == QLatin1String(e.ext)) return e.kind;
    return tContainers::ctUnknown;
}

// The comparison is exact, including case and blanks. As the fallback is a real disc type, a
// caller cannot tell an unknown text from a DVD.
tDiscTypes GetDiscType(const QString& DT)
{
    if (DT == QLatin1String("Blu-ray")) return tDiscTypes::dtBluray;
    if (DT == QLatin1String("HD DVD")) return tDiscTypes::dtHDDVD;
    if (DT == QLatin1String("4K Ultra HD")) return tDiscTypes::dt4KUltraHD;
    if (DT == QLatin1String("Digital Copy")) return tDiscTypes::dtDigitalCopy;
    return tDiscTypes::dtDVD;
}

// Unlike GetDiscType, an unknown text has a value of its own here, so callers can tell it from a
// real media type.
tMediaType GetMediaType(const QString& MT)
{
    if (MT == QLatin1String("Movie")) return tMediaType::mtMovie;
    if (MT == QLatin1String("TV Serie") || MT == QLatin1String("TV Series")) return tMediaType::mtTV;
    if (MT == QLatin1String("Music")) return tMediaType::mtMusic;
    if (MT == QLatin1String("Documentary")) return tMediaType::mtDoc;
    if (MT == QLatin1String("Other")) return tMediaType::mtOther;
    return tMediaType::mtNotSet;
}

QString GetRating(const QString& Region, int ID, bool TV)
{
    const QString us = QStringLiteral("United States");
    const QString region = TV ? us : Region;
    // Region and TV flag together form the key, so a region that has only a film entry is not
    // found for a TV rating. The first matching entry wins.
    auto find = [&](const QString& name) -> const tRatingsMap* {
        for (const tRatingsMap& e : RatingsMap)
            if (e.Region == name && e.TV == TV) return &e;
        return nullptr;
    };
    const tRatingsMap* entry = find(region);
    // For a film this second search covers regions without a table. For TV the region was already
    // "United States", so it repeats the first search and a miss ends in the failure text.
    if (!entry) entry = find(us);
    if (!entry) return QStringLiteral("GetRating Failure");
    return entry->Rating(ID);
}

const TGXFormatSettings& GetFormatSettings() { return FixedFormatSettings(); }

// Drops most ASCII punctuation and the degree sign but keeps blanks, hyphen, dot, underscore,
// backquote and tilde. Blanks are not merged: "Tom & Jerry: 2" becomes "Tom  Jerry 2" with two
// blanks after Tom.
QString RemoveSpecialChars(const QString& S)
{
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        const bool drop = (u >= 0x21 && u <= 0x2C) || u == 0x2F || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x5E) || (u >= 0x7B && u <= 0x7D) || u == 0xB0;
        if (!drop) out.append(c);
    }
    return out;
}

// Removes the characters Windows does not allow in a file name, control characters included. Both
// path separators go too, so this is meant for one name and not for a whole path: "a/b:c" becomes
// "abc". Dots and blanks stay, and a text made up of dropped characters comes back empty.
QString RemoveFileSysChars(const QString& S)
{
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        const bool drop = u < 0x20 || u == '"' || u == '*' || u == '/' || u == ':' || u == '<' || u == '>' || u == '?' || u == '\\' || u == '|';
        if (!drop) out.append(c);
    }
    return out;
}

// Drops NUL, tab, line feed and carriage return without putting a blank in their place, so two
// lines "a" and "b" become "ab". Other control characters are kept.
QString SanitizeString(const QString& Str)
{
    QString out;
    out.reserve(Str.size());
    for (const QChar c : Str) {
        const char16_t u = c.unicode();
        if (u != 0 && u != 9 && u != 10 && u != 13) out.append(c);
    }
    return out;
}

// Changes ASCII letters only: "a" (0x61) less 0x20 is "A" (0x41). A text starting with an accented
// letter, a digit or a blank is returned as it is.
QString CapitalizeFirst(const QString& S)
{
    if (S.isEmpty()) return S;
    const char16_t u = S.at(0).unicode();
    if (u < 'a' || u > 'z') return S;
    QString out = S;
    out[0] = QChar(u - 0x20);
    return out;
}

namespace {
// Takes whichever separator comes last, so mixed paths work: in "C:\a/b.mkv" they stand at 2 and
// 4, giving "b.mkv". lastIndexOf returns -1 when nothing is found, so a text without either
// separator is returned whole.
QString fileNamePart(const QString& s)
{
    const int i = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
    return i < 0 ? s : s.mid(i + 1);
}
} // namespace

QStringList& SortStringArray(QStringList& Arr, bool ExtFileName)
{
    // A stable sort gives exactly the order of repeated neighbour swaps of greater pairs.
    std::stable_sort(Arr.begin(), Arr.end(), [ExtFileName](const QString& a, const QString& b) {
        // With file names compared, "b/A.mkv" sorts before "a/B.mkv". Files of the same name in
        // different folders compare equal and keep their order, which is why the sort has to be
        // stable.
        if (ExtFileName) return QString::compare(fileNamePart(a), fileNamePart(b), Qt::CaseSensitive) < 0;
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return Arr;
}

// The result depends on the system's locale: where "I" lower-cases to a dotless i, as in Turkish,
// "TITLE" and "title" may differ. Do not use it for fixed keywords.
bool SameTextLocale(const QString& a, const QString& b)
{
    const QLocale loc = QLocale::system();
    return loc.toLower(a) == loc.toLower(b);
}

bool StringInArray(const QStringList& StrArray, const QString& Str)
{
    for (const QString& s : StrArray)
        if (SameTextLocale(s, Str)) return true;
    return false;
}

QString ConvertStringArrayToString(const QStringList& Arr, const QString& Joiner)
{
    return Arr.join(Joiner);
}

// With NoDupes the spelling already in the array stays: adding "drama" to an array holding "Drama"
// changes nothing.
void AddStrToArrayOfStr(const QString& Str, QStringList& StrArray, bool NoDupes)
{
    if (NoDupes && StringInArray(StrArray, Str)) return;
    StrArray.append(Str);
}

// Tries the two words first, without trimming, and then a number. " 1 " is therefore True, while "
// True " is neither and gives Default.
bool StrToBoolDef(const QString& S, bool Default)
{
    if (S.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (S.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // A number, blanks around it allowed: 0 is False, any other number True.
    const QString t = S.trimmed();
    // An empty or blank text means no value, not False.
    if (t.isEmpty()) return Default;
    bool ok = false;
    // The C locale keeps the decimal point fixed, so "0.5" reads the same on a system that writes
    // a decimal comma.
    const double d = QLocale::c().toDouble(t, &ok);
    // NaN compares unequal to 0.0 and would otherwise count as True.
    if (!ok || std::isnan(d)) return Default;
    return d != 0.0;
}
