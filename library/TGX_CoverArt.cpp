/*
 * Paints cover pictures with QPainter from images the caller has already loaded, and works out the
 * names and wrapped text that go with them. For a title, CoverFrameFor picks a frame and
 * ComposeTitleCover layers under picture, cover, over picture and badges, or hands box sets to
 * ComposeBoxSet. Album covers are built in steps that paint into the caller's image, so the order
 * of calls decides what lies on top. Nothing is kept between calls.
 */
#include "library/TGX_CoverArt.h"

#include "shared/TGX_Types_Shared.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

// The values are 0xAARRGGBB with full alpha, fill first and text second, so swapping a pair would
// swap background and lettering.
tColourPair CoverColourPair(int Choice)
{
    switch (Choice) {
    case 1:
        return {0xFFFF6347, 0xFFFFB6C1};
    case 2:
        return {0xFF3CB371, 0xFF008000};
    case 3:
        return {0xFF6495ED, 0xFF483D8B};
    case 4:
        return {0xFFFFD700, 0xFFB8860B};
    case 5:
        return {0xFFDDA0DD, 0xFF9932CC};
    default:
        return {0xFFD3D3D3, 0xFF696969};
    }
}

QString ReplaceFirstCI(const QString& S, const QString& What, const QString& With)
{
    // Only the search ignores case; the text around the match keeps its spelling, and S comes back
    // unchanged when nothing matches.
    const int i = S.indexOf(What, 0, Qt::CaseInsensitive);
    if (i < 0)
        return S;
    QString out = S;
    // A collection's cover ("MovCol-Folder.jpg") gives the box-set name the controller writes
    // beside it ("MovCol-BoxSet.png"): one spelling on the share and in the cache.
    const bool boxSet = With.compare(QLatin1String("boxset.png")) == 0 && S.mid(0, i).endsWith(QLatin1String("MovCol-"), Qt::CaseInsensitive);
    out.replace(i, What.size(), boxSet ? QStringLiteral("BoxSet.png") : With);
    return out;
}

QString BoxSetFileName(const QString& CoverPath)
{
    // With no separator both searches give -1, so cut is 0 and the whole path is the name. Cutting
    // first keeps a folder called "old.jpg" from being rewritten.
    const int cut = std::max(CoverPath.lastIndexOf(QLatin1Char('\\')), CoverPath.lastIndexOf(QLatin1Char('/'))) + 1;
    QString name = CoverPath.mid(cut);
    name = ReplaceFirstCI(name, QStringLiteral("poster.jpg"), QStringLiteral("boxset.png"));
    name = ReplaceFirstCI(name, QStringLiteral("folder.jpg"), QStringLiteral("boxset.png"));
    name = ReplaceFirstCI(name, QStringLiteral("mymovies-front.jpg"), QStringLiteral("boxset.png"));
    // This must come last: the whole names above have to be tried while their ".jpg" is still
    // there. "folder.jpg" has become "boxset.png" by now and no longer matches, while "Alien.jpg"
    // becomes "Alien.boxset.png".
    name = ReplaceFirstCI(name, QStringLiteral(".jpg"), QStringLiteral(".boxset.png"));
    return CoverPath.left(cut) + name;
}

int CoverFrameFor(const tCoverProfile& Profile, int DiscType)
{
    int dt = DiscType == dtDigitalCopy ? int(dtDVD) : DiscType;
    // The range test comes before the array access, so an unknown disc type falls through to the
    // fallback instead of indexing outside the frames. The final 0 is returned even when the DVD
    // frame is not loaded either.
    if (dt < 0 || dt > 3 || !Profile.Covers[std::size_t(dt)].Loaded)
        dt = Profile.Covers[1].Loaded ? 1 : Profile.Covers[2].Loaded ? 2
                                                                     : 0;
    return dt;
}

// The numbered corners run clockwise from the top left, so index 2 is the bottom right and index 3
// the bottom left.
RProjectiveCoordinates BoxSetCorners(const tBoxSet& bs)
{
    RProjectiveCoordinates c;
    c.X0 = bs.TopLeftX;
    c.Y0 = bs.TopLeftY;
    c.X1 = bs.TopRightX;
    c.Y1 = bs.TopRightY;
    c.X2 = bs.BotRightX;
    c.Y2 = bs.BotRightY;
    c.X3 = bs.BotLeftX;
    c.Y3 = bs.BotLeftY;
    return c;
}

