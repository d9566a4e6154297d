// The artwork export against the fake API: picture sizes and forms, the file sets of a disc
// title in both programs, and the overwrite, test-run, restriction, read-only and error rules.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_EarlierArtwork.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_Pictures.h"
#include "platform/PathMap.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QtEndian>


namespace {


// Works out the CRC-32 that PNG chunks carry, bit by bit and without a table: the register starts
// as all ones and is inverted at the end. PngClaiming needs it to sign a changed header.
quint32 Crc32(const char* data, int size)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        // The cast to quint8 matters where char is signed: a byte such as 0x89 would otherwise be
        // widened to 0xFFFFFF89 and flip the upper 24 bits of the register.
        crc ^= quint8(data[i]);
        // The term 0u - (crc & 1u) is a mask without a branch: a low bit of 1 gives 0xFFFFFFFF, so
        // the polynomial is applied after the shift, and a low bit of 0 gives 0, so only the shift
        // remains.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims Width x Height (the pixel data is a 1 x 1 picture's).
QByteArray PngClaiming(quint32 width, quint32 height)
{
    // Starting from a real 1 x 1 PNG keeps every other chunk valid, so a huge claimed size costs
    // no memory here and only the header differs from a good picture.
    QByteArray png = FakeMyMoviesAPI::MakePng(1, 1, Qt::red);
    // IHDR: length (4) "IHDR" (4) width (4) height (4) ... CRC over type and data.
    qToBigEndian(width, reinterpret_cast<uchar*>(png.data()) + 16);
    // The 8 bytes of the PNG signature come before the chunk, which puts the width at 8 + 4 + 4 =
    // 16 and the height at 20.
    qToBigEndian(height, reinterpret_cast<uchar*>(png.data()) + 20);
    // The checksum covers the 4 bytes of the type and the 13 bytes of IHDR data, 17 in all from
    // offset 12, and is stored right after them at 12 + 17 = 29. Left as it was, it would no
    // longer match, and a reader could turn the picture down for its checksum instead of its size.
    const quint32 crc = Crc32(png.constData() + 12, 17);
    qToBigEndian(crc, reinterpret_cast<uchar*>(png.data()) + 29);
    return png;
}

// Gives a PNG whose pixels are indexes into a colour table, a form the decoder has to expand
// before it can scale or warp the picture.
QByteArray Paletted(int w, int h)
{
    QImage img(w, h, QImage::Format_Indexed8);
    img.setColorTable({qRgb(200, 30, 30), qRgb(30, 30, 200)});
    // For an indexed image the fill value is an index, not a colour: 0 paints everything with the
    // first table entry, the red one.
    img.fill(0);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}


} // namespace

// Gives the tests a drive M: that leads to the media folder of the temporary directory, so targets
// are written as Windows paths while the results are checked as real files. TGXME and PathMap are
// shared by the whole process, so each test picks its program with Exporter or ControllerCache
// before it exports.
class Artwork : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the drive mapping exists only while the
        // base's own set-up does.
        EngineTest::SetUp();
        TGXME.SAVEString = QStringLiteral("SAVING");
        // PathMap is a single shared instance: clearing it before the add leaves M: as the only
        // mapped drive, which the test with the unmapped drive Q: relies on.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        // Only this folder is made in advance. The tests of missing folders count on M:\Gone and
        // M:\Movies\New not being there.
        QDir().mkpath(dir.file(QStringLiteral("media/Movies/Alien")));
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    // With this name a title's pictures go to the path the caller passes as base, and a back cover
    // its document does not list is left out.
    void Exporter() { TGXME.ProgramName = QStringLiteral("TGXE"); }
    // With this name a title's pictures go to a folder of their own, named by the title's id below
    // MovieCache, and the base passed to ExportTitleArt can stay empty.
    void ControllerCache()
    {
        TGXME.ProgramName = QStringLiteral("QHB");
        // The closing slash is needed, since the tests append the id directly to this path to find
        // a title's folder.
        TGXME.MovieCache = dir.file(QStringLiteral("share/MovieCache/"));
        QDir().mkpath(TGXME.MovieCache);
    }
    // Takes the part of a target after M:\, written with forward slashes, and gives the local file
    // the mapping leads to.
    QString Media(const QString& rel) const { return dir.file(QStringLiteral("media/") + rel); }
    // A missing or undecodable file gives a null image of size 0 x 0, so a size check on it fails.
    // The format comes from the reader, which lets a test see what was really written under a .jpg
    // name.
    QImage Read(const QString& file, QByteArray* format = nullptr) const
    {
        QImageReader r(file);
        if (format) *format = r.format();
        return r.read();
    }
    // Keeps the order of the requests and any repeats, so comparing the list checks at once which
    // pictures were asked for, in what order and how often. Requests with other commands are left
    // out.
    QStringList ImageTypes() const
    {
        QStringList out;
        for (const tFakeMMRequest& r : api.Requests())
            if (r.Command == QLatin1String("GetImage")) out << r.Param(QStringLiteral("Type"));
        return out;
    }
};

// Covers of different shapes, as JPEG and as PNG, go through the Folder type, which fixes the
// height and derives the width from the cover's proportions.
TEST_F(Artwork, FolderImagesAre343PixelsHigh)
{
    Exporter();
    struct Case
    {
        int w, h;
        bool png;
        QSize expect;
    };
    // The width is w * 343 / h, rounded: 1000 x 1500 gives 228.67, so 229, and 1920 x 1080 gives
    // 609.78, so 610. A 1 x 1 cover is enlarged to 343 x 343, so small pictures are scaled up as
    // well.
    const Case cases[] = {{1000, 1500, false, {229, 343}}, {1920, 1080, false, {610, 343}}, {1500, 1000, true, {514, 343}},
        {1, 1, false, {343, 343}}, {343, 343, true, {343, 343}}};
    int n = 0;
    for (const Case& c : cases) {
        // A new id for each case keeps its picture and its request apart from those of the cases
        // before.
        const QString id = QStringLiteral("f%1").arg(++n);
        api.SetImage(id, QStringLiteral("FrontCover"),
            c.png ? FakeMyMoviesAPI::MakePng(c.w, c.h, QColor(40, 160, 90)) : FakeMyMoviesAPI::MakeJpeg(c.w, c.h, QColor(40, 160, 90)));
        const QString target = QStringLiteral("M:\\Movies\\Alien\\folder%1.jpg").arg(n);
        EXPECT_TRUE(ExportImage(memo, id, QStringLiteral("Folder"), target, QString(), false));
        QByteArray format;
        const QImage img = Read(Media(QStringLiteral("Movies/Alien/folder%1.jpg").arg(n)), &format);
        EXPECT_EQ(format, "jpeg") << c.w << "x" << c.h;
        EXPECT_EQ(img.size(), c.expect) << c.w << "x" << c.h;
        // A PNG cover must come out without an alpha channel, as JPEG has none.
        EXPECT_FALSE(img.hasAlphaChannel());
        // The middle keeps the cover's colour.
        const QColor mid = img.pixelColor(img.width() / 2, img.height() / 2);
        // JPEG compression and scaling shift colours a little, so the green of 160 is compared
        // with a margin of 12 instead of exactly.
        EXPECT_NEAR(mid.green(), 160, 12);
    }
    // Folder is a form of output, not a type the API is asked for: each of the five exports
    // requests the front cover once.
    EXPECT_EQ(ImageTypes(), QStringList(5, QStringLiteral("FrontCover")));
    // This is the tie: 1500 * 343 / 1000 is exactly 514.5 and must give 514, while 1501 gives
    // 514.84 and so 515. Rounding halves up would make folder images one pixel wider here.
    EXPECT_EQ(ScaledWidth(1500, 1000, 343), 514);
    EXPECT_EQ(ScaledWidth(1501, 1000, 343), 515);
    EXPECT_EQ(ScaledWidth(3, 2, 343), 514);
    // ExportImage writes no line on success. The SAVING line comes from ExportArtFile, which the
    // title export goes through.
    EXPECT_TRUE(memo.Lines().isEmpty());
}

