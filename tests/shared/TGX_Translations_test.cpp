// Translations: the shipped English file, loading, fall-backs and the swap under readers.
#include <gtest/gtest.h>
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Translations.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <thread>

namespace {

// Returns an empty array if the file cannot be opened, so a caller has to check for that before
// trusting the content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Translation is shared by the whole process, so each test ends by putting the English texts back.
// dir_ supplies the program directory in whose Languages folder LoadLanguageFile looks for its
// files.
class TranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override { Translation.resetToEnglish(); }
    TestProgramDir dir_;
};

} // namespace

TEST_F(TranslationsTest, FieldListHasEveryTextInOrder)
{
    // Each element of the list ties three things together: the field's name in code, its key in
    // the JSON files, and a pointer to the member. Adding a text means updating the count of 485
    // here and in the test of the shipped file.
    const auto& f = tTranslations::Fields();
    ASSERT_EQ(f.size(), 485);
    EXPECT_EQ(f.first().FieldName, "fLanguage");
    EXPECT_EQ(f.last().FieldName, "fWOLPlaybackFailure");
    EXPECT_EQ(f[2].MemberName, "whosWatching");
    // A default-constructed object already holds the English texts, so none may be empty.
    tTranslations t;
    for (const auto& field : f) {
        // Reads the field through its pointer to member, which proves that the list entry leads to
        // a text in the object.
        EXPECT_FALSE((t.*(field.Member)).isEmpty()) << field.FieldName.toStdString();
        EXPECT_TRUE(field.FieldName.startsWith('f'));
    }
    // The key is the field name without its f and with the next letter in lower case; digits and
    // underscores stay as they are.
    const auto m00 = std::find_if(f.begin(), f.end(), [](const auto& x) { return x.FieldName == "fM00_UseQHB"; });
    // Must come before the entry is used, since an end iterator cannot be dereferenced.
    ASSERT_NE(m00, f.end());
    EXPECT_EQ(m00->MemberName, "m00_UseQHB");
}

TEST_F(TranslationsTest, ShippedEnglishFileHoldsExactlyTheBuiltInTexts)
{
    const QByteArray bytes = readAll(SourceTreeFile("programfiles/Languages/English.json"));
    // readAll also returns nothing for a missing file, so this stops the test before the content
    // is judged.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    // The comparison below cannot show a missing key, because the parser fills gaps with the same
    // English texts. The count does.
    EXPECT_EQ(o.size(), 485);
    EXPECT_TRUE(ParseTranslations(bytes) == tTranslations());
    // Byte for byte, so key order and layout count too. After a change to a built-in text, the
    // file has to match what TranslationsToJson writes.
    EXPECT_EQ(bytes, TranslationsToJson(tTranslations()));
}