namespace {

// Stretches the picture to the target without keeping its proportions; a null picture draws
// nothing.
void DrawWhole(QPainter& p, const QRect& target, const QImage& img)
{
    if (!img.isNull())
        p.drawImage(target, img);
}

// Gives a picture that can be painted on, without altering the caller's image. The size is raised
// to at least 1 x 1 because a QImage with a zero side is null and cannot take a painter. W and H
// count only for the blank; a given picture keeps its own size.
QImage BlankOr(const QImage& img, int W, int H)
{
    if (!img.isNull())
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage blank(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

QImage ComposeBoxSet(const tCoverProfile& Profile, const tTitleCoverParts& Parts)
{
    const int W = Profile.Width, H = Profile.Height;
    QImage out;
    if (Parts.Missing) {
        // A null template stays null here, unlike in the other branch, which is why the badge step
        // below tests for it before opening a painter.
        out = Parts.Template.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        QImage tmpl = BlankOr(Parts.Template, W, H);
        // A ready-made picture wins over the caller's Warp, and Warp wins over the built-in
        // projection. The inner painter closes with its block, before the badges open another one
        // on the picture.
        if (Parts.ReadyBoxSet) {
            QPainter p(&tmpl);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, 272, 343), Parts.Cover);
        } else if (Parts.Warp) {
            Parts.Warp(tmpl, BoxSetCorners(Profile.Boxset));
        } else {
            ProjectImage(tmpl, Parts.Cover, BoxSetCorners(Profile.Boxset));
        }
        out = tmpl;
    }
    if (Parts.Overlays && !out.isNull()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (Parts.Watched)
            DrawWhole(p, QRect(231, 25, 33, 30), Parts.GreenCheck);
        if (Parts.WatchList)
            DrawWhole(p, QRect(0, 0, 30, 42), Parts.WatchListRibbon);
        // Keeps the badge's own size and sets it in the bottom left corner: with H 343 and a badge
        // 40 high it starts at y 303. H is the profile's height, not the template's.
        if (Parts.New && !Parts.NewBadge.isNull())
            p.drawImage(QPoint(0, H - Parts.NewBadge.height()), Parts.NewBadge);
    }
    return out;
}

} // namespace

QImage ComposeTitleCover(const tCoverProfile& Profile, int Frame, const tTitleCoverParts& Parts)
{
    // Box sets are decided first, so Frame and the Back flag have no effect on them.
    if (Parts.BoxSet)
        return ComposeBoxSet(Profile, Parts);
    if (Parts.Back && Parts.Missing)
        return QImage();
    const int W = Profile.Width, H = Profile.Height;
    QImage work = BlankOr(Parts.Template, W, H);
    // The clamp keeps a caller's frame number inside 0 to 3 before it is used as an index.
    const tCover& frame = Profile.Covers[std::size_t(std::clamp(Frame, 0, 3))];
    QPainter p(&work);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The drawing order is the layering: the cover lies on the under picture, and the over picture
    // drawn next lets it show only through its transparent parts.
    DrawWhole(p, QRect(frame.PositionX, frame.PositionY, frame.MaxWidth, frame.MaxHeight), Parts.Cover);
    if (!Parts.Over.isNull())
        p.drawImage(QRect(0, 0, W, H), Parts.Over, QRect(0, 0, W, H));
    if (!Parts.Back && Parts.Overlays) {
        if (Parts.Watched)
            DrawWhole(p, QRect(212, 10, 33, 30), Parts.GreenCheck);
        if (Parts.WatchList)
            DrawWhole(p, QRect(0, 0, 30, 42), Parts.WatchListRibbon);
        if (Parts.New && !Parts.NewBadge.isNull())
            p.drawImage(QPoint(0, H - Parts.NewBadge.height()), Parts.NewBadge);
        // The offline badge is drawn at half size, rounded down, with its corner at the bottom
        // right. The in-drive badge uses the same corner at full size and comes later, so it lies
        // on top when both are set.
        if (Parts.Offline && !Parts.OfflineBadge.isNull()) {
            const int w = Parts.OfflineBadge.width() / 2, h = Parts.OfflineBadge.height() / 2;
            p.drawImage(QRect(W - w, H - h, w, h), Parts.OfflineBadge);
        }
        if (Parts.InDrive && !Parts.InDriveBadge.isNull())
            p.drawImage(QPoint(W - Parts.InDriveBadge.width(), H - Parts.InDriveBadge.height()), Parts.InDriveBadge);
    }
    p.end();
    return work;
}

