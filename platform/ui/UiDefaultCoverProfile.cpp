/*
 * Draws a default set of skin files in code and writes them to disk: cover frames with the XML
 * profile that names them, rating badges and link icons. Every picture is painted through Canvas
 * and stored through Save. Two readers supply the input for the badges and icons:
 * ReadRegionRatings for WriteRatingPictures, ReadLinkIconNames for WriteLinkIcons. The readers
 * return an empty list when their file cannot be opened; the writers carry on after a failure and
 * return the names of the files they could not write. Text is drawn with QFont, so a
 * QGuiApplication must exist.
 */
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiSkinGlyphs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>
#include <functional>

namespace ui::skin {

namespace {

// Runs fn at once on a painter set up for smooth edges, so fn may capture locals by reference.
QImage Canvas(int w, int h, const std::function<void(QPainter&)>& fn)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, whatever fn leaves bare would show
    // noise instead of being transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    fn(p);
    return img;
}

// The size is in pixels, not points, so texts keep their proportion to the pictures at any screen
// resolution. The fitting loops below also read pixelSize(), which is -1 for a font sized in
// points.
QFont BoldFont(int px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(true);
    return f;
}

// A round badge with a glyph or a short text.
QImage RoundBadge(int size, const QColor& fill, const QString& text)
{
    return Canvas(size, size, [&](QPainter& p) {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(fill);
        // Half of the 3 pixel pen lies outside the ellipse, so the inset of 2 keeps the ring
        // within the image.
        p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
        // Integer arithmetic: a badge of 56 gets 16 pixel text, one of 96 gets 28.
        p.setFont(BoldFont(size * 3 / 10));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    });
}

// A disc with a label: the in-drive badges.
QImage DiscBadge(int size, const QColor& ring, const QString& text)
{
    return Canvas(size, size, [&](QPainter& p) {
        // Light in the middle, running into the ring colour at the edge.
        QRadialGradient g(QPointF(size / 2.0, size / 2.0), size / 2.0);
        g.setColorAt(0, QColor(0xF0, 0xF0, 0xF0));
        g.setColorAt(1, ring);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(size / 2.0, size / 2.0), size / 10.0, size / 10.0);
        p.setFont(BoldFont(size / 6));
        p.setPen(Qt::black);
        // The label sits below the hub: at size 64 the hub ends at 38.4 and the label's box runs
        // from about 39.7 to 58.9. An empty text leaves a plain disc.
        p.drawText(QRectF(0, size * 0.62, size, size * 0.3), Qt::AlignCenter, text);
    });
}

// Draws 14 rounded outlines, one pixel further in each time, growing stronger inwards. The middle
// stays transparent.
QImage Glow(int w, int h, const QColor& c)
{
    return Canvas(w, h, [&](QPainter& p) {
        const int ring = 14;
        for (int i = 0; i < ring; ++i) {
            QColor k = c;
            // The multiplication comes first, because (i + 1) / ring alone would be 0 up to the
            // last ring. The alpha runs from 5 at the edge to 73 at the innermost ring; the 2
            // pixel pens overlap, which adds to it.
            k.setAlpha(220 * (i + 1) / ring / 3);
            p.setPen(QPen(k, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(i, i, w - 2 * i, h - 2 * i), 12, 12);
        }
    });
}

// The format is given outright, so the ending of the file name does not choose it.
bool Save(const QImage& img, const QString& path) { return img.save(path, "PNG"); }

} // namespace

// The boxes end at the same height: 6 + 331 and 34 + 303 are both 337. Those with a header band
// start at 34, below its 32 pixels. A band colour of 0 means no band; the others need their FF
// alpha, since they are read as ARGB.
QList<FrameBox> DefaultFrames()
{
    return {
        {"DVD", "DVD", 6, 6, 233, 331, 0},
        {"HD DVD", "HDDVD", 6, 34, 233, 303, 0xFFB01E23},
        {"Blu-ray", "BluRay", 6, 34, 233, 303, 0xFF1565C0},
        {"4K Ultra HD", "4KUltraHD", 6, 34, 233, 303, 0xFF111111},
    };
}