TEST_F(TranslationsTest, TextsTheScreensQuote)
{
    const tTranslations t;
    // Pairs a field name with its exact English wording, capitals and punctuation included, as
    // looked up by Text(). Changing a built-in text that is listed here means changing the row as
    // well.
    const struct
    {
        const char* field;
        const char* text;
    } quoted[] = {
        {"fLanguage", "English"},
        {"fCancel", "Cancel"},
        {"fShowAllMediaTypes", "Show All Media Types"},
        {"fShowMovies", "Show Movies"},
        {"fShowTVSeries", "Show TV Series"},
        {"fShowMusic", "Show Music"},
        {"fShowDocumentaries", "Show Documentaries"},
        {"fShowOtherMediaTypes", "Show Other Media Types"},
        {"fShowCollections", "Show Collections"},
        {"fSortByTitle", "By Title"},
        {"fSortByStarsRating", "By Star Rating"},
        {"fSortByRuntime", "By Runtime"},
        {"fSortByProdYear", "By Production Year"},
        {"fSortByDiscRelDate", "By Disc Release Date"},
        {"fSortByDateAdded", "By Date Added"},
        {"fSortByCollectionNumber", "By Collection Number"},
        {"fAdvFilShowAllDiscTypes", "Show All Disc Types"},
        {"fAdvFilShowAllFormats", "Show All Video Formats"},
        {"fAdvFilShowAllAudio", "Show All Audio Formats"},
        {"fSearchTip", "Tip: Enter/OK to escape text box"},
        {"fSearchTitle", "Title Name Contains"},
        {"fSearchSynopsis", "Synopsis Contains"},
        {"fSearchActor", "Actor Name Contains"},
        {"fSearchDirector", "Director Name Contains"},
        {"fSearchWriter", "Writer Name Contains"},
        {"fSearchProducer", "Producer Name Contains"},
        {"fSearchExit", "Exit Search && Clear Search Values"},
        {"fSearchBrowse", "Browse Results"},
        {"fFanArtDetails", "details"},
        {"fFanArtSynopsis", "synopsis"},
        {"fFanArtCastCrew", "cast + crew"},
        {"fFanArtAudioSubs", "audio + subs"},
        {"fFanArtExtras", "extras"},
        {"fFanArtSimilarMovies", "similar movies"},
        {"fFanArtAction", "action"},
        {"fFanArtPlay", "play"},
        {"fFanArtTrailer", "trailer"},
        {"fFanArtMarkAsWatched", "Mark as Watched"},
        {"fFanArtAddToWatchList", "Add to WatchList"},
        {"fViewEpisodes", "View Episodes"},
        {"fFanArtIndivualEpisodes", "Individual Episodes"},
        {"fMusicMenuAlbum", "albums"},
        {"fMusicMenuArtists", "artists"},
        {"fMusicMenuGenres", "genres"},
        {"fMusicMenuSongs", "songs"},
        {"fMusicMenuPlaylists", "playlists"},
        {"fMusicMenuComposers", "composers"},
        {"fMusicMenuYears", "years"},
        {"fMusicMenuAlbumArtists", "album artists"},
        {"fGenreMatchAny", "Match Any"},
        {"fGenreMatchAll", "Match All"},
        {"fGenreClearFilter", "Clear Filter"},
        {"fInclude", "Include"},
        {"fYes", "Yes"},
        {"fNo", "No"},
    };
    for (const auto& q : quoted) EXPECT_EQ(t.Text(q.field), q.text) << q.field;
    // These checks concern the placeholders inside the texts. Rewording is possible as long as
    // their number stays the same, for example two %s in fWOLPlaybackFailure.
    EXPECT_TRUE(t.fMoviesNotLoadedInstructions.contains("%TGXVersion%"));
    EXPECT_EQ(t.fErrorRefreshRateNotSupported.count('%'), 1);
    EXPECT_EQ(t.fWOLPlaybackFailure.count("%s"), 2);
    EXPECT_EQ(t.fAdvFilShowXDiscTypeOnly.count("%s"), 1);
    EXPECT_TRUE(t.fShowSyncErrors.contains("Sync"));
    EXPECT_TRUE(t.fSyncErrorsHaveBeenSavedTo.contains("Sync"));
    EXPECT_TRUE(t.fSearchHeader.startsWith("Real-Time Search       Do not use wildcards."));
}

TEST_F(TranslationsTest, LoadingSwapsInANewObjectAndFillsGapsWithEnglish)
{
    // One file covers several cases: a byte order mark at the start, a number where a text is
    // expected, a key that no field has, and most keys missing.
    dir_.write("Languages/Deutsch.json", "\xEF\xBB\xBF{\"language\":\"Deutsch\",\"none\":\"Keine\",\"sortWidthInPixels\":420,\"unknownText\":\"x\"}");
    // Holding the pointer keeps the old object alive after the swap, so both can be compared.
    const auto before = Translation.get();
    ASSERT_TRUE(LoadLanguageFile("Deutsch"));
    const auto after = Translation.get();
    // Loading puts a new object in place and does not edit the current one, whose texts a reader
    // may be using.
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(before->fLanguage, "English"); // a reader's snapshot stays valid
    EXPECT_EQ(after->fLanguage, "Deutsch");
    EXPECT_EQ(after->fNone, "Keine");
    // The JSON number 420 is stored as text.
    EXPECT_EQ(after->fSortWidthInPixels, "420");
    // The file has no such key, so the English text stands in.
    EXPECT_EQ(after->fCancel, "Cancel");
    EXPECT_EQ(Translation->fNone, "Keine");
}