TEST_F(Artwork, BoxSetsAreWarpedOntoTheTemplate)
{
    Exporter();
    const QColor cover(200, 60, 20);
    api.SetImage(QStringLiteral("b"), QStringLiteral("FrontCover"), FakeMyMoviesAPI::MakeJpeg(1000, 1500, cover));
    // The assertion stops the test here on failure, since everything below reads the file this
    // call writes.
    ASSERT_TRUE(ExportImage(memo, QStringLiteral("b"), QStringLiteral("BoxSet"), QStringLiteral("M:\\Movies\\Alien\\boxset.png"), QString(), false));
    const QString file = Media(QStringLiteral("Movies/Alien/boxset.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are looked at before Qt decodes them, because a decoder may convert the pixels
    // and hide the bit depth and colour type that were stored.
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(IsPngData(bytes));
    // IHDR: 272 x 343, bit depth 8, colour type 6 (RGBA).
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 16), 272u);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 20), 343u);
    EXPECT_EQ(int(uchar(bytes.at(24))), 8);
    EXPECT_EQ(int(uchar(bytes.at(25))), 6);
    // ARGB32 keeps colour and alpha apart. A premultiplied format would turn the colour of a fully
    // transparent pixel into black, and the check for RGB(0,11,0) could not work.
    const QImage img = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    // Outside the quad: transparent, of the colour RGB(0,11,0).
    for (const QPoint p : {QPoint(0, 0), QPoint(271, 0), QPoint(0, 342), QPoint(271, 342), QPoint(30, 170), QPoint(268, 340)}) {
        EXPECT_EQ(qAlpha(img.pixel(p)), 0) << p.x() << "," << p.y();
        // The alpha check alone would pass for any invisible colour. This one also fixes the
        // colour stored under the transparency.
        EXPECT_EQ(img.pixel(p), qRgba(0, 11, 0, 0)) << p.x() << "," << p.y();
    }
    // The middle shows the cover, opaque.
    const QColor mid = img.pixelColor(165, 180);
    // The point lies well inside the warped cover, where nothing of the transparent surroundings
    // may be blended in, so the alpha must be exactly 255.
    EXPECT_EQ(mid.alpha(), 255);
    EXPECT_NEAR(mid.red(), cover.red(), 12);
    EXPECT_NEAR(mid.green(), cover.green(), 12);
    EXPECT_NEAR(mid.blue(), cover.blue(), 12);
    // Inside the corners the warp reaches the template's edges.
    EXPECT_GT(qAlpha(img.pixel(70, 50)), 0);
    // Near the edge of the quad only some coverage is asked for, as smoothing may leave such a
    // pixel partly transparent.
    EXPECT_GT(qAlpha(img.pixel(260, 300)), 0);
    // The other box kinds ask for their own pictures.
    api.SetImage(QStringLiteral("t"), QStringLiteral("TVPoster"), FakeMyMoviesAPI::MakePng(680, 1000, Qt::blue));
    api.SetImage(QStringLiteral("m"), QStringLiteral("MoviePoster"), FakeMyMoviesAPI::MakeJpeg(1000, 1500, Qt::green));
    EXPECT_TRUE(ExportImage(memo, QStringLiteral("t"), QStringLiteral("TVBoxSet"), QStringLiteral("M:\\Movies\\Alien\\t.boxset.png"), QString(), false));
    EXPECT_TRUE(ExportImage(memo, QStringLiteral("m"), QStringLiteral("MovColBoxSet"), QStringLiteral("M:\\Movies\\Alien\\MovCol-BoxSet.png"), QString(), false));
    EXPECT_EQ(Read(Media(QStringLiteral("Movies/Alien/t.boxset.png"))).size(), QSize(272, 343));
    EXPECT_EQ(Read(Media(QStringLiteral("Movies/Alien/MovCol-BoxSet.png"))).size(), QSize(272, 343));
    // Shows the mapping from box kind to API type: BoxSet asks for FrontCover, TVBoxSet for
    // TVPoster and MovColBoxSet for MoviePoster, one request each.
    EXPECT_EQ(ImageTypes(), (QStringList{"FrontCover", "TVPoster", "MoviePoster"}));
}

// Types other than the folder and box forms keep their size. A JPEG is stored as it came, and a
// PNG is encoded anew because the target is a JPEG file.
TEST_F(Artwork, OtherTypesAreWrittenAsReceivedAndPngsBecomeJpegs)
{
    Exporter();
    const QByteArray jpeg = FakeMyMoviesAPI::MakeJpeg(1920, 1080, QColor(20, 40, 80));
    api.SetImage(QStringLiteral("o"), QStringLiteral("Backdrop"), jpeg);
    api.SetImage(QStringLiteral("o"), QStringLiteral("BackCover"), FakeMyMoviesAPI::MakePng(1000, 1500, QColor(90, 20, 20), true));
    EXPECT_TRUE(ExportImage(memo, QStringLiteral("o"), QStringLiteral("Backdrop"), QStringLiteral("M:\\Movies\\Alien\\fanart.jpg"), QString(), false));
    // Comparing the bytes, not the pixels, shows that a JPEG is not decoded and compressed a
    // second time, which would lose quality.
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Alien/fanart.jpg")), jpeg);
    EXPECT_TRUE(ExportImage(memo, QStringLiteral("o"), QStringLiteral("BackCover"), QStringLiteral("M:\\Movies\\Alien\\mymovies-back.jpg"), QString(), false));
    QByteArray format;
    const QImage back = Read(Media(QStringLiteral("Movies/Alien/mymovies-back.jpg")), &format);
    EXPECT_EQ(format, "jpeg");
    EXPECT_EQ(back.size(), QSize(1000, 1500));
    // FF D8 FF is how a JPEG file begins. Checking it in the raw file does not depend on how Qt's
    // reader chooses a format.
    EXPECT_TRUE(dir.read(QStringLiteral("media/Movies/Alien/mymovies-back.jpg")).startsWith("\xFF\xD8\xFF"));
    // No temporary file is left beside the pictures.
    EXPECT_EQ(QDir(Media(QStringLiteral("Movies/Alien"))).entryList(QDir::Files), (QStringList{"fanart.jpg", "mymovies-back.jpg"}));
}

