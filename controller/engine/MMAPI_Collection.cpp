/*
 * Fetches the My Movies media listing, picks the items a run has to process and turns them into
 * library records and pictures. ExportDisclessMovies drives the section and calls
 * GetMediaCollection once for movies and, in the controller, once more for movie collections. That
 * function refreshes TGXME.BaseURL and TGXME.Creds, which the other requests here reuse, filters
 * the listing by kind, change dates and search text, then hands each item to GetMovie or
 * GetMovieCollection. A fetched collection document goes to ParseMMXML_MovieCollection, after
 * which its change dates are stored through ExportHistoryCheck for later changes-only runs. The
 * library and the export history are shared state guarded by DatabaseLock, which is taken around
 * the record work and not around the requests.
 */
#include "controller/engine/MMAPI_Collection.h"
#include "controller/engine/MMAPI_ListReply.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Connection.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Metadata.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/MMAPI_TitleIDList.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "library/MyMoviesXML.h"
#include "shared/TGX_XMLGetters.h"

#include <QMutexLocker>

namespace {


// Text of the element b inside a, both plain Latin-1 names. It relies on a missing a giving a null
// node that can be searched again, so no check is needed between the two steps.
QString ChildText(const tXMLNode& e, const char* a, const char* b)
{
    return e.firstChildElement(QString::fromLatin1(a)).firstChildElement(QString::fromLatin1(b)).text();
}

// Tells an absent element from one that is present but empty, which the text from ChildText alone
// cannot do.
bool HasChild(const tXMLNode& e, const char* a, const char* b)
{
    return !e.firstChildElement(QString::fromLatin1(a)).firstChildElement(QString::fromLatin1(b)).isNull();
}

// A listing date, or 1 January 1900 when it is missing or does not parse.
TDateTime ItemDate(const TMMAPIList::tItem& item, const char* name)
{
    TDateTime value = 0;
    const QString attr = QString::fromLatin1(name);
    // The fallback date is not zero: in Delphi date values 1 January 1900 is 2, counted from 30
    // December 1899. That matters to ExportHistoryCheck, where a Date of 0 means a query and not a
    // value to store.
    if (item.hasAttribute(attr) && TryParseAPIDateTime(item.attribute(attr), TGXME.GlobalDateTimeFormat, value)) return value;
    return MissingAPIDate();
}

// The record of Id (ids compared without regard to case), appended when there is none.
int CollectionRecordOf(const QString& Id, const QString& Title, tMediaType Type, bool SetType)
{
    // Search and append happen under one lock, so two threads cannot both miss the id and add it
    // twice.
    QMutexLocker lock(&DatabaseLock);
    const int i = FindTitleByID(Id, true);
    // An existing record is returned as it is; Title and Type are used for a new one only.
    if (i >= 0) return i;
    tTitle t;
    t.ID = Id;
    t.Title = Title;
    // Without SetType the new record keeps the default media type of tTitle and Type has no
    // effect; the movie branch of GetMediaCollection calls it that way.
    if (SetType) t.MediaType = Type;
    return AppendTitle(t);
}

// The collection-list error lines of a failed listing.
void ListingFailed(TLogWindow& Memo, const TMMAPIList& list)
{
    // The run log gets the short line, while the error log also gets the root text of the reply.
    LogRun(Memo, QStringLiteral("[ERROR] Bad API Response for GetCollection"));
    LogErr(Memo, QStringLiteral("[ERROR] Bad API Reponse (") + DoubleQuoted(list.RootText()) + QStringLiteral(") for GetCollection"));
    CountEngineError(false);
}

} // namespace

