/*
 * Checks the binary stream that TQueltDynamic writes and reads: the exact bytes, the sizes it
 * reports, the faults it raises and the values that come back. A stream is a four-byte header
 * (format, options, two-byte version) followed by a body in which fixed fields sit at aligned
 * offsets and strings and arrays appear in place as a count and their content. The layout tests
 * compare the body with an image built by hand, and the others encode a fixture value, sometimes
 * damage or cut it, and decode it from memory, a buffer or a file. The tests share no state; those
 * that need files make a folder of their own.
 */
#include "tests/shared/RecordFixtures.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <gtest/gtest.h>

namespace {

// Expected bytes of a record image whose strings and arrays are all empty: each managed
// slot then encodes as a 4-byte count 0, so the body is exactly the fixed image.
struct ImageBytes
{
    // Starts all zero, so a test names only the bytes it expects to be set. Gaps, unset fields and
    // the counts of empty strings are thereby checked to be zero as well.
    QByteArray bytes;
    explicit ImageBytes(int size) : bytes(size, '\0') {}
    // Each setter returns the object itself so that calls can be chained. The offset counts from
    // the start of the body, without the header, and must lie inside the size given to the
    // constructor, because no setter grows the array.
    ImageBytes& U8(int off, quint8 v)
    {
        bytes[off] = char(v);
        return *this;
    }
    // The bytes are stored low byte first whatever the host, so -1 gives ffffffff and 44 gives
    // 2c000000.
    ImageBytes& I32(int off, qint32 v)
    {
        qToLittleEndian(v, bytes.data() + off);
        return *this;
    }
    // Copies the double as the host holds it, so the expected images match on a host that stores
    // doubles low byte first. memcpy also avoids an unaligned write through a double pointer.
    ImageBytes& F64(int off, double v)
    {
        std::memcpy(bytes.data() + off, &v, 8);
        return *this;
    }
};

// Drops the four header bytes, so the version 1 passed here has no effect on the result and
// offsets in the tests are offsets in the record itself.
template <class T>
QByteArray Body(const T& v)
{
    return EncodeValue(v, 1).mid(4);
}

} // namespace

// The 60 bytes are 4 of header, 4 for the reserved byte and its gap, six empty arrays of 4 each,
// 12 of integrity counts, an 8-byte date and two empty strings of 4 each. GetSizeNH leaves out the
// header, hence 56. The version 8 appears in the header as 0800, low byte first.
TEST(QueltDynamic, EmptyMovieDatabaseIsSixtyBytes)
{
    tMovieDB db;
    const QByteArray bytes = EncodeValue(db, 8);
    const QByteArray expected = QByteArray::fromHex("01010800" // header
                                                    "00000000" // reserved byte + gap
                                                    "00000000"
                                                    "00000000"
                                                    "00000000" // genres, cats, titles
                                                    "00000000"
                                                    "00000000"
                                                    "00000000"                 // users, events, lists
                                                    "000000000000000000000000" // integrity
                                                    "0000000000000000"         // last refresh
                                                    "00000000"
                                                    "00000000"); // share strings
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    EXPECT_EQ(TQueltDynamic::GetSize(db, TypeInfo<tMovieDB>()), 60);
    EXPECT_EQ(TQueltDynamic::GetSizeNH(db, TypeInfo<tMovieDB>()), 56);
}

TEST(QueltDynamic, StringsAreCountAndUtf16Units)
{
    tWebServiceID w{"abc", ""};
    EXPECT_EQ(Body(w).toHex(), QByteArray("03000000610062006300"
                                          "00000000"));
    // The count is in UTF-16 units, not characters: the second character lies outside the BMP and
    // is stored as d83d de00, so two characters give a count of 3 and 6 bytes of text.
    w.Service = QString::fromUtf16(u"\u00e9\U0001F600"); // one BMP unit, one surrogate pair
    EXPECT_EQ(Body(w).toHex(), QByteArray("03000000e9003dd800de"
                                          "00000000"));
    // Both fields start filled, so the empty ID must be written over the old text; a decoder that
    // skipped empty strings would leave "old" behind.
    tWebServiceID back{"old", "old"};
    ASSERT_TRUE(DecodeValue(EncodeValue(w, 1), back, 1));
    EXPECT_EQ(back.Service, w.Service);
    EXPECT_TRUE(back.ID.isEmpty());
}

// Sets the fixed fields of a title and leaves its strings and arrays empty, so every managed slot
// takes just 4 zero bytes and the offsets below stay those of the fixed image. One field moved,
// resized or reordered changes the hex text.
TEST(QueltDynamic, TitleImageOffsets)
{
    tTitle t;
    t.CollectionNum = -1;
    t.TVSeriesParent = true;
    t.ShowEpisodes = true;
    t.SeriesInfo.OrigRunTime = 44;
    t.SeriesInfo.DiscRunTime = 45;
    t.SeriesInfo.XMLLoaded = true;
    t.InDrive = true;
    t.MediaType = mtCols;
    t.Lent = true;
    t.New = t.Online = t.SeriesBoxSetParent = t.SeriesBoxSetChild = t.MovieColChild = true;
    t.DiscType = dtDigitalCopy;
    t.MasteredIn4K = t.UseSameCoverOnChildTitles = t.BluRay3D = true;
    t.CountAs = 3;
    t.Year = 9999;
    t.Runtime = 999;
    t.Watched = t.WatchedTGX = t.BoxSetWatched = t.WatchList = true;
    t.Stars = 5;
    t.RatingID = 6;
    t.RatedAdult = t.TVRating = true;
    t.LastChanged = 45123.625;
    t.Sync = true;
    // The last flag is at 304, and the record is padded to 312 because it holds a double and so
    // its size must be a multiple of 8.
    ImageBytes img(312);
    img.I32(20, -1).U8(48, 1).U8(56, 1).I32(60, 44).I32(64, 45).U8(92, 1).U8(100, 1).U8(101, 6).U8(102, 1);
    // Five one-byte flags stand side by side here, matching the five set together above; four more
    // do so at 196 to 199.
    for (int o = 112; o <= 116; ++o)
        img.U8(o, 1);
    img.U8(148, 4).U8(149, 1).U8(150, 1).U8(151, 1).I32(152, 3).I32(180, 9999).I32(184, 999);
    for (int o = 196; o <= 199; ++o)
        img.U8(o, 1);
    img.I32(216, 5).I32(220, 6).U8(232, 1).U8(233, 1).F64(296, 45123.625).U8(304, 1);
    EXPECT_EQ(Body(t).toHex(), img.bytes.toHex());
}