// Runs ExportTitleArt with the cache as its target, first for one title in full, then with one
// condition changed at a time. TitleArtDone blocks a second run, so the test resets it before each
// export that is meant to do something.
TEST_F(Artwork, TheTitleFileSetInTheController)
{
    ControllerCache();
    TGXME.ExportMoviePosters = true;
    // With both overwrite switches on, files left from an earlier export in this test do not cause
    // skips, so the list of requests depends on the title alone.
    TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = true;
    const tXMLTree movie = XmlDocument(QStringLiteral("<Title><MovieWebServiceID>mv-1</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>"));
    // The base is empty on purpose: the target folder is built from MovieCache and the title's id.
    ASSERT_TRUE(ExportTitleArt(memo, kDemoAlien, QString(), movie, false));
    EXPECT_TRUE(TGXME.TitleArtDone);
    // The log shows cache files from MovieCache onwards and with backslashes, without the local
    // path before it, so the expected names are built in that form.
    const QString dirName = QStringLiteral("MovieCache\\") + kDemoAlien + QLatin1Char('\\');
    QStringList saving;
    // The prefix is 7 blanks, the 7 characters of "SAVING:" and 2 blanks, so mid(16) leaves the
    // bare path.
    for (const QString& l : RunLog())
        if (l.startsWith(QLatin1String("       SAVING:  "))) saving << l.mid(16);
    // Six files come from four pictures: folder.jpg and mymovies-front.jpg share the front cover,
    // movie-poster.jpg and movie-folder.jpg the movie poster.
    EXPECT_EQ(saving, (QStringList{dirName + "folder.jpg", dirName + "mymovies-front.jpg", dirName + "mymovies-back.jpg", dirName + "fanart.jpg", dirName + "movie-poster.jpg", dirName + "movie-folder.jpg"}));
    // One download for every file made from a picture.
    EXPECT_EQ(ImageTypes(), (QStringList{"FrontCover", "BackCover", "Backdrop", "MoviePoster"}));
    // The fourth request is the movie poster, and it goes out under the MovieWebServiceID of the
    // document instead of the title's own id.
    EXPECT_EQ(api.Requests().at(3).Param(QStringLiteral("ID")), QStringLiteral("mv-1"));
    // The fixture has front, back and backdrop of Alien; the movie pictures are another id's.
    const QString folder = TGXME.MovieCache + kDemoAlien + QLatin1Char('/');
    EXPECT_EQ(Read(folder + QStringLiteral("folder.jpg")).size(), QSize(229, 343));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("mymovies-front.jpg")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("mymovies-back.jpg")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("fanart.jpg")));
    // A picture that does not exist leaves its SAVING line in the log and adds this notice, so
    // both appear for the movie poster of mv-1.
    EXPECT_TRUE(RunLog().contains(QStringLiteral("     SKIPPING:  The requested Movie Poster image does not exist in My Movies for this Title")));

    // Once per title; a box set adds its two box pictures; a TV title has no backdrop; without
    // ExportMoviePosters no movie pictures.
    api.ClearRequests();
    // TitleArtDone is still true from the export above, so this call returns before it asks for
    // anything.
    ExportTitleArt(memo, kDemoAlien, QString(), movie, false);
    EXPECT_TRUE(api.Requests().isEmpty());
    TGXME.TitleArtDone = false;
    ExportTitleArt(memo, kDemoBoxSet, QString(), XmlDocument(QStringLiteral("<Title><MovieWebServiceID>mv-2</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>")), true);
    // The box pictures add no request, as they are made from the front cover and the movie poster
    // already received.
    EXPECT_EQ(ImageTypes(), (QStringList{"FrontCover", "BackCover", "Backdrop", "MoviePoster"}));
    EXPECT_EQ(Read(TGXME.MovieCache + kDemoBoxSet + QStringLiteral("/boxset.png")).size(), QSize(272, 343));
    api.ClearRequests();
    TGXME.TitleArtDone = false;
    // The document below still names a movie id, so only this switch keeps the movie poster from
    // being requested.
    TGXME.ExportMoviePosters = false;
    ExportTitleArt(memo, QStringLiteral("tv-1"), QString(),
        XmlDocument(QStringLiteral("<Title><TVWebServiceID>73739</TVWebServiceID><MovieWebServiceID>mv-3</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>")), false);
    // The TVWebServiceID marks the title as a TV one, which is why Backdrop is missing from the
    // list.
    EXPECT_EQ(ImageTypes(), (QStringList{"FrontCover", "BackCover"}));
    // A cover the document does not list is asked for all the same: My Movies may have one (it
    // has Alien's back cover and Alien's front, none of the box set's back). Every file gets its
    // SAVING line; one My Movies has none of gets the notice that it does not exist, which is no
    // error.
    const QString cacheDir = QStringLiteral("MovieCache\\%1\\");
    // The names are in the order of export for a box set without movie pictures. The loop below
    // expects a SAVING line for each of them, whether or not a picture exists.
    const QStringList all = {"folder.jpg", "mymovies-front.jpg", "mymovies-back.jpg", "boxset.png", "fanart.jpg"};
    const struct
    {
        // A reference member filled by brace initialisation extends the life of a temporary, so
        // the id made in the last row lives as long as the array.
        const QString& id;
        // The text is placed inside the Title element as it is. An empty one gives a document
        // without any Covers element.
        const char* covers;
        QStringList written; // files in the title's folder
        QStringList missing; // labels of the "does not exist" notices, in order
    } unlisted[] = {
        {kDemoAlien, "<Covers><Front>f.jpg</Front></Covers>", all, {}},
        {kDemoAlien, "<Covers><Back>b.jpg</Back></Covers>", all, {}},
        {kDemoAlien, "", all, {}},
        // The box set has a front cover only; its backdrop does not exist either.
        {kDemoBoxSet, "<Covers><Front>f.jpg</Front></Covers>", {"boxset.png", "folder.jpg", "mymovies-front.jpg"}, {"Back Cover", "Backdrop"}},
        {QStringLiteral("nothing-at-all"), "", {}, {"Front Cover", "Front Cover", "Back Cover", "BoxSet Cover", "Backdrop"}},
    };
    for (const auto& c : unlisted) {
        api.ClearRequests();
        memo.Clear();
        // The logs, the cache folder and the done flag are reset for each case, so the lines and
        // files found afterwards can only come from this export.
        QFile::remove(TGXME.ExportMsgLogFile);
        QDir(TGXME.MovieCache + c.id).removeRecursively();
        TGXME.TitleArtDone = false;
        ExportTitleArt(memo, c.id, QString(), XmlDocument(QStringLiteral("<Title>%1</Title>").arg(QLatin1String(c.covers))), true);
        // Even for the id with no pictures at all there are three requests, while its notices
        // number five. The answer that a front cover does not exist is kept and used for
        // folder.jpg, mymovies-front.jpg and boxset.png.
        EXPECT_EQ(ImageTypes(), (QStringList{"FrontCover", "BackCover", "Backdrop"})) << c.covers;
        QStringList saving, expected, missing;
        for (const QString& l : RunLog()) {
            if (l.startsWith(QLatin1String("       SAVING:  "))) saving << l.mid(16);
            static const QRegularExpression notice(QStringLiteral("^     SKIPPING:  The requested (.*) image does not exist in My Movies for this Title$"));
            if (const auto m = notice.match(l); m.hasMatch()) missing << m.captured(1);
        }
        // The expected lines cover every file, since the line is written before it is known
        // whether My Movies has the picture.
        for (const QString& f : all) expected << cacheDir.arg(c.id) + f;
        EXPECT_EQ(saving, expected) << c.covers;
        EXPECT_EQ(missing, c.missing) << c.covers;
        // The folder listing and the table are in different orders, so both are sorted before they
        // are compared.
        QStringList written = QDir(TGXME.MovieCache + c.id).entryList(QDir::Files), wanted = c.written;
        written.sort();
        wanted.sort();
        EXPECT_EQ(written, wanted) << c.covers;
    }
    // None of the missing pictures in the cases above may have reached the errors log. A notice is
    // for the run log only.
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().join('\n').toStdString();
    // A request for an unlisted cover that fails is an error like any other, after its line.
    {
        api.ClearRequests();
        QFile::remove(TGXME.ExportMsgLogFile);
        QDir(TGXME.MovieCache + kDemoAlien).removeRecursively();
        // The fault answers every GetImage with status 500 until ClearFaults, so the front cover
        // fails too. The check below looks only at the back cover.
        tFakeMMFault refused;
        refused.Kind = tFakeMMFault::Status;
        refused.Code = 500;
        refused.Body = "Server fault";
        api.SetFault(QStringLiteral("GetImage"), refused);
        TGXME.TitleArtDone = false;
        ExportTitleArt(memo, kDemoAlien, QString(), XmlDocument(QStringLiteral("<Title><Covers><Front>f.jpg</Front></Covers></Title>")), false);
        api.ClearFaults();
        const QStringList log = RunLog();
        // The back cover's line is searched for, since the failures of the other pictures put
        // lines of their own before and after it.
        const qsizetype at = log.indexOf(QStringLiteral("       SAVING:  ") + cacheDir.arg(kDemoAlien) + QStringLiteral("mymovies-back.jpg"));
        ASSERT_GE(at, 0) << log.join('\n').toStdString();
        // Two more lines must follow, or the at() calls below would read past the end of the list.
        ASSERT_LT(at + 2, log.size());
        EXPECT_TRUE(log.at(at + 1).startsWith(QLatin1String("          [500] "))) << log.at(at + 1).toStdString();
        EXPECT_EQ(log.at(at + 2), QStringLiteral("     SKIPPING:  The requested Back Cover image does not exist in My Movies for this Title"));
    }
    // A test run asks for nothing and says what it would save, listed or not.
    api.ClearRequests();
    QFile::remove(TGXME.ExportMsgLogFile);
    TGXME.TitleArtDone = false;
    TGXME.TestExport = true;
    TGXME.SAVEString = QStringLiteral("WILL SAVE");
    ExportTitleArt(memo, QStringLiteral("nothing-at-all"), QString(), XmlDocument(QStringLiteral("<Title/>")), false);
    EXPECT_TRUE(api.Requests().isEmpty());
    // Four lines are right here: folder.jpg, the front, the back and fanart.jpg. The title is no
    // box set, and ExportMoviePosters has been off since the TV case.
    EXPECT_EQ(RunLog().filter(QStringLiteral("WILL SAVE:  ")).size(), 4) << RunLog().join('\n').toStdString();
    TGXME.TestExport = false;
    TGXME.SAVEString = QStringLiteral("SAVING");
    // With artwork export off nothing happens.
    api.ClearRequests();
    TGXME.TitleArtDone = false;
    TGXME.ExportArtwork = false;
    ExportTitleArt(memo, kDemoAlien, QString(), movie, false);
    EXPECT_TRUE(api.Requests().isEmpty());
    // The flag stays false when artwork is switched off, so a later export of the same title with
    // the switch on still does its work.
    EXPECT_FALSE(TGXME.TitleArtDone);
}

