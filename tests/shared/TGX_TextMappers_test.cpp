// Text and code mappers.
#include <gtest/gtest.h>
#include "shared/TGX_TextMappers.h"

// Feeds literal texts to the mapping and cleaning functions and compares the results, with no
// fixture or shared state to set up. Much of it pins how strict each function is: GetContainer,
// StringInArray and StrToBoolDef ignore case, while GetDiscType and GetMediaType compare exactly.
// Texts that are not recognised give a fall-back value and no error. The list tests cover sort
// order and the handling of duplicates.
TEST(TextMappers, GetContainer)
{
    // The leading dot is part of the extension, so "mkv" without it is unknown.
    const struct
    {
        const char* ext;
        tContainers kind;
    } cases[] = {
        {".iso", ctISO},
        {".ISO", ctISO},
        {".Mkv", ctMKV},
        {".mp4", ctMP4},
        {".m4v", ctM4V},
        {".wtv", ctWTV},
        {".avi", ctAVI},
        {".divx", ctDIVX},
        {".dvx", ctDVX},
        {".flv", ctFLV},
        {".mov", ctMOV},
        {".mpeg", ctMPEG},
        {".mpg", ctMPG},
        {".qt", ctQT},
        {".mpeg2", ctMPEG2},
        {".mpg2", ctMPG2},
        {".ts", ctTS},
        {".m2ts", ctM2TS},
        {".wmv", ctWMV},
        {".txt", ctTXT},
        {"mkv", ctUnknown},
        {".webm", ctUnknown},
        {"", ctUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(GetContainer(c.ext), c.kind) << c.ext;
}

TEST(TextMappers, DiscAndMediaTypes)
{
    EXPECT_EQ(GetDiscType("DVD"), dtDVD);
    EXPECT_EQ(GetDiscType("Blu-ray"), dtBluray);
    EXPECT_EQ(GetDiscType("HD DVD"), dtHDDVD);
    EXPECT_EQ(GetDiscType("4K Ultra HD"), dt4KUltraHD);
    EXPECT_EQ(GetDiscType("Digital Copy"), dtDigitalCopy);
    // An unknown disc type reads as dtDVD, so a result of dtDVD does not prove that the text was
    // "DVD".
    EXPECT_EQ(GetDiscType("blu-ray"), dtDVD);
    EXPECT_EQ(GetMediaType("Movie"), mtMovie);
    // Both spellings, with and without the final s, are accepted.
    EXPECT_EQ(GetMediaType("TV Serie"), mtTV);
    EXPECT_EQ(GetMediaType("TV Series"), mtTV);
    EXPECT_EQ(GetMediaType("Music"), mtMusic);
    EXPECT_EQ(GetMediaType("Documentary"), mtDoc);
    EXPECT_EQ(GetMediaType("Other"), mtOther);
    // Unlike disc types, an unknown media type has its own value, separate from mtOther.
    EXPECT_EQ(GetMediaType("movie"), mtNotSet);
}

TEST(TextMappers, CleaningTexts)
{
    // Hyphen, dot, underscore, backquote, tilde and blanks stay, as do the accented and Chinese
    // letters; brackets, other punctuation and the degree sign go. Blanks are not merged, so the
    // two around the removed run end up side by side.
    EXPECT_EQ(RemoveSpecialChars(QString::fromUtf8("A-b.c_d `~ (x) !\"#$%&'*+,/:;<=>?@[\\]^{|}\u00b0 \u00e9\u4e2d")),
        QString::fromUtf8("A-b.c_d `~ x  \u00e9\u4e2d"));
    // Parentheses stay here, unlike above, while tabs and other control characters go.
    EXPECT_EQ(RemoveFileSysChars(QString::fromUtf8("a\"*/:<>?\\|b\tc\x01 (d)")), "abc (d)");
    // The null character is added separately because one inside the literal would end the string
    // there.
    EXPECT_EQ(SanitizeString(QString("a\tb\nc\rd") + QChar(0) + "e f"), "abcde f");
    EXPECT_EQ(CapitalizeFirst("abc"), "Abc");
    EXPECT_EQ(CapitalizeFirst(QString::fromUtf8("\u00e9t\u00e9")), QString::fromUtf8("\u00e9t\u00e9"));
    EXPECT_EQ(CapitalizeFirst("1a"), "1a");
    EXPECT_EQ(CapitalizeFirst(""), "");
}

TEST(TextMappers, StringArrays)
{
    QStringList a{"banana", "Cherry", "apple", "Apple", "cherry"};
    // The order is by character code, so capitals come before small letters: "Cherry" precedes
    // "apple".
    EXPECT_EQ(SortStringArray(a, false), QStringList({"Apple", "Cherry", "apple", "banana", "cherry"}));
    QStringList files{"/z/b.txt", "C:\\a\\c.txt", "/a/a.txt", "/y/b.txt"};
    // With true, the key is the file name after the last slash of either kind. The two b.txt files
    // are equal by that key and keep their input order, /z before /y.
    EXPECT_EQ(SortStringArray(files, true), QStringList({"/a/a.txt", "/z/b.txt", "/y/b.txt", "C:\\a\\c.txt"}));
    EXPECT_TRUE(StringInArray({"One", "Two"}, "two"));
    EXPECT_FALSE(StringInArray({"One", "Two"}, "three"));
    EXPECT_EQ(ConvertStringArrayToString({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(ConvertStringArrayToString({}, ", "), "");
    QStringList list{"Rock"};
    // The last argument asks for duplicates to be refused, ignoring case; with false the same text
    // is appended again.
    AddStrToArrayOfStr("rock", list, true);
    EXPECT_EQ(list.size(), 1);
    AddStrToArrayOfStr("rock", list, false);
    EXPECT_EQ(list.size(), 2);
    QList<tCrewMember> crew;
    AddStrToCrewMembers("Jane Doe", crew, true);
    AddStrToCrewMembers("JANE DOE", crew, true);
    ASSERT_EQ(crew.size(), 1);
    // A member added by name alone has no ID.
    EXPECT_TRUE(crew[0].ID.isEmpty());
    AddStrToCrewMembers("JANE DOE", crew, false);
    EXPECT_EQ(crew.size(), 2);
}

TEST(TextMappers, BooleanTextsAndFormat)
{
    // A number is true unless it is zero, fractions included, and blanks around it are ignored.
    // Anything else returns the default, which is why "yes" appears with both; "1x" is not read as
    // 1.
    const struct
    {
        const char* text;
        bool def;
        bool expected;
    } cases[] = {
        {"True", false, true},
        {"TRUE", false, true},
        {"false", true, false},
        {"1", false, true},
        {"0", true, false},
        {"-1", false, true},
        {"7", false, true},
        {"yes", false, false},
        {"yes", true, true},
        {"", true, true},
        {" 1 ", false, true},
        {"0.0", true, false},
        {"2.5", false, true},
        {"1x", false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToBoolDef(c.text, c.def), c.expected) << c.text;
    // The letters mm stand for the month in the date format and for minutes in the time format.
    EXPECT_EQ(GetFormatSettings().ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(GetFormatSettings().LongTimeFormat, "HH:mm:ss");
}
