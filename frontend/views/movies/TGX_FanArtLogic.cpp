// Texts, places and rules of the fan-art details screen.
#include "frontend/views/movies/TGX_FanArtLogic.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"

#include "shared/TGX_Translations.h"

#include <algorithm>
#include <cmath>

// ---- details panel ----------------------------------------------------------------------------

QString FanArtDateText(const QString& ReleaseDate)
{
    // The library keeps document dates as the parser writes them: the year (at most four
    // characters), then two of month and two of day. "99990101" means no date and
    // "17530101" is the unknown date of the metadata source.
    if (ReleaseDate.size() < 5 || ReleaseDate == QLatin1String("99990101") || ReleaseDate == QLatin1String("17530101"))
        return QString();
    // Everything before the last four characters is taken as the year, so "19990521" gives
    // "05/21/1999" and a shorter "990521" gives "05/21/99".
    const qsizetype year = ReleaseDate.size() - 4;
    return ReleaseDate.mid(year, 2) + QLatin1Char('/') + ReleaseDate.right(2) + QLatin1Char('/') + ReleaseDate.left(year);
}

QString DateRuntimeGenreText(const tTitle& T)
{
    const QString date = FanArtDateText(T.ReleaseDate);
    const QString runtime = RuntimeText(T);
    const QString rest = (runtime.isEmpty() ? QString() : runtime + QStringLiteral(", ")) + T.Genres.join(QStringLiteral(", "));
    return date.isEmpty() ? rest : date + QStringLiteral(", ") + rest;
}

namespace {

tLocationTexts OnlineTexts(const tTitle& T, const tTranslations& Tr)
{
    if (T.DiscInfo.isEmpty())
        return {QStringLiteral("No digital media available"), QStringLiteral("Online file(s) missing")};
    // An entry named as the episode view is not a disc and is taken off the count: with it, two
    // entries give n = 1 and the one-disc text.
    int n = T.DiscInfo.size();
    if (T.DiscInfo.first().Name == QLatin1String(" * View Episodes * "))
        --n;
    tLocationTexts r;
    r.Location = n < 2 ? Tr.fFanArtLocatedOnlineOnADisc
                       : Tr.fFanArtLocatedOnlineOn + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ') + Tr.fFanArtDiscs;
    const QString loc = T.DiscInfo.first().Loc;
    r.Path = loc == QLatin1String("Individual Episodes") ? Tr.fFanArtIndivualEpisodes : loc;
    return r;
}

} // namespace

tLocationTexts LocationTexts(const tTitle& T, const QList<tTitle>& Library, const tTranslations& Tr)
{
    if (T.Online)
        return OnlineTexts(T, Tr);
    // A child of a series box set shows its parent's online location. The IDs are compared without
    // regard to case, and the first match decides: a parent without disc entries leaves the child
    // with the offline text below.
    if (T.SeriesBoxSetChild && !T.PID.isEmpty()) {
        const QString pid = T.PID.toUpper();
        for (const tTitle& p : Library) {
            if (p.ID.toUpper() == pid) {
                if (!p.DiscInfo.isEmpty())
                    return OnlineTexts(p, Tr);
                break;
            }
        }
    }
    return {Tr.fFanArtLocatedOffline, Ampersands(T.DiscLoc)};
}

tCodecTexts CodecTexts(const QString& Format, tDiscTypes DiscType)
{
    if (Format == QLatin1String("AVC"))
        return {QStringLiteral("H.264"), QStringLiteral("MPEG-4/AVC")};
    if (Format.startsWith(QLatin1String("MPEG")))
        return {QStringLiteral("H.262"), QStringLiteral("MPEG-2 Video")};
    if (Format == QLatin1String("VC-1"))
        return {QStringLiteral("SMPTE"), QStringLiteral("421M / VC-1")};
    // Reached only by formats not recognised above, so a 4K disc holding AVC still reads H.264.
    if (DiscType == dt4KUltraHD)
        return {QStringLiteral("H.265"), QStringLiteral("MPEG-H/HEVC")};
    return {QString(), Format};
}

tFpsTexts FpsTexts(const QString& FPS)
{
    if (FPS.isEmpty())
        return {QStringLiteral("??."), QStringLiteral("???")};
    const QStringList parts = FPS.split(QLatin1Char('.'));
    // "23.976" splits into "23." and "976"; a whole rate such as "25" gets "25." and "000". The
    // point stays with the integer part.
    return {parts.at(0) + QLatin1Char('.'), parts.size() > 1 ? parts.at(1) : QStringLiteral("000")};
}