// Counts downloads by id and type, as a title's covers and its movie pictures are requested under
// different ids.
TEST_F(Artwork, EveryFileOfAPictureIsMadeFromOneDownload)
{
    ControllerCache();
    TGXME.ExportMoviePosters = true;
    TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = true;
    // This id has a movie poster in the fake API, unlike mv-1 in the test before, so the three
    // movie files are really made.
    const QString alienMovie = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a1");
    const tXMLTree box = XmlDocument(QStringLiteral("<Title><MovieWebServiceID>%1</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>").arg(alienMovie));
    // Both the id and the type have to match. Counting by type alone would mix up pictures of
    // different ids.
    const auto count = [this](const QString& id, const QString& type) {
        int n = 0;
        for (const tFakeMMRequest& r : api.Requests())
            if (r.Command == QLatin1String("GetImage") && r.Param(QStringLiteral("ID")) == id && r.Param(QStringLiteral("Type")) == type) ++n;
        return n;
    };
    ExportTitleArt(memo, kDemoBoxSet, QString(), box, true);
    EXPECT_EQ(count(kDemoBoxSet, QStringLiteral("FrontCover")), 1);
    // One poster serves three files, movie-poster.jpg, movie-folder.jpg and movie-boxset.png, each
    // checked by its size below.
    EXPECT_EQ(count(alienMovie, QStringLiteral("MoviePoster")), 1);
    EXPECT_EQ(count(kDemoBoxSet, QStringLiteral("BackCover")), 1); // none in My Movies: asked once
    const QString folder = TGXME.MovieCache + kDemoBoxSet + QLatin1Char('/');
    EXPECT_EQ(Read(folder + QStringLiteral("folder.jpg")).size(), QSize(229, 343));
    EXPECT_EQ(Read(folder + QStringLiteral("mymovies-front.jpg")).size(), QSize(1000, 1500));
    EXPECT_EQ(Read(folder + QStringLiteral("boxset.png")).size(), QSize(272, 343));
    EXPECT_EQ(Read(folder + QStringLiteral("movie-poster.jpg")).size(), QSize(1000, 1500));
    EXPECT_EQ(Read(folder + QStringLiteral("movie-folder.jpg")).size(), QSize(229, 343));
    EXPECT_EQ(Read(folder + QStringLiteral("movie-boxset.png")).size(), QSize(272, 343));
    // Only mymovies-back.jpg is made from the back cover, so its absence is reported a single
    // time.
    EXPECT_EQ(RunLog().count(QStringLiteral("     SKIPPING:  The requested Back Cover image does not exist in My Movies for this Title")), 1);

    // The next export of the title asks again (a picture changed in My Movies is fetched anew).
    TGXME.TitleArtDone = false;
    ExportTitleArt(memo, kDemoBoxSet, QString(), box, true);
    // The requests were not cleared in between, so 2 means one for each of the two exports. The
    // pictures kept for reuse do not outlast one call for a title.
    EXPECT_EQ(count(kDemoBoxSet, QStringLiteral("FrontCover")), 2);

    // A request that failed is not kept: the next file asks again.
    api.ClearRequests();
    // Both files are removed so that finding one afterwards proves that it was written by the
    // export below.
    QFile::remove(folder + QStringLiteral("folder.jpg"));
    QFile::remove(folder + QStringLiteral("mymovies-front.jpg"));
    tFakeMMFault refused;
    refused.Kind = tFakeMMFault::Status;
    refused.Code = 500;
    refused.Body = "Server fault";
    // Only the first GetImage fails. That is the request for folder.jpg, the first file in order.
    refused.Times = 1;
    api.SetFault(QStringLiteral("GetImage"), refused);
    TGXME.TitleArtDone = false;
    TGXME.ExportMoviePosters = false;
    ExportTitleArt(memo, kDemoBoxSet, QString(), box, false);
    // The failed request for folder.jpg and the new one for mymovies-front.jpg make 2. Had the
    // failure been kept like a missing picture, this would be 1 and the second file would not
    // exist.
    EXPECT_EQ(count(kDemoBoxSet, QStringLiteral("FrontCover")), 2);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("folder.jpg")));
    EXPECT_EQ(Read(folder + QStringLiteral("mymovies-front.jpg")).size(), QSize(1000, 1500));
}

// Checks the names derived from the base alone. A base ending in a backslash is a folder and gets
// fixed names, and any other base is a file whose extension is replaced.
TEST_F(Artwork, TheTitleFileSetInTheExporter)
{
    Exporter();
    // The switch is on and one of the documents has a movie id, yet no expected list holds a movie
    // picture: in this program the title set does not include them.
    TGXME.ExportMoviePosters = true;
    struct Case
    {
        QString base;
        QString doc;
        bool boxSet;
        QStringList targets;
    };
    const QString front = QStringLiteral("<Title><Covers><Front>f.jpg</Front></Covers></Title>");
    const QString both = QStringLiteral("<Title><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers><MovieWebServiceID>m</MovieWebServiceID></Title>");
    // Example for a file: Trilogy.ISO loses its extension, whatever its letter case, and Trilogy
    // gets ".jpg", ".mymovies-front.jpg" and "-fanart.jpg". The dot or dash belongs to the suffix,
    // so the backdrop is Trilogy-fanart.jpg.
    const Case cases[] = {
        {QStringLiteral("M:\\Movies\\Alien\\"), both, false,
            {"M:\\Movies\\Alien\\folder.jpg", "M:\\Movies\\Alien\\mymovies-front.jpg", "M:\\Movies\\Alien\\mymovies-back.jpg",
                "M:\\Movies\\Alien\\fanart.jpg"}},
        // No back cover in the document: no name, no line, no request.
        {QStringLiteral("M:\\Movies\\Alien\\"), front, true,
            {"M:\\Movies\\Alien\\folder.jpg", "M:\\Movies\\Alien\\mymovies-front.jpg", "M:\\Movies\\Alien\\boxset.png",
                "M:\\Movies\\Alien\\fanart.jpg"}},
        {QStringLiteral("M:\\Movies\\Trilogy\\Trilogy.ISO"), both, true,
            {"M:\\Movies\\Trilogy\\Trilogy.jpg", "M:\\Movies\\Trilogy\\Trilogy.mymovies-front.jpg",
                "M:\\Movies\\Trilogy\\Trilogy.mymovies-back.jpg", "M:\\Movies\\Trilogy\\Trilogy.boxset.png",
                "M:\\Movies\\Trilogy\\Trilogy-fanart.jpg"}},
        // A video file: the names after the file, as for an ISO image.
        {QStringLiteral("M:\\Movies\\Film.mkv"), both, true,
            {"M:\\Movies\\Film.jpg", "M:\\Movies\\Film.mymovies-front.jpg", "M:\\Movies\\Film.mymovies-back.jpg",
                "M:\\Movies\\Film.boxset.png", "M:\\Movies\\Film-fanart.jpg"}},
        {QStringLiteral("M:\\Movies\\Lonely Night (1972).m2ts"), front, false,
            {"M:\\Movies\\Lonely Night (1972).jpg", "M:\\Movies\\Lonely Night (1972).mymovies-front.jpg",
                "M:\\Movies\\Lonely Night (1972)-fanart.jpg"}},
        // A folder whose name holds ".iso" is still a folder.
        {QStringLiteral("M:\\Movies\\Best.iso.rips\\"), front, false,
            {"M:\\Movies\\Best.iso.rips\\folder.jpg", "M:\\Movies\\Best.iso.rips\\mymovies-front.jpg",
                "M:\\Movies\\Best.iso.rips\\fanart.jpg"}},
        // No TV backdrop.
        {QStringLiteral("M:\\TV\\Show\\"), QStringLiteral("<Title><TVWebServiceID>1</TVWebServiceID><Covers><Front/></Covers></Title>"),
            false, {"M:\\TV\\Show\\folder.jpg", "M:\\TV\\Show\\mymovies-front.jpg"}},
        // An empty base sets no name: nothing is asked for.
        {QString(), both, false, {}},
    };
    // In a test run the target folders need not exist, so the cases can use paths such as
    // M:\TV\Show that were never created.
    TGXME.TestExport = true;
    TGXME.SAVEString = QStringLiteral("WILL SAVE");
    for (const Case& c : cases) {
        memo.Clear();
        TGXME.TitleArtDone = false;
        // The run log grows through all the cases. Remembering its length lets each case look at
        // its own lines only.
        const int before = RunLog().size();
        ExportTitleArt(memo, kDemoAlien, c.base, XmlDocument(c.doc), c.boxSet);
        QStringList shown;
        // A line with another prefix would be cut at the wrong place and fail the comparison, so
        // this also checks that nothing but WILL SAVE lines was written.
        for (const QString& l : RunLog().mid(before)) shown << l.mid(QStringLiteral("       WILL SAVE:  ").size());
        EXPECT_EQ(shown, c.targets) << c.base.toStdString();
    }
    // A test run makes no picture request.
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
}