// Creates the folders as needed and replaces files of the same names. The returned names are
// relative to dir.
QStringList WriteDefaultCoverProfile(const QString& dir)
{
    QStringList failed;
    const QString pics = dir + QStringLiteral("/TGX");
    QDir().mkpath(pics);
    // Notes a failure and lets the rest go on, so one bad file does not cost the whole set. A
    // folder that could not be created shows up here too, through the saves that fail.
    auto put = [&](const QString& name, const QImage& img) {
        if (!Save(img, pics + QLatin1Char('/') + name))
            failed << QStringLiteral("TGX/") + name;
    };
    const int W = kCoverWidth, H = kCoverHeight;
    for (const FrameBox& f : DefaultFrames()) {
        const QString stem = QString::fromLatin1(f.Stem);
        // Under: the case's dark plate with a soft edge.
        put(stem + QStringLiteral("_Under.png"), Canvas(W, H, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x10, 0x10, 0x14));
            p.drawRoundedRect(QRectF(0, 0, W, H), 8, 8);
        }));
        // Over: the case's rim, and the header band with the format's name.
        put(stem + QStringLiteral("_Over.png"), Canvas(W, H, [&](QPainter& p) {
            p.setPen(QPen(QColor(255, 255, 255, 70), 2));
            p.setBrush(Qt::NoBrush);
            // With the inset of 1, the outer edge of the 2 pixel pen meets the edge of the image.
            p.drawRoundedRect(QRectF(1, 1, W - 2, H - 2), 8, 8);
            if (f.Band) {
                QPainterPath band;
                // The rounded rectangle and the plain one overlap in the lower half of the band.
                // Winding fill keeps that overlap filled, where the default odd-even rule would
                // leave a hole.
                band.setFillRule(Qt::WindingFill);
                band.addRoundedRect(QRectF(0, 0, W, 32), 8, 8);
                // Covers the rounded lower corners, so that just the upper two follow the case's
                // outline.
                band.addRect(QRectF(0, 16, W, 16));
                p.fillPath(band.simplified(), QColor::fromRgba(f.Band));
                p.setFont(BoldFont(18));
                p.setPen(Qt::white);
                p.drawText(QRectF(0, 0, W, 32), Qt::AlignCenter, QString::fromLatin1(f.Type).toUpper());
            }
        }));
    }
    put(QStringLiteral("Missing.png"), Canvas(W, H, [&](QPainter& p) {
        QLinearGradient g(0, 0, 0, H);
        g.setColorAt(0, QColor(0x24, 0x3A, 0x66));
        g.setColorAt(1, QColor(0x0B, 0x16, 0x33));
        p.fillRect(QRectF(0, 0, W, H), g);
        p.setFont(BoldFont(26));
        p.setPen(QColor(0x87, 0xCE, 0xFA));
        p.drawText(QRectF(0, 0, W, H), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("NO\nCOVER"));
    }));
    // The box template: a spine on the left and the shadowed front the cover is warped onto.
    put(QStringLiteral("BoxSet.png"), Canvas(272, 343, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1C, 0x1C, 0x24));
        // Spine and front use the same two left corners, so they meet without a gap. The corners
        // also go into the profile below, which keeps picture and profile in agreement.
        p.drawPolygon(QPolygonF({QPointF(8, 26), QPointF(kBoxTopLeftX, kBoxTopLeftY), QPointF(kBoxBotLeftX, kBoxBotLeftY),
            QPointF(8, 317)}));
        p.setBrush(QColor(0x30, 0x30, 0x3C));
        p.drawPolygon(QPolygonF({QPointF(kBoxTopLeftX, kBoxTopLeftY), QPointF(kBoxTopRightX, kBoxTopRightY),
            QPointF(kBoxBotRightX, kBoxBotRightY), QPointF(kBoxBotLeftX, kBoxBotLeftY)}));
    }));
    put(QStringLiteral("BoxSetMissing.png"), Canvas(272, 343, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1C, 0x1C, 0x24));
        // Same outline as BoxSet.png; a change to one shape has to be made in both.
        p.drawPolygon(QPolygonF({QPointF(8, 26), QPointF(kBoxTopLeftX, kBoxTopLeftY), QPointF(kBoxBotLeftX, kBoxBotLeftY),
            QPointF(8, 317)}));
        p.setBrush(QColor(0x24, 0x3A, 0x66));
        p.drawPolygon(QPolygonF({QPointF(kBoxTopLeftX, kBoxTopLeftY), QPointF(kBoxTopRightX, kBoxTopRightY),
            QPointF(kBoxBotRightX, kBoxBotRightY), QPointF(kBoxBotLeftX, kBoxBotLeftY)}));
        p.setFont(BoldFont(24));
        p.setPen(QColor(0x87, 0xCE, 0xFA));
        // Centred between the left and right edges of the front, without the spine.
        p.drawText(QRectF(kBoxTopLeftX, 0, kBoxTopRightX - kBoxTopLeftX, 343), Qt::AlignCenter, QStringLiteral("BOX SET"));
    }));
    // The 30 extra pixels leave 15 on each side of a centred picture, and the glow's rings reach
    // 14 pixels in.
    put(QStringLiteral("DVDGlow.png"), Glow(W + 30, H + 30, QColor(0x4C, 0xBB, 0xF6)));
    put(QStringLiteral("BoxSetGlow.png"), Glow(272 + 30, 343 + 30, QColor(0x4C, 0xBB, 0xF6)));
    // Badges: in the changer, in the drive (per disc type), lent out, new, offline, online, series box set.
    put(QStringLiteral("InChanger.png"), RoundBadge(56, QColor(0x6A, 0x1B, 0x9A), QStringLiteral("CHG")));
    put(QStringLiteral("InDrive.png"), DiscBadge(64, QColor(0xC0, 0xC0, 0xC0), QString()));
    put(QStringLiteral("InDriveDVD.png"), DiscBadge(64, QColor(0xE0, 0xB0, 0x00), QStringLiteral("DVD")));
    put(QStringLiteral("InDriveBD.png"), DiscBadge(64, QColor(0x15, 0x65, 0xC0), QStringLiteral("BD")));
    put(QStringLiteral("InDriveHD.png"), DiscBadge(64, QColor(0xB0, 0x1E, 0x23), QStringLiteral("HD")));
    put(QStringLiteral("LentOut.png"), RoundBadge(56, QColor(0xE6, 0x7E, 0x22), QStringLiteral("OUT")));
    put(QStringLiteral("New.png"), Canvas(80, 36, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x9E, 0x44));
        p.drawRect(QRectF(0, 0, 80, 36));
        p.setFont(BoldFont(20));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 80, 36), Qt::AlignCenter, QStringLiteral("NEW"));
    }));
    put(QStringLiteral("Offline.png"), RoundBadge(96, QColor(0xD3, 0x2F, 0x2F), QStringLiteral("OFF")));
    put(QStringLiteral("Online.png"), RoundBadge(56, QColor(0x2E, 0x9E, 0x44), QStringLiteral("ON")));
    put(QStringLiteral("SeriesBoxSet.png"), RoundBadge(56, QColor(0x16, 0x2B, 0x55), QStringLiteral("TV")));

    // The profile: an information element first, then one frame per disc type and the box set.
    QString xml;
    // The XML is put together as plain text with no escaping. That holds because the inserted
    // values are numbers and the fixed names of DefaultFrames; a name with an ampersand or an
    // angle bracket would break it.
    xml += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // Height comes before Width here, so H is the first argument. The picture paths in the profile
    // use a backslash, unlike the paths the files are written to.
    xml += QStringLiteral("<CoverProfile Name=\"TGX\" MissingImage=\"TGX\\Missing.png\" TextMarginBottom=\"0\" "
                          "TextMarginRight=\"0\" TextMarginTop=\"0\" TextMarginLeft=\"0\" Height=\"%1\" Width=\"%2\">\n")
               .arg(H)
               .arg(W);
    xml += QStringLiteral("  <Information Author=\"TGX\" Description=\"The default cover profile\"/>\n");
    for (const FrameBox& f : DefaultFrames()) {
        const QString stem = QString::fromLatin1(f.Stem);
        // The arguments follow the attributes, Y before X and height before width: HD DVD gives
        // PositionY 34, PositionX 6, MaxHeight 303 and MaxWidth 233. Each arg() fills the lowest
        // number still open, so a type name must not contain a percent sign with a digit.
        xml += QStringLiteral("  <Cover Type=\"%1\" ContainProportions=\"False\" PositionY=\"%2\" PositionX=\"%3\" "
                              "MaxHeight=\"%4\" MaxWidth=\"%5\">\n")
                   .arg(QString::fromLatin1(f.Type))
                   .arg(f.Y)
                   .arg(f.X)
                   .arg(f.H)
                   .arg(f.W);
        // One arg() fills both places, as they carry the same number.
        xml += QStringLiteral("    <Over>TGX\\%1_Over.png</Over>\n    <Under>TGX\\%1_Under.png</Under>\n  </Cover>\n").arg(stem);
    }
    // The corners go top left, top right, bottom left, bottom right, not round the outline as in
    // the polygons above.
    xml += QStringLiteral("  <Cover Type=\"BoxSet\" TopLeftX=\"%1\" TopLeftY=\"%2\" TopRightX=\"%3\" TopRightY=\"%4\" "
                          "BotLeftX=\"%5\" BotLeftY=\"%6\" BotRightX=\"%7\" BotRightY=\"%8\">\n")
               .arg(kBoxTopLeftX)
               .arg(kBoxTopLeftY)
               .arg(kBoxTopRightX)
               .arg(kBoxTopRightY)
               .arg(kBoxBotLeftX)
               .arg(kBoxBotLeftY)
               .arg(kBoxBotRightX)
               .arg(kBoxBotRightY);
    xml += QStringLiteral("    <Image>TGX\\BoxSet.png</Image>\n    <MissingImage>TGX\\BoxSetMissing.png</MissingImage>\n  </Cover>\n");
    xml += QStringLiteral("</CoverProfile>\n");
    QFile f(dir + QStringLiteral("/TGX.xml"));
    // The profile is written even when pictures failed; the caller learns of both from the list.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
        failed << QStringLiteral("TGX.xml");
    return failed;
}