QImage DrawMissingBanner(const QString& Text, tColourPair Colours)
{
    QImage img(758, 140, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor::fromRgba(Colours.Fill));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(68);
    p.setFont(f);
    p.setPen(QColor::fromRgba(Colours.Text));
    // The rectangle leaves 10 pixels free at the sides and 5 above and below. The text stays on
    // one line at a fixed 68 pixels and is not shrunk to fit.
    p.drawText(QRect(10, 5, 738, 130), Qt::AlignCenter | Qt::TextSingleLine, Text);
    return img;
}

QString WrapAlbumName(const QString& Album)
{
    if (Album.size() <= 2)
        return Album;
    // Lengths are measured after upper-casing, which can lengthen a word ("ß" becomes "SS").
    const QStringList words = Album.toUpper().split(QLatin1Char(' '));
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    // L is the length of the line being filled. "Greatest Hits" gives "GREATEST" with L 8; "HITS"
    // would need 8 + 1 + 4 = 13, more than 8, so it starts a new line.
    int L = 0, lines = 1;
    for (const QString& w : words) {
        // The word that raises the count to 5 is the last one written; the words after it are
        // dropped.
        if (lines >= 5)
            break;
        const int n = int(w.size());
        if (n >= 9) {
            if (L > 0)
                out += crlf;
            // "COLLECTION" becomes "COLLECTI" and "ON". L is then 2, so a following "OF" still
            // fits beside the remainder (2 + 1 + 2 = 5).
            out += w.left(8) + crlf + w.mid(8);
            L = n - 8;
            ++lines;
        } else if (L == 0) {
            out += w;
            L = n;
        } else if (L + 1 + n <= 8) {
            out += QLatin1Char(' ') + w;
            L += 1 + n;
        } else {
            out += crlf + w;
            L = n;
            ++lines;
        }
    }
    return out;
}

QImage DrawMissingAlbumCover(const QString& WrappedName, int Size, int FontSize, tColourPair Colours, const QImage& Overlay)
{
    const int size = std::max(Size, 1);
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor::fromRgba(Colours.Fill));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(FontSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor::fromRgba(Colours.Text));
    QString drawn = WrappedName;
    // QPainter breaks lines at a line feed, so the carriage returns from WrapAlbumName are taken
    // out before drawing.
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    p.drawText(QRect(10, 5, size - 20, size - 10), Qt::AlignLeft | Qt::AlignTop, drawn);
    if (Overlay.width() > 1) {
        // The opacity holds for whatever this painter draws afterwards, so the text has to be
        // drawn before it. Only the overlay's top left 420 x 420 pixels are used, scaled to the
        // cover.
        p.setOpacity(0.25);
        p.drawImage(QRect(0, 0, size, size), Overlay, QRect(0, 0, 420, 420));
    }
    return img;
}

// Paints into the caller's picture; with a null cover the shadow stays as it was.
void DrawAlbumOnShadow(QImage& Shadow, const QImage& Cover)
{
    QPainter p(&Shadow);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!Cover.isNull())
        p.drawImage(QRect(25, 25, 560, 560), Cover);
}

void DrawAlbumBorder(QImage& Picture, const QImage& Border)
{
    QPainter p(&Picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(0.5);
    // The target must stay the same rectangle as in DrawAlbumOnShadow, or the border no longer
    // lies on the cover's edge.
    p.drawImage(QRect(25, 25, 560, 560), Border, QRect(0, 0, 560, 560));
}

QImage ShrinkAlbumCover(const QImage& Picture, int Size)
{
    QImage small(std::max(Size, 1), std::max(Size, 1), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is blended onto it.
    small.fill(Qt::transparent);
    QPainter p(&small);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, Size, Size), Picture);
    return small;
}

// Blends over the finished picture in place, so it belongs after ShrinkAlbumCover; the shadow's
// top left 350 x 350 pixels are scaled to Size.
void DrawAlbumDropShadow(QImage& Picture, const QImage& DropShadow, int Size)
{
    QPainter p(&Picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, Size, Size), DropShadow, QRect(0, 0, 350, 350));
}