TEST_F(TranslationsTest, MissingMalformedOrUnsafeFilesLeaveTheTextsInForce)
{
    // Three ways to be malformed: cut off in the middle, an object where a text belongs, and an
    // array at the top level.
    dir_.write("Languages/Broken.json", "{\"none\": \"Keine\",");
    dir_.write("Languages/Wrong.json", "{\"none\": {\"a\": 1}}");
    dir_.write("Languages/Array.json", "[1,2]");
    // Lies one level above Languages, exactly where "../secret" would lead if the name were joined
    // to the path unchecked.
    dir_.write("secret.json", "{\"none\":\"leaked\"}");
    const auto before = Translation.get();
    // A missing file or a refused name returns false, while a file that is there but malformed
    // throws. Callers have to deal with both.
    EXPECT_FALSE(LoadLanguageFile("Missing"));
    EXPECT_THROW(LoadLanguageFile("Broken"), EJSONException);
    EXPECT_THROW(LoadLanguageFile("Wrong"), EJSONException);
    EXPECT_THROW(LoadLanguageFile("Array"), EJSONException);
    EXPECT_FALSE(LoadLanguageFile("../secret"));
    EXPECT_FALSE(LoadLanguageFile("..\\secret"));
    EXPECT_FALSE(LoadLanguageFile(""));
    // Compares the pointers, not the texts: the failed loads must not have replaced the object
    // even with an equal one.
    EXPECT_EQ(Translation.get().get(), before.get());
    EXPECT_EQ(Translation->fNone, "None");
}

TEST_F(TranslationsTest, SafeFileNameParts)
{
    EXPECT_TRUE(IsSafeFileNamePart("English"));
    EXPECT_TRUE(IsSafeFileNamePart("TGX Default"));
    // A single dot inside a name is allowed; two in a row are refused, even in the middle as in
    // "x..y".
    EXPECT_TRUE(IsSafeFileNamePart("Brazilian.Portuguese"));
    EXPECT_FALSE(IsSafeFileNamePart(""));
    EXPECT_FALSE(IsSafeFileNamePart(".."));
    EXPECT_FALSE(IsSafeFileNamePart("a/b"));
    EXPECT_FALSE(IsSafeFileNamePart("a\\b"));
    EXPECT_FALSE(IsSafeFileNamePart("x..y"));
}

// One thread reads the language name without pause while the other replaces the whole object 2000
// times. Every value read must be one of the two names ever set; anything else counts as bad.
TEST_F(TranslationsTest, ReadersNeverSeeAFreedObjectWhileAnotherThreadSwaps)
{
    // Both variables are atomic because the two threads use them at the same time.
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop) {
            // Copying into s matters, because the snapshot is released at the end of this
            // statement and a reference into it would not outlive it.
            const QString s = Translation->fLanguage; // snapshot held for the expression
            if (s != "English" && s != "Other") ++bad;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto t = std::make_shared<tTranslations>();
        // Odd rounds say "Other" and even ones keep "English". The object is completed before
        // set() publishes it, so a reader does not see it half filled.
        if (i % 2) t->fLanguage = "Other";
        Translation.set(std::move(t));
    }
    // Has to come before join(), since the reader's loop ends on this flag and join() would
    // otherwise wait forever.
    stop = true;
    reader.join();
    // Read after the join, when the reader can no longer add to it.
    EXPECT_EQ(bad, 0);
}