// The same check for the smaller records nested in a title. Enumerations take one byte and are
// stored by their ordinal, so ctEpisode appears as 24 and ctOffline as 26; reordering either
// enumeration would change the meaning of streams already written.
TEST(QueltDynamic, PartRecordImageOffsets)
{
    tEpisode e;
    e.EpiNum = 7;
    e.RuntimeInSeconds = 1800;
    e.Watched = e.WatchedTGX = true;
    e.Container = ctEpisode;
    e.AbsNum = 70;
    EXPECT_EQ(Body(e).toHex(),
        ImageBytes(108).I32(0, 7).I32(28, 1800).U8(32, 1).U8(33, 1).U8(52, 24).I32(56, 70).bytes.toHex());

    tDiscInfo d;
    d.Side = dsB;
    d.Container = ctOffline;
    d.TVSeries = d.InDrive = true;
    EXPECT_EQ(Body(d).toHex(), ImageBytes(36).U8(0, 1).U8(16, 26).U8(17, 1).U8(24, 1).bytes.toHex());

    tMovie m;
    m.Order = 2;
    m.MediaType = mtDoc;
    EXPECT_EQ(Body(m).toHex(), ImageBytes(20).I32(8, 2).U8(12, 4).bytes.toHex());

    // The season number is the only fixed value set; the other 12 bytes must stay zero, the counts
    // of its empty strings and arrays among them.
    tSeason s;
    s.SeaNum = 3;
    EXPECT_EQ(Body(s).toHex(), ImageBytes(16).I32(0, 3).bytes.toHex());
}

TEST(QueltDynamic, UserRecordImageOffsets)
{
    tUserAccount u;
    u.UserID = 2;
    u.MaxParRating = 5;
    u.CanSeeAdult = u.CanSeeUnrated = u.Admin = u.Enabled = u.UpdateMMWatched = u.IgnoreMMWatched = true;
    // A reference into the account, so what is set here is encoded twice below: on its own as p,
    // and inside u. The integers get different values, so two swapped slots would show.
    tUserPreferences& p = u.Preferences;
    p.GUIVerboseLevel = vtDebug;
    p.ShowClock = true;
    p.IconBarTrans = 11;
    p.DVDRows = 12;
    p.ShowOverlays = p.WrapCovers = p.EnhancedTVSeriesView = true;
    p.SeasonButtons = 13;
    p.DetailsDelay = 14;
    p.ScreenSaverDelay = 15;
    p.ScreenSaverInterval = 16;
    p.ScreenSaverTitle = p.ScreenSaverUnwatchedOnly = true;
    p.ScreenSaverMaxParRating = 17;
    p.DefaultSort = SortTitleDes;
    p.DefaultMoviesSort = SortStarsAsc;
    p.DefaultTVSeriesSort = SortStarsDes;
    p.DefaultMusicSort = SortRuntimeAsc;
    p.DefaultDocsSort = SortRuntimeDes;
    p.DefaultOtherSort = SortProdYearAsc;
    p.DefaultBoxSort = SortColNumDes;
    p.DefaultShowWatched = true;
    p.DefaultMediaType = mtOther;
    p.DefaultDiscType = 18;
    p.MusicGenreMappingEnabled = true;
    p.CDRows = 19;
    p.MusicScreenSaverDelay = 20;
    p.MusicScreenSaverMode = 21;
    p.VisualizerMode = 22;
    p.NestMovies = p.UseMoviePosters = p.FutureBoolean3 = p.FutureBoolean9 = true;
    p.FutureInteger1 = 31;
    p.FutureInteger9 = 39;
    p.FutureSort1 = SortAddedAsc;
    p.FutureSort3 = SortColNumAsc;
    p.Sync = true;

    // The preferences alone are 404 bytes. Only the first and last of some runs of spare fields
    // are set, which pins the run between them: FutureInteger1 at 364 and FutureInteger9 at 396
    // are 8 slots of 4 bytes apart.
    ImageBytes pref(404);
    pref.U8(8, 3).U8(44, 1).I32(48, 11).I32(52, 12).U8(56, 1).U8(57, 1).U8(58, 1).I32(60, 13).I32(64, 14);
    pref.I32(68, 15).I32(72, 16).U8(76, 1).U8(77, 1).I32(80, 17);
    // The ordinals of the seven default sort orders in field order, one byte each at offsets 84 to
    // 90; the next flag follows at 91 without a gap.
    const quint8 sorts[] = {1, 2, 3, 4, 5, 6, 13};
    for (int i = 0; i < 7; ++i)
        pref.U8(84 + i, sorts[i]);
    pref.U8(91, 1).U8(92, 5).I32(96, 18).U8(100, 1).I32(104, 19).I32(108, 20).I32(112, 21).I32(116, 22);
    pref.U8(352, 1).U8(353, 1).U8(354, 1).U8(360, 1).I32(364, 31).I32(396, 39).U8(400, 10).U8(402, 12).U8(403, 1);
    EXPECT_EQ(Body(p).toHex(), pref.bytes.toHex());

    // A nested record is written in place with no header or length of its own, so the image of the
    // preferences is laid over bytes 36 to 439 of the account: 36 + 404 = 440.
    ImageBytes user(440);
    user.I32(0, 2).I32(12, 5).U8(16, 1).U8(17, 1).U8(32, 1).U8(33, 1).U8(34, 1).U8(35, 1);
    user.bytes.replace(36, 404, pref.bytes);
    EXPECT_EQ(Body(u).toHex(), user.bytes.toHex());

    // The older account layout has a shorter front part: the preferences start at 24 instead of
    // 36, so the whole is 24 + 404 = 428 bytes. Only three flags are set, so that the unset bytes
    // between 16, 18 and 21 fix their places.
    tUserAccountV1 v1;
    v1.UserID = 2;
    v1.MaxParRating = 5;
    v1.CanSeeAdult = v1.Admin = v1.IgnoreMMWatched = true;
    v1.Preferences = p;
    ImageBytes userV1(428);
    userV1.I32(0, 2).I32(12, 5).U8(16, 1).U8(18, 1).U8(21, 1);
    userV1.bytes.replace(24, 404, pref.bytes);
    EXPECT_EQ(Body(v1).toHex(), userV1.bytes.toHex());
}