// Covers the check ExportArtFile makes before it calls for a picture: with overwrite off, an
// existing target ends the matter with a SKIPPED line.
TEST_F(Artwork, OverwriteOffSkipsAnExistingTargetWithoutARequest)
{
    Exporter();
    dir.write(QStringLiteral("media/Movies/Alien/folder.jpg"), "old");
    dir.write(QStringLiteral("media/Movies/Alien/Alien.S01e001.jpg"), "old");
    ExportArtFile(memo, kDemoAlien, QStringLiteral("M:\\Movies\\Alien\\folder.jpg"), QStringLiteral("Folder"), QStringLiteral("Front Cover"), 0,
        false, QStringLiteral("FolderJPG"), QString());
    ExportArtFile(memo, kDemoAlien, QStringLiteral("M:\\Movies\\Alien\\Alien.S01e001.jpg"), QStringLiteral("TVImage"), QStringLiteral("TV Episode"),
        4, false, QStringLiteral("TV Series"), QString());
    // The number passed after the label is added to the indent: 0 gives 6 blanks and 4 gives 10.
    // The name passed after the overwrite flag appears in the text as the kind of artwork.
    EXPECT_EQ(RunLog(), (QStringList{QStringLiteral("      SKIPPED:  File already exists, Force Update FolderJPG Artwork disabled - M:\\Movies\\Alien\\folder.jpg"), QStringLiteral("          SKIPPED:  File already exists, Force Update TV Series Artwork disabled - M:\\Movies\\Alien\\Alien.S01e001.jpg")}));
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    // The old content is not a picture, so it also shows that the file is left as it is without
    // being examined.
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Alien/folder.jpg")), QByteArray("old"));
    // With overwrite on it is replaced.
    ExportArtFile(memo, kDemoAlien, QStringLiteral("M:\\Movies\\Alien\\folder.jpg"), QStringLiteral("Folder"), QStringLiteral("Front Cover"), 0,
        true, QStringLiteral("FolderJPG"), QString());
    EXPECT_EQ(RunLog().last(), QStringLiteral("       SAVING:  M:\\Movies\\Alien\\folder.jpg"));
    EXPECT_EQ(Read(Media(QStringLiteral("Movies/Alien/folder.jpg"))).size(), QSize(229, 343));
}

