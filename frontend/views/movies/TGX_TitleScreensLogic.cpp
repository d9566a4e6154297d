// Texts, scroll targets, lists and cursor moves of the series, season and title-list screens.
#include "frontend/views/movies/TGX_TitleScreensLogic.h"

#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Translations.h"

#include <QRegularExpression>
#include <QStringMatcher>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace {

// A date split at every "/" and " "; empty pieces count.
QStringList DateParts(const QString& S)
{
    // An empty date gives no pieces here, where a split would give one empty piece. Callers test
    // for at least three pieces, so an unknown date fails that test.
    if (S.isEmpty())
        return {};
    static const QRegularExpression sep(QStringLiteral("[/ ]"));
    // With "9/22/2004 0:00:00" the pieces are "9", "22", "2004" and "0:00:00", so the year sits at
    // index 2 whether or not a time follows.
    return S.split(sep);
}

// Drops the time of day from a stored date: "9/22/2004 0:00:00" becomes "9/22/2004". Text without
// a space comes back whole.
QString CutAtSpace(const QString& S)
{
    const int i = S.indexOf(QLatin1Char(' '));
    return i < 0 ? S : S.left(i);
}

// The last n characters. PersonSortKey puts zeros in front of a number and cuts with this to get a
// fixed width.
QString Right(const QString& S, int n) { return S.size() <= n ? S : S.right(n); }

} // namespace

QString SeriesYearSpan(const tTitle& T)
{
    const QStringList first = DateParts(T.SeriesInfo.FirstAired);
    // Fewer than three pieces means there is no year to read, and the span starts with "?-".
    QString s = first.size() >= 3 ? first.at(2) + QLatin1Char('-') : QStringLiteral("?-");
    // A status other than "ended", in any case, is itself the end of the span, as in
    // "2004-Continuing". The episodes are searched just for an ended series.
    if (T.SeriesInfo.OrigStatus.compare(QLatin1String("ended"), Qt::CaseInsensitive) != 0)
        return s + T.SeriesInfo.OrigStatus;
    // The search runs backwards from the last episode of the last season and stops at the first
    // date that has a year. Trailing episodes without a date are passed over, so a last known date
    // of "5/17/2009" gives "2004-2009".
    for (int si = T.Season.size() - 1; si >= 0; --si) {
        const QList<tEpisode>& eps = T.Season.at(si).Episodes;
        for (int ei = eps.size() - 1; ei >= 0; --ei) {
            const QStringList p = DateParts(eps.at(ei).FirstAired);
            if (p.size() >= 3)
                return s + p.at(2);
        }
    }
    return s + QLatin1Char('?');
}

QString RuntimeText(const tTitle& T)
{
    // Zero and negative running times both count as unknown and fall back to the series' value.
    const int minutes = T.Runtime > 0 ? T.Runtime : T.SeriesInfo.OrigRunTime;
    return minutes > 0 ? QString::number(minutes) + QStringLiteral(" min") : QString();
}

QString SeriesRuntimeLine(const tTitle& T)
{
    const QString runtime = RuntimeText(T);
    // The runtime brings its own separator, so a missing one leaves no doubled comma between date
    // and genres.
    return QStringLiteral("First Aired ") + CutAtSpace(T.SeriesInfo.FirstAired) + QStringLiteral(",  ") +
        (runtime.isEmpty() ? QString() : runtime + QStringLiteral(",  ")) + T.Genres.join(QStringLiteral(", "));
}