// Asks for the listing filtered by this box set and searches it for the set's own id. False covers
// both "not in the listing" and "no usable answer", so a caller cannot tell them apart from the
// result. TGXME.BaseURL and TGXME.Creds must be filled beforehand, as nothing here sets them.
bool GetBoxSetCollection(TLogWindow& Memo, const QString& Id)
{
    const QString url = TGXME.BaseURL +
        QStringLiteral("GetCollection&BrowsingInterface=True&ListType=Media&TVSeriesOnDiscsAsDiscs=True&FilterBy=BoxSet&FilterValue=") +
        MMAPIValue(Id) + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return false;
    TMMAPIList list;
    // Only the id of each item is kept, which is all the search below needs. A reply without a
    // status attribute on its root counts as no listing and ends without an error line.
    if (!list.Load(reply.Bytes, {QStringLiteral("id")}) || !list.RootHasAttribute(QStringLiteral("status"))) return false;
    if (list.Status() == QLatin1String("failed")) {
        ListingFailed(Memo, list);
        return false;
    }
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).attribute(QStringLiteral("id")) == Id) return true;
    return false;
}

// One function both reads and writes, decided by Date. It walks the history for an exact match of
// the id. For example, (id, 3, 0) returns the personal date last stored, and (id, 3, d) with a
// nonzero d replaces it and returns 0. A zero date can therefore not be stored.
TDateTime ExportHistoryCheck(const QString& Id, int Kind, TDateTime Date)
{
    QMutexLocker lock(&DatabaseLock);
    // Returns a reference, so the same choice of field serves reading and assigning. Any Kind
    // other than 0, 1 or 2 ends up at the personal date.
    auto field = [Kind](tExportDates& d) -> TDateTime& {
        switch (Kind) {
        case 0: return d.globalDataChanged;
        case 1: return d.countryDataChanged;
        case 2: return d.languageDataChanged;
        default: return d.personalDataChanged;
        }
    };
    for (tExportDates& d : TGXME.ExportHistory)
        if (d.GUID == Id) {
            if (Date == 0) return field(d);
            field(d) = Date;
            return 0;
        }
    // A query for an unknown id must leave the history as it is; only a real date adds a record.
    if (Date == 0) return 0;
    tExportDates d;
    d.GUID = Id;
    field(d) = Date;
    TGXME.ExportHistory.append(d);
    return 0;
}

// Fills the record in order of precedence: general values first, then the user's own from
// Personal, then fallbacks for what is still blank. Moving a block can change which value wins.
bool ParseMMXML_MovieCollection(const tXMLNode& Collection, tTitle& Title)
{
    if (Collection.isNull()) return false;
    Title.LastChanged = DelphiNow();
    bool ok = false;
    // ok is reused for each number below, so it has to be read before the next toInt overwrites
    // it.
    const int rating = ChildText(Collection, "Global", "Rating").toInt(&ok);
    Title.RatingID = ok ? rating : 0;
    bool adult = false;
    // True only when the text parses as a boolean and the parsed value is true; missing or
    // unreadable text gives false.
    Title.RatedAdult = XMLTextToBool(ChildText(Collection, "Global", "Adult"), adult) && adult;
    // A title already in the record, such as the one CollectionRecordOf took from the listing, is
    // kept; the original title only fills a blank.
    if (Title.Title.isEmpty()) Title.Title = ChildText(Collection, "Global", "OriginalTitle");
    Title.SortTitle = HasChild(Collection, "LanguageSpecific", "SortTitle") ? ChildText(Collection, "LanguageSpecific", "SortTitle") : Title.Title;
    Title.Description = HasChild(Collection, "LanguageSpecific", "Description") ? ChildText(Collection, "LanguageSpecific", "Description")
                                                                                : QStringLiteral("Description Missing");
    Title.WebSite = ChildText(Collection, "CountrySpecific", "Website");
    const tXMLNode personal = Collection.firstChildElement(u"Personal");
    const int number = personal.firstChildElement(QStringLiteral("CollectionNumber")).text().toInt(&ok);
    // A missing or unreadable number becomes -1, which keeps it apart from a collection number of
    // 0.
    Title.CollectionNum = ok ? number : -1;
    const int stars = personal.firstChildElement(QStringLiteral("UserRating")).text().toInt(&ok);
    Title.Stars = ok ? stars : 0;
    bool watched = false;
    Title.Watched = XMLTextToBool(personal.firstChildElement(QStringLiteral("Watched")).text(), watched) && watched;
    // The user's own title and sort title replace the values above, but only when they are not
    // empty.
    if (!personal.attribute(QStringLiteral("Title")).isEmpty()) Title.Title = personal.attribute(QStringLiteral("Title"));
    if (!personal.attribute(QStringLiteral("SortTitle")).isEmpty()) Title.SortTitle = personal.attribute(QStringLiteral("SortTitle"));
    Title.AddedDate = ProcessDateString(personal.firstChildElement(QStringLiteral("Added")));
    const tXMLNode cats = personal.firstChildElement(u"Categories");
    // Without a Categories element the record keeps the categories it had.
    if (!cats.isNull()) ParseMMXML_GenreCats(cats, Title.Cats, TGXME.MovieDB.MyCats);
    const tXMLNode movies = Collection.firstChildElement(u"Movies");
    if (!movies.isNull()) {
        // The member list is rebuilt only when the document has a Movies element; otherwise the
        // earlier list stays. Clearing first keeps a repeated fill from adding the members twice.
        Title.Movie.clear();
        int n = 0;
        for (tXMLNode m = movies.firstChildElement(); !m.isNull(); m = m.nextSiblingElement(), ++n) {
            tMovie mv;
            mv.ID = m.text();
            mv.Title = m.attribute(QStringLiteral("Title"));
            // The order is the position among the child elements, counted from 0 whatever their
            // tag: with Movie, TVSerie, Movie the orders are 0, 1, 2 and the types mtMovie, mtTV,
            // mtMovie.
            mv.Order = n;
            mv.MediaType = m.tagName() == QLatin1String("Movie") ? mtMovie : m.tagName() == QLatin1String("TVSerie") ? mtTV
                                                                                                                     : mtOther;
            Title.Movie.append(mv);
        }
    }
    // A SortTitle element that is present but empty passes the HasChild test above and leaves the
    // sort title blank. This runs after the personal values so that the blank is filled with the
    // final title.
    if (Title.SortTitle.isEmpty()) Title.SortTitle = Title.Title;
    Title.ImgCoverFront = QStringLiteral("MovCol-Poster.jpg");
    Title.ImgFolder = QStringLiteral("MovCol-Folder.jpg");
    Title.ImgFanArt = QStringLiteral("MovCol-Backdrop.jpg");
    Title.ImgFront = QStringLiteral("MovCol-BoxSet.jpg");
    return true;
}

