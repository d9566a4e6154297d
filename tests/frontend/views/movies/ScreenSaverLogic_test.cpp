// The fan-art screensaver's choice: who may see which title, where its fan art lies, the seeded
// search over a fixture library and the title colour.
#include "frontend/views/movies/TGX_ScreenSaverLogic.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/support/TestAssertions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace {

// Checks the screensaver's decisions as plain functions, with no window involved: a title and a
// set of rules go in, and a yes or no, a file path, a list index or a colour comes out. Small
// helpers build the titles, neutral rules and real files in a temporary folder, since the fan-art
// lookup works on the disk. Most checks run through case tables whose text names the failing row.
// The search test ties the parts together by passing every slide it gets back through the
// eligibility check again.
tTitle SaverTitle(const QString& id, int rating, bool watched, const QStringList& cats, bool adult = false)
{
    tTitle t;
    t.ID = id;
    t.Title = QStringLiteral("Title ") + id;
    t.RatingID = rating;
    t.WatchedTGX = watched;
    t.Cats = cats;
    t.RatedAdult = adult;
    return t;
}

// The three bracketed texts mean that no such rule is set. A case overwrites just the field it
// tests, so with HasUser on and only BlockInside changed, a Drama title still passes the untouched
// BlockOutside.
tScreenSaverRules SaverRules()
{
    tScreenSaverRules r;
    r.BlockOutside = QStringLiteral("<No Category Restricting>");
    r.BlockInside = QStringLiteral("<No Category Blocking>");
    r.UnblockInside = QStringLiteral("<No Category Unblocking>");
    return r;
}

// The folder is made first because QFile creates a file but not its parent directories. A failed
// ASSERT returns from this helper only, so the calling test goes on and fails later at its path
// comparison.
void SaverFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The engine sits behind a shared pointer so that copies of the returned function continue one
// sequence instead of each replaying it. Both bounds are inclusive, so n must be at least 1: a
// call with 0 would ask for the invalid range 0 to -1.
tRandomFn SeededSaverRandom(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

} // namespace