QString AspectRatioText(const QString& AspectRatio)
{
    QString s = AspectRatio;
    return s.replace(QLatin1Char(':'), QStringLiteral(" : "));
}

QString Ampersands(const QString& S)
{
    QString s = S;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// ---- menu bar ----------------------------------------------------------------------------------

QString FanArtMenuLine(const QStringList& Names, int Panel, double SelectedWidth)
{
    // An index outside the list yields an empty name, so a short Names list cannot cause an
    // out-of-range read.
    auto name = [&](int i) { return i >= 0 && i < Names.size() ? Names.at(i) : QString(); };
    const QString gap(6, QLatin1Char(' '));
    // The gap left for the large selected name is counted in spaces of the small font, one for
    // each 15 units of width: 300 gives 20, to which the cases below add a fixed margin.
    const int spaces = int(std::nearbyint(SelectedWidth / 15));
    auto following = [&](int from) {
        QStringList l;
        for (int i = from; i <= 6; ++i)
            l << name(i);
        return l.join(gap);
    };
    if (Panel <= 0)
        return QString(std::max(0, spaces + 20), QLatin1Char(' ')) + following(1);
    if (Panel >= 6)
        return name(5).right(6);
    // Only the tail of the previous name is kept. For panel 2 and a width of 300 the line is the
    // last six characters of name 1, 33 spaces, then names 3 to 6.
    return name(Panel - 1).right(6) + QString(std::max(0, spaces + 13), QLatin1Char(' ')) + following(Panel + 1);
}

tMenuClick MenuBarClick(int Panel, int Row, double X, int SelectedNameLength, double SelectedLabelX)
{
    // A click while another row has the focus only returns to the menu row; the panel does not
    // change.
    if (Row != 0)
        return {Panel, 0};
    if (X < 100 && Panel > 0)
        return {Panel - 1, Row};
    // The right end of the selected name is estimated at 45 units a character: six letters
    // starting at 120 end at 390, and a click beyond that moves on one panel.
    if (Panel < 6 && X > SelectedNameLength * 45 + SelectedLabelX)
        return {Panel + 1, Row};
    return {Panel, Row};
}

// ---- similar titles ---------------------------------------------------------------------------

bool SimilarRatingAllowed(int Shown, int Candidate)
{
    if (Candidate < 0 || Candidate > 31)
        return false;
    auto in = [&](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), Candidate) != l.end(); };
    // The relation is not symmetric: a title rated 3 accepts candidates rated 1, but a title rated
    // 1 does not accept 3. A candidate rated -1 has already been refused, even beside a title
    // rated -1.
    switch (Shown) {
    case -1: return in({1, 2, 3});
    case 0: return in({0, 3, 4, 5, 6, 7});
    case 1:
    case 2: return in({1, 2});
    case 3: return in({1, 2, 3});
    case 4:
    case 5: return in({3, 4, 5});
    case 6:
    case 7: return in({0, 3, 4, 5, 6, 7});
    case 8: return in({0, 7, 8});
    default: return false;
    }
}

bool GenresMatch(const tTitle& A, const tTitle& B, bool Exact)
{
    const int n = A.Genres.size();
    // The need is counted on A's genres alone, so swapping the arguments can change the answer.
    // The loose test wants half of them rounded up: 2 of 3, or 1 of 1.
    const int need = Exact ? n : (n + 1) / 2;
    int count = 0;
    for (const QString& a : A.Genres)
        for (const QString& b : B.Genres)
            if (a == b && ++count >= need)
                return true;
    // True here only when A has no genres: the need is then 0 and any B matches.
    return count >= need;
}

namespace {

bool ShareName(const QList<tCrewMember>& A, const QList<tCrewMember>& B)
{
    for (const tCrewMember& a : A)
        for (const tCrewMember& b : B)
            if (a.Name == b.Name)
                return true;
    return false;
}

} // namespace