TEST_F(Artwork, NoTargetOrANamelessOneMakesNoRequest)
{
    Exporter();
    // The API has every picture asked for here: a request would write or count an error.
    const QString nameless[] = {QString(), QStringLiteral("M:\\Movies\\Alien\\.Season01.poster.jpg"), QStringLiteral("M:\\Movies\\Alien\\.S01e001.jpg")};
    // Each call returns true: having nothing to write is not a failure.
    for (const QString& target : nameless)
        EXPECT_TRUE(ExportArtFile(memo, kDemoAlien, target, QStringLiteral("FrontCover"), QStringLiteral("Front Cover"), 0, true,
            QStringLiteral("All Other"), QString()));
    EXPECT_TRUE(RunLog().isEmpty()) << RunLog().join('\n').toStdString();
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
    // Hidden is needed in the filter, because the names this test guards against begin with a dot
    // and would not be listed on Unix without it.
    EXPECT_TRUE(QDir(Media(QStringLiteral("Movies/Alien"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The back cover a title's document does not list: no line, no request, no error.
    ExportTitleArt(memo, kDemoAlien, QStringLiteral("M:\\Movies\\Alien\\"), XmlDocument(QStringLiteral("<Title><Covers><Front>f.jpg</Front></Covers></Title>")), false);
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 2); // the front cover (folder.jpg and mymovies-front.jpg), the backdrop
    // A file left out must not show up as a SAVING line with an empty path either.
    for (const QString& l : RunLog()) EXPECT_FALSE(l.trimmed() == QLatin1String("SAVING:")) << l.toStdString();
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

// A name is empty only when its own part is: names that begin with a dot of their own (a series
// ".hack//...", an ISO image "...And Iron Bridge (2000).iso") get their pictures.
TEST_F(Artwork, NamesThatBeginWithADotAreNames)
{
    // The rule looks at the last part of the path. It is nameless if nothing stands before a
    // suffix the program adds, such as ".jpg", "-fanart.jpg" or ".S01e001". So ".hidden" is a
    // name, as no such suffix follows its dot.
    const struct
    {
        const char* path;
        bool nameless;
    } cases[] = {{"M:\\TV\\.Season01.poster.jpg", true}, {"M:\\TV\\.S01e001", true}, {"M:\\TV\\.S01e001.jpg", true},
        {"M:\\TV\\.S01e001.mmEpisode.xml", true}, {"M:\\TV\\.poster.jpg", true}, {"M:\\TV\\.boxset.png", true}, {"M:\\Movies\\.jpg", true},
        {"M:\\Movies\\-fanart.jpg", true}, {"M:\\Movies\\.mymovies-front.jpg", true}, {"M:\\TV\\.hackLantern Cousins.Season01.poster.jpg", false},
        {"M:\\TV\\.hackLantern Cousins.S01e001", false}, {"M:\\TV\\.hackLantern Cousins.poster.jpg", false},
        {"M:\\Movies\\...And Iron Bridge (2000).jpg", false}, {"M:\\Movies\\...And Iron Bridge (2000)-fanart.jpg", false},
        {"M:\\Movies\\folder.jpg", false}, {"M:\\Movies\\.hidden", false}};
    for (const auto& c : cases) EXPECT_EQ(NamelessFile(QString::fromUtf8(c.path)), c.nameless) << c.path;

    Exporter();
    QDir().mkpath(Media(QStringLiteral("TV/Lantern")));
    ExportArtFile(memo, kDemoAlien, QStringLiteral("M:\\TV\\Lantern\\.hackLantern Cousins.Season01.poster.jpg"), QStringLiteral("FrontCover"),
        QStringLiteral("TV Poster"), 2, false, QStringLiteral("TV Series"), QString());
    // A file name that itself begins with a dot goes through the whole export, not just the
    // NamelessFile check.
    EXPECT_TRUE(QFile::exists(Media(QStringLiteral("TV/Lantern/.hackLantern Cousins.Season01.poster.jpg"))));
    const QString iso = QStringLiteral("M:\\Movies\\Alien\\...And Iron Bridge (2000).iso");
    const tXMLTree both = XmlDocument(QStringLiteral("<Title><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>"));
    TGXME.TitleArtDone = false;
    ExportTitleArt(memo, kDemoAlien, iso, both, false);
    // The listing includes hidden files, which these all are on Unix, and is sorted by name: the
    // dash of "-fanart.jpg" comes before the dot of ".jpg".
    EXPECT_EQ(QDir(Media(QStringLiteral("Movies/Alien"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{"...And Iron Bridge (2000)-fanart.jpg", "...And Iron Bridge (2000).jpg", "...And Iron Bridge (2000).mymovies-back.jpg",
            "...And Iron Bridge (2000).mymovies-front.jpg"}));
    // An image file whose own name is empty (".iso") gets none.
    api.ClearRequests();
    TGXME.TitleArtDone = false;
    ExportTitleArt(memo, kDemoAlien, QStringLiteral("M:\\Movies\\Alien\\.iso"), both, false);
    // Without its extension the base ".iso" leaves nothing, so every derived name, such as ".jpg",
    // is nameless and is passed over before a request.
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

// Pictures earlier versions named by appending the folder names to a video file's name.
TEST_F(Artwork, EarlierArtworkNamesArePutRight)
{
    Exporter();
    const QString folder = QStringLiteral("media/Movies/Film/");
    // Each file holds its own name as content, so after a rename the content tells where it came
    // from.
    const auto write = [&](const QStringList& names) {
        for (const QString& n : names) dir.write(folder + n, n.toUtf8());
    };
    // Lists the folder itself without its subfolders, sorted by name, for comparison with a fixed
    // list.
    const auto files = [&] { return QDir(Media(QStringLiteral("Movies/Film"))).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    write({"Film.mkv", "Film.mkvfolder.jpg", "Film.mkvfanart.jpg", "Film.mkvboxset.png", "Film.mkvmymovies-back.jpg", "Film.jpg", "Trilogy.iso",
        "Trilogy.isofolder.jpg", "Orphan.mkvfolder.jpg"});
    // A test run says what it would do and changes nothing.
    TGXME.TestExport = true;
    // Four names belong to Film.mkv: the folder, fanart, boxset and back pictures. A test run
    // counts what it would handle, the same as a real one.
    EXPECT_EQ(PutRightEarlierArtworkNames(memo, QStringLiteral("M:\\Movies\\Film\\Film.mkv")), 4);
    EXPECT_EQ(files().size(), 9);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("       WILL RENAME (earlier artwork name):  M:\\Movies\\Film\\Film.mkvfanart.jpg  ->  M:\\Movies\\Film\\Film-fanart.jpg")));
    TGXME.TestExport = false;
    // Three of the four are renamed. The fourth, Film.mkvfolder.jpg, is removed because Film.jpg
    // is already there, so nine files become eight.
    EXPECT_EQ(PutRightEarlierArtworkNames(memo, QStringLiteral("M:\\Movies\\Film\\Film.mkv")), 4);
    // ISO images were named after the file before as well; a name without its video file stays.
    EXPECT_EQ(PutRightEarlierArtworkNames(memo, QStringLiteral("M:\\Movies\\Film\\Trilogy.iso")), 0);
    EXPECT_EQ(files(), (QStringList{"Film-fanart.jpg", "Film.boxset.png", "Film.jpg", "Film.mkv", "Film.mymovies-back.jpg", "Orphan.mkvfolder.jpg", "Trilogy.iso", "Trilogy.isofolder.jpg"}));
    EXPECT_EQ(dir.read(folder + QStringLiteral("Film.jpg")), QByteArray("Film.jpg")); // today's picture stays, the earlier one went
    // The content is that of the earlier file, which shows a rename and not a picture fetched
    // anew.
    EXPECT_EQ(dir.read(folder + QStringLiteral("Film-fanart.jpg")), QByteArray("Film.mkvfanart.jpg"));
    EXPECT_TRUE(RunLog().contains(
        QStringLiteral("       REMOVED (earlier artwork name, replaced by M:\\Movies\\Film\\Film.jpg):  M:\\Movies\\Film\\Film.mkvfolder.jpg")));

    // The walk over the local folders finds them anywhere below, beside their video file (of
    // any letter case); a glued-looking name beside a file of another kind is someone else's,
    // and so is the picture of today's name beside it.
    write({"Film.mkvmymovies-front.jpg", "Deeper/Show 1x01.m2ts", "Deeper/Show 1x01.m2tsfolder.jpg", "Other/Clip.MP4", "Other/Clip.MP4folder.jpg",
        "Other/notes.txt", "Other/notes.txtfolder.jpg", "Other/notes.jpg", "Other/Film.nfo", "Other/Film.nfofanart.jpg", "Other/Film-fanart.jpg"});
    // Starts as false and is read after the walk, where false must mean that at least one of the
    // given folders could not be searched.
    bool complete = false;
    // The three are Film's front cover, Show 1x01 and Clip. The second folder lies inside the
    // first, and its files are not counted again, as they have their new names by then. The
    // missing third folder does not stop the work on the others.
    EXPECT_EQ(PutRightEarlierArtworkBelow(memo, {dir.file(QStringLiteral("media")), dir.file(QStringLiteral("media/Movies")), dir.file(QStringLiteral("gone"))},
                  &complete),
        3);
    EXPECT_FALSE(complete); // a folder that is not there
    QStringList other = QDir(Media(QStringLiteral("Movies/Film/Other"))).entryList(QDir::Files);
    other.sort();
    // A plain sort goes by character code, so the capital M puts Clip.MP4 before Clip.jpg.
    EXPECT_EQ(other, (QStringList{"Clip.MP4", "Clip.jpg", "Film-fanart.jpg", "Film.nfo", "Film.nfofanart.jpg", "notes.jpg", "notes.txt", "notes.txtfolder.jpg"}));
    // The content is checked as well as the name, since a picture that was replaced under the same
    // name would still be in the list above.
    for (const char* kept : {"notes.jpg", "notes.txtfolder.jpg", "Film.nfofanart.jpg", "Film-fanart.jpg"})
        EXPECT_EQ(dir.read(folder + QStringLiteral("Other/") + QLatin1String(kept)), QByteArray("Other/") + kept) << kept;
    EXPECT_TRUE(RunLog().filter(QStringLiteral("notes")).isEmpty());
    EXPECT_TRUE(RunLog().filter(QStringLiteral("Film.nfo")).isEmpty());
    EXPECT_TRUE(files().contains(QStringLiteral("Film.mymovies-front.jpg")));
    EXPECT_TRUE(QFile::exists(Media(QStringLiteral("Movies/Film/Deeper/Show 1x01.jpg"))));
    // The walk was given local folders, yet the log shows the paths with M:, so they are
    // translated back through the mapping.
    EXPECT_TRUE(RunLog().contains(QStringLiteral("       RENAMED (earlier artwork name):  M:\\Movies\\Film\\Deeper\\Show 1x01.m2tsfolder.jpg  ->  "
                                                 "M:\\Movies\\Film\\Deeper\\Show 1x01.jpg")));
    EXPECT_EQ(TGXME.ExportErrorCount, 0);

    // One that cannot be renamed (a folder the program may not write) is an error.
    write({"Locked/Film.mkv", "Locked/Film.mkvfolder.jpg"});
    // Renaming changes the folder, not the file, so it is the folder that loses its write
    // permission.
    QFile::setPermissions(Media(QStringLiteral("Movies/Film/Locked")), QFile::ReadOwner | QFile::ExeOwner);
    // A user such as root can write here whatever the permissions say. The rename would then
    // succeed, so the checks run only where the folder is really closed.
    if (!QFileInfo(Media(QStringLiteral("Movies/Film/Locked"))).isWritable()) {
        EXPECT_EQ(PutRightEarlierArtworkNames(memo, QStringLiteral("M:\\Movies\\Film\\Locked\\Film.mkv")), 0);
        EXPECT_TRUE(ErrorLog().contains(QStringLiteral("[ERROR] Could not rename the file:  M:\\Movies\\Film\\Locked\\Film.mkvfolder.jpg")));
        EXPECT_EQ(TGXME.ExportErrorCount, 1);
    }
    // The permission is given back, as the files in the folder could not be deleted with the
    // temporary directory otherwise.
    QFile::setPermissions(Media(QStringLiteral("Movies/Film/Locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Fixes the order of the request's parameters and how the call is shown to the user, with a season
// number as the filter.
TEST_F(Artwork, TheSeasonFilterFollowsTheCredentials)
{
    Exporter();
    // This switch adds the address of each call to the memo, which is the second line checked
    // below.
    TGXME.ShowMMAPICalls = true;
    ExportArtFile(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000c1"), QStringLiteral("M:\\Movies\\Alien\\Show.Season01.poster.jpg"),
        QStringLiteral("TVPoster"), QStringLiteral("TV Poster"), 2, true, QStringLiteral("TV Series"), QStringLiteral("1"));
    ASSERT_EQ(api.Requests().size(), 1);
    // The filter pair comes after the key, and the comparison takes the query as it was sent, so a
    // change of order or of encoding fails here.
    EXPECT_EQ(api.Requests().first().RawQuery,
        QStringLiteral("command=GetImage&ID=6f1c2a40-0000-4000-8000-0000000000c1&Type=TVPoster&APIKey=test-api-key"
                       "&FilterBy=SeasonNumber&FilterValue=1"));
    // The shown address equals the one sent except for the key, which is replaced by asterisks.
    // The port is chosen by the fake server and is filled in at run time.
    EXPECT_EQ(memo.Lines().value(1),
        QStringLiteral("       http://127.0.0.1:%1/?command=GetImage&ID=6f1c2a40-0000-4000-8000-0000000000c1&Type=TVPoster"
                       "&APIKey=*****&FilterBy=SeasonNumber&FilterValue=1")
            .arg(api.Port()));
    EXPECT_EQ(memo.Lines().value(0), QStringLiteral("         SAVING:  M:\\Movies\\Alien\\Show.Season01.poster.jpg"));
    EXPECT_EQ(Read(Media(QStringLiteral("Movies/Alien/Show.Season01.poster.jpg"))).size(), QSize(680, 1000));
    // A picture My Movies does not have: the notice with the label.
    ExportArtFile(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000c1"), QStringLiteral("M:\\Movies\\Alien\\Show.Season02.poster.jpg"),
        QStringLiteral("TVPoster"), QStringLiteral("TV Poster"), 2, true, QStringLiteral("TV Series"), QStringLiteral("2"));
    // The extra indent of 2 turns the notice's usual 5 blanks into 7, in step with the 9 before
    // SAVING above.
    EXPECT_EQ(RunLog().last(), QStringLiteral("       SKIPPING:  The requested TV Poster image does not exist in My Movies for this Title"));
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

// A target without write permission is reported and kept. ExportImage still returns true, so no
// notice about a missing picture follows.
TEST_F(Artwork, ReadOnlyTargetsAreLeftAlone)
{
    Exporter();
    dir.write(QStringLiteral("media/Movies/Alien/folder.jpg"), "keep");
    QFile::setPermissions(Media(QStringLiteral("Movies/Alien/folder.jpg")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(ExportImage(memo, kDemoAlien, QStringLiteral("Folder"), QStringLiteral("M:\\Movies\\Alien\\folder.jpg"), QString(), false));
    EXPECT_EQ(RunLog(), QStringList{QStringLiteral("       SKIPPING Read-Only File:  M:\\Movies\\Alien\\folder.jpg")});
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Alien/folder.jpg")), QByteArray("keep"));
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

// A target folder is usable if it exists or if its parent does. Otherwise ExportImage returns
// false and logs the folder with its closing backslash.
TEST_F(Artwork, FoldersThatAreNotThere)
{
    Exporter();
    // One level is created; two levels are not: the not-accessible error.
    EXPECT_TRUE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\New\\mymovies-front.jpg"), QString(), false));
    EXPECT_TRUE(QFile::exists(Media(QStringLiteral("Movies/New/mymovies-front.jpg"))));
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Gone\\Deeper\\mymovies-front.jpg"), QString(), false));
    // Not even the first of the two missing levels may be left behind by the failed attempt.
    EXPECT_FALSE(QDir(Media(QStringLiteral("Gone"))).exists());
    // A target folder that is a file.
    dir.write(QStringLiteral("media/Movies/AFile"), "x");
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\AFile\\f.jpg"), QString(), false));
    // An unmapped drive letter, and a ".." element.
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("Q:\\Movies\\f.jpg"), QString(), false));
    // The path is refused because of its ".." elements and is logged as it was given, without
    // being resolved.
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\..\\..\\f.jpg"), QString(), false));
    EXPECT_EQ(RunLog(), (QStringList{QStringLiteral("       [ERROR] The File Path is not accessible:  M:\\Gone\\Deeper\\"), QStringLiteral("       [ERROR] The File Path is not accessible:  M:\\Movies\\AFile\\"), QStringLiteral("       [ERROR] The File Path is not accessible:  Q:\\Movies\\"), QStringLiteral("       [ERROR] The File Path is not accessible:  M:\\Movies\\..\\..\\")}));
    // The errors log has five lines before its first error, and mid(5) steps over them. Its
    // entries have no indent, unlike those of the run log.
    EXPECT_EQ(ErrorLog().mid(5), (QStringList{QStringLiteral("[ERROR] The File Path is not accessible:  M:\\Gone\\Deeper\\"), QStringLiteral("[ERROR] The File Path is not accessible:  M:\\Movies\\AFile\\"), QStringLiteral("[ERROR] The File Path is not accessible:  Q:\\Movies\\"), QStringLiteral("[ERROR] The File Path is not accessible:  M:\\Movies\\..\\..\\")}));
    EXPECT_EQ(TGXME.ExportErrorCount, 4);
    // A path that could not be mapped must not be used as a relative one, which would put the file
    // in the working directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("f.jpg"))));
    // Through ExportArtFile the notice follows.
    ExportArtFile(memo, kDemoAlien, QStringLiteral("M:\\Gone\\Deeper\\folder.jpg"), QStringLiteral("Folder"), QStringLiteral("Front Cover"), 0, true,
        QStringLiteral("FolderJPG"), QString());
    // ExportArtFile writes this notice whenever ExportImage returns false, so it also follows an
    // error that has nothing to do with My Movies.
    EXPECT_EQ(RunLog().last(), QStringLiteral("     SKIPPING:  The requested Front Cover image does not exist in My Movies for this Title"));
}

// The id becomes part of the path, so one with separators or ".." could lead out of the title's
// own folder.
TEST_F(Artwork, TheControllerKeepsEveryTargetInsideMovieCache)
{
    ControllerCache();
    for (const QString& id : {QStringLiteral("..\\..\\etc"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        const QString target = TGXME.MovieCache + id + QStringLiteral("\\folder.jpg");
        // The call returns true although it counts as an error: true means that no further notice
        // is due, not that a file was written.
        EXPECT_TRUE(ExportImage(memo, id, QStringLiteral("Folder"), target, QString(), false));
        EXPECT_EQ(RunLog().last(), QStringLiteral("       [ERROR] Refused artwork file outside the MovieCache folder:  ") + target);
    }
    // The refusal comes before the request, so a picture that could not be stored is never
    // downloaded.
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    EXPECT_EQ(TGXME.ExportErrorCount, 3);
    // Log lines show a cache file from MovieCache onwards, the same form the title export uses for
    // its SAVING lines.
    EXPECT_EQ(ShownArtPath(TGXME.MovieCache + QStringLiteral("abc\\folder.jpg")), QStringLiteral("MovieCache\\abc\\folder.jpg"));
}

// With the restriction on, a target must lie below one of the listed folders. One outside is
// skipped with a line, without a request and without an error.
TEST_F(Artwork, TheRestrictionSkipsTargetsOutsideTheSyncFolders)
{
    Exporter();
    TGXME.RestrictExport = true;
    TGXME.SyncFolders = {QStringLiteral("M:\\TV\\")};
    EXPECT_TRUE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\Alien\\mymovies-front.jpg"), QString(), false));
    EXPECT_EQ(RunLog(), QStringList{QStringLiteral("       * SKIPPING:  Export Restriction enabled and file Location not in TGX Watched Sync Folder List")});
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    // The list entry is the parent folder in lower case, so the match ignores case and takes in
    // everything below the entry.
    TGXME.SyncFolders = {QStringLiteral("m:\\movies\\")};
    EXPECT_TRUE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\Alien\\mymovies-front.jpg"), QString(), false));
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 1);
}

// Each body is served as an answer with no fault, so the failure comes up only when the picture is
// checked or decoded. Then the error is logged and no file appears.
TEST_F(Artwork, BodiesThatAreNoPicture)
{
    Exporter();
    struct Case
    {
        QString type;
        QByteArray body;
        // Holds the start of the line only, as the rest may be the decoder's own wording. Pictures
        // that are converted (Folder, BoxSet) have the indented form, those stored as received the
        // one in brackets.
        QString errorLine; // of the errors log
    };
    const QByteArray html = "<!DOCTYPE html><html><body>Error</body></html>";
    QByteArray truncated = FakeMyMoviesAPI::MakeJpeg(300, 400, Qt::red);
    // Half a JPEG still begins like a picture, so looking at the first bytes would not be enough.
    // The Backdrop case shows that pictures stored as received are checked for this too.
    truncated.truncate(truncated.size() / 2);
    // A claimed 20000 x 20000 is 400 megapixels, four times the limit, and must be refused by the
    // header alone. The strip has only 300000 pixels and passes that limit, but at a height of 343
    // it would be 300000 * 343 = 102900000 pixels wide.
    const Case cases[] = {
        {QStringLiteral("Backdrop"), html, QStringLiteral("[EInvalidGraphic] ")},
        {QStringLiteral("Backdrop"), truncated, QStringLiteral("[EInvalidGraphic] JPEG data is truncated")},
        {QStringLiteral("Folder"), html, QStringLiteral("        EInvalidGraphic: ")},
        {QStringLiteral("BoxSet"), truncated, QStringLiteral("        EInvalidGraphic: JPEG data is truncated")},
        {QStringLiteral("Folder"), PngClaiming(20000, 20000), QStringLiteral("        EInvalidGraphic: The picture is larger than 100 megapixels (20000 x 20000)")},
        {QStringLiteral("BackCover"), PngClaiming(20000, 20000), QStringLiteral("[EInvalidGraphic] The picture is larger than 100 megapixels (20000 x 20000)")},
        // A strip so wide that its folder image would be huge.
        {QStringLiteral("Folder"), FakeMyMoviesAPI::MakePng(300000, 1, Qt::blue), QStringLiteral("        EInvalidGraphic: The picture is too wide (300000 x 1)")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("bad%1").arg(++n);
        // APIImageType gives the type that ExportImage will ask for, FrontCover for Folder for
        // example, so the body is stored where the request finds it.
        api.SetImage(id, APIImageType(c.type), c.body);
        const QString target = QStringLiteral("M:\\Movies\\Alien\\bad%1.jpg").arg(n);
        EXPECT_TRUE(ExportImage(memo, id, c.type, target, QString(), false)) << n;
        EXPECT_EQ(RunLog().last(), QStringLiteral("       [ERROR] Could not create file:  ") + target) << n;
        EXPECT_TRUE(ErrorLog().last().startsWith(c.errorLine)) << n << " " << ErrorLog().last().toStdString();
        EXPECT_FALSE(QFile::exists(Media(QStringLiteral("Movies/Alien/bad%1.jpg").arg(n)))) << n;
    }
    // Seven cases give exactly seven errors: each bad picture is counted once, although it has a
    // line in both logs.
    EXPECT_EQ(TGXME.ExportErrorCount, n);
    // A failed Response and an empty body: no picture.
    tFakeMMFault failed;
    // A Failed answer means that My Movies delivered no picture, so the result is false. An empty
    // body counts as a damaged picture, so the result is true and an error is logged.
    failed.Kind = tFakeMMFault::Failed;
    failed.Text = QStringLiteral("No image");
    api.SetFault(QStringLiteral("GetImage"), failed);
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\Alien\\x.jpg"), QString(), false));
    tFakeMMFault empty;
    empty.Kind = tFakeMMFault::EmptyBody;
    api.SetFault(QStringLiteral("GetImage"), empty);
    EXPECT_TRUE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\Alien\\x.jpg"), QString(), false));
    EXPECT_TRUE(ErrorLog().last().startsWith(QLatin1String("[EInvalidGraphic] Empty picture data")));
    EXPECT_FALSE(QFile::exists(Media(QStringLiteral("Movies/Alien/x.jpg"))));
}

// Each source form passes through all three ways of output: scaled, warped and stored at its own
// size. A form that one of them cannot handle shows up under its name.
TEST_F(Artwork, PicturesOfEveryKindDecode)
{
    Exporter();
    const std::pair<const char*, QByteArray> cases[] = {
        {"grey", FakeMyMoviesAPI::MakeJpeg(300, 450, QColor(120, 120, 120), true)},
        {"progressive", FakeMyMoviesAPI::MakeJpeg(300, 450, QColor(10, 200, 10), false, true)},
        {"paletted", Paletted(300, 450)},
        {"alpha", FakeMyMoviesAPI::MakePng(300, 450, QColor(10, 10, 200, 100), true)},
    };
    for (const auto& [name, bytes] : cases) {
        const QString id = QString::fromLatin1(name);
        api.SetImage(id, QStringLiteral("FrontCover"), bytes);
        for (const QString& type : {QStringLiteral("Folder"), QStringLiteral("BoxSet"), QStringLiteral("FrontCover")}) {
            // The ending .img names no picture format, so the reader has to recognise each file by
            // its content.
            const QString file = QStringLiteral("%1-%2.img").arg(id, type);
            EXPECT_TRUE(ExportImage(memo, id, type, QStringLiteral("M:\\Movies\\Alien\\") + file, QString(), false)) << name;
            const QImage img = Read(Media(QStringLiteral("Movies/Alien/") + file));
            EXPECT_FALSE(img.isNull()) << name << " " << type.toStdString();
            if (type == QLatin1String("Folder")) {
                EXPECT_EQ(img.size(), QSize(229, 343)) << name;
            } else if (type == QLatin1String("BoxSet")) {
                EXPECT_EQ(img.size(), QSize(272, 343)) << name;
            }
        }
    }
    // A decoding error would be logged while ExportImage still returned true, so the counter is
    // what proves that all twelve exports went well.
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

// The last argument of ExportImage decides where errors go: true sends them without indent to the
// sync logs and SyncErrorCount, false to the export's logs and ExportErrorCount.
TEST_F(Artwork, TheScanFlagsErrorForms)
{
    Exporter();
    tFakeMMFault s500;
    s500.Kind = tFakeMMFault::Status;
    s500.Code = 500;
    s500.Body = "Server fault";
    api.SetFault(QStringLiteral("GetImage"), s500);
    TGXME.SyncLogging = true;
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("MoviePoster"), QStringLiteral("M:\\Movies\\Alien\\mymovies-front.jpg"), QString(), true));
    // The same text stands in the message log and the error log of the scan, each with this single
    // line so far.
    EXPECT_EQ(FileLines(TGXME.SyncMsgLogFile), QStringList{QStringLiteral("[500] EIdHTTPProtocolException:  Server fault")});
    EXPECT_EQ(FileLines(TGXME.SyncErrLogFile), QStringList{QStringLiteral("[500] EIdHTTPProtocolException:  Server fault")});
    EXPECT_EQ(TGXME.SyncErrorCount, 1);
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("MoviePoster"), QStringLiteral("M:\\Gone\\Deeper\\folder.jpg"), QString(), true));
    api.ClearFaults();
    // With the fault cleared the picture can be had, so what remains is the folder that does not
    // exist, and its error is the last line.
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Gone\\Deeper\\folder.jpg"), QString(), true));
    EXPECT_EQ(FileLines(TGXME.SyncMsgLogFile).last(), QStringLiteral("[ERROR] The File Path is not accessible:  M:\\Gone\\Deeper\\"));
    // One error from the first call and one from each of the two on M:\Gone make 3. None of them
    // may reach the export's counter.
    EXPECT_EQ(TGXME.SyncErrorCount, 3);
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
    // Without the scan flag: indented by ten blanks in the run log, an export error.
    TGXME.SyncLogging = false;
    api.SetFault(QStringLiteral("GetImage"), s500);
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\Alien\\f.jpg"), QString(), false));
    EXPECT_EQ(RunLog().last(), QStringLiteral("          [500] EIdHTTPProtocolException:  Server fault"));
    EXPECT_EQ(ErrorLog().last(), QStringLiteral("[500] EIdHTTPProtocolException:  Server fault"));
    EXPECT_EQ(TGXME.ExportErrorCount, 1);
    api.SetDown(true);
    EXPECT_FALSE(ExportImage(memo, kDemoAlien, QStringLiteral("FrontCover"), QStringLiteral("M:\\Movies\\Alien\\f.jpg"), QString(), false));
    // The socket error's text contains a line break, so it takes up two lines of the run log and
    // the last two are compared.
    EXPECT_EQ(RunLog().mid(RunLog().size() - 2),
        (QStringList{QStringLiteral("          [ERROR] EIdSocketError:  Socket Error # 10061"), QStringLiteral("Connection refused.")}));
    // The two lines above are one error: the count rises from 1 to 2.
    EXPECT_EQ(TGXME.ExportErrorCount, 2);
}