TEST(ScreenSaverEligibility, WatchedRatingsAndTheUsersThreeCategoryRules)
{
    struct Case
    {
        const char* what;
        tTitle title;
        std::function<void(tScreenSaverRules&)> set;
        bool shown;
    };
    // Limits are inclusive: rating 4 passes limit 4 and rating 5 does not. Rating 0 means unrated
    // and is not compared as a low number, for it fails at limit 5 and passes at 6. The category
    // rules count only with HasUser set, and a matching UnblockInside wins over the watched,
    // rating and blocking rules.
    const Case cases[] = {
        {"unwatched-only skips a watched title", SaverTitle("1", 3, true, {}), [](auto& r) { r.UnwatchedOnly = true; }, false},
        {"unwatched-only takes an unwatched one", SaverTitle("1", 3, false, {}), [](auto& r) { r.UnwatchedOnly = true; }, true},
        {"watched is fine without the setting", SaverTitle("1", 3, true, {}), [](auto&) {}, true},
        {"unrated under limit 5", SaverTitle("1", 0, false, {}), [](auto& r) { r.MaxParRating = 5; }, false},
        {"unrated under limit 6", SaverTitle("1", 0, false, {}), [](auto& r) { r.MaxParRating = 6; }, true},
        {"unrated when the user may not see unrated", SaverTitle("1", 0, false, {}),
            [](auto& r) { r.ParResShowUnrated = false; }, false},
        {"above the screensaver limit", SaverTitle("1", 5, false, {}), [](auto& r) { r.MaxParRating = 4; }, false},
        {"at the screensaver limit", SaverTitle("1", 4, false, {}), [](auto& r) { r.MaxParRating = 4; }, true},
        {"above the user's limit", SaverTitle("1", 5, false, {}), [](auto& r) { r.ParResMaxRating = 4; }, false},
        {"adult for a user without adult titles", SaverTitle("1", 3, false, {}, true), [](auto&) {}, false},
        {"adult for a user with adult titles", SaverTitle("1", 3, false, {}, true), [](auto& r) { r.ParResShowAdult = true; }, true},
        {"blocking Horror, any case", SaverTitle("1", 3, false, {"Drama", "horror"}),
            [](auto& r) { r.HasUser = true; r.BlockInside = "Horror"; }, false},
        {"blocking Horror, other categories", SaverTitle("1", 3, false, {"Drama"}),
            [](auto& r) { r.HasUser = true; r.BlockInside = "Horror"; }, true},
        {"blocking ignored without a user", SaverTitle("1", 3, false, {"Horror"}),
            [](auto& r) { r.BlockInside = "Horror"; }, true},
        {"restricting to Kids, outside", SaverTitle("1", 3, false, {"Drama"}),
            [](auto& r) { r.HasUser = true; r.BlockOutside = "Kids"; }, false},
        {"restricting to Kids, inside", SaverTitle("1", 3, false, {"KIDS"}),
            [](auto& r) { r.HasUser = true; r.BlockOutside = "Kids"; }, true},
        {"unblocking Favorites over unwatched-only", SaverTitle("1", 3, true, {"favorites"}),
            [](auto& r) { r.HasUser = true; r.UnwatchedOnly = true; r.UnblockInside = "Favorites"; }, true},
        {"unblocking Favorites over the rating", SaverTitle("1", 8, false, {"Favorites"}),
            [](auto& r) { r.HasUser = true; r.MaxParRating = 2; r.UnblockInside = "Favorites"; }, true},
        {"unblocking Favorites over blocking", SaverTitle("1", 3, false, {"Favorites", "Horror"}),
            [](auto& r) { r.HasUser = true; r.BlockInside = "Horror"; r.UnblockInside = "Favorites"; }, true},
        {"unblocking needs its category", SaverTitle("1", 3, true, {"Drama"}),
            [](auto& r) { r.HasUser = true; r.UnwatchedOnly = true; r.UnblockInside = "Favorites"; }, false},
    };
    for (const Case& c : cases) {
        // Fresh rules for each row keep one case's settings from leaking into the next.
        tScreenSaverRules r = SaverRules();
        c.set(r);
        EXPECT_EQ(ScreenSaverEligible(c.title, r), c.shown) << c.what;
    }
}