// Records with doubles keep them at multiples of 8 and are padded to a multiple of 8: the event's
// last flag is at 48 and its size is 56. In the older event layout Sync sits at 42 instead, so the
// two need separate descriptors.
TEST(QueltDynamic, EventAndListImageOffsets)
{
    tWatchedEvent e;
    e.WEID = 1;
    e.UserID = 2;
    e.Timestamp = 3.5;
    e.Season = 4;
    e.Episode = 5;
    e.Duration = -1;
    e.Position = 6.25;
    e.Watched = e.ManuallyToggled = e.Sync = true;
    EXPECT_EQ(Body(e).toHex(), ImageBytes(56).I32(0, 1).I32(4, 2).F64(8, 3.5).I32(20, 4).I32(24, 5).I32(28, -1).F64(32, 6.25).U8(40, 1).U8(41, 1).U8(48, 1).bytes.toHex());
    tWatchedEventV6 e6;
    e6.WEID = 1;
    e6.Watched = e6.Sync = true;
    EXPECT_EQ(Body(e6).toHex(), ImageBytes(48).I32(0, 1).U8(40, 1).U8(42, 1).bytes.toHex());
    // The empty string between the numbers and the flags still takes its 4-byte count at offset 8,
    // which puts the two flags at 12 and 13.
    tWatchListEntry w{9, 3, "", true, true};
    EXPECT_EQ(Body(w).toHex(), ImageBytes(16).I32(0, 9).I32(4, 3).U8(12, 1).U8(13, 1).bytes.toHex());
}

TEST(QueltDynamic, PopulatedDatabaseRoundTrips)
{
    const tMovieDB db = SampleMovieDB();
    const QByteArray first = EncodeValue(db, 8);
    // GetSize must agree with what is really written, header included, without writing anything.
    EXPECT_EQ(first.size(), TQueltDynamic::GetSize(db, TypeInfo<tMovieDB>()));
    EXPECT_EQ(first.left(4).toHex(), QByteArray("01010800"));

    tMovieDB back;
    // The target already has more titles than the stream. Decoding has to replace the array, not
    // fill or extend it, so the size afterwards is that of the stream, 7.
    back.Title.resize(20); // replaced by the stream's content
    ASSERT_TRUE(DecodeValue(first, back, 8));
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
    EXPECT_EQ(EncodeValue(back, 8), first);
    ASSERT_EQ(back.Title.size(), 7);
    EXPECT_EQ(back.Title[2].Season[0].Episodes[1].CastCrew.Crew.Writer[1].Name, "Writer B");
    EXPECT_EQ(back.Title[6].Movie[0].TitleIDs, QStringList({"T1", "T2"}));
    EXPECT_EQ(back.UserDB.Users[1].Preferences.FutureSort3, SortAddedDes);

    // Changes one string several arrays deep, to show that Compare follows nested arrays down to
    // their texts and doesn't stop at counts.
    back.Title[2].Season[0].Episodes[1].CastCrew.Crew.Writer[1].ID = "changed";
    EXPECT_FALSE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
    back = db;
    // The sum is simply 1e-9. A difference this small must still make the records unequal, so
    // Compare may not round doubles.
    back.UserDB.WatchEvents[1].Position = -0.0 + 1e-9;
    EXPECT_FALSE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
}

// Values can stand one after another in a device, each with its own header and version. This holds
// only if WriteTo starts at the current position and ReadFrom consumes exactly the bytes of its
// value; one byte too many would make the second read start inside the tail.
TEST(QueltDynamic, WritesAtPositionAndReadsFollowingValues)
{
    const tMovieDB db = SampleMovieDB();
    tWebServiceID w{"tail", "x"};
    QByteArray bytes("prefix");
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    buf.seek(6);
    TQueltDynamic::WriteTo(buf, db, TypeInfo<tMovieDB>(), 8);
    TQueltDynamic::WriteTo(buf, w, TypeInfo<tWebServiceID>(), 3);
    EXPECT_EQ(buf.pos(), bytes.size());
    buf.seek(6);
    tMovieDB db2;
    tWebServiceID w2;
    ASSERT_TRUE(TQueltDynamic::ReadFrom(buf, db2, TypeInfo<tMovieDB>(), 8));
    ASSERT_TRUE(TQueltDynamic::ReadFrom(buf, w2, TypeInfo<tWebServiceID>(), 3));
    EXPECT_EQ(buf.pos(), bytes.size());
    EXPECT_TRUE(TQueltDynamic::Compare(db, db2, TypeInfo<tMovieDB>()));
    EXPECT_EQ(w2.Service, "tail");
}

// A header that doesn't fit is an answer, not a fault: ReadFrom returns false, puts the device
// back where the value began and leaves the target alone. A caller depends on this to try the
// older record type on the same device, as the version 7 read below does without seeking.
TEST(QueltDynamic, VersionAndFormatMismatchRewindAndLeaveTarget)
{
    tMovieDBv7 v7;
    v7.MyGenres = {"Drama"};
    v7.Integrity.NumGenres = 1;
    QByteArray bytes = EncodeValue(v7, 7);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    tMovieDB target;
    target.MyCats = {"keep"};
    EXPECT_FALSE(TQueltDynamic::ReadFrom(buf, target, TypeInfo<tMovieDB>(), 8));
    EXPECT_EQ(buf.pos(), 0);
    EXPECT_EQ(target.MyCats, QStringList{"keep"});
    tMovieDBv7 read7;
    EXPECT_TRUE(TQueltDynamic::ReadFrom(buf, read7, TypeInfo<tMovieDBv7>(), 7));
    EXPECT_EQ(read7.MyGenres, QStringList{"Drama"});

    // The first header byte is the format number. Here the version matches and only the format is
    // wrong, so the refusal must come from that byte.
    QByteArray format2 = EncodeValue(tMovieDB(), 8);
    format2[0] = 2;
    QBuffer b2(&format2);
    b2.open(QIODevice::ReadOnly);
    b2.seek(0);
    EXPECT_FALSE(TQueltDynamic::ReadFrom(b2, target, TypeInfo<tMovieDB>(), 8));
    EXPECT_EQ(b2.pos(), 0);
}