// Reads the file as a stream, giving each Rating to the Region started last. Broken XML ends the
// loop, and the regions read up to there are returned.
QList<RegionRatings> ReadRegionRatings(const QString& ratingsFile)
{
    QList<RegionRatings> out;
    QFile f(ratingsFile);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader r(&f);
    RegionRatings* cur = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QStringLiteral("Region")) {
            RegionRatings rr;
            rr.Region = r.attributes().value(QStringLiteral("value")).toString();
            // A missing tv attribute compares unequal and counts as false.
            rr.TV = r.attributes().value(QStringLiteral("tv")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
            // Nine empty texts, so that any level from 0 to 8 is a valid index even if the file
            // leaves some out.
            for (int i = 0; i <= 8; ++i)
                rr.Texts << QString();
            out << rr;
            // Appending may move the list's contents, so the pointer is taken anew after each
            // append and not kept across one.
            cur = &out.last();
        } else if (r.isStartElement() && r.name() == QStringLiteral("Rating") && cur) {
            // Must be read before the text, because readElementText moves the reader on to the end
            // of the element. A missing or non-numeric value gives 0.
            const int level = r.attributes().value(QStringLiteral("value")).toInt();
            const QString text = r.readElementText();
            // Levels outside 0 to 8 are dropped. Level 0 reads NR whatever the file says, and if a
            // level comes twice the later text stays.
            if (level >= 0 && level <= 8)
                cur->Texts[level] = level == 0 ? QStringLiteral("NR") : text;
        }
    }
    return out;
}