bool ActorsOrCrewMatch(const tTitle& A, const tTitle& B)
{
    const QList<tActor>& a = A.CastCrew.Actors;
    const QList<tActor>& b = B.CastCrew.Actors;
    // Only the first 11 actors of each title are compared, which bounds the work per pair and
    // ignores names further down the cast.
    const int na = std::min<int>(a.size(), 11), nb = std::min<int>(b.size(), 11);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            if (a.at(i).Actor == b.at(j).Actor)
                return true;
    const tCrew& ca = A.CastCrew.Crew;
    const tCrew& cb = B.CastCrew.Crew;
    // Names count only within the same job: one title's director who wrote the other is no match.
    return ShareName(ca.Director, cb.Director) || ShareName(ca.Writer, cb.Writer) || ShareName(ca.Producer, cb.Producer);
}

QList<int> FindSimilarMovies(const QList<tTitle>& Library, int T, bool UnwatchedOnly)
{
    QList<int> result;
    if (T < 0 || T >= Library.size())
        return result;
    const tTitle& t = Library.at(T);
    for (int i = 0; i < Library.size(); ++i) {
        if (i == T)
            continue;
        const tTitle& c = Library.at(i);
        if (UnwatchedOnly && c.WatchedTGX)
            continue;
        // The shown title must come first, since the rating rule depends on direction.
        if (!SimilarRatingAllowed(t.RatingID, c.RatingID))
            continue;
        // A series is matched only with series, and a title without a series ID only with others
        // without one.
        if (t.TVSeriesID.isEmpty() != c.TVSeriesID.isEmpty())
            continue;
        if (!GenresMatch(t, c, false))
            continue;
        if (c.Stars < t.Stars - 2)
            continue;
        // Past the filters, a shared person is enough. Otherwise all of t's genres must occur in c
        // and the figures must be close: for 8 stars, 1999 and 120 minutes, that is at least 7
        // stars, 1994 to 2004 and 105 to 135 minutes.
        if (ActorsOrCrewMatch(t, c) ||
            (GenresMatch(t, c, true) && c.Stars >= t.Stars - 1 && std::abs(qint64(c.Year) - t.Year) <= 5 &&
                std::abs(qint64(c.Runtime) - t.Runtime) <= 15))
            result.append(i);
    }
    return result;
}

tStripStep StripAnimationStep(int PrevCol, int Col, int i)
{
    tStripStep s;
    // The glow fades out at the old place (0.56, 0.28, then 0 at step 3) and returns at the new
    // one from step 8 to 0.84 at step 10. It changes place at step 6, while it is dark.
    if (i < 6) {
        s.GlowOpacity = std::max(0.0, 0.84 - 0.28 * i);
    } else {
        s.GlowMoved = true;
        s.GlowOpacity = std::max(0.0, 0.84 - 0.28 * (10 - i));
    }
    // The cover grows from 139 x 195 to 169 x 225 over ten steps. The previous cover runs the same
    // path backwards, so its start must equal this one's end for its own column.
    s.Focused = QRectF(Col * 141 + 20 - 1.5 * i, -2.5 * i, 139 + 3 * i, 195 + 3 * i);
    if (PrevCol != Col)
        s.Previous = QRectF(PrevCol * 141 + 5 + 1.5 * i, 2.5 * i - 25, 169 - 3 * i, 225 - 3 * i);
    const double d = (PrevCol - Col) * 141.0;
    // The strip slides linearly from the old column's place to the new one's. From column 2 to 3
    // it starts at 63 and ends at -78 on step 10.
    s.FrameX = 345 - Col * 141 - d / 10 * (10 - i);
    return s;
}

// ---- cast and crew ------------------------------------------------------------------------------

tRowWindow ActorWindow(int FARow, int Actors)
{
    // With no actors the last row is -1, so the window contains nothing. With 10 actors and row 8
    // it covers rows 6 to 9.
    return {std::max(0, FARow - 2), std::min(FARow + 4, Actors - 1)};
}

tRowWindow CrewWindow(int FARow)
{
    return {std::max(0, FARow - 2), FARow + 4};
}

QList<tCastRow> CrewRows(const tCrew& C, const tTranslations& Tr)
{
    // Lists and roles are paired by position, so both arrays must keep the same order and length
    // as the loop below. CrewCount has to add up the same lists to agree with the rows.
    const QList<tCrewMember>* lists[] = {&C.Director, &C.Writer, &C.Producer, &C.Cinematography, &C.Editor, &C.Music,
        &C.Sound, &C.Art};
    const QString roles[] = {Tr.fFanArtDirector, Tr.fFanArtWriter, Tr.fFanArtProducer, Tr.fFanArtCinematography,
        Tr.fFanArtEditor, Tr.fFanArtMusic, Tr.fFanArtSound, Tr.fFanArtArt};
    QList<tCastRow> rows;
    int index = 0;
    for (int k = 0; k < 8; ++k)
        for (const tCrewMember& m : *lists[k])
            rows.append({index++, m.Name, roles[k]});
    return rows;
}

