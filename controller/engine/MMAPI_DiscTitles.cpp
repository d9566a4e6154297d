/*
 * Exports the disc titles: it asks the API for the title list, picks the titles the run's settings
 * call for, fetches each one's document and passes it on to the library record, the episode index,
 * the artwork and the series export. GetTitleAndPersonalData delivers a document that is already
 * pruned and completed, so the steps after it share one tree. ExportDiscTitles drives the order,
 * queues box-set children in a changes-only run and counts what stayed unread once My Movies stops
 * answering. The library in TGXME.MovieDB is shared and is touched under DatabaseLock, which is
 * released while requests are made.
 */
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_ListReply.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Collection.h"
#include "controller/engine/MMAPI_Connection.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Metadata.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Series.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/MMAPI_TitleIDList.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Progress.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_TitleDocument.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_XMLGetters.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

namespace {


// (of a document's element or of a list reply's item)
template <class E>
bool BoolAttribute(const E& e, const QString& name, bool def = false)
{
    bool v = def;
    // Text that is no boolean counts as the default, whatever the failed conversion left in v.
    if (e.hasAttribute(name) && !XMLTextToBool(e.attribute(name), v)) v = def;
    return v;
}

tXMLNode Child(const tXMLNode& e, const char* name) { return e.firstChildElement(QString::fromLatin1(name)); }

// An API date attribute, or 1 January 1900 when it is missing or does not parse.
TDateTime TitleListDate(const TMMAPIList::tItem& item, const QString& name)
{
    // Depends on GlobalDateTimeFormat having been set, as ChangesSinceDate does. With an empty
    // short date format no text parses, and each title would carry the date of 1900 and look
    // unchanged.
    TDateTime value = 0;
    if (item.hasAttribute(name) && TryParseAPIDateTime(item.attribute(name), TGXME.GlobalDateTimeFormat, value)) return value;
    return MissingAPIDate();
}

// The reply's first element with the second inserted as its last child, as sent.
QString TitleWithPersonalData(const QString& reply)
{
    QString title = ReplyElementText(reply, 0);
    const QString personal = ReplyElementText(reply, 1);
    // Without personal data the title goes through as it is; without a title the result is empty,
    // which the caller turns into an error.
    if (title.isEmpty() || personal.isEmpty()) return title;
    // The last closing tag belongs to the title element itself, so text put in front of it becomes
    // its last child.
    const int close = int(title.lastIndexOf(QLatin1String("</")));
    if (close >= 0 && title.endsWith(QLatin1Char('>')) && !title.endsWith(QLatin1String("/>"))) {
        // (put together in one string: a title's text may be some MiB)
        QString out;
        out.reserve(title.size() + personal.size());
        out += QStringView(title).left(close);
        out += personal;
        out += QStringView(title).mid(close);
        return out;
    }
    // An empty element: <Title .../>
    int nameEnd = 1;
    while (nameEnd < title.size() && !title.at(nameEnd).isSpace() && title.at(nameEnd) != QLatin1Char('/') && title.at(nameEnd) != QLatin1Char('>'))
        ++nameEnd;
    // Drops the two characters of the self-closing end and writes a normal opening and closing tag
    // around the personal data. For an element named Title, nameEnd stops at 6, so five characters
    // from position 1 give the name.
    return title.left(title.size() - 2) + QLatin1Char('>') + personal + QStringLiteral("</") + title.mid(1, nameEnd - 1) + QLatin1Char('>');
}

// The record of Id in the controller's library (exact id; Ignore case: without regard to
// case), appended when there is none. Under DatabaseLock.
int DiscTitleRecordOf(const QString& Id, const QString& Title, bool IgnoreCase)
{
    // Search and append share one lock, so no other thread can add the same id in between. An
    // index is returned, not a reference, because the lock ends here and a growing list may move
    // its records.
    QMutexLocker lock(&DatabaseLock);
    const int i = FindTitleByID(Id, IgnoreCase);
    if (i >= 0) return i;
    tTitle t;
    t.ID = Id;
    t.Title = Title;
    return AppendTitle(t);
}

// The run's lists the shared parser fills (their content is not read afterwards).
struct tRunLists
{
    tDirectories Directories;
    QList<tTitle> TVParents;
    QStringList ParseWarnings, Rentals, Performance;
    QRecursiveMutex SyncLock;
};

tLibraryContext Context(tRunLists& l)
{
    // A mutex cannot be copied, so the context refers to the one in l; the lists must outlive the
    // context.
    tLibraryContext ctx{TGXME.MovieDB, l.Directories, l.TVParents, l.ParseWarnings, l.Rentals, l.Performance, DatabaseLock, l.SyncLock, {}, {}, {}};
    ctx.Options.ProgramName = TGXME.ProgramName;
    return ctx;
}

// The linked movies of a childless box set (controller, API 5.3 and above).
void ChildlessBoxSet(TLogWindow& Memo, tRunLists& lists, int record)
{
    QList<tMovie> movies;
    QString parentId;
    {
        QMutexLocker lock(&DatabaseLock);
        tTitle& t = TGXME.MovieDB.Title[record];
        // A box set needs at least two linked movies and no child titles; other records are left
        // untouched.
        if (t.Movie.size() < 2 || !t.ChildTitles.isEmpty()) return;
        t.SeriesBoxSetParent = true;
        // Copied, because the lock is released for the requests below and DiscTitleRecordOf may
        // append records while the loop runs.
        movies = t.Movie;
        parentId = t.ID;
    }
    LogRun(Memo, QStringLiteral("    Childless Box Set detected - Exporting Linked Movies"));
    for (const tMovie& m : movies) {
        // Reported before the request, so the id counts as seen even when the movie cannot be
        // fetched.
        TitleIDSeen(m.ID);
        LogRun(Memo, QStringLiteral("     * Exporting Linked Movie ID ") + m.ID + QStringLiteral(" - ") + DoubleQuoted(m.Title));
        tMMAPIMovie movie = GetMovie(Memo, m.ID, m.Title, true);
        // In test mode the movie is still requested, but no library record is created or changed.
        if (TGXME.TestExport || !movie.Ok) continue;
        const int i = DiscTitleRecordOf(m.ID, m.Title, true);
        tLibraryContext ctx = Context(lists);
        QMutexLocker lock(&DatabaseLock);
        // The reference is taken after the append and under the lock, so it points to the record's
        // current place.
        tTitle& t = TGXME.MovieDB.Title[i];
        ParseMMXML_Movie(ctx, movie.Doc.Root(), QStringLiteral("MMAPI"), tDirectoryRec(), t, -1);
        ++TGXME.RecordsFilled;
        t.PID = parentId;
        t.SeriesBoxSetChild = true;
    }
}

// The title's record in the controller's library, filled from its document.
void FillRecord(TLogWindow& Memo, tRunLists& lists, const QString& Id, const QString& Title, const tMetadataDocument& doc, int progress)
{
    // Finds or creates the record first, then fills it in two locked steps. Between them
    // ChildlessBoxSet runs without the lock, because it sends a request for each linked movie.
    const int record = DiscTitleRecordOf(Id, Title, false);
    {
        tLibraryContext ctx = Context(lists);
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.Title[record].Title = Title;
        tTitleDocument fields;
        ReadTitleDocument(doc.Root(), fields);
        ParseMMXML_Title(ctx, QStringLiteral("MyMoviesAPI"), doc.Root(), fields, record, progress, -1, lists.TVParents, lists.ParseWarnings, lists.Rentals);
        ++TGXME.RecordsFilled;
    }
    if (TGXME.MMAPIVersion >= kMMAPIVersion53) ChildlessBoxSet(Memo, lists, record);
    QMutexLocker lock(&DatabaseLock);
    // Looked up again by index: the box-set step may have appended records and moved the list,
    // which would leave an older reference dangling.
    tTitle& t = TGXME.MovieDB.Title[record];
    const tXMLNode genres = Child(doc.Root(), "Genres"), cats = Child(doc.Root(), "Categories");
    // A missing element leaves the record's list as the parser filled it.
    if (!genres.isNull()) ParseMMXML_GenreCats(genres, t.Genres, TGXME.MovieDB.MyGenres);
    if (!cats.isNull()) ParseMMXML_GenreCats(cats, t.Cats, TGXME.MovieDB.MyCats);
}

} // namespace

