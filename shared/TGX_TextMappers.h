#pragma once
// Small pure mappers: My Movies text codes and file extensions onto the library's
// enumerations, the fixed date format of files and the wire, text cleaning, and helpers for
// arrays of texts.
#include <QString>
#include <QStringList>
#include <QLocale>
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Types_Shared.h"

// ".mkv" -> ctMKV and so on (the extension with its dot, any letter case); ctUnknown otherwise.
tContainers GetContainer(const QString& Extension);
// "DVD", "Blu-ray", "HD DVD", "4K Ultra HD", "Digital Copy" (exact); anything else dtDVD.
tDiscTypes GetDiscType(const QString& DT);
// "Movie", "TV Serie"/"TV Series", "Music", "Documentary", "Other" (exact); else mtNotSet.
tMediaType GetMediaType(const QString& MT);
// The rating text of level ID for the region (TV ratings always of "United States"), falling
// back to the "United States" entry; "GetRating Failure" when neither exists.
QString GetRating(const QString& Region, int ID, bool TV);
// The fixed format settings: "yyyy-mm-dd" dates, "HH:mm:ss" times.
const TGXFormatSettings& GetFormatSettings();

QString RemoveSpecialChars(const QString& S);
QString RemoveFileSysChars(const QString& S);
QString SanitizeString(const QString& Str);
QString CapitalizeFirst(const QString& S);

// Ascending by UTF-16 code units (upper case before lower case), equal texts keeping their
// order; with ExtFileName the file-name parts (after the last path separator) are compared.
// Sorts Arr in place and returns it.
QStringList& SortStringArray(QStringList& Arr, bool ExtFileName);
// True when an element equals Str, both lower-cased with the system locale.
bool StringInArray(const QStringList& StrArray, const QString& Str);
QString ConvertStringArrayToString(const QStringList& Arr, const QString& Joiner);
// Appends Str unless NoDupes is set and an element equals it without regard to case.
void AddStrToArrayOfStr(const QString& Str, QStringList& StrArray, bool NoDupes);

// Locale case-insensitive equality used by the array helpers.
bool SameTextLocale(const QString& a, const QString& b);

// The same for crew members: compares and sets only Name (the identifier stays empty).
template <typename CrewList>
void AddStrToCrewMembers(const QString& Str, CrewList& CrewMembers, bool NoDupes)
{
    if (NoDupes) {
        for (const auto& m : CrewMembers)
            if (SameTextLocale(m.Name, Str)) return;
    }
    typename CrewList::value_type member{};
    member.Name = Str;
    CrewMembers.push_back(member);
}

// Boolean text as the configuration and data files store it: "True"/"False" in any letter
// case, or a number such as "1", "-1" or "0.5" (0 = False, any other = True); any other text
// gives Default.
bool StrToBoolDef(const QString& S, bool Default);