TEST(ScreenSaverFanArtFile, CacheShareAndTitleFolderFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    SaverFile(root + "cache/7/fanart.jpg");
    // The spelling on disk differs from the requested "fanart.jpg" on purpose: the expected path
    // carries the disk's own spelling, which a lookup that merely joined the strings would not
    // return.
    SaverFile(root + "share/8/FanArt.JPG");
    SaverFile(root + "movies/Nine/VIDEO_TS/FANART.jpg");
    // This file really exists where both climbing names lead: two levels up from movies/Nine and
    // from cache/7 is the root. An empty result therefore shows that the name was refused, not
    // that nothing was there.
    SaverFile(root + "secret.jpg");
    auto titleIn = [&](const QString& id, const QString& folder, const QString& art) {
        tTitle t = SaverTitle(id, 3, false, {});
        t.Directory = folder;
        t.ImgFanArt = art;
        return t;
    };
    tScreenSaverArt local;
    local.LocalArt = true;
    local.ArtCacheDir = root + "cache/";
    tScreenSaverArt share;
    share.UseQHB = true;
    share.QHBShareDir = root + "share/";
    const struct
    {
        const char* what;
        tTitle title;
        tScreenSaverArt art;
        QString expected;
    } cases[] = {
        {"cached copy", titleIn("7", root + "movies/Seven", "fanart.jpg"), local, root + "cache/7/fanart.jpg"},
        {"no cached copy: the title folder", titleIn("9", root + "movies/Nine", "VIDEO_TS\\fanart.jpg"), local,
            root + "movies/Nine/VIDEO_TS/FANART.jpg"},
        {"controller share, other case", titleIn("8", root + "movies/Eight", "fanart.jpg"), share,
            root + "share/8/FanArt.JPG"},
        {"no fan-art name", titleIn("9", root + "movies/Nine", ""), tScreenSaverArt(), QString()},
        {"missing file", titleIn("9", root + "movies/Nine", "backdrop.jpg"), tScreenSaverArt(), QString()},
        {"a name climbing out of the folder", titleIn("9", root + "movies/Nine", "..\\..\\secret.jpg"),
            tScreenSaverArt(), QString()},
        {"the same through the cache", titleIn("7", root + "movies/Seven", "../../secret.jpg"), local, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenSaverFanArt(c.title, c.art), c.expected) << c.what;
}

TEST(ScreenSaverSearch, SeededSearchOverAFixtureLibraryTakesOnlyEligibleTitlesWithFanArt)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    QList<tTitle> titles;
    for (int i = 0; i < 40; ++i) {
        // The moduli overlap so that each rule removes different titles. Without multiples of 3
        // (watched), of 4 (Horror), of 5 (no file) and ratings 7 and 8, twelve of the forty
        // remain, among them 1, 2 and 11.
        tTitle t = SaverTitle(QString::number(i), i % 9, i % 3 == 0, i % 4 == 0 ? QStringList{"Horror"} : QStringList{"Drama"});
        t.Directory = root + QStringLiteral("m%1").arg(i);
        t.ImgFanArt = QStringLiteral("fanart.jpg");
        if (i % 5 != 0)
            SaverFile(t.Directory + "/fanart.jpg");
        titles.append(t);
    }
    tScreenSaverRules rules = SaverRules();
    rules.UnwatchedOnly = true;
    rules.MaxParRating = 6;
    rules.HasUser = true;
    rules.BlockInside = QStringLiteral("horror");
    // One generator serves all rounds, so each search continues the sequence rather than repeating
    // the first pick.
    const tRandomFn random = SeededSaverRandom(11);
    int found = 0;
    for (int round = 0; round < 50; ++round) {
        QString file;
        const int x = FindScreenSaverSlide(titles, rules, tScreenSaverArt(), random, file);
        if (x < 0)
            continue;
        ++found;
        const tTitle& t = titles[x];
        EXPECT_TRUE(ScreenSaverEligible(t, rules)) << x;
        EXPECT_FALSE(t.WatchedTGX);
        EXPECT_FALSE(t.Cats.contains("Horror"));
        EXPECT_NE(x % 5, 0) << "titles without fan art are never shown";
        EXPECT_EQ(file, t.Directory + "/fanart.jpg");
    }
    // A round may end with -1 although suitable titles exist, so the test asks only for more than
    // half of the fifty. The standard does not fix how uniform_int_distribution maps its draws, so
    // an exact count could differ between libraries.
    EXPECT_GT(found, 25);

    // a library without fan art, and an empty one: nothing, and no draw for the empty one
    for (tTitle& t : titles)
        t.ImgFanArt.clear();
    QString file;
    EXPECT_EQ(FindScreenSaverSlide(titles, rules, tScreenSaverArt(), random, file), -1);
    // Zero is a valid index for any list that is not empty. An empty library must return before
    // drawing, as there is no index to choose.
    int draws = 0;
    const tRandomFn counting = [&draws](int) { ++draws; return 0; };
    EXPECT_EQ(FindScreenSaverSlide({}, rules, tScreenSaverArt(), counting, file), -1);
    EXPECT_EQ(draws, 0);
}

TEST(ScreenSaverTitleColour, BlackOnBrightWhiteOnDark)
{
    const struct
    {
        // The rows pin a plain sum of the three channels with the border at 378: 126+126+126 gives
        // black text, 126+126+125 = 377 gives white. 255+122+0 = 377 and 255+123+0 = 378 show that
        // no channel is weighted.
        QRgb average, text;
    } cases[] = {
        {qRgb(255, 255, 255), 0xFF000000},
        {qRgb(126, 126, 126), 0xFF000000},
        {qRgb(126, 126, 125), 0xFFFFFFFF},
        {qRgb(0, 0, 0), 0xFFFFFFFF},
        {qRgb(255, 122, 0), 0xFFFFFFFF},
        {qRgb(255, 123, 0), 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenSaverTitleColor(c.average), c.text) << std::hex << c.average;
}