namespace {

QImage RatingBadge(const QString& text)
{
    const int w = 150, h = 60;
    return Canvas(w, h, [&](QPainter& p) {
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 8, 8);
        QFont f = BoldFont(30);
        QFontMetricsF fm(f);
        // Takes one pixel off until the text fits in 134 of the 150 pixels, or the font is down to
        // 8. The metrics keep the font they were made with, so they are made again after each
        // change.
        while (fm.horizontalAdvance(text) > w - 16 && f.pixelSize() > 8) {
            f.setPixelSize(f.pixelSize() - 1);
            fm = QFontMetricsF(f);
        }
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text);
    });
}

} // namespace

QStringList WriteRatingPictures(const QString& skinFolder, const QList<RegionRatings>& regions)
{
    QStringList failed;
    QDir().mkpath(skinFolder);
    for (const RegionRatings& rr : regions) {
        // The region becomes part of a file name, and these would lead to another folder. Such a
        // region is passed over and not reported as failed.
        if (rr.Region.contains(QLatin1Char('/')) || rr.Region.contains(QStringLiteral("..")))
            continue;
        // All nine levels get a picture; one without a text shows an empty frame.
        for (int n = 0; n <= 8; ++n) {
            // Region US and level 3 give Rating_US_3.png, or Rating_US_TV3.png for television. The
            // arg() applies to the last part alone, so a percent sign in the region does no harm.
            const QString name = QStringLiteral("Rating_") + rr.Region + (rr.TV ? QStringLiteral("_TV%1.png") : QStringLiteral("_%1.png")).arg(n);
            if (!Save(RatingBadge(rr.Texts.value(n)), skinFolder + QLatin1Char('/') + name))
                failed << name;
        }
    }
    return failed;
}