// Thins out the disc titles of both sides of each disc. Inner entries are judged first, since
// whether an outer entry goes depends on what is left inside it. An outer entry survives if it is
// marked as an episode, still holds a child, or is flagged as main or second main movie; one that
// holds ten chapters and no episode loses them all and then goes itself, unless it is a main
// movie.
void PruneDiscTitles(tXMLTree& Tree, const tXMLNode& TitleRoot)
{
    const QString contains = QStringLiteral("ContainsEpisode");
    for (tXMLNode disc = Child(Child(TitleRoot, "Discs"), "Disc"); !disc.isNull(); disc = disc.nextSiblingElement(u"Disc")) {
        for (const char* sideName : {"TitlesSideA", "TitlesSideB"}) {
            const tXMLNode side = Child(disc, sideName);
            for (tXMLNode h = side.firstChildElement(); !h.isNull();) {
                // Fetched before anything is removed, because a removed node no longer leads to
                // its sibling; the inner loop does the same.
                const tXMLNode nextH = h.nextSiblingElement();
                const bool episode = BoolAttribute(h, contains);
                for (tXMLNode c = h.firstChildElement(); !c.isNull();) {
                    const tXMLNode next = c.nextSiblingElement();
                    bool keep;
                    // The child's own attribute decides when present. Without it, the child stays
                    // only as the non-empty Title of an entry that is itself an episode.
                    if (c.hasAttribute(contains))
                        keep = BoolAttribute(c, contains);
                    else
                        keep = episode && c.tagName() == QLatin1String("Title") && !c.text().isEmpty();
                    if (!keep) Tree.RemoveChild(h, c);
                    c = next;
                }
                if (!episode && h.firstChildElement().isNull() && !BoolAttribute(h, QStringLiteral("MainMovie")) &&
                    !BoolAttribute(h, QStringLiteral("SecondMainMovie")))
                    Tree.RemoveChild(side, h);
                h = nextH;
            }
        }
    }
}