TEST(QueltDynamic, ReservedByteAndGapsAreIgnoredOnReadAndZeroOnWrite)
{
    QByteArray bytes = EncodeValue(SampleMovieDB(), 8);
    bytes[4] = char(0xFF); // reserved byte
    bytes[5] = char(0x7F); // its gap
    tMovieDB back;
    ASSERT_TRUE(DecodeValue(bytes, back, 8));
    const QByteArray again = EncodeValue(back, 8);
    EXPECT_EQ(again[4], 0);
    EXPECT_EQ(again[5], 0);
    // Bytes 6 and 7 belong to the same gap but weren't altered, so everything from 6 on has to
    // match the input.
    EXPECT_EQ(again.mid(6), bytes.mid(6));
}

TEST(QueltDynamic, NonZeroBooleanByteReadsTrue)
{
    tWatchListEntry w;
    QByteArray bytes = EncodeValue(w, 1);
    // 4 is the header and 12 the offset of Selected in the record. The byte 2 must be read as true
    // and written back as 1, so a decoded value is encoded in one form only.
    bytes[4 + 12] = char(2);
    ASSERT_TRUE(DecodeValue(bytes, w, 1));
    EXPECT_TRUE(w.Selected);
    EXPECT_EQ(int(EncodeValue(w, 1)[4 + 12]), 1);
}

// Damaged streams: every one raises the read error, none allocates beyond the stream.
TEST(QueltDynamic, DamagedStreamsRaiseReadError)
{
    const QByteArray good = EncodeValue(SampleMovieDB(), 8);
    // Copies the sound stream and replaces four bytes at the offset, so each case has exactly one
    // damaged number.
    auto withInt = [&](int offset, qint32 v) {
        QByteArray b = good;
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    // Offsets: 8 = MyGenres count; 12 = first genre's length.
    struct Case
    {
        // The damaged numbers cover different checks. A count of 0x7FFFFFFF is the largest a
        // qint32 holds; a length of 0x40000000 units means 0x80000000 bytes, which overflows a
        // signed 32-bit product. As many genres as the stream has bytes can't fit, since each
        // needs at least 4. The last case keeps 9 bytes of the first text, four units and half of
        // the fifth.
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"header only", good.left(4)},
        {"three header bytes", good.left(3)},
        {"negative count", withInt(8, -1)},
        {"huge count", withInt(8, 0x7FFFFFFF)},
        {"count past the end", withInt(8, good.size())},
        {"negative string length", withInt(12, -5)},
        {"huge string length", withInt(12, 0x40000000)},
        {"string one byte short", good.left(12 + 4 + 9)},
    };
    for (const Case& c : cases) {
        tMovieDB db;
        EXPECT_THROW(DecodeValue(c.bytes, db, 8), EReadError) << c.name;
    }
    // Starts with an empty stream, which must raise as well and not be taken for a version
    // mismatch. Steps of 7 bytes shift the cut through all alignments, so it falls inside counts,
    // texts and fixed fields.
    for (int cut = 0; cut < good.size(); cut += 7) {
        tMovieDB db;
        EXPECT_THROW(DecodeValue(good.left(cut), db, 8), EReadError) << cut;
    }
}

TEST(QueltDynamic, ReadErrorMessage)
{
    tMovieDB db;
    try {
        // One byte short of a header. The class name and message are compared as text because both
        // are part of what a caller may show.
        DecodeValue(QByteArray::fromHex("010108"), db, 8);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(FaultText(e), "EReadError: Stream read error");
    }
}

// With this option counts take two bytes, so 65535 is the largest length that fits. The size is 4
// of header, 2 + 131070 for the first string and 2 + 2 for the second. The option shows in the
// second header byte as 05 instead of 01.
TEST(QueltDynamic, WordSizeLimit)
{
    tWebServiceID w{QString(65535, 'a'), "b"};
    const TQueltDynamicOptions word{qdoLimitToWordSize};
    const QByteArray bytes = EncodeValue(w, 1, word);
    EXPECT_EQ(bytes.left(4).toHex(), QByteArray("01050100"));
    EXPECT_EQ(bytes.size(), 4 + 2 + 131070 + 2 + 2);
    tWebServiceID back;
    ASSERT_TRUE(DecodeValue(bytes, back, 1));
    EXPECT_EQ(back.Service, w.Service);
    EXPECT_EQ(back.ID, "b");

    // The 65536th unit would wrap to a count of 0 in two bytes; encoding must raise instead of
    // writing a stream that can't be read back.
    w.Service.append('a');
    try {
        EncodeValue(w, 1, word);
        FAIL();
    } catch (const EQueltDynamicWordLimit& e) {
        EXPECT_EQ(e.Message(), "Invalid dynamic array size 65536 (max 65535)");
        EXPECT_EQ(e.ClassName(), "EQueltDynamicWordLimit");
    }
    // Computing the size applies the same limit as writing. EXPECT_THROW also accepts a class
    // derived from the one named.
    EXPECT_THROW(TQueltDynamic::GetSize(w, TypeInfo<tWebServiceID>(), word), EQueltDynamicLimit);
}