// Doc is emptied first, so after a failed request it does not hold the previous collection. The
// document decides the result; pictures that are missing or skipped do not turn it into false.
bool GetMovieCollection(TLogWindow& Memo, const QString& Id, const QString& Title, tMetadataDocument& Doc)
{
    Doc = tMetadataDocument();
    const QString url = TGXME.BaseURL + QStringLiteral("GetMovieCollection&GUID=") + MMAPIValue(Id) + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return false;
    TMMAPIReplyHead answer;
    if (!answer.Load(reply.Reply)) return false;
    if (answer.Status() == QLatin1String("failed")) {
        LogRun(Memo, QStringLiteral("[ERROR] Bad API Response for ID ") + Id + QStringLiteral(" - ") + Title);
        LogErr(Memo, QStringLiteral("[ERROR] Bad API Reponse (") + DoubleQuoted(answer.RootText()) + QStringLiteral(") for ID ") + Id + QStringLiteral(" - ") + Title);
        CountEngineError(false);
        return false;
    }
    // Built before any picture is asked for, so an unreadable document causes no downloads.
    if (!Doc.Build(ReplyElementText(reply.Reply, 0))) return false;
    if (TGXME.ExportArtwork) {
        const tPictureReuse reuse; // the poster gives three of the pictures
        const QString dir = TGXME.MovieCache + Id + QLatin1Char('\\');
        const QString poster = QStringLiteral("Movie Poster"), other = QStringLiteral("All Other");
        // Each row gives the file name in the title's folder, the image type for ExportArtFile and
        // the label for the log. APIImageType maps MovieFolder and MovColBoxSet to MoviePoster, so
        // those rows share the first row's request while the reuse scope lives.
        const struct
        {
            const char *file, *kind, *label;
        } pictures[] = {{"MovCol-Poster.jpg", "MoviePoster", "Movie Poster"}, {"MovCol-Folder.jpg", "MovieFolder", "Movie Poster"},
            {"MovCol-Backdrop.jpg", "MovieBackdrop", "Movie Backdrop"}, {"MovCol-BoxSet.png", "MovColBoxSet", "Movie Poster"}};
        for (const auto& p : pictures) {
            // An abort is noticed between two pictures. Those already handled stay, and the
            // function still returns true because the document is complete.
            if (TGXME.AbortRequested) break;
            ExportArtFile(Memo, Id, dir + QString::fromLatin1(p.file), QString::fromLatin1(p.kind), QString::fromLatin1(p.label), 0,
                TGXME.OverwriteArt, other, QString());
        }
    }
    return true;
}