QString SeriesLocatedLine(const tTitle& T, const QList<tTitle>& Library, const tTranslations& Tr)
{
    QString s = T.SeriesInfo.OrigNetwork + QStringLiteral(",  ") + T.SeriesInfo.OrigCountry + QStringLiteral(",  ");
    // A series that is not online ends its line here, without disc or episode counts.
    if (!T.Online)
        return s + Tr.fFanArtLocatedOffline;
    // Discs are counted over the library titles that point to this series by TVSeriesID, not from
    // the series record's own disc list.
    int discs = 0;
    for (const tTitle& d : Library) {
        if (d.TVSeriesID != T.ID)
            continue;
        discs += d.DiscInfo.size();
        // The leading " * View Episodes * " entry is a menu item and not a disc, so it is taken
        // off again. A title with that entry and two discs adds 3 - 1 = 2.
        if (!d.DiscInfo.isEmpty() && d.DiscInfo.first().Name == QLatin1String(" * View Episodes * "))
            --discs;
    }
    if (discs <= 0)
        return s + QStringLiteral("No digital media available");
    if (discs == 1)
        s += Tr.fFanArtLocatedOnlineOnADisc;
    else
        s += Tr.fFanArtLocatedOnlineOn + QLatin1Char(' ') + QString::number(discs) + QLatin1Char(' ') + Tr.fFanArtDiscs;
    // The episode counts read the WatchedTGX flags of the record passed in. The unwatched part is
    // left out at zero, and both parts are left out when there are no episodes.
    int episodes = 0, unwatched = 0;
    for (const tSeason& se : T.Season)
        for (const tEpisode& e : se.Episodes) {
            ++episodes;
            if (!e.WatchedTGX)
                ++unwatched;
        }
    if (episodes > 0) {
        s += QStringLiteral(",  ") + QString::number(episodes) + QLatin1Char(' ') + Tr.fEpisodes;
        if (unwatched > 0)
            s += QStringLiteral(",  ") + QString::number(unwatched) + QLatin1Char(' ') + Tr.fNotWatched;
    }
    return s;
}

int FirstSeasonSelection(const tTitle& T)
{
    // Selections count from 1 because 0 stands for "View Discs", so season index i is selection i
    // + 1. A season without episodes has nothing unwatched and is passed over.
    int sel = T.Season.isEmpty() ? 0 : 1;
    for (int i = 0; i < T.Season.size(); ++i) {
        const QList<tEpisode>& eps = T.Season.at(i).Episodes;
        if (std::any_of(eps.begin(), eps.end(), [](const tEpisode& e) { return !e.WatchedTGX; }))
            return i + 1;
    }
    return sel;
}

// A banner takes 76 pixels and twelve fit the screen. With fewer, the frame starts lower by the
// unused places: 10 seasons give (12 - 10) * 76 = 152.
int BannerFrameY(int Seasons) { return std::max(0, 12 - Seasons) * 76; }
// From the thirteenth banner on the frame grows beyond the 1080 pixel screen: 15 seasons give 1080
// + 3 * 76 = 1308.
int BannerFrameHeight(int Seasons) { return 1080 + std::max(0, Seasons - 12) * 76; }

int BannerFrameTargetY(int Seasons, int SeasonIndex, int CurrentY)
{
    // Up to twelve banners fit without scrolling, so the frame stays where it is.
    if (Seasons < 13)
        return CurrentY;
    // The first seven selections leave the frame at the top. The formula below gives 0 for
    // selection 7 too, so scrolling starts without a jump.
    if (SeasonIndex - 1 <= 6)
        return 0;
    // The first value moves the frame up 76 pixels per selection, which holds the selected banner
    // at one height. The second stops the frame once the last banner is in view. With 15 seasons,
    // selection 9 gives -152, and selection 12 would give -380 but stops at -228.
    return std::max(532 - SeasonIndex * 76, 912 - Seasons * 76);
}

QString EpisodeDisplayName(const QString& Name)
{
    if (!Name.contains(QStringLiteral("  ")))
        return Name;
    // The second piece is taken, not the rest of the text: "S01E02  Pilot" gives "Pilot", and "a
    // b  c" gives "b".
    return Name.split(QStringLiteral("  ")).value(1);
}

QString EpisodeLabelText(const tEpisode& E, bool Watched)
{
    // The watched state comes from the caller and E.WatchedTGX is not read, so a state kept
    // elsewhere can be shown as well.
    QString s = QString::number(E.EpiNum) + QStringLiteral(" - ") + DoubleAmpersands(EpisodeDisplayName(E.Name));
    if (!Watched)
        s += QStringLiteral(" *");
    return s;
}