TEST(QueltDynamic, OptionBitsInHeaderAndUtf8Strings)
{
    tWebServiceID w{QString::fromUtf16(u"Caf\u00e9"), ""};
    // With UTF-8 texts the count is in bytes: four characters give 5, because the last one takes
    // c3a9. The three options add their bits to the second header byte, 01 becoming 1b.
    const QByteArray bytes = EncodeValue(w, 2, {qdoUTF16ToUTF8, qdoAnsiStringCodePage, qdoCPUArchCompatibility});
    EXPECT_EQ(bytes.toHex(), QByteArray("011b0200"
                                        "05000000436166c3a9"
                                        "00000000"));
    tWebServiceID back;
    // No options are passed to the decoder; it has to take the text encoding from the header.
    ASSERT_TRUE(DecodeValue(bytes, back, 2));
    EXPECT_EQ(back.Service, w.Service);
}

namespace {
struct Odd
{
    qint32 a = 0;
    qint32 b = 0;
};
} // namespace

TEST(QueltDynamic, UnsupportedKindRaises)
{
    // A descriptor made by hand for a kind the encoder doesn't handle. Its sizes are those of the
    // qint32 it is laid over, so the record's layout of 8 bytes stays right and the kind alone can
    // cause the fault. It is static because the record's descriptor, static too, is given its
    // address.
    static TTypeInfo variant;
    variant.Kind = tkVariant;
    variant.Size = 4;
    variant.Align = 4;
    variant.NativeSize = 4;
    // Descriptors live for the whole run, as the library's own do.
    static const TTypeInfo* ti = TRecordInfoBuilder<Odd>("Odd", 8).Field(&Odd::a, 0).Field(&Odd::b, 4, &variant).Build();
    Odd v;
    try {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(buf, &v, ti, 1);
        FAIL();
    } catch (const EQueltDynamicInvalidType& e) {
        EXPECT_EQ(e.Message(), "Unsupported field type tkVariant");
        EXPECT_EQ(e.TypeKind(), tkVariant);
    }
    // The size and comparison functions walk the same fields and must refuse the kind too, not
    // skip it.
    EXPECT_THROW(TQueltDynamic::GetSize(&v, ti), EQueltDynamicInvalidType);
    EXPECT_THROW(TQueltDynamic::GetSizeNH(&v, ti), EQueltDynamicInvalidType);
    Odd other;
    EXPECT_THROW(TQueltDynamic::Compare(&v, &other, ti), EQueltDynamicInvalidType);
    // Comparing a variable with itself is answered from the address, before any field is looked
    // at, so the unsupported kind doesn't raise here.
    EXPECT_TRUE(TQueltDynamic::Compare(&v, &v, ti)); // the same variable
}

// The forms without a header write the bare body, the same bytes EncodeValue gives after the first
// four. No version or options are stored, so the reader has to know the type and encoding from
// elsewhere.
TEST(QueltDynamic, NoHeaderOperations)
{
    const tMovieDB db = SampleMovieDB();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TQueltDynamic::WriteToNH(buf, db, TypeInfo<tMovieDB>());
    EXPECT_EQ(bytes.size(), TQueltDynamic::GetSizeNH(db, TypeInfo<tMovieDB>()));
    EXPECT_EQ(bytes, EncodeValue(db, 8).mid(4));
    buf.seek(0);
    tMovieDB back;
    TQueltDynamic::ReadFromNH(buf, back, TypeInfo<tMovieDB>());
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
}

TEST(QueltDynamic, FileDevicesWriteAndRead)
{
    TestProgramDir dir;
    const QString path = dir.file("db.bin");
    const tMovieDB db = SampleMovieDB();
    {
        // The inner block closes the file before it is opened for reading, so all buffered bytes
        // have reached it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TQueltDynamic::WriteTo(f, db, TypeInfo<tMovieDB>(), 8, {}, true);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    tMovieDB back;
    // The refused version must put the file back to 0; the next read succeeds on the same open
    // file only because of that.
    EXPECT_FALSE(TQueltDynamic::ReadFrom(f, back, TypeInfo<tMovieDB>(), 7));
    EXPECT_EQ(f.pos(), 0);
    EXPECT_TRUE(TQueltDynamic::ReadFrom(f, back, TypeInfo<tMovieDB>(), 8));
    EXPECT_EQ(f.pos(), f.size());
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
}

// QueltDynBinLoad turns every failure tried here into false: a missing file, another version, a
// cut stream, a file shorter than a header and a folder in place of a file. Unlike ReadFrom it
// lets no read error out, so a caller can't tell these cases apart from the result.
TEST(QueltDynamic, BinLoad)
{
    TestProgramDir dir;
    const QString path = dir.file("TGX_MovieDB.bin");
    tMovieDB db;
    EXPECT_FALSE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 8)); // missing

    const QByteArray bytes = EncodeValue(SampleMovieDB(), 8);
    // Truncating matters, since later streams are shorter than the first and would otherwise keep
    // its tail. A failed ASSERT in the lambda leaves only the lambda, not the test.
    auto save = [&](const QByteArray& b) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    };
    save(bytes);
    EXPECT_FALSE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 7));
    EXPECT_TRUE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 8));
    EXPECT_TRUE(TQueltDynamic::Compare(db, SampleMovieDB(), TypeInfo<tMovieDB>()));

    save(bytes.left(bytes.size() / 2)); // cut in the middle of a title
    EXPECT_FALSE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 8));
    save(QByteArray::fromHex("0101"));
    EXPECT_FALSE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 8));
    EXPECT_FALSE(QueltDynBinLoad(dir.path(), db, TypeInfo<tMovieDB>(), 8)); // a folder
}