// Works in one pass over the listing: note the id as seen, drop other kinds, drop unchanged items,
// apply the search filter, then fetch. The count returned covers the items that reached the fetch,
// and it is 0 when the listing could not be read, so ListRead is needed to tell an empty result
// from a failure.
int GetMediaCollection(TLogWindow& Memo, const QString& Kind, bool* ListRead)
{
    // Cleared before the first possible return, so every early exit reports an unread listing.
    if (ListRead) *ListRead = false;
    if (TGXME.GlobalDateTimeFormat.ShortDateFormat.isEmpty()) SetAPIDateFormat();
    const bool changesOnly = TGXME.ChangesOnly;
    if (changesOnly) ChangesSinceDate();
    TGXME.BaseURL = MMAPIBaseURL();
    TGXME.Creds = MMAPIAuthParams();
    const QString url = TGXME.BaseURL + QStringLiteral("GetCollection&ListType=Media&TVSeriesOnDiscsAsDiscs=True") + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return 0;
    // Read as it streams by, keeping only what the run uses of each item.
    TMMAPIList list;
    // An attribute used in the loop below has to be named here, since the list keeps only these.
    if (!list.Load(reply.Bytes, {QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("title"), QStringLiteral("globalDataChanged"), QStringLiteral("personalDataChanged"), QStringLiteral("languageDataChanged"), QStringLiteral("countryDataChanged")}) ||
        !list.RootHasAttribute(QStringLiteral("status")))
        return 0;
    if (list.Status() == QLatin1String("failed")) {
        ListingFailed(Memo, list);
        return 0;
    }
    if (ListRead) *ListRead = true;
    int i = 0;
    const TDateTime lastRun = TGXME.LastRun;
    // The movies' pictures are made on worker threads while the next requests are under way.
    const tPictureWork pictureWork;
    // The ids the listing reports leave the library's unseen ids at the end of the scan.
    const tTitleIDsSeen seen;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const TMMAPIList::tItem item = list.at(at);
        const QString id = item.attribute(QStringLiteral("id")), type = item.attribute(QStringLiteral("type"));
        QString title = item.attribute(QStringLiteral("title"));
        // An empty Kind lets every type through.
        const bool matches = Kind.isEmpty() || type.compare(Kind, Qt::CaseInsensitive) == 0;
        if (matches && title.isEmpty()) {
            {
                // The lock covers just the lookup and is released before the hint is logged. The
                // inner at is the library index and hides the loop's position in the listing.
                QMutexLocker lock(&DatabaseLock);
                const int at = FindTitleByID(id, true);
                if (at >= 0) title = TGXME.MovieDB.Title.at(at).Title;
            }
            LogRun(Memo, QStringLiteral(" [HINT] ") + type + QLatin1Char(' ') + DoubleQuoted(title) + QStringLiteral(" is missing the Language Specific Title in My Movies"));
        }
        // Comes before all the filters, so an item of another kind, an unchanged one or one
        // outside the search still counts as present in My Movies.
        if (InController()) TitleIDSeen(id);
        if (!matches) continue;
        const bool collection = type == QLatin1String("MovieCollection");
        QString reason, changeLine;
        if (changesOnly) {
            // The change dates are in the server's time: compared on the PC's clock, as LastRun
            // (a collection's personal date is compared with the one the history kept as read).
            const TDateTime global = ItemDate(item, "globalDataChanged"), personal = ItemDate(item, "personalDataChanged");
            const TDateTime language = ItemDate(item, "languageDataChanged"), country = ItemDate(item, "countryDataChanged");
            const TDateTime g = MMTimeToLocalTime(global);
            // The four dates are tried in turn and the first change found supplies the reason, so
            // an item is logged and fetched once even when several dates moved.
            if (g > lastRun) {
                reason = QStringLiteral("Global Data");
                changeLine = QStringLiteral(" Global Data Change Detected:  ") + UserDateTimeText(g) + QStringLiteral(" > ") + UserDateTimeText(lastRun);
            } else if (TGXME.ChangesSince == QLatin1String("Last Run") && collection) {
                // The stored date is 0 for a collection not yet in the history, so it differs from
                // the listing's date and the collection is fetched. The test is for inequality, so
                // a personal date that moved backwards counts as a change too.
                const TDateTime stored = ExportHistoryCheck(id, 3, 0);
                if (personal != stored) {
                    reason = QStringLiteral("Personal Data");
                    changeLine = QStringLiteral(" Personal Data Change Detected:  ") + UserDateTimeText(personal) + QStringLiteral(" <> ") +
                        UserDateTimeText(stored);
                }
            } else if (MMTimeToLocalTime(personal) > lastRun) {
                reason = QStringLiteral("Personal Data");
                changeLine = QStringLiteral(" Personal Data Change Detected:  ") + UserDateTimeText(MMTimeToLocalTime(personal)) + QStringLiteral(" > ") +
                    UserDateTimeText(lastRun);
            }
            // Checked only when neither global nor personal data gave a reason.
            if (reason.isEmpty() && MMTimeToLocalTime(language) > lastRun) {
                reason = QStringLiteral("Language Data");
                changeLine = QStringLiteral(" Language Data Change Detected:  ") + UserDateTimeText(MMTimeToLocalTime(language)) + QStringLiteral(" > ") +
                    UserDateTimeText(lastRun);
            }
            if (reason.isEmpty() && MMTimeToLocalTime(country) > lastRun) {
                reason = QStringLiteral("Country Data");
                changeLine = QStringLiteral(" Country Data Change Detected:  ") + UserDateTimeText(MMTimeToLocalTime(country)) + QStringLiteral(" > ") +
                    UserDateTimeText(lastRun);
            }
            if (reason.isEmpty()) continue;
        }
        const QString filter = TGXME.SearchFilterText;
        // An id equal to the filter passes whatever the title says, and so does an item with no
        // title. Otherwise case is ignored: the filter "alien" lets "Aliens" through, but not when
        // MustMatch asks for the whole title.
        if (!filter.isEmpty() && filter != id && !title.isEmpty()) {
            const QString name = title.toLower(), f = filter.toLower();
            if (TGXME.MustMatch ? name != f : !name.contains(f)) continue;
        }
        if (i == 0)
            LogRun(Memo, QString());
        else
            LogTitleSeparator(Memo);
        if (changesOnly) {
            LogRun(Memo, changeLine);
            LogRun(Memo, QStringLiteral("  Found ") + reason + QStringLiteral(" Changes for Title ID ") + id + QStringLiteral(" - ") + DoubleQuoted(title) + QStringLiteral(" - Retrieving Update..."));
        }
        LogRun(Memo, QStringLiteral("    Retrieving ") + type + QStringLiteral(" ID ") + id + QStringLiteral(": ") + title);
        // Counted before the request, so an item whose fetch fails is still part of the number
        // processed.
        ++i;
        if (type == QLatin1String("Movie")) {
            tMMAPIMovie movie = GetMovie(Memo, id, title, true);
            // The exporter and test runs stop after GetMovie; only the controller keeps a library
            // record.
            if (InController() && !TGXME.TestExport && movie.Ok) {
                const int r = CollectionRecordOf(id, title, mtMovie, false);
                tDirectories dirs;
                QList<tTitle> parents;
                QStringList warnings, rentals, perf;
                QRecursiveMutex syncLock;
                // The parser's context needs these lists, but here they are empty locals that go
                // out of scope with this branch; the lasting result is the record in
                // TGXME.MovieDB.
                tLibraryContext ctx{TGXME.MovieDB, dirs, parents, warnings, rentals, perf, DatabaseLock, syncLock, {}, {}, {}};
                ctx.Options.ProgramName = TGXME.ProgramName;
                // Taken after GetMovie has returned, so the library is not locked during the
                // request.
                QMutexLocker lock(&DatabaseLock);
                ParseMMXML_Movie(ctx, movie.Doc.Root(), QStringLiteral("MMAPI"), tDirectoryRec(), TGXME.MovieDB.Title[r], -1);
                ++TGXME.RecordsFilled;
            }
        } else if (collection && InController()) {
            tMetadataDocument doc;
            // A test run still fetches the document, and ExportArtFile announces the pictures, but
            // neither the record nor the history is changed.
            if (GetMovieCollection(Memo, id, title, doc) && !TGXME.TestExport) {
                const int r = CollectionRecordOf(id, title, mtCols, true);
                {
                    QMutexLocker lock(&DatabaseLock);
                    ParseMMXML_MovieCollection(doc.Root(), TGXME.MovieDB.Title[r]);
                    ++TGXME.RecordsFilled;
                }
                // Stored only after the record was filled, so a failed fetch leaves the old dates
                // and the next comparison still sees the change. The dates go in as read, without
                // conversion to local time, because the personal date is compared in that form.
                ExportHistoryCheck(id, 0, ItemDate(item, "globalDataChanged"));
                ExportHistoryCheck(id, 1, ItemDate(item, "countryDataChanged"));
                ExportHistoryCheck(id, 2, ItemDate(item, "languageDataChanged"));
                ExportHistoryCheck(id, 3, ItemDate(item, "personalDataChanged"));
            }
        }
    }
    return i;
}

