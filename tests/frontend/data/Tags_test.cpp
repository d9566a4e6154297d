// Tag reading over audio files generated at run time.
#include "tests/support/AudioFixtures.h"
#include "frontend/data/TGX_Tags.h"
#include "platform/PathMap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace AudioFixtures;

namespace {
// Gives each test its own artist and album folders in a temporary directory, which is removed with
// the object. The folder names matter, because GetTags uses them where tags are absent.
struct Library
{
    QTemporaryDir tmp;
    // <tmp>/Artist Folder/Album Folder/
    QString folder() const { return tmp.path() + "/Artist Folder/Album Folder/"; }
    Library() { QDir().mkpath(folder()); }
    // Writes the audio first and then tags it. Without fields WriteTags is not called at all,
    // which the tests for untagged files and for the ID3v1 tag rely on. EXPECT is used because the
    // ASSERT macros only work in functions that return void.
    QString make(const QString& name, Format f, int ms, const Fields& fields = {})
    {
        const QString path = folder() + name + "." + Extension(f);
        WriteAudio(path, f, ms);
        if (!fields.isEmpty()) {
            EXPECT_TRUE(WriteTags(path, fields)) << name.toStdString();
        }
        return path;
    }
    // A file that can't be opened reads as empty, so a picture that was not written shows up as a
    // failed comparison.
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

const QList<Format> AllFormats = {Format::Wav, Format::Mp3, Format::Flac, Format::OggVorbis, Format::Opus, Format::M4a};

std::string Name(Format f) { return Extension(f).toStdString(); }
} // namespace

TEST(GetTags, ReadsEveryFieldInEachFormat)
{
    Library lib;
    // The artist value splits at ; and / into three pieces, and the last is dropped because it
    // repeats the first in another case. The all-capitals album artist is respelled. DATE ends up
    // in Year and LABEL in Publisher.
    const Fields fields{
        {"ALBUM", {"Blue Train"}},
        {"ARTIST", {"Artist A;Artist B/artist a"}},
        {"ALBUMARTIST", {"VARIOUS ARTISTS"}},
        {"TITLE", {"Moment's Notice"}},
        {"TRACKNUMBER", {"2/5"}},
        {"DATE", {"1957"}},
        {"LABEL", {"Blue Note"}},
        {"COMMENT", {"remastered"}},
        {"GENRE", {"Jazz; Hard Bop"}},
        {"COMPOSER", {"John Coltrane"}},
    };
    for (Format f : AllFormats) {
        SCOPED_TRACE(Name(f));
        const tTagsRecord r = GetTags(lib.make("t", f, 12000, fields));
        EXPECT_FALSE(r.UnreadableTags);
        EXPECT_EQ(r.Album, "Blue Train");
        EXPECT_EQ(r.Artist, QStringList({"Artist A", "Artist B"}));
        EXPECT_EQ(r.AlbumArtist, QStringList({"Various Artists"}));
        EXPECT_EQ(r.Title, "Moment's Notice");
        EXPECT_EQ(r.TrackNum, "2/5");
        EXPECT_EQ(r.Year, "1957");
        EXPECT_EQ(r.Publisher, "Blue Note");
        EXPECT_EQ(r.Comment, "remastered");
        EXPECT_EQ(r.Genres, QStringList({"Jazz", "Hard Bop"}));
        EXPECT_EQ(r.Composers, QStringList({"John Coltrane"}));
        // DATE fills Year only; RecDate has its own field, RECORDINGDATE, which is not written
        // here.
        EXPECT_TRUE(r.RecDate.isEmpty());
        if (f == Format::Mp3) {
            EXPECT_NEAR(r.Playtime, 12, 1); // the frame count decides
        } else {
            EXPECT_EQ(r.Playtime, 12);
        }
    }
}

TEST(GetTags, PlayTimeInSecondsRoundsHalfToEvenAndKeepsLongFiles)
{
    struct Case
    {
        int ms;
        qint32 seconds;
    };
    // Exact halves go to the even second: 239.5 gives 240, but 240.5 also gives 240 and 241.5
    // gives 242. Plain rounding up would fail on 240500.
    const Case cases[] = {{239500, 240}, {240500, 240}, {241500, 242}, {1499, 1}, {0, 0}, {2400000, 2400},
        {10800000, 10800}}; // three hours stays three hours
    for (const Case& c : cases)
        EXPECT_EQ(TGX_Tags::PlaytimeSeconds(c.ms), c.seconds) << c.ms;

    Library lib; // a 3-hour audiobook (the stream header gives the length)
    const tTagsRecord r = GetTags(lib.make("book", Format::Flac, 10800000, {{"TITLE", {"Chapter 1"}}}));
    EXPECT_EQ(r.Playtime, 10800);
    // 2500 ms is 2.5 seconds and gives 2, so the rounding also holds for a length read from a real
    // file.
    const tTagsRecord half = GetTags(lib.make("half", Format::Wav, 2500, {{"TITLE", {"x"}}}));
    EXPECT_EQ(half.Playtime, 2);
}

TEST(GetTags, FileWithoutTagsGivesTheTagMissingRecord)
{
    Library lib;
    for (Format f : AllFormats) {
        SCOPED_TRACE(Name(f));
        const QString path = lib.make("untagged", f, 3000);
        // With no tags at all, only the album and title come from the path. The artist is the
        // placeholder and not the artist folder, unlike in a file that has some tags. The title
        // keeps its extension, and the publisher stays empty.
        const tTagsRecord r = GetTags(path);
        EXPECT_TRUE(r.UnreadableTags);
        EXPECT_EQ(r.Album, "Album Folder");
        EXPECT_EQ(r.Title, "untagged." + Extension(f));
        EXPECT_EQ(r.Artist, QStringList{"Tag Missing"});
        EXPECT_EQ(r.AlbumArtist, QStringList{"Tag Missing"});
        EXPECT_EQ(r.TrackNum, "Tag Missing");
        EXPECT_EQ(r.Year, "Tag Missing");
        EXPECT_EQ(r.RecDate, "Tag Missing");
        EXPECT_EQ(r.Genres, QStringList{"Tag Missing"});
        EXPECT_EQ(r.Composers, QStringList{"Tag Missing"});
        EXPECT_TRUE(r.Publisher.isEmpty());
        // The MP3 length comes from whole frames and need not be exactly 3 seconds, so it is left
        // out here.
        if (f != Format::Mp3) {
            EXPECT_EQ(r.Playtime, 3);
        }
    }
}

TEST(GetTags, BrokenAndForeignFilesNeverCrash)
{
    Library lib;
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The lengths are given explicitly because these bytes contain zeros, which would otherwise
    // end the string early.
    QByteArray truncatedFlac = QByteArray("fLaC\x00\x00\x00\x22", 8) + QByteArray(10, '\x01');
    QByteArray brokenId3 = QByteArray("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + QByteArray(100, '\xFF');
    // The literal is split after \x08 because the f of "ftyp" is a hex digit and would be read as
    // part of the escape.
    QByteArray brokenMp4 = QByteArray("\x00\x00\x00\x08"
                                      "ftyp"
                                      "\xFF\xFF\xFF\xFF"
                                      "moov",
                               16) +
        QByteArray(50, 'x');
    const Case cases[] = {
        {"empty.mp3", QByteArray()},
        {"empty.flac", QByteArray()},
        {"text.mp3", QByteArray("this is not audio at all\n").repeated(50)},
        {"text.ogg", QByteArray("OggS but not really").repeated(10)},
        {"short.flac", truncatedFlac},
        {"brokenid3.mp3", brokenId3},
        {"broken.m4a", brokenMp4},
        {"noextension", QByteArray("RIFF")},
        {"picture.jpg", FakeJpeg(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = lib.folder() + c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Each broken file must give the same kind of record as an untagged one, with play time 0.
        // An exception would fail the test.
        const tTagsRecord r = GetTags(path);
        EXPECT_TRUE(r.UnreadableTags);
        EXPECT_EQ(r.Title, QString::fromLatin1(c.name));
        EXPECT_EQ(r.Album, "Album Folder");
        EXPECT_EQ(r.Playtime, 0);
        EXPECT_FALSE(GetTagCoverArt(path, lib.folder() + "cover"));
    }
    // A path that doesn't exist is also reported through UnreadableTags and not by an exception.
    const tTagsRecord missing = GetTags(lib.folder() + "does-not-exist.mp3");
    EXPECT_TRUE(missing.UnreadableTags);
}

TEST(GetTags, GapsAreFilledFromFolderAndFileNames)
{
    Library lib;
    // One tag is enough to make the file count as readable, and the gaps are then filled field by
    // field. The album comes from the folder, the artist from the folder above it and the genre
    // gets its own placeholder. The other fields checked here stay empty.
    const tTagsRecord r = GetTags(lib.make("only-title", Format::Flac, 1000, {{"TITLE", {"Just a title"}}}));
    EXPECT_FALSE(r.UnreadableTags);
    EXPECT_EQ(r.Title, "Just a title");
    EXPECT_EQ(r.Album, "Album Folder");
    EXPECT_EQ(r.Artist, QStringList{"Artist Folder"});
    EXPECT_TRUE(r.AlbumArtist.isEmpty());
    EXPECT_EQ(r.Genres, QStringList{"Genre Tag Missing"});
    EXPECT_TRUE(r.Composers.isEmpty());
    EXPECT_TRUE(r.Year.isEmpty());
    EXPECT_TRUE(r.TrackNum.isEmpty());

    // Without a title, the file name including its extension takes its place.
    const tTagsRecord g = GetTags(lib.make("only-genre", Format::OggVorbis, 1000, {{"GENRE", {"Folk"}}}));
    EXPECT_EQ(g.Title, "only-genre.ogg");
    EXPECT_EQ(g.Genres, QStringList{"Folk"});
}

TEST(GetTags, MultipleValuesAndLaterSingleValuesWin)
{
    Library lib;
    // List fields gather the pieces of all their values, trimmed and without repeats, so "Two;one"
    // adds only Two. A single field such as the title is overwritten by each later value, so
    // "Second" remains.
    const tTagsRecord r = GetTags(lib.make("multi", Format::OggVorbis, 1000,
        {{"ARTIST", {"One", "Two;one", "  Three  "}},
            {"TITLE", {"First", "Second"}},
            {"GENRE", {"Rock", "ROCK/Blues"}},
            {"RECORDINGDATE", {"1999-05-01"}}}));
    EXPECT_EQ(r.Artist, QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(r.Title, "Second");
    EXPECT_EQ(r.Genres, QStringList({"Rock", "Blues"}));
    EXPECT_EQ(r.RecDate, "1999-05-01");
}

TEST(GetTags, Latin1TextOfAnId3v1Tag)
{
    Library lib;
    // Made without fields, so the ID3v1 tag appended next is the only tag in the file.
    const QString path = lib.make("v1", Format::Mp3, 2000);
    // The bytes E9 and F6 are é and ö in Latin-1. "D\xE9" and "but" are separate literals because
    // b is a hex digit and would extend the escape. Genre number 17 is Rock in the ID3v1 list.
    AppendId3v1(path, "Caf\xE9 au lait", "Bj\xF6rk", "D\xE9"
                                                     "but",
        "1993", 17);
    const tTagsRecord r = GetTags(path);
    EXPECT_FALSE(r.UnreadableTags);
    EXPECT_EQ(r.Title, QString::fromUtf8("Café au lait"));
    EXPECT_EQ(r.Artist, QStringList{QString::fromUtf8("Björk")});
    EXPECT_EQ(r.Album, QString::fromUtf8("Début"));
    EXPECT_EQ(r.Year, "1993");
    EXPECT_EQ(r.Genres, QStringList{"Rock"});
}

TEST(GetTags, SplitAddRules)
{
    // SplitAdd adds to a list that may already hold entries. before is that list, after is what it
    // must hold at the end, and various turns on the respelling of "VARIOUS ARTISTS".
    struct Case
    {
        QString value;
        QStringList before;
        bool various;
        QStringList after;
    };
    // The respelling needs both the flag and the all-capitals form, and spaces around it don't
    // matter. Empty pieces are dropped, and a repeat keeps the spelling already in the list, so
    // Pop adds nothing to POP. A slash always separates, which turns AC/DC into two entries. The
    // Élan case shows that letters outside ASCII are also compared without case.
    const Case cases[] = {
        {"Artist A;Artist B/artist a", {}, false, {"Artist A", "Artist B"}},
        {"AC/DC", {}, false, {"AC", "DC"}},
        {" VARIOUS ARTISTS ", {}, true, {"Various Artists"}},
        {"VARIOUS ARTISTS", {}, false, {"VARIOUS ARTISTS"}},
        {"Various artists", {}, true, {"Various artists"}},
        {"x;;y;", {}, false, {"x", "y"}},
        {"", {}, false, {}},
        {"Pop", {"POP"}, false, {"POP"}},
        // The untrimmed piece is compared: " pop" is not "pop".
        {"Pop; pop", {}, false, {"Pop", "pop"}},
        {QString::fromUtf8("Élan;élan"), {}, false, {QString::fromUtf8("Élan")}},
    };
    for (const Case& c : cases) {
        // SplitAdd changes the list in place, so it gets a copy of the constant case.
        QStringList list = c.before;
        TGX_Tags::SplitAdd(c.value, list, c.various);
        EXPECT_EQ(list, c.after) << c.value.toStdString();
    }
}

TEST(GetTags, DispatchNamesOfTheTagReader)
{
    EXPECT_EQ(TGX_Tags::DispatchName("DATE"), "YEAR");
    EXPECT_EQ(TGX_Tags::DispatchName("LABEL"), "PUBLISHER");
    EXPECT_EQ(TGX_Tags::DispatchName("ARTIST"), "ARTIST");
    // Names are matched with their case, so "date" is not turned into YEAR. A name without a
    // mapping comes back unchanged.
    EXPECT_EQ(TGX_Tags::DispatchName("date"), "date");
}

TEST(GetTags, HugeEmbeddedPictureIsNoProblem)
{
    Library lib;
    const QString path = lib.make("big", Format::Mp3, 1000, {{"TITLE", {"Big"}}});
    // This is 12 MiB, or 12,582,912 bytes. The title must still be readable beside it, and the
    // picture must come out byte for byte.
    const QByteArray huge = FakeJpeg(12 * 1024 * 1024);
    ASSERT_TRUE(AddPictures(path, {{huge, "image/jpeg"}}));
    EXPECT_EQ(GetTags(path).Title, "Big");
    ASSERT_TRUE(GetTagCoverArt(path, lib.folder() + "big"));
    EXPECT_EQ(lib.read(lib.folder() + "big.jpg"), huge);
}

TEST(GetTagCoverArt, WritesEachPictureAsStored)
{
    Library lib;
    const QByteArray png = FakePng(300), jpeg = FakeJpeg(500);
    for (Format f : AllFormats) {
        SCOPED_TRACE(Name(f));
        const QString path = lib.make("pics", f, 1000, {{"TITLE", {"p"}}});
        // GetTagCoverArt takes a target path without extension and adds one for each picture, so
        // these two pictures end up in two files.
        ASSERT_TRUE(AddPictures(path, {{png, "image/png"}, {jpeg, "image/jpeg"}}));
        // The format is part of the name because the loop shares one folder. With a common name,
        // pictures left by one format could hide a failure in the next.
        const QString img = lib.folder() + "cover_" + Extension(f);
        EXPECT_TRUE(GetTagCoverArt(path, img));
        EXPECT_EQ(lib.read(img + ".png"), png);
        EXPECT_EQ(lib.read(img + ".jpg"), jpeg);
        EXPECT_FALSE(QFile::exists(img + ".gif"));
        // The tags stay readable with pictures present.
        EXPECT_EQ(GetTags(path).Title, "p");
    }
}

TEST(GetTagCoverArt, FormatsLaterPicturesAndFilesWithoutPictures)
{
    Library lib;
    const QString none = lib.make("none", Format::Flac, 1000, {{"TITLE", {"n"}}});
    EXPECT_FALSE(GetTagCoverArt(none, lib.folder() + "none"));

    // The two JPEGs differ in size so that the test can tell which of them was kept.
    const QByteArray first = FakeJpeg(100), second = FakeJpeg(200), gif = FakeGif(80), bmp = FakeBmp(90);
    const QString many = lib.make("many", Format::Mp3, 1000, {{"TITLE", {"m"}}});
    // Both JPEGs go to many.jpg, and the later one replaces the earlier. The TIFF is skipped
    // without spoiling the result, which is true because other pictures were written.
    ASSERT_TRUE(AddPictures(many, {{first, "image/jpeg"}, {gif, "image/gif"}, {bmp, "image/bmp"}, {second, "image/jpeg"}, {QByteArray("II*\0 tiff", 9), "image/tiff"}}));
    EXPECT_TRUE(GetTagCoverArt(many, lib.folder() + "many"));
    EXPECT_EQ(lib.read(lib.folder() + "many.jpg"), second);
    EXPECT_EQ(lib.read(lib.folder() + "many.gif"), gif);
    EXPECT_EQ(lib.read(lib.folder() + "many.bmp"), bmp);
    EXPECT_FALSE(QFile::exists(lib.folder() + "many.tiff"));

    const QString onlyTiff = lib.make("tiff", Format::Flac, 1000, {{"TITLE", {"t"}}});
    ASSERT_TRUE(AddPictures(onlyTiff, {{QByteArray("II*\0 tiff", 9), "image/tiff"}}));
    // When the only picture has an unsupported format nothing is written, and the result is the
    // same as for a file without pictures.
    EXPECT_FALSE(GetTagCoverArt(onlyTiff, lib.folder() + "tiff"));
}

TEST(GetTagCoverArt, PictureFormatFromBytesThenMime)
{
    struct Case
    {
        QByteArray data;
        QString mime;
        QString ext;
    };
    // The MIME type counts only when the bytes are not recognised, so a JPEG labelled image/png
    // still gives jpg. "image/JPG" is accepted like "image/jpeg", and an unsupported type gives an
    // empty extension. Empty data gives an empty extension too, even when the MIME type is a known
    // one.
    const Case cases[] = {
        {FakeJpeg(), "image/png", "jpg"}, // the bytes decide
        {FakePng(), "", "png"},
        {FakeGif(), "image/jpeg", "gif"},
        {FakeBmp(), "", "bmp"},
        {QByteArray("????"), "image/jpeg", "jpg"},
        {QByteArray("????"), "image/JPG", "jpg"},
        {QByteArray("????"), "image/webp", ""},
        {QByteArray(), "image/png", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGX_Tags::PictureExtension(c.data, c.mime), c.ext) << c.mime.toStdString();
}

TEST(GetTagCoverArt, UnwritableTargetRaises)
{
    Library lib;
    const QString path = lib.make("p", Format::Flac, 1000, {{"TITLE", {"p"}}});
    ASSERT_TRUE(AddPictures(path, {{FakePng(), "image/png"}}));
    // Missing target folders are not created. The failure is thrown, which keeps it apart from the
    // false result that means no picture was written.
    EXPECT_ANY_THROW(GetTagCoverArt(path, lib.folder() + "no/such/folder/cover"));
}

TEST(GetTags, WindowsPathsAreMappedAndLocalNamesKept)
{
    Library lib;
    const QString path = lib.make("mapped", Format::Flac, 1000, {{"TITLE", {"Mapped"}}});
    // The path map is one shared object, so it is cleared before use and again after the call.
    // Otherwise this mapping could affect other tests.
    PathMap::instance().clear();
    PathMap::instance().add("M:\\Music", lib.tmp.path());
    // The mapped prefix is replaced by the temporary directory and the remaining backslashes act
    // as folder separators, which leads to the file made above. The album shows that the tags were
    // read from there.
    const tTagsRecord r = GetTags("M:\\Music\\Artist Folder\\Album Folder\\mapped.flac");
    PathMap::instance().clear();
    EXPECT_FALSE(r.UnreadableTags);
    EXPECT_EQ(r.Title, "Mapped");
    EXPECT_EQ(r.Album, "Album Folder");

    // A local name that holds a backslash is used as it is.
    const QString odd = lib.folder() + "AC\\DC.flac";
    WriteAudio(odd, Format::Flac, 1000);
    ASSERT_TRUE(WriteTags(odd, {{"TITLE", {"Odd"}}}));
    // On Linux a backslash is an ordinary character in a file name. Reading the title back proves
    // that it was not turned into a folder separator, which would have pointed to a file DC.flac
    // in a folder AC.
    EXPECT_EQ(GetTags(odd).Title, "Odd");
}