// Flags that stand before a double are followed by a gap up to the next multiple of 8: in the
// folder record a flag at 24 is followed by its date at 32, and one at 40 by its date at 48.
TEST(QueltDynamic, SnapshotRecordImages)
{
    tDirectoryRec d;
    d.FileDate = 1.5;
    d.Imported = true;
    d.TGXWatched = true;
    d.TGXWatchedFileDate = 2.5;
    d.TGXNotWatched = true;
    d.TGXNotWatchedFileDate = 3.5;
    d.TGXWatchList = true;
    d.TGXWatchListFileDate = 4.5;
    d.GroupDir = true;
    EXPECT_EQ(Body(d).toHex(), ImageBytes(88).F64(8, 1.5).U8(16, 1).U8(24, 1).F64(32, 2.5).U8(40, 1).F64(48, 3.5).U8(56, 1).F64(64, 4.5).U8(80, 1).bytes.toHex());
    tDirDiscInfo di;
    di.FileDate = 1.25;
    di.Container = ctEpisode;
    di.EpiContainer = ctMKV;
    di.TVSeries = di.EpWatched = di.EpNotWatched = di.Found = true;
    di.EpWatchedFileDate = 2.25;
    di.EpNotWatchedFileDate = 3.25;
    EXPECT_EQ(Body(di).toHex(), ImageBytes(56).F64(8, 1.25).U8(20, 24).U8(21, 6).U8(22, 1).U8(23, 1).F64(24, 2.25).U8(32, 1).F64(40, 3.25).U8(48, 1).bytes.toHex());

    // A music snapshot: header, count, then each folder with its files.
    tMusicDirectories music{{"M\\", {{"a", 2.0}}, {}}};
    // Alignment gaps follow the offsets in the record, not the position in the stream. The file's
    // name slot is followed by 4 zero bytes and then 2.0 as 0000000000000040, although the texts
    // before it have moved that double to stream byte 30, which isn't a multiple of 8.
    EXPECT_EQ(EncodeValue(music, cSnapshotVersion).toHex(),
        QByteArray("01010100"
                   "01000000"
                   "020000004d005c00"
                   "01000000"
                   "010000006100"
                   "00000000"
                   "0000000000000040"
                   "00000000"));
}