int EpisodeListTargetY(int Episodes, int EpisodeIndex, int CurrentY)
{
    // A row is 72 pixels high and fourteen rows make 1008, so a list of up to fourteen episodes
    // does not scroll.
    if (Episodes < 15)
        return CurrentY;
    if (EpisodeIndex <= 7)
        return 0;
    // Works like the banner frame, with indexes from 0. With 20 episodes, index 10 gives 504 - 720
    // = -216, and index 15 would give -576 but stops at 1008 - 1440 = -432.
    return std::max(504 - EpisodeIndex * 72, 1008 - Episodes * 72);
}

// Returns an index from 0, unlike FirstSeasonSelection, which counts from 1.
int FirstEpisodeSelection(const tSeason& S)
{
    for (int i = 0; i < S.Episodes.size(); ++i)
        if (!S.Episodes.at(i).WatchedTGX)
            return i;
    return S.Episodes.isEmpty() ? -1 : 0;
}

int EpisodeStars(const QString& Rating)
{
    bool ok = false;
    QLocale c = QLocale::c();
    // Without this option the C locale takes "," as a group separator, and a rating such as
    // "1,000" would be read as a thousand instead of being unreadable.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double v = c.toDouble(Rating.trimmed(), &ok);
    // The conversion accepts "inf" and "nan" as numbers. They have to be caught here because a NaN
    // would pass through the clamp, and converting it to int is undefined.
    if (!ok || !std::isfinite(v))
        return 0;
    // Rounding to even relies on the default floating-point rounding mode, which nearbyint
    // follows.
    const double r = std::nearbyint(v);
    // The clamp comes before the conversion to int, so a huge value cannot overflow: "12" gives 10
    // and "-3" gives 0.
    return int(std::clamp(r, 0.0, 10.0));
}

QString EpisodeAirDateLine(const tEpisode& E, int OrigRunTime)
{
    const QString air = CutAtSpace(E.FirstAired);
    // The episode's own runtime is shown as stored. The series' value is marked as approximate, as
    // in "~45m".
    const QString run = !E.Runtime.isEmpty() ? E.Runtime : QLatin1Char('~') + QString::number(OrigRunTime) + QLatin1Char('m');
    // The date "1/1/1753" is treated like an empty one, and the line then shows the runtime alone.
    if (air.isEmpty() || air == QLatin1String("1/1/1753"))
        return run;
    return air + QStringLiteral(",  ") + run;
}

QString CreditLine(const QString& Prefix, const QStringList& Names)
{
    if (Names.isEmpty())
        return QString();
    return Prefix + Names.mid(0, 6).join(QStringLiteral(", "));
}

bool ParentalAllows(const tTitle& T, const tParental& P)
{
    // An adult title is decided by ShowAdult alone, since the other two conditions demand that
    // RatedAdult is off. MaxRating is inclusive: with 5, a title rated 5 is allowed and one rated
    // 6 is not.
    return (T.RatingID < 1 && P.ShowUnrated && !T.RatedAdult) || (P.ShowAdult && T.RatedAdult) ||
        (!T.RatedAdult && T.RatingID <= P.MaxRating);
}

QString PersonSortKey(const tTitle& T, int SortMethod)
{
    // The two methods of a pair share a key, and SortTitleList takes the direction from the odd or
    // even number. Keys are compared as text, so stars, runtimes and collection numbers get
    // leading zeros: 9 stars become "09" and sort before "10", and 95 minutes become "0095".
    switch (SortMethod) {
    case 0:
    case 1: return T.SortTitle;
    case 2:
    case 3: return Right(QStringLiteral("00") + QString::number(T.Stars), 2);
    case 4:
    case 5: return Right(QStringLiteral("0000") + QString::number(T.Runtime), 4);
    case 6:
    case 7: return QString::number(T.Year);
    case 8:
    case 9: return T.ReleaseDate;
    case 10:
    case 11: return T.AddedDate;
    case 12:
    case 13: return Right(QStringLiteral("0000") + QString::number(T.CollectionNum), 5);
    default: return T.SortTitle;
    }
}