// Collects the string under every "icon" key, at any depth. QJsonObject goes through its keys in
// sorted order, so the result need not follow the file.
QStringList ReadLinkIconNames(const QString& catalogueFile)
{
    QStringList out;
    QFile f(catalogueFile);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // A std::function because the lambda calls itself, which it does through the captured
    // reference.
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& v) {
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // An "icon" that is not a string is searched like any other value.
                if (it.key() == QStringLiteral("icon") && it.value().isString())
                    out << it.value().toString();
                else
                    walk(it.value());
            }
        } else if (v.isArray()) {
            for (const QJsonValue& e : v.toArray())
                walk(e);
        }
    };
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    // Text that is not valid JSON gives a null document, which ends up as an empty object and so
    // as an empty list.
    walk(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    out.removeDuplicates();
    return out;
}

namespace {

// The picture of a link by what it opens: a video service or player, music, a web site,
// files, live TV or games.
QString LinkGlyph(const QString& caption)
{
    // Built once, at the first call. The match is exact, including upper and lower case.
    static const QMap<QString, QString> kinds = {
        {QStringLiteral("Movies"), QStringLiteral("Play")},
        {QStringLiteral("Music"), QStringLiteral("Note")},
        {QStringLiteral("Pandora"), QStringLiteral("Note")},
        {QStringLiteral("Spotify"), QStringLiteral("Note")},
        {QStringLiteral("Tidal"), QStringLiteral("Note")},
        {QStringLiteral("Rhythmbox"), QStringLiteral("Note")},
        {QStringLiteral("IMDb"), QStringLiteral("Globe")},
        {QStringLiteral("Metacritic"), QStringLiteral("Globe")},
        {QStringLiteral("RottenTomatoes"), QStringLiteral("Globe")},
        {QStringLiteral("TMDB"), QStringLiteral("Globe")},
        {QStringLiteral("TheTVDB"), QStringLiteral("Globe")},
        {QStringLiteral("Chromium"), QStringLiteral("Globe")},
        {QStringLiteral("Firefox"), QStringLiteral("Globe")},
        {QStringLiteral("Files"), QStringLiteral("Folder")},
        {QStringLiteral("HDHomeRun"), QStringLiteral("Antenna")},
        {QStringLiteral("Steam"), QStringLiteral("Gamepad")},
    };
    return kinds.value(caption, QStringLiteral("MediaType")); // a screen with a play sign
}

} // namespace

QStringList WriteLinkIcons(const QString& linksDir, const QStringList& iconNames)
{
    QStringList failed;
    QDir().mkpath(linksDir);
    QStringList names = iconNames;
    // These two are drawn whatever the catalogue holds. If it names them as well, the same file is
    // written twice.
    names << QStringLiteral("LinkIcon_MyMovies.png") << QStringLiteral("LinkIcon_Music.png");
    for (const QString& name : names) {
        // An empty name or one that leads out of linksDir is passed over and not reported as
        // failed.
        if (name.contains(QLatin1Char('/')) || name.contains(QStringLiteral("..")) || name.isEmpty())
            continue;
        QString caption = name;
        // The caption is what remains of the file name: LinkIcon_Spotify.png gives Spotify, which
        // LinkGlyph turns into the note. The file itself keeps the full name.
        caption.remove(QStringLiteral("LinkIcon_"));
        caption.remove(QStringLiteral(".png"), Qt::CaseInsensitive);
        // Done before the drawing, since the caption serves both as the label and as the key for
        // LinkGlyph.
        if (caption == QStringLiteral("MyMovies"))
            caption = QStringLiteral("Movies");
        const QImage img = Canvas(160, 160, [&](QPainter& p) {
            p.setPen(QPen(Qt::white, 5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(6, 6, 148, 148), 22, 22);
            // The glyph is made at 80 pixels for a box of 80, so it is not scaled; 40 pixels on
            // either side centre it in the 160.
            p.drawImage(QRectF(40, 22, 80, 80), Glyph(LinkGlyph(caption), 80, Qt::white));
            QFont f = BoldFont(22);
            QFontMetricsF fm(f);
            // The same fitting as in RatingBadge, here to 140 pixels inside the label's box of
            // 144, stopping at 9.
            while (fm.horizontalAdvance(caption) > 140 && f.pixelSize() > 9) {
                f.setPixelSize(f.pixelSize() - 1);
                fm = QFontMetricsF(f);
            }
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(8, 106, 144, 40), Qt::AlignCenter, caption);
        });
        if (!Save(img, linksDir + QLatin1Char('/') + name))
            failed << name;
    }
    return failed;
}

} // namespace ui::skin