// Fetches one title, joins its personal data into it and adjusts the tree in place. Doc is emptied
// at the start and again after an exception, so a false result comes with an empty document. False
// is returned without a log line here when the request fails or the reply has no status; a
// "failed" status and an exception are logged and counted.
bool GetTitleAndPersonalData(TLogWindow& Memo, const QString& Id, const QString& Exclude, const QString& Title, tMetadataDocument& Doc)
{
    Doc = tMetadataDocument();
    const QString url = TGXME.BaseURL + QStringLiteral("GetTitleAndPersonalData&ID=") + MMAPIValue(Id) +
        QStringLiteral("&IncludeMediaInfo=True&ExcludeDiscTitles=") + Exclude + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return false;
    TMMAPIReplyHead answer;
    if (!answer.Load(reply.Reply) || !answer.RootHasAttribute(QStringLiteral("status"))) return false;
    if (answer.Status() == QLatin1String("failed")) {
        LogRun(Memo, QStringLiteral("[ERROR] Bad API Response for ID ") + Id + QStringLiteral(" - ") + Title);
        LogErr(Memo, QStringLiteral("[ERROR] Bad API Reponse (") + DoubleQuoted(answer.RootText()) + QStringLiteral(") for ID ") + Id + QStringLiteral(" - ") + Title);
        CountEngineError(false);
        return false;
    }
    try {
        QString error;
        const QString text = TitleWithPersonalData(reply.Reply);
        // Thrown rather than returned, so that this case gets the same logging, counting and
        // clean-up as a failed build.
        if (text.isEmpty()) throw EXMLDocError(QStringLiteral("The reply holds no title"));
        if (!Doc.Build(text, &error)) throw EXMLDocError(error);
        tXMLTree& tree = Doc.Tree();
        const tXMLNode root = Doc.Root();
        const tXMLNode children = Child(root, "ChildTitles");
        // GetBoxSetCollection is called for each box-set parent, even if the document has no
        // ChildTitles; that element only decides whether the entry is added. The parent is listed
        // among its own children, which is why the queue in ExportDiscTitles skips the id it
        // started from.
        if (BoolAttribute(root, QStringLiteral("IsBoxSetParent")) && GetBoxSetCollection(Memo, Id) && !children.isNull()) {
            const tXMLNode self = tree.CreateElement(u"ChildTitle");
            tree.SetAttribute(self, u"ID", Id);
            tree.AppendChild(children, self);
        }
        const tXMLNode personal = Child(root, "PersonalData");
        const tXMLNode dune = Child(personal, "DunePaths");
        if (!dune.isNull()) tree.RemoveChild(personal, dune);
        // Comes before the trailer steps, which work on other elements of the same tree.
        PruneDiscTitles(tree, root);
        const QString movieId = Child(root, "MovieWebServiceID").text();
        // MMAPIVersion is 0 until a connection check has succeeded, so without one no movie is
        // requested here.
        if (TGXME.MMAPIVersion >= kMMAPIVersion53 && !movieId.isEmpty()) {
            const tMMAPIMovie movie = GetMovie(Memo, movieId, Title, false);
            if (!movie.YouTubeTrailerId.isEmpty()) {
                const tXMLNode yt = tree.CreateElement(u"YouTubeTrailerID");
                tree.AppendChild(yt, tree.CreateTextNode(movie.YouTubeTrailerId));
                const tXMLNode watched = Child(root, "Watched");
                // The trailer id goes directly in front of Watched when that element exists,
                // otherwise to the end.
                if (watched.isNull())
                    tree.AppendChild(root, yt);
                else
                    tree.InsertBefore(root, yt, watched);
            }
            const tXMLNode url = Child(Child(root, "LocalTrailer"), "URL");
            // A trailer address already in the document wins; the movie's one fills an empty URL
            // element and none is created.
            if (!movie.LocalTrailer.isEmpty() && !url.isNull() && url.text().isEmpty()) {
                while (!url.firstNode().isNull()) tree.RemoveChild(url, url.firstNode());
                tree.AppendChild(url, tree.CreateTextNode(movie.LocalTrailer));
            }
        }
        return true;
    } catch (const Exception& e) {
        LogRun(Memo, QStringLiteral(" [GETTITLE-ERROR] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
        LogErr(Memo, QStringLiteral("[ERROR] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
        LogErr(Memo, QStringLiteral("        In {GetTitle} - ID: ") + Id + QStringLiteral(" - Title: ") + Title);
        CountEngineError(false);
        // The tree may be half changed at this point, so it is thrown away and not handed to the
        // caller.
        Doc = tMetadataDocument();
        return false;
    }
}

// Looks into the folder to find out what the location really holds. Container and type come back
// as given when the path is unusable or the folder does not exist. A supported media file sets the
// container for any type; the disc folders and the change to "2in1" apply to type "1" alone.
tDiscLocationType GetDiscLocationType(const QString& Type, const QString& Location, tContainers Container)
{
    tDiscLocationType r{Container, Type};
    if (!UsableLocalPath(Location)) return r;
    const QDir dir(MapPath(Location));
    if (!dir.exists()) return r;
    // Ordered by name without regard to case, as the folder is listed on the disc's system.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    const QStringList supported = SupportedExtensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    bool bdmv = false, videoTs = false, hdDvd = false, media = false;
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (e.isDir()) {
            if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('$'))) continue;
            const QString up = name.toUpper();
            bdmv = bdmv || up == QLatin1String("BDMV");
            videoTs = videoTs || up == QLatin1String("VIDEO_TS");
            hdDvd = hdDvd || up == QLatin1String("HVDVD_TS");
        } else {
            const int dot = int(name.lastIndexOf(QLatin1Char('.')));
            const QString ext = dot >= 0 ? name.mid(dot).toLower() : QString();
            // The extension is compared with its dot and in lower case, so the entries of
            // SupportedExtensions must be written like that, separated by semicolons.
            if (!ext.isEmpty() && supported.contains(ext)) {
                // Each supported file overwrites the one before, so the last in name order
                // decides: with a.mkv and b.mp4 the container is that of ".mp4".
                r.Container = GetContainer(ext);
                media = true;
            }
        }
    }
    if (Type != QLatin1String("1")) return r;
    // A disc structure outranks loose media files beside it, and BDMV outranks VIDEO_TS when a
    // folder has both. Media files with none of the three folders turn type "1" into "2in1".
    if (bdmv)
        r.Container = ctBRFolder;
    else if (videoTs)
        r.Container = ctDVDFolder;
    else if (hdDvd)
        r.Container = ctHDDVDFolder;
    else if (media)
        r.Type = QStringLiteral("2in1");
    return r;
}

// Offers the entries of both sides of each disc, and the children one level below them, to the
// episode index of the series. The result tells whether at least one was taken.
bool RegisterDiscEpisodes(const QString& SeriesId, const tXMLNode& Discs)
{
    bool registered = false;
    for (tXMLNode disc = Child(Discs, "Disc"); !disc.isNull(); disc = disc.nextSiblingElement(u"Disc")) {
        for (const QString& side : {QStringLiteral("A"), QStringLiteral("B")}) {
            const QString location = disc.firstChildElement(QStringLiteral("LocationSide") + side).text();
            QString type = disc.firstChildElement(QStringLiteral("LocationTypeSide") + side).text();
            // A disc folder holding only media files counts as a folder of episode files.
            if (type == QLatin1String("1")) type = GetDiscLocationType(type, location, ctUnknown).Type;
            const tXMLNode titles = disc.firstChildElement(QStringLiteral("TitlesSide") + side);
            for (tXMLNode h = titles.firstChildElement(); !h.isNull(); h = h.nextSiblingElement()) {
                // The call stands in the condition by itself, because joining it to registered
                // with || would stop registering after the first success.
                if (RegisterDiscEpisode(h, location, type, SeriesId, SeriesId)) registered = true;
                for (tXMLNode c = h.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                    if (RegisterDiscEpisode(c, location, type, SeriesId, SeriesId)) registered = true;
            }
        }
    }
    // Sorted once after the last disc, not after each episode.
    SortSeriesEpisodes(SeriesId);
    return registered;
}

// Runs in three stages: read the title list, work through it, then finish the pictures and write
// the closing lines. False means that the list could not be had or was refused. An abort by the
// user, skipped titles and a service that stops answering midway still return true and show in the
// log and in TitlesNotRead.
bool ExportDiscTitles(TLogWindow& Memo, TProgressModel& Progress)
{
    tRunLists lists;
    LogRun(Memo, SectionSeparatorLine());
    LogRun(Memo, QString());
    LogBanner(Memo, true, true, {QStringLiteral("Exporting Disc Titles")}, 1, false, QLatin1Char('*'));
    LogRun(Memo, QString());
    const QString url = TGXME.BaseURL + QStringLiteral("GetTitleList&SortBy=ID&FieldList=\"ID,LocalTitle,\"") + TGXME.Creds;
    if (TGXME.ShowMMAPICalls) {
        ShowMMAPICall(Memo, url);
        Memo.Add(QString());
    }
    int n = 0;
    // Captures by reference, so it reports the count reached when it is called. After an abort the
    // progress bar stays where it was.
    auto closing = [&](bool aborted) {
        LogRun(Memo, QString());
        if (!aborted) Progress.SetPosition(Progress.Max());
        LogBanner(Memo, true, true,
            {(aborted ? QStringLiteral("Disc Title Export aborted at ") : QStringLiteral("Disc Title Export finished at ")) +
                UserDateTimeText(EngineNow()) + QStringLiteral(" - ") + QString::number(n) + QStringLiteral(" Titles Processed")},
            1, false, QLatin1Char('*'));
    };
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok) {
        const QString text = QStringLiteral("My Movies API Connection Failed at ") + UserDateTimeText(EngineNow());
        LogBanner(Memo, true, true, {text}, 2, true, QLatin1Char('!'));
        LogErr(Memo, text);
        return false;
    }
    // Read as it streams by, keeping only what the run uses of each title.
    TMMAPIList list;
    // The parsed list keeps just the attributes named here; a new use of another one in the loop
    // below needs its name added.
    list.Load(reply.Bytes, {QStringLiteral("id"), QStringLiteral("localTitle"), QStringLiteral("worksAsTVSeries"), QStringLiteral("recordChanged"), QStringLiteral("personalDataChanged")});
    if (list.Status() != QLatin1String("ok")) {
        LogRun(Memo, QStringLiteral("Bad My Movies API Response:"));
        LogRun(Memo, MMAPIReplyForLog(reply.Reply));
        LogErr(Memo, QStringLiteral("Bad API Response: ") + MMAPIReplyForLog(reply.Reply));
        CountEngineError(false);
        closing(false);
        return false;
    }
    Progress.SetRange(0, int(list.size()), 1);
    const bool changesOnly = TGXME.ChangesOnly;
    bool aborted = false;
    // Once a title request gets no answer (My Movies stopped), the titles still to fetch are
    // counted, not asked for one by one; the run drivers keep LastRun before them.
    bool noAnswer = false;
    TGXME.TitlesNotRead = 0;
    // The titles read in this run (ids case-folded): a box set's child that is a changed title
    // of the list as well is read once, as whichever comes first.
    QSet<QString> read;
    // The titles' pictures are made on worker threads while the next requests are under way.
    const tPictureWork pictureWork;
    // The ids the list reports leave the library's unseen ids at the end of the section.
    const tTitleIDsSeen seen;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const TMMAPIList::tItem item = list.at(at);
        Progress.StepIt();
        const QString id = item.attribute(QStringLiteral("id"));
        const QString localTitle = item.attribute(QStringLiteral("localTitle"));
        const bool tvSeries = BoolAttribute(item, QStringLiteral("worksAsTVSeries"));
        // Comes before the filters, so a title that is unchanged or filtered out still counts as
        // present in My Movies.
        if (InController()) TitleIDSeen(id);
        QString reason, changeLine;
        if (changesOnly) {
            // Both change dates are in the server's time: compared on the PC's clock, as LastRun.
            const TDateTime record = MMTimeToLocalTime(TitleListDate(item, QStringLiteral("recordChanged")));
            // Strictly later: a change at exactly LastRun is not fetched again. The personal data
            // date is looked at only if the record itself has not changed.
            if (record > TGXME.LastRun) {
                reason = QStringLiteral("Record");
                changeLine = QStringLiteral(" Record Change Detected:  ") + UserDateTimeText(record) + QStringLiteral(" > ") + UserDateTimeText(TGXME.LastRun);
            } else {
                const TDateTime personal = MMTimeToLocalTime(TitleListDate(item, QStringLiteral("personalDataChanged")));
                if (personal > TGXME.LastRun) {
                    reason = QStringLiteral("Personal Data");
                    changeLine = QStringLiteral(" Personal Data Change Detected:  ") + UserDateTimeText(personal) + QStringLiteral(" > ") +
                        UserDateTimeText(TGXME.LastRun);
                }
            }
        }
        // Checked once per list entry, so box-set children already queued for a title are still
        // worked off before the run stops.
        if (TGXME.AbortRequested) {
            aborted = true;
            break;
        }
        if ((changesOnly && reason.isEmpty()) || (TGXME.ExportTVOnly && !tvSeries)) continue;
        const QString filter = TGXME.SearchFilterText;
        // A filter equal to the id, case included, matches at once. Otherwise the title is
        // compared without regard to case, as a whole with MustMatch or as a part without it; an
        // entry with no title can match by id alone.
        if (!filter.isEmpty() && filter != id) {
            const QString name = localTitle.toLower(), f = filter.toLower();
            if (localTitle.isEmpty() || (TGXME.MustMatch ? name != f : !name.contains(f))) continue;
        }
        if (read.contains(id.toCaseFolded())) continue;
        // Placed after the filters, so TitlesNotRead counts titles this run would have fetched.
        if (noAnswer) {
            ++TGXME.TitlesNotRead;
            continue;
        }
        if (n > 0) LogTitleSeparator(Memo);
        if (changesOnly) {
            LogRun(Memo, changeLine);
            LogRun(Memo, QStringLiteral("  Found ") + reason + QStringLiteral(" Changes for Title ID ") + id + QStringLiteral(" - ") + DoubleQuoted(localTitle) + QStringLiteral(" - Retrieving Update..."));
        }
        QStringList queueIds, queueTitles;
        bool first = true;
        // The first pass handles the listed title, further passes its box-set children. The queue
        // is filled in a changes-only run alone, so otherwise the body runs once.
        while (first || !queueIds.isEmpty()) {
            QString curId = id, curTitle = localTitle;
            if (first) {
                first = false;
                LogRun(Memo, QStringLiteral(" Exporting Title ID ") + id + QStringLiteral(" - ") + DoubleQuoted(localTitle) + QStringLiteral(" - Retrieving Update..."));
            } else {
                curId = queueIds.takeFirst();
                curTitle = queueTitles.takeFirst();
                // Leaves out the parent, which its own child list may name, and children read
                // earlier in the run.
                if (curId == id || read.contains(curId.toCaseFolded())) continue;
                LogRun(Memo, QString());
                LogRun(Memo, QStringLiteral(" Exporting Box Set Child Title ID ") + curId + QStringLiteral(" - ") + DoubleQuoted(curTitle) + QStringLiteral(" - Retrieving Update..."));
            }
            tMetadataDocument doc;
            // Comparing the counter before and after also catches requests made inside the call,
            // which may go unanswered although the title's document arrived.
            const qint32 unanswered = TGXME.NoAnswerCount;
            const bool got = GetTitleAndPersonalData(Memo, curId, QStringLiteral("False"), curTitle, doc);
            if (TGXME.NoAnswerCount != unanswered) {
                // My Movies did not answer: this title and the box-set children still queued
                // are not read in this run.
                noAnswer = true;
                // Counts this title and what is still queued: if the first of three children gets
                // no answer, two remain and 3 is added. Emptying the queue then ends the loop.
                TGXME.TitlesNotRead += 1 + qint32(queueIds.size());
                queueIds.clear();
                queueTitles.clear();
            }
            if (!got) {
                LogRun(Memo, QStringLiteral(" ! Skipping Title ID ") + curId + QStringLiteral(" - ") + DoubleQuoted(curTitle) + QStringLiteral(" - Bad My Movies API Response"));
                continue;
            }
            if (noAnswer) {
                // The document came, a request made for it (trailer, box set) did not: the title
                // is read again by the next run.
                LogRun(Memo, QStringLiteral(" ! Skipping Title ID ") + curId + QStringLiteral(" - ") + DoubleQuoted(curTitle) + QStringLiteral(" - No Answer from the My Movies API"));
                continue;
            }
            // Entered once the document is complete, so a title skipped above is not taken for
            // read.
            read.insert(curId.toCaseFolded());
            const tXMLNode root = doc.Root();
            if (changesOnly) {
                // The children come from the fetched document, as the list entry does not name
                // them; ids and titles are kept in step, since they are taken out in pairs.
                const tXMLNode children = Child(root, "ChildTitles");
                if (!children.isNull()) {
                    queueIds.clear();
                    queueTitles.clear();
                    for (tXMLNode c = children.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                        queueIds << c.attribute(QStringLiteral("ID"));
                        queueTitles << c.attribute(QStringLiteral("LocalTitle"));
                    }
                }
            }
            if (InController()) FillRecord(Memo, lists, curId, curTitle, doc, Progress.Position());
            const QString seriesId = Child(root, "TVWebServiceID").text();
            bool episodes = false;
            const tXMLNode discs = Child(root, "Discs");
            // Has to come before the series export, which would otherwise run without the episodes
            // of these discs. A title without a series id or discs registers nothing.
            if (!seriesId.isEmpty() && !discs.isNull()) episodes = RegisterDiscEpisodes(seriesId, discs);
            LogRun(Memo, QStringLiteral(" * ID ") + curId + QStringLiteral(" - ") + curTitle);
            // Cleared for each title, so that artwork done for the one before does not count for
            // this one.
            TGXME.TitleArtDone = false;
            const bool located = ExportDiscLocations(Memo, curId, doc, curTitle);
            if (!seriesId.isEmpty()) ExportSeriesMetadata(Memo, seriesId);
            if (!seriesId.isEmpty() && !episodes && located) {
                LogRun(Memo, QStringLiteral("   No Episodes indexed for this Title's Discs, skipping Meta-data export."));
                LogRun(Memo, QString());
            }
            // Box-set children count as titles of their own; skipped ones do not reach this line.
            ++n;
        }
    }
    // Waits for the picture work before the closing lines, so the end time in the log includes it.
    FinishPendingPictures();
    // The title that met the silence has its own skip line already, so it is taken off here: with
    // five unread titles the line says 4 more, and with one it is left out. The whole remainder
    // counts as one error.
    if (noAnswer && TGXME.TitlesNotRead > 1) {
        const QString line = QStringLiteral(" ! Skipping ") + QString::number(TGXME.TitlesNotRead - 1) +
            QStringLiteral(" more Titles - No Answer from the My Movies API; the next run fetches them again");
        LogRun(Memo, QString());
        LogRun(Memo, line);
        LogErr(Memo, line);
        CountEngineError(false);
    }
    closing(aborted);
    return true;
}
