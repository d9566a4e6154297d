// The slideshow list file: byte-exact writing, lenient reading, round trips in any zone.
#include "frontend/data/TGX_SlideshowDB.h"
#include "platform/Exceptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <ctime>

namespace {

// Switches the process's local zone for one test.
class SlideshowZone
{
public:
    // The initializer saves the current TZ before the body overwrites it. TZ belongs to the whole
    // process, so the object must outlive each conversion that depends on the zone.
    explicit SlideshowZone(const char* tz) : old_(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        // The C library keeps its own zone state, so changing the variable is followed by tzset to
        // make it take effect.
        tzset();
    }
    ~SlideshowZone()
    {
        qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

// The three leading bytes are the UTF-8 byte order mark. An empty list is a self-closing element,
// not an open and close pair.
const QByteArray kEmptySlideshowFile = "\xEF\xBB\xBF<TGX_SlideshowDB>\n"
                                       "  <Slideshows/>\n"
                                       "</TGX_SlideshowDB>\n";

// Builds the expected file for whichever zone is active, because the offset of the zero date is
// picked from TZ at call time. Construct the SlideshowZone first. Only the second record's date
// comes from the parameter; the first is chosen between "Z" for UTC and "+00:19" for anything
// else.
QByteArray TwoEntryFile(const QByteArray& expires)
{
    return "\xEF\xBB\xBF<TGX_SlideshowDB>\n"
           "  <Slideshows>\n"
           "    <SlideshowRecord>\n"
           "      <SSType>sstLocal</SSType>\n"
           "      <Folder>/photos/Kids &amp; Dogs &lt;2020&gt;/</Folder>\n"
           "      <Name>Kids &amp; Dogs &lt;2020&gt;</Name>\n"
           "      <ScanSubDirs>True</ScanSubDirs>\n"
           "      <Random>False</Random>\n"
           "      <Loop>True</Loop>\n"
           "      <Delay>5</Delay>\n"
           "      <TransSpeed>2</TransSpeed>\n"
           "      <BackgroundColor>-16777216</BackgroundColor>\n"
           "      <Image>/photos/Kids &amp; Dogs &lt;2020&gt;/a.jpg</Image>\n"
           "      <ItemsCount>3</ItemsCount>\n"
           "      <Expires>1899-12-30T00:00:00.000" +
        QByteArray(qgetenv("TZ") == "UTC" ? "Z" : "+00:19") +
        "</Expires>\n"
        "    </SlideshowRecord>\n"
        "    <SlideshowRecord>\n"
        "      <SSType>sstGooglePhotos</SSType>\n"
        "      <Folder>AF1QipAlbum</Folder>\n"
        "      <Name>Trip &amp; Co</Name>\n"
        "      <ScanSubDirs>False</ScanSubDirs>\n"
        "      <Random>True</Random>\n"
        "      <Loop>False</Loop>\n"
        "      <Delay>60</Delay>\n"
        "      <TransSpeed>3</TransSpeed>\n"
        "      <BackgroundColor>8421504</BackgroundColor>\n"
        "      <Image>missing</Image>\n"
        "      <ItemsCount>120</ItemsCount>\n"
        "      <Expires>" +
        expires +
        "</Expires>\n"
        "    </SlideshowRecord>\n"
        "  </Slideshows>\n"
        "</TGX_SlideshowDB>\n";
}

} // namespace

TEST(SlideshowDBFile, EmptyListIsWrittenAsAnEmptyElementAndReadsBackEmpty)
{
    TSlideshowDB db;
    EXPECT_EQ(SlideshowDBToXml(db), kEmptySlideshowFile);
    TSlideshowDB back;
    // The target starts with one record, so the empty result below proves that reading replaces
    // the list and doesn't just add nothing to it.
    back.Slideshows.append(SlideshowRecord());
    SlideshowDBFromXml(kEmptySlideshowFile, back);
    EXPECT_TRUE(back.Slideshows.isEmpty());
}

TEST(SlideshowDBFile, GoldenFileRoundTripsByteForByteInUtcAndInAZoneWithAHistoricOffset)
{
    // Both texts name the same instant: 07:30 at +01:00 is 06:30 UTC. That lets a single UTC
    // expectation serve both rows.
    const struct
    {
        const char* tz;
        QByteArray expires;
    } zones[] = {
        {"UTC", "2026-12-14T06:30:00.000Z"},
        {"Europe/Amsterdam", "2026-12-14T07:30:00.000+01:00"},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.tz);
        // Declared inside the loop so that each row restores the zone before the next one starts,
        // and ahead of TwoEntryFile, which reads TZ.
        SlideshowZone zone(z.tz);
        const QByteArray golden = TwoEntryFile(z.expires);
        TSlideshowDB db;
        SlideshowDBFromXml(golden, db);
        ASSERT_EQ(db.Slideshows.size(), 2);
        const SlideshowRecord& local = db.Slideshows.at(0);
        EXPECT_EQ(local.GetName(), "Kids & Dogs <2020>");
        EXPECT_EQ(local.GetFolder(), "/photos/Kids & Dogs <2020>/");
        // Colours are stored as signed 32-bit decimals: -16777216 + 4294967296 = 4278190080, which
        // is 0xFF000000.
        EXPECT_EQ(local.GetBackgroundColor(), 0xFF000000u);
        EXPECT_EQ(local.GetExpires(), 0.0) << "the zero date stays the zero date";
        EXPECT_TRUE(local.GetScanSubDirs());
        EXPECT_TRUE(local.GetLoop());
        const SlideshowRecord& album = db.Slideshows.at(1);
        EXPECT_EQ(album.GetSSType(), sstGooglePhotos);
        EXPECT_EQ(album.GetBackgroundColor(), 0x00808080u);
        EXPECT_EQ(album.GetItemsCount(), 120);
        EXPECT_EQ(DelphiToQDateTime(album.GetExpires()).toUTC(),
            QDateTime(QDate(2026, 12, 14), QTime(6, 30), Qt::UTC));
        // Comparing bytes also pins what the getters above can't show: element order, indentation,
        // escaping of & and <, the byte order mark and the offset text.
        EXPECT_EQ(SlideshowDBToXml(db), golden);
    }
}

TEST(SlideshowDBFile, ZeroDateIsWrittenInWholeMinutesOfTheHistoricOffset)
{
    SlideshowZone zone("Europe/Amsterdam");
    EXPECT_EQ(SlideshowDateTimeText(0), "1899-12-30T00:00:00.000+00:19");
    // A non-zero start value shows that the 0.0 below was really stored by the parser.
    TDateTime back = 42;
    ASSERT_TRUE(SlideshowDateTimeFromText("1899-12-30T00:00:00.000+00:19", back));
    EXPECT_EQ(back, 0.0);
}

TEST(SlideshowDBFile, ColoursOfBothSignsAndTheUnsignedFormReadBackToTheSameBits)
{
    const struct
    {
        QString text;
        // Compared only in rows where read is true. The rejected rows expect 0, the value a fresh
        // record keeps when its text is refused.
        quint32 colour;
        bool read;
    } cases[] = {
        {"-16777216", 0xFF000000u, true},
        {"-1", 0xFFFFFFFFu, true},
        {"0", 0u, true},
        {"16711680", 0x00FF0000u, true},
        {"4278190080", 0xFF000000u, true}, // the unsigned reading of opaque black
        {"-2147483648", 0x80000000u, true},
        {"4294967296", 0x12345678u, false}, // beyond 32 bits: left as it was
        {"-2147483649", 0x12345678u, false},
        {"red", 0x12345678u, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TSlideshowDB db;
        SlideshowDBFromXml("<TGX_SlideshowDB><Slideshows><SlideshowRecord><BackgroundColor>" + c.text.toUtf8() +
                "</BackgroundColor></SlideshowRecord></Slideshows></TGX_SlideshowDB>",
            db);
        ASSERT_EQ(db.Slideshows.size(), 1);
        EXPECT_EQ(db.Slideshows[0].GetBackgroundColor(), c.read ? c.colour : 0u);
        if (c.read) {
            const QByteArray written = SlideshowDBToXml(db);
            TSlideshowDB again;
            SlideshowDBFromXml(written, again);
            EXPECT_EQ(again.Slideshows[0].GetBackgroundColor(), c.colour);
            // The written form is signed whatever form was read: 4278190080 goes in and -16777216
            // comes out. A minus sign therefore appears exactly when the top bit is set.
            EXPECT_EQ(written.contains("<BackgroundColor>-"), (c.colour & 0x80000000u) != 0);
        }
    }
}

TEST(SlideshowDBFile, LenientReadingOfForeignRootsUnknownMissingAndBadElements)
{
    // The root and the first entry have unfamiliar names, and that entry mixes unknown elements
    // with unusable values. One bad field must not cost the entry its other fields, nor the list
    // its next entry.
    const QByteArray file = "<SomethingElse>\n"
                            "  <Extra><Nested>1</Nested></Extra>\n"
                            "  <Slideshows>\n"
                            "    <Entry>\n"
                            "      <Name>Garden</Name>\n"
                            "      <Colour>12</Colour>\n"
                            "      <Delay>99999999999</Delay>\n"
                            "      <TransSpeed>-4</TransSpeed>\n"
                            "      <Random>yes</Random>\n"
                            "      <SSType>sstCloud</SSType>\n"
                            "      <ItemsCount>-7</ItemsCount>\n"
                            "      <Expires>not a date</Expires>\n"
                            "    </Entry>\n"
                            "    <SlideshowRecord><Name>Second</Name><Loop>False</Loop></SlideshowRecord>\n"
                            "  </Slideshows>\n"
                            "</SomethingElse>\n";
    TSlideshowDB db;
    SlideshowDBFromXml(file, db);
    ASSERT_EQ(db.Slideshows.size(), 2);
    const SlideshowRecord& e = db.Slideshows.at(0);
    EXPECT_EQ(e.GetName(), "Garden");
    EXPECT_EQ(e.GetDelay(), 0) << "a number beyond 32 bits leaves the field unset";
    // Negative numbers are kept as read; the reader applies no lower limit here or to ItemsCount.
    EXPECT_EQ(e.GetTransSpeed(), -4);
    EXPECT_FALSE(e.GetRandom());
    EXPECT_FALSE(e.GetLoop()) << "a missing element leaves its field unset";
    // An unknown type name ends up as sstLocal.
    EXPECT_EQ(e.GetSSType(), sstLocal);
    EXPECT_EQ(e.GetItemsCount(), -7);
    EXPECT_EQ(e.GetExpires(), 0.0);
    EXPECT_EQ(db.Slideshows.at(1).GetName(), "Second");
}

TEST(SlideshowDBFile, AFileWithoutAListLeavesTheListAndBrokenFilesRaise)
{
    TSlideshowDB db;
    SlideshowRecord kept;
    kept.SetName("kept");
    db.Slideshows.append(kept);
    // Well-formed XML with no Slideshows element isn't an error, unlike the inputs in the loop
    // below.
    SlideshowDBFromXml("<html><body>hello</body></html>", db);
    ASSERT_EQ(db.Slideshows.size(), 1);
    EXPECT_EQ(db.Slideshows[0].GetName(), "kept");

    // Covers no bytes, a lone byte order mark, a cut-off file, plain text and mismatched tags. The
    // cut-off one matters most: its Slideshows element opens before the error shows, so the old
    // list may not be dropped until the whole document has parsed.
    for (const QByteArray& broken : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("<TGX_SlideshowDB><Slideshows>"),
             QByteArray("not xml at all"), QByteArray("<a></b>")}) {
        SCOPED_TRACE(broken.toStdString());
        EXPECT_THROW(SlideshowDBFromXml(broken, db), EXMLDocError);
        EXPECT_EQ(db.Slideshows.size(), 1) << "a broken file changes nothing";
    }
}

TEST(SlideshowDBFile, SaveAndLoadThroughTheProgramFolderTwiceLeaveExactlyTheFilesEntries)
{
    TestProgramDir program;
    for (int i = 0; i < 2; ++i) {
        SlideshowRecord r;
        r.SetName(QStringLiteral("Show %1").arg(i));
        // Delays of 1 and 2 differ from each other and from the unset value 0, so a lost or
        // swapped field shows up.
        r.SetDelay(i + 1);
        SlideshowDB.Slideshows.append(r);
    }
    SaveSlideshowDB();
    EXPECT_EQ(program.read("TGX_SlideshowDB.xml"), SlideshowDBToXml(SlideshowDB));
    // A separate copy is needed because the reads below refill the global list itself.
    const TSlideshowRecordArray saved = SlideshowDB.Slideshows;
    ReadSlideshowDBFile();
    // The second read catches a loader that appends: the entries would then be there twice.
    ReadSlideshowDBFile();
    EXPECT_EQ(SlideshowDB.Slideshows, saved);

    // no file: the list stays as it was
    QFile::remove(program.file("TGX_SlideshowDB.xml"));
    // This must also return without an exception, although SlideshowDBFromXml raises on empty
    // input.
    ReadSlideshowDBFile();
    EXPECT_EQ(SlideshowDB.Slideshows, saved);
}