// Runs the listing once per kind and combines the outcomes in ListsRead.
void ExportDisclessMovies(TLogWindow& Memo, bool* ListsRead)
{
    // Starts as true and is only ever lowered, so one unread listing is enough to make it false. A
    // section skipped by the version check leaves it true.
    if (ListsRead) *ListsRead = true;
    if (TGXME.MMAPIVersion < kMMAPIVersion53) {
        LogRun(Memo, QString());
        LogBanner(Memo, true, true,
            {QStringLiteral("Skipping Export of Discless Movies"), QStringLiteral(" "), QStringLiteral("This feature requires My Movies v5.30 PR4 or newer"),
                QStringLiteral("Please upgrade My Movies to enable this functionality")},
            2, true, QLatin1Char('!'));
        return;
    }
    LogSectionSeparator(Memo);
    LogBanner(Memo, true, true, {QStringLiteral("Exporting Discless Movies")}, 1, false, QLatin1Char('*'));
    bool read = false;
    const int n = GetMediaCollection(Memo, QStringLiteral("Movie"), &read);
    if (ListsRead && !read) *ListsRead = false;
    LogRun(Memo, QString());
    LogBanner(Memo, true, true,
        {QStringLiteral("Discless Movie Export finished at ") + UserDateTimeText(EngineNow()) + QStringLiteral(" - ") + QString::number(n) +
            QStringLiteral(" Movies Processed")},
        1, false, QLatin1Char('*'));
    // The exporter ends here; movie collections are handled in the controller only.
    if (!InController()) return;
    LogSectionSeparator(Memo);
    LogBanner(Memo, true, true, {QStringLiteral("Exporting Movie Collections")}, 1, false, QLatin1Char('*'));
    // read can be reused because GetMediaCollection resets it at its start.
    const int m = GetMediaCollection(Memo, QStringLiteral("MovieCollection"), &read);
    if (ListsRead && !read) *ListsRead = false;
    LogRun(Memo, QString());
    LogBanner(Memo, true, true,
        {(TGXME.AbortRequested ? QStringLiteral("Movie Collection Export ABORTED at ") : QStringLiteral("Movie Collection Export finished at ")) +
            UserDateTimeText(EngineNow()) + QStringLiteral(" - ") + QString::number(m) + QStringLiteral(" Movie Collections Processed")},
        1, false, QLatin1Char('*'));
}