int CrewCount(const tCrew& C)
{
    return C.Director.size() + C.Writer.size() + C.Producer.size() + C.Cinematography.size() + C.Editor.size() +
        C.Music.size() + C.Sound.size() + C.Art.size();
}

QString CastHeaderText(const tTranslations& Tr)
{
    // The padding shrinks as the translated word grows, so the crew heading starts at the same
    // character: a six-letter word gets 70 spaces. Beyond 76 letters there is no padding left.
    const int spaces = std::max<int>(0, 76 - Tr.fFanArtActors.size());
    return Tr.fFanArtActors + QLatin1Char(':') + QString(spaces, QLatin1Char(' ')) + Tr.fFanArtCrew + QLatin1Char(':');
}

QString SafePictureName(const QString& Name)
{
    // An unsuitable name is refused whole rather than repaired, so the result is either the
    // unchanged name or empty, and callers must handle empty.
    if (Name.isEmpty() || Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')) ||
        Name.contains(QLatin1String("..")) || Name.contains(QChar(0)))
        return QString();
    return Name;
}

QString PhotoFileName(const QString& Name)
{
    // Quotes and angle brackets, which Windows does not allow in file names, become apostrophes
    // and colons are dropped. The check runs last, on the name as it will be used.
    QString s = Name;
    s.replace(QLatin1Char('"'), QLatin1Char('\'')).replace(QLatin1Char('<'), QLatin1Char('\''));
    s.replace(QLatin1Char('>'), QLatin1Char('\'')).remove(QLatin1Char(':'));
    return SafePictureName(s);
}

// ---- audio and subtitles -------------------------------------------------------------------------

QString AudioFormatFileName(const QString& AudioType)
{
    QString s = AudioType;
    return SafePictureName(s.remove(QLatin1Char(':')));
}

QPointF AudioBadgePos(int i)
{
    // Badges fill columns of four from top to bottom: i = 5 is the second row of the second
    // column, at (308, 110).
    return QPointF((i / 4) * 220 + 88, (i % 4) * 60 + 50);
}

double SubtitleHeadingX(int AudioTracks)
{
    // The heading moves right by one audio column for each further four tracks: up to 4 tracks
    // give 418, 5 give 638.
    return ((std::max(AudioTracks, 1) - 1) / 4) * 220 + 418;
}

QPointF SubtitleBadgePos(int i, double HeadingX)
{
    return QPointF((i / 4) * 86 + HeadingX, (i % 4) * 60 + 50);
}

QRectF FormatLogoRect(const QSizeF& P)
{
    // A picture without a size gets an empty rectangle; this also keeps the division below from
    // dividing by zero.
    if (P.width() <= 0 || P.height() <= 0)
        return QRectF();
    // The width is fixed and the height follows the picture's proportions: 132 x 40 becomes 66 x
    // 20, centred in a 90 x 50 area at (12, 15).
    const double w = 66, h = P.height() * 66 / P.width();
    return QRectF((90 - w) / 2, (50 - h) / 2, w, h);
}

QRectF AudioFlagRect(const QSizeF& P)
{
    if (P.width() <= 0 || P.height() <= 0)
        return QRectF();
    const double w = P.width() / 5, h = P.height() / 5;
    // The flag is centred in the 70 units right of the logo area: a 200 x 100 picture becomes 40 x
    // 20 at (105, 15).
    return QRectF(90 + (70 - w) / 2, (50 - h) / 2, w, h);
}

QRectF ChannelLogoRect(const QSizeF& P)
{
    if (P.width() <= 0 || P.height() <= 0)
        return QRectF();
    const double w = P.width() / 6, h = P.height() / 6;
    // Centred across the 50 units from 160, but with a fixed top of 7, so a taller picture grows
    // downwards only.
    return QRectF(160 + (50 - w) / 2, 7, w, h);
}

QRectF SubtitleFlagRect(const QSizeF& P)
{
    if (P.width() <= 0 || P.height() <= 0)
        return QRectF();
    const double w = P.width() / 5, h = P.height() / 5;
    return QRectF((76 - w) / 2, (52 - h) / 2, w, h);
}