void SortTitleList(tListedTitles& L, int SortMethod)
{
    // The positions are sorted rather than the lists, and both lists are then rebuilt from them,
    // so that Keys and Titles stay paired. Both must have the same length on entry.
    QList<int> order(L.Keys.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = SortMethod % 2 != 0;
    // The sort is stable, so titles with equal keys keep the order they were added in. Descending
    // swaps the operands instead of negating the result, which keeps this true in both directions
    // and keeps the comparison a strict ordering.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (descending)
            return QString::compare(L.Keys.at(b), L.Keys.at(a), Qt::CaseSensitive) < 0;
        return QString::compare(L.Keys.at(a), L.Keys.at(b), Qt::CaseInsensitive) < 0;
    });
    // The copy carries Heading and Collection over; the two lists are then refilled.
    tListedTitles out = L;
    out.Keys.clear();
    out.Titles.clear();
    for (int i : order) {
        out.Keys.append(L.Keys.at(i));
        out.Titles.append(L.Titles.at(i));
    }
    L = out;
}

namespace {

// Returns the first match in library order, or -1. With upper set, both ids are compared in upper
// case, as BuildBoxSetList asks for collections; otherwise the case must agree.
int FirstWithID(const QList<tTitle>& Library, const QString& ID, bool upper)
{
    if (upper) {
        const QString u = ID.toUpper();
        for (int i = 0; i < Library.size(); ++i)
            if (Library.at(i).ID.toUpper() == u)
                return i;
        return -1;
    }
    for (int i = 0; i < Library.size(); ++i)
        if (Library.at(i).ID == ID)
            return i;
    return -1;
}

void AddIfAllowed(tListedTitles& L, const QList<tTitle>& Library, int i, const tParental& P)
{
    // An index of -1 is accepted and adds nothing, so a FirstWithID result can be passed straight
    // in. Titles already listed are not looked for: an id named twice adds its title twice.
    if (i >= 0 && ParentalAllows(Library.at(i), P)) {
        L.Keys.append(Library.at(i).SortTitle);
        L.Titles.append(i);
    }
}

// A case-blind "is part of" test prepared once for many texts. Plain ASCII names over ASCII
// texts take a quick path; anything else goes through Qt's case folding, so the answers are
// those of QString::contains(Name, Qt::CaseInsensitive).
class tNameSearch
{
public:
    explicit tNameSearch(const QString& Name) : Folded(Name, Qt::CaseInsensitive)
    {
        // Lower is filled for a plain ASCII name alone. Folded is prepared in either case, because
        // an ASCII name may still meet a text that is not ASCII.
        Ascii = std::all_of(Name.begin(), Name.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (Ascii)
            for (QChar c : Name)
                Lower.push_back(Low(c.unicode()));
    }

    bool In(const QString& Text) const
    {
        if (!Ascii)
            return Folded.indexIn(Text) >= 0;
        const char16_t* t = reinterpret_cast<const char16_t*>(Text.constData());
        const qsizetype n = Text.size(), m = Lower.size();
        // One character outside ASCII sends the whole text to Qt, because case folding can turn
        // such a character into an ASCII letter: the Kelvin sign folds to "k".
        for (qsizetype i = 0; i < n; ++i)
            if (t[i] >= 0x80)
                return Folded.indexIn(Text) >= 0;
        // A name longer than the text gets no round and gives false. The bound also keeps t[i + k]
        // inside the text.
        for (qsizetype i = 0; i + m <= n; ++i) {
            qsizetype k = 0;
            while (k < m && Low(t[i + k]) == Lower[k])
                ++k;
            if (k == m)
                return true;
        }
        return false;
    }

private:
    static char16_t Low(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

    QStringMatcher Folded;
    std::u16string Lower;
    bool Ascii = false;
};

bool NamesHit(const QList<tCrewMember>& list, const tNameSearch& name)
{
    return std::any_of(list.begin(), list.end(), [&](const tCrewMember& m) { return name.In(m.Name); });
}

} // namespace

tListedTitles BuildBoxSetList(const QList<tTitle>& Library, int Index, const tParental& P)
{
    tListedTitles L;
    // An index outside the library gives a list without heading or titles.
    if (Index < 0 || Index >= Library.size())
        return L;
    const tTitle& box = Library.at(Index);
    L.Heading = box.Title;
    // A collection keeps the order of its Movie entries, so it returns before the sort. For each
    // entry the titles in TitleIDs come first, then the title with the entry's own id.
    if (box.MediaType == mtCols) {
        L.Collection = true;
        for (const tMovie& m : box.Movie) {
            for (const QString& id : m.TitleIDs)
                AddIfAllowed(L, Library, FirstWithID(Library, id, true), P);
            AddIfAllowed(L, Library, FirstWithID(Library, m.ID, true), P);
        }
        return L;
    }
    for (const QString& id : box.ChildTitles)
        AddIfAllowed(L, Library, FirstWithID(Library, id, false), P);
    for (const tMovie& m : box.Movie)
        AddIfAllowed(L, Library, FirstWithID(Library, m.ID, false), P);
    // Method 0 sorts by the SortTitle keys that AddIfAllowed stored, ascending without regard to
    // case.
    SortTitleList(L, 0);
    return L;
}

tListedTitles BuildSeriesList(const QList<tTitle>& Library, int Index, const tParental& P)
{
    tListedTitles L;
    if (Index < 0 || Index >= Library.size())
        return L;
    const tTitle& series = Library.at(Index);
    L.Heading = series.Title;
    for (int i = 0; i < Library.size(); ++i) {
        const tTitle& t = Library.at(i);
        // Titles marked as series parents are left out, which keeps the series' own entry from
        // being listed among its discs.
        if (t.TVSeriesID == series.ID && !t.TVSeriesParent)
            AddIfAllowed(L, Library, i, P);
    }
    SortTitleList(L, 0);
    return L;
}

tListedTitles BuildPersonList(const QList<tTitle>& Library, const QString& Name, int SortMethod, const tParental& P)
{
    tListedTitles L;
    L.Heading = Name;
    if (Name.isEmpty())
        return L; // an empty name is part of no name
    // One prepared case-blind search for the whole library (this runs on every focus move).
    const tNameSearch name(Name);
    for (int i = 0; i < Library.size(); ++i) {
        const tTitle& t = Library.at(i);
        // The parental test comes first, so the names of a hidden title are not searched.
        if (!ParentalAllows(t, P))
            continue;
        const tCastCrew& cc = t.CastCrew;
        bool hit = std::any_of(cc.Actors.begin(), cc.Actors.end(),
            [&](const tActor& a) { return name.In(a.Actor); });
        // The crew is searched when no actor matched. A title is added once, even for a person who
        // both acts and directs.
        if (!hit) {
            const tCrew& c = cc.Crew;
            hit = NamesHit(c.Director, name) || NamesHit(c.Writer, name) || NamesHit(c.Producer, name) ||
                NamesHit(c.Cinematography, name) || NamesHit(c.Editor, name) || NamesHit(c.Music, name) ||
                NamesHit(c.Sound, name) || NamesHit(c.Art, name);
        }
        if (hit) {
            L.Keys.append(PersonSortKey(t, SortMethod));
            L.Titles.append(i);
        }
    }
    // The method must be the one the keys were built with, since it also sets the direction.
    SortTitleList(L, SortMethod);
    return L;
}

// Six covers and five gaps of 20 are centred on a width of 1920. With W = 200 the left edge is
// (1920 - 1200 - 100) / 2 = 310, and column 1 starts at 530.
int CoverGridX(int W, int Column) { return (1920 - 6 * W - 100) / 2 + (W + 20) * Column; }

int CoverGridY(int H, int Row, int CoverRowOffset)
{
    if (Row < CoverRowOffset)
        return 100 + 10 * Row;
    // The first row below the stack continues its 10 pixel steps, and later rows follow at full
    // height. With H = 300 and an offset of 2, rows 0 to 3 lie at 100, 110, 120 and 440.
    return (H + 20) * Row - CoverRowOffset * (H + 10) + 100;
}

// Keeps the row above the focus unstacked: index 20 is in row 3, which gives offset 2, so rows 0
// and 1 are stacked and row 2 stays open.
int NextCoverRowOffset(int ACIndex) { return std::max(0, ACIndex / 6 - 1); }

bool MoveFanArtCursor(tFanArtCursor& C, const QString& Key, const tFanArtPanels& P)
{
    using enum tFanArtCursor::tPanel;
    // Length of the cast column the cursor is in, used as the limit when moving down in the Cast
    // panel.
    const int column = C.Col == 0 ? P.Actors : P.Crew;
    if (Key == QLatin1String("Left")) {
        // Row 0 is the row of panels, where Left and Right change the panel. Positive rows lie
        // inside the panel, and on row -1, above it, the two keys move nothing.
        if (C.Row == 0) {
            if (C.Panel > 0)
                --C.Panel;
        } else if (C.Row > 0) {
            if (C.Panel == Details && C.Row == 1) {
                if (C.Col > 0)
                    --C.Col;
            } else if (C.Panel == Cast && C.Col == 1) {
                // The cursor changes column just when the other one reaches this row. With 3
                // actors and 5 crew members, Left on crew row 4 stays put.
                if (P.Actors >= C.Row)
                    C.Col = 0;
            } else if (C.Panel == Similar) {
                // While the similar titles are being updated the cursor stays and false tells the
                // caller to redraw nothing.
                if (P.SimilarUpdating)
                    return false;
                if (C.Row == 2 && C.Col > 0)
                    --C.Col;
            }
        }
        return true;
    }
    if (Key == QLatin1String("Right")) {
        if (C.Row == 0) {
            if (C.Panel < 6)
                ++C.Panel;
        } else if (C.Row > 0) {
            if (C.Panel == Details && C.Row == 1) {
                if (C.Col < 3)
                    ++C.Col;
            } else if (C.Panel == Cast && C.Col == 0) {
                if (P.Crew >= C.Row)
                    C.Col = 1;
            } else if (C.Panel == Similar) {
                if (P.SimilarUpdating)
                    return false;
                if (C.Row == 2 && C.Col < P.Similar - 2)
                    ++C.Col;
            }
        }
        return true;
    }
    if (Key == QLatin1String("Up")) {
        // Cast and Similar go up row by row, while the other panels return to row 0 in one step,
        // even from far down the synopsis.
        if (C.Row > 0)
            C.Row = (C.Panel == Cast || C.Panel == Similar) ? C.Row - 1 : 0;
        else if (C.Row == 0)
            C.Row = -1;
        // Back on the panel row the column is cleared, so the next panel is entered at its first
        // column.
        if (C.Row == 0)
            C.Col = 0;
        return true;
    }
    if (Key == QLatin1String("Down")) {
        if (C.Row == -1) {
            C.Row = 0;
            return true;
        }
        // Each case sets how far down its panel goes. A panel without a case, such as AudioSubs,
        // is not entered at all.
        switch (C.Panel) {
        case Details:
            if (C.Row == 0)
                C.Row = 1;
            break;
        case Synopsis:
            if (C.Row < 30)
                ++C.Row;
            break;
        case Cast:
            if (C.Row < column)
                ++C.Row;
            break;
        case Extras:
            if (P.ExtrasLineBreaks > 7 && C.Row < 3)
                ++C.Row;
            break;
        case Similar:
            // Row 1 of the Similar panel can be reached without covers; row 2 needs at least one.
            if (C.Row == 0 || (C.Row == 1 && P.Similar >= 1))
                ++C.Row;
            break;
        case Action:
            if (C.Row < 3)
                ++C.Row;
            break;
        default: break;
        }
        return true;
    }
    return false;
}

QString TrailerWatchAddress(const QString& Host, const QString& YouTubeTrailerID)
{
    // The id is percent-encoded so that a character such as "&" or "#" in it cannot end the
    // parameter early.
    return QStringLiteral("https://") + Host + QStringLiteral("/watch?v=") +
        QString::fromLatin1(QUrl::toPercentEncoding(YouTubeTrailerID));
}

QString FileNamePart(const QString& Path)
{
    // Without a separator both searches give -1, and the whole text is returned.
    const int i = std::max(Path.lastIndexOf(QLatin1Char('\\')), Path.lastIndexOf(QLatin1Char('/')));
    return Path.mid(i + 1);
}

QString ArtFile(const QString& Folder, const QString& Name)
{
    // Two dots are refused anywhere in the name, so "a..b.jpg" is refused as well as "../b.jpg".
    if (Name.isEmpty() || Name.contains(QStringLiteral("..")))
        return QString();
    return PathJoin(MapPath(Folder), Name);
}