// Decoding shares one string between equal short texts of a stream; every text still reads
// back exactly, whatever its length, its neighbours with the same length or hash bucket, and
// however many distinct texts the stream holds. Lists come back without spare capacity.
TEST(QueltDynamic, RepeatedTextsReadBackExactlyAndShareOneString)
{
    QStringList texts;
    const QString long24 = QString(24, QLatin1Char('x'));
    const QString long25 = QString(25, QLatin1Char('x'));
    // The six kinds alternate, so repeated, unique, long and empty texts reach the decoder mixed
    // together. 40,000 of them are unique, enough to show that new texts don't spoil those already
    // shared.
    for (int i = 0; i < 240000; ++i) {
        switch (i % 6) {
        case 0: texts << QStringLiteral("Genre %1").arg(i % 40); break;           // a small vocabulary
        case 1: texts << QStringLiteral("Person %1").arg(i); break;               // unique, beyond any table
        case 2: texts << (i % 12 == 2 ? long24 : long25); break;                  // both sides of the limit
        case 3: texts << QStringLiteral("Fran\u00E7ais %1").arg(i % 7); break;    // beyond Latin-1
        case 4: texts << QStringLiteral("ab%1").arg(QChar(u'a' + i % 26)); break; // equal lengths, last unit differs
        default: texts << QString(); break;                                       // empty
        }
    }
    const QByteArray bytes = EncodeValue(texts, 3);
    QStringList back;
    ASSERT_TRUE(DecodeValue(bytes, back, 3));
    ASSERT_EQ(back.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        ASSERT_EQ(back[i], texts[i]) << i;
    EXPECT_EQ(back.capacity(), back.size());
    EXPECT_EQ(EncodeValue(back, 3), bytes);

    // Equal short texts are one string; texts past the length limit each have their own.
    EXPECT_EQ(back[0].constData(), back[240].constData()); // "Genre 0"
    // 3 and 45 both leave 3 when divided by 6 and by 7, so they are the same text. Comparing
    // constData compares addresses: equal ones mean a single buffer, not just equal content.
    EXPECT_EQ(back[3].constData(), back[45].constData());  // "Français 3"
    EXPECT_EQ(back[2].constData(), back[14].constData());  // 24 units
    // 8 and 20 both leave 8 when divided by 12, which picks the 25-unit text. Their contents are
    // equal, yet each must have its own buffer.
    EXPECT_NE(back[8].constData(), back[20].constData());  // 25 units
    // A shared text changed in one place stays unchanged in the others.
    back[0].append(QLatin1Char('!'));
    // QString copies a shared buffer before changing it, which is what makes sharing between texts
    // harmless to whoever edits one.
    EXPECT_EQ(back[240], QStringLiteral("Genre 0"));
}

namespace {

// A library large enough that its arrays are encoded in parts: titles of every media type
// with their nested arrays, and snapshot folders with their discs.
// The body of a dynamic array written one element after the other.
template <class T>
QByteArray ElementByElement(const QList<T>& list, TQueltDynamicOptions o)
{
    QByteArray out;
    const qint32 count = qint32(list.size());
    // The count is written by hand in the width the option demands, 2 or 4 bytes. The narrowing to
    // quint16 is exact only for lists of up to 65535 elements, which the callers keep to.
    if (o.Contains(qdoLimitToWordSize)) {
        const quint16 w = quint16(count);
        out.append(reinterpret_cast<const char*>(&w), 2);
    } else {
        out.append(reinterpret_cast<const char*>(&count), 4);
    }
    for (const T& e : list) {
        // A new buffer for each element keeps its encoding independent of its neighbours, so the
        // joined result serves as the reference for an array encoded as a whole. The options are
        // passed on so that nested texts and counts use the same form.
        QByteArray one;
        QBuffer buf(&one);
        buf.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteToNH(buf, e, TypeInfo<T>(), o);
        out.append(one);
    }
    return out;
}

} // namespace

TEST(QueltDynamic, LargeArraysEncodeAsTheirElementsInOrder)
{
    const tMovieDB db = LargeMovieDB(9001);
    tDirectories dirs;
    for (int i = 0; i < 5003; ++i) {
        tDirectoryRec d;
        d.Directory = QStringLiteral("M:\\Movies\\Folder %1").arg(i);
        d.GroupDir = i % 7 == 0;
        // Folders get 0 to 3 discs in turn, so elements differ in encoded size and a wrong offset
        // for any one would displace all that follow.
        for (int k = 0; k < i % 4; ++k) {
            tDirDiscInfo disc;
            disc.Loc = d.Directory + QStringLiteral("\\disc %1.mkv").arg(k);
            disc.XML = QString::fromUtf16(u"M:\\Movies\\Caf\u00e9 %1.xml").arg(k);
            disc.Container = ctMKV;
            d.DiscInfo.append(disc);
        }
        dirs.append(d);
    }
    const TQueltDynamicOptions cases[] = {{}, {qdoUTF16ToUTF8}, {qdoLimitToWordSize}};
    for (const TQueltDynamicOptions& o : cases) {
        // The trace number is 0 for no option, 2 for UTF-8 texts and 1 for two-byte counts.
        SCOPED_TRACE(int(o.Contains(qdoUTF16ToUTF8)) * 2 + int(o.Contains(qdoLimitToWordSize)));
        const QByteArray all = EncodeValue(dirs, 1, o);
        EXPECT_EQ(all.size(), TQueltDynamic::GetSize(dirs, TypeInfo<tDirectories>(), o));
        EXPECT_EQ(all.mid(4), ElementByElement(dirs, o));
        tDirectories back;
        ASSERT_TRUE(DecodeValue(all, back, 1));
        EXPECT_TRUE(TQueltDynamic::Compare(dirs, back, TypeInfo<tDirectories>()));
    }
    // The titles inside the library record: the body equals the library encoded with its
    // titles written one by one in place of the array.
    const QByteArray whole = EncodeValue(db, 8);
    EXPECT_EQ(whole.size(), TQueltDynamic::GetSize(db, TypeInfo<tMovieDB>()));
    // Encoding the library without titles leaves a 4-byte zero count where the array belongs. The
    // bytes before and after that slot are then the right surroundings for the titles written one
    // by one.
    tMovieDB none = db;
    none.Title.clear();
    const QByteArray empty = EncodeValue(none, 8);
    const QByteArray titles = ElementByElement(db.Title, {});
    // header, reserved word, genres and categories, then the titles' slot
    const qsizetype at = 4 + 4 + TQueltDynamic::GetSizeNH(db.MyGenres, TypeInfo<QStringList>()) +
        TQueltDynamic::GetSizeNH(db.MyCats, TypeInfo<QStringList>());
    // Confirms that the computed offset hits the empty slot; otherwise the comparison below would
    // splice the titles in at a wrong place and fail without saying why.
    ASSERT_EQ(empty.mid(at, 4), QByteArray(4, '\0'));
    EXPECT_EQ(whole, empty.left(at) + titles + empty.mid(at + 4));
    tMovieDB back;
    ASSERT_TRUE(DecodeValue(whole, back, 8));
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
}

TEST(QueltDynamic, FaultInALateElementOfALargeArrayRaisesAndWritesNothing)
{
    QList<tWebServiceID> ids;
    for (int i = 0; i < 6000; ++i) ids.append({QStringLiteral("svc %1").arg(i), QStringLiteral("id")});
    // 70000 units exceed the two-byte limit of 65535, and the element is tenth from the end, so
    // thousands of sound ones come before it.
    ids[5990].Service = QString(70000, 'x');
    const TQueltDynamicOptions word{qdoLimitToWordSize};
    EXPECT_THROW(TQueltDynamic::GetSize(ids, TypeInfo<QList<tWebServiceID>>(), word), EQueltDynamicWordLimit);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_THROW(TQueltDynamic::WriteTo(buf, ids, TypeInfo<QList<tWebServiceID>>(), 1, word), EQueltDynamicWordLimit);
    // Not even the header may reach the device: the fault has to be found before the first byte is
    // written.
    EXPECT_TRUE(bytes.isEmpty());
}

// A stream of many megabytes decoded on a thread of its own (a fresh heap, as the library
// loads at start): the value reads back whole, a stream cut short still raises, and neither
// leaves memory behind.
TEST(QueltDynamic, LargeStreamOnAFreshThreadReadsBackAndLeavesNothingAllocated)
{
    tMovieDB db = LargeMovieDB(3000);
    // 1500 units are 3000 bytes per title, about 9 MB over 3000 titles; the rest of each record
    // brings the stream above the 12 MB demanded below.
    for (tTitle& t : db.Title) t.Description = QString(1500, QLatin1Char('d')) + t.ID;
    const QByteArray whole = EncodeValue(db, 8);
    ASSERT_GT(whole.size(), 12 << 20);
    (void)TypeInfo<tMovieDB>();
    // mallinfo2 belongs to glibc; uordblks is the number of bytes in blocks currently allocated.
    const auto inUse = [] { return qint64(mallinfo2().uordblks); };
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        // Cutting just 100 bytes from the end makes the fault come after nearly all titles have
        // been built, so there is much to release. The copy is made before the first measurement
        // and so isn't counted as growth.
        const QByteArray bytes = cut ? whole.left(whole.size() - 100) : whole;
        const qint64 before = inUse();
        bool equal = false, raised = false;
        // The decoded value lives inside the thread's function and is destroyed before join
        // returns. The read error must be caught there too, as an exception leaving a thread's
        // function ends the program.
        std::thread([&] {
            tMovieDB back;
            try {
                DecodeValue(bytes, back, 8);
                equal = TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>());
            } catch (const EReadError&) {
                raised = true;
            }
        }).join();
        EXPECT_EQ(equal, !cut);
        EXPECT_EQ(raised, cut);
        // Allows up to 1 MB for what the allocator and the thread keep; a decoded library left
        // behind would exceed that many times over.
        EXPECT_LT(inUse() - before, 1 << 20);
    }
}

namespace {

// Writes bytes to a file of the test's and decodes it from the file.
template <class T>
bool DecodeFile(const QString& path, const QByteArray& bytes, T& v, quint16 version)
{
    {
        QFile f(path);
        // ADD_FAILURE records the failure and goes on, which is needed here because the fatal
        // macros return without a value and this function returns bool.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) ADD_FAILURE();
    }
    QFile f(path);
    OpenFileForDecoding(f);
    // A refused version comes back as false, while a read error passes through to the caller, so
    // tests can tell the two apart.
    return TQueltDynamic::ReadFrom(f, v, TypeInfo<T>(), version);
}

} // namespace

// A file is decoded as it is read, a window at a time: a library many windows long reads
// back equal to the one written and to the same bytes decoded from memory, a text longer
// than the window included, and the file's position ends right after the value.
TEST(QueltDynamic, LargeFileDecodesAsItIsReadAndEqualsTheValueWritten)
{
    TestProgramDir dir;
    const QString path = dir.file("TGX_MovieDB.bin");
    tMovieDB db = LargeMovieDB(2500);
    // 700000 units and the 3 of the ending make 700003, or 1,400,006 bytes. The distinct ending
    // shows whether the last piece of the text was joined on properly.
    db.Title[700].Description = QString(700000, QChar(u'\u00e9')) + QStringLiteral("end"); // 1.4 MB
    db.Title[701].Description = QString(300000, QLatin1Char('x'));
    const tWebServiceID written{"tail", "x"};
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TQueltDynamic::WriteTo(f, db, TypeInfo<tMovieDB>(), 8, {}, true);
        TQueltDynamic::WriteTo(f, written, TypeInfo<tWebServiceID>(), 3);
    }
    QFile f(path);
    OpenFileForDecoding(f);
    ASSERT_GT(f.size(), 8 << 20);
    tMovieDB back;
    tWebServiceID tail;
    ASSERT_TRUE(TQueltDynamic::ReadFrom(f, back, TypeInfo<tMovieDB>(), 8));
    // Reading by windows may take in bytes beyond the value, yet the position must stand at its
    // end, which is the file's size less the small value after it. The next ReadFrom depends on
    // it.
    EXPECT_EQ(f.pos(), f.size() - TQueltDynamic::GetSize(written, TypeInfo<tWebServiceID>()));
    ASSERT_TRUE(TQueltDynamic::ReadFrom(f, tail, TypeInfo<tWebServiceID>(), 3));
    EXPECT_EQ(f.pos(), f.size());
    EXPECT_EQ(tail.Service, "tail");
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
    EXPECT_EQ(back.Title[700].Description.size(), 700003);
    EXPECT_TRUE(back.Title[700].Description.endsWith(QStringLiteral("\u00e9end")));

    tMovieDB fromMemory;
    // The bytes read here still include the second value after the library; neither this decode
    // nor QueltDynBinLoad below may fail because of what follows.
    f.seek(0);
    ASSERT_TRUE(DecodeValue(f.readAll(), fromMemory, 8));
    EXPECT_TRUE(TQueltDynamic::Compare(fromMemory, back, TypeInfo<tMovieDB>()));

    tMovieDB binLoaded;
    ASSERT_TRUE(QueltDynBinLoad(path, binLoaded, TypeInfo<tMovieDB>(), 8));
    EXPECT_TRUE(TQueltDynamic::Compare(db, binLoaded, TypeInfo<tMovieDB>()));
}

// A file cut anywhere, in its first window, at a window's edge, inside the text longer than
// a window or one byte before its end, and every damaged stream of memory, raise the read
// error from a file too; the version check still leaves the file at its start.
TEST(QueltDynamic, DamagedOrCutFilesRaiseReadError)
{
    TestProgramDir dir;
    const QString path = dir.file("db.bin");
    tMovieDB db = LargeMovieDB(400);
    db.Title[200].Description = QString(600000, QLatin1Char('d'));
    const QByteArray whole = EncodeValue(db, 8);
    ASSERT_GT(whole.size(), 2 << 20);
    // The cuts below are placed around 1 MB, the window they are meant for. If the reader's window
    // changes, this number has to change with it, or the edges are no longer tested.
    const qsizetype window = 1 << 20;
    // Looks for 64 units of d as they appear in the stream, each a letter followed by a zero byte.
    // The result is the first byte of the text, after its length, so a cut at longText - 2 falls
    // inside the length.
    const qsizetype longText = whole.indexOf(QByteArray(64, 'd').replace("d", QByteArray("d\0", 2)));
    ASSERT_GT(longText, 0);
    // The text is 600000 units, 1,200,000 bytes, so the last cut inside it removes just the second
    // half of its final unit.
    for (const qsizetype cut : {qsizetype(2), qsizetype(4), qsizetype(100), window - 1, window, window + 1,
             longText - 2, longText + 1000, longText + 1200000 - 1, whole.size() - window, whole.size() - 1}) {
        tMovieDB back;
        back.MyCats = {"keep"};
        EXPECT_THROW(DecodeFile(path, whole.left(cut), back, 8), EReadError) << cut;
        // Loads the cut file that DecodeFile wrote on the line before, so the order of the two
        // checks matters. The same damage gives a fault from one and false from the other.
        EXPECT_FALSE(QueltDynBinLoad(path, back, TypeInfo<tMovieDB>(), 8)) << cut;
    }
    const QByteArray good = EncodeValue(SampleMovieDB(), 8);
    auto withInt = [&](int offset, qint32 v) {
        QByteArray b = good;
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    for (const QByteArray& bad : {withInt(8, -1), withInt(8, 0x7FFFFFFF), withInt(12, -5), withInt(12, 0x40000000)}) {
        tMovieDB back;
        EXPECT_THROW(DecodeFile(path, bad, back, 8), EReadError);
    }

    tMovieDB target;
    target.MyCats = {"keep"};
    // Also writes the whole stream back to the path, which the check of the position further down
    // opens again.
    EXPECT_FALSE(DecodeFile(path, whole, target, 7));
    EXPECT_EQ(target.MyCats, QStringList{"keep"});
    QFile f(path);
    OpenFileForDecoding(f);
    EXPECT_FALSE(TQueltDynamic::ReadFrom(f, target, TypeInfo<tMovieDB>(), 7));
    EXPECT_EQ(f.pos(), 0);

    // Opening is where a missing file is reported, as an exception of its own class and not as a
    // read error.
    QFile missing(dir.file("missing.bin"));
    EXPECT_THROW(OpenFileForDecoding(missing), EFOpenError);
}
